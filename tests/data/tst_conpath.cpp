#include "data/db.h"
#include "test_db.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

// How CONPATH.txt in the program folder chooses the database. Server names end in
// ".invalid", a name that never resolves, so a refused connection comes at once.
class TstConpath : public QObject {
    Q_OBJECT

    static void write(const QString& dir, const QByteArray& content)
    {
        QFile f(dir + "/CONPATH.txt");
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

private slots:
    void chooseDatabase_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("dbStr"); // %1 stands for the program folder

        QTest::newRow("S and a second line") << QByteArray("S\r\nx\r\n") << true << "sqlite:%1/PGM.db";
        QTest::newRow("lower-case s names a server") << QByteArray("sSERVER1.invalid") << false
                                                     << "postgresql://SERVER1.invalid/veltrane_b";
        QTest::newRow("C names a server") << QByteArray("CSERVER1.invalid\n") << false
                                          << "postgresql://SERVER1.invalid/veltrane_b";
        QTest::newRow("server name is taken unchanged") << QByteArray("C ab.invalid :5433") << false
                                                        << "postgresql:// ab.invalid :5433/veltrane_b";
        QTest::newRow("empty file") << QByteArray() << false << "";
        QTest::newRow("a letter alone") << QByteArray("C") << false << "postgresql:///veltrane_b";
    }

    void chooseDatabase()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, opens);
        QFETCH(QString, dbStr);
        QTemporaryDir dir;
        QFile db(dir.path() + "/PGM.db"); // an empty file is an empty embedded database
        QVERIFY(db.open(QIODevice::WriteOnly));
        db.close();
        write(dir.path(), content);

        Db d(dir.path());
        QCOMPARE(d.db_open(), opens);
        QCOMPARE(d.isOpen(), opens);
        QCOMPARE(d.db_str(), dbStr.contains("%1") ? dbStr.arg(QDir(dir.path()).absolutePath()) : dbStr);
        if (opens)
            QCOMPARE(d.engine(), Engine::Sqlite);
    }

    void unreadableFileFails_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("missing") << "missing";
        QTest::newRow("a folder of that name") << "folder";
        QTest::newRow("no read permission") << "mode000";
    }

    // The connection string keeps its earlier value and no connection stays open.
    void unreadableFileFails()
    {
        QFETCH(QString, how);
        if (how == "mode000" && geteuid() == 0)
            QSKIP("root reads a file whatever its mode");
        QTemporaryDir dir;
        QFile db(dir.path() + "/PGM.db");
        QVERIFY(db.open(QIODevice::WriteOnly));
        db.close();
        write(dir.path(), "S");
        Db d(dir.path());
        QVERIFY(d.db_open());
        const QString before = d.db_str();

        const QString path = dir.path() + "/CONPATH.txt";
        QVERIFY(QFile::remove(path));
        if (how == "folder")
            QVERIFY(QDir(dir.path()).mkdir("CONPATH.txt"));
        if (how == "mode000") {
            write(dir.path(), "S");
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        }
        QVERIFY(!d.db_open());
        QVERIFY(!d.isOpen());
        QCOMPARE(d.db_str(), before);
        QCOMPARE(d.query("SELECT 1", {}), Found::Failed);
    }

    // The connection is kept from call to call (a temporary table lives as long as its
    // connection), and a CONPATH.txt naming another database switches at the next call.
    void keepsTheConnectionUntilTheFileNamesAnother()
    {
        TestDb t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        Db& db = t.db();
        QVERIFY(db.exec("CREATE TEMP TABLE kept (x integer)") >= 0);
        QVERIFY(db.db_open());
        QVERIFY(db.db_open());
        QCOMPARE(db.query("SELECT * FROM kept", {}), Found::NoRow);

        QFile f(t.dir() + "/CONPATH.txt");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray original = f.readAll();
        f.close();
        t.writeConpath("C127.0.0.1:1"); // loopback, nothing listens: refused at once
        QVERIFY(!db.db_open());
        QVERIFY(!db.isOpen());
        t.writeConpath(original);
        QVERIFY(db.db_open());
        QCOMPARE(db.query("SELECT * FROM kept", {}), Found::Failed);
    }

    // A server connection ended behind the program's back is noticed by the next
    // db_open, which connects again, so the action that follows succeeds.
    void endedServerConnectionIsReopened()
    {
        if (!TestDb::postgres())
            QSKIP("server connections only");
        TestDb t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        Db& db = t.db();
        const qlonglong pid = t.scalar("SELECT pg_backend_pid()").toLongLong();
        auto other = t.another();
        QVERIFY(other->isOpen());
        QVERIFY(TestDb::endSession(*other, pid));
        QVERIFY(db.db_open());
        QVERIFY(t.scalar("SELECT pg_backend_pid()").toLongLong() != pid);
        QVERIFY(db.exec("INSERT INTO TA3 (dat) VALUES ('2026-01-01')") == 1);
    }

    // A PGM.db that is no database (a copied text file, a damaged file) is no connection,
    // whether it was so at the start or became so while the program ran.
    void fileThatIsNoDatabaseFails()
    {
        QTemporaryDir dir;
        write(dir.path(), "S");
        QFile text(dir.path() + "/PGM.db");
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray("these are not the tables you are looking for\n").repeated(200));
        text.close();
        Db d(dir.path());
        QVERIFY(!d.db_open());
        QVERIFY(!d.isOpen());

        QVERIFY(QFile::remove(dir.path() + "/PGM.db"));
        d.setAllowCreate(true);
        QVERIFY(d.db_open());
        QVERIFY(d.exec("CREATE TABLE t (x integer)") >= 0);
        QVERIFY(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
        text.write(QByteArray("overwritten\n").repeated(1000));
        text.close();
        QVERIFY(!d.db_open());
        QVERIFY(!d.isOpen());
    }

    // A password file without a line for this server must not shut out the program's
    // own password: the open is tried again with it.
    void passwordFileWithoutALineFallsBackToTheSetting_data()
    {
        QTest::addColumn<bool>("rightPassword");
        QTest::newRow("setting holds the password") << true;
        QTest::newRow("setting holds a wrong one") << false;
    }

    void passwordFileWithoutALineFallsBackToTheSetting()
    {
        QFETCH(bool, rightPassword);
        const QByteArray password = qgetenv("PGPASSWORD");
        if (!TestDb::postgres() || password.isEmpty())
            QSKIP("needs the server and its password");
        TestDb t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QTemporaryDir home;
        QFile passfile(home.path() + "/pgpass");
        QVERIFY(passfile.open(QIODevice::WriteOnly));
        passfile.write("otherhost:5432:*:*:secret\n");
        passfile.close();
        QVERIFY(passfile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        {
            QSettings ini(t.dir() + "/veltrane.ini", QSettings::IniFormat);
            ini.setValue("database/password", rightPassword ? QString::fromUtf8(password) : QStringLiteral("wrong"));
        }
        const QByteArray oldPassfile = qgetenv("PGPASSFILE");
        qunsetenv("PGPASSWORD");
        qputenv("PGPASSFILE", passfile.fileName().toUtf8());

        Db d(t.dir());
        d.setServerDatabase(t.db().serverDatabase());
        const bool opened = d.db_open();

        qputenv("PGPASSWORD", password);
        if (oldPassfile.isEmpty())
            qunsetenv("PGPASSFILE");
        else
            qputenv("PGPASSFILE", oldPassfile);
        QCOMPARE(opened, rightPassword);
        QCOMPARE(d.isOpen(), rightPassword);
    }
};

QTEST_GUILESS_MAIN(TstConpath)
#include "tst_conpath.moc"
