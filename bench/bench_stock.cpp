// The stock lists (FE_10, FE_11) and the item ledger (POP03_his) on the large generated
// database: a refresh as the user sees it (query, grid, formats, totals) of both levels at
// the busiest location over one month, against the bare sum that gives the same rows read
// through the engine's C library; the ledger of the busiest item at its busiest location
// over every year against its own two queries read the same way. Every screen is shown
// and painted.
//   bench_stock [program folder]    (without a folder a database is generated first)
#include "bare_query.h"
#include "bench_cases.h"
#include "bench_db.h"
#include "screen_bench.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/item_filter.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/recordset.h"
#include "stock/pop03_his.h"
#include "stock/stock_list.h"
#include "data/text_match.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kRuns = 7;

// Per item of the level, its stock before the period and its period receipts and issues
// at one location, in the list's order (names, codes and categories without letter case):
// the figures the list shows, without the ones it derives from them (current stock, value,
// shortage) and without the totals row. The opening sum rides the covering index; the
// period sum reads the amounts too.
QString bareSum(const Db& db)
{
    return QStringLiteral(
               "SELECT p.gbn, p.cod, p.nam, p.kyu, p.dan, p.ipt, p.cht, p.stc, p.big,"
               " COALESCE(a.pre, 0), COALESCE(b.icnt, 0), COALESCE(b.itot, 0), COALESCE(b.ccnt, 0), COALESCE(b.ctot, 0)"
               " FROM TB2 p"
               " LEFT JOIN (SELECT cod, SUM(ipt_cnt - cht_cnt) AS pre FROM TC1 WHERE grp = ? AND dat < ? GROUP BY cod) a"
               " ON a.cod = p.cod"
               " LEFT JOIN (SELECT cod, SUM(ipt_cnt) AS icnt, SUM(ipt_tot) AS itot, SUM(cht_cnt) AS ccnt,"
               " SUM(cht_tot) AS ctot FROM TC1 WHERE grp = ? AND dat >= ? AND dat <= ? GROUP BY cod) b ON b.cod = p.cod"
               " WHERE p.lev = ? ORDER BY ")
        + textmatch::orderKeys(db, {QStringLiteral("p.gbn"), QStringLiteral("p.cod"), QStringLiteral("p.nam")});
}

// What the ledger reads: its opening balance, then the period's movements.
const QString kLedgerOpening =
    QStringLiteral("SELECT COALESCE(SUM(ipt_cnt - cht_cnt), 0) FROM TC1 WHERE grp = ? AND cod = ? AND dat < ?");
const QString kLedgerPeriod = QStringLiteral("SELECT idx, gbn, dat, cst, chk, ipt_cnt, ipt_tot, cht_cnt, cht_tot, big FROM TC1"
                                             " WHERE grp = ? AND cod = ? AND dat >= ? AND dat <= ? ORDER BY dat, idx");

} // namespace

int main(int argc, char** argv)
{
    preferOffscreen();
    QApplication app(argc, argv);
    ScreenBench bench(app.arguments());
    if (!bench.ok)
        return 1;
    AppContext& ctx = bench.ctx;
    Db& db = ctx.db();
    const GenOptions& opt = bench.opt;

    Recordset r;
    const QString grp = busiest(db, "grp");
    if (grp.isEmpty())
        return 1;
    // The busiest item, at the location where it moves most.
    Recordset busy;
    if (db.query(QStringLiteral("SELECT cod FROM TC1 GROUP BY cod ORDER BY COUNT(*) DESC, cod LIMIT 1"), {}, &busy)
            != Found::Row
        || db.query(QStringLiteral("SELECT grp, COUNT(*) AS n FROM TC1 WHERE cod = ? GROUP BY grp"
                                   " ORDER BY COUNT(*) DESC, grp LIMIT 1"),
                    {busy.text(QStringLiteral("cod"))}, &r)
               != Found::Row) {
        std::fprintf(stderr, "no busiest item: %s\n", qPrintable(db.lastError()));
        return 1;
    }
    const QString cod = busy.text(QStringLiteral("cod"));
    const QString codGrp = r.text(QStringLiteral("grp"));

    const int lastYear = opt.lastYear();
    auto text = [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };
    const QString monthFrom = text(QDate(lastYear, 6, 1));
    const QString monthTo = text(QDate(lastYear, 6, 30));
    const QString allFrom = text(QDate(opt.firstYear, 1, 1));
    const QString allTo = text(QDate(lastYear, 12, 31));

    StockList materials(ctx, 0);
    StockList products(ctx, 1);
    for (StockList* f : {&materials, &products}) {
        f->resize(1400, 800);
        f->t_location->setCurrentText(grp);
        f->t_date1->setDate(QDate::fromString(monthFrom, Qt::ISODate));
        f->t_date2->setDate(QDate::fromString(monthTo, Qt::ISODate));
    }
    // The list read into the hidden form, then shown and painted, as opening it does.
    auto list = [](StockList& f) {
        f.ms_list();
        if (!showAndPaint(f))
            return -1;
        return f.ms->rows() > 0 || f.la_inf->text() != QStringLiteral("프로그램 검색오류!") ? f.ms->rows() : -1;
    };
    POP03_his ledger(ctx);
    ledger.resize(1400, 800);
    ledger.t_location->addItem(codGrp);
    ledger.la_cod->setText(cod);
    auto listLedger = [&] {
        ledger.ms_list(cod, allFrom, allTo);
        if (!showAndPaint(ledger))
            return -1;
        return ledger.la_inf->text() == QStringLiteral("프로그램 검색오류!") ? -1 : ledger.ms->rows();
    };

    BareQuery bareDb(db);
    if (!bareReady(bareDb))
        return 1;
    // The list's own query and values, as a refresh with no category and no search binds them.
    materials.ms_list();
    const QString listSql = materials.Text1->toPlainText();
    auto listParams = [&](int level) {
        QVariantList p{grp, monthFrom, grp, monthFrom, monthTo, level};
        p << itemCondition(db, QStringLiteral("p."), std::nullopt, materials.t_chk->currentIndex(), QString()).params;
        return p;
    };
    auto bareParams = [&](int level) { return QVariantList{grp, monthFrom, grp, monthFrom, monthTo, level}; };

    QList<Case> cases = {
        {"FE_10 bare sum, one month (C library)", [&] { return bareDb.run(bareSum(db), bareParams(0)); }},
        {"FE_10 ms_list + paint, one month", [&] { return list(materials); }, [&] { materials.hide(); return true; }},
        {"FE_10 list query (C library, reference)", [&] { return bareDb.run(listSql, listParams(0)); }},
        {"FE_10 list query (Qt, reference)", [&] { return readAll(db, listSql, listParams(0)); }},
        {"FE_11 bare sum, one month (C library)", [&] { return bareDb.run(bareSum(db), bareParams(1)); }},
        {"FE_11 ms_list + paint, one month", [&] { return list(products); }, [&] { products.hide(); return true; }},
        {"FE_11 list query (C library, reference)", [&] { return bareDb.run(listSql, listParams(1)); }},
        {"FE_11 list query (Qt, reference)", [&] { return readAll(db, listSql, listParams(1)); }},
        {"POP03_his bare opening + period (C library)", [&] {
             const int pre = bareDb.run(kLedgerOpening, {codGrp, cod, allFrom});
             const int rows = bareDb.run(kLedgerPeriod, {codGrp, cod, allFrom, allTo});
             return pre < 0 || rows < 0 ? -1 : pre + rows;
         }},
        {"POP03_his ms_list + paint, all years", listLedger, [&] { ledger.hide(); return true; }},
        {"POP03_his two queries (Qt, reference)", [&] {
             const int pre = readAll(db, kLedgerOpening, {codGrp, cod, allFrom});
             const int rows = readAll(db, kLedgerPeriod, {codGrp, cod, allFrom, allTo});
             return pre < 0 || rows < 0 ? -1 : pre + rows;
         }},
    };
    if (!runCases(cases, kRuns, db))
        return 1;

    std::printf("%s, location %s, item %s at %s, best of %d\n", qPrintable(db.db_str()), qPrintable(grp),
                qPrintable(cod), qPrintable(codGrp), kRuns);
    // Each case against the bare query of its own screen (the last bare case before it).
    const Case* base = nullptr;
    for (const Case& c : cases) {
        if (QString::fromLatin1(c.label).contains(QLatin1String("bare")))
            base = &c;
        std::printf("%-44s %7d rows %9.2f ms %7.2fx bare\n", c.label, c.rows, c.best, c.best / base->best);
    }
    // A screen as the user waits for it, against the bare query with the same rows.
    bool met = true;
    for (int i : {0, 4, 8}) {
        const Case& bare = cases[i];
        const Case& screen = cases[i + 1];
        met = printGoal(screen.label, screen.best, bare.best, screenGoal(bare.best)) && met;
    }
    return met ? 0 : 3;
}
