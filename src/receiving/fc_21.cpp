/*
 * Sets up period totals for incoming level-1 stock with returns off. It uses eight headers, the
 * first of them blank, and searches on the item only.
 */
#include "receiving/fc_21.h"

namespace {

PeriodTotalsSpec formSpec()
{
    PeriodTotalsSpec s;
    s.dir = Direction::In;
    s.level = 1;
    s.returns = false;
    s.headers = {QString(), QStringLiteral("구    분"), QStringLiteral("코    드"), QStringLiteral("명    칭"), QStringLiteral("규    격"), QStringLiteral("단위"), QStringLiteral("입고수량"), QStringLiteral("입고합계")};
    s.searchFields = {QStringLiteral("품목정보")};
    return s;
}

} // namespace

FC_21::FC_21(AppContext& ctx, QWidget* parent) : PeriodTotals(ctx, QStringLiteral("FC_21"), formSpec(), parent) {}
