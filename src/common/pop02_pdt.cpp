#include "common/pop02_pdt.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/list_form.h"
#include "common/text.h"
#include "data/movement_rules.h"
#include "data/text_match.h"

#include <cmath>

POP02_pdt::POP02_pdt(AppContext& ctx, ItemTarget& caller, ItemPrice price, QWidget* parent)
    : PickerWindow(ctx, QStringLiteral("POP02_pdt"), QStringLiteral("전체품목리스트"), parent)
    , m_caller(caller)
    , m_price(price)
{
}

QString POP02_pdt::searchSql(const Db& db, bool wholeLevel)
{
    const auto likes = [&db](const QString& table) {
        return QStringLiteral("(%1 OR %2 OR %3)")
            .arg(textmatch::like(db, table + QStringLiteral("cod")), textmatch::like(db, table + QStringLiteral("nam")),
                 textmatch::like(db, table + QStringLiteral("kyu")));
    };
    const QString columns = QStringLiteral("p.gbn, p.cod, p.nam, p.kyu, p.dan, p.ipt, p.cht, p.big");
    const QString order = QStringLiteral(" ORDER BY ")
        + textmatch::orderKeys(db, {QStringLiteral("p.gbn"), QStringLiteral("p.cod"), QStringLiteral("p.nam")});
    if (!wholeLevel) {
        // A search for text: the matching items first, then one sum over the location's
        // movements of those items only, from the (grp, cod, ...) index that covers the
        // quantities. Both are materialised, so no plan can run the sum again per item or
        // over the whole location: a narrow search reads little however many movements
        // the location has.
        return QStringLiteral("WITH p %3 (SELECT gbn, cod, nam, kyu, dan, ipt, cht, big FROM TB2"
                              " WHERE lev = ? AND %1),"
                              " s %3 (SELECT z.cod, SUM(z.ipt_cnt - z.cht_cnt) AS nstc FROM TC1 z"
                              " WHERE z.grp = ? AND z.cod IN (SELECT cod FROM p) GROUP BY z.cod)"
                              " SELECT 0 AS k, COALESCE(s.nstc, 0) AS nstc, %2 FROM p LEFT JOIN s ON s.cod = p.cod")
                   .arg(likes(QString()), columns, db.materializedAs())
            + order;
    }
    // The whole level needs nearly every item's sum. The server sums the location once
    // (materialised, so once whatever the plan) and joins it to the items; SQLite sums
    // each item from the same index.
    if (db.engine() == Engine::Postgres)
        return QStringLiteral("WITH s %3 (SELECT z.cod, SUM(z.ipt_cnt - z.cht_cnt) AS nstc FROM TC1 z"
                              " WHERE z.grp = ? GROUP BY z.cod)"
                              " SELECT 0 AS k, COALESCE(s.nstc, 0) AS nstc, %1 FROM TB2 p LEFT JOIN s ON s.cod = p.cod"
                              " WHERE p.lev = ? AND %2")
                   .arg(columns, likes(QStringLiteral("p.")), db.materializedAs())
            + order;
    return QStringLiteral("SELECT 0 AS k, (SELECT COALESCE(SUM(z.ipt_cnt - z.cht_cnt), 0) FROM TC1 z"
                          " WHERE z.grp = ? AND z.cod = p.cod) AS nstc, %1 FROM TB2 p WHERE p.lev = ? AND %2")
               .arg(columns, likes(QStringLiteral("p.")))
        + order;
}

QVariantList POP02_pdt::searchParams(bool wholeLevel, int level, const QString& pattern, const QString& location)
{
    if (wholeLevel)
        return {location, level, pattern, pattern, pattern};
    return {level, pattern, pattern, pattern, location};
}

int POP02_pdt::search(const QString& text, int level, const QString& location)
{
    Db& db = ctx().db();
    const QString pattern = textmatch::contains(text);
    const int n = ms->fillFromQuery(db, searchSql(db, text.isEmpty()), searchParams(text.isEmpty(), level, pattern, location));
    if (n <= 0)
        return n;

    gridReady();
    for (int c : {1, 7, 8})
        ms->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    const char* const headers[] = {"",         "현재재고", "구    분", "코    드", "명    칭",
                                   "규    격", "단위",     "입고단가", "출고단가", "비    고"};
    for (int c = 0; c < 10; ++c)
        ms->setText(0, c, QString::fromUtf8(headers[c]));

    const int dotCnt = ctx().cfg_dot_cnt;
    const int dotMon = ctx().cfg_dot_mon;
    bool good = true;
    ms->setRedraw(false);
    for (int r = 1; r <= n && good; ++r) {
        for (int c : {1, 7, 8}) {
            bool ok = false;
            const double v = parseNum(ms->text(r, c), &ok);
            if (!ok) {
                good = false;
                break;
            }
            ms->setText(r, c, fmtNum(v, c == 1 ? dotCnt : dotMon));
        }
    }
    ms->setRedraw(true);
    if (!good)
        return -1;
    ms_width();
    return n;
}

void POP02_pdt::takeRow(int row)
{
    PickedItem item;
    item.now = ms->text(row, 1);
    item.gbn = ms->text(row, 2);
    item.cod = ms->text(row, 3);
    item.nam = ms->text(row, 4);
    item.kyu = ms->text(row, 5);
    item.dan = ms->text(row, 6);
    // Without a movement to go by, a line starts at the listed price the user sees in
    // the grid, i.e. rounded to the money places, not at the stored value.
    switch (m_price) {
    case ItemPrice::Receipt:
        item.mon = exactNum(ipt_last(ctx().db(), item.cod, parseNum(ms->text(row, 7), nullptr)));
        break;
    case ItemPrice::Issue:
        item.mon = exactNum(cht_last(ctx().db(), item.cod, parseNum(ms->text(row, 8), nullptr)));
        break;
    case ItemPrice::None:
        break;
    }
    m_caller.takeItem(item);
}

void POP02_pdt::ms_width()
{
    const AppContext& c = ctx();
    const int widths[] = {0, c.row_cnt, c.row_gbn, c.row_cod, c.row_nam, c.row_kyu, c.row_dan, c.row_mon, c.row_mon};
    for (int col = 0; col < 9 && col < ms->cols(); ++col)
        ms->setColWidth(col, widths[col]);
    if (ms->cols() > 9)
        ms->setColWidth(9, int(std::lround(col_rest(ms, 9))));
}
