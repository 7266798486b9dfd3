/*
 * Tests the product receipt dialog. Each test stores a bill of materials for product P1 with
 * component stock at "Store", opens the dialog there and hands it P1 through takeItem, as the item
 * picker would. Loading fills the grid with each component's per-unit quantity and possible
 * product count, and t_now gets the smallest of these counts. cmd_chk then refuses any quantity
 * above that figure. For the in-house production partner the dialog starts with, it writes one
 * component issue per line after the receipt.
 */
#include "common/grid.h"
#include "form_helpers.h"
#include "receiving/fc_11_add1.h"
#include "test_db.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace {

// storeBom uses idx 1 up to 101 for its stock rows, so rows above 101 are only what the dialog
// wrote, read in idx order.
QStringList ledger(TestDb& t)
{
    return t.rows(QStringLiteral("SELECT idx, chk, cst, cod, ipt_cnt, ipt_mon, ipt_tot, cht_cnt, cht_mon, cht_tot, big, "
                                 "pdx FROM TC1 WHERE idx > 101 ORDER BY idx"));
}

} // namespace

// The product receipt: the bill of materials it loads with the possible quantity, the
// limit that quantity sets, and the component issues a receipt from in-house
// production writes with it.
class TstFc11Add1 : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login(QStringLiteral("통합관리"), QStringLiteral("11111"), QStringLiteral("kim"));
        m_db->setClosingDate(QStringLiteral("2020-01-01"));
        m_db->addPartners({{"A", "매입입고", "Sup"}, {"D", "관리그룹", "Store"}});
        // P1 is the level 1 product. The three components carry a price of 1500 in cht, which
        // their issues take as the unit price.
        m_db->addItems({{.lev = 1, .gbn = "제품", .cod = "P1", .nam = "모터"}});
        for (const char* c : {"A1", "A2", "A3"})
            m_db->addItems({{.gbn = "부품", .cod = c, .nam = c, .cht = 1500}});
    }
    void cleanup()
    {
        delete m_dialog;
        flushDeletes();
        m_db.reset();
    }

    void openState()
    {
        FC_11_add1* d = open();
        // Before any product is picked, the label holds the possible-quantity caption and the
        // partner box holds the in-house production partner.
        QCOMPARE(d->la_now->text(), QStringLiteral("가능수량"));
        QCOMPARE(d->t_cst->text(), QStringLiteral("제품생산"));
        QCOMPARE(d->ms->rows(), 0);
        QVERIFY(d->Text1->isHidden());
    }

    // lines: "component:stock/per unit" (no stock: never moved at the location).
    void bomLoad_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("possible"); // grid column 3
        QTest::addColumn<QString>("now");
        // Each possible count is the stock divided by the per-unit quantity, cut toward zero: 7 /
        // 2 = 3.5 gives 3, and -5 / 2 = -2.5 gives -2, not -3.
        QTest::newRow("7 by 2") << QStringList{"A1:7/2"} << QStringList{"3"} << "3";
        QTest::newRow("-5 by 2") << QStringList{"A1:-5/2"} << QStringList{"-2"} << "-2";
        QTest::newRow("never moved here") << QStringList{"A1:/2"} << QStringList{"0"} << "0";
        // t_now takes the smallest count: 24 / 2 = 12, 5 / 1 = 5 and 27 / 3 = 9 give 5.
        QTest::newRow("smallest of three") << QStringList{"A1:24/2", "A2:5/1", "A3:27/3"} << QStringList{"12", "5", "9"}
                                           << "5";
        // In doubles, 0.7 / 0.1 and 2.3 / 0.1 fall just under 7 and 23, yet the counts still come
        // out as those whole numbers.
        QTest::newRow("0.7 by 0.1 allows 7") << QStringList{"A1:0.7/0.1"} << QStringList{"7"} << "7";
        QTest::newRow("2.3 by 0.1 allows 23") << QStringList{"A1:2.3/0.1"} << QStringList{"23"} << "23";
        // The failures keep the picker's stock figure and say only that nothing loaded.
        QTest::newRow("no bill of materials") << QStringList{} << QStringList{} << "17";
        // A per-unit quantity of 0 leaves no count, and 5 / 0.000000000001 = 5e12 products is
        // refused as well. Both load no rows and leave t_now at the picker's 17.
        QTest::newRow("stock but no per unit") << QStringList{"A1:5/0"} << QStringList{} << "17";
        QTest::newRow("more products than a figure holds") << QStringList{"A1:5/0.000000000001"} << QStringList{}
                                                           << "17";
    }
    void bomLoad()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, possible);
        QFETCH(QString, now);
        storeBom(lines);
        FC_11_add1* d = open();
        pick(*d);
        QCOMPARE(column(d->ms, 3), possible);
        QCOMPARE(d->t_now->text(), now);
        // la_cnt counts the loaded lines, so it reads 0 on every failure.
        QCOMPARE(d->la_cnt->text(), QString::number(possible.size()));
        QCOMPARE(m_db->ui().texts(),
                 possible.isEmpty() ? QStringList{QStringLiteral("BOM정보를 로드하지 못하였습니다!")} : QStringList());
        if (!possible.isEmpty()) {
            QCOMPARE(d->ms->text(0, 2), QStringLiteral("소 요 량"));
            // Row 1, column 10 carries the component's price of 1500.
            QCOMPARE(d->ms->text(1, 10), QStringLiteral("1500"));
            QVERIFY(!d->Text1->toPlainText().isEmpty());
        }
        // Emptying the line boxes drops the bill of materials too.
        QTest::mouseDClick(d->t_ser, Qt::LeftButton);
        QCOMPARE(d->ms->rows(), 0);
        QCOMPARE(d->la_cnt->text(), QStringLiteral("0"));
    }

    // From in-house production the receipt n brings one issue per component, n + 1 on,
    // each pointing to it; the issued quantity uses the stored per-unit quantity.
    void inHouseReceiptIssuesTheComponents()
    {
        // Per unit of P1, A1 takes 2 with 20 in stock, and A2 takes 0.25 with 10 in stock.
        storeBom({"A1:20/2", "A2:10/0.25"});
        FC_11_add1* d = open();
        d->t_dat->setText(QStringLiteral("2024-03-05"));
        pick(*d);
        QCOMPARE(column(d->ms, 2), (QStringList{"2", "0"})); // 0.25 shown with no decimals
        d->t_cnt->setText(QStringLiteral("3"));
        d->t_mon->setText(QStringLiteral("1000"));
        d->t_big->setText(QStringLiteral("생산분"));
        d->cmd_chk->click();
        // The confirmation counts the two component lines.
        QCOMPARE(m_db->ui().texts(), QStringList{QStringLiteral("작성된 [2]건의 품목을 등록하시겠습니까?")});
        // A1 issues 3 × 2 = 6 at 1500, for 9000. A2 issues 3 × 0.25 = 0.75 at 1500, for 1125,
        // although its grid line shows 0. Each issue's pdx is the receipt's idx 102, and its
        // remark names the product.
        QCOMPARE(ledger(*m_db), (QStringList{"102|입고|제품생산|P1|3|1000|3000|0|0|0|생산분|0",
                                             "103|출고|제품생산|A1|0|0|0|6|1500|9000|제품생산(P1)|102",
                                             "104|출고|제품생산|A2|0|0|0|0.75|1500|1125|제품생산(P1)|102"}));
        // Ready for the next product: today and in-house production again.
        QCOMPARE(d->t_dat->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(d->t_cst->text(), QStringLiteral("제품생산"));
        QCOMPARE(d->la_cnt->text(), QStringLiteral("0"));
        QCOMPARE(d->t_cod->text(), QString());
        QCOMPARE(d->focusWidget(), d->t_dat);
    }

    // The possible quantity limits every receipt; only in-house production issues.
    void quantityLimit_data()
    {
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("cnt");
        QTest::addColumn<int>("rows"); // written; 0: refused
        QTest::newRow("in house, the possible quantity") << "제품생산" << "5" << 2;
        QTest::newRow("in house, above it") << "제품생산" << "5.5" << 0;
        QTest::newRow("supplier, the possible quantity") << "Sup" << "5" << 1;
        QTest::newRow("supplier, above it") << "Sup" << "6" << 0;
    }
    void quantityLimit()
    {
        QFETCH(QString, partner);
        QFETCH(QString, cnt);
        QFETCH(int, rows);
        // A1 with 10 in stock at 2 per unit makes the possible quantity 5 for either partner.
        storeBom({"A1:10/2"});
        FC_11_add1* d = open();
        d->t_dat->setText(QStringLiteral("2024-03-05"));
        // Typing a supplier into t_cst before picking makes the receipt a purchase, which writes
        // no component issue.
        d->t_cst->setText(partner);
        pick(*d);
        QCOMPARE(d->t_now->text(), QStringLiteral("5"));
        d->t_cnt->setText(cnt);
        d->t_mon->setText(QStringLiteral("10"));
        d->cmd_chk->click();
        QCOMPARE(ledger(*m_db).size(), rows);
        if (rows == 0) {
            // A refused receipt writes nothing, shows this one message and puts focus back in the
            // quantity box.
            QCOMPARE(m_db->ui().texts(), QStringList{QStringLiteral("입고수량이 가능수량보다 큽니다!")});
            QCOMPARE(d->focusWidget(), d->t_cnt);
        } else {
            // Even after a supplier receipt, the partner box goes back to in-house production.
            QCOMPARE(d->t_cst->text(), QStringLiteral("제품생산"));
        }
    }

private:
    void storeBom(const QStringList& lines)
    {
        // idx rises only for components that have stock, so the stock rows stay numbered from 1
        // without gaps.
        int idx = 1;
        for (const QString& l : lines) {
            // "A1:7/2" splits into code A1, stock "7" and per unit 2. "A1:/2" gives an empty
            // stock, which stores no movement.
            const QString cod = l.section(QLatin1Char(':'), 0, 0);
            const QString stock = l.section(QLatin1Char(':'), 1).section(QLatin1Char('/'), 0, 0);
            const double perUnit = l.section(QLatin1Char('/'), 1).toDouble();
            m_db->addBom({{"P1", cod, perUnit}});
            if (!stock.isEmpty())
                m_db->addMovement({.idx = idx++, .grp = "Store", .chk = "입고", .gbn = "정상", .dat = "2024-01-01",
                                   .cst = "Sup", .cod = cod, .cnt = stock.toDouble(), .usr = "x"});
        }
        // Another location's stock counts for nothing here.
        m_db->addMovement({.idx = 101, .grp = "Yard", .chk = "입고", .gbn = "정상", .dat = "2024-01-01", .cst = "Sup",
                           .cod = "A1", .cnt = 1000, .usr = "x"});
    }
    // The item picker's hand-back for the product P1.
    void pick(FC_11_add1& d)
    {
        PickedItem p;
        // 17 is the picker's stock figure, which t_now keeps whenever the bill of materials fails
        // to load.
        p.now = QStringLiteral("17");
        p.gbn = QStringLiteral("제품");
        p.cod = QStringLiteral("P1");
        p.nam = QStringLiteral("모터");
        p.mon = QStringLiteral("1000");
        d.takeItem(p);
    }
    FC_11_add1* open()
    {
        // The dialog opens at "Store", the location that the stock rows use.
        auto* d = showDialog(new FC_11_add1(m_db->ctx()), QStringLiteral("Store"));
        m_dialog = d;
        return d;
    }

    std::unique_ptr<TestDb> m_db;
    QPointer<QDialog> m_dialog;
};

QTEST_MAIN(TstFc11Add1)
#include "tst_fc_11_add1.moc"
