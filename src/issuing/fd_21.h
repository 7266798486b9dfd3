#pragma once

#include "common/period_totals.h"

// Product issues of one location over a period, totalled per partner and item.
class FD_21 : public PeriodTotals {
    Q_OBJECT
public:
    explicit FD_21(AppContext& ctx, QWidget* parent = nullptr);
};
