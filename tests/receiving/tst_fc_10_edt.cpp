/*
 * Tests the dialog that edits one stored material receipt. Each test builds a fresh test database,
 * logs in, stores receipt 7 at location "Store" and opens the dialog with a refresh counter as its
 * opener, then loads the row through loadMovement. The update tests click cmd_chk and check four
 * things: the confirmation text, the stored row, the dialog's own deletion and exactly one opener
 * refresh. The refusal tests have a second connection change the row between the load and the
 * save.
 */
#include "form_helpers.h"
#include "receiving/fc_10_edt.h"
#include "test_db.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

// The material receipt edit: loading one stored receipt, and updating it without losing
// the stored precision of the figures nobody touched.
class TstFc10Edt : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login(QStringLiteral("통합관리"), QStringLiteral("11111"), QStringLiteral("kim"));
        // Two quantity decimals and one price decimal make the stored 1.2345 show as "1.23" and
        // 10.25 show as "10.3", so the shown and stored figures differ in every case below.
        m_db->ctx().cfg_dot_cnt = 2;
        m_db->ctx().cfg_dot_mon = 1;
        m_opener.refreshed = 0;
        // The closing date lies well before the receipt's date, so the date alone closes none of
        // the rows used here.
        m_db->setClosingDate(QStringLiteral("2020-01-01"));
        m_db->addPartners({{"A", "매입입고", "Sup"}, {"D", "관리그룹", "Store"}});
        m_db->addItems({{0, "볼트", "M1", "볼트 M8", "8mm", "EA"}});
        // An issue of the same item elsewhere: the stock shown is over every location.
        m_db->addMovement({.idx = 8, .grp = "Other", .chk = "출고", .gbn = "정상", .dat = "2024-03-01", .cst = "Cus",
                           .cod = "M1", .cnt = 0.2, .usr = "x"});
    }
    void cleanup()
    {
        // m_dialog is a QPointer, so a dialog that already deleted itself after saving leaves it
        // null, and this delete then does nothing.
        delete m_dialog;
        flushDeletes();
        m_db.reset();
    }

    void loadFillsTheBoxes()
    {
        storeReceipt(1.2345);
        FC_10_edt* d = open();
        // loadMovement reports three outcomes (Row, NoRow or Failed) rather than a plain success
        // flag.
        QCOMPARE(d->loadMovement(7), Found::Row);
        const QStringList boxes{d->t_idx->text(), d->t_dat->text(), d->t_cst->text(), d->t_gbn->text(),
                                d->t_cod->text(), d->t_nam->text(), d->t_kyu->text(), d->t_dan->text(),
                                d->t_cnt->text(), d->t_mon->text(), d->t_tot->text(), d->t_big->text(),
                                d->t_now->text(), d->la_cnt->text()};
        // The stock figure "1.03" is the 1.2345 received here less the 0.2 issued at "Other",
        // shown with two decimals.
        QCOMPARE(boxes, (QStringList{"7", "2024-03-01", "Sup", "볼트", "M1", "볼트 M8", "8mm", "EA", "1.23", "10.3",
                                     "12.7", "old", "1.03", "1"}));
        // Only receipts load into a receipt dialog; a missing row is no row.
        QCOMPARE(d->loadMovement(8), Found::NoRow);
        QCOMPARE(d->loadMovement(99), Found::NoRow);
        // Renaming the table makes the query itself fail, which loadMovement reports as Failed
        // rather than NoRow.
        m_db->exec(QStringLiteral("ALTER TABLE TC1 RENAME TO gone"));
        QCOMPARE(d->loadMovement(7), Found::Failed);
    }

    // What the update stores for each change: left as loaded, the stored figures exactly;
    // once a figure is typed, the figures shown (price 10.25 shows as 10.3) with the amount
    // they give.
    void updateStores_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("cnt");
        QTest::addColumn<QString>("mon");
        QTest::addColumn<QString>("gbn");
        QTest::addColumn<double>("ipt_cnt");
        QTest::addColumn<double>("ipt_mon");
        QTest::addColumn<double>("ipt_tot");
        // Rows with nothing typed keep 1.2345, 10.25 and 12.66 exactly, even 0.004, which shows as
        // 0.00. A typed price of 3 takes the shown quantity 1.23 and stores 1.23 × 3 = 3.69 as
        // 3.7. A typed 1.2345 over a stored 2 keeps all four decimals and stores 1.2345 × 10.3 =
        // 12.71535 as 12.7.
        QTest::newRow("remark only") << 1.2345 << "" << "" << "정상" << 1.2345 << 10.25 << 12.66;
        // A negative quantity turns gbn to the return kind, and the amount becomes -2 × 10.3 =
        // -20.6.
        QTest::newRow("quantity -2, shown price") << 1.2345 << "-2" << "" << "반출" << -2.0 << 10.3 << -20.6;
        QTest::newRow("price typed, shown quantity") << 1.2345 << "" << "3" << "정상" << 1.23 << 3.0 << 3.7;
        QTest::newRow("quantity typed unrounded") << 2.0 << "1.2345" << "" << "정상" << 1.2345 << 10.3 << 12.7;
        QTest::newRow("tiny quantity shown as 0.00") << 0.004 << "" << "" << "정상" << 0.004 << 10.25 << 12.66;
    }
    void updateStores()
    {
        QFETCH(double, stored);
        QFETCH(QString, cnt);
        QFETCH(QString, mon);
        storeReceipt(stored);
        FC_10_edt* d = open();
        // The dialog deletes itself after a successful save; the QPointer shows this once the
        // deferred deletes have run.
        QPointer<FC_10_edt> alive(d);
        QCOMPARE(d->loadMovement(7), Found::Row);
        if (!cnt.isEmpty())
            d->t_cnt->setText(cnt);
        if (!mon.isEmpty())
            d->t_mon->setText(mon);
        // The quote typed into the remark is stored without it, as "new".
        d->t_big->setText(QStringLiteral("new'"));
        d->cmd_chk->click();
        QCOMPARE(m_db->ui().texts(), QStringList{QStringLiteral("작성된 [1]건의 품목을 수정하시겠습니까?")});
        Recordset r;
        QCOMPARE(m_db->db().query(QStringLiteral("SELECT gbn, ipt_cnt, ipt_mon, ipt_tot, big, usr, grp, mgm, fle, dat, cst "
                                                 "FROM TC1 WHERE idx = 7"),
                                  {}, &r),
                 Found::Row);
        QTEST(r.text("gbn"), "gbn");
        QTEST(r.number("ipt_cnt"), "ipt_cnt");
        QTEST(r.number("ipt_mon"), "ipt_mon");
        QTEST(r.number("ipt_tot"), "ipt_tot");
        const QStringList rest{r.text("big"), r.text("usr"), r.text("grp"), r.text("mgm"), r.text("fle"),
                               r.text("dat"), r.text("cst")};
        // usr becomes the logged-in user in place of the stored "x". The location, closing flag,
        // file, date and partner stay as stored.
        QCOMPARE(rest, (QStringList{"new", "kim", "Store", "N", "f.xlsx", "2024-03-01", "Sup"}));
        flushDeletes();
        QVERIFY(alive.isNull());
        QCOMPARE(m_opener.refreshed, 1);
    }

    // A row another workstation closed or deleted after the dialog loaded it is not
    // written, and the dialog stays open with its boxes.
    void refusedWhenTheRowChangedMeanwhile_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("closed") << "UPDATE TC1 SET mgm = 'Y' WHERE idx = 7" << "마감된 자료는 수정할 수 없습니다!";
        QTest::newRow("deleted") << "DELETE FROM TC1 WHERE idx = 7" << "수정할 자료가 존재하지 않습니다!";
    }
    void refusedWhenTheRowChangedMeanwhile()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        storeReceipt(1.2345);
        FC_10_edt* d = open();
        QCOMPARE(d->loadMovement(7), Found::Row);
        // A second connection to the same database stands for another workstation, and exec
        // returns the one row it changed.
        auto other = m_db->another();
        QVERIFY(other->db_open());
        QCOMPARE(other->exec(change), 1);
        d->t_cnt->setText(QStringLiteral("5"));
        d->cmd_chk->click();
        QCOMPARE(m_db->ui().last(), message);
        // Nothing was saved: the dialog stays up and keeps the typed 5, and no row in the table
        // took that quantity.
        QCOMPARE(d->saved, 0);
        QVERIFY(d->isVisible());
        QCOMPARE(d->t_cnt->text(), QStringLiteral("5"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TC1 WHERE ipt_cnt = 5")).toInt(), 0);
    }

private:
    void storeReceipt(double cnt)
    {
        m_db->addMovement({.idx = 7, .grp = "Store", .chk = "입고", .gbn = "정상", .dat = "2024-03-01", .cst = "Sup",
                           .cod = "M1", .cnt = cnt, .mon = 10.25, .tot = 12.66, .big = "old", .usr = "x", .fle = "f.xlsx"});
    }
    FC_10_edt* open()
    {
        // showDialog gets the location, a mode string and the opener whose refresh count
        // updateStores checks.
        auto* d = showDialog(new FC_10_edt(m_db->ctx()), QStringLiteral("Store"), QStringLiteral("edt"), &m_opener);
        m_dialog = d;
        return d;
    }

    std::unique_ptr<TestDb> m_db;
    RefreshCounter m_opener;
    QPointer<QDialog> m_dialog;
};

QTEST_MAIN(TstFc10Edt)
#include "tst_fc_10_edt.moc"
