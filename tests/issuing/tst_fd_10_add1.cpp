#include "common/grid.h"
#include "form_helpers.h"
#include "issuing/fd_10_add1.h"
#include "issuing/fd_11_add1.h"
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
    return d.pendingCount() == before + 1;
}

QStringList ledger(TestDb& t)
{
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
        m_db->addPartners({{"A", "매입입고", "Sup"},
                           {"A", "매입매출", "Both"},
                           {"A", "매출출고", "Cus"},
                           {"A", "관리그룹", "Store"},
                           {"A", "관리그룹", "Yard"}});
        m_db->addItems({{.lev = 0, .gbn = "볼트", .cod = "M1", .nam = "M1"},
                        {.lev = 1, .gbn = "제품", .cod = "P1", .nam = "P1"}});
        m_db->addMovement({.idx = 41, .grp = "Store", .chk = "입고", .mgm = "Y", .gbn = "정상", .dat = "2020-01-01",
                           .cst = "Sup", .cod = "M1", .cnt = 100, .usr = "x"});
    }
    void cleanup()
    {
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
        QCOMPARE(column(d->ms, 1, 1, 2), (QStringList{"정상", "반입"}));
        d->cmd_chk->click();
        QCOMPARE(m_db->ui().texts(), QStringList{QStringLiteral("작성된 [2]건의 품목을 등록하시겠습니까?")});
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
        QCOMPARE(ledger(*m_db), (QStringList{"42|Store|출고|이동|Yard|M1|0|4|40|0", "43|Yard|입고|이동|Store|M1|4|0|0|42",
                                             "44|Store|출고|이동|Yard|M1|0|1|10|0",
                                             "45|Yard|입고|이동|Store|M1|1|0|0|44"}));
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
        QCOMPARE(ledger(*m_db), QStringList());
        QCOMPARE(d->pendingCount(), 2);
    }

    void partners_data()
    {
        QTest::addColumn<QString>("account"); // the account's location group
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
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
        QCOMPARE(d->la_dat->text(), QStringLiteral("출고일자"));
        QCOMPARE(addLine(*d, cod, QStringLiteral("1"), QStringLiteral("10")), added);
        QCOMPARE(m_db->ui().texts(),
                 added ? QStringList() : QStringList{QStringLiteral("등록된 품목정보를 확인하지 못하였습니다!")});
        if (!added)
            QCOMPARE(d->focusWidget(), d->t_ser);
    }

private:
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
