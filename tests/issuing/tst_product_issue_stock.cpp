#include "common/entry_dialog.h"
#include "common/form_catalog.h"
#include "common/grid.h"
#include "common/list_form.h"
#include "common/movement_list.h"
#include "data/recordset.h"
#include "shell/form_catalog_setup.h"
#include "form_helpers.h"
#include "quick_entry_seed.h"
#include "test_db.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace {

const QString kHome = QStringLiteral("본사창고");
const QString kSecond = QStringLiteral("제2창고");

} // namespace

// Product issues and transfers entered and edited through the product issue list's own
// dialogs, then read back from the product stock list: what the dialogs write must be
// what the stock views count, at both ends of a transfer.
class TstProductIssueStock : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDb> m_db;

    ScriptedUi& ui() { return m_db->ui(); }

    // A list as the menu opens it, over March 2024 at the location.
    std::unique_ptr<ListForm> openList(const QString& form, const QString& location)
    {
        std::unique_ptr<ListForm> f(qobject_cast<ListForm*>(m_db->ctx().catalog().makeList(form, m_db->ctx())));
        if (!f)
            return f;
        f->setWindowTitle(form);
        f->t_date1->setDate(QDate(2024, 3, 1));
        f->t_date2->setDate(QDate(2024, 3, 31));
        f->t_location->setCurrentText(location);
        f->cmd_fnd->click();
        return f;
    }

    // The product stock list's figures of one item at a location: before the period,
    // received and issued in it, and the stock at its end.
    QString stock(const QString& location, const QString& cod)
    {
        auto fe11 = openList(QStringLiteral("FE_11"), location);
        if (!fe11)
            return QStringLiteral("no list");
        for (int r = 1; r < fe11->ms->rows(); ++r)
            if (fe11->ms->text(r, 2) == cod)
                return QStringList{fe11->ms->text(r, 9), fe11->ms->text(r, 10), fe11->ms->text(r, 12),
                                   fe11->ms->text(r, 14)}
                    .join(QLatin1Char('|'));
        return QStringLiteral("no row");
    }

    // FD_11's add button: the entry dialog over the list, as the user finds it.
    EntryDialog* openEntry(ListForm& fd11)
    {
        fd11.cmd_add->click();
        auto* d = ui().lastShown<EntryDialog>();
        if (!d || d->objectName() != QLatin1String("FD_11_add1"))
            return nullptr;
        return d;
    }

    // One line as typed: the partner and the item chosen in their pickers, the figures
    // walked through with Enter, and Enter in the remark adds the line.
    // An empty price keeps the one the item picker proposed.
    static void typeLine(ScriptedUi& ui, EntryDialog& d, const QString& search, const QString& cnt,
                         const QString& mon = {})
    {
        pickFirst(ui, d.t_ser, search);
        d.t_cnt->setText(cnt);
        QTest::keyClick(d.t_cnt, Qt::Key_Return);
        if (!mon.isEmpty())
            d.t_mon->setText(mon);
        QTest::keyClick(d.t_mon, Qt::Key_Return);
        d.t_big->setText(search + QStringLiteral(" 출고"));
        QTest::keyClick(d.t_big, Qt::Key_Return);
    }

    QStringList movements()
    {
        return m_db->rows(QStringLiteral("SELECT idx, grp, chk, gbn, cst, cod, ipt_cnt, cht_cnt, ipt_tot, cht_tot, rdx "
                                         "FROM TC1 ORDER BY idx"));
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        m_db->ctx().cfg_dot_cnt = 0;
        m_db->ctx().cfg_dot_mon = 0;
        registerForms(m_db->ctx().catalog());
        m_db->setClosingDate(QStringLiteral("2020-01-01"));
        seedQuickEntry(*m_db);
        // A second product, so the transfer moves two items.
        m_db->addItems({{1, "완제품", "P2", "받침대", "L", "EA", 2000, 2500}});
    }
    void cleanup()
    {
        flushDeletes();
        m_db.reset();
    }

    // Two lines to the other location write linked pairs from number 1, and the stock
    // leaves the one location and arrives at the other.
    void transferMovesStockBetweenLocations()
    {
        auto fd11 = openList(QStringLiteral("FD_11"), kHome);
        QVERIFY(fd11);
        EntryDialog* d = openEntry(*fd11);
        QVERIFY(d);
        QCOMPARE(d->t_chk->text(), QStringLiteral("add"));
        d->t_dat->setText(QStringLiteral("2024-03-05"));
        pickFirst(ui(), d->t_cst, QStringLiteral("제2"));
        QCOMPARE(d->t_cst->text(), kSecond);
        typeLine(ui(), *d, QStringLiteral("P1"), QStringLiteral("4"));
        typeLine(ui(), *d, QStringLiteral("P2"), QStringLiteral("1"));
        QCOMPARE(d->pendingCount(), 2);
        d->cmd_chk->click();
        QCOMPARE(ui().texts(), QStringList{QStringLiteral("작성된 [2]건의 품목을 등록하시겠습니까?")});
        // Without an earlier issue the proposed price is the item's issue price.
        QCOMPARE(movements(), (QStringList{"1|본사창고|출고|이동|제2창고|P1|0|4|0|0|0",
                                           "2|제2창고|입고|이동|본사창고|P1|4|0|0|0|1",
                                           "3|본사창고|출고|이동|제2창고|P2|0|1|0|2500|0",
                                           "4|제2창고|입고|이동|본사창고|P2|1|0|2500|0|3"}));
        // The dialog stays for the next batch; closing it lists the issue list again.
        QCOMPARE(d->pendingCount(), 0);
        QVERIFY(column(fd11->ms, MovementList::ColIdx).isEmpty());
        d->cmd_can->click();
        QCOMPARE(column(fd11->ms, MovementList::ColIdx), (QStringList{"1", "3", "-1", ""}));

        QCOMPARE(stock(kHome, QStringLiteral("P1")), QStringLiteral("0|0|4|-4"));
        QCOMPARE(stock(kHome, QStringLiteral("P2")), QStringLiteral("0|0|1|-1"));
        QCOMPARE(stock(kSecond, QStringLiteral("P1")), QStringLiteral("0|4|0|4"));
        QCOMPARE(stock(kSecond, QStringLiteral("P2")), QStringLiteral("0|1|0|1"));
    }

    // The edit of one customer issue line moves the period's issues by the difference,
    // a negative quantity included (a return counts against the issues).
    void editChangesThePeriodIssues_data()
    {
        QTest::addColumn<QString>("cnt");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("issued"); // FE_11 기간출고 of P1 after the edit
        QTest::newRow("more") << "5" << "정상" << "9";
        QTest::newRow("taken back") << "-1" << "반입" << "3";
    }
    void editChangesThePeriodIssues()
    {
        QFETCH(QString, cnt);
        QFETCH(QString, kind);
        QFETCH(QString, issued);
        auto fd11 = openList(QStringLiteral("FD_11"), kHome);
        QVERIFY(fd11);
        EntryDialog* d = openEntry(*fd11);
        QVERIFY(d);
        d->t_dat->setText(QStringLiteral("2024-03-05"));
        pickFirst(ui(), d->t_cst, kSecond);
        typeLine(ui(), *d, QStringLiteral("P1"), QStringLiteral("4"), QStringLiteral("3500"));
        d->cmd_chk->click();
        d->t_dat->setText(QStringLiteral("2024-03-06"));
        pickFirst(ui(), d->t_cst, QStringLiteral("고객"));
        QCOMPARE(d->t_cst->text(), QStringLiteral("고객사"));
        // The last issue's price is proposed now (the item's own is 0), whatever the
        // location or kind of that issue.
        typeLine(ui(), *d, QStringLiteral("P1"), QStringLiteral("3"));
        QCOMPARE(d->ms->text(1, 3), QStringLiteral("3,500"));
        d->cmd_chk->click();
        d->cmd_can->click();
        QCOMPARE(stock(kHome, QStringLiteral("P1")), QStringLiteral("0|0|7|-7"));

        ui().clear();
        selectRow(fd11->ms, MovementList::ColIdx, QStringLiteral("3"));
        fd11->cmd_edt->click();
        auto* e = ui().lastShown<EntryDialog>();
        QVERIFY(e);
        QCOMPARE(e->objectName(), QStringLiteral("FD_11_edt"));
        QCOMPARE(e->t_chk->text(), QStringLiteral("edt"));
        QCOMPARE(e->t_cnt->text(), QStringLiteral("3"));
        // The stock over every location: -7 here, +4 at the other.
        QCOMPARE(e->t_now->text(), QStringLiteral("-3"));
        QPointer<EntryDialog> alive(e);
        e->t_cnt->setText(cnt);
        QTest::keyClick(e->t_big, Qt::Key_Return);
        QCOMPARE(e->focusWidget(), static_cast<QWidget*>(e->cmd_chk));
        e->cmd_chk->click();
        QCOMPARE(ui().texts(), QStringList{QStringLiteral("작성된 [1]건의 품목을 수정하시겠습니까?")});
        flushDeletes();
        QVERIFY(alive.isNull());
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT gbn FROM TC1 WHERE idx = 3")).toString(), kind);
        // The list was refreshed on closing and shows the new quantity.
        selectRow(fd11->ms, MovementList::ColIdx, QStringLiteral("3"));
        QCOMPARE(fd11->ms->text(fd11->ms->row(), MovementList::ColCnt), cnt);
        const int stockAfter = 0 - issued.toInt();
        QCOMPARE(stock(kHome, QStringLiteral("P1")), QStringLiteral("0|0|%1|%2").arg(issued).arg(stockAfter));
        // The transfer's other end is untouched.
        QCOMPARE(stock(kSecond, QStringLiteral("P1")), QStringLiteral("0|4|0|4"));
    }
};

QTEST_MAIN(TstProductIssueStock)
#include "tst_product_issue_stock.moc"
