#include "test_db.h"

#include "data/schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {
int g_serial = 0; // test-process local: gives each TestDb its own server database

QString serverConpath()
{
    QString host = qEnvironmentVariable("PGHOST", QStringLiteral("localhost"));
    const QString port = qEnvironmentVariable("PGPORT");
    return QStringLiteral("C") + host + (port.isEmpty() ? QString() : QStringLiteral(":") + port);
}

bool adminExec(const QString& sql, QString* error)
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
        ok = q.exec(sql);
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
    m_ctx = std::make_unique<AppContext>(m_dir.path(), &m_ui);
    if (postgres()) {
        m_serverDb = QStringLiteral("vt_%1_%2_%3")
                         .arg(QCoreApplication::applicationName().toLower().remove(QLatin1Char('-')))
                         .arg(QCoreApplication::applicationPid())
                         .arg(++g_serial);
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
    m_ctx.reset();
    if (!m_serverDb.isEmpty()) {
        QString e;
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_serverDb + QStringLiteral(" WITH (FORCE)"), &e);
    }
}

void TestDb::login(const QString& grp, const QString& rights, const QString& name)
{
    m_ctx->usr_grp = grp;
    m_ctx->usr_right = rights;
    m_ctx->usr_nam = name;
}

std::unique_ptr<Db> TestDb::another() const
{
    auto d = std::make_unique<Db>(m_dir.path());
    if (!m_serverDb.isEmpty())
        d->setServerDatabase(m_serverDb);
    d->db_open();
    return d;
}

void TestDb::exec(const QString& sql, const QVariantList& params)
{
    if (db().exec(sql, params) < 0)
        QFAIL(qPrintable(QStringLiteral("%1: %2").arg(sql, db().lastError())));
}

QVariant TestDb::scalar(const QString& sql, const QVariantList& params)
{
    Recordset r;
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
