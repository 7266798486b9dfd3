/*
 * Relays the PostgreSQL wire protocol between the program and the test server on one background
 * thread. loop polls a wake pipe, the listener and each relay's two sockets, accepts clients,
 * connects each to the server, and hands readable sockets to pump. pump splits the byte stream
 * into messages and lets refuseAsOlder answer statements a pretended older server would reject. It
 * also rewrites the reported server_version and drops the connection at a COMMIT when a cut is
 * armed. The test thread writes the atomic settings and the relay thread reads them; the
 * destructor stops the thread through the pipe before it closes any socket.
 */
#include "server_proxy.h"

#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The first message a client sends has no type byte; these two ask for an encrypted
// channel, which would hide the messages the relay watches for.
constexpr quint32 kSslRequest = 80877103;
constexpr quint32 kGssEncRequest = 80877104;

quint32 bigEndian32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

// send may take only part of the data, so this loops until all of it has gone. MSG_NOSIGNAL turns
// a vanished peer into an error instead of SIGPIPE, and a zero or failed send gives false.
bool sendAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Setting -1 marks the side as closed, so loop stops polling it, its round check skips stale
// events, and a second call does nothing.
void closeFd(int* fd)
{
    if (*fd >= 0) {
        ::shutdown(*fd, SHUT_RDWR);
        ::close(*fd);
        *fd = -1;
    }
}

// The statement of a simple query ('Q') or of a statement being prepared ('P') is COMMIT.
bool isCommit(char type, const QByteArray& body)
{
    QByteArray sql;
    if (type == 'Q') {
        sql = body.left(body.indexOf('\0'));
    } else if (type == 'P') {
        const qsizetype nameEnd = body.indexOf('\0');
        if (nameEnd < 0)
            return false;
        sql = body.mid(nameEnd + 1);
        sql = sql.left(sql.indexOf('\0'));
    } else {
        return false;
    }
    // For example "  commit ; " trims to "commit ;", loses the ';', then trims and uppercases to
    // COMMIT, so spacing, case and a trailing semicolon all match.
    sql = sql.trimmed();
    if (sql.endsWith(';'))
        sql.chop(1);
    return sql.trimmed().toUpper() == "COMMIT";
}

// Frames a message as the type byte, then a big-endian length that counts itself and the body but
// not the type. A one-byte body gives length 5.
QByteArray message(char type, const QByteArray& body)
{
    const quint32 len = quint32(body.size() + 4);
    QByteArray m(1, type);
    for (int shift = 24; shift >= 0; shift -= 8)
        m.append(char((len >> shift) & 0xff));
    return m + body;
}

// The statement text of a simple query ('Q') or of a statement being prepared ('P').
QByteArray statementOf(char type, const QByteArray& body)
{
    if (type == 'Q')
        return body.left(body.indexOf('\0'));
    const qsizetype nameEnd = body.indexOf('\0');
    if (type != 'P' || nameEnd < 0)
        return {};
    const QByteArray rest = body.mid(nameEnd + 1);
    return rest.left(rest.indexOf('\0'));
}

} // namespace

struct ServerProxy::Relay {
    int client = -1;
    int server = -1;
    bool started = false;      // the client's startup message went on
    bool serverSilent = false; // the server side is held open but no longer read
    bool skipToSync = false;   // a refused statement's messages are dropped up to its Sync
    char lastReady = 'I';      // the transaction state the server last reported
    QByteArray fromClient;
    QByteArray fromServer;
};

ServerProxy::ServerProxy() = default;

ServerProxy::~ServerProxy()
{
    // The thread is joinable only after start. The byte on the wake pipe makes poll report fds[0]
    // and loop return, so the relays are closed only once the thread no longer touches them.
    if (m_thread.joinable()) {
        const char stop = 's';
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &stop, 1);
        m_thread.join();
    }
    for (auto& r : m_relays) {
        closeFd(&r->client);
        closeFd(&r->server);
    }
    closeFd(&m_listen);
    for (int& fd : m_wake)
        if (fd >= 0)
            ::close(fd);
}

bool ServerProxy::start(QString* error)
{
    if (::pipe(m_wake) != 0) {
        *error = QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0
        || ::listen(m_listen, 16) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        *error = QStringLiteral("listen: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { loop(); });
    return true;
}

void ServerProxy::pretendVersion(const QByteArray& version)
{
    m_version = version;
    // "9.6.24" gives major 9, which is before 12, while "12.1" gives 12. A version without a dot
    // is read whole.
    const int major = version.left(version.indexOf('.')).toInt();
    m_beforeMaterialized = major < 12;
    m_pretending = true;
}

bool ServerProxy::refuseAsOlder(Relay& r, char type, const QByteArray& body, bool* ok)
{
    *ok = true;
    // A failed statement of the extended protocol takes the rest of its messages with it;
    // the server's answer to their Sync says it is ready again.
    const QByteArray ready = message('Z', QByteArray(1, r.lastReady == 'I' ? 'I' : 'E'));
    // After a refused Parse, each following extended-protocol message is swallowed up to Sync,
    // which gets ReadyForQuery. That reply is 'I' when the server last reported idle, otherwise
    // 'E': for example, a refusal inside a transaction (last state T) reports E.
    if (r.skipToSync) {
        if (type == 'S') {
            r.skipToSync = false;
            *ok = sendAll(r.client, ready.constData(), ready.size());
        }
        return true;
    }
    // Anything else passes on: a message when the server is not pretended older, a message other
    // than a query or Parse, or a statement without MATERIALIZED (case ignored).
    if (!m_beforeMaterialized || (type != 'Q' && type != 'P')
        || !statementOf(type, body).toUpper().contains("MATERIALIZED"))
        return false;
    ++m_refusedStatements;
    // Each ErrorResponse field is a code byte followed by zero-terminated text: S and V carry the
    // severity, C the SQLSTATE, M the message. The 7-byte literals include their zero, and a last
    // zero ends the list.
    QByteArray fields;
    fields += QByteArray("SERROR", 7);
    fields += QByteArray("VERROR", 7);
    fields += QByteArray("C42601", 7);
    fields += "Msyntax error at or near \"MATERIALIZED\"";
    fields += '\0';
    fields += '\0';
    QByteArray reply = message('E', fields);
    // A simple query is answered at once with ReadyForQuery; a Parse gets its ReadyForQuery only
    // at its Sync, as a server would answer it.
    if (type == 'Q')
        reply += ready;
    else
        r.skipToSync = true;
    *ok = sendAll(r.client, reply.constData(), reply.size());
    return true;
}

QByteArray ServerProxy::conpath() const
{
    return "C127.0.0.1:" + QByteArray::number(m_port);
}

int ServerProxy::connectServer() const
{
    const QByteArray host = qEnvironmentVariable("PGHOST", QStringLiteral("localhost")).toLocal8Bit();
    const QByteArray port = qEnvironmentVariable("PGPORT", QStringLiteral("5432")).toLocal8Bit();
    // A host starting with '/' is a socket directory, as libpq reads PGHOST, so the socket is for
    // example /tmp/.s.PGSQL.5432. The path must leave room for the terminating zero that the
    // zeroed sockaddr_un supplies.
    if (host.startsWith('/')) {
        sockaddr_un u{};
        u.sun_family = AF_UNIX;
        const QByteArray path = host + "/.s.PGSQL." + port;
        if (size_t(path.size()) >= sizeof u.sun_path)
            return -1;
        std::memcpy(u.sun_path, path.constData(), size_t(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&u), sizeof u) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    // Tries each address getaddrinfo returns and keeps the first that connects; the result is -1
    // when none does.
    for (addrinfo* ai = found; ai; ai = ai->ai_next) {
        fd = ::socket(ai->ai_family, ai->ai_socktype, ai->ai_protocol);
        if (fd >= 0 && ::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0)
            break;
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    ::freeaddrinfo(found);
    return fd;
}

void ServerProxy::loop()
{
    for (;;) {
        // The poll set is rebuilt every round because relays are added and sockets closed as the
        // loop runs. Entries 0 and 1 are the wake pipe and the listener, and owners[i - 2] belongs
        // to entry i.
        std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
        std::vector<std::pair<Relay*, bool>> owners; // per relay socket: relay, from the client
        for (auto& r : m_relays) {
            if (r->client >= 0) {
                fds.push_back({r->client, POLLIN, 0});
                owners.emplace_back(r.get(), true);
            }
            // A silent server side stays open but is not polled, so its replies are never read or
            // passed on.
            if (r->server >= 0 && !r->serverSilent) {
                fds.push_back({r->server, POLLIN, 0});
                owners.emplace_back(r.get(), false);
            }
        }
        if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents)
            return;
        if (fds[1].revents & POLLIN) {
            const int c = ::accept(m_listen, nullptr, nullptr);
            if (c >= 0) {
                // When connections are refused or the server cannot be reached, the client is
                // accepted and closed at once, so it sees the connection drop.
                const int s = m_refusing ? -1 : connectServer();
                if (s < 0) {
                    ::close(c);
                } else {
                    auto r = std::make_unique<Relay>();
                    r->client = c;
                    r->server = s;
                    m_relays.push_back(std::move(r));
                }
            }
        }
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            Relay& r = *owners[i - 2].first;
            const bool fromClient = owners[i - 2].second;
            // The relay may have been closed by its other side in this same round.
            if ((fromClient ? r.client : r.server) != fds[i].fd)
                continue;
            // Closed relays stay in m_relays with their sockets at -1 and are not polled again. A
            // server side kept silent is closed only by the destructor.
            if (!pump(r, fromClient)) {
                closeFd(&r.client);
                if (!r.serverSilent)
                    closeFd(&r.server);
            }
        }
    }
}

// Reads what one side sent and passes it on message by message; false when the relay is
// to be closed (a side went, or the connection was cut here).
bool ServerProxy::pump(Relay& r, bool fromClient)
{
    char chunk[16384];
    const ssize_t n = ::recv(fromClient ? r.client : r.server, chunk, sizeof chunk, 0);
    if (n <= 0)
        return false;
    QByteArray& buf = fromClient ? r.fromClient : r.fromServer;
    buf.append(chunk, n);
    for (;;) {
        // Before startup the client's messages have no type byte: they are a 4-byte length that
        // counts itself, then a 4-byte code. An 8-byte encryption request is answered 'N', and the
        // client then sends its plain startup message, which goes to the server and switches pump
        // to typed framing.
        if (fromClient && !r.started) {
            if (buf.size() < 8)
                return true;
            const quint32 len = bigEndian32(buf.constData());
            if (len < 8 || buf.size() < qsizetype(len))
                return len >= 8;
            const quint32 code = bigEndian32(buf.constData() + 4);
            if (len == 8 && (code == kSslRequest || code == kGssEncRequest)) {
                if (!sendAll(r.client, "N", 1))
                    return false;
            } else {
                if (!sendAll(r.server, buf.constData(), len))
                    return false;
                r.started = true;
            }
            buf.remove(0, len);
            continue;
        }
        if (buf.size() < 5)
            return true;
        // Typed messages are a type byte, then a length that counts itself but not the type, so
        // the whole message is len + 1 bytes; for example, length 4 gives 5 bytes with an empty
        // body. Lengths under 4 end the relay.
        const quint32 len = bigEndian32(buf.constData() + 1);
        if (len < 4)
            return false;
        const qsizetype whole = qsizetype(len) + 1;
        if (buf.size() < whole)
            return true;
        const char type = buf.at(0);
        const QByteArray body = buf.mid(5, whole - 5);
        if (fromClient && m_pretending) {
            bool ok = true;
            if (refuseAsOlder(r, type, body, &ok)) {
                buf.remove(0, whole);
                if (!ok)
                    return false;
                continue;
            }
        }
        if (!fromClient && type == 'Z' && body.size() == 1)
            r.lastReady = body.at(0);
        // A ParameterStatus body is name, zero, value, zero. The 15-byte literal includes the
        // name's zero, so only server_version itself matches.
        if (!fromClient && type == 'S' && m_pretending && body.startsWith(QByteArray("server_version", 15))) {
            // The version the server reports as the session starts, which the client library
            // keeps, told as the pretended one.
            const QByteArray told = message('S', QByteArray("server_version", 15) + m_version + '\0');
            if (!sendAll(r.client, told.constData(), told.size()))
                return false;
            buf.remove(0, whole);
            continue;
        }
        // The cut is read once, so every check below uses the same armed value even if the test
        // thread changes it meanwhile. Each cut disarms itself, counts once, and may switch on the
        // refusal of later connections.
        const Cut armed = m_cut;
        // A cut at COMMIT returns before the message is sent, so the server never sees it. With
        // BeforeCommitServerUnaware the server side is marked silent, and loop then closes only
        // the client.
        if (fromClient && (armed == Cut::BeforeCommit || armed == Cut::BeforeCommitServerUnaware)
            && isCommit(type, body)) {
            m_cut = Cut::None;
            if (m_refuseAfterCut)
                m_refusing = true;
            ++m_cuts;
            r.serverSilent = armed == Cut::BeforeCommitServerUnaware;
            return false;
        }
        const bool commitDone = !fromClient && type == 'C' && body == QByteArray("COMMIT", 7);
        if (commitDone && armed == Cut::CommitReplyLost) {
            m_cut = Cut::None;
            if (m_refuseAfterCut)
                m_refusing = true;
            ++m_cuts;
            return false;
        }
        if (!sendAll(fromClient ? r.server : r.client, buf.constData(), whole))
            return false;
        buf.remove(0, whole);
        // BeforeReady forwards the COMMIT tag first and closes afterwards, so a ReadyForQuery that
        // follows stays unsent in fromServer.
        if (commitDone && armed == Cut::BeforeReady) {
            m_cut = Cut::None;
            if (m_refuseAfterCut)
                m_refusing = true;
            ++m_cuts;
            return false;
        }
    }
}
