#pragma once

#include "quick_entry/scan_entry.h"

// "바코드용입고등록": receipts by barcode scan into the home location, from a supplier.
// A scan takes any item: the partner is a supplier, so a product here is a bought one.
class FQ_20_add_bar : public ScanEntry {
    Q_OBJECT
public:
    explicit FQ_20_add_bar(AppContext& ctx, QWidget* parent = nullptr);
};
