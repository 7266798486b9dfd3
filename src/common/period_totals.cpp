/*
 * Builds a period-totals list form from a PeriodTotalsSpec and supplies the query that fills it.
 * The constructor declares the form's controls, grid columns and totals before frm_load. The
 * column list and the SQL select list both branch on spec.returns, so their order matches column
 * by column. listQuery reads the period, location, group combo and search text from the base form
 * and returns SQL whose positional parameters are appended in placeholder order. isSubtotalRow
 * tells the base which rows are partner rows.
 */
#include "common/period_totals.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "data/db.h"
#include "data/text_match.h"

#include <QComboBox>

namespace {

// The group combo entry that means no group filter.
const QString kAllGroups = QStringLiteral("전체보기");
// The search-field entry that searches the movement's partner name instead of the item columns.
const QString kByPartner = QStringLiteral("거래처명");

} // namespace

PeriodTotals::PeriodTotals(AppContext& ctx, const QString& formName, const PeriodTotalsSpec& spec, QWidget* parent)
    : ListForm(ctx, formName, QStringLiteral("ext"), parent), m_spec(spec)
{
    addPeriod();
    addFilter();
    addSearchField(spec.searchFields);
    addLocationBar();
    addQueryCopy();
    setPrintCaption(QStringLiteral("(인쇄)입고내역리스트"));
    addOption(QStringLiteral("전체데이터내역보기"));

    // Each width is read from the AppContext member that the pointer names.
    auto w = [](int AppContext::*role) { return ColWidth::setting(role); };
    const Qt::Alignment right = Qt::AlignRight;
    const QStringList& h = spec.headers;
    // Column 0 receives the partner (cst, the select list's first column) and is given no width.
    QList<ListColumn> cols{
        {h.value(0)},
        {h.value(1), w(&AppContext::row_gbn)},
        {h.value(2), w(&AppContext::row_cod)},
        {h.value(3), w(&AppContext::row_nam)},
        {h.value(4), w(&AppContext::row_kyu)},
        {h.value(5), w(&AppContext::row_dan)},
        {h.value(6), w(&AppContext::row_cnt), right, NumFmt::Cnt},
        {h.value(7), w(&AppContext::row_mon), right, NumFmt::Mon},
    };
    QList<int> figures{6, 7};
    if (spec.returns) {
        cols << ListColumn{h.value(8), w(&AppContext::row_cnt), right, NumFmt::Cnt}
             << ListColumn{h.value(9), w(&AppContext::row_mon), right, NumFmt::Mon};
        figures << 8 << 9;
    }
    // The item's remark, the last shown column: it takes the rest of the grid's width.
    cols << ListColumn{QStringLiteral("비    고"), w(&AppContext::row_nam)};
    // With returns, the query ends in a constant zero column, and this blank column receives it;
    // that keeps the counts equal at 12 columns with returns and 9 without.
    if (spec.returns)
        cols << ListColumn{};
    setColumns(cols);

    ListTotals totals;
    totals.nameCol = ColNam;
    totals.figureCols = figures;
    totals.totalRow = true;
    totals.totalCurrent = true;
    setTotals(totals);
    // frm_load runs last, once the columns and totals are in place.
    frm_load();
}

void PeriodTotals::fillFilters()
{
    fillCategories(m_spec.level);
}

bool PeriodTotals::isSubtotalRow(int row) const
{
    // Row 0 is skipped as the header; partner rows get an empty code from the query's union.
    return row >= 1 && row < ms->rows() && ms->text(row, ColCod).isEmpty();
}

ListForm::Query PeriodTotals::listQuery()
{
    const Db& db = ctx().db();
    const bool in = m_spec.dir == Direction::In;
    const QString cnt = in ? QStringLiteral("z.ipt_cnt") : QStringLiteral("z.cht_cnt");
    const QString tot = in ? QStringLiteral("z.ipt_tot") : QStringLiteral("z.cht_tot");
    // The kinds are inlined from constants rather than bound, so the same condition text can be
    // reused in the WHERE and in each CASE without extra parameters.
    const QString normal = QStringLiteral("z.gbn IN ('%1', '%2')").arg(kGbnNormal, kGbnTransfer);
    const QString returned = QStringLiteral("z.gbn = '%1'").arg(in ? kGbnSentBack : kGbnTakenBack);

    // The location and the group come from the combos, which list them as stored; the
    // location is compared exactly, as every movement carries its location's spelling.
    QString where = QStringLiteral(" FROM TC1 z INNER JOIN TB2 p ON p.cod = z.cod"
                                   " WHERE z.grp = ? AND z.chk = ? AND z.dat >= ? AND z.dat <= ? AND p.lev = ?");
    // The order matches the five placeholders above; the group and pattern parameters are appended
    // afterwards, in the order their clauses are added.
    QVariantList params{location(), chkText(m_spec.dir), date1(), date2(), m_spec.level};
    where += m_spec.returns ? QStringLiteral(" AND (") + normal + QStringLiteral(" OR ") + returned + QLatin1Char(')')
                            : QStringLiteral(" AND ") + normal;
    // An empty combo or the all-groups entry adds neither a clause nor a parameter.
    const QString group = t_gbn->currentText();
    if (!group.isEmpty() && group != kAllGroups) {
        where += QStringLiteral(" AND ") + textmatch::eq(db, QStringLiteral("p.gbn"));
        params << group;
    }
    // An empty search text would match every row; leaving it out gives the same rows.
    const QString text = searchText();
    if (!text.isEmpty()) {
        const QString pattern = textmatch::contains(text);
        if (t_chk->currentText() == kByPartner) {
            where += QStringLiteral(" AND ") + textmatch::like(db, QStringLiteral("z.cst"));
            params << pattern;
        } else {
            QStringList any;
            // Each of the five LIKE clauses takes its own copy of the pattern, so params grows by
            // five here.
            for (const char* col : {"p.cod", "p.nam", "p.kyu", "p.dan", "p.big"}) {
                any << textmatch::like(db, QLatin1String(col));
                params << pattern;
            }
            where += QStringLiteral(" AND (") + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        }
    }

    // One pass over the movements: per partner and item the normal and the returned sums
    // side by side; the partner rows sum those grouped rows, so they cover exactly the
    // movements of their item rows.
    auto sumIf = [](const QString& cond, const QString& col) {
        // Rows that fail cond add 0, so a single scan yields the normal sums and the returned sums
        // side by side.
        return QStringLiteral("SUM(CASE WHEN %1 THEN %2 ELSE 0 END)").arg(cond, col);
    };
    // Without returns, only normal rows pass the WHERE, so this CASE counts every row.
    QString figures = sumIf(normal, cnt) + QStringLiteral(" AS acnt, ") + sumIf(normal, tot) + QStringLiteral(" AS atot");
    QString outer = QStringLiteral("acnt, atot");
    QString partnerSums = QStringLiteral("SUM(acnt), SUM(atot)");
    if (m_spec.returns) {
        figures += QStringLiteral(", ") + sumIf(returned, cnt) + QStringLiteral(" AS bcnt, ") + sumIf(returned, tot)
            + QStringLiteral(" AS btot");
        outer += QStringLiteral(", bcnt, btot");
        partnerSums += QStringLiteral(", SUM(bcnt), SUM(btot)");
    }
    // The trailing zero feeds the blank column added after the remark when returns are shown.
    const QString last = m_spec.returns ? QStringLiteral("big, 0 AS zero") : QStringLiteral("big");
    Query q;
    // The inner union tags item rows with cc 0 and partner rows with cc 1, and ordering by partner
    // and then cc puts each partner row after its items. Example: partner A with item X (3, 300)
    // and item Y (2, 150) gives A/X, A/Y, then a row named A with 5 and 450. cc only orders the
    // rows and is not selected.
    q.sql = QStringLiteral("WITH g AS (SELECT z.cst, p.gbn, p.cod, p.nam, p.kyu, p.dan, ") + figures
        + QStringLiteral(", p.big") + where
        + QStringLiteral(" GROUP BY z.cst, p.gbn, p.cod, p.nam, p.kyu, p.dan, p.big)"
                         " SELECT cst, gbn, cod, nam, kyu, dan, ")
        + outer + QStringLiteral(", ") + last
        + QStringLiteral(" FROM (SELECT cst, gbn, cod, nam, kyu, dan, ") + outer
        + QStringLiteral(", big, 0 AS cc FROM g UNION ALL SELECT cst, '', '', cst, '', '', ") + partnerSums
        + QStringLiteral(", '', 1 FROM g GROUP BY cst) TM ORDER BY ") + textmatch::orderKey(db, QStringLiteral("cst"))
        + QStringLiteral(", cc, ")
        + textmatch::orderKeys(db, {QStringLiteral("gbn"), QStringLiteral("cod"), QStringLiteral("nam")});
    q.params = params;
    return q;
}
