#pragma once

#include "common/period_totals.h"

// Material receipts of one location over a period, totalled per partner and item.
class FC_20 : public PeriodTotals {
    Q_OBJECT
public:
    explicit FC_20(AppContext& ctx, QWidget* parent = nullptr);
};
