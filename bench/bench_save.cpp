// Saving movement lines on the large generated database: a 10,000-line batch and a
// 100-line batch with the db_open before it, as a dialog saves; the rows are deleted
// again after each run, so the database stays as it was.
//   bench_save [program folder]    (without a folder a database is generated first)
#include "bench_cases.h"
#include "bench_db.h"

#include "common/app_context.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/movement_rules.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRuns = 7;

QVector<MovementLine> lines(int n, int materials)
{
    QVector<MovementLine> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.push_back(MovementLine{benchMaterial(i % materials), double(1 + i % 9), 100, double(100 * (1 + i % 9)),
                                   QString()});
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    preferOffscreen();
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString dir = benchFolder(app.arguments(), tmp);
    DesktopUi ui;
    AppContext ctx(dir, &ui);
    Db& db = ctx.db();
    GenOptions opt;
    if (!openBenchDb(db, opt))
        return 1;
    const QString grp = benchLocation(0);
    const QString cst = benchPartner(0);
    const QVector<MovementLine> big = lines(10000, opt.materials);
    const QVector<MovementLine> small = lines(100, opt.materials);

    const auto save = [&](const QVector<MovementLine>& l, bool open) {
        if (open && !db.db_open())
            return -1;
        const MovementWrite w = saveBatch(db, EntryKind::Receipt, grp, QStringLiteral("2099-12-31"), cst, l,
                                          QStringLiteral("bench"));
        if (!w.ok())
            return -1;
        return int(w.lastIdx - w.firstIdx + 1);
    };
    const auto undo = [&] { return db.exec(QStringLiteral("DELETE FROM TC1 WHERE dat = ?"), {QStringLiteral("2099-12-31")}); };
    QList<Case> cases = {
        {"save 10,000 lines", [&] { return save(big, false); }},
        {"db_open + save 100 lines", [&] { return save(small, true); }},
        {"db_open alone", [&] { return db.db_open() ? 1 : -1; }},
    };
    // Cases take turns, so a busy machine slows each alike; the rows a save wrote are
    // deleted after its timing.
    for (int run = 0; run < kRuns; ++run) {
        for (Case& c : cases) {
            QElapsedTimer t;
            t.start();
            const int rows = c.run();
            const double ms = t.nsecsElapsed() / 1e6;
            if (rows < 0 || undo() < 0) {
                std::fprintf(stderr, "%s failed: %s\n", c.label, qPrintable(db.lastError()));
                return 1;
            }
            c.rows = rows;
            c.best = std::min(c.best, ms);
        }
    }
    std::printf("%s, best of %d \n", qPrintable(db.db_str()), kRuns);
    for (const Case& c : cases)
        std::printf("%-44s %6d rows %9.3f ms\n", c.label, c.rows, c.best);
    const bool bigMet = cases[0].best < 1000;
    const bool smallMet = cases[1].best < 20;
    std::printf("10,000 lines under 1 s: %s\n", bigMet ? "met" : "not met");
    std::printf("100 lines with db_open under 20 ms: %s\n", smallMet ? "met" : "not met");
    return bigMet && smallMet ? 0 : 3;
}
