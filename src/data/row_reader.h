#pragma once

#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringDecoder>
#include <QVariantList>
#include <memory>
#include <vector>

namespace enginelib {
enum class ServerKind : unsigned char;
struct Libpq;
}

class Db;
struct pg_conn;
struct pg_result;
struct sqlite3;
struct sqlite3_stmt;

// One value of a result row as a reader needs it. A text view stays valid until the
// next row is read.
struct CellValue {
    enum Kind { Null, Text, Whole, Real };
    Kind kind = Null;
    QStringView text;
    qint64 whole = 0;
    double real = 0;
    // A text read without decoding (RowReader::value(c, false)): the engine's own UTF-8
    // bytes, valid as long as the text view would be. Null when the text came decoded.
    const char* utf8 = nullptr;
    int utf8Size = 0;

    QString keyText() const;
    double number() const;
};

// The UTF-8 texts of a result row turned into views, one reused buffer per column.
class Utf8Cells {
public:
    explicit Utf8Cells(int cols = 0) : m_buffers(cols) {}
    // Valid until the column's next text.
    QStringView decode(int col, const char* bytes, int size);

private:
    QList<QString> m_buffers;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
};

// How a query's rows were read.
enum class ReadPath { None, Sqlite, Postgres, Driver };

// A query's rows, read one at a time through the engine's own C library on the connection
// Qt opened, or through Qt's driver when the connection has no such handle. Memory holds
// a slice of the result, never a second copy of it: sqlite3 is stepped; on the server a
// cursor is fetched some thousand rows at a time, or, for a query the server would share
// among its processes (which a cursor forbids), the rows come one at a time as it runs.
// Every value comes as the driver would give it: whole and decimal numbers as numbers, a
// truth value on the server as "true"/"false", everything else as its text.
class RowReader {
public:
    // Runs the statement (`?` placeholders) with the values bound as Qt's driver binds them.
    RowReader(Db& db, const QString& sql, const QVariantList& params = {});
    // The rows of a query already run through Qt's driver.
    explicit RowReader(QSqlQuery& executed);
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    // False when the statement could not run or gives no rows (see error()).
    bool ok() const { return m_ok; }
    ReadPath path() const { return m_path; }
    int cols() const { return m_cols; }
    QString name(int c) const;
    bool next();
    // A row could not be read (an error the server raised part-way); see error().
    bool failed() const { return m_failed; }
    QString error() const { return m_error; }
    // A value of the current row. With decode false, a text the engine holds as UTF-8 comes
    // as its bytes only (utf8), for a caller that may not need it decoded (a text it has
    // already seen); decodeText() then gives it. Texts through Qt's driver come decoded.
    CellValue value(int c, bool decode = true)
    {
        switch (m_path) {
        case ReadPath::Sqlite:
            return liteValue(c, decode);
        case ReadPath::Postgres:
            return pgValue(c, decode);
        default:
            return driverValue(c);
        }
    }
    QStringView decodeText(int c, const CellValue& v) { return m_texts.decode(c, v.utf8, v.utf8Size); }

private:
    void startSqlite(sqlite3* handle, const QString& sql, const QVariantList& params);
    void startPostgres(pg_conn* handle, const QString& sql, const QVariantList& params);
    void startDriver(Db& db, const QString& sql, const QVariantList& params);
    void takeDriverResult();
    bool takePgResult(bool first);
    enum class Plan { Serial, Parallel, Failed };
    Plan planOf(const QString& sql, const QVariantList& params);
    bool startCursor(const QString& sql, const QVariantList& params);
    bool pgCommand(const char* sql);
    bool commandsDone();
    bool sendFetch();
    void takeColumns();
    bool takeBatch(bool first);
    void sendCursorEnd();
    void finishCursor();
    void abandonCursor();
    bool nextPgRow();
    CellValue liteValue(int c, bool decode);
    CellValue pgValue(int c, bool decode);
    CellValue driverValue(int c);

    ReadPath m_path = ReadPath::None;
    bool m_ok = false;
    bool m_failed = false;
    QString m_error;
    int m_cols = 0;
    Utf8Cells m_texts;

    sqlite3* m_lite = nullptr;
    sqlite3_stmt* m_st = nullptr;

    pg_conn* m_pg = nullptr;
    // The client library's functions, taken once: a value is read with several calls.
    const enginelib::Libpq* m_pq = nullptr;
    pg_result* m_res = nullptr;
    bool m_rowWaiting = false; // m_res holds a row next() has not handed out yet
    bool m_pgDone = false;
    // The server cursor the rows come through: the rows of the slice at hand, the row
    // handed out, and what has been asked of the server and not yet read.
    bool m_cursor = false;
    bool m_ownTransaction = false;
    bool m_endSent = false;
    bool m_lastSlice = false;
    int m_row = 0;
    int m_sliceRows = 0;
    QByteArray m_cursorName;
    std::vector<enginelib::ServerKind> m_kinds;
    QStringList m_names;

    std::unique_ptr<QSqlQuery> m_ownQuery;
    QSqlQuery* m_q = nullptr;
    QSqlRecord m_rec;
    QList<QVariant> m_values;
    QList<QString> m_valueTexts;
};
