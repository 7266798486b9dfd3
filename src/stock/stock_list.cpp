#include "stock/stock_list.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/item_filter.h"
#include "stock/fe_10_add1.h"
#include "stock/pop03_his.h"
#include "data/text_match.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

StockList::StockList(AppContext& ctx, int level, QWidget* parent)
    : ListForm(ctx, level == 0 ? QStringLiteral("FE_10") : QStringLiteral("FE_11"), QStringLiteral("add"), parent),
      m_level(level)
{
    // A correction needs the stock right and an item row, checked before the location.
    setAddRule(QStringLiteral("stc"), true);
    addPeriod();
    addFilter();
    addSearchField({QStringLiteral("코    드"), QStringLiteral("명    칭"), QStringLiteral("기타항목")});
    addLocationBar();
    addQueryCopy();
    setPrintCaption(QStringLiteral("(인쇄)입고내역리스트"));
    for (const char* caption : {"전체데이터내역보기", "재고가있는데이터만", "재고가없는데이터만", "과부족상태데이터만"})
        addOption(QString::fromUtf8(caption));
    const auto cnt = [](int AppContext::*role) {
        return ListColumn{QString(), ColWidth::setting(role), Qt::AlignRight, NumFmt::Cnt};
    };
    auto named = [](ListColumn c, const char* header) {
        c.header = QString::fromUtf8(header);
        return c;
    };
    const ListColumn q = cnt(&AppContext::row_cnt);
    const ListColumn m{QString(), ColWidth::setting(&AppContext::row_mon), Qt::AlignRight, NumFmt::Mon};
    setColumns({{},
                {QStringLiteral("구    분"), ColWidth::setting(&AppContext::row_gbn)},
                {QStringLiteral("코    드"), ColWidth::setting(&AppContext::row_cod)},
                {QStringLiteral("명    칭"), ColWidth::setting(&AppContext::row_nam)},
                {QStringLiteral("규    격"), ColWidth::setting(&AppContext::row_kyu)},
                {QStringLiteral("단위"), ColWidth::setting(&AppContext::row_dan)},
                named(m, "입고단가"),
                named(m, "출고단가"),
                named(q, "적정재고"),
                named(q, "이전재고"),
                named(q, "기간입고"),
                named(m, "입고합계"),
                named(q, "기간출고"),
                named(m, "출고합계"),
                named(q, "현재재고"),
                named(m, "재고금액"),
                named(q, "과 부 족"),
                {QStringLiteral("비    고"), ColWidth::setting(&AppContext::row_nam)}});
    // The totals add the figures as shown, so two stocks of 0.4 shown as 0 total 0; target
    // stock and shortage are no sums. A refresh leaves the total row current, so the
    // correction waits for the user to pick an item.
    ListTotals totals;
    totals.nameCol = 3;
    totals.figureCols = {9, 10, 11, 12, 13, 14, 15};
    totals.totalRow = true;
    totals.sumDataRows = true;
    totals.sumShown = true;
    totals.totalCurrent = true;
    setTotals(totals);
    connect(ms, &Grid::cellDoubleClicked, this, [this](int row, int) { openLedger(row); });
    frm_load();
}

void StockList::fillFilters()
{
    fillCategories(m_level);
}

// One row per item of the level: its stock before D1 and its period figures are summed
// per code in two derived tables that ride the covering index TC1(grp, cod, dat, ...),
// then joined to the items, so an item without movements gets zeros and a code that is
// no item is never counted.
ListForm::Query StockList::listQuery()
{
    const ItemCondition c = itemCondition(ctx().db(), QStringLiteral("p."),
                                          chosenCategory(t_gbn),
                                          t_chk->currentIndex(), searchText());
    const QString now = QStringLiteral("(COALESCE(a.pre, 0) + COALESCE(b.icnt, 0) - COALESCE(b.ccnt, 0))");
    Query q;
    q.sql = QStringLiteral("SELECT 0 AS k, p.gbn, p.cod, p.nam, p.kyu, p.dan, p.ipt, p.cht, p.stc,"
                           " COALESCE(a.pre, 0) AS pre, COALESCE(b.icnt, 0) AS icnt, COALESCE(b.itot, 0) AS itot,"
                           " COALESCE(b.ccnt, 0) AS ccnt, COALESCE(b.ctot, 0) AS ctot,"
                           " %1 AS now_cnt, %1 * p.ipt AS now_mon, %1 - p.stc AS lack, p.big"
                           " FROM TB2 p"
                           " LEFT JOIN (SELECT cod, SUM(ipt_cnt - cht_cnt) AS pre FROM TC1"
                           " WHERE grp = ? AND dat < ? GROUP BY cod) a ON a.cod = p.cod"
                           " LEFT JOIN (SELECT cod, SUM(ipt_cnt) AS icnt, SUM(ipt_tot) AS itot,"
                           " SUM(cht_cnt) AS ccnt, SUM(cht_tot) AS ctot FROM TC1"
                           " WHERE grp = ? AND dat >= ? AND dat <= ? GROUP BY cod) b ON b.cod = p.cod"
                           " WHERE p.lev = ? AND ")
                .arg(now)
        + c.sql;
    const QString loc = location();
    q.params << loc << date1() << loc << date1() << date2() << m_level << c.params;
    // Sums of decimal quantities leave binary residue (0.1 + 0.2 - 0.3 is not 0): the
    // options judge the stock as rounded to 9 places, so such an item counts as empty.
    switch (option()) {
    case 1:
        q.sql += QStringLiteral(" AND ABS(%1) >= 0.0000000005").arg(now);
        break;
    case 2:
        q.sql += QStringLiteral(" AND ABS(%1) < 0.0000000005").arg(now);
        break;
    case 3:
        q.sql += QStringLiteral(" AND %1 - p.stc <= -0.0000000005").arg(now);
        break;
    default:
        break;
    }
    q.sql += QStringLiteral(" ORDER BY ")
        + textmatch::orderKeys(ctx().db(), {QStringLiteral("p.gbn"), QStringLiteral("p.cod"), QStringLiteral("p.nam")});
    return q;
}

void StockList::openLedger(int row)
{
    // Item rows carry "0" in column 0; the totals row carries nothing and opens nothing.
    if (ms->rows() < 2 || !actionRow(row) || ms->text(row, 0).isEmpty())
        return;
    auto* pop = new POP03_his(ctx(), this);
    pop->setAttribute(Qt::WA_DeleteOnClose);
    pop->openFor(location(), {ms->text(row, 1), ms->text(row, 2), ms->text(row, 3), ms->text(row, 4), ms->text(row, 5)},
              t_date1->date(), t_date2->date());
}

void StockList::openAdd()
{
    const int r = ms->row();
    QStringList item;
    for (int c = 1; c <= 5; ++c)
        item << ms->text(r, c);
    FE_10_add1::openFrom(*this, item, ms->text(r, 6), m_level == 0 ? QStringLiteral("add1") : QStringLiteral("add2"));
}
