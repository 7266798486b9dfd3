/*
 * Drives the issue-entry dialogs against a test database. Lines are typed into a dialog and the
 * batch is confirmed with cmd_chk. The rows written to TC1 and the messages shown through the
 * scripted UI are then compared with expected strings. init seeds partners, two items of levels 0
 * and 1 and one receipt numbered 41, so each new row is numbered from 42; cleanup deletes the open
 * dialog before dropping the database.
 */
#include "common/grid.h"
#include "form_helpers.h"
#include "issuing/fd_10_add1.h"
#include "issuing/fd_11_add1.h"
#include "receiving/fc_10_add1.h"
#include "test_db.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace {

// What the item picker writes, then the typed figures; Enter in the remark adds the line.
bool addLine(EntryDialog& d, const QString& cod, const QString& cnt, const QString& mon)
{
    const int before = d.pendingCount();
    d.t_gbn->setText(QStringLiteral("볼트"));
    d.t_cod->setText(cod);
    d.t_nam->setText(cod);
    d.t_cnt->setText(cnt);
    d.t_mon->setText(mon);
    d.t_big->setFocus();
    QTest::keyClick(d.t_big, Qt::Key_Return);
    // True only when exactly one more line is pending, so a refused line and an Enter that adds
    // nothing both read as false.
    return d.pendingCount() == before + 1;
}

QStringList ledger(TestDb& t)
{
    // Rows above 41 only, leaving out the seeded receipt; each row comes back as its selected
    // columns joined with '|' in this order.
    return t.rows(QStringLiteral("SELECT idx, grp, chk, gbn, cst, cod, ipt_cnt, cht_cnt, cht_tot, rdx FROM TC1 "
                                 "WHERE idx > 41 ORDER BY idx"));
}

} // namespace

// The issue batches: customer issues and returns, transfers to another location as
// linked pairs, the partners an issue takes and the item level of each dialog.
class TstFd10Add1 : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login(QStringLiteral("통합관리"), QStringLiteral("11111"), QStringLiteral("kim"));
        m_db->setClosingDate(QStringLiteral("2020-01-01"));
        // Partners of each kind the tests need: a supplier, one of both kinds, a customer and two
        // locations, Store being where the dialogs open.
        m_db->addPartners({{"A", "매입입고", "Sup"},
                           {"A", "매입매출", "Both"},
                           {"A", "매출출고", "Cus"},
                           {"A", "관리그룹", "Store"},
                           {"A", "관리그룹", "Yard"}});
        m_db->addItems({{.lev = 0, .gbn = "볼트", .cod = "M1", .nam = "M1"},
                        {.lev = 1, .gbn = "제품", .cod = "P1", .nam = "P1"}});
        // Stock of 100 of M1 at Store, and the number 41 that the ledger query and the expected
        // numbering from 42 rest on.
        m_db->addMovement({.idx = 41, .grp = "Store", .chk = "입고", .mgm = "Y", .gbn = "정상", .dat = "2020-01-01",
                           .cst = "Sup", .cod = "M1", .cnt = 100, .usr = "x"});
    }
    void cleanup()
    {
        // m_dialog is a QPointer, so a dialog already deleted reads as null here and the delete
        // does nothing.
        delete m_dialog;
        flushDeletes();
        m_db.reset();
    }

    void customerBatchMixesIssuesAndReturns()
    {
        EntryDialog* d = open(new FD_10_add1(m_db->ctx()));
        d->t_dat->setText(QStringLiteral("2024-03-05"));
        d->t_cst->setText(QStringLiteral("Cus"));
        QVERIFY(addLine(*d, QStringLiteral("M1"), QStringLiteral("4"), QStringLiteral("10")));
        QVERIFY(addLine(*d, QStringLiteral("M1"), QStringLiteral("-2"), QStringLiteral("10")));
        // The negative line is shown as 반입, the positive one as 정상.
        QCOMPARE(column(d->ms, 1, 1, 2), (QStringList{"정상", "반입"}));
        d->cmd_chk->click();
        QCOMPARE(m_db->ui().texts(), QStringList{QStringLiteral("작성된 [2]건의 품목을 등록하시겠습니까?")});
        // cht_tot is quantity times price: 4 × 10 = 40 and -2 × 10 = -20, the return keeping its
        // minus sign in cht_cnt instead of moving to ipt_cnt.
        QCOMPARE(ledger(*m_db), (QStringList{"42|Store|출고|정상|Cus|M1|0|4|40|0", "43|Store|출고|반입|Cus|M1|0|-2|-20|0"}));
    }

    // To a storage location each line is a pair: the issue here, and one number higher
    // the receipt there pointing back to it.
    void transferBatchWritesLinkedPairs()
    {
        EntryDialog* d = open(new FD_10_add1(m_db->ctx()));
        d->t_dat->setText(QStringLiteral("2024-03-05"));
        d->t_cst->setText(QStringLiteral("Yard"));
        QVERIFY(addLine(*d, QStringLiteral("M1"), QStringLiteral("4"), QStringLiteral("10")));
        QVERIFY(addLine(*d, QStringLiteral("M1"), QStringLiteral("1"), QStringLiteral("10")));
        d->cmd_chk->click();
        // Row 43 is the receipt at Yard with Store as partner, ipt_cnt 4, no amount and rdx 42;
        // the second line takes 44 and 45 the same way.
        QCOMPARE(ledger(*m_db), (QStringList{"42|Store|출고|이동|Yard|M1|0|4|40|0", "43|Yard|입고|이동|Store|M1|4|0|0|42",
                                             "44|Store|출고|이동|Yard|M1|0|1|10|0",
                                             "45|Yard|입고|이동|Store|M1|1|0|0|44"}));
    }

    // A line is judged as the grid would show it (no decimals here): one that shows as 0
    // is refused like 0, in the dialog's own words, and the kind follows the shown sign.
    // An amount past what a figure holds is refused at the price.
    void lineChecks_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("cnt");
        QTest::addColumn<QString>("mon");
        QTest::addColumn<QString>("message"); // empty: the line is added
        QTest::addColumn<QString>("shown");   // kind and quantity of the added line
        // With no decimals, -0.3, 0.4 and 0.49 show as 0 and are refused; -0.5 shows as -1 and 1.4
        // as 1, so those lines are added.
        QTest::newRow("issue -0.3 to a customer") << "FD_10_add1" << "Cus" << "-0.3" << "100" << "출고수량이 올바르지 않습니다!" << "";
        QTest::newRow("transfer 0.4") << "FD_10_add1" << "Yard" << "0.4" << "100" << "출고수량이 올바르지 않습니다!" << "";
        QTest::newRow("receipt -0.3") << "FC_10_add1" << "Sup" << "-0.3" << "100" << "입고수량이 올바르지 않습니다!" << "";
        QTest::newRow("product issue 0.49") << "FD_11_add1" << "Cus" << "0.49" << "1" << "출고수량이 올바르지 않습니다!" << "";
        QTest::newRow("issue -0.5 shows -1") << "FD_10_add1" << "Cus" << "-0.5" << "100" << "" << "반입|-1";
        QTest::newRow("issue 1.4 shows 1") << "FD_10_add1" << "Cus" << "1.4" << "100" << "" << "정상|1";
        // 1,000,000 × 1,000,000 = 1,000,000,000,000 is refused, while 999,999 × 1,000,001 =
        // 999,999,999,999 passes, which places the limit between the two.
        QTest::newRow("amount past the limit") << "FD_10_add1" << "Cus" << "1,000,000" << "1,000,000"
                                               << "출고단가가 올바르지 않습니다!" << "";
        QTest::newRow("amount at the limit") << "FC_10_add1" << "Sup" << "999,999" << "1,000,001" << "" << "정상|999,999";
    }
    void lineChecks()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, partner);
        QFETCH(QString, cnt);
        QFETCH(QString, mon);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // Both figures to zero decimals, so what the grid shows is a whole number.
        m_db->ctx().cfg_dot_cnt = 0;
        m_db->ctx().cfg_dot_mon = 0;
        EntryDialog* d = dialog == "FC_10_add1"   ? static_cast<EntryDialog*>(new FC_10_add1(m_db->ctx()))
                         : dialog == "FD_11_add1" ? static_cast<EntryDialog*>(new FD_11_add1(m_db->ctx()))
                                                  : static_cast<EntryDialog*>(new FD_10_add1(m_db->ctx()));
        open(d);
        d->t_dat->setText(QStringLiteral("2024-03-05"));
        d->t_cst->setText(partner);
        const QString cod = dialog == "FD_11_add1" ? QStringLiteral("P1") : QStringLiteral("M1");
        QCOMPARE(addLine(*d, cod, cnt, mon), message.isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(m_db->ui().texts(), QStringList{message});
            // The focus goes back to the box the message names: quantity messages to t_cnt, price
            // messages to t_mon.
            QCOMPARE(d->focusWidget(), message.contains(QStringLiteral("수량")) ? d->t_cnt : d->t_mon);
            return;
        }
        // The kind from the grid's first line joined to its shown quantity in column 2, for
        // example "반입|-1" for -0.5.
        QCOMPARE(column(d->ms, 1, 1, 1).value(0) + "|" + d->ms->text(1, 2), shown);
        d->cmd_chk->click();
        const QString chk = dialog == "FC_10_add1" ? "입고" : "출고";
        // Only one of ipt_cnt and cht_cnt holds the quantity, so their sum is the stored figure.
        // It is compared without the grid's thousands separators, so "정상|999,999" becomes
        // "정상|999999".
        QCOMPARE(m_db->rows(QStringLiteral("SELECT gbn, ipt_cnt + cht_cnt FROM TC1 WHERE idx > 41")),
                 QStringList{shown.remove(QLatin1Char(','))});
        // A receipt dialog writes 입고, both issue dialogs 출고.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT chk FROM TC1 WHERE idx = 42")).toString(), chk);
    }

    void transferWithAReturnLineIsRefusedBeforeTheQuestion()
    {
        EntryDialog* d = open(new FD_10_add1(m_db->ctx()));
        d->t_dat->setText(QStringLiteral("2024-03-05"));
        d->t_cst->setText(QStringLiteral("Yard"));
        QVERIFY(addLine(*d, QStringLiteral("M1"), QStringLiteral("4"), QStringLiteral("10")));
        QVERIFY(addLine(*d, QStringLiteral("M1"), QStringLiteral("-1"), QStringLiteral("10")));
        d->cmd_chk->click();
        QCOMPARE(m_db->ui().texts(),
                 QStringList{QStringLiteral("관리그룹간의 이동은 수량이 마이너스가 될 수 없습니다!")});
        // The negative line to a location is refused before any confirmation question; nothing
        // reaches TC1 and both lines stay pending.
        QCOMPARE(ledger(*m_db), QStringList());
        QCOMPARE(d->pendingCount(), 2);
    }

    void partners_data()
    {
        QTest::addColumn<QString>("account"); // the account's location group
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // Only the partner of both kinds is accepted; a supplier, an unknown name and the own
        // location are refused, the last also under that location's own account.
        QTest::newRow("supplier") << "통합관리" << "Sup" << false;
        QTest::newRow("unknown") << "통합관리" << "Nobody" << false;
        QTest::newRow("both kinds") << "통합관리" << "Both" << true;
        QTest::newRow("own location, all-locations account") << "통합관리" << "Store" << false;
        QTest::newRow("own location, that location's account") << "Store" << "store" << false;
    }
    void partners()
    {
        QFETCH(QString, account);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        // Replaces init's login so the account's location group applies to this dialog.
        m_db->login(account, QStringLiteral("11111"), QStringLiteral("kim"));
        EntryDialog* d = open(new FD_10_add1(m_db->ctx()));
        d->t_dat->setText(QStringLiteral("2024-03-05"));
        d->t_cst->setText(typed);
        QVERIFY(addLine(*d, QStringLiteral("M1"), QStringLiteral("1"), QStringLiteral("10")));
        d->cmd_chk->click();
        if (accepted) {
            QCOMPARE(ledger(*m_db).size(), 1);
            return;
        }
        QCOMPARE(m_db->ui().texts(), QStringList{QStringLiteral("등록된 거래처정보를 확인하지 못하였습니다!")});
        // After a partner refusal the focus returns to the partner box.
        QCOMPARE(d->focusWidget(), d->t_cst);
        QCOMPARE(ledger(*m_db), QStringList());
    }

    // Each batch takes items of its own level only.
    void itemLevel_data()
    {
        QTest::addColumn<bool>("products");
        QTest::addColumn<QString>("cod");
        QTest::addColumn<bool>("added");
        QTest::newRow("materials: material") << false << "M1" << true;
        QTest::newRow("materials: product") << false << "P1" << false;
        QTest::newRow("products: product") << true << "P1" << true;
        QTest::newRow("products: material") << true << "M1" << false;
    }
    void itemLevel()
    {
        QFETCH(bool, products);
        QFETCH(QString, cod);
        QFETCH(bool, added);
        EntryDialog* d = open(products ? static_cast<EntryDialog*>(new FD_11_add1(m_db->ctx()))
                                       : static_cast<EntryDialog*>(new FD_10_add1(m_db->ctx())));
        // Both levels label the date the same way.
        QCOMPARE(d->la_dat->text(), QStringLiteral("출고일자"));
        QCOMPARE(addLine(*d, cod, QStringLiteral("1"), QStringLiteral("10")), added);
        QCOMPARE(m_db->ui().texts(),
                 added ? QStringList() : QStringList{QStringLiteral("등록된 품목정보를 확인하지 못하였습니다!")});
        if (!added)
            QCOMPARE(d->focusWidget(), d->t_ser);
    }

private:
    // Shows the dialog at Store and remembers it in m_dialog so cleanup deletes it.
    EntryDialog* open(EntryDialog* d)
    {
        showDialog(d, QStringLiteral("Store"));
        m_dialog = d;
        return d;
    }

    std::unique_ptr<TestDb> m_db;
    QPointer<QDialog> m_dialog;
};

QTEST_MAIN(TstFd10Add1)
#include "tst_fd_10_add1.moc"
