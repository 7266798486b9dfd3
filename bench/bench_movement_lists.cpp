// The material receipt and issue lists (FC_10, FD_10) on the large generated database:
// a refresh as the user sees it (query, grid fill, formats, day subtotals, total row, the
// form shown and painted) for
// the busiest location over one month and over every year, against the bare query that
// reads the same movement rows without subtotals.
//   bench_movement_lists [program folder]    (without a folder a database is generated first)
//   bench_movement_lists <program folder> --month   (only the one-month lists)
#include "bare_query.h"
#include "bench_cases.h"
#include "bench_db.h"
#include "screen_bench.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/recordset.h"
#include "data/text_match.h"
#include "issuing/fd_10.h"
#include "receiving/fc_10.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kRuns = 7;

// The movement rows of the list without the day subtotals, in the list's order (partners
// without letter case within a day).
QString bare(const Db& db, const QString& trio)
{
    return QStringLiteral("SELECT z.dat AS mdat, z.mgm, z.gbn, z.dat, z.cst, p.gbn, p.cod, p.nam, p.kyu, p.dan,"
                          " z.%1_cnt, z.%1_mon, z.%1_tot, z.usr, z.big, z.fle, z.idx, z.pdx, z.rdx, 0 AS cc"
                          " FROM TC1 z INNER JOIN TB2 p ON p.cod = z.cod"
                          " WHERE z.grp = ? AND z.chk = ? AND z.dat >= ? AND z.dat <= ? AND p.lev = 0"
                          " ORDER BY z.dat, %2, z.idx")
        .arg(trio, textmatch::orderKey(db, QStringLiteral("z.cst")));
}

// The list query in the shape first written for it: the day sums in a second branch of a
// UNION ALL, the search condition always present. `empty` stands in the number columns of
// the sum rows: '' as first written, NULL on a server, which refuses '' as a number.
QString unionShape(const QString& trio, const QString& empty)
{
    const QString w = QStringLiteral(" FROM TB2 AS p, TC1 AS z WHERE grp = ? AND z.cst LIKE ? AND z.chk = ?"
                                     " AND p.cod = z.cod AND lev = 0 AND z.dat >= ? AND z.dat <= ? ");
    return QStringLiteral("SELECT mdat, mgm, zgbn, dat, cst, pgbn, cod, nam, kyu, dan, %1_cnt, %1_mon, %1_tot, usr,"
                          " big, fle, idx, pdx, rdx, cc FROM ("
                          "SELECT z.dat AS mdat, z.mgm, z.gbn AS zgbn, z.dat, z.cst, p.gbn AS pgbn, p.cod, p.nam,"
                          " p.kyu, p.dan, z.%1_cnt, z.%1_mon, z.%1_tot, z.usr, z.big, z.fle, z.idx, z.pdx, z.rdx,"
                          " 0 AS cc")
               .arg(trio)
        + w
        + QStringLiteral("UNION ALL SELECT z.dat AS mdat, '', '', '', '', '', '', z.dat, '', '', SUM(z.%1_cnt), %2,"
                         " SUM(z.%1_tot), '', '', '', -1, %2, %2, 1 AS cc")
              .arg(trio, empty)
        + w + QStringLiteral("GROUP BY z.dat) AS TM ORDER BY mdat, cc, cst, idx");
}

void setPeriod(MovementList& f, const QString& grp, const QDate& from, const QDate& to)
{
    f.t_location->setCurrentText(grp);
    f.t_date1->setDate(from);
    f.t_date2->setDate(to);
}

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

    const QString grp = busiest(db, "grp");
    if (grp.isEmpty())
        return 1;
    const int lastYear = opt.lastYear();
    const QDate monthFrom(lastYear, 6, 1);
    const QDate monthTo(lastYear, 6, 30);
    const QDate allFrom(opt.firstYear, 1, 1);
    const QDate allTo(lastYear, 12, 31);
    auto text = [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };

    FC_10 receipts(ctx);
    FD_10 issues(ctx);
    receipts.resize(1400, 800);
    issues.resize(1400, 800);
    // The list read into the hidden form, then shown and painted, as opening it does.
    auto list = [](MovementList& f, const QString& grp, const QDate& from, const QDate& to) {
        setPeriod(f, grp, from, to);
        f.ms_list();
        if (!showAndPaint(f))
            return -1;
        return f.ms->rows() > 0 || f.la_inf->text() != QStringLiteral("프로그램 검색오류!") ? f.ms->rows() : -1;
    };
    auto hideReceipts = [&] { receipts.hide(); return true; };
    auto hideIssues = [&] { issues.hide(); return true; };
    const QString in = QStringLiteral("입고");
    const QString out = QStringLiteral("출고");
    const QString any = QStringLiteral("%%");
    const QString empty = db.engine() == Engine::Postgres ? QStringLiteral("NULL") : QStringLiteral("''");
    BareQuery bareDb(db);
    if (!bareReady(bareDb))
        return 1;

    QList<Case> cases = {
        {"FC_10 bare query, one month (C library)", [&] { return bareDb.run(bare(db, "ipt"), {grp, in, text(monthFrom), text(monthTo)}); }},
        {"FC_10 ms_list + paint, one month", [&] { return list(receipts, grp, monthFrom, monthTo); }, hideReceipts},
        {"FC_10 union shape, one month (reference)",
         [&] { return readAll(db, unionShape("ipt", empty), {grp, any, in, text(monthFrom), text(monthTo), grp, any, in,
                                                      text(monthFrom), text(monthTo)}); }},
        {"FC_10 bare query, all years (C library)", [&] { return bareDb.run(bare(db, "ipt"), {grp, in, text(allFrom), text(allTo)}); }},
        {"FC_10 ms_list + paint, all years", [&] { return list(receipts, grp, allFrom, allTo); }, hideReceipts},
        {"FC_10 list query, all years (C library, reference)",
         [&] { return bareDb.run(receipts.Text1->toPlainText(), {grp, in, text(allFrom), text(allTo), 0}); }},
        {"FC_10 list query, all years (Qt, reference)",
         [&] { return readAll(db, receipts.Text1->toPlainText(), {grp, in, text(allFrom), text(allTo), 0}); }},
        {"FC_10 union shape, all years (reference)",
         [&] { return readAll(db, unionShape("ipt", empty), {grp, any, in, text(allFrom), text(allTo), grp, any, in,
                                                      text(allFrom), text(allTo)}); }},
        {"FD_10 bare query, one month (C library)", [&] { return bareDb.run(bare(db, "cht"), {grp, out, text(monthFrom), text(monthTo)}); }},
        {"FD_10 ms_list + paint, one month", [&] { return list(issues, grp, monthFrom, monthTo); }, hideIssues},
        {"FD_10 bare query, all years (C library)", [&] { return bareDb.run(bare(db, "cht"), {grp, out, text(allFrom), text(allTo)}); }},
        {"FD_10 ms_list + paint, all years", [&] { return list(issues, grp, allFrom, allTo); }, hideIssues},
        {"FD_10 union shape, all years (reference)",
         [&] { return readAll(db, unionShape("cht", empty), {grp, any, out, text(allFrom), text(allTo), grp, any, out,
                                                      text(allFrom), text(allTo)}); }},
    };
    // --month: only the one-month lists and their bare queries (a profile of an open).
    if (app.arguments().contains(QStringLiteral("--month")))
        cases.removeIf([](const Case& c) { return !QString::fromLatin1(c.label).contains(QLatin1String("one month"))
                                                  || QString::fromLatin1(c.label).contains(QLatin1String("reference")); });
    if (!runCases(cases, kRuns, db))
        return 1;

    std::printf("%s, location %s, best of %d\n", qPrintable(db.db_str()), qPrintable(grp), kRuns);
    // Each case against the bare query of its own list and period (the case before it).
    const Case* base = nullptr;
    for (const Case& c : cases) {
        if (QString::fromLatin1(c.label).contains(QLatin1String("bare")))
            base = &c;
        std::printf("%-44s %7d rows %9.2f ms %7.2fx bare\n", c.label, c.rows, c.best, c.best / base->best);
    }
    // The list as the user waits for it, against the bare query with the same rows.
    bool met = true;
    for (int i = 0; i + 1 < cases.size(); ++i) {
        if (!QString::fromLatin1(cases[i].label).contains(QLatin1String("bare")))
            continue;
        const Case& list = cases[i + 1];
        met = printGoal(list.label, list.best, cases[i].best, screenGoal(cases[i].best)) && met;
    }
    return met ? 0 : 3;
}
