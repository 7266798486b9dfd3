#pragma once

#include "quick_entry/workbook_entry.h"

// "엑셀파일입고등록": material receipts from a workbook into the home location.
class FQ_10_add_xls : public WorkbookEntry {
    Q_OBJECT
public:
    explicit FQ_10_add_xls(AppContext& ctx, QWidget* parent = nullptr);
};
