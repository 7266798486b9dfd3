// The item picker's search and the all-locations stock of one item, on the large
// generated database, against the same rows read bare through the engine's C library the
// fastest way known: one grouped sum joined to the items for the whole list, a sum per
// item from the covering index for a narrow search. The other shapes of the stock column
// are printed for reference. With --large, the narrow search is timed again on a second,
// larger database (make_large_db ... --movements 4000000), where a plan that sums the
// location's movements once per matching item shows.
//   bench_pickers [program folder [server database]] [--large <program folder> [server database]]
// (without a folder a database is generated first)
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

// The picker's rows with a sum per listed item, each read from the (grp, cod, ...) index:
// the fastest read of a narrow search.
QString perItem(const Db& db)
{
    const QString like = db.engine() == Engine::Postgres ? QStringLiteral("ILIKE") : QStringLiteral("LIKE");
    return QStringLiteral("SELECT 0, (SELECT COALESCE(SUM(z.ipt_cnt - z.cht_cnt), 0) FROM TC1 z WHERE z.grp = ?"
                          " AND z.cod = p.cod), p.gbn, p.cod, p.nam, p.kyu, p.dan, p.ipt, p.cht, p.big FROM TB2 p"
                          " WHERE p.lev = ? AND (p.cod %1 ? OR p.nam %1 ? OR p.kyu %1 ?) ORDER BY p.gbn, p.cod, p.nam")
        .arg(like);
}

// The same result from one sum per item of the whole location, joined to the items: the
// fastest read of the whole list.
QString joined(const Db& db)
{
    const QString like = db.engine() == Engine::Postgres ? QStringLiteral("ILIKE") : QStringLiteral("LIKE");
    return QStringLiteral(
               "SELECT 0, COALESCE(s.n, 0), p.gbn, p.cod, p.nam, p.kyu, p.dan, p.ipt, p.cht, p.big FROM TB2 p"
               " LEFT JOIN (SELECT cod, SUM(ipt_cnt - cht_cnt) AS n FROM TC1 WHERE grp = ? GROUP BY cod) s"
               " ON s.cod = p.cod WHERE p.lev = ? AND (p.cod %1 ? OR p.nam %1 ? OR p.kyu %1 ?)"
               " ORDER BY p.gbn, p.cod, p.nam")
        .arg(like);
}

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

// Opens the database of a program folder, on a server the named database when one is
// given; false with the reason printed.
bool openNamed(Db& db, const QString& serverDatabase, const GenOptions& opt)
{
    if (!serverDatabase.isEmpty())
        db.setServerDatabase(serverDatabase);
    return openBenchDb(db, opt);
}

// The narrow search timed on one database: the bare per-item read and the picker window.
struct Narrow {
    Case bare;
    Case window;
};

} // namespace

int main(int argc, char** argv)
{
    preferOffscreen();
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    QStringList large;
    const int flag = int(args.indexOf(QStringLiteral("--large")));
    if (flag > 0) {
        large = args.mid(flag + 1);
        args = args.mid(0, flag);
        if (large.isEmpty()) {
            std::fprintf(stderr, "--large needs a program folder\n");
            return 2;
        }
    }
    QTemporaryDir tmp;
    const QString dir = benchFolder(args, tmp);
    DesktopUi ui;
    AppContext ctx(dir, &ui);
    ctx.cfg_dot_cnt = 2;
    ctx.cfg_dot_mon = 2;
    Db& db = ctx.db();
    GenOptions opt;
    if (!openNamed(db, args.value(2), opt))
        return 1;

    const QString grp = benchLocation(0);
    const QString all = QStringLiteral("%%");
    const QString narrowText = benchMaterial(0).left(5);
    const QString narrow = QStringLiteral("%") + narrowText + QStringLiteral("%");
    NoTarget target;
    const QString kPicker = POP02_pdt::searchSql(db, true);
    const QString kPickerNarrow = POP02_pdt::searchSql(db, false);
    const QString kJoined = joined(db);
    const QString kPerItem = perItem(db);
    BareQuery bareDb(db);
    if (!bareReady(bareDb))
        return 1;
    const auto window = [&](AppContext& c, const QString& text) {
        return [&c, &target, text, &grp] {
            POP02_pdt w(c, target, ItemPrice::Receipt);
            w.resize(1400, 800);
            return w.search(text, 0, grp);
        };
    };

    QList<Case> cases = {
        {"bare joined sum, materials (C library)", [&] { return bareDb.run(kJoined, {grp, 0, all, all, all}); }},
        {"bare sum per item, narrow (C library)",
         [&] { return bareDb.run(kPerItem, {grp, 0, narrow, narrow, narrow}); }},
        {"picker window search, materials", window(ctx, QString())},
        {"picker window search, narrow", window(ctx, narrowText)},
        {"picker query bare, materials (C library)", [&] { return bareDb.run(kPicker, POP02_pdt::searchParams(true, 0, all, grp)); }},
        {"picker query bare, narrow (C library)",
         [&] { return bareDb.run(kPickerNarrow, POP02_pdt::searchParams(false, 0, narrow, grp)); }},
        {"picker query through Qt, products", [&] { return readAll(db, kPicker, POP02_pdt::searchParams(true, 1, all, grp)); }},
        {"bare sum per item at one location (reference)", [&] { return readAll(db, kBare, {grp}); }},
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
    bool met = cases[2].rows == cases[0].rows && cases[3].rows == cases[1].rows;
    met = printGoal("picker window, materials", cases[2].best, cases[0].best, screenGoal(cases[0].best)) && met;
    met = printGoal("picker window, narrow search", cases[3].best, cases[1].best, screenGoal(cases[1].best)) && met;

    if (!large.isEmpty()) {
        AppContext bigCtx(large.at(0), &ui);
        bigCtx.cfg_dot_cnt = 2;
        bigCtx.cfg_dot_mon = 2;
        Db& big = bigCtx.db();
        if (!openNamed(big, large.value(1), opt))
            return 1;
        Recordset r;
        if (big.query(QStringLiteral("SELECT COUNT(*) FROM TC1"), {}, &r) != Found::Row) {
            std::fprintf(stderr, "count: %s\n", qPrintable(big.lastError()));
            return 1;
        }
        const qint64 movements = r.value(0).toLongLong();
        BareQuery bareBig(big);
        if (!bareReady(bareBig))
            return 1;
        const QString perItemBig = perItem(big);
        QList<Case> bigCases = {
            {"bare sum per item, narrow (C library)",
             [&] { return bareBig.run(perItemBig, {grp, 0, narrow, narrow, narrow}); }},
            {"picker window search, narrow", window(bigCtx, narrowText)},
        };
        if (!runCases(bigCases, kRuns, big))
            return 1;
        std::printf("%s, %lld movements, location %s, best of %d\n", qPrintable(big.db_str()), movements,
                    qPrintable(grp), kRuns);
        for (const Case& c : bigCases)
            std::printf("%-48s %6d rows %9.3f ms\n", c.label, c.rows, c.best);
        met = bigCases[1].rows == bigCases[0].rows && met;
        met = printGoal("picker window, narrow search, large database", bigCases[1].best, bigCases[0].best,
                        screenGoal(bigCases[0].best))
              && met;
    }
    return met ? 0 : 3;
}
