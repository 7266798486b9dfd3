/*
 * Ties the program to the engines' C libraries behind Qt's connection. libpq is resolved once at
 * run time from the copy already loaded, and native handles are taken from the driver's handle
 * QVariant. Parameters go to SQLite through bindSqlite, and to the server as texts through
 * serverText and ServerValues, with "?" rewritten to "$n". Server results come back as text and
 * are read through serverKind, wholeOf and realOf. Error texts from both engines pass through
 * failureText.
 */
#include "data/engine_library.h"

#include <charconv>

#include "data/db.h"
#include "data/numbers.h"

#include <QSqlDriver>
#include <dlfcn.h>
#include <sqlite3.h>
#include <type_traits>

namespace enginelib {

const Libpq& libpq()
{
    // The function-local static is built once, on the first call. RTLD_NOLOAD first picks up the
    // copy the driver already loaded without loading a new one; if the library cannot be opened at
    // all, ok stays false and every pointer stays null.
    static const Libpq lib = [] {
        Libpq l;
        void* h = dlopen("libpq.so.5", RTLD_NOW | RTLD_NOLOAD);
        if (!h)
            h = dlopen("libpq.so.5", RTLD_NOW);
        if (!h)
            return l;
        const auto take = [h](auto& fn, const char* name) {
            // Each symbol is cast to its member's own function pointer type. The && chain stops at
            // the first missing symbol and leaves ok false, so every user must test ok before
            // calling any pointer.
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(h, name));
            return fn != nullptr;
        };
        l.ok = take(l.getResult, "PQgetResult") && take(l.clear, "PQclear") && take(l.sendQuery, "PQsendQuery")
            && take(l.sendQueryParams, "PQsendQueryParams") && take(l.setSingleRowMode, "PQsetSingleRowMode")
            && take(l.resultStatus, "PQresultStatus") && take(l.resultErrorMessage, "PQresultErrorMessage")
            && take(l.resultErrorField, "PQresultErrorField")
            && take(l.errorMessage, "PQerrorMessage") && take(l.nfields, "PQnfields") && take(l.fname, "PQfname")
            && take(l.ftype, "PQftype") && take(l.getisnull, "PQgetisnull") && take(l.getvalue, "PQgetvalue")
            && take(l.getlength, "PQgetlength") && take(l.ntuples, "PQntuples") && take(l.exec, "PQexec")
            && take(l.prepare, "PQprepare") && take(l.execPrepared, "PQexecPrepared")
            && take(l.cmdTuples, "PQcmdTuples") && take(l.transactionStatus, "PQtransactionStatus")
            && take(l.status, "PQstatus") && take(l.serverVersion, "PQserverVersion");
        return l;
    }();
    return lib;
}

sqlite3* sqliteHandle(const Db& db)
{
    const QVariant h = db.con().driver()->handle();
    // The driver's handle carries its type as a name; comparing that name keeps another driver's
    // handle from being cast.
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The QVariant holds the pointer itself, so constData points at a sqlite3*.
    return *static_cast<sqlite3* const*>(h.constData());
}

// The driver names the handle's type after libpq's struct (PGconn is a typedef of it), and
// older drivers after the typedef.
pg_conn* postgresHandle(const Db& db)
{
    const QVariant h = db.con().driver()->handle();
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0)
        || !libpq().ok)
        return nullptr;
    return *static_cast<pg_conn* const*>(h.constData());
}

bool bindSqlite(sqlite3_stmt* st, int i, const QVariant& v)
{
    const int type = v.metaType().id();
    // An invalid or null QVariant, or a null QString, binds NULL; an empty but non-null string
    // binds as empty text.
    if (!v.isValid() || v.isNull() || (type == QMetaType::QString && v.toString().isNull()))
        return sqlite3_bind_null(st, i) == SQLITE_OK;
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // A Bool binds as 0 or 1.
        return sqlite3_bind_int64(st, i, v.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, i, v.toDouble()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because the local b (and t below) is
        // destroyed on return.
        return sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        return sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    }
}

QByteArray numberedPlaceholders(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    QChar quote;
    // quote holds the open quote character. Inside quotes everything is copied as it is, and a
    // doubled quote closes and reopens the quote, so the scan stays in step. For example, "a = ?
    // AND b = '?' AND c = ?" becomes "a = $1 AND b = '?' AND c = $2".
    for (const QChar ch : sql) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            out += ch;
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
            out += ch;
        } else if (ch == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++n);
        } else {
            out += ch;
        }
    }
    return out.toUtf8();
}

bool serverText(const QVariant& v, QByteArray* text)
{
    const int type = v.metaType().id();
    if (!v.isValid() || v.isNull() || (type == QMetaType::QString && v.toString().isNull()))
        return false;
    switch (type) {
    case QMetaType::Bool:
        *text = v.toBool() ? "true" : "false";
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        *text = QByteArray::number(v.toDouble(), 'g', 17);
        break;
    default:
        *text = v.toString().toUtf8();
        break;
    }
    return true;
}

ServerValues::ServerValues(const QVariantList& params)
    : m_texts(size_t(params.size())), m_values(size_t(params.size()), nullptr)
{
    for (int i = 0; i < params.size(); ++i)
        if (serverText(params[i], &m_texts[size_t(i)]))
            m_values[size_t(i)] = m_texts[size_t(i)].constData();
}

bool connectionGone(pg_conn* handle)
{
    // The answer is false when there is no handle or no library.
    return handle && libpq().ok && libpq().status(handle) == CONNECTION_BAD;
}

QString serverMessage(pg_conn* handle, pg_result* result)
{
    const QString text =
        QString::fromUtf8(result ? libpq().resultErrorMessage(result) : libpq().errorMessage(handle)).trimmed();
    // SQLSTATE is only available from a result, so a connection-level failure passes an empty code
    // and depends on connectionGone.
    const char* code = result ? libpq().resultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return failureText(Engine::Postgres, QString::fromLatin1(code ? code : ""), text, connectionGone(handle));
}

QString liteMessage(sqlite3* handle)
{
    return failureText(Engine::Sqlite, QString::number(sqlite3_errcode(handle)),
                       QString::fromUtf8(sqlite3_errmsg(handle)));
}

void discardResults(pg_conn* handle)
{
    // PQgetResult gives null once nothing is left, and each result is cleared to free it.
    while (pg_result* r = libpq().getResult(handle))
        libpq().clear(r);
}

ServerKind serverKind(unsigned int typeOid)
{
    switch (typeOid) {
    case 20: // int8
    case 21: // int2
    case 23: // int4
    case 26: // oid
        return ServerKind::Whole;
    case 700: // float4
    case 701: // float8
    case 1700: // numeric
        return ServerKind::Real;
    case 16: // bool
        return ServerKind::Truth;
    default:
        // Every type not listed, such as dates and text, is read as text.
        return ServerKind::Text;
    }
}

bool wholeOf(const char* bytes, int size, qint64* n)
{
    const auto got = std::from_chars(bytes, bytes + size, *n);
    // The whole text must be consumed, so "12x" or a value out of range gives false.
    return got.ec == std::errc() && got.ptr == bytes + size;
}

bool realOf(const char* bytes, int size, double* d)
{
    // Most figures are short decimals ("1234.5"). With at most 15 digits and at most 22
    // places, both the digits read as a whole number and the power of ten are exact
    // doubles, so their quotient is the nearest double to the text: the same value the
    // general reading gives, for a fraction of its work.
    const char* p = bytes;
    const char* const end = bytes + size;
    // For example, "-1234.50" gives negative, whole 123450, 6 digits and 2 places, so the result
    // is 123450 / 100 negated, or -1234.5. places stays -1 when there is no dot.
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    quint64 whole = 0;
    int digits = 0;
    int places = -1;
    for (; p < end; ++p) {
        if (*p >= '0' && *p <= '9') {
            whole = whole * 10 + quint64(*p - '0');
            ++digits;
            if (places >= 0)
                ++places;
        } else if (*p == '.' && places < 0) {
            places = 0;
        } else {
            // The loop stops at an exponent, a second dot or any other character; p then falls
            // short of end, and the text goes to the general reading.
            break;
        }
    }
    // With at most 15 digits, whole stays below 2^53 and so is an exact double.
    if (p == end && digits > 0 && digits <= 15 && places <= 22) {
        const double v = double(whole) / powerOfTen(places < 0 ? 0 : places);
        *d = negative ? -v : v;
        return true;
    }
    const auto got = std::from_chars(bytes, bytes + size, *d);
    return got.ec == std::errc() && got.ptr == bytes + size;
}

} // namespace enginelib
