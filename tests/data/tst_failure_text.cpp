#include "data/db.h"

#include <QTest>

namespace {
const QString kLockWait = QStringLiteral("다른 작업장에서 저장하고 있습니다. 잠시 후 다시 시도하세요!");
const QString kLost = QStringLiteral("데이터베이스 연결이 끊어졌습니다. 잠시 후 다시 시도하세요!");
const QString kEngine = QStringLiteral("the engine's own words");
} // namespace

// Which failures the program reports in its own words: a lock another workstation held past
// the wait, and a connection the server ended or lost; every other failure keeps the
// engine's text for the user to pass on.
class TstFailureText : public QObject {
    Q_OBJECT
private slots:
    void reportedAs_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("connectionGone");
        QTest::addColumn<QString>("expected");
        const int pg = int(Engine::Postgres);
        const int lite = int(Engine::Sqlite);

        QTest::newRow("server lock not available") << pg << "55P03" << false << kLockWait;
        QTest::newRow("server connection failure") << pg << "08006" << false << kLost;
        QTest::newRow("server connection does not exist") << pg << "08003" << false << kLost;
        // The server answers some protocol slips with this code and keeps the session.
        QTest::newRow("server protocol violation, session goes on") << pg << "08P01" << false << kEngine;
        QTest::newRow("server protocol violation, connection closed") << pg << "08P01" << true << kLost;
        QTest::newRow("server ended by an administrator") << pg << "57P01" << false << kLost;
        QTest::newRow("server crash shutdown") << pg << "57P02" << false << kLost;
        QTest::newRow("server cannot connect now") << pg << "57P03" << false << kLost;
        QTest::newRow("server idle-session timeout") << pg << "57P05" << false << kLost;
        QTest::newRow("server idle-in-transaction timeout") << pg << "25P03" << false << kLost;
        // A closed socket: the driver has no code, the connection's state tells.
        QTest::newRow("server connection closed without a code") << pg << "" << true << kLost;
        QTest::newRow("server failure without a code") << pg << "" << false << kEngine;
        QTest::newRow("server unique violation") << pg << "23505" << false << kEngine;
        QTest::newRow("server syntax error") << pg << "42601" << false << kEngine;
        QTest::newRow("server statement cancelled") << pg << "57014" << false << kEngine;
        QTest::newRow("file busy") << lite << "5" << false << kLockWait;
        QTest::newRow("file busy, snapshot") << lite << "517" << false << kLockWait;
        QTest::newRow("file unique violation") << lite << "2067" << false << kEngine;
        QTest::newRow("file syntax error") << lite << "1" << false << kEngine;
    }
    void reportedAs()
    {
        QFETCH(int, engine);
        QFETCH(QString, code);
        QFETCH(bool, connectionGone);
        QFETCH(QString, expected);
        const QString shown = failureText(Engine(engine), code, kEngine, connectionGone);
        QCOMPARE(shown, expected);
        // The program's own words are shown alone; the engine's follow the form's words.
        QCOMPARE(isOwnFailureText(shown), expected != kEngine);
    }
};

QTEST_GUILESS_MAIN(TstFailureText)
#include "tst_failure_text.moc"
