#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// A relay on the loopback between the program and the test server (PGHOST, PGPORT) that
// can cut the program's connection at a COMMIT, as a failing network or a proxy in between
// would. It reads the server's wire messages as they pass, so it refuses encryption (the
// client then goes on in the clear). It runs on a thread of its own: the program blocks in
// the engine's library while it waits for the server.
class ServerProxy {
public:
    enum class Cut {
        None,
        // The client's COMMIT never reaches the server; the server side is closed too, so
        // the server sees the connection go and rolls back.
        BeforeCommit,
        // As BeforeCommit, but the server side stays open and silent: a dropped network the
        // server does not notice, its session left idle inside the transaction.
        BeforeCommitServerUnaware,
        // The server has committed, and its reply is lost with the connection.
        CommitReplyLost,
        // The server's reply that the COMMIT is done reaches the client, and then the
        // connection goes before the server says it is ready again.
        BeforeReady,
    };

    ServerProxy();
    ~ServerProxy();
    ServerProxy(const ServerProxy&) = delete;
    ServerProxy& operator=(const ServerProxy&) = delete;

    // Listens on 127.0.0.1 at a free port; false with the reason when it cannot.
    bool start(QString* error);
    // CONPATH.txt's text for a program that connects through the relay.
    QByteArray conpath() const;

    // The next COMMIT that passes is cut this way (once).
    void cutNextCommit(Cut how) { m_cut = how; }
    // From the next cut on, every new connection is closed at once, as a server that is
    // no longer reachable; false lets connections through again.
    void refuseAfterCut(bool refuse) { m_refuseAfterCut = refuse; }
    void refuseConnections(bool refuse) { m_refusing = refuse; }
    // Connections cut so far.
    int cuts() const { return m_cuts; }

    // Connections made from now on are told the server is of this version (PostgreSQL's
    // "server_version", "9.6.24"). A version before 12 also answers a statement that asks
    // for a MATERIALIZED common table expression with the syntax error such a server gives,
    // and the statement never reaches the real server.
    void pretendVersion(const QByteArray& version);
    // Statements refused so far as a server before 12 refuses them.
    int refusedStatements() const { return m_refusedStatements; }

private:
    struct Relay;
    void loop();
    bool pump(Relay& r, bool fromClient);
    // Handles a client message a server of the pretended version would refuse; true when
    // it was refused here (and so must not be passed on).
    bool refuseAsOlder(Relay& r, char type, const QByteArray& body, bool* ok);
    int connectServer() const;

    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    unsigned short m_port = 0;
    std::vector<std::unique_ptr<Relay>> m_relays;
    std::thread m_thread;
    std::atomic<Cut> m_cut{Cut::None};
    std::atomic<bool> m_refuseAfterCut{false};
    std::atomic<bool> m_refusing{false};
    std::atomic<int> m_cuts{0};
    std::atomic<int> m_refusedStatements{0};
    // Written before connections are made, read on the relay's thread as they are.
    QByteArray m_version;
    std::atomic<bool> m_pretending{false};
    std::atomic<bool> m_beforeMaterialized{false};
};
