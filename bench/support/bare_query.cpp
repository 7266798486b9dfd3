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
        const QByteArray path = where.mid(int(qstrlen("sqlite:"))).toUtf8();
        if (sqlite3_open_v2(path.constData(), &m_lite, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_lite));
            return;
        }
        sqlite3_busy_timeout(m_lite, 15000);
        m_ok = true;
    } else if (db.engine() == Engine::Postgres) {
        // The same server and database as the program's connection; user and password
        // from libpq's own sources, else the program's defaults.
        const QUrl url(where);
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

BareQuery::~BareQuery()
{
    if (m_lite)
        sqlite3_close(m_lite);
    if (m_pg)
        PQfinish(m_pg);
}

int BareQuery::run(const QString& sql, const QVariantList& params)
{
    if (!m_ok)
        return -1;
    std::vector<QByteArray> values;
    values.reserve(size_t(params.size()));
    for (const QVariant& v : params)
        values.push_back(textOf(v));
    int rows = 0;
    if (m_lite) {
        sqlite3_stmt* st = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_lite, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_lite));
            return -1;
        }
        for (size_t i = 0; i < values.size(); ++i) {
            // Numbers go in as numbers, as the program binds them.
            const QVariant& v = params[int(i)];
            if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(st, int(i) + 1, v.toLongLong());
            else if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(st, int(i) + 1, v.toDouble());
            else
                sqlite3_bind_text(st, int(i) + 1, values[i].constData(), int(values[i].size()), SQLITE_STATIC);
        }
        const int cols = sqlite3_column_count(st);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int c = 0; c < cols; ++c) {
                const unsigned char* t = sqlite3_column_text(st, c);
                m_sink += t ? sqlite3_column_bytes(st, c) : 0;
            }
            ++rows;
        }
        if (rc != SQLITE_DONE)
            m_error = QString::fromUtf8(sqlite3_errmsg(m_lite));
        sqlite3_finalize(st);
        return rc == SQLITE_DONE ? rows : -1;
    }
    std::vector<const char*> ptrs;
    for (const QByteArray& v : values)
        ptrs.push_back(v.constData());
    PGresult* res = PQexecParams(m_pg, numbered(sql).constData(), int(ptrs.size()), nullptr, ptrs.data(), nullptr,
                                 nullptr, 0);
    const ExecStatusType st = PQresultStatus(res);
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
        m_error = QString::fromUtf8(PQresultErrorMessage(res));
        PQclear(res);
        return -1;
    }
    rows = PQntuples(res);
    const int cols = PQnfields(res);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            m_sink += PQgetlength(res, r, c) + (PQgetvalue(res, r, c)[0] != 0);
    PQclear(res);
    return rows;
}

bool BareQuery::exec(const QString& sql)
{
    return run(sql) >= 0;
}

bool printGoal(const char* label, double screenMs, double bareMs, Goal goal)
{
    const double ratio = bareMs > 0 ? screenMs / bareMs : 0;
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
