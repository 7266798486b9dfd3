/*
 * Builds a throwaway test database in a temporary directory. When VELTRANE_TEST_ENGINE is pg it
 * uses a fresh server database named from the application, process id and a serial; otherwise
 * CONPATH.txt holds S, and that file is written before initDatabase and db_open. Server databases
 * are created and dropped over a separate admin connection to the postgres database. The helpers
 * then insert seed rows, read rows back for checks, open further connections or workstations on
 * the same database, and install triggers that make writes fail.
 */
#include "test_db.h"

#include "common/ui.h"
#include "data/schema.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {
int g_serial = 0; // test-process local: gives each TestDb its own server database

// The result is PGHOST with an optional PGPORT after a C prefix: for example "Cdbhost:5433", or
// "Clocalhost" when no port is set.
QString serverConpath()
{
    QString host = qEnvironmentVariable("PGHOST", QStringLiteral("localhost"));
    const QString port = qEnvironmentVariable("PGPORT");
    return QStringLiteral("C") + host + (port.isEmpty() ? QString() : QStringLiteral(":") + port);
}

// One named admin connection is reused across calls and opened on first use. Parameters are bound
// in order to ? placeholders through prepare; without parameters the SQL runs directly.
bool adminExec(const QString& sql, QString* error, const QVariantList& params = {})
{
    const QString name = QStringLiteral("vt_admin");
    bool ok = false;
    {
        QSqlDatabase d = QSqlDatabase::contains(name) ? QSqlDatabase::database(name)
                                                      : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        d.setHostName(qEnvironmentVariable("PGHOST", QStringLiteral("localhost")));
        if (!qEnvironmentVariableIsEmpty("PGPORT"))
            d.setPort(qEnvironmentVariable("PGPORT").toInt());
        d.setDatabaseName(QStringLiteral("postgres"));
        if (!d.isOpen() && !d.open()) {
            *error = d.lastError().text();
            return false;
        }
        QSqlQuery q(d);
        if (params.isEmpty()) {
            ok = q.exec(sql);
        } else {
            ok = q.prepare(sql);
            for (const QVariant& p : params)
                q.addBindValue(p);
            // A failed prepare skips exec and leaves the prepare's error in the message.
            ok = ok && q.exec();
        }
        if (!ok)
            *error = q.lastError().text();
    }
    return ok;
}
} // namespace

bool TestDb::postgres()
{
    return qEnvironmentVariable("VELTRANE_TEST_ENGINE") == QLatin1String("pg");
}

TestDb::TestDb()
{
    // Forms under test get the keyboard and locale the program sets up in main().
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        useDesktopConventions(*app);
    m_ctx = std::make_unique<AppContext>(m_dir.path(), &m_ui);
    if (postgres()) {
        // For example application "My-Tests", pid 4321 and the first TestDb give
        // vt_mytests_4321_1. Lowercasing and removing hyphens keep the name a plain identifier.
        m_serverDb = QStringLiteral("vt_%1_%2_%3")
                         .arg(QCoreApplication::applicationName().toLower().remove(QLatin1Char('-')))
                         .arg(QCoreApplication::applicationPid())
                         .arg(++g_serial);
        // A leftover database of the same name is dropped first. If either step fails, m_error
        // holds the reason and m_ok stays false.
        if (!adminExec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_serverDb, &m_error)
            || !adminExec(QStringLiteral("CREATE DATABASE ") + m_serverDb, &m_error))
            return;
        m_ctx->db().setServerDatabase(m_serverDb);
        writeConpath(serverConpath().toUtf8());
    } else {
        writeConpath("S");
    }
    if (!initDatabase(m_dir.path(), m_serverDb.isEmpty() ? QStringLiteral("veltrane_b") : m_serverDb, &m_error))
        return;
    m_ok = db().db_open();
    if (!m_ok)
        m_error = db().lastError();
}

TestDb::~TestDb()
{
    // The context, which holds the test's own Db, is destroyed before the database is dropped.
    m_ctx.reset();
    if (m_serverDb.isEmpty())
        return;
    // A database is dropped only once nobody is connected to it: sessions a test left open
    // on purpose (a relay's, another workstation's) are ended first, and DROP DATABASE
    // itself waits a few seconds for ended sessions to go. A connection made meanwhile
    // (a relay reconnecting) has the next round end it.
    QString e;
    // There are at most three rounds, and the last error is kept for the warning below.
    for (int round = 0; round < 3; ++round) {
        adminExec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                                 " WHERE datname = ? AND pid <> pg_backend_pid()"),
                  &e, {m_serverDb});
        if (adminExec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_serverDb, &e))
            return;
    }
    qWarning("test database %s left on the server: %s", qPrintable(m_serverDb), qPrintable(e));
}

void TestDb::login(const QString& grp, const QString& rights, const QString& name)
{
    m_ctx->usr_grp = grp;
    m_ctx->usr_right = rights;
    m_ctx->usr_nam = name;
}

// Looks up the session's start time first and passes the pid together with it to endSession. The
// result is false when the pid has no session or the end fails.
bool TestDb::endSession(Db& by, qlonglong pid)
{
    Recordset session;
    return by.query(QStringLiteral("SELECT CAST(backend_start AS text) FROM pg_stat_activity"
                                   " WHERE pid = CAST(? AS integer)"),
                    {pid}, &session)
            == Found::Row
        && by.endSession(pid, session.value(0));
}

// Returns a separate connection to the same directory and database, as a second program would
// open. It is opened but the result of the open is not checked.
std::unique_ptr<Db> TestDb::another() const
{
    auto d = std::make_unique<Db>(m_dir.path());
    if (!m_serverDb.isEmpty())
        d->setServerDatabase(m_serverDb);
    d->db_open();
    return d;
}

// Returns a second workstation with its own Ui that shares the data directory and database, logged
// in with the group, rights and name fixed here.
std::unique_ptr<AppContext> TestDb::anotherWorkstation(ScriptedUi* ui) const
{
    auto c = std::make_unique<AppContext>(m_dir.path(), ui);
    if (!m_serverDb.isEmpty())
        c->db().setServerDatabase(m_serverDb);
    c->usr_grp = QStringLiteral("통합관리");
    c->usr_right = QStringLiteral("11111");
    c->usr_nam = QStringLiteral("chief");
    c->db().db_open();
    return c;
}

void TestDb::exec(const QString& sql, const QVariantList& params)
{
    // QFAIL returns only from this helper, so the calling test goes on running but is marked
    // failed.
    if (db().exec(sql, params) < 0)
        QFAIL(qPrintable(QStringLiteral("%1: %2").arg(sql, db().lastError())));
}

QVariant TestDb::scalar(const QString& sql, const QVariantList& params)
{
    Recordset r;
    // No row, or a failed query, gives an invalid QVariant.
    if (db().query(sql, params, &r) != Found::Row)
        return {};
    return r.value(0);
}

void TestDb::writeConpath(const QByteArray& content)
{
    QFile f(m_dir.path() + QStringLiteral("/CONPATH.txt"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

QStringList TestDb::rows(const QString& sql, const QVariantList& params, const QList<int>& asNumbers)
{
    return rows(db(), sql, params, asNumbers);
}

QStringList TestDb::rows(Db& db, const QString& sql, const QVariantList& params, const QList<int>& asNumbers)
{
    Recordset r;
    if (db.query(sql, params, &r) == Found::Failed)
        QTest::qFail(qPrintable(QStringLiteral("%1: %2").arg(sql, db.lastError())), __FILE__, __LINE__);
    QStringList out;
    for (; !r.eof(); r.next()) {
        QStringList fields;
        for (int c = 0; c < r.columnCount(); ++c)
            fields << (asNumbers.contains(c) ? QString::number(r.value(c).toDouble()) : r.value(c).toString());
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

namespace {
// Text for a NOT NULL column: a string left out is bound as empty, not as NULL.
QVariant text(const QString& s)
{
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}
} // namespace

void TestDb::addPartners(const QList<Partner>& partners)
{
    for (const Partner& p : partners)
        exec(QStringLiteral("INSERT INTO TB1 (chk, gbn, nam, dam, tel, fax, big) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {text(p.chk), text(p.gbn), text(p.nam), text(p.dam), text(p.tel), text(p.fax), text(p.big)});
}

void TestDb::addLocations(const QStringList& names)
{
    for (const QString& n : names)
        addPartners({{QStringLiteral("D"), QStringLiteral("관리그룹"), n}});
}

void TestDb::addItems(const QList<Item>& items)
{
    for (const Item& i : items)
        exec(QStringLiteral("INSERT INTO TB2 (lev, gbn, cod, nam, kyu, dan, ipt, cht, stc, big)"
                            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {i.lev, text(i.gbn), text(i.cod), text(i.nam), text(i.kyu), text(i.dan), i.ipt, i.cht, i.stc, text(i.big)});
}

void TestDb::addMovement(const Movement& m)
{
    // Only the exact text 입고 counts as incoming; any other chk fills the cht_ columns, and the
    // rest of the row is the same.
    const bool in = m.chk == QStringLiteral("입고");
    const QString figures = in ? QStringLiteral("ipt_cnt, ipt_mon, ipt_tot") : QStringLiteral("cht_cnt, cht_mon, cht_tot");
    exec(QStringLiteral("INSERT INTO TC1 (idx, grp, chk, mgm, gbn, dat, cst, cod, %1, big, usr, fle, pdx, rdx)"
                        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
             .arg(figures),
         {m.idx, text(m.grp), text(m.chk), text(m.mgm), text(m.gbn), text(m.dat), text(m.cst), text(m.cod), m.cnt,
          m.mon, m.tot, text(m.big), text(m.usr), text(m.fle), m.pdx, m.rdx});
}

void TestDb::addBom(const QList<BomLine>& lines)
{
    for (const BomLine& l : lines)
        exec(QStringLiteral("INSERT INTO LK1 (mcod, scod, cnt) VALUES (?, ?, ?)"), {text(l.mcod), text(l.scod), l.cnt});
}

void TestDb::setClosingDate(const QString& dat)
{
    exec(QStringLiteral("INSERT INTO TA3 (dat, big) VALUES (?, '')"), {dat});
}

void TestDb::refuseWrites(const QString& event, const QString& table, const QString& when, const QString& message)
{
    // The static serial gives each trigger and function a new name within the process, for example
    // tc1_refuse1 and then tc1_refuse2.
    static int serial = 0;
    const QString name = QStringLiteral("%1_refuse%2").arg(table.toLower()).arg(++serial);
    QString quoted = message;
    // Single quotes are doubled so the message fits inside an SQL string literal.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    if (postgres()) {
        // The server needs a trigger function that raises the message. The trigger fires before
        // each row of the event, and only when the WHEN condition holds if one is given.
        exec(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION '%2'; END $$")
                 .arg(name, quoted));
        // EXECUTE PROCEDURE: the one spelling every server from 10 on takes.
        exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW %4 EXECUTE PROCEDURE %1()")
                 .arg(name, event, table, when.isEmpty() ? QString() : QStringLiteral("WHEN (%1)").arg(when)));
    } else {
        // In the local engine the trigger body itself raises ABORT with the message, which fails
        // the statement.
        exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 %4 BEGIN SELECT RAISE(ABORT, '%5'); END")
                 .arg(name, event, table, when.isEmpty() ? QString() : QStringLiteral("WHEN %1").arg(when), quoted));
    }
}
