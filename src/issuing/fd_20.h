#pragma once

#include "common/period_totals.h"

// Material issues of one location over a period, totalled per partner and item.
class FD_20 : public PeriodTotals {
    Q_OBJECT
public:
    explicit FD_20(AppContext& ctx, QWidget* parent = nullptr);
};
