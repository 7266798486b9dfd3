/*
 * Tests the partner picker (pop_cst) and the item picker (pop_pdt) against a seeded test database,
 * with a Caller dialog standing in for the movement form that receives the choice. Before each
 * call, onPicker queues a modal driver that shows the picker, copies its grid into a Seen, and
 * then optionally plays keys, clicks or Escape. After the call, the test checks what was listed,
 * what landed in the caller's boxes and focus, which message was shown instead of a window, and
 * whether the window is gone after flushDeletes. gridLayout queues two drivers and then opens the
 * item picker before the partner picker, so each Seen is filled in the order the pickers open.
 */
#include "common/grid.h"
#include "common/pickers.h"
#include "form_helpers.h"
#include "test_db.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <functional>

namespace {

// The two messages a picker shows instead of a window. noWindow pairs the first with a search that
// matches nothing. It pairs the second with a missing connection or a form name the picker has no
// query for.
const QString kNothingFound = QStringLiteral("검색 또는 등록된 자료가 존재하지 않습니다!");
const QString kSearchFailed = QStringLiteral("프로그램 검색오류!");

// A movement form as the pickers see it: the boxes they write and the focus they move.
class Caller : public QDialog, public PartnerTarget, public ItemTarget {
public:
    // All ten boxes are created as children of the dialog, so a picker never writes into an unset
    // pointer and the boxes are freed with the dialog.
    explicit Caller(const QString& name) : m_name(name)
    {
        for (QLineEdit** box : {&t_cst, &t_ser, &t_now, &t_gbn, &t_cod, &t_nam, &t_kyu, &t_dan, &t_cnt, &t_mon})
            *box = new QLineEdit(this);
    }
    // The pickers choose their query by this name. partnersOffered also expects the name echoed in
    // the picker's t_chk box.
    QString formName() const override { return m_name; }
    // Counts the hand-back, fills t_cst and moves focus to t_ser, which is what partnerHandBack
    // checks after Enter or a double-click.
    void takePartner(const QString& name) override
    {
        ++handBacks;
        t_cst->setText(name);
        t_ser->setFocus();
    }
    void takeItem(const PickedItem& item) override
    {
        ++handBacks;
        // The hook of the product receipt runs here, while the picker is still up.
        pickerOpenAtTake = QApplication::activeModalWidget() != nullptr || anyPickerVisible();
        t_now->setText(item.now);
        t_gbn->setText(item.gbn);
        t_cod->setText(item.cod);
        t_nam->setText(item.nam);
        t_kyu->setText(item.kyu);
        t_dan->setText(item.dan);
        t_mon->setText(item.mon);
        t_cnt->setFocus();
    }
    // The driver opens the picker with show() rather than exec(), so activeModalWidget() can be
    // null. This scan of the top-level widgets catches a visible PickerWindow in that case.
    static bool anyPickerVisible()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<PickerWindow*>(w) && w->isVisible())
                return true;
        return false;
    }

    QLineEdit *t_cst, *t_ser, *t_now, *t_gbn, *t_cod, *t_nam, *t_kyu, *t_dan, *t_cnt, *t_mon;
    // Incremented by both take methods. The tests expect 1 after a choice and 0 after Escape.
    int handBacks = 0;
    bool pickerOpenAtTake = false;

private:
    QString m_name;
};

// What the user saw in the picker, and the window itself.
struct Seen {
    QList<QStringList> rows; // data rows, every column
    QStringList headers;
    // A QPointer turns null once the picker deletes itself, which lets the tests assert that the
    // window is gone after flushDeletes.
    QPointer<PickerWindow> window;
    // Set as soon as the driver runs, even when the dialog is not a PickerWindow. A false value
    // therefore means the picker never opened a window at all.
    bool shown = false;
    // value(c) yields an empty string for a row shorter than c, so a missing column compares as
    // empty rather than crashing.
    QStringList column(int c) const
    {
        QStringList out;
        for (const QStringList& r : rows)
            out << r.value(c);
        return out;
    }
};

// Plays the user inside the next picker: shows it as a modal show would, notes what it
// lists, then does `act` (nothing: the picker stays open until the test ends).
void onPicker(TestDb& t, Seen* seen, std::function<void(PickerWindow*)> act = {})
{
    // The driver returns what exec() would: the dialog's result. It returns 0 when the dialog is
    // not a picker or never gets exposed.
    t.ui().modalDrivers << [seen, act](QDialog* d) {
        auto* w = qobject_cast<PickerWindow*>(d);
        seen->window = w;
        seen->shown = true;
        if (!w)
            return 0;
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            return 0;
        // Grid row 0 holds the headers, so data rows are read from row 1 on.
        for (int c = 0; c < w->ms->cols(); ++c)
            seen->headers << w->ms->text(0, c);
        for (int r = 1; r < w->ms->rows(); ++r) {
            QStringList row;
            for (int c = 0; c < w->ms->cols(); ++c)
                row << w->ms->text(r, c);
            seen->rows << row;
        }
        if (act)
            act(w);
        return w->result();
    };
}

void pressKey(PickerWindow* w, Qt::Key key)
{
    // Keys go to the grid itself, where the picker handles Enter and Escape.
    QTest::keyClick(w->ms, key);
}

void chooseRow(PickerWindow* w, int row, bool doubleClick)
{
    if (doubleClick) {
        // The grid counts its header as row 0 while the model starts at the first data row, hence
        // row - 1. Column 2 is a visible column; column 0 has width 0.
        const QRect cell = w->ms->visualRect(w->ms->model()->index(row - 1, 2));
        QTest::mouseClick(w->ms->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(w->ms->viewport(), Qt::LeftButton, {}, cell.center());
    } else {
        // Enter path: setCurrent uses the grid's own numbering, so row 3 is the third data row.
        w->ms->setCurrent(row, 2);
        pressKey(w, Qt::Key_Return);
    }
}

// Kinds A to D split the lists as partnersOffered expects. Receipts list A and then C, issues list
// B and then C, and issues also list D locations other than the form's own.
void addPartners(TestDb& t)
{
    // Kind letter, kind, name, contact person, remark.
    t.addPartners({
        {"A", "매입입고", "전자상사"},
        {"A", "매입입고", "가나전자"},
        {.chk = "A", .gbn = "매입입고", .nam = "한빛", .dam = "전자담당", .big = "전자부품"},
        {"B", "매출출고", "고객전자"},
        {"C", "매입매출", "양방상사"},
        {"D", "관리그룹", "본사"},
        {"D", "관리그룹", "제2공장"},
    });
}

// lev 0 is a material and lev 1 a product. ipt and cht become grid columns 7 and 8; for M1
// gridLayout expects 1,200.50 and 1,500.00 with two money places.
void addItem(TestDb& t, int lev, const QString& cod, const QString& nam, const QString& kyu, double ipt = 0,
             double cht = 0)
{
    t.addItems({{lev, "g", cod, nam, kyu, "ea", ipt, cht, 0, "r"}});
}

// Every movement is entered as normal; itemHandBack turns one into a correction afterwards with
// UPDATE.
void addMove(TestDb& t, qint64 idx, const QString& grp, const QString& chk, const QString& dat, const QString& cod,
             double cnt, double mon = 0)
{
    t.addMovement({.idx = idx, .grp = grp, .chk = chk, .gbn = "정상", .dat = dat, .cod = cod, .cnt = cnt, .mon = mon});
}

// Materials M1..M3 and product P1; M1 moves at A and B, M2 only issues at A.
void addItems(TestDb& t)
{
    addItem(t, 0, "M1", "볼트", "M8x20", 1200.5, 1500);
    addItem(t, 0, "M2", "너트", "M8", 12.6, 20);
    addItem(t, 0, "M3", "와셔", "스테인리스 8", 0, 0);
    addItem(t, 1, "P1", "볼트세트", "M8", 5000, 7000);
    // Stock at A for M1 is 6 + 4 - 3 = 7, and for M2 it is 0 - 2 = -2. Stock at B for M1 is 5.
    // itemStock expects exactly these values.
    addMove(t, 1, "A", "입고", "2026-01-05", "M1", 6, 100);
    addMove(t, 2, "A", "입고", "2026-01-06", "M1", 4, 110);
    addMove(t, 3, "A", "출고", "2026-01-07", "M1", 3, 150);
    addMove(t, 4, "B", "입고", "2026-01-02", "M1", 5, 90);
    addMove(t, 5, "A", "출고", "2026-01-03", "M2", 2, 25);
}

} // namespace

// Each slot builds its own TestDb and Caller, so no state carries from one data row to the next.
class TstPickers : public QObject {
    Q_OBJECT

private slots:
    void partnersOffered_data();
    void partnersOffered();
    void partnerHandBack_data();
    void partnerHandBack();
    void escapeHandsNothingBack_data();
    void escapeHandsNothingBack();
    void noWindow_data();
    void noWindow();
    void itemStock_data();
    void itemStock();
    void itemSearch_data();
    void itemSearch();
    void itemHandBack_data();
    void itemHandBack();
    void keysChooseTheRow_data();
    void keysChooseTheRow();
    void gridLayout();
};

void TstPickers::partnersOffered_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");

    // Receipt forms: suppliers, then partners of both kinds; never customers or locations.
    QTest::newRow("receipt") << "FC_10_add1" << "본사" << ""
                             << QStringList{"가나전자", "전자상사", "한빛", "양방상사"};
    // Issue forms: customers, both kinds, then the other locations, never their own.
    QTest::newRow("issue") << "FD_10_add1" << "본사" << "" << QStringList{"고객전자", "양방상사", "제2공장"};
    QTest::newRow("issue edit elsewhere") << "FD_11_edt" << "제2공장" << ""
                                          << QStringList{"고객전자", "양방상사", "본사"};
    // Anywhere in the name, but not in the contact person or the remark.
    QTest::newRow("search in name") << "FQ_20_add_bar" << "본사" << "전자"
                                    << QStringList{"가나전자", "전자상사"};
    QTest::newRow("search issue") << "FR_40_add_bar" << "본사" << "전자" << QStringList{"고객전자"};
    // Typed quotes and SQL are only text to look for.
    QTest::newRow("quote is text") << "FC_10_add1" << "본사" << "' OR ''='" << QStringList{};
}

void TstPickers::partnersOffered()
{
    QFETCH(QString, form);
    QFETCH(QString, location);
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    TestDb t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    addPartners(t);
    Caller caller(form);
    Seen seen;
    onPicker(t, &seen);

    pop_cst(t.ctx(), caller, text, location);

    // An empty expectation means no window opened and exactly one message was shown.
    if (names.isEmpty()) {
        QVERIFY(!seen.shown);
        QCOMPARE(t.ui().texts(), QStringList{kNothingFound});
        return;
    }
    QVERIFY(seen.shown);
    QCOMPARE(seen.column(2), names);
    QCOMPARE(seen.window->t_chk->text(), form);
    QVERIFY(t.ui().texts().isEmpty());
    // The driver passed no action, so the picker is still open and the test deletes it itself.
    delete seen.window;
}

void TstPickers::partnerHandBack_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("enter") << false;
    QTest::newRow("double-click") << true;
}

void TstPickers::partnerHandBack()
{
    QFETCH(bool, doubleClick);
    TestDb t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    addPartners(t);
    Caller caller("FQ_40_add_bar");
    caller.show();
    Seen seen;
    // For an issue-kind form at 본사, the list is 고객전자, 양방상사, 제2공장, so choosing row 3 hands back
    // 제2공장.
    onPicker(t, &seen, [doubleClick](PickerWindow* w) { chooseRow(w, 3, doubleClick); });

    pop_cst(t.ctx(), caller, "", "본사");

    QCOMPARE(seen.column(2), (QStringList{"고객전자", "양방상사", "제2공장"}));
    QCOMPARE(caller.t_cst->text(), QStringLiteral("제2공장"));
    QCOMPARE(caller.focusWidget(), caller.t_ser);
    QCOMPARE(caller.handBacks, 1);
    flushDeletes();
    QVERIFY(!seen.window); // closed and gone, its wheel hook with it
}

void TstPickers::escapeHandsNothingBack_data()
{
    QTest::addColumn<bool>("item");
    QTest::newRow("partner") << false;
    QTest::newRow("item") << true;
}

void TstPickers::escapeHandsNothingBack()
{
    QFETCH(bool, item);
    TestDb t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    addPartners(t);
    addItems(t);
    Caller caller("FC_10_add1");
    caller.t_cst->setText("전자");
    caller.t_ser->setText("M");
    caller.t_mon->setText("77");
    Seen seen;
    // Escape is sent after the rows are captured, so the test can still verify that a non-empty
    // list was on screen.
    onPicker(t, &seen, [](PickerWindow* w) { pressKey(w, Qt::Key_Escape); });

    if (item)
        pop_pdt(t.ctx(), caller, "M", 0, "A");
    else
        pop_cst(t.ctx(), caller, "전자", "본사");

    QVERIFY(seen.shown);
    QVERIFY(!seen.rows.isEmpty());
    // After Escape the picker is either already deleted or at least hidden.
    QVERIFY(!seen.window || !seen.window->isVisible());
    QCOMPARE(caller.handBacks, 0);
    // Every box set before the call is unchanged, and t_cod stays empty, so nothing was handed
    // back.
    QCOMPARE(caller.t_cst->text(), QStringLiteral("전자"));
    QCOMPARE(caller.t_ser->text(), QStringLiteral("M"));
    QCOMPARE(caller.t_mon->text(), QStringLiteral("77"));
    QVERIFY(caller.t_cod->text().isEmpty());
}

void TstPickers::noWindow_data()
{
    QTest::addColumn<bool>("item");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("connects");
    QTest::addColumn<QString>("message");

    QTest::newRow("no partner") << false << "FC_10_add1" << "없는거래처" << true << kNothingFound;
    QTest::newRow("no item") << true << "FD_10_add1" << "없는품목" << true << kNothingFound;
    QTest::newRow("partner, no connection") << false << "FC_10_add1" << "" << false << kSearchFailed;
    QTest::newRow("item, no connection") << true << "FC_10_add1" << "" << false << kSearchFailed;
    QTest::newRow("partner, unknown form") << false << "FB_40" << "" << true << kSearchFailed;
    QTest::newRow("item, unknown form") << true << "FQ_20_add_bar" << "" << true << kSearchFailed;
}

void TstPickers::noWindow()
{
    QFETCH(bool, item);
    QFETCH(QString, form);
    QFETCH(QString, text);
    QFETCH(bool, connects);
    QFETCH(QString, message);
    TestDb t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    addPartners(t);
    addItems(t);
    // An empty connection path makes the query fail, which produces the search-failed message
    // rather than nothing-found.
    if (!connects)
        t.writeConpath("");
    Caller caller(form);
    Seen seen;
    onPicker(t, &seen);

    if (item)
        pop_pdt(t.ctx(), caller, text, 0, "A");
    else
        pop_cst(t.ctx(), caller, text, "본사");

    QVERIFY(!seen.shown);
    QCOMPARE(t.ui().texts(), QStringList{message});
    // The message caption is the program title from the context.
    QCOMPARE(t.ui().messages.first().caption, t.ctx().pgm_title);
    // The driver was never used. Clearing it leaves no queued driver holding the address of this
    // local Seen.
    t.ui().modalDrivers.clear();
}

void TstPickers::itemStock_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("dotCnt");
    QTest::addColumn<QStringList>("stock"); // M1, M2, M3

    // Receipts 10 and issues 3 at A, receipts 5 at B: each location counts only its own.
    QTest::newRow("A") << "A" << 0 << QStringList{"7", "-2", "0"};
    QTest::newRow("B") << "B" << 0 << QStringList{"5", "0", "0"};
    QTest::newRow("two places") << "B" << 2 << QStringList{"5.00", "0.00", "0.00"};
    // Location C has no movements, so every stock value is 0, printed with one place as 0.0.
    QTest::newRow("no movements") << "C" << 1 << QStringList{"0.0", "0.0", "0.0"};
}

void TstPickers::itemStock()
{
    QFETCH(QString, location);
    QFETCH(int, dotCnt);
    QFETCH(QStringList, stock);
    TestDb t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    addItems(t);
    // cfg_dot_cnt sets the decimal places of the stock column, as in 5 versus 5.00 for B.
    t.ctx().cfg_dot_cnt = dotCnt;
    Caller caller("FC_10_add1");
    Seen seen;
    onPicker(t, &seen);

    pop_pdt(t.ctx(), caller, "", 0, location);

    QVERIFY(seen.shown);
    QCOMPARE(seen.column(3), (QStringList{"M1", "M2", "M3"}));
    // Column 3 holds the item code and column 1 the current stock.
    QCOMPARE(seen.column(1), stock);
    delete seen.window;
}

void TstPickers::itemSearch_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");

    // The lowercase m2 still finds M2, so the match ignores case.
    QTest::newRow("code") << 0 << "m2" << QStringList{"M2"};
    QTest::newRow("name") << 0 << "볼트" << QStringList{"M1"};
    QTest::newRow("specification only") << 0 << "스테인" << QStringList{"M3"};
    // "M8" is in the specification of a product too; a material search never lists it.
    QTest::newRow("materials") << 0 << "M8" << QStringList{"M1", "M2"};
    QTest::newRow("products") << 1 << "M8" << QStringList{"P1"};
    QTest::newRow("products, all") << 1 << "" << QStringList{"P1"};
}

void TstPickers::itemSearch()
{
    QFETCH(int, level);
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    TestDb t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    addItems(t);
    Caller caller(level == 0 ? "FD_10_edt" : "FD_11_add1");
    Seen seen;
    onPicker(t, &seen);

    pop_pdt(t.ctx(), caller, text, level, "A");

    QVERIFY(seen.shown);
    QCOMPARE(seen.column(3), codes);
    delete seen.window;
}

void TstPickers::itemHandBack_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("cod");
    QTest::addColumn<int>("dotMon");
    QTest::addColumn<QString>("mon");

    // Latest receipt by date, then by number on the same date; a correction counts too.
    QTest::newRow("latest receipt") << "FC_10_add1" << "M1" << 0 << "120";
    QTest::newRow("latest issue") << "FD_10_add1" << "M1" << 0 << "150";
    // No receipt: the listed price as the grid shows it (12.6 with no places: 13).
    QTest::newRow("listed, rounded") << "FC_10_edt" << "M2" << 0 << "13";
    QTest::newRow("listed, plain form") << "FC_11_add1" << "M2" << 2 << "12.6";
    QTest::newRow("latest issue over listed") << "FD_10_edt" << "M2" << 0 << "25";
    QTest::newRow("no price wanted") << "FB_40" << "M1" << 0 << "";
}

void TstPickers::itemHandBack()
{
    QFETCH(QString, form);
    QFETCH(QString, cod);
    QFETCH(int, dotMon);
    QFETCH(QString, mon);
    TestDb t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    addItems(t);
    // Two receipts on the latest date: the higher number wins whatever its price.
    addMove(t, 7, "B", "입고", "2026-02-01", "M1", 1, 100);
    addMove(t, 9, "B", "입고", "2026-02-01", "M1", 1, 120);
    addMove(t, 10, "B", "입고", "2026-01-31", "M1", 1, 999);
    // Stock 1234.5 at A in all: a decimal place and grouping.
    addMove(t, 11, "A", "입고", "2026-01-08", "M1", 1227.5, 0);
    // The receipt turned into a correction is still the one whose price is handed back.
    t.exec("UPDATE TC1 SET gbn = '수정' WHERE idx = 9");
    t.ctx().cfg_dot_cnt = 1;
    t.ctx().cfg_dot_mon = dotMon;
    Caller caller(form);
    caller.show();
    // The quantity is typed beforehand and must survive the hand-back unchanged.
    caller.t_cnt->setText("3");
    Seen seen;
    onPicker(t, &seen, [cod](PickerWindow* w) {
        // Scans the grid for the row whose code column matches cod and chooses it with Enter.
        for (int r = 1; r < w->ms->rows(); ++r)
            if (w->ms->text(r, 3) == cod)
                chooseRow(w, r, false);
    });

    pop_pdt(t.ctx(), caller, cod, 0, "A");

    QCOMPARE(caller.handBacks, 1);
    QVERIFY(caller.pickerOpenAtTake);
    QCOMPARE(caller.t_cod->text(), cod);
    QCOMPARE(caller.t_mon->text(), mon);
    QCOMPARE(caller.t_cnt->text(), QStringLiteral("3"));
    QCOMPARE(caller.focusWidget(), caller.t_cnt);
    // Only M1 checks the remaining fields. Its stock at A is 7 + 1227.5 = 1234.5, shown with one
    // place and grouping.
    if (cod == QLatin1String("M1")) {
        QCOMPARE(caller.t_now->text(), QStringLiteral("1,234.5"));
        QCOMPARE((QStringList{caller.t_gbn->text(), caller.t_nam->text(), caller.t_kyu->text(), caller.t_dan->text()}),
                 (QStringList{"g", "볼트", "M8x20", "ea"}));
    }
    flushDeletes();
    QVERIFY(!seen.window);
}

// The keyboard path of every entry dialog: the user moves with the keys after the search
// and Enter hands back the row moved to, with no click first.
void TstPickers::keysChooseTheRow_data()
{
    QTest::addColumn<bool>("item");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("chosen");
    const QList<int> downTwice{Qt::Key_Down, Qt::Key_Down};
    // Receipt partners by kind, then name: 가나전자, 전자상사, 한빛, 양방상사.
    QTest::newRow("partner, down twice") << false << downTwice << "한빛";
    QTest::newRow("partner, end") << false << QList<int>{Qt::Key_End} << "양방상사";
    QTest::newRow("partner, end then home") << false << QList<int>{Qt::Key_End, Qt::Key_Home} << "가나전자";
    QTest::newRow("partner, at once") << false << QList<int>{} << "가나전자";
    // Materials by code: M1 .. M4.
    QTest::newRow("item, down twice") << true << downTwice << "M3";
    QTest::newRow("item, end") << true << QList<int>{Qt::Key_End} << "M4";
    // PageDown lands on the last of the four material rows here, so Up then gives M3.
    QTest::newRow("item, page down then up") << true << QList<int>{Qt::Key_PageDown, Qt::Key_Up} << "M3";
}

void TstPickers::keysChooseTheRow()
{
    QFETCH(bool, item);
    QFETCH(QList<int>, keys);
    QFETCH(QString, chosen);
    TestDb t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    addPartners(t);
    addItems(t);
    // A fourth material makes the item list long enough for End and PageDown to differ from Down.
    addItem(t, 0, "M4", "스프링", "8");
    Caller caller("FC_10_add1");
    caller.show();
    Seen seen;
    onPicker(t, &seen, [keys](PickerWindow* w) {
        for (int k : keys)
            QTest::keyClick(w->ms, Qt::Key(k));
        pressKey(w, Qt::Key_Return);
    });

    if (item)
        pop_pdt(t.ctx(), caller, "", 0, "A");
    else
        pop_cst(t.ctx(), caller, "", "본사");

    QCOMPARE(caller.handBacks, 1);
    QCOMPARE(item ? caller.t_cod->text() : caller.t_cst->text(), chosen);
    flushDeletes();
    QVERIFY(!seen.window);
}

void TstPickers::gridLayout()
{
    TestDb t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    addPartners(t);
    addItems(t);
    t.ctx().cfg_dot_mon = 2;
    QWidget main;
    // With the main window 1000 by 800, the picker should be 900 by 680 (90 % and 85 %) with the
    // same centre, 600 by 460.
    main.setGeometry(100, 60, 1000, 800);
    t.ctx().mainWindow = &main;
    Caller caller("FD_10_add1");
    Seen items, partners;
    onPicker(t, &items);
    onPicker(t, &partners);

    pop_pdt(t.ctx(), caller, "M1", 0, "A");
    pop_cst(t.ctx(), caller, "", "본사");

    // mid(1) skips column 0, which is kept at width 0 and so is never seen.
    QCOMPARE(items.headers.mid(1), (QStringList{"현재재고", "구    분", "코    드", "명    칭", "규    격", "단위",
                                                "입고단가", "출고단가", "비    고"}));
    QCOMPARE(items.rows.value(0).mid(7), (QStringList{"1,200.50", "1,500.00", "r"}));
    Grid* ms = items.window->ms;
    // The stock and both price columns are right-aligned.
    for (int c : {1, 7, 8})
        QVERIFY(ms->colAlignment(c) & Qt::AlignRight);
    QCOMPARE(ms->colWidth(0), 0);
    QCOMPARE(ms->colWidth(4), t.ctx().row_nam);
    QCOMPARE(partners.headers.mid(1),
             (QStringList{"거래구분", "거래처명", "담당자명", "전화번호", "팩스번호", "비    고"}));
    QCOMPARE(partners.window->ms->colWidth(0), 0);
    QCOMPARE(partners.window->ms->colWidth(2), t.ctx().row_cst_nam);
    QCOMPARE(partners.window->windowTitle(), QStringLiteral("주거래처리스트"));
    QCOMPARE(items.window->windowTitle(), QStringLiteral("전체품목리스트"));

    // 90 % by 85 % of the main window, centred over it; the grid fills the window.
    const QRect g = items.window->geometry();
    QCOMPARE(g.size(), QSize(900, 680));
    QCOMPARE(g.center(), main.geometry().center());
    QVERIFY(ms->width() > 800 && ms->height() > 560);
    delete items.window;
    delete partners.window;
}

QTEST_MAIN(TstPickers)
#include "tst_pickers.moc"
