#include "data/db.h"

#include "data/direct_statements.h"
#include "data/engine_library.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QThread>
#include <sqlite3.h>

namespace {

// The server password when libpq has none of its own; kept in a setting so it can be
// changed without a new build. Never logged or shown.
QString serverPassword(const QString& programDir)
{
    QSettings s(QDir(programDir).filePath(QStringLiteral("veltrane.ini")), QSettings::IniFormat);
    return s.value(QStringLiteral("database/password"), QStringLiteral("dbk_7381")).toString();
}

// A password file of libpq's own; it may hold no line for this server, so its presence
// only says that an open without a password is worth trying first.
bool passwordFileExists()
{
    const QString passfile = qEnvironmentVariable("PGPASSFILE");
    if (!passfile.isEmpty())
        return QFileInfo::exists(passfile);
    return QFileInfo::exists(QDir::home().filePath(QStringLiteral(".pgpass")));
}

// A statement without values runs as it stands (the server cannot prepare DDL);
// every value always goes in as a bound parameter.
bool run(QSqlQuery& q, const QString& sql, const QVariantList& params)
{
    if (params.isEmpty())
        return q.exec(sql);
    if (!q.prepare(sql))
        return false;
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    return q.exec();
}

} // namespace

QString lockWaitMessage()
{
    return QStringLiteral("다른 작업장에서 저장하고 있습니다. 잠시 후 다시 시도하세요!");
}

QString connectionLostMessage()
{
    return QStringLiteral("데이터베이스 연결이 끊어졌습니다. 잠시 후 다시 시도하세요!");
}

QString saveUnconfirmedMessage()
{
    return QStringLiteral("데이터베이스 연결이 끊어져 저장 여부를 확인하지 못하였습니다. "
                          "목록에서 확인한 후 저장되지 않았으면 다시 저장하세요!");
}

QString serverTooOldMessage()
{
    return QStringLiteral("데이터베이스 서버의 버전이 낮습니다. PostgreSQL 10 이상의 서버가 필요합니다!");
}

bool isOwnFailureText(const QString& failure)
{
    return failure == lockWaitMessage() || failure == connectionLostMessage() || failure == saveUnconfirmedMessage()
        || failure == serverTooOldMessage();
}

QString failureText(Engine engine, const QString& nativeCode, const QString& text, bool connectionGone)
{
    if (engine == Engine::Sqlite) {
        bool number = false;
        const int code = nativeCode.toInt(&number);
        // Extended codes keep the primary code in their low byte.
        return number && (code & 0xff) == SQLITE_BUSY ? lockWaitMessage() : text;
    }
    if (nativeCode == QLatin1String("55P03"))
        return lockWaitMessage();
    // The server answers some protocol slips with this code and keeps the session: telling
    // the user to try again would only repeat the slip, and hide the engine's words.
    if (nativeCode == QLatin1String("08P01") && !connectionGone)
        return text;
    // Class 08 is the connection's own failures; the others end the session: an
    // administrator or a shutdown, a server not yet accepting, the idle bounds.
    static const QStringList ended = {QStringLiteral("57P01"), QStringLiteral("57P02"), QStringLiteral("57P03"),
                                      QStringLiteral("57P05"), QStringLiteral("25P03")};
    if (connectionGone || nativeCode.startsWith(QLatin1String("08")) || ended.contains(nativeCode))
        return connectionLostMessage();
    return text;
}

bool readConpath(const QString& programDir, QString* text)
{
    QFile f(QDir(programDir).filePath(QStringLiteral("CONPATH.txt")));
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return false;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    QString joined;
    while (!in.atEnd())
        joined += in.readLine();
    if (in.status() != QTextStream::Ok)
        return false;
    *text = joined;
    return true;
}

Db::Db(QString programDir) : m_programDir(std::move(programDir))
{
    m_connName = QStringLiteral("veltrane_%1").arg(quintptr(this), 0, 16);
}

Db::~Db()
{
    rs_close();
    db_close();
}

QSqlDatabase Db::con() const
{
    return QSqlDatabase::database(m_connName + QString::number(m_generation), false);
}

bool Db::isOpen() const
{
    return m_engine != Engine::None && con().isOpen();
}

void Db::db_close()
{
    if (m_engine == Engine::None && !QSqlDatabase::contains(m_connName + QString::number(m_generation)))
        return;
    const QString name = m_connName + QString::number(m_generation);
    m_prepared.clear();
    if (m_direct)
        m_direct->clear();
    {
        QSqlDatabase d = QSqlDatabase::database(name, false);
        if (d.isOpen())
            d.close();
    }
    QSqlDatabase::removeDatabase(name);
    m_openTarget.clear();
    m_engine = Engine::None;
    m_serverVersion = 0;
    m_inTransaction = false;
    ++m_generation;
}

bool Db::db_open()
{
    m_rs = Recordset();
    QString text;
    if (!readConpath(m_programDir, &text) || text.isEmpty()) {
        db_close();
        setError(QStringLiteral("CONPATH.txt"));
        return false;
    }
    const bool embedded = text.at(0) == QLatin1Char('S');
    const QString path = QDir(m_programDir).filePath(QStringLiteral("PGM.db"));
    // What the file names, as compared with the open connection: the same target keeps it.
    const QString target = embedded ? QStringLiteral("S") + path
                                    : QStringLiteral("P") + text.mid(1) + QLatin1Char('/') + m_serverDatabase;
    if (target == m_openTarget && isOpen() && !m_inTransaction && answers())
        return true;

    db_close();
    m_openTarget.clear();
    const QString name = m_connName + QString::number(m_generation);
    if (embedded) {
        m_dbStr = QStringLiteral("sqlite:") + path;
        if (!m_allowCreate && !QFileInfo::exists(path)) {
            setError(QStringLiteral("PGM.db"));
            return false;
        }
        bool readable = false;
        {
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            d.setDatabaseName(path);
            if (!d.open()) {
                setError(d.lastError().text());
                return false;
            }
            m_engine = Engine::Sqlite;
            // Another workstation's write waits its turn instead of failing at once: a
            // connection that cannot wait is no connection to save through.
            if (applyWaitBounds()) {
                // SQLite opens a file lazily: one read of its header tells a damaged or
                // foreign file from a database before anyone counts on it.
                QSqlQuery q(d);
                readable = q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) && q.next();
                if (readable)
                    q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
                else
                    setError(q.lastError());
            }
        }
        if (!readable) {
            const QString why = m_lastError;
            db_close();
            setError(why);
            return false;
        }
        m_openedFileBirth = QFileInfo(path).fileTime(QFileDevice::FileBirthTime);
    } else {
        const QString server = text.mid(1);
        QString host = server;
        int port = -1;
        const int colon = int(server.lastIndexOf(QLatin1Char(':')));
        if (colon > 0) {
            bool ok = false;
            const int p = server.mid(colon + 1).toInt(&ok);
            if (ok) {
                host = server.left(colon);
                port = p;
            }
        }
        m_dbStr = QStringLiteral("postgresql://%1/%2").arg(server, m_serverDatabase);
        if (host.isEmpty()) {
            setError(QStringLiteral("server"));
            return false;
        }
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        d.setHostName(host);
        if (port > 0)
            d.setPort(port);
        d.setDatabaseName(m_serverDatabase);
        if (qEnvironmentVariableIsEmpty("PGUSER"))
            d.setUserName(QStringLiteral("veltrane"));
        d.setConnectOptions(QStringLiteral("connect_timeout=5"));
        // PGPASSWORD, when set, is libpq's to use. Otherwise a password file is tried
        // first, and the program's own password once more when the file has no line
        // that fits this server.
        const bool envPassword = !qEnvironmentVariableIsEmpty("PGPASSWORD");
        const bool tryFile = !envPassword && passwordFileExists();
        if (!envPassword && !tryFile)
            d.setPassword(serverPassword(m_programDir));
        bool opened = d.open();
        if (!opened && tryFile) {
            d.close();
            d.setPassword(serverPassword(m_programDir));
            opened = d.open();
        }
        if (!opened) {
            setError(d.lastError().text());
            return false;
        }
        m_engine = Engine::Postgres;
        // The server says its version as the session starts; what the program asks of it
        // is what PostgreSQL 10 has, and an older one would fail at the first save instead.
        if (!readServerVersion(&m_serverVersion) || m_serverVersion < kOldestServerVersion) {
            const QString why = m_serverVersion > 0 ? serverTooOldMessage() : m_lastError;
            db_close();
            setError(why);
            return false;
        }
        if (!applyWaitBounds()) {
            const QString why = m_lastError;
            db_close();
            setError(why);
            return false;
        }
    }
    m_openTarget = target;
    return true;
}

void Db::setError(const QSqlError& e)
{
    const bool gone = m_engine == Engine::Postgres && enginelib::connectionGone(enginelib::postgresHandle(*this));
    m_lastError = failureText(m_engine, e.nativeErrorCode(), e.text(), gone);
}

void Db::setNotOpen()
{
    setError(m_engine == Engine::None ? QStringLiteral("database is not open") : connectionLostMessage());
}

bool Db::setWaitBounds(int lockWaitMs, int idleInTransactionMs)
{
    m_lockWaitMs = lockWaitMs;
    m_idleInTransactionMs = idleInTransactionMs;
    return !isOpen() || applyWaitBounds();
}

bool Db::applyWaitBounds()
{
    if (m_engine == Engine::Sqlite) {
        // The file has no sessions a server could end: a writer that stops holds its lock
        // until its process goes, which the operating system sees to.
        sqlite3* h = enginelib::sqliteHandle(*this);
        if (!h) {
            setError(QStringLiteral("no handle of the embedded database"));
            return false;
        }
        if (sqlite3_busy_timeout(h, m_lockWaitMs) != SQLITE_OK) {
            setError(enginelib::liteMessage(h));
            return false;
        }
        return true;
    }
    // Per session, so a server shared with other programs keeps its own settings. A server
    // before 12 writes a double with 15 significant digits unless asked for more, and a
    // figure read back must be the one stored; from 12 on any positive setting gives the
    // shortest exact text, as it does by default.
    QSqlQuery q(con());
    if (!run(q,
             QStringLiteral("SELECT set_config('lock_timeout', ?, false),"
                            " set_config('idle_in_transaction_session_timeout', ?, false),"
                            " set_config('extra_float_digits', '3', false)"),
             {QString::number(m_lockWaitMs), QString::number(m_idleInTransactionMs)})) {
        setError(q.lastError());
        return false;
    }
    return true;
}

bool Db::readServerVersion(int* version)
{
    *version = 0;
    // The client library keeps what the server said at the start; asking costs a round trip.
    if (pg_conn* h = enginelib::postgresHandle(*this)) {
        *version = enginelib::libpq().serverVersion(h);
        if (*version > 0)
            return true;
    }
    QSqlQuery q(con());
    if (!q.exec(QStringLiteral("SELECT current_setting('server_version_num')")) || !q.next()) {
        setError(q.lastError());
        return false;
    }
    *version = q.value(0).toInt();
    return *version > 0;
}

QString Db::materializedAs() const
{
    if (m_engine == Engine::Postgres && m_serverVersion < 120000)
        return QStringLiteral("AS");
    return QStringLiteral("AS MATERIALIZED");
}

bool Db::answers()
{
    if (m_engine == Engine::Sqlite) {
        // An open handle outlives its file: a PGM.db removed or replaced since must not
        // keep reading as connected, nor one overwritten (the header read tells).
        const QFileInfo f(QDir(m_programDir).filePath(QStringLiteral("PGM.db")));
        if (!f.exists() || f.fileTime(QFileDevice::FileBirthTime) != m_openedFileBirth)
            return false;
        QSqlQuery q(con());
        return q.exec(QStringLiteral("PRAGMA schema_version")) && q.next();
    }
    // A server connection can be gone (server restarted, backend ended) without the
    // client knowing until it asks: one round trip tells.
    QSqlQuery q(con());
    return q.exec(QStringLiteral("SELECT 1")) && q.next();
}

Found Db::query(const QString& sql, const QVariantList& params, Recordset* out)
{
    if (!isOpen()) {
        setNotOpen();
        if (out)
            *out = Recordset();
        return Found::Failed;
    }
    QSqlQuery q(con());
    q.setForwardOnly(true);
    if (!run(q, sql, params)) {
        setError(q.lastError());
        if (out)
            *out = Recordset();
        return Found::Failed;
    }
    return readRows(q, out);
}

Found Db::lookup(const QString& sql, const QVariantList& params, Recordset* out)
{
    if (params.isEmpty())
        return query(sql, params, out);
    QSqlQuery* q = isOpen() ? prepared(sql) : nullptr;
    if (!q) {
        if (!isOpen())
            setNotOpen();
        if (out)
            *out = Recordset();
        return Found::Failed;
    }
    for (int i = 0; i < params.size(); ++i)
        q->bindValue(i, params[i]);
    Found f = Found::Failed;
    if (q->exec()) {
        f = readRows(*q, out);
    } else {
        setError(q->lastError());
        if (out)
            *out = Recordset();
    }
    // Done with its result: the statement keeps its preparation but holds no lock.
    q->finish();
    return f;
}

Found Db::readRows(QSqlQuery& q, Recordset* out)
{
    const QSqlRecord rec = q.record();
    QStringList cols;
    cols.reserve(rec.count());
    for (int i = 0; i < rec.count(); ++i)
        cols << rec.fieldName(i);
    QVector<QVector<QVariant>> rows;
    while (q.next()) {
        QVector<QVariant> r(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            r[i] = q.value(i);
        rows.push_back(std::move(r));
        if (!out)
            break;
    }
    if (q.lastError().isValid()) {
        setError(q.lastError());
        if (out)
            *out = Recordset();
        return Found::Failed;
    }
    const bool any = !rows.isEmpty();
    if (out)
        *out = Recordset(cols, std::move(rows));
    return any ? Found::Row : Found::NoRow;
}

bool Db::rs_open(const QString& sql, const QVariantList& params)
{
    return query(sql, params, &m_rs) == Found::Row;
}

void Db::rs_close()
{
    m_rs = Recordset();
}

int Db::exec(const QString& sql, const QVariantList& params)
{
    if (!isOpen()) {
        setNotOpen();
        return -1;
    }
    if (params.isEmpty()) {
        QSqlQuery q(con());
        if (!q.exec(sql)) {
            setError(q.lastError());
            return -1;
        }
        const int n = q.numRowsAffected();
        return n < 0 ? 0 : n;
    }
    QSqlQuery* prepared = this->prepared(sql);
    if (!prepared)
        return -1;
    QSqlQuery& q = *prepared;
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    const bool ok = q.exec();
    const int n = ok ? q.numRowsAffected() : -1;
    if (!ok)
        setError(q.lastError());
    // Done with its result: the statement keeps its preparation but holds no lock.
    q.finish();
    return n < 0 && ok ? 0 : n;
}

int Db::execMany(const QString& sql, const QVariantList& params)
{
    if (!isOpen()) {
        setNotOpen();
        return -1;
    }
    if (!m_direct)
        m_direct = std::make_unique<DirectStatements>(*this);
    if (params.isEmpty() || !m_direct->available())
        return exec(sql, params);
    QString error;
    const int n = m_direct->exec(sql, params, &error);
    if (n < 0)
        setError(error);
    return n;
}

Found Db::lookupMany(const QString& sql, const QVariantList& params, Recordset* out)
{
    if (!isOpen()) {
        setNotOpen();
        if (out)
            *out = Recordset();
        return Found::Failed;
    }
    if (!m_direct)
        m_direct = std::make_unique<DirectStatements>(*this);
    if (params.isEmpty() || !m_direct->available())
        return lookup(sql, params, out);
    QString error;
    const Found f = m_direct->query(sql, params, out, &error);
    if (f == Found::Failed)
        setError(error);
    return f;
}

QSqlQuery* Db::prepared(const QString& sql)
{
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        // A handful of statements repeat (the writers', the imports'); anything past that
        // is one-off text, so the cache starts over rather than growing with it.
        if (m_prepared.size() >= 64)
            m_prepared.clear();
        auto q = std::make_unique<QSqlQuery>(con());
        q->setForwardOnly(true);
        if (!q->prepare(sql)) {
            setError(q->lastError());
            return nullptr;
        }
        it = m_prepared.emplace(sql, std::move(q)).first;
    }
    return it->second.get();
}

bool Db::beginWrite()
{
    if (!isOpen()) {
        setNotOpen();
        return false;
    }
    if (m_inTransaction) {
        setError(QStringLiteral("a transaction is already open"));
        return false;
    }
    QSqlQuery q(con());
    // IMMEDIATE takes the write lock at once, so a write transaction never fails
    // half-way because another workstation started writing after it read.
    const bool ok = m_engine == Engine::Sqlite ? q.exec(QStringLiteral("BEGIN IMMEDIATE"))
                                                : q.exec(QStringLiteral("BEGIN"));
    if (!ok) {
        setError(q.lastError());
        return false;
    }
    m_inTransaction = true;
    return true;
}

bool Db::commit()
{
    if (!m_inTransaction)
        return false;
    // A connection lost with COMMIT's reply leaves the save stored or not; the number the
    // server gave the transaction is what it can be asked about afterwards. A transaction
    // that wrote nothing has no number and leaves nothing to settle.
    QString xid;
    if (m_engine == Engine::Postgres) {
        QSqlQuery q(con());
        if (!q.exec(QStringLiteral("SELECT txid_current_if_assigned()")) || !q.next()) {
            setError(q.lastError());
            rollback();
            return false;
        }
        if (!q.value(0).isNull())
            xid = q.value(0).toString();
    }
    QSqlQuery q(con());
    if (!q.exec(QStringLiteral("COMMIT"))) {
        setError(q.lastError());
        if (!xid.isEmpty() && m_lastError == connectionLostMessage()) {
            m_inTransaction = false;
            return settleLostCommit(xid);
        }
        rollback();
        return false;
    }
    m_inTransaction = false;
    return true;
}

bool Db::settleLostCommit(const QString& xid)
{
    // Whatever the form still reads from the shared recordset stays as it was.
    const QString target = m_openTarget;
    Recordset kept = std::move(m_rs);
    const bool reopened = db_open();
    m_rs = std::move(kept);
    // Another database named in CONPATH.txt meanwhile knows nothing of this transaction.
    if (!reopened || m_openTarget != target) {
        setError(saveUnconfirmedMessage());
        return false;
    }
    const auto status = [this, &xid](QString* s) {
        Recordset r;
        if (query(QStringLiteral("SELECT txid_status(CAST(? AS bigint))"), {xid}, &r) != Found::Row)
            return false;
        *s = r.value(0).toString();
        return true;
    };
    QString s;
    if (!status(&s)) {
        setError(saveUnconfirmedMessage());
        return false;
    }
    if (s == QLatin1String("in progress")) {
        // The old session has not yet seen its connection go (a dropped network can hide
        // that for long), or is still inside the COMMIT. Ending it settles the transaction
        // one way or the other and frees the locks it holds, which the user's next try
        // would otherwise wait for.
        endSessionOf(xid);
        if (!status(&s)) {
            setError(saveUnconfirmedMessage());
            return false;
        }
    }
    if (s == QLatin1String("committed"))
        return true;
    // Still in progress (the session outlasted the wait), or no status at all, which would
    // mean a number too old for the server to remember: not known.
    setError(s == QLatin1String("aborted") ? connectionLostMessage() : saveUnconfirmedMessage());
    return false;
}

void Db::endSessionOf(const QString& xid)
{
    // The session is found by the lock every transaction holds on its own number (the
    // lower 32 bits of the full one).
    const QString own = QString::number(xid.toULongLong() & 0xffffffffULL);
    Recordset holder;
    if (query(QStringLiteral("SELECT l.pid, CAST(a.backend_start AS text) FROM pg_locks l"
                             " LEFT JOIN pg_stat_activity a ON a.pid = l.pid"
                             " WHERE l.locktype = 'transactionid' AND l.mode = 'ExclusiveLock' AND l.granted"
                             " AND l.transactionid = CAST(? AS xid)"),
              {own}, &holder)
        != Found::Row)
        return;
    endSession(holder.value(0), holder.value(1));
}

bool Db::endSession(const QVariant& pid, const QVariant& started)
{
    Recordset ended;
    if (query(QStringLiteral("SELECT pg_terminate_backend(CAST(? AS integer))"), {pid}, &ended) != Found::Row
        || !ended.value(0).toBool())
        return false;
    // The server ends a session at its next chance, not at once; its transaction settles
    // and its locks go as it does.
    QDeadlineTimer deadline(kEndSessionWaitMs);
    for (;;) {
        switch (query(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = CAST(? AS integer)"
                                     " AND CAST(backend_start AS text) = ?"),
                      {pid, started})) {
        case Found::NoRow:
            return true;
        case Found::Failed:
            return false;
        case Found::Row:
            break;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kEndSessionPollMs);
    }
}

void Db::rollback()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    // A session the server has ended (idle too long inside this transaction) rolled back
    // with it; the next db_open connects again.
    if (!con().isOpen())
        return;
    QSqlQuery q(con());
    q.exec(QStringLiteral("ROLLBACK"));
}

Transaction::Transaction(Db& db, Mode mode) : m_db(db)
{
    if (!m_db.beginWrite()) {
        m_error = m_db.lastError();
        return;
    }
    m_open = true;
    // An embedded database has one writer at a time from BEGIN IMMEDIATE on; a server
    // needs the table lock. Readers are never held up by it.
    if (mode != Plain && m_db.engine() == Engine::Postgres
        && m_db.exec(QStringLiteral("LOCK TABLE TC1 IN EXCLUSIVE MODE")) < 0) {
        m_error = m_db.lastError();
        rollback();
        return;
    }
    if (mode == TakeMovementNumbers) {
        Recordset r;
        if (m_db.query(QStringLiteral("SELECT COALESCE(MAX(idx),0) AS m FROM TC1"), {}, &r) != Found::Row) {
            m_error = m_db.lastError();
            rollback();
            return;
        }
        m_nextIdx = r.value(0).toLongLong() + 1;
    }
    m_ok = true;
}

Transaction::~Transaction()
{
    rollback();
}

bool Transaction::commit()
{
    if (!m_open)
        return false;
    m_open = false;
    if (!m_db.commit()) {
        m_error = m_db.lastError();
        return false;
    }
    return true;
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    m_db.rollback();
}
