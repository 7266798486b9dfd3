/*
 * Runs SQL straight through the SQLite C library or libpq against the database the program's Db is
 * connected to, and reports goals for comparing screens against such bare reads. BareQuery opens
 * its own connection once; run prepares each call afresh, while runPrepared keeps one statement
 * per SQL text for the connection's lifetime. Every returned value is folded into m_sink so none
 * of the reading can be skipped, and each query returns its row count, or -1 with the message kept
 * in m_error. printGoal appends every ratio it prints to one process-wide list that printedRatios
 * exposes.
 */
#include "bare_query.h"

#include "data/db.h"

#include <QUrl>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <vector>

namespace {

// libpq numbers its placeholders; the program writes `?`. Quoted text is left alone.
QByteArray numbered(const QString& sql)
{
    // The quote flag flips on every apostrophe, so a doubled '' inside a literal flips twice and
    // leaves the state as it was. Example: "SELECT '?', ? WHERE a = ?" becomes "SELECT '?', $1
    // WHERE a = $2".
    QString out;
    int n = 0;
    bool quoted = false;
    for (QChar c : sql) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (c == QLatin1Char('?') && !quoted)
            out += QLatin1Char('$') + QString::number(++n);
        else
            out += c;
    }
    return out.toUtf8();
}

QByteArray textOf(const QVariant& v)
{
    return v.toString().toUtf8();
}

} // namespace

BareQuery::BareQuery(const Db& db)
{
    const QString where = db.db_str();
    if (db.engine() == Engine::Sqlite) {
        // db_str names an embedded database as "sqlite:" followed by the file path, so the prefix
        // is cut off to get the path.
        const QByteArray path = where.mid(int(qstrlen("sqlite:"))).toUtf8();
        // Without SQLITE_OPEN_CREATE the file must already exist. The handle is kept even when
        // opening fails, so the destructor still closes it.
        if (sqlite3_open_v2(path.constData(), &m_lite, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_lite));
            return;
        }
        // A locked database makes a statement wait up to 15 seconds rather than fail at once with
        // SQLITE_BUSY.
        sqlite3_busy_timeout(m_lite, 15000);
        m_ok = true;
    } else if (db.engine() == Engine::Postgres) {
        // The same server and database as the program's connection; user and password
        // from libpq's own sources, else the program's defaults.
        const QUrl url(where);
        // The URL path carries the database name after a leading slash, which mid(1) drops.
        QByteArray info = "host=" + url.host().toUtf8() + " dbname=" + url.path().mid(1).toUtf8();
        if (url.port() > 0)
            info += " port=" + QByteArray::number(url.port());
        if (qEnvironmentVariableIsEmpty("PGUSER"))
            info += " user=veltrane";
        if (qEnvironmentVariableIsEmpty("PGPASSWORD"))
            info += " password=dbk_7381";
        m_pg = PQconnectdb(info.constData());
        if (PQstatus(m_pg) != CONNECTION_OK) {
            m_error = QString::fromUtf8(PQerrorMessage(m_pg));
            return;
        }
        m_ok = true;
    } else {
        m_error = QStringLiteral("database is not open");
    }
}

// The cached statements are finalized before the connection closes, since sqlite3_close refuses to
// close while statements remain open.
BareQuery::~BareQuery()
{
    for (auto& [sql, st] : m_liteStatements)
        sqlite3_finalize(st);
    if (m_lite)
        sqlite3_close(m_lite);
    if (m_pg)
        PQfinish(m_pg);
}

int BareQuery::step(sqlite3_stmt* st, const QVariantList& params)
{
    std::vector<QByteArray> values;
    values.reserve(size_t(params.size()));
    for (int i = 0; i < params.size(); ++i) {
        // Numbers go in as numbers, as the program binds them.
        const QVariant& v = params[i];
        // Int and LongLong go in as 64-bit integers and Double as a double; every other type, such
        // as a string or a date, is bound as its UTF-8 text.
        if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
        else if (v.typeId() == QMetaType::Double)
            sqlite3_bind_double(st, i + 1, v.toDouble());
        else {
            values.push_back(textOf(v));
            sqlite3_bind_text(st, i + 1, values.back().constData(), int(values.back().size()), SQLITE_TRANSIENT);
        }
    }
    const int cols = sqlite3_column_count(st);
    int rows = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // Each value as the type it is stored as: numbers as numbers, texts as their bytes
        // without a conversion.
        for (int c = 0; c < cols; ++c) {
            // Integers and floats add their value to the sink, and NULL adds nothing. TEXT and
            // BLOB fall to the default branch and add their byte count, read through
            // sqlite3_column_blob so no text conversion takes place.
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                m_sink += sqlite3_column_int64(st, c);
                break;
            case SQLITE_FLOAT:
                m_sink += (long long)sqlite3_column_double(st, c);
                break;
            case SQLITE_NULL:
                break;
            default: {
                const void* bytes = sqlite3_column_blob(st, c);
                m_sink += bytes ? sqlite3_column_bytes(st, c) : 0;
                break;
            }
            }
        }
        ++rows;
    }
    // Any end other than SQLITE_DONE gives -1, and the rows counted so far are dropped.
    if (rc != SQLITE_DONE)
        m_error = QString::fromUtf8(sqlite3_errmsg(m_lite));
    return rc == SQLITE_DONE ? rows : -1;
}

int BareQuery::read(PGresult* res)
{
    const ExecStatusType st = PQresultStatus(res);
    // COMMAND_OK is accepted so that statements returning no rows, and PQprepare results, count as
    // 0 rows. The result is cleared on both paths.
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
        m_error = QString::fromUtf8(PQresultErrorMessage(res));
        PQclear(res);
        return -1;
    }
    const int rows = PQntuples(res);
    const int cols = PQnfields(res);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            m_sink += PQgetlength(res, r, c) + (PQgetvalue(res, r, c)[0] != 0);
    PQclear(res);
    return rows;
}

namespace {

// The pointers aim into the returned byte arrays, so the caller must keep the returned vector
// alive until libpq has been called.
std::vector<QByteArray> pgValues(const QVariantList& params, std::vector<const char*>* ptrs)
{
    std::vector<QByteArray> values;
    values.reserve(size_t(params.size()));
    for (const QVariant& v : params)
        values.push_back(textOf(v));
    for (const QByteArray& v : values)
        ptrs->push_back(v.constData());
    return values;
}

} // namespace

int BareQuery::run(const QString& sql, const QVariantList& params)
{
    if (!m_ok)
        return -1;
    if (m_lite) {
        sqlite3_stmt* st = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_lite, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_lite));
            return -1;
        }
        const int rows = step(st, params);
        sqlite3_finalize(st);
        return rows;
    }
    std::vector<const char*> ptrs;
    const std::vector<QByteArray> values = pgValues(params, &ptrs);
    // All parameters go as text with their types left to the server, and the results come back in
    // text format.
    return read(PQexecParams(m_pg, numbered(sql).constData(), int(ptrs.size()), nullptr, ptrs.data(), nullptr,
                             nullptr, 0));
}

int BareQuery::runPrepared(const QString& sql, const QVariantList& params)
{
    if (!m_ok)
        return -1;
    if (m_lite) {
        // The cache key is the exact SQL text, so texts that differ even slightly get separate
        // statements.
        auto it = m_liteStatements.find(sql);
        if (it == m_liteStatements.end()) {
            sqlite3_stmt* st = nullptr;
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v3(m_lite, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr)
                != SQLITE_OK) {
                m_error = QString::fromUtf8(sqlite3_errmsg(m_lite));
                return -1;
            }
            it = m_liteStatements.emplace(sql, st).first;
        }
        const int rows = step(it->second, params);
        // The statement is reset and its bindings cleared so the next call starts from its first
        // row with no values left over.
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return rows;
    }
    auto it = m_pgStatements.find(sql);
    if (it == m_pgStatements.end()) {
        // Names are numbered by the cache size, giving bare_0, bare_1 and so on. A failed prepare
        // adds nothing to the cache, so the next call tries the same name again.
        const QByteArray name = "bare_" + QByteArray::number(qulonglong(m_pgStatements.size()));
        if (read(PQprepare(m_pg, name.constData(), numbered(sql).constData(), 0, nullptr)) < 0)
            return -1;
        it = m_pgStatements.emplace(sql, name).first;
    }
    std::vector<const char*> ptrs;
    const std::vector<QByteArray> values = pgValues(params, &ptrs);
    return read(PQexecPrepared(m_pg, it->second.constData(), int(ptrs.size()), ptrs.data(), nullptr, nullptr, 0));
}

bool BareQuery::exec(const QString& sql)
{
    // Any non-negative row count counts as success, including 0.
    return run(sql) >= 0;
}

namespace {

QList<PrintedRatio>& ratioLines()
{
    static QList<PrintedRatio> lines;
    return lines;
}

} // namespace

const QList<PrintedRatio>& printedRatios()
{
    return ratioLines();
}

bool printGoal(const char* label, double screenMs, double bareMs, Goal goal)
{
    // A bare time of zero or less gives a ratio of 0. With a ratio goal of 1.5 and a bare time of
    // 80 ms, the limit is 120 ms; with a plus goal of 15 ms and a bare time of 10 ms, the limit is
    // 25 ms.
    const double ratio = bareMs > 0 ? screenMs / bareMs : 0;
    ratioLines().append({QString::fromUtf8(label), ratio});
    bool met;
    char goalText[64];
    if (goal.ratio > 0) {
        met = screenMs <= goal.ratio * bareMs;
        std::snprintf(goalText, sizeof goalText, "<= %.1fx", goal.ratio);
    } else {
        met = screenMs <= bareMs + goal.plusMs;
        std::snprintf(goalText, sizeof goalText, "<= bare + %.0f ms", goal.plusMs);
    }
    std::printf("%-44s %9.2f ms vs bare %9.2f ms  %6.2fx  goal %-16s %s\n", label, screenMs, bareMs, ratio, goalText,
                met ? "met" : "not met");
    return met;
}

Goal screenGoal(double bareMs)
{
    // A bare time of 50 ms or more is held to 1.5 times itself. Anything below 50 ms, such as
    // 49.9, is held to the bare time plus 15 ms.
    return bareMs >= 50 ? Goal{1.5, 0} : Goal{0, 15};
}

bool bareReady(const BareQuery& bare)
{
    if (!bare.ok())
        std::fprintf(stderr, "C library connection: %s\n", qPrintable(bare.error()));
    return bare.ok();
}
