#include "data/row_reader.h"

#include "data/db.h"
#include "data/engine_library.h"

#include <QSqlDriver>
#include <QSqlError>
#include <atomic>
#include <cstring>
#include <libpq-fe.h>
#include <sqlite3.h>

using namespace enginelib;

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
    // The rest (names in Hangul) decoded here while it is well-formed; anything else (a
    // malformed sequence, a leading byte-order mark) goes to the decoder, which replaces
    // or drops what it must.
    const bool bomFirst = size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
    const auto follows = [&](int k) { return k < size && (b[k] & 0xC0) == 0x80; };
    int o = i;
    while (!bomFirst && i < size) {
        const unsigned char lead = b[i];
        if (lead < 0x80) {
            first[o++] = QChar(char16_t(lead));
            ++i;
        } else if (lead >= 0xC2 && lead < 0xE0 && follows(i + 1)) {
            first[o++] = QChar(char16_t(((lead & 0x1F) << 6) | (b[i + 1] & 0x3F)));
            i += 2;
        } else if (lead >= 0xE0 && lead < 0xF0 && follows(i + 1) && follows(i + 2)) {
            const char32_t cp = ((lead & 0x0F) << 12) | ((b[i + 1] & 0x3F) << 6) | (b[i + 2] & 0x3F);
            if (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000))
                break;
            first[o++] = QChar(char16_t(cp));
            i += 3;
        } else if (lead >= 0xF0 && lead < 0xF5 && follows(i + 1) && follows(i + 2) && follows(i + 3)) {
            const char32_t cp = ((lead & 0x07) << 18) | ((b[i + 1] & 0x3F) << 12) | ((b[i + 2] & 0x3F) << 6)
                | (b[i + 3] & 0x3F);
            if (cp < 0x10000 || cp > 0x10FFFF)
                break;
            first[o++] = QChar(QChar::highSurrogate(cp));
            first[o++] = QChar(QChar::lowSurrogate(cp));
            i += 4;
        } else {
            break;
        }
    }
    if (!bomFirst && i == size)
        return QStringView(first, o);
    m_decoder.resetState();
    const QChar* const last = m_decoder.appendToBuffer(first, QByteArrayView(bytes, size));
    return QStringView(first, last - first);
}

namespace {

const QString kNoResultSet = QStringLiteral("no result set");

// Rows fetched from a server cursor at a time: few enough that a slice stays small beside
// the grid it fills, many enough that the per-fetch work is spread thin.
constexpr int kSliceRows = 2000;

// A statement a server cursor can hold. Anything else runs as it stands, its rows read one
// at a time.
bool isQuery(const QString& sql)
{
    const QStringView s = QStringView(sql).trimmed();
    const auto begins = [s](QStringView word) {
        return s.size() > word.size() && s.startsWith(word, Qt::CaseInsensitive) && !s[word.size()].isLetterOrNumber()
            && s[word.size()] != u'_';
    };
    return begins(u"SELECT") || begins(u"WITH") || begins(u"VALUES");
}

// Sends the statement (`?` placeholders) behind `lead` with its values as the server reads
// them. Without values and without a lead it goes as it stands, as the driver sends it.
bool sendStatement(pg_conn* handle, const QByteArray& lead, const QString& sql, const QVariantList& params)
{
    if (params.isEmpty()) {
        if (lead.isEmpty())
            return libpq().sendQuery(handle, sql.toUtf8().constData()) != 0;
        return libpq().sendQueryParams(handle, (lead + sql.toUtf8()).constData(), 0, nullptr, nullptr, nullptr,
                                       nullptr, 0)
            != 0;
    }
    const ServerValues values(params);
    return libpq().sendQueryParams(handle, (lead + numberedPlaceholders(sql)).constData(), values.count(), nullptr,
                                   values.values(), nullptr, nullptr, 0)
        != 0;
}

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
        if (m_cursor) {
            abandonCursor();
        } else {
            // The rest of the result (a read stopped early) and the end of the command, so
            // that the connection is free for the next statement.
            discardResults(m_pg);
        }
    }
}

void RowReader::startSqlite(sqlite3* handle, const QString& sql, const QVariantList& params)
{
    m_path = ReadPath::Sqlite;
    m_lite = handle;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_st, nullptr) != SQLITE_OK) {
        m_error = liteMessage(handle);
        return;
    }
    for (int i = 0; i < params.size(); ++i) {
        if (!bindSqlite(m_st, i + 1, params[i])) {
            m_error = liteMessage(handle);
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
    m_pq = &libpq();
    // A result the driver left unread is no one's now.
    discardResults(handle);
    if (isQuery(sql)) {
        const Plan plan = planOf(sql, params);
        if (plan == Plan::Failed)
            return;
        if (plan == Plan::Serial) {
            if (startCursor(sql, params))
                takeColumns();
            return;
        }
    }
    if (!sendStatement(handle, QByteArray(), sql, params)) {
        m_error = serverMessage(handle, nullptr);
        return;
    }
    libpq().setSingleRowMode(handle);
    if (takePgResult(true))
        takeColumns();
}

// The columns of the first result: their names and how their values are read.
void RowReader::takeColumns()
{
    m_cols = libpq().nfields(m_res);
    m_kinds.resize(size_t(m_cols));
    for (int c = 0; c < m_cols; ++c) {
        m_names << QString::fromUtf8(libpq().fname(m_res, c));
        m_kinds[size_t(c)] = serverKind(libpq().ftype(m_res, c));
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
    m_error = serverMessage(m_pg, m_res);
    m_failed = !first;
    m_pgDone = true;
    return false;
}

// How the server would run the query. A plan that shares the work among several server
// processes cannot run under a cursor (a cursor's read may stop half-way), and on the
// large lists that share is worth more than reading the rows in slices: such a query is
// read as it runs, a row at a time.
RowReader::Plan RowReader::planOf(const QString& sql, const QVariantList& params)
{
    if (!sendStatement(m_pg, QByteArrayLiteral("EXPLAIN "), sql, params)) {
        m_error = serverMessage(m_pg, nullptr);
        return Plan::Failed;
    }
    Plan plan = Plan::Serial;
    while (pg_result* r = libpq().getResult(m_pg)) {
        if (libpq().resultStatus(r) != PGRES_TUPLES_OK) {
            if (plan != Plan::Failed)
                m_error = serverMessage(m_pg, r);
            plan = Plan::Failed;
        } else {
            for (int row = 0, n = libpq().ntuples(r); row < n && plan == Plan::Serial; ++row)
                if (std::strstr(libpq().getvalue(r, row, 0), "Gather"))
                    plan = Plan::Parallel;
        }
        libpq().clear(r);
    }
    return plan;
}

// The rows come through a cursor fetched a slice at a time, in a transaction of their own
// unless one is open already (then the cursor lives in it and is closed at the end). Each
// next slice is asked for before the rows of the one at hand are handed out, so the server
// works while the caller reads.
bool RowReader::startCursor(const QString& sql, const QVariantList& params)
{
    static std::atomic<unsigned> serial{0};
    m_cursor = true;
    m_cursorName = "veltrane_rows_" + QByteArray::number(++serial);
    m_ownTransaction = libpq().transactionStatus(m_pg) == PQTRANS_IDLE;
    // Plans are made for reading every row, as for a plain query, not for the first few.
    if (!pgCommand(m_ownTransaction ? "BEGIN; SET LOCAL cursor_tuple_fraction = 1"
                                    : "SET LOCAL cursor_tuple_fraction = 1")) {
        abandonCursor();
        return false;
    }
    const QByteArray declare = "DECLARE " + m_cursorName + " NO SCROLL CURSOR FOR ";
    const bool sent = sendStatement(m_pg, declare, sql, params);
    if (!sent) {
        m_error = serverMessage(m_pg, nullptr);
        abandonCursor();
        return false;
    }
    if (!commandsDone() || !sendFetch()) {
        abandonCursor();
        return false;
    }
    return takeBatch(true);
}

// Runs commands that give no rows; false (with the server's message) when one fails.
bool RowReader::pgCommand(const char* sql)
{
    if (!libpq().sendQuery(m_pg, sql)) {
        m_error = serverMessage(m_pg, nullptr);
        return false;
    }
    return commandsDone();
}

// Reads the results of the commands sent; false (with the first failure's message) unless
// each went through.
bool RowReader::commandsDone()
{
    bool ok = true;
    while (pg_result* r = libpq().getResult(m_pg)) {
        if (ok && libpq().resultStatus(r) != PGRES_COMMAND_OK) {
            m_error = serverMessage(m_pg, r);
            ok = false;
        }
        libpq().clear(r);
    }
    return ok;
}

bool RowReader::sendFetch()
{
    if (libpq().sendQuery(m_pg, "FETCH " + QByteArray::number(kSliceRows) + " FROM " + m_cursorName))
        return true;
    m_error = serverMessage(m_pg, nullptr);
    return false;
}

// Takes the slice the last fetch asked for and asks for the next one, or for the cursor's
// end when this slice is the last.
bool RowReader::takeBatch(bool first)
{
    libpq().clear(m_res);
    m_res = libpq().getResult(m_pg);
    if (libpq().resultStatus(m_res) != PGRES_TUPLES_OK) {
        m_error = serverMessage(m_pg, m_res);
        m_failed = !first;
        libpq().clear(m_res);
        m_res = nullptr;
        abandonCursor();
        return false;
    }
    discardResults(m_pg);
    m_sliceRows = libpq().ntuples(m_res);
    m_row = -1;
    m_lastSlice = m_sliceRows < kSliceRows;
    if (m_lastSlice) {
        sendCursorEnd();
    } else if (!sendFetch()) {
        m_failed = !first;
        abandonCursor();
        return false;
    }
    return true;
}

void RowReader::sendCursorEnd()
{
    const QByteArray end = m_ownTransaction ? QByteArray("COMMIT") : "CLOSE " + m_cursorName;
    m_endSent = libpq().sendQuery(m_pg, end.constData()) != 0;
    if (!m_endSent)
        m_error = serverMessage(m_pg, nullptr);
}

// The end of the rows: the cursor's end must have gone through for the read to count.
void RowReader::finishCursor()
{
    m_pgDone = true;
    const bool ended = m_endSent && commandsDone();
    m_endSent = false;
    if (!ended)
        m_failed = true;
}

// A read that stopped early or failed: what was asked of the server is read and dropped,
// the cursor's own transaction rolled back, a cursor in the caller's transaction closed.
void RowReader::abandonCursor()
{
    if (m_pgDone)
        return;
    m_pgDone = true;
    discardResults(m_pg);
    m_endSent = false;
    const PGTransactionStatusType state = libpq().transactionStatus(m_pg);
    const QByteArray end = m_ownTransaction ? QByteArray("ROLLBACK") : "CLOSE " + m_cursorName;
    if (state == PQTRANS_INERROR ? m_ownTransaction : state == PQTRANS_INTRANS)
        libpq().clear(libpq().exec(m_pg, end.constData()));
}

bool RowReader::nextPgRow()
{
    if (m_pgDone)
        return false;
    if (++m_row < m_sliceRows)
        return true;
    if (m_lastSlice) {
        finishCursor();
        return false;
    }
    if (!takeBatch(false))
        return false;
    m_row = 0;
    if (m_sliceRows > 0)
        return true;
    finishCursor();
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
            m_error = liteMessage(m_lite);
        }
        return false;
    }
    case ReadPath::Postgres:
        if (m_cursor)
            return nextPgRow();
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

CellValue RowReader::liteValue(int c, bool decode)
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
    if (decode) {
        out.text = m_texts.decode(c, bytes, size);
    } else {
        out.utf8 = bytes;
        out.utf8Size = size;
    }
    return out;
}

CellValue RowReader::pgValue(int c, bool decode)
{
    CellValue out;
    // Only an empty value can be a null one.
    const int size = m_pq->getlength(m_res, m_row, c);
    if (size == 0 && m_pq->getisnull(m_res, m_row, c))
        return out;
    const char* bytes = m_pq->getvalue(m_res, m_row, c);
    switch (m_kinds[size_t(c)]) {
    case ServerKind::Whole:
        if (wholeOf(bytes, size, &out.whole)) {
            out.kind = CellValue::Whole;
            return out;
        }
        break;
    case ServerKind::Real:
        if (realOf(bytes, size, &out.real)) {
            out.kind = CellValue::Real;
            return out;
        }
        break; // "NaN", "Infinity": shown as the server writes them
    case ServerKind::Truth:
        out.kind = CellValue::Text;
        out.text = size > 0 && bytes[0] == 't' ? u"true" : u"false";
        return out;
    case ServerKind::Text:
        break;
    }
    out.kind = CellValue::Text;
    if (decode) {
        out.text = m_texts.decode(c, bytes, size);
    } else {
        out.utf8 = bytes;
        out.utf8Size = size;
    }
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
