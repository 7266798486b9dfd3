// Filling the list grid from a query of 100,000 movements (19 columns) and painting it,
// against the same rows read through the engine's C library and against a table widget
// with an item per cell filled and painted from the same query; and opening the two item
// lists (FB_20, FB_30: the form made, its list read, shown and painted) against their
// list queries read through the C library.
//   bench_grid [program folder]             (without a folder a database is generated first)
//   bench_grid <program folder> --memory    (only: peak memory of showing the large grid)
//   bench_grid <program folder> --lists     (only: opening the item lists)
//
// Grid and widget cases: "new" fills a new widget (a list form opening; its teardown is
// not timed), "again" fills the same widget again (the old rows dropped inside the
// timing). Process CPU times are printed beside the wall-clock times, which the goals use.
#include "bare_query.h"
#include "bench_cases.h"
#include "bench_db.h"
#include "screen_bench.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/item_filter.h"
#include "common/ui.h"
#include "common/text.h"
#include "data/db.h"
#include "data/text_match.h"
#include "master/fb_20.h"
#include "master/fb_30.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace {

const QString kSql = QStringLiteral(
    "SELECT idx, grp, chk, mgm, gbn, dat, cst, cod, ipt_cnt, ipt_mon, ipt_tot, cht_cnt, cht_mon, cht_tot,"
    " big, usr, fle, pdx, rdx FROM TC1 ORDER BY idx LIMIT ?");
constexpr int kRows = 100000;

struct Time {
    double cpu = 1e18;
    double wall = 1e18;
    bool failed = false;
    void keepBest(const Time& t)
    {
        failed = failed || t.failed;
        cpu = std::min(cpu, t.cpu);
        wall = std::min(wall, t.wall);
    }
};

// Times one run; setup and teardown around it are the caller's.
class Stopwatch {
public:
    Stopwatch()
        : m_clock(std::clock())
    {
        m_wall.start();
    }
    Time stop(bool ok) const
    {
        Time t;
        t.cpu = double(std::clock() - m_clock) * 1000.0 / CLOCKS_PER_SEC;
        t.wall = m_wall.nsecsElapsed() / 1e6;
        t.failed = !ok;
        return t;
    }

private:
    std::clock_t m_clock;
    QElapsedTimer m_wall;
};

bool runQuery(QSqlQuery& q, Db& db)
{
    q = QSqlQuery(db.con());
    q.setForwardOnly(true);
    if (!q.prepare(kSql))
        return false;
    q.bindValue(0, kRows);
    return q.exec();
}

// The usual way to show a query in a table widget: a row and an item per cell as they come.
bool fillWidget(QTableWidget& w, Db& db)
{
    QSqlQuery q;
    if (!runQuery(q, db))
        return false;
    const QSqlRecord rec = q.record();
    const int cols = rec.count();
    w.clear();
    w.setRowCount(0);
    w.setColumnCount(cols);
    QStringList header;
    for (int c = 0; c < cols; ++c)
        header << rec.fieldName(c);
    w.setHorizontalHeaderLabels(header);
    int r = 0;
    while (q.next()) {
        w.setRowCount(r + 1);
        for (int c = 0; c < cols; ++c) {
            const QVariant v = q.value(c);
            const int type = v.metaType().id();
            const QString text = type == QMetaType::Double ? plainNum(v.toDouble()) : v.toString();
            w.setItem(r, c, new QTableWidgetItem(text));
        }
        ++r;
    }
    return r == kRows;
}

void line(const char* what, const Time& t)
{
    std::printf("  %-44s %8.1f ms cpu %8.1f ms wall\n", what, t.cpu, t.wall);
}

// Peak resident memory of the process so far, in MB.
double peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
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

    if (app.arguments().contains(QStringLiteral("--memory"))) {
        // The program showing its largest list: one grid of 100,000 rows, filled and painted.
        Grid g;
        g.resize(1200, 800);
        const double before = peakMb();
        const bool ok = g.fillFromQuery(db, kSql, {kRows}) == kRows && showAndPaint(g);
        if (!ok) {
            std::fprintf(stderr, "fill failed: %s\n", qPrintable(g.lastError()));
            return 1;
        }
        const double peak = peakMb();
        std::printf("%d rows x 19 columns from %s: peak memory %.1f MB (%.1f MB before the fill)\n", kRows,
                    qPrintable(db.db_str()), peak, before);
        const bool met = peak < 150;
        std::printf("%-44s %9.1f MB  goal < 150 MB  %s\n", "peak memory, 100,000-row grid shown", peak,
                    met ? "met" : "not met");
        return met ? 0 : 3;
    }

    const auto newGrid = [&] {
        auto g = std::make_unique<Grid>();
        g->resize(1200, 800);
        return g;
    };
    // Filled while hidden, then shown and painted, as a list form opening does; the kept
    // grid stays shown and paints its new rows.
    const auto gridRun = [&](Grid& g) {
        Stopwatch sw;
        bool ok = g.fillFromQuery(db, kSql, {kRows}) == kRows;
        if (g.isVisible())
            g.repaint();
        else
            ok = showAndPaint(g) && ok;
        return sw.stop(ok);
    };
    const auto widgetRun = [&](QTableWidget& w) {
        Stopwatch sw;
        bool ok = fillWidget(w, db);
        if (w.isVisible())
            w.repaint();
        else
            ok = showAndPaint(w) && ok;
        return sw.stop(ok);
    };

    BareQuery bareDb(db);
    if (!bareReady(bareDb))
        return 1;
    const auto cRun = [&] {
        Stopwatch sw;
        return sw.stop(bareDb.run(kSql, {kRows}) == kRows);
    };

    // Runs alternate so that a busy machine slows each kind alike; the best run counts.
    constexpr int kRuns = 7;
    constexpr int kWidgetRuns = 3;
    const bool listsOnly = app.arguments().contains(QStringLiteral("--lists"));
    Time clib, open, refresh, widgetOpen, widgetRefresh;
    auto kept = newGrid();
    kept->show();
    QTableWidget keptWidget;
    keptWidget.resize(1200, 800);
    keptWidget.show();
    for (int i = 0; i < kRuns && !listsOnly; ++i) {
        clib.keepBest(cRun());
        {
            auto g = newGrid();
            open.keepBest(gridRun(*g));
        }
        refresh.keepBest(gridRun(*kept));
        if (i < kWidgetRuns) {
            {
                QTableWidget w;
                w.resize(1200, 800);
                widgetOpen.keepBest(widgetRun(w));
            }
            widgetRefresh.keepBest(widgetRun(keptWidget));
        }
    }
    kept.reset();
    keptWidget.clear();

    // The item lists, from the form made to its list painted, against their list query
    // (as the lists write it with no category and no search).
    const auto itemListQuery = [&](int level) {
        FB_20 f(ctx);
        const ItemCondition c = itemCondition(db, QString(), std::nullopt, f.t_chk->currentIndex(), QString());
        QVariantList params{level};
        params << c.params;
        return std::make_pair(QStringLiteral("SELECT lev, gbn, cod, nam, kyu, dan, ipt, cht, stc, big FROM TB2"
                                             " WHERE lev = ? AND ")
                                  + c.sql + QStringLiteral(" ORDER BY ")
                                  + textmatch::orderKeys(db, {QStringLiteral("gbn"), QStringLiteral("cod"), QStringLiteral("nam")}),
                              params);
    };
    const auto fb20 = itemListQuery(0);
    const auto fb30 = itemListQuery(1);
    std::unique_ptr<ItemList> shown;
    const auto openList = [&](int level) {
        if (level == 0)
            shown = std::make_unique<FB_20>(ctx);
        else
            shown = std::make_unique<FB_30>(ctx);
        shown->resize(1400, 800);
        if (!showAndPaint(*shown))
            return -1;
        return shown->ms->rows() - 1;
    };
    const auto close = [&] {
        shown.reset();
        return true;
    };
    if (listsOnly) {
        QList<Case> lists = {
            {"FB_20 opened, listed and painted", [&] { return openList(0); }, close},
            {"FB_30 opened, listed and painted", [&] { return openList(1); }, close},
        };
        if (!runCases(lists, 50, db))
            return 1;
        for (const Case& c : lists)
            std::printf("  %-44s %7d rows %9.2f ms\n", c.label, c.rows, c.best);
        return 0;
    }
    if (clib.failed || open.failed || refresh.failed || widgetOpen.failed || widgetRefresh.failed) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }

    QList<Case> lists = {
        {"FB_20 bare list query (C library)", [&] { return bareDb.run(fb20.first, fb20.second); }},
        {"FB_20 opened, listed and painted", [&] { return openList(0); }, close},
        {"FB_30 bare list query (C library)", [&] { return bareDb.run(fb30.first, fb30.second); }},
        {"FB_30 opened, listed and painted", [&] { return openList(1); }, close},
    };
    if (!runCases(lists, kRuns, db))
        return 1;

    std::printf("%d rows x 19 columns from %s (best of %d; table widget best of %d)\n", kRows,
                qPrintable(db.db_str()), kRuns, kWidgetRuns);
    line("C library read of the same rows", clib);
    line("Grid fill + paint, new grid", open);
    line("Grid fill + paint, same grid again", refresh);
    line("QTableWidget fill + paint, new widget", widgetOpen);
    line("QTableWidget fill + paint, same widget", widgetRefresh);
    for (const Case& c : lists)
        std::printf("  %-44s %7d rows %9.2f ms\n", c.label, c.rows, c.best);

    // Wall clock: on a server most of the read is the server's, which no process CPU shows.
    bool met = printGoal("grid, new, vs C library read", open.wall, clib.wall, screenGoal(clib.wall));
    met = printGoal("grid, again, vs C library read", refresh.wall, clib.wall, screenGoal(clib.wall)) && met;
    // The one grid earns its keep against a table widget with an item per cell, each
    // filled whole from the same query and painted.
    met = printGoal("grid whole fill vs table widget's, new", open.wall, widgetOpen.wall, Goal{0.5, 0}) && met;
    met = printGoal("grid whole fill vs table widget's, again", refresh.wall, widgetRefresh.wall, Goal{0.5, 0}) && met;
    for (int i : {0, 2})
        met = printGoal(lists[i + 1].label, lists[i + 1].best, lists[i].best, screenGoal(lists[i].best)) && met;
    return met ? 0 : 3;
}
