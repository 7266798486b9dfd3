// The period totals of material receipts and issues (FC_20, FD_20) on the large generated
// database: a refresh as the user sees it (query, grid, formats, partner rows, total row,
// the form shown and painted) at the busiest location over the last year and over every
// year, against the list's own query read through the engine's C library (the same rows
// but the total row).
//   bench_period_totals [program folder]    (without a folder a database is generated first)
#include "bare_query.h"
#include "bench_cases.h"
#include "bench_db.h"
#include "screen_bench.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/movement_rules.h"
#include "issuing/fd_20.h"
#include "receiving/fc_20.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kRuns = 7;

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
    const QDate yearFrom(lastYear, 1, 1);
    const QDate allFrom(opt.firstYear, 1, 1);
    const QDate to(lastYear, 12, 31);
    auto text = [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };

    FC_20 receipts(ctx);
    FD_20 issues(ctx);
    for (ListForm* f : {static_cast<ListForm*>(&receipts), static_cast<ListForm*>(&issues)}) {
        f->resize(1400, 800);
        f->t_location->setCurrentText(grp);
        f->t_date2->setDate(to);
    }
    if (receipts.t_location->currentText() != grp) {
        std::fprintf(stderr, "location %s not offered\n", qPrintable(grp));
        return 1;
    }
    // The list read into the hidden form, then shown and painted, as opening it does.
    auto list = [](ListForm& f, const QDate& from) {
        f.t_date1->setDate(from);
        f.ms_list();
        if (!showAndPaint(f))
            return -1;
        return f.la_inf->text() == QStringLiteral("프로그램 검색오류!") ? -1 : f.ms->rows();
    };
    auto hide = [](ListForm& f) {
        return [&f] {
            f.hide();
            return true;
        };
    };

    BareQuery bareDb(db);
    if (!bareReady(bareDb))
        return 1;
    // The lists' own queries, as a refresh with no category and no search writes them.
    receipts.ms_list();
    issues.ms_list();
    const QString receiptsSql = receipts.Text1->toPlainText();
    const QString issuesSql = issues.Text1->toPlainText();
    auto params = [&](Direction dir, const QDate& from) {
        return QVariantList{grp, chkText(dir), text(from), text(to), 0};
    };

    QList<Case> cases = {
        {"FC_20 bare list query, one year (C library)",
         [&] { return bareDb.run(receiptsSql, params(Direction::In, yearFrom)); }},
        {"FC_20 ms_list + paint, one year", [&] { return list(receipts, yearFrom); }, hide(receipts)},
        {"FC_20 bare list query, all years (C library)",
         [&] { return bareDb.run(receiptsSql, params(Direction::In, allFrom)); }},
        {"FC_20 ms_list + paint, all years", [&] { return list(receipts, allFrom); }, hide(receipts)},
        {"FD_20 bare list query, one year (C library)",
         [&] { return bareDb.run(issuesSql, params(Direction::Out, yearFrom)); }},
        {"FD_20 ms_list + paint, one year", [&] { return list(issues, yearFrom); }, hide(issues)},
        {"FD_20 bare list query, all years (C library)",
         [&] { return bareDb.run(issuesSql, params(Direction::Out, allFrom)); }},
        {"FD_20 ms_list + paint, all years", [&] { return list(issues, allFrom); }, hide(issues)},
    };
    if (!runCases(cases, kRuns, db))
        return 1;

    std::printf("%s, location %s, best of %d\n", qPrintable(db.db_str()), qPrintable(grp), kRuns);
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Case& base = cases[i - i % 2];
        std::printf("%-44s %7d rows %9.2f ms %7.2fx bare\n", c.label, c.rows, c.best, c.best / base.best);
    }
    // A screen as the user waits for it, against the same rows read bare.
    bool met = true;
    for (int i = 0; i + 1 < cases.size(); i += 2)
        met = printGoal(cases[i + 1].label, cases[i + 1].best, cases[i].best, screenGoal(cases[i].best)) && met;
    return met ? 0 : 3;
}
