#pragma once

#include "quick_entry/scan_entry.h"

// "바코드용출고등록": issues by barcode scan out of the home location, or transfer pairs
// when the partner is another location. Level -1 scans any item (FQ_40_add_bar); level
// 1 is the product form FR_40_add_bar, which takes product codes only.
class FQ_40_add_bar : public ScanEntry {
    Q_OBJECT
public:
    explicit FQ_40_add_bar(AppContext& ctx, int level = -1, QWidget* parent = nullptr);
};
