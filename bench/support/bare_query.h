#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <unordered_map>

class Db;
struct pg_conn;
struct pg_result;
struct sqlite3;
struct sqlite3_stmt;

// The yardstick of every benchmark: a query run through the engine's own C library
// (sqlite3 or libpq) on a connection of its own to the database the program has open,
// every value of every row read the fastest way (SQLite's by the type it is stored as,
// the server's as the text libpq holds), and nothing else. A screen is timed against
// the same-result query run this way.
class BareQuery {
public:
    explicit BareQuery(const Db& db);
    ~BareQuery();
    BareQuery(const BareQuery&) = delete;
    BareQuery& operator=(const BareQuery&) = delete;

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    // Runs the statement (`?` placeholders, as the program writes them) with the values
    // bound as text; the number of rows read, -1 on failure.
    int run(const QString& sql, const QVariantList& params = {});
    // The same, with the statement prepared once per text and then only bound and run
    // again, as the program's writers run theirs.
    int runPrepared(const QString& sql, const QVariantList& params = {});
    // Runs a statement that returns no rows (BEGIN, COMMIT, ...); false on failure.
    bool exec(const QString& sql);

private:
    int step(sqlite3_stmt* st, const QVariantList& params);
    int read(pg_result* res);

    bool m_ok = false;
    QString m_error;
    sqlite3* m_lite = nullptr;
    pg_conn* m_pg = nullptr;
    long long m_sink = 0;
    std::unordered_map<QString, sqlite3_stmt*> m_liteStatements;
    std::unordered_map<QString, QByteArray> m_pgStatements; // text -> prepared name
};

// Whether the C-library connection opened; prints why not.
bool bareReady(const BareQuery& bare);

// One ratio line: the screen's best time, the bare query's, the ratio and the goal, and
// "met" or "not met". A goal is a ratio (screen <= limit x bare) or, with plusMs, a
// margin (screen <= bare + plusMs). Returns whether the goal was met.
struct Goal {
    double ratio = 0;  // used when > 0
    double plusMs = 0; // used when ratio is 0
};
bool printGoal(const char* label, double screenMs, double bareMs, Goal goal);

// Every ratio line printed so far, in order: its label and screen/bare ratio.
struct PrintedRatio {
    QString label;
    double ratio;
};
const QList<PrintedRatio>& printedRatios();

// The goal every screen shares: a screen whose bare read takes 50 ms or more within 1.5x
// of it, a quicker one within 15 ms of it.
Goal screenGoal(double bareMs);
