/*
 * Runs statements through the native handle under the Qt connection and keeps each prepared
 * statement keyed by its SQL text: SQLite statement objects in m_lite, server statement names in
 * m_server. exec and query choose the engine from m_db.engine(), get the statement from
 * liteStatement or serverResult, and turn the outcome into a change count or a Recordset of
 * QVariants. Each cache holds at most kKept entries, and a new text that arrives when a cache is
 * full empties that whole cache first. A SQLite statement is reset after every run so it can be
 * bound again, and clear must come before the connection closes.
 */
#include "data/direct_statements.h"

#include "data/engine_library.h"

#include <charconv>
#include <sqlite3.h>
#include <vector>

using namespace enginelib;

namespace {

// A handful of statement texts repeat (a run's statements, one per run length); anything
// past that is one-off text, so the statements start over rather than pile up.
constexpr size_t kKept = 64;

// A server value as the driver gives it: whole and decimal numbers as numbers, a truth
// value as one, the rest as text.
QVariant serverValue(pg_result* r, int row, int col)
{
    const auto& pq = libpq();
    // A NULL cell becomes an invalid QVariant, whatever the column's type.
    if (pq.getisnull(r, row, col))
        return QVariant();
    const char* bytes = pq.getvalue(r, row, col);
    const int size = pq.getlength(r, row, col);
    // A whole or real text that does not parse breaks out of the switch and is returned as text at
    // the end.
    switch (serverKind(pq.ftype(r, col))) {
    case ServerKind::Whole: {
        qint64 n = 0;
        if (wholeOf(bytes, size, &n))
            return n;
        break;
    }
    case ServerKind::Real: {
        double d = 0;
        if (realOf(bytes, size, &d))
            return d;
        break;
    }
    case ServerKind::Truth:
        // The result is asked for in text format, so a truth value arrives as "t" or "f"; an empty
        // value reads as false.
        return size > 0 && bytes[0] == 't';
    case ServerKind::Text:
        break;
    }
    return QString::fromUtf8(bytes, size);
}

QVariant liteValue(sqlite3_stmt* st, int col)
{
    // This follows the storage class of the value in this row, not the column's declared type, so
    // one column can give different QVariant types from row to row.
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(st, col));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, col);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, col)), sqlite3_column_bytes(st, col));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                                 sqlite3_column_bytes(st, col));
    }
}

} // namespace

DirectStatements::~DirectStatements()
{
    for (auto& [sql, st] : m_lite)
        sqlite3_finalize(st);
}

void DirectStatements::clear()
{
    for (auto& [sql, st] : m_lite)
        sqlite3_finalize(st);
    m_lite.clear();
    // The server forgets a connection's statements with the connection.
    m_server.clear();
}

bool DirectStatements::available() const
{
    switch (m_db.engine()) {
    case Engine::Sqlite:
        // postgresHandle already gives null when libpq could not be resolved, so a true answer
        // means the library's pointers can be used.
        return sqliteHandle(m_db) != nullptr;
    case Engine::Postgres:
        return postgresHandle(m_db) != nullptr;
    case Engine::None:
        break;
    }
    return false;
}

sqlite3_stmt* DirectStatements::liteStatement(const QString& sql, const QVariantList& params, QString* error)
{
    sqlite3* h = sqliteHandle(m_db);
    auto it = m_lite.find(sql);
    if (it == m_lite.end()) {
        // Instead of evicting one statement, every kept statement is finalized at once. For
        // example, the 65th distinct text finalizes all 64 and the cache starts over with just
        // that text.
        if (m_lite.size() >= kKept) {
            for (auto& [text, st] : m_lite)
                sqlite3_finalize(st);
            m_lite.clear();
        }
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        // PERSISTENT tells SQLite the statement will be kept and reused for a long time.
        if (sqlite3_prepare_v3(h, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr)
            != SQLITE_OK) {
            *error = liteMessage(h);
            // A failed prepare leaves st null, and finalizing null does nothing.
            sqlite3_finalize(st);
            return nullptr;
        }
        it = m_lite.emplace(sql, st).first;
    }
    sqlite3_stmt* st = it->second;
    for (int i = 0; i < params.size(); ++i)
        if (!bindSqlite(st, i + 1, params[i])) {
            *error = liteMessage(h);
            // The statement stays in the cache, so it is reset to leave it ready for the next
            // call.
            sqlite3_reset(st);
            return nullptr;
        }
    return st;
}

pg_result* DirectStatements::serverResult(const QString& sql, const QVariantList& params, QString* error)
{
    const auto& pq = libpq();
    pg_conn* h = postgresHandle(m_db);
    // libpq refuses a new command while an earlier result is still unread, so leftovers would make
    // the prepare or the execute fail.
    discardResults(h);
    auto it = m_server.find(sql);
    if (it == m_server.end()) {
        if (m_server.size() >= kKept) {
            // Outside a failed transaction the server drops them; inside one they stay with
            // the connection, which is harmless.
            for (auto& [text, name] : m_server)
                pq.clear(pq.exec(h, ("DEALLOCATE " + name).constData()));
            m_server.clear();
        }
        // Names come from the ever-growing m_serial and are never reused, even after the cache is
        // dropped. A name still allocated inside a failed transaction therefore cannot clash with
        // a new one ("direct_1", "direct_2", ...).
        const QByteArray name = "direct_" + QByteArray::number(++m_serial);
        // No parameter types are passed, so the server infers them from the statement.
        pg_result* made = pq.prepare(h, name.constData(), numberedPlaceholders(sql).constData(), 0, nullptr);
        if (pq.resultStatus(made) != PGRES_COMMAND_OK) {
            *error = serverMessage(h, made);
            pq.clear(made);
            return nullptr;
        }
        pq.clear(made);
        it = m_server.emplace(sql, name).first;
    }
    const ServerValues values(params);
    // values must outlive this call because it holds the texts that the pointers refer to. A null
    // pointer sends NULL, and the null format arrays mean text in and text out.
    pg_result* r = pq.execPrepared(h, it->second.constData(), values.count(), values.values(), nullptr, nullptr, 0);
    const ExecStatusType status = pq.resultStatus(r);
    // A statement without rows succeeds with COMMAND_OK and a query with TUPLES_OK; the failed
    // result is cleared here, and a successful one is left for the caller to clear.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        *error = serverMessage(h, r);
        pq.clear(r);
        return nullptr;
    }
    return r;
}

int DirectStatements::exec(const QString& sql, const QVariantList& params, QString* error)
{
    if (m_db.engine() == Engine::Postgres) {
        pg_result* r = serverResult(sql, params, error);
        if (!r)
            return -1;
        // The change count comes as text: "3" gives 3, and the empty text of a command without a
        // count leaves n at 0.
        const char* count = libpq().cmdTuples(r);
        int n = 0;
        std::from_chars(count, count + qstrlen(count), n);
        libpq().clear(r);
        return n;
    }
    sqlite3_stmt* st = liteStatement(sql, params, error);
    if (!st)
        return -1;
    // Any rows the statement returns are stepped past, so only SQLITE_DONE counts as success.
    int rc = sqlite3_step(st);
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(st);
    if (rc != SQLITE_DONE)
        *error = liteMessage(sqlite3_db_handle(st));
    sqlite3_reset(st);
    return rc == SQLITE_DONE ? sqlite3_changes(sqlite3_db_handle(st)) : -1;
}

Found DirectStatements::query(const QString& sql, const QVariantList& params, Recordset* out, QString* error)
{
    // Rows are gathered into locals and the Recordset is built only at the end, so on any failure
    // *out is left empty rather than partly filled.
    QStringList cols;
    QVector<QVector<QVariant>> rows;
    if (m_db.engine() == Engine::Postgres) {
        pg_result* r = serverResult(sql, params, error);
        if (!r) {
            if (out)
                *out = Recordset();
            return Found::Failed;
        }
        const auto& pq = libpq();
        const int n = pq.nfields(r);
        for (int c = 0; c < n; ++c)
            cols << QString::fromUtf8(pq.fname(r, c));
        const int count = pq.ntuples(r);
        // The whole result is already in memory, so the row count is known up front.
        rows.reserve(count);
        for (int i = 0; i < count; ++i) {
            QVector<QVariant> row(n);
            for (int c = 0; c < n; ++c)
                row[c] = serverValue(r, i, c);
            rows.push_back(std::move(row));
        }
        pq.clear(r);
    } else {
        sqlite3_stmt* st = liteStatement(sql, params, error);
        if (!st) {
            if (out)
                *out = Recordset();
            return Found::Failed;
        }
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c)
            cols << QString::fromUtf8(sqlite3_column_name(st, c));
        int rc = sqlite3_step(st);
        for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
            QVector<QVariant> row(n);
            for (int c = 0; c < n; ++c)
                row[c] = liteValue(st, c);
            rows.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE)
            *error = liteMessage(sqlite3_db_handle(st));
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) {
            if (out)
                *out = Recordset();
            return Found::Failed;
        }
    }
    // Row means at least one row; an empty result is NoRow even though its column names were read.
    const bool any = !rows.isEmpty();
    if (out)
        *out = Recordset(cols, std::move(rows));
    return any ? Found::Row : Found::NoRow;
}
