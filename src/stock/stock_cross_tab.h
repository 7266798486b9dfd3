#pragma once

#include "common/list_form.h"

#include <vector>

// Stock of every item at every location on a reference date, side by side: one row per
// item of the level (0 materials, "FE_12"; 1 products, "FE_13") that moved on or before
// the date, one column per location those movements name, then the item's total, its
// value and its shortage. The database sums per item and location; the pivot is built
// here, so both engines give the same columns in the same order.
class StockCrossTab : public ListForm {
    Q_OBJECT
public:
    StockCrossTab(AppContext& ctx, int level, QWidget* parent = nullptr);

    int level() const { return m_level; }

protected:
    int fillList() override;
    void fillFilters() override;
    void ms_format() override;

private:
    int m_level;
    // Rows the shortage option hides, by grid row.
    std::vector<bool> m_hide;
};
