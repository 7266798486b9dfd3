#include "common/grid.h"
#include "common/location.h"
#include "data/movement_rules.h"
#include "data/schema.h"
#include "data/text_match.h"
#include "master/fb_10.h"
#include "stock/stock_list.h"
#include "form_helpers.h"
#include "test_db.h"
#include "twin_keys.h"

#include <QComboBox>
#include <QDateEdit>
#include <QToolButton>
#include <QLineEdit>
#include <QTest>

// Names and codes are typed in any letter case, stored as the master rows spell them, and
// joined exactly; the keys stay unique without letter case. Both engines must agree.
class TstLetterCase : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;

private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        m_db->addPartners({{"A", "매입입고", "Acme Co"}, {"D", "관리그룹", "Store-A"}, {"D", "관리그룹", "Store-B"}});
        m_db->addItems({{.gbn = "g", .cod = "AB-1", .nam = "Bolt"}});
        m_db->setClosingDate(QStringLiteral("2026-01-01"));
    }
    void cleanup()
    {
        flushDeletes();
        m_db.reset();
    }

    void typedTextIsStoredAsSpelledAndJoinsExactly_data()
    {
        QTest::addColumn<bool>("issue");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("storedPartner");
        QTest::addColumn<int>("rows");

        QTest::newRow("partner") << false << "acme CO" << "AB-1" << "Acme Co" << 1;
        QTest::newRow("location of a transfer") << true << "STORE-b" << "AB-1" << "Store-B" << 2;
        QTest::newRow("item") << false << "Acme Co" << "ab-1" << "Acme Co" << 1;
    }
    void typedTextIsStoredAsSpelledAndJoinsExactly()
    {
        QFETCH(bool, issue);
        QFETCH(QString, partner);
        QFETCH(QString, item);
        QFETCH(QString, storedPartner);
        QFETCH(int, rows);
        Db& db = m_db->db();

        const PartnerCheck p =
            checkPartner(db, issue ? PartnerUse::Issue : PartnerUse::Receipt, partner, QStringLiteral("Store-A"));
        QVERIFY(p.ok);
        QCOMPARE(p.name, storedPartner);
        QCOMPARE(p.transfer, issue);
        QString cod;
        QVERIFY(checkItem(db, item, 0, &cod).ok);
        QCOMPARE(cod, QStringLiteral("AB-1"));

        const MovementWrite w = saveBatch(db, issue ? EntryKind::Transfer : EntryKind::Receipt,
                                          QStringLiteral("Store-A"), QStringLiteral("2026-02-01"), p.name,
                                          {MovementLine{cod, 3, 10, 30, QString()}}, QStringLiteral("chief"));
        QVERIFY2(w.ok(), qPrintable(w.error));
        // Every row finds its location, partner and item with a plain equality join.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TC1 t INNER JOIN TB1 g ON g.nam = t.grp"
                                             " INNER JOIN TB1 c ON c.nam = t.cst INNER JOIN TB2 i ON i.cod = t.cod"))
                     .toInt(),
                 rows);
        QCOMPARE(*stockAt(db, cod, QStringLiteral("Store-A")), issue ? -3.0 : 3.0);
    }

    void keysStayUniqueWithoutLetterCase_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("count");

        QTest::newRow("partner name") << "INSERT INTO TB1 (nam) VALUES ('ABC')" << "INSERT INTO TB1 (nam) VALUES ('abc')"
                                      << "SELECT COUNT(*) FROM TB1";
        QTest::newRow("item code, across levels") << "INSERT INTO TB2 (lev, cod) VALUES (0, 'ABC')"
                                                  << "INSERT INTO TB2 (lev, cod) VALUES (1, 'abc')"
                                                  << "SELECT COUNT(*) FROM TB2";
        QTest::newRow("account name") << "INSERT INTO TA2 (grp, nam) VALUES ('g', 'ABC')"
                                      << "INSERT INTO TA2 (grp, nam) VALUES ('g', 'abc')"
                                      << "SELECT COUNT(*) FROM TA2";
        QTest::newRow("bill of materials line") << "INSERT INTO LK1 (mcod, scod, cnt) VALUES ('P-1', 'ABC', 1)"
                                                << "INSERT INTO LK1 (mcod, scod, cnt) VALUES ('p-1', 'abc', 2)"
                                                << "SELECT COUNT(*) FROM LK1";
    }
    void keysStayUniqueWithoutLetterCase()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, count);
        const int before = m_db->scalar(count).toInt();
        m_db->exec(first);
        QVERIFY(m_db->db().exec(second) < 0);
        QCOMPARE(m_db->scalar(count).toInt(), before + 1);
    }

    // Two spellings have one key exactly when the database's unique names refuse the
    // second beside the first; a list's keys come back in its order, one for each text.
    // A transfer between two locations it holds apart is written, one between two
    // spellings of one location is refused.
    void keysAreTheDatabases_data() { addTwinRows(QStringLiteral("W-")); }
    void keysAreTheDatabases()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, joined);
        Db& db = m_db->db();
        m_db->addLocations({a});
        const bool refused =
            db.exec(QStringLiteral("INSERT INTO TB1 (chk, gbn, nam) VALUES ('D', '관리그룹', ?)"), {b}) < 0;
        QCOMPARE(refused, twinsJoined(*m_db, a, b, joined));
        QStringList keys;
        QVERIFY(textmatch::keys(db, {b, a, QStringLiteral("Store-A"), a}, &keys));
        QCOMPARE(keys.size(), 4);
        QCOMPARE(keys[0] == keys[1], refused);
        QVERIFY(keys[1] == keys[3] && keys[1] != keys[2]);

        const MovementWrite w = saveBatch(db, EntryKind::Transfer, a, QStringLiteral("2026-02-01"), b,
                                          {MovementLine{QStringLiteral("AB-1"), 3, 10, 30, QString()}},
                                          QStringLiteral("chief"));
        if (refused) {
            QCOMPARE(w.status, MovementWrite::Refused);
            QCOMPARE(w.message, QStringLiteral("등록된 거래처정보를 확인하지 못하였습니다!"));
            QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TC1")).toInt(), 0);
        } else {
            QVERIFY2(w.ok(), qPrintable(w.message + w.error));
            QCOMPARE(*stockAt(db, QStringLiteral("AB-1"), a), -3.0);
            QCOMPARE(*stockAt(db, QStringLiteral("AB-1"), b), 3.0);
        }
    }

    // What the program sorts in memory (an import's rows, the cross-tab's columns) stands
    // in the order the lists' queries give.
    void memoryOrderIsTheListsOrder()
    {
        const QStringList names{QStringLiteral("b2"),       QStringLiteral("_x"),         QStringLiteral("\u00E4"),
                                QStringLiteral("C"),        QStringLiteral("\uFF21"),    QString::fromUcs4(U"\U0001F600"),
                                QStringLiteral("\uFFFD"),  QStringLiteral("a"),          QStringLiteral("B1"),
                                QStringLiteral("\u00C4")};
        Db& db = m_db->db();
        QString values = QStringLiteral("(?),").repeated(int(names.size()));
        values.chop(1);
        QVariantList params;
        for (const QString& n : names)
            params << n;
        Recordset r;
        QCOMPARE(db.query(QStringLiteral("SELECT v.column1 FROM (VALUES ") + values + QStringLiteral(") AS v ORDER BY ")
                              + textmatch::orderKey(db, QStringLiteral("v.column1")),
                          params, &r),
                 Found::Row);
        QStringList listed;
        for (; !r.eof(); r.next())
            listed << r.value(0).toString();
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString& x, const QString& y) { return textmatch::compareInOrder(x, y) < 0; });
        QCOMPARE(sorted, listed);
    }

    // A server that cannot be asked gives no keys, and says why.
    void keysOfAClosedConnection()
    {
        if (!TestDb::postgres())
            QSKIP("The embedded database's keys need no query.");
        Db& db = m_db->db();
        db.db_close();
        QStringList keys{QStringLiteral("stale")};
        QVERIFY(!textmatch::keys(db, {QStringLiteral("A")}, &keys));
        QVERIFY(keys.isEmpty());
        QVERIFY(!db.lastError().isEmpty());
    }

    // A search finds its text anywhere, in any letter case; % and _ are wildcards and a
    // backslash is only a backslash.
    void searchesAgreeOnBothEngines_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("names");

        QTest::newRow("backslash") << "A\\B" << QStringList{"A\\B"};
        QTest::newRow("backslash alone") << "\\" << QStringList{"A\\B"};
        QTest::newRow("other case") << "ab" << QStringList{"AB", "xab"};
        QTest::newRow("percent") << "%" << QStringList{"A\\B", "AB", "Acme Co", "Q_R", "Store-A", "Store-B", "xab"};
        QTest::newRow("underscore") << "Q_R" << QStringList{"Q_R", "QxR"};
    }
    void searchesAgreeOnBothEngines()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, names);
        for (const char* n : {"A\\B", "AB", "xab", "Q_R"})
            m_db->addPartners({{"A", "매입입고", QString::fromLatin1(n)}});
        if (search == QLatin1String("Q_R"))
            m_db->addPartners({{"A", "매입입고", "QxR"}});
        QComboBox home;
        m_db->ctx().homeLocation = &home;
        location_fill(m_db->ctx(), &home);

        FB_10 f(m_db->ctx());
        f.t_ser->setText(search);
        QTest::keyClick(f.t_ser, Qt::Key_Return);
        QStringList found = column(f.ms, 2);
        found.removeAll(QString());
        found.sort();
        names.sort();
        QCOMPARE(found, names);
    }

    // Lists and category combos sort names, codes and categories without letter case,
    // and a category spelled two ways is one category: the same rows, in the same
    // order, on both engines (a server collation would put "B…" before "a…").
    void listsOrderWithoutLetterCase()
    {
        m_db->addPartners({{"A", "매입입고", "beta"}, {"A", "매입입고", "Alpha"}, {"A", "매입입고", "ALPS"}});
        m_db->addItems({{.gbn = "a", .cod = "B4", .nam = "n1"},
                        {.gbn = "A", .cod = "a3", .nam = "n2"},
                        {.gbn = "B", .cod = "c1", .nam = "n3"},
                        {.gbn = "_", .cod = "Z9", .nam = "n4"}});
        QComboBox home;
        m_db->ctx().homeLocation = &home;
        location_fill(m_db->ctx(), &home);

        FB_10 partners(m_db->ctx());
        partners.cmd_fnd->click();
        QStringList names = column(partners.ms, 2);
        names.removeAll(QString());
        QCOMPARE(names, (QStringList{"Acme Co", "Alpha", "ALPS", "beta", "Store-A", "Store-B"}));

        StockList stock(m_db->ctx(), 0);
        stock.t_location->setCurrentText(QStringLiteral("Store-A"));
        // Letters fold to lower case, so "_" comes before them, upper case or not.
        QCOMPARE(comboItems(stock.t_gbn), (QStringList{"전체보기", "_", "A", "B", "g"}));
        stock.cmd_fnd->click();
        QCOMPARE(column(stock.ms, 2), (QStringList{"Z9", "a3", "B4", "c1", "AB-1", ""}));
        stock.t_gbn->setCurrentText(QStringLiteral("A"));
        stock.cmd_fnd->click();
        QCOMPARE(column(stock.ms, 2), (QStringList{"a3", "B4", ""}));
    }

    // The longest keys the boxes and imports let through fit every index on both engines,
    // as a location, a partner and an item code of one movement.
    void longestKeysStore()
    {
        const QString name = QString(kMaxKeyChars - 1, QChar(0xD7A3)) + QLatin1Char('L');
        const QString code = QString(kMaxKeyChars - 1, QChar(0xD7A3)) + QLatin1Char('C');
        QVERIFY(!keyTooLong(name) && keyTooLong(name + QLatin1Char('x')));
        const QString partner = QString(kMaxKeyChars - 1, QChar(0xD7A3)) + QLatin1Char('P');
        m_db->addPartners({{"D", "관리그룹", name}, {"A", "매입입고", partner}});
        m_db->addItems({{.gbn = "g", .cod = code, .nam = "long"}});
        m_db->addBom({{code, code, 1}});
        const MovementWrite w = saveBatch(m_db->db(), EntryKind::Receipt, name, QStringLiteral("2026-02-01"),
                                          partner, {MovementLine{code, 3, 10, 30, QString()}},
                                          QStringLiteral("chief"));
        QVERIFY2(w.ok(), qPrintable(w.error));
        QCOMPARE(*stockAt(m_db->db(), code, name), 3.0);
    }
};

QTEST_MAIN(TstLetterCase)
#include "tst_letter_case.moc"
