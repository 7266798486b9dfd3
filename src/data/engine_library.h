#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <libpq-fe.h>
#include <vector>

class Db;
struct sqlite3;
struct sqlite3_stmt;

// The engines' own C libraries under the connection Qt opened: what the row reader and the
// statements that bypass the driver share. For the program's sources only (the server's
// header is not public to the rest).
namespace enginelib {

// The client library's functions the program calls, taken from the copy the server driver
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
    decltype(&PQresultErrorField) resultErrorField = nullptr;
    decltype(&PQerrorMessage) errorMessage = nullptr;
    decltype(&PQnfields) nfields = nullptr;
    decltype(&PQfname) fname = nullptr;
    decltype(&PQftype) ftype = nullptr;
    decltype(&PQgetisnull) getisnull = nullptr;
    decltype(&PQgetvalue) getvalue = nullptr;
    decltype(&PQgetlength) getlength = nullptr;
    decltype(&PQntuples) ntuples = nullptr;
    decltype(&PQexec) exec = nullptr;
    decltype(&PQprepare) prepare = nullptr;
    decltype(&PQexecPrepared) execPrepared = nullptr;
    decltype(&PQcmdTuples) cmdTuples = nullptr;
    decltype(&PQtransactionStatus) transactionStatus = nullptr;
    decltype(&PQstatus) status = nullptr;
    decltype(&PQserverVersion) serverVersion = nullptr;
};

const Libpq& libpq();

// The embedded database's own handle under the Qt connection; null when there is none.
sqlite3* sqliteHandle(const Db& db);
// The server connection under the Qt connection; null when there is none (or the library
// could not be taken).
pg_conn* postgresHandle(const Db& db);
// Binds as Qt's driver does: a null text is NULL, numbers keep their type, the rest is text.
bool bindSqlite(sqlite3_stmt* st, int i, const QVariant& v);
// "?" placeholders as the server numbers them ($1, $2, ...); quoted texts and names are
// passed over.
QByteArray numberedPlaceholders(const QString& sql);
// A value as the text the server reads it from; false for NULL (a null value or null text).
bool serverText(const QVariant& v, QByteArray* text);
// A statement's values as the server reads them: texts, and a null pointer for NULL.
class ServerValues {
public:
    explicit ServerValues(const QVariantList& params);
    int count() const { return int(m_values.size()); }
    const char* const* values() const { return m_values.data(); }

private:
    std::vector<QByteArray> m_texts;
    std::vector<const char*> m_values;
};
// The server connection is gone (the server ended it, or its socket closed): the one way
// to tell a lost connection whose failure came without the server's code.
bool connectionGone(pg_conn* handle);
// The server's message: the result's own, or the connection's when there is no result;
// the program's own words for a statement that gave up waiting for a lock or whose
// connection was lost (see failureText).
QString serverMessage(pg_conn* handle, pg_result* result);
// The embedded library's message for the last failure on the handle, read the same way.
QString liteMessage(sqlite3* handle);
// Reads and drops what the connection still holds of an earlier command (a result the
// driver left unread keeps the connection busy).
void discardResults(pg_conn* handle);

// How a server column's values are read: by the type the server names for the column.
enum class ServerKind : unsigned char { Whole, Real, Truth, Text };
ServerKind serverKind(unsigned int typeOid);
// A server's text of a whole or decimal number, read whole; false when it is not one
// (a decimal's "NaN" or "Infinity", which stays text).
bool wholeOf(const char* bytes, int size, qint64* n);
bool realOf(const char* bytes, int size, double* d);

} // namespace enginelib
