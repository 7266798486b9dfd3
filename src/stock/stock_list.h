#pragma once

#include "common/list_form.h"

// Stock per item at one location over a period: the items of one level (0 materials,
// "FE_10"; 1 products, "FE_11"), each with its stock before the period, receipts and
// issues in the period with their amounts, current stock, its value at the receipt price
// and its shortage against the target stock, then a totals row. Nothing is stored: every
// refresh sums the movements again. A double-click on an item row opens its ledger.
class StockList : public ListForm {
    Q_OBJECT
public:
    StockList(AppContext& ctx, int level, QWidget* parent = nullptr);

    int level() const { return m_level; }
    // The ledger of the item in that row, for the list's location and period; nothing on
    // the totals row.
    void openLedger(int row);

protected:
    Query listQuery() override;
    void fillFilters() override;
    // The correction of the chosen item's stock at the list's location.
    void openAdd() override;

private:
    int m_level;
};
