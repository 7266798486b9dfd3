/*
 * Tests the stock correction dialog FE_10_add1 by driving the real StockList and clicking its
 * cmd_add button. Each test gets a fresh TestDb with closing date 2020-01-01, the single location
 * "Store" and the material M1 priced 1200. cleanup drops the list, flushes deferred deletes and
 * only then the database, so dialogs die before their data. openDialog logs in with every right,
 * opens the material list, selects M1 and clicks the button, then takes the dialog the UI stub
 * recorded as shown. Messages and yes/no answers go through m_db->ui(), so tests compare recorded
 * texts instead of real message boxes.
 */
#include "common/grid.h"
#include "common/list_form.h"
#include "common/text.h"
#include "common/twips.h"
#include "form_helpers.h"
#include "stock/fe_10_add1.h"
#include "stock/stock_list.h"
#include "test_db.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace {

// Expected when the rights string lacks the stock right: opener's rows refuse "11110" with this
// text but let "00001" through.
const QString kNoRight = QStringLiteral("프로그램에서 승인할 수 없는 사용자입니다!");

} // namespace

// The stock correction: how the stock lists' button opens it, what its save refuses, and
// the one row it writes. Every test drives the real material or product stock list.
class TstFe10Add1 : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        // With no money decimals, the price box shows "1,200" and the total "-6,000".
        m_db->ctx().cfg_dot_mon = 0;
        // saveRefusals rejects "2019-12-31" against this date, while the save test shows the date
        // itself is accepted.
        m_db->setClosingDate(QStringLiteral("2020-01-01"));
        m_db->addLocations({QStringLiteral("Store")});
        m_db->addItems({{0, "볼트", "M1", "볼트 M8", "8mm", "EA", 1200}});
    }
    void cleanup()
    {
        m_list.reset();
        flushDeletes();
        m_db.reset();
    }

    void opener_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("withItems");
        QTest::addColumn<bool>("withLocation");
        QTest::addColumn<bool>("onItem");
        QTest::addColumn<QString>("message"); // "open": the dialog opens
        QTest::newRow("no stock right") << "11110" << false << false << false << kNoRight;
        // An empty list and a list left on its total row both make the button do nothing at all:
        // no message and no dialog.
        QTest::newRow("empty list") << "00001" << false << true << false << "";
        QTest::newRow("total row") << "00001" << true << true << false << "";
        // Items exist but the locations were deleted, so the refusal comes only after an item row
        // is chosen.
        QTest::newRow("no location") << "00001" << true << false << true << "관리그룹이 존재하지 않습니다!";
        QTest::newRow("item row") << "00001" << true << true << true << "open";
    }
    void opener()
    {
        QFETCH(QString, rights);
        QFETCH(bool, withItems);
        QFETCH(bool, withLocation);
        QFETCH(bool, onItem);
        QFETCH(QString, message);
        // TB2 holds the items, which is also what the "item deleted meanwhile" refusal below
        // relies on; TB1 holds the locations.
        if (!withItems)
            m_db->exec(QStringLiteral("DELETE FROM TB2"));
        if (!withLocation)
            m_db->exec(QStringLiteral("DELETE FROM TB1"));
        // The item moved at another location too: the dialog shows the stock over all.
        m_db->addMovement({.idx = 5, .grp = "Yard", .chk = "입고", .gbn = "정상", .dat = "2024-01-01", .cst = "Sup",
                           .cod = "M1", .cnt = 2.5, .usr = "x"});
        m_db->login(QStringLiteral("통합관리"), rights, QStringLiteral("kim"));
        // One count decimal, so the Yard movement's 2.5 shows as "2.5" rather than a rounded
        // figure.
        m_db->ctx().cfg_dot_cnt = 1;
        StockList* list = openList();
        // A refresh leaves the total row current: the button acts on no item until the
        // user picks one.
        if (onItem)
            selectRow(list->ms, 2, QStringLiteral("M1"));
        list->cmd_add->click();
        if (message != QLatin1String("open")) {
            // An empty expected message means nothing was shown, not a blank text.
            QCOMPARE(m_db->ui().texts(), message.isEmpty() ? QStringList() : QStringList{message});
            QVERIFY(m_db->ui().shownModal.isEmpty());
            return;
        }
        auto* d = m_db->ui().lastShown<FE_10_add1>();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("품목재고를 수정합니다!"));
        QCOMPARE(comboItems(d->t_location), QStringList{"Store"});
        const QStringList boxes{d->t_dat->text(), d->t_cst->text(), d->t_now->text(), d->t_gbn->text(),
                                d->t_cod->text(),  d->t_nam->text(), d->t_kyu->text(), d->t_dan->text(),
                                d->t_mon->text(),  d->t_cnt->text(), d->t_tot->text(), d->la_cnt->text(),
                                d->t_chk->text()};
        // t_now is 2.5, the Yard stock, although the location combo offers only Store; t_chk
        // "add1" is the mode the material list passes.
        QCOMPARE(boxes, (QStringList{QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), "재고수정", "2.5", "볼트",
                                     "M1", "볼트 M8", "8mm", "EA", "1,200", "", "", "1", "add1"}));
        const QStringList captions{d->la_dat->text(), d->la_cnta->text(), d->Label3->text(), d->ms->text(0, 2),
                                   d->ms->text(0, 3)};
        QCOMPARE(captions, (QStringList{"수정일자", "수정수량", "수정단가", "수정수량", "수정단가"}));
        // The partner is fixed to the correction's own name, so it must not take typing.
        QVERIFY(!d->t_cst->isEnabled() || d->t_cst->focusPolicy() == Qt::NoFocus);
        QVERIFY(!d->t_ser->isEnabled());
        // Enter skips the locked boxes and stops at the save button.
        d->t_dat->setFocus();
        // The Return chain runs t_dat, t_cnt, t_mon, t_big, cmd_chk, skipping every locked box.
        for (QWidget* next : {static_cast<QWidget*>(d->t_cnt), static_cast<QWidget*>(d->t_mon),
                              static_cast<QWidget*>(d->t_big), static_cast<QWidget*>(d->cmd_chk)}) {
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            QCOMPARE(d->focusWidget(), next);
        }
        // Walking the boxes with Return must not validate anything yet.
        QCOMPARE(m_db->ui().texts(), QStringList());
        // The correction's grid side leaves 460 twips beside the bar, not the 580 of the
        // batch dialogs.
        QVERIFY(d->isVisible());
        d->resize(twipsToPx(15000), twipsToPx(9000));
        // Working in twips absorbs pixel rounding: at 15000 twips wide and a bar of w twips, the
        // grid gets 15000 - w - 460.
        QCOMPARE(d->fm_grd->width(), twipsToPx(pxToTw(d->width()) - pxToTw(d->fm_mnu->width()) - 460));
        d->cmd_can->click();
    }

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // Names the widget expected to hold focus after the refusal.
        QTest::addColumn<QString>("focus"); // empty: where it was (t_cnt)
        QTest::newRow("quantity 0") << "cnt" << "0" << "수정수량이 올바르지 않습니다!" << "t_cnt";
        QTest::newRow("quantity 0.0") << "cnt" << "0.0" << "수정수량이 올바르지 않습니다!" << "t_cnt";
        QTest::newRow("quantity abc") << "cnt" << "abc" << "수정수량이 올바르지 않습니다!" << "t_cnt";
        QTest::newRow("price -1") << "mon" << "-1" << "수정단가가 올바르지 않습니다!" << "t_mon";
        QTest::newRow("remark only an apostrophe") << "big" << "'" << "재고수정시에는 비고란에 코멘트를 달아주세요!"
                                                   << "t_big";
        QTest::newRow("date not filled in") << "dat" << "2024-0" << "수정일자가 올바르지 않습니다!" << "t_dat";
        QTest::newRow("no closing date") << "ta3" << "" << "프로그램에서 일자유효성을 확인하지 못하였습니다!" << "";
        QTest::newRow("before the closing date") << "dat" << "2019-12-31"
                                                 << "수정일자는 마감처리일자보다 이후로 설정되어야 합니다!" << "";
        QTest::newRow("item deleted meanwhile") << "item" << "" << "등록된 품목정보를 확인하지 못하였습니다!" << "";
        QTest::newRow("answered no") << "no" << "" << "작성된 [1]건의 품목을 등록하시겠습니까?" << "";
    }
    void saveRefusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        FE_10_add1* d = openDialog();
        // A valid baseline: a date after closing, a negative quantity (allowed) and a remark; each
        // row then spoils one thing.
        d->t_dat->setText(QStringLiteral("2024-03-05"));
        d->t_cnt->setText(QStringLiteral("-5"));
        d->t_big->setText(QStringLiteral("실사"));
        if (field == QLatin1String("cnt"))
            d->t_cnt->setText(value);
        else if (field == QLatin1String("mon"))
            d->t_mon->setText(value);
        else if (field == QLatin1String("big"))
            d->t_big->setText(value);
        else if (field == QLatin1String("dat"))
            d->t_dat->setText(value);
        else if (field == QLatin1String("ta3"))
            m_db->exec(QStringLiteral("DELETE FROM TA3"));
        else if (field == QLatin1String("item"))
            m_db->exec(QStringLiteral("DELETE FROM TB2"));
        else if (field == QLatin1String("no"))
            m_db->ui().answers << false;
        d->t_cnt->setFocus();
        d->cmd_chk->click();
        QCOMPARE(m_db->ui().last(), message);
        QCOMPARE(d->focusWidget()->objectName(), focus.isEmpty() ? QStringLiteral("t_cnt") : focus);
        // Every refusal writes nothing, counts nothing as saved and keeps the dialog open.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TC1")).toInt(), 0);
        QCOMPARE(d->saved, 0);
        QVERIFY(d->isVisible());
    }

    // One receipt row of kind "수정" into an empty table; the list shows it after the close.
    void saveWritesOneCorrectionAndRefreshesTheList()
    {
        FE_10_add1* d = openDialog();
        // Tracks the dialog so the test can see it deleted after a successful save.
        QPointer<FE_10_add1> alive(d);
        d->t_dat->setText(QStringLiteral("2020-01-01")); // the closing date itself passes
        d->t_cnt->setText(QStringLiteral("-5"));
        // The total follows the quantity at once: -5 × 1200 = -6000, shown with a thousands
        // separator.
        QCOMPARE(d->t_tot->text(), QStringLiteral("-6,000"));
        d->t_big->setText(QStringLiteral("실사 차이"));
        // Before the save the list shows M1 at 0 at Store.
        QCOMPARE(m1Stock(), QStringLiteral("0"));
        d->cmd_chk->click();
        Recordset r;
        QCOMPARE(m_db->db().query(QStringLiteral("SELECT idx, grp, chk, mgm, gbn, dat, cst, cod, ipt_cnt, ipt_mon, "
                                                 "ipt_tot, cht_cnt, big, usr, fle, pdx, rdx FROM TC1"),
                                  {}, &r),
                 Found::Row);
        QStringList fields;
        for (int c = 0; c < r.columnCount(); ++c)
            fields << r.value(c).toString();
        QCOMPARE(fields.join(QLatin1Char('|')),
                 QStringLiteral("1|Store|입고|N|수정|2020-01-01|재고수정|M1|-5|1200|-6000|0|실사 차이|kim||0|0"));
        // The dialog closes through a deferred delete, so only after flushing is it gone and the
        // refreshed list read.
        flushDeletes();
        QVERIFY(alive.isNull());
        QCOMPARE(m1Stock(), QStringLiteral("-5"));
    }

    void escRefreshesNothing()
    {
        FE_10_add1* d = openDialog();
        // Written behind the list's back: only a refresh would show it.
        m_db->addMovement({.idx = 9, .grp = "Store", .chk = "입고", .gbn = "정상", .dat = "2020-01-01", .cst = "Sup",
                           .cod = "M1", .cnt = 3, .usr = "x"});
        QTest::keyClick(d, Qt::Key_Escape);
        flushDeletes();
        // Escape closes the dialog without refreshing the list, so M1 still reads 0.
        QCOMPARE(m1Stock(), QStringLiteral("0"));
    }

    // The real stock lists open the correction on their chosen item, naming the list to refresh.
    void realStockListsOpenTheCorrection_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("mode");
        QTest::newRow("materials") << 0 << "add1";
        QTest::newRow("products") << 1 << "add2";
    }
    void realStockListsOpenTheCorrection()
    {
        QFETCH(int, level);
        QFETCH(QString, mode);
        // A product item, so the level-1 list has a row to choose.
        m_db->addItems({{1, "완제품", "P1", "의자", "", "EA", 9000}});
        m_db->login(QStringLiteral("통합관리"), QStringLiteral("00001"), QStringLiteral("kim"));
        // The level picks the material (0) or product (1) list, which hands the dialog mode add1
        // or add2.
        StockList list(m_db->ctx(), level);
        const QString cod = level == 0 ? QStringLiteral("M1") : QStringLiteral("P1");
        selectRow(list.ms, 2, cod);
        list.cmd_add->click();
        auto* d = m_db->ui().lastShown<FE_10_add1>();
        QVERIFY(d);
        QCOMPARE(d->t_cod->text(), cod);
        QCOMPARE(d->t_chk->text(), mode);
        d->cmd_can->click();
    }

private:
    StockList* openList()
    {
        m_list = std::make_unique<StockList>(m_db->ctx(), 0);
        return m_list.get();
    }
    // The current stock the material list shows for M1.
    QString m1Stock() const
    {
        // Row 0 is the header; column 2 holds the code and column 14 the current stock.
        for (int r = 1; r < m_list->ms->rows(); ++r)
            if (m_list->ms->text(r, 2) == QLatin1String("M1"))
                return m_list->ms->text(r, 14);
        // A text no stock can read, so a missing row fails the comparison visibly.
        return QStringLiteral("no row");
    }
    FE_10_add1* openDialog()
    {
        m_db->login(QStringLiteral("통합관리"), QStringLiteral("11111"), QStringLiteral("kim"));
        m_db->ctx().cfg_dot_mon = 0;
        StockList* list = openList();
        selectRow(list->ms, 2, QStringLiteral("M1"));
        list->cmd_add->click();
        auto* d = m_db->ui().lastShown<FE_10_add1>();
        // A helper that returns a value cannot use QVERIFY, so a missing dialog aborts the run.
        if (!d)
            qFatal("no correction dialog");
        return d;
    }

    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<StockList> m_list;
};

QTEST_MAIN(TstFe10Add1)
#include "tst_fe_10_add1.moc"
