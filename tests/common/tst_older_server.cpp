#include "data/db.h"
#include "receiving/fc_10_add1.h"
#include "shell/a_main.h"
#include "form_helpers.h"
#include "quick_entry_seed.h"
#include "server_proxy.h"
#include "test_db.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {
const QString kTooOld = QStringLiteral("데이터베이스 서버의 버전이 낮습니다. PostgreSQL 10 이상의 서버가 필요합니다!");
} // namespace

// The program on a server that says it is older than the one the tests run on, through a
// relay that tells the client library the older version and refuses what such a server
// refuses.
class TstOlderServer : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (!TestDb::postgres())
            QSKIP("a server's version only");
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_proxy = std::make_unique<ServerProxy>();
        QString error;
        QVERIFY2(m_proxy->start(&error), qPrintable(error));
    }
    void cleanup()
    {
        m_db.reset();
        m_proxy.reset();
    }

    void loginByVersion_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("usr_nam");
        QTest::newRow("9.6 refused") << QByteArray("9.6.24") << kTooOld << QString();
        QTest::newRow("10 taken") << QByteArray("10.23") << QString() << QStringLiteral("chief");
        QTest::newRow("10 beta taken") << QByteArray("10beta1") << QString() << QStringLiteral("chief");
    }
    // The login is the first connection a workstation makes: an older server is refused
    // there, in words that name the server it needs, and nobody is logged in.
    void loginByVersion()
    {
        QFETCH(QByteArray, version);
        QFETCH(QString, told);
        QFETCH(QString, usr_nam);
        throughRelay(version);
        A_main w(m_db->ctx());
        child<QLineEdit>(&w, "t_nam")->setText(QStringLiteral("chief"));
        child<QLineEdit>(&w, "t_pas")->setText(QStringLiteral("chief"));
        child<QPushButton>(&w, "cmd_chk")->click();
        QStringList shown;
        for (const ScriptedUi::Message& m : m_db->ui().messages)
            shown << m.text;
        QCOMPARE(shown, told.isEmpty() ? QStringList() : QStringList{told});
        QCOMPARE(m_db->ctx().usr_nam, usr_nam);
        QCOMPARE(m_db->db().isOpen(), told.isEmpty());
    }

    void itemPicker_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QString>("text");
        QTest::newRow("11, a search") << QByteArray("11.22") << QStringLiteral("볼트");
        QTest::newRow("11, every item") << QByteArray("11.22") << QString();
        QTest::newRow("12, a search") << QByteArray("12.22") << QStringLiteral("볼트");
    }
    // The receipt dialog's item search on a server that knows no MATERIALIZED.
    void itemPicker()
    {
        QFETCH(QByteArray, version);
        QFETCH(QString, text);
        const bool before12 = version.startsWith("11.");
        // The relay passes what a server from 12 on takes to the real server, which must
        // take it too.
        if (!before12 && m_db->db().serverVersion() < 120000)
            QSKIP("the server itself is older than 12");
        m_db->login();
        seedQuickEntry(*m_db);
        throughRelay(version);
        QVERIFY2(m_db->db().db_open(), qPrintable(m_db->db().lastError()));
        // The relay refuses as such a server does.
        QCOMPARE(m_db->db().query(QStringLiteral("WITH x AS MATERIALIZED (SELECT 1 AS v) SELECT v FROM x"), {}),
                 before12 ? Found::Failed : Found::Row);
        const int refusedBefore = m_proxy->refusedStatements();

        auto* d = showDialog(new FC_10_add1(m_db->ctx()), QStringLiteral("본사창고"), QStringLiteral("add"));
        m_db->ui().clear();
        pickFirst(m_db->ui(), d->t_ser, text);
        QCOMPARE(d->t_cod->text(), QStringLiteral("M1"));
        QCOMPARE(d->t_nam->text(), QStringLiteral("볼트"));
        QCOMPARE(m_db->ui().messages.size(), 0);
        QCOMPARE(m_proxy->refusedStatements(), refusedBefore);
        delete d;
        flushDeletes();
    }

private:
    // The program connects through the relay from now on, told the server is `version`.
    void throughRelay(const QByteArray& version)
    {
        m_proxy->pretendVersion(version);
        m_db->db().db_close();
        m_db->writeConpath(m_proxy->conpath());
    }

    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<ServerProxy> m_proxy;
};

QTEST_MAIN(TstOlderServer)
#include "tst_older_server.moc"
