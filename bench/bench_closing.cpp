// The closing on the large generated database with every movement open again: closing a
// date that covers about a third of the movements (closeBooks, what the closing dialog
// saves through) against the bare UPDATE through the engine's C library, and on a server
// against its goal of 3 s. Measure it on a database made by --init-db and filled by
// make_large_db: the movement table's storage settings come from the schema. Each run is
// undone outside the timing (the movements opened again, the closing date removed).
//   bench_closing [program folder]    (without a folder a database is generated first)
// An embedded database is copied first, since the closing writes.
#include "bare_query.h"
#include "bench_cases.h"
#include "bench_db.h"

#include "common/app_context.h"
#include "data/db.h"
#include "data/movement_rules.h"
#include "data/recordset.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kRuns = 7;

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
    const bool server = db.engine() == Engine::Postgres;

    // Every movement open, and the date a third of the way through them.
    Recordset r;
    if (db.exec(QStringLiteral("UPDATE TC1 SET mgm = 'N' WHERE mgm <> 'N'")) < 0
        || db.query(QStringLiteral("SELECT COUNT(*) FROM TC1"), {}, &r) != Found::Row) {
        std::fprintf(stderr, "set-up: %s\n", qPrintable(db.lastError()));
        return 1;
    }
    const qint64 total = r.value(0).toLongLong();
    if (db.query(QStringLiteral("SELECT dat FROM TC1 ORDER BY dat LIMIT 1 OFFSET ?"), {total / 3}, &r) != Found::Row) {
        std::fprintf(stderr, "set-up: %s\n", qPrintable(db.lastError()));
        return 1;
    }
    const QString day = r.value(0).toString();
    if (db.exec(QStringLiteral("DELETE FROM TA3 WHERE dat = ?"), {day}) < 0
        || db.query(QStringLiteral("SELECT COUNT(*) FROM TC1 WHERE dat <= ?"), {day}, &r) != Found::Row
        || (server && db.exec(QStringLiteral("VACUUM ANALYZE TC1")) < 0)) {
        std::fprintf(stderr, "set-up: %s\n", qPrintable(db.lastError()));
        return 1;
    }
    const int closed = r.value(0).toInt();

    BareQuery bare(db);
    if (!bareReady(bare))
        return 1;
    // Opens the movements again; on a server the old row versions are cleared too, so
    // every run updates a table of the same shape.
    const auto reopen = [&] {
        return db.exec(QStringLiteral("UPDATE TC1 SET mgm = 'N' WHERE dat <= ? AND mgm = 'Y'"), {day}) >= 0
               && db.exec(QStringLiteral("DELETE FROM TA3 WHERE dat = ?"), {day}) >= 0
               && (!server || db.exec(QStringLiteral("VACUUM TC1")) >= 0);
    };
    QList<Case> cases = {
        {"bare UPDATE (C library)",
         [&] {
             return bare.run(QStringLiteral("UPDATE TC1 SET mgm='Y' WHERE dat <= ? AND mgm='N'"), {day}) < 0 ? -1 : closed;
         },
         reopen},
        {"closeBooks", [&] { return closeBooks(db, day, QStringLiteral("bench")).ok() ? closed : -1; }, reopen},
    };
    if (!runCases(cases, kRuns, db))
        return 1;

    std::printf("%s, closing %s (%d of %lld movements), best of %d\n", qPrintable(db.db_str()), qPrintable(day), closed,
                total, kRuns);
    for (const Case& c : cases)
        std::printf("%-44s %7d rows %9.2f ms\n", c.label, c.rows, c.best);
    bool met = printGoal("closeBooks", cases[1].best, cases[0].best, Goal{1.3, 0});
    // On a server a closing of a third of a million movements is one the user waits for;
    // an embedded database writes them in a fraction of that.
    if (server)
        met = printLimit("closeBooks, a third of the movements", cases[1].best, 3000) && met;
    return met ? 0 : 3;
}
