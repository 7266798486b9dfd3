#pragma once

#include "data/db.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <unordered_map>

struct pg_result;
struct sqlite3_stmt;

// Statements run through the engine's own library on the connection Qt opened, each
// prepared once per connection by its text (Db::execMany, Db::lookupMany). The values are
// bound as they are: the driver binds each by name and, on a server, writes every value
// into the statement's text for the server to parse again, which is most of what a
// statement of hundreds of values costs.
class DirectStatements {
public:
    explicit DirectStatements(Db& db) : m_db(db) {}
    ~DirectStatements();
    DirectStatements(const DirectStatements&) = delete;
    DirectStatements& operator=(const DirectStatements&) = delete;

    // Whether the open connection gives its engine's library (else the caller uses the driver).
    bool available() const;
    // The number of rows changed, -1 with *error on failure.
    int exec(const QString& sql, const QVariantList& params, QString* error);
    // The rows of a query, as Db::query gives them.
    Found query(const QString& sql, const QVariantList& params, Recordset* out, QString* error);
    // Drops every statement; before the connection closes.
    void clear();

private:
    // The statement for the text, prepared now when it is new and bound to the values;
    // null with *error when it cannot be prepared or bound.
    sqlite3_stmt* liteStatement(const QString& sql, const QVariantList& params, QString* error);
    // The statement for the text run on the server with the values; null with *error when
    // it could not run. The caller clears the result.
    pg_result* serverResult(const QString& sql, const QVariantList& params, QString* error);

    Db& m_db;
    std::unordered_map<QString, sqlite3_stmt*> m_lite;
    std::unordered_map<QString, QByteArray> m_server;
    int m_serial = 0;
};
