#pragma once

#include "data/recordset.h"

#include <QDateTime>
#include <QSqlQuery>
#include <memory>
#include <unordered_map>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantList>

class DirectStatements;

enum class Engine { None, Sqlite, Postgres };

// Outcome of a read that guards a write: a failed query must never pass for "not found".
enum class Found { Row, NoRow, Failed };

// The program's own words for a failure that leaves the user nothing to mend but to try
// again: another workstation held the lock (a save, a delete or a closing there) past the
// wait, or the connection to the database was lost (the server ended the session, or went
// away). Every failure path hands them on as the failure's text in place of the engine's,
// and they are shown alone, not behind the form's own "failed" words.
QString lockWaitMessage();
QString connectionLostMessage();
// The connection went with the reply to a save's COMMIT and the server could not be asked
// afterwards whether the save was stored: the user looks at the list before saving again.
QString saveUnconfirmedMessage();
// A server older than the program needs refused at connection; names the version needed.
QString serverTooOldMessage();
// The oldest server the program speaks to (PostgreSQL's version number: 10.0 is 100000).
inline constexpr int kOldestServerVersion = 100000;
bool isOwnFailureText(const QString& failure);
// The text a failed statement is reported by: the engine's own (`text`), the lock-wait
// message when the engine's code says it gave up waiting for a lock (the embedded file's
// busy code, the server's lock_not_available), or the lost-connection message when the
// server's code says the connection is gone or the session was ended, or when
// `connectionGone` (the engine's handle no longer connected: a closed socket brings no code).
// A protocol violation is the connection's failure only when the connection went with it:
// the server also raises it for a slip it answers and carries on from.
QString failureText(Engine engine, const QString& nativeCode, const QString& text, bool connectionGone = false);

// The program's one connection and its shared read-only recordset.
//
// CONPATH.txt in the program folder is read again at every db_open: a first letter "S"
// (upper case only) means the embedded file PGM.db beside the program; any other first
// letter is dropped and the rest names the PostgreSQL server ("host" or "host:port").
class Db {
public:
    explicit Db(QString programDir);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Reads CONPATH.txt and makes sure the connection it names is open: the open one is
    // kept while the file names the same database and the connection still answers;
    // otherwise it is dropped and a new one opened. False on any failure, also for a
    // PGM.db that is not a database.
    bool db_open();
    void db_close();
    bool isOpen() const;

    // Replaces the shared recordset with the result of the query; true when it gave a row.
    // A failed query also gives false here; callers that guard a write use query().
    bool rs_open(const QString& sql, const QVariantList& params = {});
    void rs_close();
    Recordset& rs() { return m_rs; }

    // Runs a query into a recordset of the caller's own, telling "no row" from "failed".
    Found query(const QString& sql, const QVariantList& params, Recordset* out = nullptr);
    // query() for a look-up that a save repeats for every row it writes: the statement is
    // prepared once per connection, as exec's are, instead of at every call (on a server a
    // preparation is two more round trips per row).
    Found lookup(const QString& sql, const QVariantList& params, Recordset* out = nullptr);
    // Runs a statement; the number of rows it changed, or -1 when it failed. A statement
    // with values is prepared once per connection and then only bound and run again, so a
    // save that writes many rows with one statement prepares it once.
    int exec(const QString& sql, const QVariantList& params = {});
    // exec() and lookup() for a statement of many values (a run of rows written at once):
    // the values go to the engine through its own library as they are, prepared once per
    // connection. The driver binds each value by name and, on a server, writes them all
    // into the statement's text for the server to parse again. Without the engine's
    // library on the connection, the same as exec() and lookup().
    int execMany(const QString& sql, const QVariantList& params);
    Found lookupMany(const QString& sql, const QVariantList& params, Recordset* out);

    QString lastError() const { return m_lastError; }
    // For a write that ran but changed nothing it should have: the reason the caller shows.
    void setLastError(const QString& e) { m_lastError = e; }
    QString db_str() const { return m_dbStr; }
    Engine engine() const { return m_engine; }
    QSqlDatabase con() const;
    QString programDir() const { return m_programDir; }
    // The server's version number (PostgreSQL's own: 120005 for 12.5); 0 for the embedded
    // database or when nothing is open.
    int serverVersion() const { return m_serverVersion; }
    // A common table expression's "AS" that asks for it to be computed once: "AS MATERIALIZED"
    // where the engine knows the word (the embedded database, a server from 12 on), plain
    // "AS" before that, where a server computes every such expression once anyway.
    QString materializedAs() const;

    // The PostgreSQL database the server holds for the program; tests give each run its own.
    void setServerDatabase(const QString& name) { m_serverDatabase = name; }
    QString serverDatabase() const { return m_serverDatabase; }

    // Opens an embedded file even when it does not exist yet (new-database creation only).
    void setAllowCreate(bool allow) { m_allowCreate = allow; }

    // How long a statement waits for a lock another workstation holds before it fails with
    // the lock-wait message (both engines), and how long the server lets this connection sit
    // idle inside a transaction before it ends the session and so frees its locks: a
    // workstation that hangs or loses power in a save holds the others up no longer than
    // that. Both apply to the open connection at once and to every connection opened later.
    static constexpr int kLockWaitMs = 15000;
    static constexpr int kIdleInTransactionMs = 30000;
    bool setWaitBounds(int lockWaitMs, int idleInTransactionMs);
    // How long a save whose COMMIT reply was lost waits for its old session to end, and
    // how often it looks meanwhile.
    static constexpr int kEndSessionWaitMs = 10000;
    static constexpr int kEndSessionPollMs = 20;

    // Ends the server session of process `pid` that started at `started` (its backend_start
    // as text), then waits, for kEndSessionWaitMs at most, until it is gone. Known by both,
    // so a process number the server hands out again is never ended or waited on. True
    // when the session is gone.
    bool endSession(const QVariant& pid, const QVariant& started);

    bool beginWrite();
    // On a server, a COMMIT whose reply is lost with the connection may have been stored or
    // not: the transaction's number, taken before it, lets a new connection ask. Stored
    // counts as committed (true); not stored, or a transaction that wrote nothing, fails
    // with the lost-connection message; no answer to be had fails with
    // saveUnconfirmedMessage().
    bool commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

private:
    void setError(const QString& e) { m_lastError = e; }
    void setError(const QSqlError& e);
    // The error of a statement asked of a connection that is not open: one that was open
    // and no longer is was lost.
    void setNotOpen();
    // Puts the wait bounds on the open connection.
    bool applyWaitBounds();
    // The open server connection's version number; false with the error set when it
    // cannot be had.
    bool readServerVersion(int* version);
    // The statement prepared on the open connection for this text, prepared now when it is
    // new; nullptr with the error set when it cannot be prepared.
    QSqlQuery* prepared(const QString& sql);
    // Reads the rows of a query that ran (all of them, or only whether there is one when
    // out is null).
    Found readRows(QSqlQuery& q, Recordset* out);
    // The open connection can still be used: its file is still the one opened, or the
    // server still replies.
    bool answers();
    // After the connection went at COMMIT: connects again and asks the server whether the
    // transaction `xid` was stored (see commit()).
    bool settleLostCommit(const QString& xid);
    // Ends the session that still holds the transaction `xid` open and waits, for
    // kEndSessionWaitMs at most, until it is gone.
    void endSessionOf(const QString& xid);

    QString m_programDir;
    QString m_connName;
    QString m_dbStr;
    QString m_openTarget; // what CONPATH.txt named when the open connection was made
    // Statements with values prepared on the open connection, by their text.
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> m_prepared;
    std::unique_ptr<DirectStatements> m_direct;
    QDateTime m_openedFileBirth;
    QString m_lastError;
    QString m_serverDatabase = QStringLiteral("veltrane_b");
    Engine m_engine = Engine::None;
    Recordset m_rs;
    bool m_allowCreate = false;
    bool m_inTransaction = false;
    int m_lockWaitMs = kLockWaitMs;
    int m_idleInTransactionMs = kIdleInTransactionMs;
    int m_generation = 0;
    int m_serverVersion = 0;
};

// One write transaction, rolled back unless committed. LockMovements also locks the
// movement table against other workstations' writers (the closing among them) until the
// commit, so what the transaction reads before it writes still holds when it writes;
// TakeMovementNumbers does the same and reads the next free movement number, so two saves
// can never draw the same numbers. A lock held elsewhere past the connection's lock wait
// leaves the transaction not ok with the lock-wait message as its error.
class Transaction {
public:
    enum Mode { Plain, LockMovements, TakeMovementNumbers };
    explicit Transaction(Db& db, Mode mode = Plain);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    // The first free movement number (highest plus one, 1 on an empty table).
    qint64 nextIdx() const { return m_nextIdx; }

    bool commit();
    void rollback();

private:
    Db& m_db;
    bool m_ok = false;
    bool m_open = false;
    QString m_error;
    qint64 m_nextIdx = 0;
};

// Reads CONPATH.txt as db_open does: lines joined without separators.
// Returns false when the file is missing or cannot be read.
bool readConpath(const QString& programDir, QString* text);
