// Saving movement lines on the large generated database as the entry dialogs save them
// (saveBatch): a 10,000-line batch, a 100-line batch, and a 100-line batch with the
// db_open before it; each against the same rows written through the engine's C library
// the fastest way the engine takes them (bareReceipts). The rows are deleted again after
// each run, outside the timing.
//   bench_save [program folder]    (without a folder a database is generated first)
// An embedded database is copied first, since the saves write.
#include "bare_query.h"
#include "bench_cases.h"
#include "bench_db.h"

#include "common/app_context.h"
#include "data/db.h"
#include "data/movement_rules.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kRuns = 7;
const QString kDay = QStringLiteral("2099-12-31");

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
    QTemporaryDir copy;
    const QString dir = writableBenchFolder(app.arguments(), tmp, copy);
    if (dir.isEmpty())
        return 1;
    DesktopUi ui;
    AppContext ctx(dir, &ui);
    Db& db = ctx.db();
    GenOptions opt;
    if (!openBenchDb(db, opt))
        return 1;
    BareQuery bare(db);
    if (!bareReady(bare))
        return 1;
    const QString grp = benchLocation(0);
    const QString cst = benchPartner(0);
    const QVector<MovementLine> big = lines(10000, opt.materials);
    const QVector<MovementLine> small = lines(100, opt.materials);

    const auto save = [&](const QVector<MovementLine>& l, bool open) {
        if (open && !db.db_open())
            return -1;
        const MovementWrite w = saveBatch(db, EntryKind::Receipt, grp, kDay, cst, l, QStringLiteral("bench"));
        if (!w.ok())
            return -1;
        return int(w.lastIdx - w.firstIdx + 1);
    };
    // After the delete, one read of the highest number passes over the deleted rows' index
    // entries, as every later save's read of it would, so no case pays that for another.
    const auto undo = [&] {
        return db.exec(QStringLiteral("DELETE FROM TC1 WHERE dat = ?"), {kDay}) >= 0
               && db.query(QStringLiteral("SELECT MAX(idx) FROM TC1"), {}) != Found::Failed;
    };
    QList<Case> cases = {
        {"bare insert 10,000 rows (C library)", [&] { return bareReceipts(bare, db.engine(), grp, cst, kDay, big); }, undo},
        {"saveBatch 10,000 lines", [&] { return save(big, false); }, undo},
        {"bare insert 100 rows (C library)", [&] { return bareReceipts(bare, db.engine(), grp, cst, kDay, small); }, undo},
        {"saveBatch 100 lines", [&] { return save(small, false); }, undo},
        {"db_open + saveBatch 100 lines", [&] { return save(small, true); }, undo},
        {"db_open alone", [&] { return db.db_open() ? 1 : -1; }},
    };
    if (!runCases(cases, kRuns, db))
        return 1;

    std::printf("%s, best of %d\n", qPrintable(db.db_str()), kRuns);
    for (const Case& c : cases)
        std::printf("%-44s %6d rows %9.2f ms\n", c.label, c.rows, c.best);
    bool met = true;
    // The bare write of the same rows gives the scale; the goals are absolute.
    for (int i : {1, 3})
        std::printf("%-44s %9.2f ms vs bare %9.2f ms  %6.2fx\n", cases[i].label, cases[i].best, cases[i - 1].best,
                    cases[i].best / cases[i - 1].best);
    met = printLimit("saveBatch 10,000 lines", cases[1].best, 1000) && met;
    met = printLimit("saveBatch 100 lines", cases[3].best, 20) && met;
    met = printLimit("db_open + saveBatch 100 lines", cases[4].best, 20) && met;
    return met ? 0 : 3;
}
