/*
 * Shared helpers for the benchmark programs. runCases times a list of cases round-robin and keeps
 * each one's best run, and its caller then prints lines with printLimit or printGoal. The bare
 * side of a comparison comes from bareReceipts, which writes receipt rows through BareQuery inside
 * a transaction of its own, and from readAll, which reads every value of a query through the
 * program's Qt connection. The remaining helpers prepare a run: the folder choice, with a private
 * copy of an embedded database for writing benchmarks, a one-sheet workbook, the administrator
 * context, and a wait for a shown window's first paint.
 */
#include "bench_cases.h"

#include "bare_query.h"

#include "bench_db.h"
#include "common/app_context.h"
#include "data/db.h"
#include "data/movement_rules.h"
#include "data/recordset.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <xlsxwriter.h>

bool runCases(QList<Case>& cases, int runs, Db& db)
{
    // On a machine whose speed wanders, more runs give a steadier best.
    runs = std::max(runs, qEnvironmentVariableIntValue("VELTRANE_BENCH_RUNS"));
    // The outer loop is over runs and the inner one over cases, so with 3 runs and cases A and B
    // the order is A B A B A B, and a slow stretch of the machine touches every case.
    for (int run = 0; run < runs; ++run) {
        for (Case& c : cases) {
            QElapsedTimer t;
            t.start();
            const int rows = c.run();
            // nsecsElapsed counts nanoseconds, so 1,500,000 ns becomes 1.5 ms, keeping fractions
            // that elapsed() would drop.
            const double ms = t.nsecsElapsed() / 1e6;
            if (rows < 0) {
                std::fprintf(stderr, "%s failed: %s\n", c.label, qPrintable(db.lastError()));
                return false;
            }
            // rows keeps the count of the latest run; best starts at 1e18, so the first successful
            // run always replaces it.
            c.rows = rows;
            c.best = std::min(c.best, ms);
            // The timer has already been read, so reset stays outside the time; an empty reset
            // function is skipped.
            if (c.reset && !c.reset()) {
                std::fprintf(stderr, "%s: reset failed: %s\n", c.label, qPrintable(db.lastError()));
                return false;
            }
        }
    }
    return true;
}

bool printLimit(const char* label, double ms, double limitMs)
{
    // The comparison is strict: a time equal to the limit counts as not met.
    const bool met = ms < limitMs;
    std::printf("%-44s %9.2f ms  goal < %.0f ms  %s\n", label, ms, limitMs, met ? "met" : "not met");
    return met;
}

int bareReceipts(BareQuery& bare, Engine engine, const QString& grp, const QString& cst, const QString& day,
                 const QVector<MovementLine>& l)
{
    // Only the embedded path uses this size; the server path has its own chunk size below.
    constexpr int kChunk = 100;
    // On SQLite, BEGIN IMMEDIATE takes the write lock at once; the server gets a plain BEGIN and
    // then the explicit table lock on the next line.
    if (!bare.exec(engine == Engine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")))
        return -1;
    // The && chain skips the LOCK on SQLite, and the max query must return exactly one row;
    // anything else leaves ok false and ends in the rollback below.
    bool ok = (engine == Engine::Sqlite || bare.exec(QStringLiteral("LOCK TABLE TC1 IN EXCLUSIVE MODE")))
              && bare.run(QStringLiteral("SELECT COALESCE(MAX(idx),0) AS m FROM TC1")) == 1;
    // Numbers far above the generated ones; the value read above is only the same work.
    qint64 idx = 900000000;
    if (engine == Engine::Postgres) {
        // The server's fastest shape for many rows: each column one array value, 2,000
        // rows to a statement. The bench's texts need no quoting inside an array.
        constexpr int kArrayChunk = 2000;
        const QString sql = QStringLiteral(
            "INSERT INTO TC1 (idx, grp, chk, mgm, gbn, dat, cst, cod, ipt_cnt, ipt_mon, ipt_tot, cht_cnt, cht_mon,"
            " cht_tot, big, usr, fle, pdx, rdx) SELECT v.idx, ?, ?, 'N', ?, ?, ?, v.cod, v.cnt, v.mon, v.tot,"
            " 0, 0, 0, '', 'bench', '', 0, 0 FROM unnest(?::bigint[], ?::text[], ?::float8[], ?::float8[],"
            " ?::float8[]) AS v(idx, cod, cnt, mon, tot)");
        // Shortest text that reads back as the same double, so 0.1 is written as 0.1 rather than
        // with a long tail of digits.
        const auto number = [](double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); };
        // Lines go in chunks of up to 2,000: 4,500 lines make statements of 2,000, 2,000 and 500,
        // and every chunk shares the same statement text.
        for (int at = 0; ok && at < l.size(); at += kArrayChunk) {
            const int n = std::min(kArrayChunk, int(l.size()) - at);
            QStringList idxs, cods, cnts, mons, tots;
            for (int i = 0; i < n; ++i) {
                const MovementLine& m = l[at + i];
                idxs << QString::number(idx++);
                // Each code goes inside double quotes as one array element, so the column array
                // reads like {"a","b"}.
                cods << QLatin1Char('"') + m.cod + QLatin1Char('"');
                cnts << number(m.cnt);
                mons << number(m.mon);
                tots << number(m.tot);
            }
            const auto array = [](const QStringList& e) { return QLatin1Char('{') + e.join(QLatin1Char(',')) + QLatin1Char('}'); };
            // The five scalar values fill the first five placeholders and the five arrays fill the
            // unnest casts, in the order of the statement; since the text never changes,
            // runPrepared prepares it once.
            ok = bare.runPrepared(sql, {grp, kChkIn, kGbnNormal, day, cst, array(idxs), array(cods), array(cnts),
                                        array(mons), array(tots)})
                 >= 0;
        }
    }
    // On a server, the engine test skips this loop entirely. Here 250 lines make statements of
    // 100, 100 and 50 rows, and the shorter last chunk has its own text, so it is prepared
    // separately.
    for (int at = 0; ok && engine != Engine::Postgres && at < l.size(); at += kChunk) {
        const int n = std::min(kChunk, int(l.size()) - at);
        QString sql = QStringLiteral("INSERT INTO TC1 (idx, grp, chk, mgm, gbn, dat, cst, cod, ipt_cnt, ipt_mon,"
                                     " ipt_tot, cht_cnt, cht_mon, cht_tot, big, usr, fle, pdx, rdx) VALUES ");
        QVariantList params;
        // There are 18 parameters per row and not 19, because mgm is the literal 'N' in the row
        // text.
        params.reserve(n * 18);
        for (int i = 0; i < n; ++i) {
            const MovementLine& m = l[at + i];
            sql += (i ? QStringLiteral(",") : QString())
                + QStringLiteral("(?, ?, ?, 'N', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            // The values follow the column list, with zeros for the three issue columns, empty
            // texts for big and fle, and zeros for pdx and rdx.
            params << QVariant(qlonglong(idx++)) << grp << kChkIn << kGbnNormal << day << cst << m.cod << m.cnt
                   << m.mon << m.tot << 0.0 << 0.0 << 0.0 << QString("") << QStringLiteral("bench") << QString("")
                   << QVariant(qlonglong(0)) << QVariant(qlonglong(0));
        }
        ok = bare.runPrepared(sql, params) >= 0;
    }
    // If any chunk or the COMMIT fails, the error is printed and ROLLBACK is sent; whether the
    // rollback itself succeeds is not checked.
    if (!ok || !bare.exec(QStringLiteral("COMMIT"))) {
        std::fprintf(stderr, "bare save: %s\n", qPrintable(bare.error()));
        bare.exec(QStringLiteral("ROLLBACK"));
        return -1;
    }
    // The result is the number of lines given, not a count reported by the database.
    return int(l.size());
}

int readAll(Db& db, const QString& sql, const QVariantList& params)
{
    QSqlQuery q(db.con());
    // Forward-only lets the driver hand over rows without keeping earlier ones for going back.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return -1;
    // Parameters are bound by position from 0, matching the `?` order in sql.
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        return -1;
    }
    // The column count is read once from the result record and used for every row.
    const int cols = q.record().count();
    int rows = 0;
    long long sink = 0;
    while (q.next()) {
        for (int c = 0; c < cols; ++c)
            sink += q.value(c).toString().size();
        ++rows;
    }
    return sink >= 0 ? rows : -1;
}

bool openBenchDb(Db& db, const GenOptions& opt)
{
    QString error;
    if (!openOrGenerate(db, opt, &error)) {
        std::fprintf(stderr, "database: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

void preferOffscreen()
{
    // The platform is set only when the variable is unset or empty, and it must happen before
    // QApplication reads the environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString benchFolder(const QStringList& arguments, const QTemporaryDir& tmp)
{
    // arguments.at(0) is the program itself, so a folder is only taken from the first real
    // argument.
    return arguments.size() > 1 ? arguments.at(1) : tmp.path();
}

QString writableBenchFolder(const QStringList& arguments, const QTemporaryDir& tmp, const QTemporaryDir& copy)
{
    const QString dir = benchFolder(arguments, tmp);
    QString conpath;
    // The folder is returned unchanged when it is the temporary one, when CONPATH.txt cannot be
    // read or does not start with 'S', or when it holds no PGM.db.
    if (dir == tmp.path() || !readConpath(dir, &conpath) || !conpath.startsWith(QLatin1Char('S'))
        || !QFile::exists(dir + QStringLiteral("/PGM.db")))
        return dir;
    // A write-ahead log not yet folded into the file holds part of the database.
    for (const char* name : {"PGM.db", "PGM.db-wal", "CONPATH.txt"}) {
        const QString from = dir + QLatin1Char('/') + QLatin1String(name);
        // Files that are absent, such as a missing -wal, are skipped; QFile::copy does not
        // overwrite, so a file already present in copy also fails.
        if (QFile::exists(from) && !QFile::copy(from, copy.path() + QLatin1Char('/') + QLatin1String(name))) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(from));
            // An empty string tells the caller that the copy failed.
            return QString();
        }
    }
    return copy.path();
}

bool writeBenchBook(const QString& path, const std::function<void(lxw_worksheet*)>& fill)
{
    // encodeName gives the file name in the local 8-bit encoding that the C library opens.
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    // A null name gives the sheet its default name; fill writes every cell before the book is
    // closed.
    fill(workbook_add_worksheet(book, nullptr));
    // The file is only written out in workbook_close, so a write error shows up here and nowhere
    // earlier.
    return workbook_close(book) == LXW_NO_ERROR;
}

void benchAdministrator(AppContext& ctx)
{
    // Two decimal places for quantities and for money.
    ctx.cfg_dot_cnt = 2;
    ctx.cfg_dot_mon = 2;
    ctx.usr_grp = QStringLiteral("통합관리");
    ctx.usr_right = QStringLiteral("11111");
    ctx.usr_nam = QStringLiteral("chief");
}

QString busiest(Db& db, const char* col)
{
    const QString c = QString::fromLatin1(col);
    Recordset r;
    // The column name is spliced into the text, not bound, so col must name a TC1 column. Ties on
    // the count are broken by the lowest value.
    if (db.query(QStringLiteral("SELECT %1 FROM TC1 GROUP BY %1 ORDER BY COUNT(*) DESC, %1 LIMIT 1").arg(c), {}, &r)
        != Found::Row) {
        std::fprintf(stderr, "no movements: %s\n", qPrintable(db.lastError()));
        return QString();
    }
    // The text is read by the column's name, which is the same name the SELECT returns.
    return r.text(c);
}

namespace {

// Counts the paints of a window's widgets.
class PaintCount : public QObject {
public:
    int paints = 0;

protected:
    // The filter sits on the application, so it sees the paints of every widget; returning false
    // lets each event go on to its target.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

bool showAndPaint(QWidget& window)
{
    PaintCount count;
    // The filter is installed before show(), so the first paint cannot slip by before counting
    // starts.
    qApp->installEventFilter(&count);
    window.show();
    // Layout, polish, the window's exposure and its paint come as events.
    for (int i = 0; i < 100 && count.paints == 0; ++i)
        QApplication::processEvents();
    QApplication::processEvents();
    // The filter is removed before count, a local, goes out of scope.
    qApp->removeEventFilter(&count);
    return count.paints > 0;
}
