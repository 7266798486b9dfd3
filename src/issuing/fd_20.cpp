/*
 * Builds the settings for a period-totals form over issues of level 0 items, which are the
 * materials. The settings have returns turned on, ten column headers, and search by partner name
 * or item details.
 */
#include "issuing/fd_20.h"

namespace {

PeriodTotalsSpec formSpec()
{
    PeriodTotalsSpec s;
    s.dir = Direction::Out;
    s.level = 0;
    s.returns = true;
    s.headers = {QStringLiteral("거래처명"), QStringLiteral("품목구분"), QStringLiteral("품목코드"), QStringLiteral("품 목 명"), QStringLiteral("규    격"), QStringLiteral("단위"), QStringLiteral("정상출고"), QStringLiteral("정상합계"), QStringLiteral("반입처리"), QStringLiteral("반입합계")};
    s.searchFields = {QStringLiteral("거래처명"), QStringLiteral("품목정보")};
    return s;
}

} // namespace

FD_20::FD_20(AppContext& ctx, QWidget* parent) : PeriodTotals(ctx, QStringLiteral("FD_20"), formSpec(), parent) {}
