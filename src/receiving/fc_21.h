#pragma once

#include "common/period_totals.h"

// Product receipts of one location over a period, totalled per partner and item; normal
// receipts only, searched on the item.
class FC_21 : public PeriodTotals {
    Q_OBJECT
public:
    explicit FC_21(AppContext& ctx, QWidget* parent = nullptr);
};
