#include "data/row_reader.h"

#include "data/db.h"

#include <QSqlDriver>
#include <QSqlError>
#include <charconv>
#include <dlfcn.h>
#include <type_traits>
#include <libpq-fe.h>
#include <sqlite3.h>

QString CellValue::keyText() const
{
    switch (kind) {
    case Text:
        return text.toString();
    case Whole:
        return QString::number(whole);
    case Real:
        return QString::number(real, 'g', 17);
    case Null:
        break;
    }
    return QString();
}

double CellValue::number() const
{
    switch (kind) {
    case Whole:
        return double(whole);
    case Real:
        return real;
    case Text:
        return text.toString().toDouble();
    case Null:
        break;
    }
    return 0;
}

QStringView Utf8Cells::decode(int col, const char* bytes, int size)
{
    // UTF-8 never takes fewer bytes than UTF-16 takes units.
    QString& buf = m_buffers[col];
    if (buf.size() < size)
        buf.resize(size);
    QChar* const first = buf.data();
    // Most texts of a list (dates, codes, kinds written in Latin letters, numbers kept as
    // text) are ASCII: widened directly, without the decoder's general path.
    const auto* const b = reinterpret_cast<const unsigned char*>(bytes);
    int i = 0;
    while (i < size && b[i] < 0x80) {
        first[i] = QChar(char16_t(b[i]));
        ++i;
    }
    if (i == size)
        return QStringView(first, size);
    m_decoder.resetState();
    const QChar* const last = m_decoder.appendToBuffer(first, QByteArrayView(bytes, size));
    return QStringView(first, last - first);
}

namespace {

// The client library's functions the reader calls, taken from the copy the server driver
// loaded. The program does not link the library itself: its dependencies (TLS, directory
// and authentication libraries) would be loaded and bound at every start, also where no
// server is used.
struct Libpq {
    bool ok = false;
    decltype(&PQgetResult) getResult = nullptr;
    decltype(&PQclear) clear = nullptr;
    decltype(&PQsendQuery) sendQuery = nullptr;
    decltype(&PQsendQueryParams) sendQueryParams = nullptr;
    decltype(&PQsetSingleRowMode) setSingleRowMode = nullptr;
    decltype(&PQresultStatus) resultStatus = nullptr;
    decltype(&PQresultErrorMessage) resultErrorMessage = nullptr;
    decltype(&PQerrorMessage) errorMessage = nullptr;
    decltype(&PQnfields) nfields = nullptr;
    decltype(&PQfname) fname = nullptr;
    decltype(&PQftype) ftype = nullptr;
    decltype(&PQgetisnull) getisnull = nullptr;
    decltype(&PQgetvalue) getvalue = nullptr;
    decltype(&PQgetlength) getlength = nullptr;
};

const Libpq& libpq()
{
    static const Libpq lib = [] {
        Libpq l;
        void* h = dlopen("libpq.so.5", RTLD_NOW | RTLD_NOLOAD);
        if (!h)
            h = dlopen("libpq.so.5", RTLD_NOW);
        if (!h)
            return l;
        const auto take = [h](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(h, name));
            return fn != nullptr;
        };
        l.ok = take(l.getResult, "PQgetResult") && take(l.clear, "PQclear") && take(l.sendQuery, "PQsendQuery")
            && take(l.sendQueryParams, "PQsendQueryParams") && take(l.setSingleRowMode, "PQsetSingleRowMode")
            && take(l.resultStatus, "PQresultStatus") && take(l.resultErrorMessage, "PQresultErrorMessage")
            && take(l.errorMessage, "PQerrorMessage") && take(l.nfields, "PQnfields") && take(l.fname, "PQfname")
            && take(l.ftype, "PQftype") && take(l.getisnull, "PQgetisnull") && take(l.getvalue, "PQgetvalue")
            && take(l.getlength, "PQgetlength");
        return l;
    }();
    return lib;
}

// The embedded database's own handle under the Qt connection; null when there is none.
sqlite3* sqliteHandle(const Db& db)
{
    const QVariant h = db.con().driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

// The server connection under the Qt connection; null when there is none. The driver
// names the handle's type after libpq's struct (PGconn is a typedef of it), and older
// drivers after the typedef.
pg_conn* postgresHandle(const Db& db)
{
    const QVariant h = db.con().driver()->handle();
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0)
        || !libpq().ok)
        return nullptr;
    return *static_cast<pg_conn* const*>(h.constData());
}

// Binds as Qt's driver does: a null text is NULL, numbers keep their type, the rest is text.
bool bindValue(sqlite3_stmt* st, int i, const QVariant& v)
{
    const int type = v.metaType().id();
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
        return sqlite3_bind_int64(st, i, v.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, i, v.toDouble()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        return sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    }
}

// "?" placeholders as the server numbers them ($1, $2, ...); quoted texts and names are
// passed over.
QByteArray numberedPlaceholders(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    QChar quote;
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

// A value as the text the server reads it from; a null value or null text is NULL.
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

const QString kNoResultSet = QStringLiteral("no result set");

} // namespace

RowReader::RowReader(Db& db, const QString& sql, const QVariantList& params)
{
    if (db.engine() == Engine::Sqlite) {
        if (sqlite3* h = sqliteHandle(db)) {
            startSqlite(h, sql, params);
            return;
        }
    } else if (db.engine() == Engine::Postgres) {
        if (pg_conn* h = postgresHandle(db)) {
            startPostgres(h, sql, params);
            return;
        }
    }
    startDriver(db, sql, params);
}

RowReader::~RowReader()
{
    if (m_st)
        sqlite3_finalize(m_st);
    if (m_pg) {
        libpq().clear(m_res);
        // The rest of the result (a read stopped early) and the end of the command, so
        // that the connection is free for the next statement.
        while (pg_result* r = libpq().getResult(m_pg))
            libpq().clear(r);
    }
}

void RowReader::startSqlite(sqlite3* handle, const QString& sql, const QVariantList& params)
{
    m_path = ReadPath::Sqlite;
    m_lite = handle;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_st, nullptr) != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(handle));
        return;
    }
    for (int i = 0; i < params.size(); ++i) {
        if (!bindValue(m_st, i + 1, params[i])) {
            m_error = QString::fromUtf8(sqlite3_errmsg(handle));
            return;
        }
    }
    m_cols = sqlite3_column_count(m_st);
    if (m_cols == 0) {
        m_error = kNoResultSet;
        return;
    }
    m_texts = Utf8Cells(m_cols);
    m_ok = true;
}

void RowReader::startPostgres(pg_conn* handle, const QString& sql, const QVariantList& params)
{
    m_path = ReadPath::Postgres;
    m_pg = handle;
    // A result the driver left unread keeps the connection busy; it is no one's now.
    while (pg_result* r = libpq().getResult(handle))
        libpq().clear(r);
    int sent = 0;
    if (params.isEmpty()) {
        // A statement without values runs as it stands, as the driver runs it.
        sent = libpq().sendQuery(handle, sql.toUtf8().constData());
    } else {
        QList<QByteArray> texts(params.size());
        std::vector<const char*> values(size_t(params.size()), nullptr);
        for (int i = 0; i < params.size(); ++i)
            if (serverText(params[i], &texts[i]))
                values[size_t(i)] = texts[i].constData();
        sent = libpq().sendQueryParams(handle, numberedPlaceholders(sql).constData(), int(params.size()), nullptr,
                                 values.data(), nullptr, nullptr, 0);
    }
    if (!sent) {
        m_error = QString::fromUtf8(libpq().errorMessage(handle)).trimmed();
        return;
    }
    libpq().setSingleRowMode(handle);
    if (!takePgResult(true))
        return;
    m_cols = libpq().nfields(m_res);
    m_kinds.assign(size_t(m_cols), Kind::Text);
    for (int c = 0; c < m_cols; ++c) {
        m_names << QString::fromUtf8(libpq().fname(m_res, c));
        switch (libpq().ftype(m_res, c)) {
        case 20: // int8
        case 21: // int2
        case 23: // int4
        case 26: // oid
            m_kinds[size_t(c)] = Kind::Whole;
            break;
        case 700: // float4
        case 701: // float8
        case 1700: // numeric
            m_kinds[size_t(c)] = Kind::Real;
            break;
        case 16: // bool
            m_kinds[size_t(c)] = Kind::Truth;
            break;
        default:
            break;
        }
    }
    m_texts = Utf8Cells(m_cols);
    m_ok = true;
}

bool RowReader::takePgResult(bool first)
{
    libpq().clear(m_res);
    m_res = libpq().getResult(m_pg);
    switch (libpq().resultStatus(m_res)) {
    case PGRES_SINGLE_TUPLE:
        m_rowWaiting = first;
        return true;
    case PGRES_TUPLES_OK:
        // The end of the rows (with no row at all when it comes first).
        m_pgDone = true;
        return first;
    case PGRES_COMMAND_OK:
        if (first) {
            m_error = kNoResultSet;
            m_pgDone = true;
            return false;
        }
        break;
    default:
        break;
    }
    m_error = QString::fromUtf8(m_res ? libpq().resultErrorMessage(m_res) : libpq().errorMessage(m_pg)).trimmed();
    m_failed = !first;
    m_pgDone = true;
    return false;
}

void RowReader::startDriver(Db& db, const QString& sql, const QVariantList& params)
{
    m_path = ReadPath::Driver;
    m_ownQuery = std::make_unique<QSqlQuery>(db.con());
    m_q = m_ownQuery.get();
    m_q->setForwardOnly(true);
    // A statement without values runs as it stands (the server cannot prepare DDL).
    bool ok = false;
    if (params.isEmpty()) {
        ok = m_q->exec(sql);
    } else if (m_q->prepare(sql)) {
        for (int i = 0; i < params.size(); ++i)
            m_q->bindValue(i, params[i]);
        ok = m_q->exec();
    }
    if (ok)
        takeDriverResult();
    else
        m_error = m_q->lastError().text();
}

RowReader::RowReader(QSqlQuery& executed)
{
    m_q = &executed;
    takeDriverResult();
}

void RowReader::takeDriverResult()
{
    m_path = ReadPath::Driver;
    if (!m_q->isSelect()) {
        m_error = m_q->lastError().isValid() ? m_q->lastError().text() : kNoResultSet;
        return;
    }
    m_rec = m_q->record();
    m_cols = m_rec.count();
    m_values.resize(m_cols);
    m_valueTexts.resize(m_cols);
    m_ok = true;
}

QString RowReader::name(int c) const
{
    switch (m_path) {
    case ReadPath::Sqlite:
        return QString::fromUtf8(sqlite3_column_name(m_st, c));
    case ReadPath::Postgres:
        return m_names.value(c);
    default:
        return m_rec.fieldName(c);
    }
}

bool RowReader::next()
{
    if (!m_ok || m_failed)
        return false;
    switch (m_path) {
    case ReadPath::Sqlite: {
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE) {
            m_failed = true;
            m_error = QString::fromUtf8(sqlite3_errmsg(m_lite));
        }
        return false;
    }
    case ReadPath::Postgres:
        if (m_rowWaiting) {
            m_rowWaiting = false;
            return true;
        }
        return !m_pgDone && takePgResult(false);
    default:
        if (!m_q->next()) {
            if (m_q->lastError().isValid()) {
                m_failed = true;
                m_error = m_q->lastError().text();
            }
            return false;
        }
        for (int c = 0; c < m_cols; ++c)
            m_values[c] = m_q->value(c);
        return true;
    }
}

CellValue RowReader::liteValue(int c)
{
    CellValue out;
    switch (sqlite3_column_type(m_st, c)) {
    case SQLITE_NULL:
        return out;
    case SQLITE_INTEGER:
        out.kind = CellValue::Whole;
        out.whole = sqlite3_column_int64(m_st, c);
        return out;
    case SQLITE_FLOAT:
        out.kind = CellValue::Real;
        out.real = sqlite3_column_double(m_st, c);
        return out;
    default:
        break;
    }
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_st, c));
    const int size = sqlite3_column_bytes(m_st, c);
    out.kind = CellValue::Text;
    out.text = m_texts.decode(c, bytes, size);
    return out;
}

CellValue RowReader::pgValue(int c)
{
    CellValue out;
    if (libpq().getisnull(m_res, 0, c))
        return out;
    const char* bytes = libpq().getvalue(m_res, 0, c);
    const int size = libpq().getlength(m_res, 0, c);
    switch (m_kinds[size_t(c)]) {
    case Kind::Whole: {
        qint64 n = 0;
        const auto r = std::from_chars(bytes, bytes + size, n);
        if (r.ec == std::errc() && r.ptr == bytes + size) {
            out.kind = CellValue::Whole;
            out.whole = n;
            return out;
        }
        break;
    }
    case Kind::Real: {
        double d = 0;
        const auto r = std::from_chars(bytes, bytes + size, d);
        if (r.ec == std::errc() && r.ptr == bytes + size) {
            out.kind = CellValue::Real;
            out.real = d;
            return out;
        }
        break; // "NaN", "Infinity": shown as the server writes them
    }
    case Kind::Truth:
        out.kind = CellValue::Text;
        out.text = size > 0 && bytes[0] == 't' ? u"true" : u"false";
        return out;
    case Kind::Text:
        break;
    }
    out.kind = CellValue::Text;
    out.text = m_texts.decode(c, bytes, size);
    return out;
}

CellValue RowReader::driverValue(int c)
{
    const QVariant& v = m_values[c];
    CellValue out;
    if (v.isNull())
        return out;
    const int type = v.metaType().id();
    if (type == QMetaType::QString) {
        out.kind = CellValue::Text;
        out.text = *static_cast<const QString*>(v.constData());
    } else if (type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::UInt) {
        out.kind = CellValue::Whole;
        out.whole = v.toLongLong();
    } else if (type == QMetaType::Double || type == QMetaType::Float) {
        out.kind = CellValue::Real;
        out.real = v.toDouble();
    } else {
        m_valueTexts[c] = v.toString();
        out.kind = CellValue::Text;
        out.text = m_valueTexts[c];
    }
    return out;
}
