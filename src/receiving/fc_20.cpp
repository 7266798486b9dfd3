/*
 * Sets up period totals for incoming level-0 stock with returns switched on. It uses ten column
 * headers, starting with the partner name and ending in two quantity-and-total pairs, and searches
 * by partner or by item.
 */
#include "receiving/fc_20.h"

namespace {

PeriodTotalsSpec formSpec()
{
    PeriodTotalsSpec s;
    s.dir = Direction::In;
    s.level = 0;
    s.returns = true;
    s.headers = {QStringLiteral("거래처명"), QStringLiteral("구    분"), QStringLiteral("코    드"), QStringLiteral("명    칭"), QStringLiteral("규    격"), QStringLiteral("단위"), QStringLiteral("정상입고"), QStringLiteral("정상합계"), QStringLiteral("반출처리"), QStringLiteral("반출합계")};
    s.searchFields = {QStringLiteral("거래처명"), QStringLiteral("품목정보")};
    return s;
}

} // namespace

FC_20::FC_20(AppContext& ctx, QWidget* parent) : PeriodTotals(ctx, QStringLiteral("FC_20"), formSpec(), parent) {}
