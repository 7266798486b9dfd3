#include "data/movement_rules.h"
#include "data/password.h"
#include "data/schema.h"
#include "test_db.h"

#include <QProcess>
#include <QTest>

class TstSchema : public QObject {
    Q_OBJECT
private slots:
    void newDatabaseHoldsTablesSettingsAndAdministrator()
    {
        TestDb t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        for (const char* table : {"TA0", "TA1", "TA2", "TA3", "TB1", "TB2", "TC1", "LK1", "LK_TMP", "Qsub01"})
            QVERIFY2(t.db().query(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)), {}) != Found::Failed,
                     table);
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TA1").toInt(), 1);
        QCOMPARE(t.scalar("SELECT row_nam FROM TA1").toInt(), 3000);
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TA2").toInt(), 1);
        const QString stored = t.scalar("SELECT pas FROM TA2 WHERE nam='chief'").toString();
        QVERIFY(stored != QLatin1String("chief"));
        QVERIFY(verifyPassword(QStringLiteral("chief"), stored));
        QVERIFY(!verifyPassword(QStringLiteral("CHIEF"), stored));
        // Stored hashes are standard PBKDF2-HMAC-SHA256: keys derived elsewhere verify
        // (the first is the published test vector; the second has a Korean password and
        // a salt with zero bytes), and a wrong password or iteration count does not.
        const QString vector = QStringLiteral("pbkdf2-sha256$1$c2FsdA==$VawEblbjCJ/sFpHCJUS2BflBhSFt3gRl5oudV8INrLw=");
        const QString korean =
            QStringLiteral("pbkdf2-sha256$4096$AAFzYWx0/w==$JlbsHtabHVyTLz8JVqFZ7oT1S0kx70HfUwAMIQ3lvF8=");
        QVERIFY(verifyPassword(QStringLiteral("passwd"), vector));
        QVERIFY(verifyPassword(QStringLiteral("비밀 1234"), korean));
        QVERIFY(!verifyPassword(QStringLiteral("passwd "), vector));
        QVERIFY(!verifyPassword(QStringLiteral("비밀 1234"), QString(korean).replace(QStringLiteral("$4096$"), QStringLiteral("$4095$"))));

        // One closing date far in the past: the first receipt is taken at once, and it
        // closes nothing.
        Recordset c;
        QCOMPARE(t.db().query("SELECT dat, big FROM TA3", {}, &c), Found::Row);
        QCOMPARE(c.count(), 1);
        QCOMPARE(c.text("dat"), QStringLiteral("1900-01-01"));
        QCOMPARE(c.text("big"), QStringLiteral("초기설정"));
        QVERIFY(checkEntryDate(t.db(), DateFamily::Receipt, QStringLiteral("2026-01-02")).ok);
        QVERIFY(checkEntryDate(t.db(), DateFamily::Issue, QStringLiteral("1900-01-01")).ok);
        QVERIFY(!checkEntryDate(t.db(), DateFamily::Issue, QStringLiteral("1899-12-31")).ok);
    }

    void initRefusesADatabaseWithTables()
    {
        TestDb t;
        QVERIFY(t.ok());
        QString error;
        QVERIFY(!initDatabase(t.dir(), t.db().serverDatabase(), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TA2").toInt(), 1);
    }

    void movementDefaultsAndKey()
    {
        TestDb t;
        QVERIFY(t.ok());
        t.exec("INSERT INTO TC1 (idx, grp, chk, mgm, gbn, dat, cst, cod, ipt_cnt, ipt_mon, ipt_tot, big, usr, fle)"
               " VALUES (1, 'L', '입고', 'N', '정상', '2026-01-31', 'P', 'C', 5, 10, 50, '', 'chief', '')");
        Recordset r;
        QCOMPARE(t.db().query("SELECT cht_cnt, cht_mon, cht_tot, pdx, rdx FROM TC1 WHERE idx = 1", {}, &r), Found::Row);
        for (int c = 0; c < 5; ++c)
            QCOMPARE(r.value(c).toDouble(), 0.0);
        QVERIFY(t.db().exec("INSERT INTO TC1 (idx, grp, cod) VALUES (1, 'L', 'D')") < 0);
        // Date texts order as dates.
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TC1 WHERE dat < '2026-02-01'").toInt(), 1);
    }

    void failedQueryIsNotNoRow()
    {
        TestDb t;
        QVERIFY(t.ok());
        QVERIFY(!t.db().rs_open("SELECT * FROM NOPE"));
        QCOMPARE(t.db().query("SELECT * FROM NOPE", {}), Found::Failed);
        QCOMPARE(t.db().query("SELECT * FROM TB1", {}), Found::NoRow);
    }

    // A look-up prepared once answers every later call from the rows as they are then,
    // tells a failure from no row, and holds no lock between calls.
    void repeatedLookupReadsCurrentRows()
    {
        TestDb t;
        QVERIFY(t.ok());
        Db& db = t.db();
        const QString sql = QStringLiteral("SELECT nam, gbn FROM TB1 WHERE nam = ?");
        QCOMPARE(db.lookup(sql, {"A1"}), Found::NoRow);
        t.exec("INSERT INTO TB1 (chk, gbn, nam) VALUES ('A', '매입입고', 'A1')");
        Recordset r;
        QCOMPARE(db.lookup(sql, {"A1"}, &r), Found::Row);
        QCOMPARE(r.text("gbn"), QStringLiteral("매입입고"));
        auto other = t.another();
        QCOMPARE(other->exec("UPDATE TB1 SET gbn = ? WHERE nam = ?", {QStringLiteral("매출출고"), "A1"}), 1);
        QCOMPARE(db.lookup(sql, {"A1"}, &r), Found::Row);
        QCOMPARE(r.text("gbn"), QStringLiteral("매출출고"));
        QCOMPARE(db.lookup("SELECT nam FROM NOPE WHERE nam = ?", {"A1"}, &r), Found::Failed);
        QCOMPARE(r.count(), 0);
    }

    void movementNumbersNeverCollide()
    {
        // Two workstations each save batches; numbers are drawn inside the locked
        // transaction, so no number is taken twice and none is lost.
        TestDb t;
        QVERIFY(t.ok());
        auto other = t.another();
        QVERIFY(other->isOpen());
        Db* dbs[2] = {&t.db(), other.get()};
        for (int round = 0; round < 10; ++round) {
            for (Db* d : dbs) {
                Transaction tx(*d, Transaction::TakeMovementNumbers);
                QVERIFY2(tx.ok(), qPrintable(tx.error()));
                for (int i = 0; i < 3; ++i)
                    QVERIFY(d->exec("INSERT INTO TC1 (idx, grp, cod) VALUES (?, 'L', 'C')", {tx.nextIdx() + i}) == 1);
                QVERIFY(tx.commit());
            }
        }
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TC1").toInt(), 60);
        QCOMPARE(t.scalar("SELECT MAX(idx) FROM TC1").toInt(), 60);
    }

    void secondWriterWaitsForTheFirst()
    {
        TestDb t;
        QVERIFY(t.ok());
        {
            Transaction first(t.db(), Transaction::TakeMovementNumbers);
            QVERIFY(first.ok());
            QCOMPARE(first.nextIdx(), qint64(1));
            QVERIFY(t.db().exec("INSERT INTO TC1 (idx, grp, cod) VALUES (1, 'L', 'C')") == 1);
            // A second process asks for numbers while the first holds the lock; it must wait
            // and then see the first one's row.
            QProcess child;
            child.setProgram(QCoreApplication::applicationFilePath());
            child.setArguments({QStringLiteral("--take-number"), t.dir(), t.db().serverDatabase()});
            child.start();
            QVERIFY(child.waitForStarted());
            QVERIFY(!child.waitForFinished(700)); // still blocked on the lock
            QVERIFY(first.commit());
            QVERIFY(child.waitForFinished(20000));
            QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("2"));
        }
    }
};

int main(int argc, char** argv)
{
    // Child mode for the two-process test: take one movement number and print it.
    if (argc == 4 && QByteArray(argv[1]) == "--take-number") {
        QCoreApplication app(argc, argv);
        Db db(QString::fromLocal8Bit(argv[2]));
        db.setServerDatabase(QString::fromLocal8Bit(argv[3]));
        if (!db.db_open())
            return 2;
        Transaction tx(db, Transaction::TakeMovementNumbers);
        if (!tx.ok())
            return 3;
        db.exec("INSERT INTO TC1 (idx, grp, cod) VALUES (?, 'L', 'C')", {tx.nextIdx()});
        tx.commit();
        std::printf("%lld\n", static_cast<long long>(tx.nextIdx()));
        return 0;
    }
    QCoreApplication app(argc, argv);
    TstSchema t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_schema.moc"
