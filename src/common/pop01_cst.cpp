/*
 * Fills the partner picker's grid from TB1 and hands back the chosen name. search builds the kind
 * list for the group and binds the kinds, the excluded location and the name pattern in
 * placeholder order. Only when rows are found does it write the headers and widths. takeRow passes
 * column 2, the name, to the caller.
 */
#include "common/pop01_cst.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/list_form.h"
#include "data/text_match.h"

#include <cmath>

namespace {

const QString kSupplier = QStringLiteral("매입입고");
const QString kCustomer = QStringLiteral("매출출고");
const QString kBoth = QStringLiteral("매입매출");
const QString kLocation = QStringLiteral("관리그룹");

} // namespace

POP01_cst::POP01_cst(AppContext& ctx, PartnerTarget& caller, QWidget* parent)
    : PickerWindow(ctx, QStringLiteral("POP01_cst"), QStringLiteral("주거래처리스트"), parent), m_caller(caller)
{
}

int POP01_cst::search(PartnerGroup group, const QString& text, const QString& location)
{
    // The storage locations are offered to issue forms only: an issue to another location
    // is a transfer. The form's own location is never a partner of its movements.
    QString kinds;
    QVariantList params;
    if (group == PartnerGroup::Receipt) {
        // The placeholder count must equal the kinds bound below: two for receipt forms and three
        // for issue forms.
        kinds = QStringLiteral("?, ?");
        params = {kSupplier, kBoth};
    } else {
        kinds = QStringLiteral("?, ?, ?");
        params = {kCustomer, kBoth, kLocation};
    }
    // These follow in the order of their placeholders: the location for nam <> ? and the pattern
    // for the LIKE.
    params << location << textmatch::contains(text);
    const int n = ms->fillFromQuery(ctx().db(),
                                    QStringLiteral("SELECT chk, gbn, nam, dam, tel, fax, big FROM TB1 WHERE gbn IN (")
                                        + kinds + QStringLiteral(") AND nam <> ? AND ")
                                        + textmatch::like(ctx().db(), QStringLiteral("nam"))
                                        + QStringLiteral(" ORDER BY chk, ")
                                        + textmatch::orderKey(ctx().db(), QStringLiteral("nam")),
                                    params);
    // -1 or 0 returns before any headers are written, and pop_cst then deletes the window.
    if (n <= 0)
        return n;
    gridReady();
    const char* const headers[] = {"", "거래구분", "거래처명", "담당자명", "전화번호", "팩스번호", "비    고"};
    // Row 0 takes the headers; column 0, chk, gets an empty header and zero width.
    for (int c = 0; c < 7; ++c)
        ms->setText(0, c, QString::fromUtf8(headers[c]));
    ms_width();
    return n;
}

void POP01_cst::takeRow(int row)
{
    m_caller.takePartner(ms->text(row, 2));
}

void POP01_cst::ms_width()
{
    const AppContext& c = ctx();
    const int widths[] = {0, c.row_cst_gbn, c.row_cst_nam, c.row_cst_dam, c.row_cst_tel, c.row_cst_fax};
    for (int col = 0; col < 6 && col < ms->cols(); ++col)
        ms->setColWidth(col, widths[col]);
    // The remark column takes whatever width the first six columns leave.
    if (ms->cols() > 6)
        ms->setColWidth(6, int(std::lround(col_rest(ms, 6))));
}
