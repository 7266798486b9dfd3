// The item picker's search and the all-locations stock of one item, on the large
// generated database, against the picker's own query run bare through the engine's C
// library (the same rows); the other shapes of the stock column are printed for reference.
//   bench_pickers [program folder]    (without a folder a database is generated first)
#include "bare_query.h"
#include "bench_cases.h"
#include "bench_db.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/pop02_pdt.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/movement_rules.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kRuns = 7;
constexpr int kStockCodes = 500;

const QString kBare = QStringLiteral("SELECT cod, SUM(ipt_cnt - cht_cnt) FROM TC1 WHERE grp = ? GROUP BY cod");

// The same result from one sum per item of the whole location, joined to the items.
const QString kJoined = QStringLiteral(
    "SELECT 0, COALESCE(s.n, 0), p.gbn, p.cod, p.nam, p.kyu, p.dan, p.ipt, p.cht, p.big FROM TB2 p"
    " LEFT JOIN (SELECT cod, SUM(ipt_cnt - cht_cnt) AS n FROM TC1 WHERE grp = ? GROUP BY cod) s ON s.cod = p.cod"
    " WHERE p.lev = ? AND (p.cod LIKE ? OR p.nam LIKE ? OR p.kyu LIKE ?) ORDER BY p.gbn, p.cod, p.nam");

// The same result as a zero row per item plus a sum row per item with movements, summed
// again outside: the shape the stock column was first written in.
const QString kUnion = QStringLiteral(
    "SELECT 0, SUM(nstc), gbn, cod, nam, kyu, dan, ipt, cht, big FROM ("
    "SELECT 0 AS nstc, p.gbn, p.cod, p.nam, p.kyu, p.dan, p.ipt, p.cht, p.big FROM TB2 p WHERE p.lev = ? "
    "GROUP BY p.gbn, p.cod, p.nam, p.kyu, p.dan, p.ipt, p.cht, p.big "
    "UNION ALL "
    "SELECT SUM(z.ipt_cnt - z.cht_cnt) AS nstc, p.gbn, p.cod, p.nam, p.kyu, p.dan, p.ipt, p.cht, p.big"
    " FROM TB2 p, TC1 z WHERE z.grp = ? AND p.lev = ? AND p.cod = z.cod"
    " GROUP BY p.gbn, p.cod, p.nam, p.kyu, p.dan, p.ipt, p.cht, p.big) AS TM "
    "WHERE (cod LIKE ? OR nam LIKE ? OR kyu LIKE ?) GROUP BY gbn, cod, nam, kyu, dan, ipt, cht, big"
    " ORDER BY gbn, cod, nam");

class NoTarget : public ItemTarget {
public:
    QString formName() const override { return QStringLiteral("FC_10_add1"); }
    void takeItem(const PickedItem&) override {}
};

} // namespace

int main(int argc, char** argv)
{
    preferOffscreen();
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString dir = benchFolder(app.arguments(), tmp);
    DesktopUi ui;
    AppContext ctx(dir, &ui);
    ctx.cfg_dot_cnt = 2;
    ctx.cfg_dot_mon = 2;
    Db& db = ctx.db();
    GenOptions opt;
    if (!openBenchDb(db, opt))
        return 1;

    const QString grp = benchLocation(0);
    const QString all = QStringLiteral("%%");
    const QString narrow = QStringLiteral("%") + benchMaterial(0).left(5) + QStringLiteral("%");
    NoTarget target;
    const QString kPicker = POP02_pdt::searchSql(db);
    BareQuery bareDb(db);
    if (!bareReady(bareDb))
        return 1;
    const QString narrowText = benchMaterial(0).left(5);

    QList<Case> cases = {
        {"bare picker query, materials (C library)", [&] { return bareDb.run(kPicker, {grp, 0, all, all, all}); }},
        {"bare picker query, narrow (C library)",
         [&] { return bareDb.run(kPicker, {grp, 0, narrow, narrow, narrow}); }},
        {"picker window search, materials", [&] {
             POP02_pdt w(ctx, target, ItemPrice::Receipt);
             w.resize(1400, 800);
             return w.search(QString(), 0, grp);
         }},
        {"picker window search, narrow", [&] {
             POP02_pdt w(ctx, target, ItemPrice::Receipt);
             w.resize(1400, 800);
             return w.search(narrowText, 0, grp);
         }},
        {"picker query through Qt, materials", [&] { return readAll(db, kPicker, {grp, 0, all, all, all}); }},
        {"picker query through Qt, products", [&] { return readAll(db, kPicker, {grp, 1, all, all, all}); }},
        {"bare sum per item at one location (reference)", [&] { return readAll(db, kBare, {grp}); }},
        {"joined sum, materials (reference)", [&] { return readAll(db, kJoined, {grp, 0, all, all, all}); }},
        {"joined sum, narrow search (reference)",
         [&] { return readAll(db, kJoined, {grp, 0, narrow, narrow, narrow}); }},
        {"union derived table, materials (reference)",
         [&] { return readAll(db, kUnion, {0, grp, 0, all, all, all}); }},
        {"stc_all, per item", [&] {
             double sink = 0;
             for (int i = 0; i < kStockCodes; ++i)
                 sink += stc_all(db, benchMaterial(i * 7 % opt.materials));
             return sink > -1e300 ? kStockCodes : -1;
         }},
    };

    if (!runCases(cases, kRuns, db))
        return 1;
    // stc_all is timed over many codes; report one call.
    cases.last().best /= kStockCodes;
    cases.last().rows = 1;

    const double bare = cases.first().best;
    std::printf("%s, location %s, best of %d\n", qPrintable(db.db_str()), qPrintable(grp), kRuns);
    for (const Case& c : cases)
        std::printf("%-48s %6d rows %9.3f ms %8.2fx bare\n", c.label, c.rows, c.best, c.best / bare);
    // Small results: the filled grid within 15 ms of the bare query with the same rows.
    bool met = cases[2].rows == cases[0].rows && cases[3].rows == cases[1].rows;
    met = printGoal("picker window, materials", cases[2].best, cases[0].best, Goal{0, 15}) && met;
    met = printGoal("picker window, narrow search", cases[3].best, cases[1].best, Goal{0, 15}) && met;
    return met ? 0 : 3;
}
