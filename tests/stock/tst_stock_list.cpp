/*
 * Tests the stock list form against a small database rebuilt for every test. Each test opens the
 * list for a location and March 2024, then reads grid cells, combo entries and the info label.
 * init logs in, sets the display options and records the movements. open() sets the period,
 * location and option and then clicks find, so every grid read follows a fresh search. Row 0 of
 * the grid is the header and the last row is the totals row, so data rows run from 1 to rows() -
 * 2. cleanup runs pending deletions before the database goes.
 */
#include "common/form_catalog.h"
#include "common/grid.h"
#include "shell/form_catalog_setup.h"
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
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

// Materials M1-M4 and product P1; locations Store, Annex, Yard. The period is March 2024.
// M1 moves in every way at Store; M2 and M4 never move (M2 has a target stock, M4 an
// empty category); M3 holds 0.1 + 0.2 - 0.3; ZZ is a code that is no item.
class TstStockList : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDb> m_db;
    // The last idx given out; init resets it, so each test's movements number from 1.
    int m_idx = 0;

    void mv(const char* grp, const char* chk, const char* gbn, const char* dat, const char* cst, const char* cod,
            double cnt, double tot)
    {
        // Each call takes the next idx, so no two movements share one; every movement is booked by
        // the same user.
        m_db->addMovement({.idx = ++m_idx, .grp = grp, .chk = chk, .gbn = gbn, .dat = dat, .cst = cst, .cod = cod,
                           .cnt = cnt, .tot = tot, .usr = "chief"});
    }

    // The list at Store (or the given location) for March 2024 with the option chosen.
    std::unique_ptr<StockList> open(int level = 0, const QString& location = QStringLiteral("Store"), int option = 0)
    {
        auto f = std::make_unique<StockList>(m_db->ctx(), level);
        f->t_date1->setDate(QDate(2024, 3, 1));
        f->t_date2->setDate(QDate(2024, 3, 31));
        f->t_location->setCurrentText(location);
        // Option indices follow options_data: 0 lists all, 1 with stock, 2 without stock, 3 below
        // target.
        f->op[option]->setChecked(true);
        // The dates, location and option are set before the click because the search reads them;
        // the returned form already holds the result.
        f->cmd_fnd->click();
        return f;
    }

private slots:
    // Test mode points QStandardPaths at test folders, so anything the forms save stays out of the
    // user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // A fresh database per test, so movements added inside one test (totalsRow, the limits
        // test) reach no other.
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        m_idx = 0;
        // With both at 0, totalsRow relies on a stock of 0.4 showing as 0.
        m_db->ctx().cfg_dot_cnt = 0;
        m_db->ctx().cfg_dot_mon = 0;
        m_db->addLocations({QStringLiteral("Store"), QStringLiteral("Annex"), QStringLiteral("Yard")});
        // ipt is what the stock value multiplies (M1: stock 1 gives value 10) and stc is the
        // target the shortage subtracts; M3 and M4 set none.
        m_db->addItems({
            {.lev = 0, .gbn = "A", .cod = "M1", .nam = "Bolt", .kyu = "M8", .dan = "EA", .ipt = 10, .stc = 5},
            {.lev = 0, .gbn = "B", .cod = "M2", .nam = "Nut", .kyu = "M8", .dan = "EA", .ipt = 1, .stc = 3, .big = "spare"},
            {.lev = 0, .gbn = "B", .cod = "M3", .nam = "Pin", .kyu = "x-spec", .dan = "EA", .ipt = 1},
            {.lev = 0, .gbn = "", .cod = "M4", .nam = "Washer", .kyu = "", .dan = "BOX", .ipt = 1},
            {.lev = 1, .gbn = "P", .cod = "P1", .nam = "Frame", .kyu = "", .dan = "EA", .ipt = 100},
        });
        // Before the period: the opening stock of 10 that M1 has at Store.
        mv("Store", "입고", "정상", "2024-02-10", "Sup", "M1", 10, 100);
        // Traced for Store: receipts -3 here, +2 at 72 and -5 at 75 make -6 (amount -60). Issues 1
        // at 70, -2 at 74 and 4 at 76 make 3 (amount 40). Stock is 10 - 6 - 3 = 1, value 1 × 10 =
        // 10, shortage 1 - 5 = -4.
        mv("Store", "입고", "반출", "2024-03-01", "Sup", "M1", -3, -30);
        mv("Store", "출고", "이동", "2024-03-10", "Annex", "M1", 1, 10);
        // Each transfer is booked twice, once at each location with the other as cst, so Store and
        // Annex each count only their own side.
        mv("Annex", "입고", "이동", "2024-03-10", "Store", "M1", 1, 10);
        mv("Store", "입고", "이동", "2024-03-11", "Annex", "M1", 2, 20);
        mv("Annex", "출고", "이동", "2024-03-11", "Store", "M1", 2, 20);
        mv("Store", "출고", "반입", "2024-03-15", "Cus", "M1", -2, -30);
        mv("Store", "입고", "수정", "2024-03-20", "재고수정", "M1", -5, -50);
        mv("Store", "출고", "정상", "2024-03-31", "Cus", "M1", 4, 60);
        // Dated after March 31, so it counts in no column.
        mv("Store", "입고", "정상", "2024-04-01", "Sup", "M1", 100, 1000);
        mv("Annex", "입고", "정상", "2024-03-05", "Sup", "M1", 50, 500);
        // M3 gets 0.1 and 0.2 before the period and issues 0.3 in it.
        mv("Store", "입고", "정상", "2024-02-01", "Sup", "M3", 0.1, 0);
        mv("Store", "입고", "정상", "2024-02-02", "Sup", "M3", 0.2, 0);
        mv("Store", "출고", "정상", "2024-03-02", "Cus", "M3", 0.3, 0);
        // ZZ and the product P1 have movements but appear in no level-0 list; P1 shows only in
        // productsList at level 1.
        mv("Store", "입고", "정상", "2024-03-02", "Sup", "ZZ", 99, 99);
        mv("Store", "입고", "정상", "2024-03-02", "Sup", "P1", 7, 700);
    }
    void cleanup()
    {
        // Forms closed with deleteLater are deleted while the database they use is still there.
        flushDeletes();
        m_db.reset();
    }

    // Columns 9-16: before, receipts, receipt amount, issues, issue amount, stock, value,
    // shortage. Every kind counts with its sign, D1 and D2 in the period, later nowhere.
    void figuresPerItem_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("rows");
        // The row order follows the categories, empty first, then A and B: M4, M1, M2, M3.
        QTest::newRow("Store") << "Store"
                               << QStringList{"M4|0|0|0|0|0|0|0|0", "M1|10|-6|-60|3|40|1|10|-4",
                                              "M2|0|0|0|0|0|0|0|-3", "M3|0|0|0|0|0|0|0|0"};
        QTest::newRow("Annex") << "Annex"
                               << QStringList{"M4|0|0|0|0|0|0|0|0", "M1|0|51|510|2|20|49|490|44",
                                              "M2|0|0|0|0|0|0|0|-3", "M3|0|0|0|0|0|0|0|0"};
    }
    void figuresPerItem()
    {
        QFETCH(QString, location);
        QFETCH(QStringList, rows);
        auto f = open(0, location);
        QStringList got;
        // Starting at 1 and stopping before rows() - 1 skips the header and the totals row.
        for (int r = 1; r < f->ms->rows() - 1; ++r) {
            QStringList cells{f->ms->text(r, 2)};
            for (int c = 9; c <= 16; ++c)
                cells << f->ms->text(r, c);
            got << cells.join(QLatin1Char('|'));
        }
        QCOMPARE(got, rows);
        // 18 columns numbered 0-17; the last two headers are checked by their text.
        QCOMPARE(f->ms->cols(), 18);
        QCOMPARE(f->ms->text(0, 16), QStringLiteral("과 부 족"));
        QCOMPARE(f->ms->text(0, 17), QStringLiteral("비    고"));
        // Row 2 is M1, and its column 6 reads 10.
        QCOMPARE(f->ms->text(2, 6), QStringLiteral("10"));
    }

    void options_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("all") << 0 << QStringList{"M4", "M1", "M2", "M3"};
        // Only M1 ends March at Store with a stock, 1.
        QTest::newRow("with stock") << 1 << QStringList{"M1"};
        // 0.1 + 0.2 - 0.3 leaves binary residue: it is no stock.
        QTest::newRow("without stock") << 2 << QStringList{"M4", "M2", "M3"};
        // Below target: an item without movements only when its target is above 0.
        QTest::newRow("below target") << 3 << QStringList{"M1", "M2"};
    }
    void options()
    {
        QFETCH(int, option);
        QFETCH(QStringList, codes);
        auto f = open(0, QStringLiteral("Store"), option);
        // The count in the label matches the listed items; the header and totals rows are not
        // counted.
        QCOMPARE(column(f->ms, 2, 1, f->ms->rows() - 2), codes);
        QCOMPARE(f->la_inf->text(), QStringLiteral("검색건수: %1건").arg(codes.size()));
        // A choice lists at once.
        f->op[0]->setChecked(true);
        // Checking option 0 searches again without a find click: the header, four items and the
        // totals row make 6 rows.
        QCOMPARE(f->ms->rows(), 6);
    }

    // Totals add the figures as shown (two stocks of 0.4 show 0 and total 0); the count
    // leaves the totals row out; the refresh leaves the totals row current, so the
    // correction acts on no item until the user picks one.
    void totalsRow()
    {
        // Yard's only stocks are 0.4 of M1 and 0.4 of M2, both from before the period.
        mv("Yard", "입고", "정상", "2024-02-01", "Sup", "M1", 0.4, 4);
        mv("Yard", "입고", "정상", "2024-02-01", "Sup", "M2", 0.4, 4);
        auto f = open(0, QStringLiteral("Yard"));
        const int t = f->ms->rows() - 1;
        // Header in row 0, four items in rows 1-4, totals in row 5.
        QCOMPARE(t, 5);
        QCOMPARE(f->la_inf->text(), QStringLiteral("검색건수: 4건"));
        QCOMPARE(f->ms->text(2, 14), QStringLiteral("0"));
        QCOMPARE(f->ms->text(3, 14), QStringLiteral("0"));
        QCOMPARE(f->ms->text(t, 3), QStringLiteral("전체집계(Data Total)"));
        // Column 0 stays empty on the totals row; ledgerOpensFromItemRows tells item rows by that.
        QCOMPARE(f->ms->text(t, 0), QString());
        QCOMPARE(f->ms->text(t, 9), QStringLiteral("0"));
        QCOMPARE(f->ms->text(t, 14), QStringLiteral("0"));
        QCOMPARE(f->ms->text(t, 8), QString());
        QCOMPARE(f->ms->text(t, 16), QString());
        QCOMPARE(f->ms->row(), t);
    }

    // Two stocks of 999,999,999,999 at that price: each value is past 64 bits of whole
    // units, and so is their total, which shows its full size and sign.
    void totalsOfStockValuesAtTheLimits()
    {
        m_db->addItems({{.lev = 0, .gbn = "H", .cod = "H1", .nam = "Heavy", .dan = "EA", .ipt = 999999999999},
                        {.lev = 0, .gbn = "H", .cod = "H2", .nam = "Heavier", .dan = "EA", .ipt = 999999999999}});
        // H2 reaches the same stock through a receipt, an issue and a second receipt, so its
        // figures pass through both sides.
        mv("Yard", "입고", "정상", "2024-02-01", "Sup", "H1", 999999999999, 0);
        mv("Yard", "입고", "정상", "2024-02-01", "Sup", "H2", 999999999999, 0);
        mv("Yard", "출고", "정상", "2024-02-02", "Cus", "H2", 999999999999, 0);
        mv("Yard", "입고", "정상", "2024-02-03", "Sup", "H2", 999999999999, 0);
        auto f = open(0, QStringLiteral("Yard"));
        const int t = f->ms->rows() - 1;
        QCOMPARE(f->ms->text(t, 3), QStringLiteral("전체집계(Data Total)"));
        for (const char* cod : {"H1", "H2"}) {
            const int r = int(column(f->ms, 2).indexOf(QLatin1String(cod))) + 1;
            QVERIFY(r > 0);
            QCOMPARE(f->ms->text(r, 14), QStringLiteral("999,999,999,999"));
            // 999,999,999,999 squared is near 10^24, far above 2^64, which is about 1.8 × 10^19.
            QCOMPARE(f->ms->text(r, 15), QStringLiteral("999,999,999,998,000,000,000,000"));
        }
        // The totals hold twice the row stock and twice the row value.
        QCOMPARE(f->ms->text(t, 14), QStringLiteral("1,999,999,999,998"));
        QCOMPARE(f->ms->text(t, 15), QStringLiteral("1,999,999,999,996,000,000,000,000"));
    }

    void filters_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("codes");
        // A category number counts only the non-empty categories (1 is A, 2 is B). Field 0 is
        // code, 1 is name and 2 the other texts.
        QTest::newRow("category") << 2 << 0 << "" << "" << QStringList{"M2", "M3"};
        QTest::newRow("code, any case") << 0 << 0 << "m1" << "m1" << QStringList{"M1"};
        QTest::newRow("name") << 0 << 1 << "NUT" << "NUT" << QStringList{"M2"};
        QTest::newRow("other: specification") << 0 << 2 << "x-sp" << "x-sp" << QStringList{"M3"};
        QTest::newRow("other: unit") << 0 << 2 << "box" << "box" << QStringList{"M4"};
        // The search loses its leading '-' and trailing space before matching, and the box shows
        // the cleaned text.
        QTest::newRow("other: remark, cleaned") << 0 << 2 << "-spare " << "spare" << QStringList{"M2"};
        // Category A holds only M1, so a name search for Nut within it finds nothing.
        QTest::newRow("category and search") << 1 << 1 << "Nut" << "Nut" << QStringList{};
    }
    void filters()
    {
        QFETCH(int, category);
        QFETCH(int, field);
        QFETCH(QString, search);
        QFETCH(QString, shown);
        QFETCH(QStringList, codes);
        auto f = open();
        QCOMPARE(comboItems(f->t_gbn), (QStringList{"전체보기", "", "A", "B"}));
        f->t_chk->setCurrentIndex(field);
        f->t_ser->setText(search);
        // Index 1 holds the empty category, so category n maps to index n + 1; 0 stays on the
        // first entry, which lists all.
        f->t_gbn->setCurrentIndex(category == 0 ? 0 : category + 1);
        // Enter in the search box runs the search.
        QTest::keyClick(f->t_ser, Qt::Key_Return);
        QCOMPARE(f->t_ser->text(), shown);
        if (codes.isEmpty()) {
            // An empty result leaves the grid with no rows at all, not even the header, and puts
            // the not-found message in la_inf.
            QCOMPARE(f->ms->rows(), 0);
            QCOMPARE(f->la_inf->text(), QStringLiteral("검색 또는 등록된 자료가 존재하지 않습니다!"));
        } else {
            QCOMPARE(column(f->ms, 2, 1, f->ms->rows() - 2), codes);
        }
    }

    void locations()
    {
        {
            // A clerk logged in at Annex gets only Annex in the combo and their own name in
            // la_usr.
            m_db->login(QStringLiteral("Annex"), QStringLiteral("11111"), QStringLiteral("clerk"));
            StockList f(m_db->ctx(), 0);
            QCOMPARE(comboItems(f.t_location), QStringList{"Annex"});
            QCOMPARE(f.la_usr->text(), QStringLiteral("clerk"));
        }
        m_db->login();
        // With TB1 emptied, the combo holds one fallback entry, and the four items still list with
        // stock 0.
        m_db->exec(QStringLiteral("DELETE FROM TB1"));
        StockList f(m_db->ctx(), 0);
        QCOMPARE(comboItems(f.t_location), QStringList{"관리그룹없음"});
        QCOMPARE(column(f.ms, 14, 1, f.ms->rows() - 2), (QStringList{"0", "0", "0", "0"}));
    }

    void productsList()
    {
        // Level 1 is the products list: object name FE_11, only category P in the combo, and P1
        // with its stock of 7.
        auto f = open(1);
        QCOMPARE(f->objectName(), QStringLiteral("FE_11"));
        QCOMPARE(comboItems(f->t_gbn), (QStringList{"전체보기", "P"}));
        QCOMPARE(column(f->ms, 2, 1, f->ms->rows() - 2), QStringList{"P1"});
        QCOMPARE(f->ms->text(1, 14), QStringLiteral("7"));

        FormCatalog catalog;
        registerForms(catalog);
        // The catalog entry FE_10 also builds a StockList.
        std::unique_ptr<QWidget> w(catalog.makeList(QStringLiteral("FE_10"), m_db->ctx()));
        QCOMPARE(w->objectName(), QStringLiteral("FE_10"));
        QVERIFY(qobject_cast<StockList*>(w.get()));
    }

    // The ledger opens from item rows only, told by column 0: the totals row and an
    // empty list open nothing, an item with an empty category opens.
    void ledgerOpensFromItemRows()
    {
        auto f = open();
        // The totals row has an empty column 0, so a double-click there opens no ledger.
        emit f->ms->cellDoubleClicked(f->ms->rows() - 1, 3);
        QVERIFY(!m_db->ui().lastShown<POP03_his>());
        // Row 1 is M4, whose category is empty. The ledger takes the list's location and start
        // date.
        emit f->ms->cellDoubleClicked(1, 3);
        auto* pop = m_db->ui().lastShown<POP03_his>();
        QVERIFY(pop);
        QCOMPARE(pop->la_cod->text(), QStringLiteral("M4"));
        QCOMPARE(pop->t_location->currentText(), QStringLiteral("Store"));
        QCOMPARE(pop->t_date1->date(), QDate(2024, 3, 1));
        QCOMPARE(pop->windowTitle(), QStringLiteral("품목수불리스트"));
        pop->close();
        // Clearing the shown list lets the last check see that nothing further opens.
        m_db->ui().shownModal.clear();

        f->t_ser->setText(QStringLiteral("none such"));
        f->cmd_fnd->click();
        QCOMPARE(f->ms->rows(), 0);
        // openLedger on an empty grid shows nothing.
        f->openLedger(1);
        QVERIFY(m_db->ui().shownModal.isEmpty());
    }

    void exportNeedsTheRight()
    {
        // An account without the right. Checking the export box brings the refusal message,
        // unchecks the box and opens nothing.
        m_db->login(QStringLiteral("통합관리"), QStringLiteral("01111"));
        auto f = open();
        f->c_xls->setChecked(true);
        QCOMPARE(m_db->ui().last(), QStringLiteral("프로그램에서 승인할 수 없는 사용자입니다!"));
        QVERIFY(!f->c_xls->isChecked());
        QVERIFY(m_db->ui().opened.isEmpty());
    }
};

QTEST_MAIN(TstStockList)
#include "tst_stock_list.moc"
