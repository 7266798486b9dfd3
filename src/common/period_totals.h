#pragma once

#include "common/list_form.h"
#include "data/movement_rules.h"

// What sets one period-totals list apart: the direction it totals, the item level,
// whether returns have columns of their own, and its headers.
struct PeriodTotalsSpec {
    Direction dir = Direction::In;
    int level = 0;
    bool returns = true;
    // Column 0 (the partner, hidden) to 5, then the figures (four, or two without returns).
    QStringList headers;
    // Entries of t_chk: "거래처명" and/or "품목정보".
    QStringList searchFields;
};

// The receipt and issue totals of one location over a period: per partner and item the
// quantity and amount of the normal movements (kinds "정상" and "이동") and of the returns,
// after each partner's items a partner row (code column empty, the partner's name in the
// name column, the partner's sums) and the grand total of the partner rows at the end.
// Corrections and every other kind are left out.
class PeriodTotals : public ListForm {
    Q_OBJECT
public:
    enum Col { ColCst = 0, ColGbn = 1, ColCod = 2, ColNam = 3, ColFirstFigure = 6 };

    PeriodTotals(AppContext& ctx, const QString& formName, const PeriodTotalsSpec& spec, QWidget* parent = nullptr);

protected:
    Query listQuery() override;
    void fillFilters() override;
    // A partner row: no item code.
    bool isSubtotalRow(int row) const override;

private:
    PeriodTotalsSpec m_spec;
};
