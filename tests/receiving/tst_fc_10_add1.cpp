/*
 * Qt Test cases for the manual material receipt dialog. In it, each line is typed into the entry
 * boxes and added with Enter in the remark box, then shown in the grid `ms`. A `cmd_chk` click
 * stores the pending lines in `TC1` under the dialog's location. `init` logs in as kim, sets a
 * closing date far back, and adds five partners of different kinds plus the item M1. The tests
 * cover how a line is rounded and stored, batch numbering and the reset after a save, and which
 * partners are accepted. The last test checks that the home screen's tree opens each manual entry
 * dialog on the location chosen there. `cleanup` deletes the dialog only if it still exists and
 * flushes deferred deletions before the database goes.
 */
#include "common/form_catalog.h"
#include "common/grid.h"
#include "form_helpers.h"
#include "receiving/fc_10_add1.h"
#include "shell/a_menu.h"
#include "shell/form_catalog_setup.h"
#include "test_db.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// What the item picker writes for the material M1, then the typed figures and remark.
void typeLine(EntryDialog& d, const QString& cnt, const QString& mon, const QString& big = QString())
{
    // These are the same texts the item search fills in for M1; `pickerHandsOnTheLastPriceWhole`
    // shows the real search filling `t_cod` and `t_mon`.
    d.t_gbn->setText(QStringLiteral("볼트"));
    d.t_cod->setText(QStringLiteral("M1"));
    d.t_nam->setText(QStringLiteral("볼트 M8"));
    d.t_kyu->setText(QStringLiteral("8mm"));
    d.t_dan->setText(QStringLiteral("EA"));
    d.t_cnt->setText(cnt);
    d.t_mon->setText(mon);
    d.t_big->setText(big);
}

// Adds the typed line the way the user does: Enter in the remark box.
void addLine(EntryDialog& d, const QString& cnt, const QString& mon, const QString& big = QString())
{
    // The pending count is compared before and after, so a key press that adds no line, or more
    // than one, fails here.
    const int before = d.pendingCount();
    typeLine(d, cnt, mon, big);
    d.t_big->setFocus();
    QTest::keyClick(d.t_big, Qt::Key_Return);
    QCOMPARE(d.pendingCount(), before + 1);
}

QString today()
{
    // Uses the same yyyy-MM-dd form the dialog writes into its date box after a save.
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// The material receipt batch: what a line shows and stores, how a batch is numbered
// and written, which partners it takes, and the home screen's way of opening it.
class TstFc10Add1 : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        // The third login argument is the user written into `usr`;
        // `batchIsNumberedInGridOrderAndResets` expects kim there.
        m_db->login(QStringLiteral("통합관리"), QStringLiteral("11111"), QStringLiteral("kim"));
        // Zeroes the counter the dialog reports to as its opener.
        m_opener.refreshed = 0;
        // A closing date in 2020 lets all the 2024 dates in these tests pass the date check.
        m_db->setClosingDate(QStringLiteral("2020-01-01"));
        // There is one partner per kind, plus two `관리그룹` entries. Store and Yard act as locations,
        // and the dialogs are opened on Store or Yard.
        m_db->addPartners({{"A", "매입입고", "Sup"},
                           {"A", "매입매출", "Both"},
                           {"A", "매출출고", "Cus"},
                           {"A", "관리그룹", "Store"},
                           {"A", "관리그룹", "Yard"}});
        m_db->addItems({{0, "볼트", "M1", "볼트 M8", "8mm", "EA"}});
    }
    void cleanup()
    {
        delete m_dialog;
        flushDeletes();
        m_db.reset();
    }

    // One line as the grid shows it and as the save stores it.
    void lineShownAndStored_data()
    {
        QTest::addColumn<int>("dotCnt");
        QTest::addColumn<int>("dotMon");
        QTest::addColumn<QString>("cnt");
        QTest::addColumn<QString>("mon");
        QTest::addColumn<QString>("shown"); // grid columns 1 to 4
        QTest::addColumn<double>("ipt_cnt");
        QTest::addColumn<double>("ipt_mon");
        QTest::addColumn<double>("ipt_tot");
        QTest::addColumn<QString>("gbn");
        QTest::newRow("receipt") << 0 << 0 << "5" << "100" << "정상|5|100|500" << 5.0 << 100.0 << 500.0 << "정상";
        // A negative count stores `반출` in gbn instead of `정상`, and the amount turns negative: -3 ×
        // 100 = -300.
        QTest::newRow("sent back") << 0 << 0 << "-3" << "100" << "반출|-3|100|-300" << -3.0 << 100.0 << -300.0
                                   << "반출";
        // With one count decimal, 1.26 is shown and stored as 1.3. The amount is still worked out
        // from the typed 1.26 (1.26 × 1000 = 1260), not from the rounded 1.3, which would give
        // 1300.
        QTest::newRow("amount from the typed figures") << 1 << 0 << "1.26" << "1000" << "정상|1.3|1,000|1,260" << 1.3
                                                       << 1000.0 << 1260.0 << "정상";
        // A price typed without separators is shown grouped as 12,000, and 2 × 12,000 = 24,000.
        QTest::newRow("price typed without grouping") << 0 << 0 << "2" << "12000" << "정상|2|12,000|24,000" << 2.0
                                                      << 12000.0 << 24000.0 << "정상";
    }
    void lineShownAndStored()
    {
        QFETCH(int, dotCnt);
        QFETCH(int, dotMon);
        QFETCH(QString, cnt);
        QFETCH(QString, mon);
        // The decimal settings are set on the context before the dialog is opened.
        m_db->ctx().cfg_dot_cnt = dotCnt;
        m_db->ctx().cfg_dot_mon = dotMon;
        FC_10_add1* d = open();
        d->t_dat->setText(QStringLiteral("2024-03-05"));
        d->t_cst->setText(QStringLiteral("Sup"));
        addLine(*d, cnt, mon);
        QTEST(rowTexts(d->ms, 1, 4).first(), "shown");
        d->cmd_chk->click();
        Recordset r;
        // `Found::Row` confirms that the save wrote a row before its fields are checked.
        QCOMPARE(m_db->db().query(QStringLiteral("SELECT gbn, ipt_cnt, ipt_mon, ipt_tot, cht_cnt FROM TC1"), {}, &r),
                 Found::Row);
        QTEST(r.number("ipt_cnt"), "ipt_cnt");
        QTEST(r.number("ipt_mon"), "ipt_mon");
        QTEST(r.number("ipt_tot"), "ipt_tot");
        QTEST(r.text("gbn"), "gbn");
        // A receipt never fills the issued count.
        QCOMPARE(r.number("cht_cnt"), 0.0);
    }

    // The item search starts a line at the last receipt's price as it was stored, digits
    // past the fifteenth included, and the line is stored at that very price.
    void pickerHandsOnTheLastPriceWhole()
    {
        m_db->ctx().cfg_dot_cnt = 0;
        m_db->ctx().cfg_dot_mon = 4;
        // The earlier receipt's price has twelve integer digits and four decimals, sixteen
        // significant digits, more than a double reliably prints by default.
        m_db->addMovement({.idx = 1, .grp = "Store", .chk = "입고", .mgm = "N", .gbn = "정상", .dat = "2024-03-01",
                           .cst = "Sup", .cod = "M1", .cnt = 1, .mon = 123456789012.1234, .tot = 123456789012.1234,
                           .usr = "x"});
        FC_10_add1* d = open();
        d->t_dat->setText(QStringLiteral("2024-03-05"));
        d->t_cst->setText(QStringLiteral("Sup"));
        // Picks the first match that the item search lists for M1.
        pickFirst(m_db->ui(), d->t_ser, QStringLiteral("M1"));
        QCOMPARE(d->t_cod->text(), QStringLiteral("M1"));
        // The price comes over as the full stored text, without being cut to fifteen digits.
        QCOMPARE(d->t_mon->text(), QStringLiteral("123456789012.1234"));
        d->t_cnt->setText(QStringLiteral("1"));
        d->t_big->setFocus();
        QTest::keyClick(d->t_big, Qt::Key_Return);
        QCOMPARE(d->pendingCount(), 1);
        // With a count of 1 the amount equals the price, and both are shown grouped with four
        // decimals.
        QCOMPARE(rowTexts(d->ms, 2, 4).first(), QStringLiteral("1|123,456,789,012.1234|123,456,789,012.1234"));
        d->cmd_chk->click();
        // The seeded receipt is idx 1, so the new line is idx 2, and its stored price must equal
        // the seeded one exactly.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT ipt_mon FROM TC1 WHERE idx = 2")).toDouble(), 123456789012.1234);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT ipt_tot FROM TC1 WHERE idx = 2")).toDouble(), 123456789012.1234);
    }

    // Three lines after a highest number of 41 become 42, 43, 44 in grid order, each with
    // the batch's location, date and partner; the dialog then waits for the next batch.
    void batchIsNumberedInGridOrderAndResets()
    {
        // The seeded row is at Yard with mgm Y; the new rows below still take the dialog's
        // location Store and mgm N.
        m_db->addMovement({.idx = 41, .grp = "Yard", .chk = "입고", .mgm = "Y", .gbn = "정상", .dat = "2020-01-01",
                           .cst = "Sup", .cod = "M1", .cnt = 1, .usr = "x"});
        FC_10_add1* d = open();
        d->t_dat->setText(QStringLiteral("2024-03-05"));
        d->t_cst->setText(QStringLiteral("Sup"));
        addLine(*d, QStringLiteral("3"), QStringLiteral("10"), QStringLiteral("first"));
        addLine(*d, QStringLiteral("-1"), QStringLiteral("10"), QStringLiteral("second"));
        addLine(*d, QStringLiteral("7"), QStringLiteral("0"), QStringLiteral("third"));
        QCOMPARE(d->la_cnt->text(), QStringLiteral("3"));
        d->cmd_chk->click();
        QCOMPARE(m_db->ui().texts(), QStringList{QStringLiteral("작성된 [3]건의 품목을 등록하시겠습니까?")});

        // Each row stores the user kim and its own remark, with fle left empty and pdx and rdx at
        // 0. The row for -1 is stored as `반출`.
        QCOMPARE(m_db->rows(QStringLiteral("SELECT idx, grp, chk, mgm, gbn, dat, cst, cod, ipt_cnt, big, usr, fle, pdx, "
                                           "rdx FROM TC1 WHERE idx > 41 ORDER BY idx")),
                 (QStringList{"42|Store|입고|N|정상|2024-03-05|Sup|M1|3|first|kim||0|0",
                              "43|Store|입고|N|반출|2024-03-05|Sup|M1|-1|second|kim||0|0",
                              "44|Store|입고|N|정상|2024-03-05|Sup|M1|7|third|kim||0|0"}));

        // Ready for the next batch at the same location.
        QCOMPARE(d->saved, 1);
        QCOMPARE(d->location(), QStringLiteral("Store"));
        QCOMPARE(d->t_dat->text(), today());
        QCOMPARE(d->la_cnt->text(), QStringLiteral("0"));
        QCOMPARE(d->ms->text(1, 6), QString());
        // The grid goes back to 101 rows rather than being emptied.
        QCOMPARE(d->ms->rows(), 101);
        const QStringList boxes{d->t_cst->text(), d->t_ser->text(), d->t_cod->text(), d->t_cnt->text(),
                                d->t_mon->text(), d->t_tot->text(), d->t_big->text()};
        // `QStringList(7)` is seven empty strings, so every entry box must be blank.
        QCOMPARE(boxes, QStringList(7));
        QCOMPARE(d->focusWidget(), d->t_dat);
        QVERIFY(d->isVisible());
        // Only the question was shown; a receipt save adds no completion box.
        QCOMPARE(m_db->ui().texts().size(), 1);
    }

    // Receipts come from suppliers and partners of both kinds, stored as the partner
    // table spells them.
    void partners_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("customer") << "Cus" << "";
        // Yard is a `관리그룹` location, not a partner, so a receipt from it is refused.
        QTest::newRow("storage location") << "Yard" << "";
        QTest::newRow("unknown") << "Nobody" << "";
        QTest::newRow("both kinds") << "Both" << "Both";
        // The partner is matched without regard to letter case and stored in the table's spelling,
        // here "sUP" becomes "Sup".
        QTest::newRow("other letter case") << "sUP" << "Sup";
    }
    void partners()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        FC_10_add1* d = open();
        d->t_dat->setText(QStringLiteral("2024-03-05"));
        d->t_cst->setText(typed);
        addLine(*d, QStringLiteral("1"), QStringLiteral("10"));
        d->cmd_chk->click();
        if (stored.isEmpty()) {
            QCOMPARE(m_db->ui().texts(), QStringList{QStringLiteral("등록된 거래처정보를 확인하지 못하였습니다!")});
            // On refusal, focus goes to the partner box, the line stays pending and nothing is
            // written.
            QCOMPARE(d->focusWidget(), d->t_cst);
            QCOMPARE(d->pendingCount(), 1);
            QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TC1")).toInt(), 0);
        } else {
            QCOMPARE(m_db->scalar(QStringLiteral("SELECT cst FROM TC1")).toString(), stored);
        }
    }

    // The home screen's nodes open the manual entry dialogs on the home location; what
    // they save refreshes no list.
    void homeTreeOpensTheDialogs_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        QTest::newRow("material receipt") << "MNUA1" << "FC_10_add1" << "수동모드입고등록";
        QTest::newRow("material issue") << "MNUB1" << "FD_10_add1" << "수동모드출고등록";
        QTest::newRow("product receipt") << "MNUC1" << "FC_11_add1" << "수동모드입고등록";
        QTest::newRow("product issue") << "MNUD1" << "FD_11_add1" << "수동모드출고등록";
    }
    void homeTreeOpensTheDialogs()
    {
        QFETCH(QString, key);
        QFETCH(QString, form);
        QFETCH(QString, caption);
        // The forms are registered in the catalog first so that the tree's nodes can find them.
        registerForms(m_db->ctx().catalog());
        A_menu home(m_db->ctx());
        auto* location = home.findChild<QComboBox*>(QStringLiteral("t_location"));
        // The home screen's location is set to Yard, and the dialogs are expected to open on it.
        location->setCurrentIndex(location->findText(QStringLiteral("Yard")));
        QStringList seen;
        // This runs when a dialog is shown modally, so the test can drive the dialog and then
        // close it.
        m_db->ui().modalDrivers << [&](QDialog* shown) {
            auto* d = qobject_cast<EntryDialog*>(shown);
            if (!d)
                return 0;
            // Records the form name, caption, location, the number of entries in the location box,
            // and the `t_act` text.
            seen << d->objectName() << d->windowTitle() << d->location() << QString::number(d->t_location->count())
                 << d->t_act->text();
            // Only the material receipt node is taken through a save as well.
            if (key == QLatin1String("MNUA1")) {
                d->t_dat->setText(QStringLiteral("2024-03-05"));
                d->t_cst->setText(QStringLiteral("Sup"));
                addLine(*d, QStringLiteral("1"), QStringLiteral("10"));
                d->cmd_chk->click();
                seen << QString::number(d->saved);
            }
            // Cancel closes the dialog, so control returns to the tree click.
            d->cmd_can->click();
            return 0;
        };
        QTreeWidgetItem* node = home.node(key);
        QVERIFY(node);
        emit home.findChild<QTreeWidget*>(QStringLiteral("tv"))->itemClicked(node, 0);
        // Processes deferred deletions so that a dialog the menu scheduled for deletion is gone
        // before the checks.
        flushDeletes();
        // Every dialog opens on Yard alone, with one location entry and `t_act` set to "Y".
        QStringList expected{form, caption, "Yard", "1", "Y"};
        if (key == QLatin1String("MNUA1"))
            expected << "1";
        QCOMPARE(seen, expected);
        if (key == QLatin1String("MNUA1")) {
            // The saved line went to Yard, the location chosen on the home screen, not to Store.
            QCOMPARE(m_db->scalar(QStringLiteral("SELECT grp FROM TC1")).toString(), QStringLiteral("Yard"));
            QCOMPARE(m_db->ui().texts(), QStringList{QStringLiteral("작성된 [1]건의 품목을 등록하시겠습니까?")});
        }
    }

private:
    FC_10_add1* open()
    {
        // Opens on Store in "add" mode, with `m_opener` as the opener whose refreshes are counted.
        auto* d = showDialog(new FC_10_add1(m_db->ctx()), QStringLiteral("Store"), QStringLiteral("add"), &m_opener);
        m_dialog = d;
        return d;
    }

    std::unique_ptr<TestDb> m_db;
    RefreshCounter m_opener;
    // `QPointer` turns null if the dialog is deleted elsewhere, so the delete in `cleanup` cannot
    // run twice.
    QPointer<QDialog> m_dialog;
};

QTEST_MAIN(TstFc10Add1)
#include "tst_fc_10_add1.moc"
