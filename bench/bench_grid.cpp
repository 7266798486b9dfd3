// Filling the list grid from a query of 100,000 movements (19 columns), against the same
// query read through the engine's C library, against Qt's own read of it, and against a
// table widget with an item per cell.
//   bench_grid [program folder]    (without a folder a database is generated first)
//
// Two cases: "open" fills a new widget (a list form opening; its teardown is not timed),
// "refresh" fills the same widget again (the old rows are dropped inside the timing).
// Times are process CPU time, so that other work on the machine does not skew the ratios;
// wall-clock times are printed beside them.
#include "bare_query.h"
#include "bench_cases.h"
#include "bench_db.h"

#include "common/grid.h"
#include "common/text.h"
#include "data/db.h"

#include <QApplication>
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

} // namespace

int main(int argc, char** argv)
{
    preferOffscreen();
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString dir = benchFolder(app.arguments(), tmp);
    Db db(dir);
    GenOptions opt;
    if (!openBenchDb(db, opt))
        return 1;

    long long sink = 0;
    int rowsRead = 0;
    const auto bareRun = [&] {
        Stopwatch sw;
        QSqlQuery q;
        bool ok = runQuery(q, db);
        const int cols = q.record().count();
        rowsRead = 0;
        while (ok && q.next()) {
            for (int c = 0; c < cols; ++c)
                sink += q.value(c).metaType().id();
            ++rowsRead;
        }
        return sw.stop(ok && rowsRead == kRows);
    };
    const auto newGrid = [&] {
        auto g = std::make_unique<Grid>();
        g->resize(1200, 800);
        g->show();
        app.processEvents();
        return g;
    };
    const auto gridRun = [&](Grid& g, bool paint) {
        Stopwatch sw;
        bool ok = g.fillFromQuery(db, kSql, {kRows}) == kRows;
        if (paint)
            g.repaint();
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
    Time clib, bare, open, openPaint, refresh;
    auto kept = newGrid();
    for (int i = 0; i < kRuns; ++i) {
        clib.keepBest(cRun());
        bare.keepBest(bareRun());
        auto g = newGrid();
        open.keepBest(gridRun(*g, false));
        g = newGrid();
        openPaint.keepBest(gridRun(*g, true));
        g.reset();
        refresh.keepBest(gridRun(*kept, false));
    }
    kept.reset();

    Time widgetOpen, widgetRefresh;
    QTableWidget keptWidget;
    keptWidget.resize(1200, 800);
    keptWidget.show();
    for (int i = 0; i < 3; ++i) {
        {
            QTableWidget w;
            w.resize(1200, 800);
            w.show();
            app.processEvents();
            Stopwatch sw;
            const bool ok = fillWidget(w, db);
            widgetOpen.keepBest(sw.stop(ok));
        }
        Stopwatch sw;
        const bool ok = fillWidget(keptWidget, db);
        widgetRefresh.keepBest(sw.stop(ok));
    }

    if (clib.failed || bare.failed || open.failed || openPaint.failed || refresh.failed || widgetOpen.failed
        || widgetRefresh.failed) {
        std::fprintf(stderr, "a run failed (%d rows read)\n", rowsRead);
        return 1;
    }
    std::printf("%d rows x 19 columns from %s (best of %d; table widget best of 3)\n", kRows,
                qPrintable(db.db_str()), kRuns);
    line("C library read of the same rows", clib);
    line("Qt read (exec + read every value)", bare);
    line("Grid::fillFromQuery, new grid", open);
    line("Grid::fillFromQuery + first paint, new grid", openPaint);
    line("Grid::fillFromQuery, same grid again", refresh);
    line("QTableWidget, item per cell, new widget", widgetOpen);
    line("QTableWidget, item per cell, same widget", widgetRefresh);

    // The goal: the filled grid within 1.5x of the C library's read of the same rows, wall
    // clock (on a server most of the read is the server's, which no process CPU shows).
    const bool clibMet = printGoal("grid, new, vs C library read", open.wall, clib.wall, Goal{1.5, 0})
                         & printGoal("grid, again, vs C library read", refresh.wall, clib.wall, Goal{1.5, 0});
    const double openRatio = open.cpu / bare.cpu;
    const double refreshRatio = refresh.cpu / bare.cpu;
    const bool gridMet = openRatio <= 1.5 && refreshRatio <= 1.5;
    std::printf("grid / Qt read:              new %5.2fx, again %5.2fx (target <= 1.5x): %s\n", openRatio, refreshRatio,
                gridMet ? "met" : "NOT MET");
    // Both widgets run the same query, which alone is a good part of the table widget's
    // time; the second line compares what each adds on top of it.
    std::printf("table widget / grid, total:  new %5.1fx, again %5.1fx\n", widgetOpen.cpu / open.cpu,
                widgetRefresh.cpu / refresh.cpu);
    const auto above = [&](const Time& t) { return std::max(t.cpu - bare.cpu, 1.0); };
    const double widgetOpenRatio = above(widgetOpen) / above(open);
    const double widgetRefreshRatio = above(widgetRefresh) / above(refresh);
    const bool widgetMet = widgetOpenRatio >= 5 && widgetRefreshRatio >= 5;
    std::printf("same, beyond the query:      new %5.1fx, again %5.1fx (target >= 5x): %s\n", widgetOpenRatio,
                widgetRefreshRatio, widgetMet ? "met" : "NOT MET");
    return clibMet && gridMet && widgetMet ? 0 : 3;
}
