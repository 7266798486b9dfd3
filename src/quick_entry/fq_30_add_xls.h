#pragma once

#include "quick_entry/workbook_entry.h"

// "엑셀파일출고등록": issues from a workbook out of the home location, or transfer pairs
// where a line names another location. Level 0 takes materials (FQ_30_add_xls); level 1
// is the product twin FR_30_add_xls, the same form for products.
class FQ_30_add_xls : public WorkbookEntry {
    Q_OBJECT
public:
    explicit FQ_30_add_xls(AppContext& ctx, int level = 0, QWidget* parent = nullptr);
};
