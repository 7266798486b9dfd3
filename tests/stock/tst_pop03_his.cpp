/*
 * Tests the item ledger window opened from the stock list, with movements written straight into
 * the test database rather than entered through dialogs. Each test gets a fresh database and two
 * locations from init, records movements through mv, then calls openLedger, which searches the
 * stock list for March 2024 at Store and double-clicks the first item row. The tests then check
 * the ledger's rows, running balance, display rounding, behaviour on a failed search and the
 * export right. Cleanup drops the list, then runs deferred deletions, then drops the database.
 */
#include "common/grid.h"
#include "stock/pop03_his.h"
#include "stock/stock_list.h"
#include "form_helpers.h"
#include "test_db.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

// The ledger of item L1 at Store, opened from the stock list for March 2024.
class TstPop03His : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<StockList> m_list;
    // Gives each movement the next idx; init resets it so every test starts at 1.
    int m_idx = 0;

    void mv(const QString& grp, const QString& chk, const QString& gbn, const QString& dat, const QString& cst,
            double cnt, double tot, const QString& cod = QStringLiteral("L1"))
    {
        // The remark is "r" plus the idx, so runningBalance can tie a ledger row back to the
        // movement behind it ("r2").
        m_db->addMovement({.idx = ++m_idx, .grp = grp, .chk = chk, .gbn = gbn, .dat = dat, .cst = cst, .cod = cod,
                           .cnt = cnt, .tot = tot, .big = QStringLiteral("r%1").arg(m_idx), .usr = "chief"});
    }

    // Lists at Store for March 2024 and double-clicks the item's row.
    POP03_his* openLedger()
    {
        // Held in a member so the list stays alive while the ledger it opened is used, until
        // cleanup resets it.
        m_list = std::make_unique<StockList>(m_db->ctx(), 0);
        m_list->t_date1->setDate(QDate(2024, 3, 1));
        m_list->t_date2->setDate(QDate(2024, 3, 31));
        m_list->t_location->setCurrentText(QStringLiteral("Store"));
        m_list->cmd_fnd->click();
        // Row 0 is the header, so row 1 is the first item; with L1 as the only item it is L1's
        // row.
        emit m_list->ms->cellDoubleClicked(1, 2);
        // Null when no ledger was shown, which each caller checks with QVERIFY.
        return m_db->ui().lastShown<POP03_his>();
    }

    // Columns 1-9 of every row: No, kind, date, partner, in, in amount, out, out amount, balance.
    static QStringList rows(const POP03_his* p) { return rowTexts(p->ms, 1, 9); }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        m_idx = 0;
        m_db->ctx().cfg_dot_cnt = 0;
        m_db->ctx().cfg_dot_mon = 0;
        m_db->addLocations({QStringLiteral("Store"), QStringLiteral("Annex")});
        m_db->addItems({{0, "A", "L1", "Lamp", "LED", "EA"}});
    }
    void cleanup()
    {
        m_list.reset();
        // Runs after the list is gone but while the database still exists.
        flushDeletes();
        m_db.reset();
    }

    // Every kind with its sign, both ends of the period, the transfer halves with the other
    // location as partner, later movements and other locations left out.
    void runningBalance()
    {
        const QString in = QStringLiteral("입고"), out = QStringLiteral("출고");
        mv("Store", in, "정상", "2024-02-01", "Sup", 10, 100);
        mv("Store", in, "반출", "2024-03-01", "Sup", -3, -30);
        mv("Store", out, "반입", "2024-03-05", "Cus", -2, -20);
        mv("Annex", in, "정상", "2024-03-06", "Sup", 50, 500);
        mv("Store", in, "수정", "2024-03-10", "재고수정", 4, 40);
        mv("Store", in, "이동", "2024-03-31", "Annex", 2, 20);
        mv("Store", out, "이동", "2024-03-31", "Annex", 1, 10);
        mv("Store", in, "정상", "2024-04-01", "Sup", 100, 1000);
        // Worked balance: the February receipt opens at 10, the return of a receipt gives 7, the
        // return of an issue gives 9, the correction gives 13, the transfer in gives 15 and the
        // transfer out gives 14. Annex and the April receipt stay out.
        POP03_his* p = openLedger();
        QVERIFY(p);
        QCOMPARE(rows(p), (QStringList{"1|정상|이전재고||||||10", "2|반출|2024-03-01|Sup|-3|-30|||7",
                                       "3|반입|2024-03-05|Cus|||-2|-20|9", "4|수정|2024-03-10|재고수정|4|40|||13",
                                       "5|이동|2024-03-31|Annex|2|20|||15", "6|이동|2024-03-31|Annex|||1|10|14"}));
        QCOMPARE(p->ms->text(2, 0), QStringLiteral("2"));
        QCOMPARE(p->ms->text(2, 10), QStringLiteral("r2"));
        QCOMPARE(p->la_inf->text(), QStringLiteral("검색건수: 6건  품목코드: L1  품목명: Lamp  규격: LED"));
        QCOMPARE(p->PB->value(), 5);
        QCOMPARE(p->t_ser->text(), QStringLiteral("일자를 변경하여 수불기간을 재 검색할 수 있습니다!"));
        QVERIFY(p->t_ser->isReadOnly());
        QCOMPARE(comboItems(p->t_location), QStringList{"Store"});
        QCOMPARE(p->ms->colWidth(0), 0);

        // Searching again with other dates rebuilds the grid; an empty period keeps the
        // opening row, counted.
        p->t_date1->setDate(QDate(2024, 3, 6));
        p->cmd_fnd->click();
        // From 3-06 the opening row carries 10 - 3 + 2 = 9, followed by the three later rows.
        QCOMPARE(p->ms->rows(), 5);
        QCOMPARE(p->ms->text(1, 9), QStringLiteral("9"));
        p->t_date1->setDate(QDate(2024, 5, 1));
        p->t_date2->setDate(QDate(2024, 5, 31));
        p->cmd_fnd->click();
        // The opening row now includes April's 100, so it shows 14 + 100 = 114.
        QCOMPARE(rows(p), QStringList{"1|정상|이전재고||||||114"});
        QVERIFY(p->la_inf->text().startsWith(QStringLiteral("검색건수: 1건")));
    }

    // The balance runs on the stored quantities and is rounded for display only.
    void decimals_data()
    {
        QTest::addColumn<int>("dotCnt");
        QTest::addColumn<QList<double>>("receipts"); // the first before the period
        QTest::addColumn<QStringList>("balances");
        // A 0 receipt is skipped, so nothing comes before the period. The stored sums 0.4 and 0.8
        // show as 0 and 1; adding the rounded 0s would give 0.
        QTest::newRow("0.4 + 0.4, no decimals") << 0 << QList<double>{0, 0.4, 0.4} << QStringList{"0", "0", "1"};
        QTest::newRow("2.5 then 1, two decimals") << 2 << QList<double>{2.5, 1} << QStringList{"2.50", "3.50"};
    }
    void decimals()
    {
        QFETCH(int, dotCnt);
        QFETCH(QList<double>, receipts);
        QFETCH(QStringList, balances);
        m_db->ctx().cfg_dot_cnt = dotCnt;
        for (int i = 0; i < receipts.size(); ++i)
            if (receipts[i] != 0)
                mv("Store", QStringLiteral("입고"), "정상", i == 0 ? "2024-02-01" : "2024-03-0" + QString::number(i),
                   "Sup", receipts[i], 0);
        POP03_his* p = openLedger();
        QVERIFY(p);
        QCOMPARE(column(p->ms, 9), balances);
    }

    void failures()
    {
        POP03_his* p = openLedger();
        QVERIFY(p);
        QCOMPARE(rows(p), QStringList{"1|정상|이전재고||||||0"});
        // Renaming the movement table makes the next search fail, which empties the grid and
        // zeroes the progress bar.
        m_db->exec(QStringLiteral("ALTER TABLE TC1 RENAME TO TC1_gone"));
        p->cmd_fnd->click();
        QCOMPARE(p->ms->rows(), 0);
        QCOMPARE(p->PB->value(), 0);
        QCOMPARE(p->la_inf->text(), QStringLiteral("프로그램 검색오류!"));
    }

    void exportNeedsTheRight_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("files");
        // The two rows differ only in the first character of the rights string.
        QTest::newRow("with xls") << "11111" << 1;
        QTest::newRow("without") << "01111" << 0;
    }
    void exportNeedsTheRight()
    {
        QFETCH(QString, rights);
        QFETCH(int, files);
        m_db->login(QStringLiteral("통합관리"), rights);
        POP03_his* p = openLedger();
        QVERIFY(p);
        // Ticking the box starts the export at once, and the box is cleared afterwards with or
        // without the right.
        p->c_xls->setChecked(true);
        QCOMPARE(int(m_db->ui().opened.size()), files);
        QVERIFY(!p->c_xls->isChecked());
        if (!files)
            QCOMPARE(m_db->ui().last(), QStringLiteral("프로그램에서 승인할 수 없는 사용자입니다!"));
    }
};

QTEST_MAIN(TstPop03His)
#include "tst_pop03_his.moc"
