#include "common/entry_dialog.h"
#include "common/form_registry.h"
#include "common/grid.h"
#include "common/list_form.h"
#include "common/movement_list.h"
#include "common/ui.h"
#include "data/password.h"
#include "shell/a_main.h"
#include "shell/a_menu.h"
#include "shell/form_catalog_setup.h"
#include "form_helpers.h"
#include "test_db.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// The shell and the dialogs as a keyboard user meets them: the program's own forms, opened
// through the menus and buttons that open them for a user.
namespace {

struct Session {
    TestDb t;
    std::unique_ptr<A_main> w;

    bool open()
    {
        if (!t.ok())
            return false;
        t.addLocations({QStringLiteral("Store")});
        t.addPartners({{QStringLiteral("A"), QStringLiteral("매입입고"), QStringLiteral("Sup")}});
        t.addItems({{.lev = 0, .gbn = "원자재", .cod = "M1", .nam = "Steel"},
                    {.lev = 1, .gbn = "완제품", .cod = "P1", .nam = "Frame"}});
        t.exec(QStringLiteral("INSERT INTO TA2 (grp, nam, pas, m_xls, m_add, m_edt, m_del, m_stc)"
                              " VALUES ('Store', 'kim', ?, 1, 1, 1, 1, 1)"),
               {hashPassword(QStringLiteral("pw"))});
        registerForms(t.ctx().catalog());
        w = std::make_unique<A_main>(t.ctx());
        return true;
    }
    void signIn()
    {
        child<QLineEdit>(w.get(), "t_nam")->setText(QStringLiteral("chief"));
        child<QLineEdit>(w.get(), "t_pas")->setText(QStringLiteral("chief"));
        child<QPushButton>(w.get(), "cmd_chk")->click();
    }
    void menu(const QString& item) { child<QAction>(w.get(), item)->trigger(); }
    // Signs in, opens the list of the menu item and presses its add button.
    QDialog* addFromList(const QString& item)
    {
        signIn();
        menu(item);
        if (!list())
            return nullptr;
        list()->cmd_add->click();
        return t.ui().lastShown<QDialog>();
    }
    ListForm* list()
    {
        const QList<QWidget*> open = t.ctx().forms().open();
        return open.isEmpty() ? nullptr : qobject_cast<ListForm*>(open.first());
    }
    ~Session()
    {
        for (QDialog* d : t.ui().shownModal)
            if (d)
                d->close();
        w.reset();
        flushDeletes();
    }
};

// The widget that has the keyboard once the dialog is the active window.
QWidget* focusOnOpen(QDialog* d)
{
    d->activateWindow();
    if (!QTest::qWaitForWindowActive(d))
        return nullptr;
    return QApplication::focusWidget();
}

} // namespace

class TstKeyboard : public QObject {
    Q_OBJECT
private slots:
    // Every dialog opens in the first box of its Enter chain that can take input, never
    // on a button where Enter would save at once.
    void dialogsOpenInTheirFirstBox_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("button"); // empty: the menu item opens the dialog
        QTest::addColumn<int>("keyColumn");  // the list row to edit: its text in this column
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("focus");

        QTest::newRow("connection setting") << "데이터베이스연결설정" << "" << 0 << "" << "FA_01" << "t_chk";
        QTest::newRow("column widths") << "열너비값및소수점설정" << "" << 0 << "" << "FA_02" << "t_usr";
        QTest::newRow("administrator password") << "관리자용비밀번호변경" << "" << 0 << "" << "FA_03" << "t_old";
        QTest::newRow("closing") << "업무내역마감처리설정" << "cmd_add" << 0 << "" << "FA_20_add_edt" << "t_dat";
        QTest::newRow("new account") << "접속계정관리권한설정" << "cmd_add" << 0 << "" << "FA_10_add_edt" << "t_nam";
        // The key box of an edit is disabled: the next box takes the focus.
        QTest::newRow("account edit") << "접속계정관리권한설정" << "cmd_edt" << 2 << "kim" << "FA_10_add_edt"
                                      << "t_pas";
        QTest::newRow("new partner") << "주거래처정보관리" << "cmd_add" << 0 << "" << "FB_10_add_edt" << "t_nam";
        QTest::newRow("location edit") << "주거래처정보관리" << "cmd_edt" << 2 << "Store" << "FB_10_add_edt"
                                       << "t_dam";
        QTest::newRow("new material") << "전체자재정보관리" << "cmd_add" << 0 << "" << "FB_20_add_edt" << "t_gbn";
        QTest::newRow("material edit") << "전체자재정보관리" << "cmd_edt" << 2 << "M1" << "FB_20_add_edt" << "t_gbn";
        QTest::newRow("product edit") << "전체제품정보관리" << "cmd_edt" << 2 << "P1" << "FB_30_add_edt" << "t_gbn";
        QTest::newRow("material receipt") << "자재입고내역관리" << "cmd_add" << 0 << "" << "FC_10_add1" << "t_dat";
        QTest::newRow("product receipt") << "제품입고내역관리" << "cmd_add" << 0 << "" << "FC_11_add1" << "t_dat";
    }
    void dialogsOpenInTheirFirstBox()
    {
        QFETCH(QString, menu);
        QFETCH(QString, button);
        QFETCH(int, keyColumn);
        QFETCH(QString, key);
        QFETCH(QString, dialog);
        QFETCH(QString, focus);
        Session s;
        QVERIFY2(s.open(), qPrintable(s.t.error()));
        if (!button.isEmpty()) {
            s.signIn();
            s.menu(menu);
            ListForm* list = s.list();
            QVERIFY(list);
            if (!key.isEmpty())
                selectRow(list->ms, keyColumn, key);
            child<QToolButton>(list, button)->click();
        } else {
            s.menu(menu);
        }
        QCOMPARE(s.t.ui().texts(), QStringList{});
        QCOMPARE(s.t.ui().shownModal.size(), 1);
        QDialog* d = s.t.ui().shownModal.first();
        QCOMPARE(d->objectName(), dialog);
        QWidget* f = focusOnOpen(d);
        QVERIFY(f);
        QCOMPARE(f->objectName(), focus);
        QCOMPARE(f->window(), d);
    }

    // The closing dialog asks its question only at the third Enter: date, remark, then the
    // button; the question's No leaves the books open.
    void closingTakesThreeEnters()
    {
        Session s;
        QVERIFY2(s.open(), qPrintable(s.t.error()));
        QDialog* d = s.addFromList(QStringLiteral("업무내역마감처리설정"));
        QVERIFY(d && focusOnOpen(d));
        const int closings = s.t.scalar(QStringLiteral("SELECT COUNT(*) FROM TA3")).toInt();
        const QStringList walk{"t_dat", "t_big", "cmd_chk"};
        for (const QString& expected : walk) {
            QCOMPARE(QApplication::focusWidget()->objectName(), expected);
            QVERIFY(s.t.ui().texts().isEmpty());
            s.t.ui().answers = {false};
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QCOMPARE(s.t.ui().texts().size(), 1);
        QVERIFY(s.t.ui().texts().first().endsWith(QStringLiteral("]까지 등록된 모든 자료를 마감처리하시겠습니까?")));
        QVERIFY(d->isVisible());
        QCOMPARE(s.t.scalar(QStringLiteral("SELECT COUNT(*) FROM TC1 WHERE mgm = 'Y'")).toInt(), 0);
        QCOMPARE(s.t.scalar(QStringLiteral("SELECT COUNT(*) FROM TA3")).toInt(), closings);
        // The button that Enter reached is drawn with the keyboard's focus frame.
        QVERIFY(d->testAttribute(Qt::WA_KeyboardFocusChange));
    }

    // The product receipt opens with the in-house partner: Enter passes over it to the
    // item search, and Enter in it leaves it for the search too, with no search for
    // "제품생산". A supplier typed in its place is searched as in any receipt.
    void productReceiptPassesItsPresetPartner()
    {
        Session s;
        QVERIFY2(s.open(), qPrintable(s.t.error()));
        QDialog* d = s.addFromList(QStringLiteral("제품입고내역관리"));
        QVERIFY(d && focusOnOpen(d));
        auto* t_cst = child<QLineEdit>(d, "t_cst");
        QCOMPARE(t_cst->text(), QStringLiteral("제품생산"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("t_ser"));
        // Tab still reaches the partner, for a bought product.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), t_cst);
        QTest::keyClick(t_cst, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("t_ser"));
        QVERIFY(s.t.ui().texts().isEmpty());
        QVERIFY(s.t.ui().shownModal.size() == 1);

        // A changed partner is a stop of the chain again, and Enter searches it.
        t_cst->setText(QStringLiteral("Sup"));
        child<QLineEdit>(d, "t_dat")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), t_cst);
        s.t.ui().modalDrivers = {chooseFirst};
        QTest::keyClick(t_cst, Qt::Key_Return);
        QCOMPARE(s.t.ui().shownModal.size(), 2);
        QCOMPARE(t_cst->text(), QStringLiteral("Sup"));
    }

    // Enter and the keypad's Enter press a list's focused button, once: the edit, add and
    // copy buttons open one dialog, the delete button asks once, the options button opens
    // its panel (a second press would shut it), the close button closes the list.
    void enterPressesAListButtonOnce_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("row"); // the code of the list row chosen first
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("dialog"); // empty: none opens
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<bool>("closed");

        const QString materials = QStringLiteral("전체자재정보관리");
        const int ret = Qt::Key_Return;
        const int pad = Qt::Key_Enter;
        const int none = Qt::NoModifier;
        const int keypad = Qt::KeypadModifier;
        const QStringList noQuestion;
        QTest::newRow("add, Enter")
            << materials << "M1" << "cmd_add" << ret << none << "FB_20_add_edt" << noQuestion << false << false;
        QTest::newRow("add, keypad Enter")
            << materials << "M1" << "cmd_add" << pad << keypad << "FB_20_add_edt" << noQuestion << false << false;
        QTest::newRow("edit, Enter")
            << materials << "M1" << "cmd_edt" << ret << none << "FB_20_add_edt" << noQuestion << false << false;
        QTest::newRow("delete, keypad Enter") << materials << "M1" << "cmd_del" << pad << keypad << ""
                                              << QStringList{"[M1]항목을 삭제하시겠습니까?"} << false << false;
        QTest::newRow("options, Enter") << materials << "M1" << "cmd_sub" << ret << none << "" << noQuestion << true
                                        << false;
        QTest::newRow("close, Enter") << materials << "M1" << "cmd_ext" << ret << none << "" << noQuestion << false
                                      << true;
        QTest::newRow("close, keypad Enter")
            << materials << "M1" << "cmd_ext" << pad << keypad << "" << noQuestion << false << true;
        // A push button of a list's own (not a tool button of the frame).
        QTest::newRow("product copy, Enter") << "전체제품정보관리" << "P1" << "cmd_add1" << ret << none
                                             << "FB_30_add_edt" << noQuestion << false << false;
    }
    void enterPressesAListButtonOnce()
    {
        QFETCH(QString, menu);
        QFETCH(QString, row);
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, dialog);
        QFETCH(QStringList, asked);
        QFETCH(bool, panel);
        QFETCH(bool, closed);
        Session s;
        QVERIFY2(s.open(), qPrintable(s.t.error()));
        s.signIn();
        s.menu(menu);
        ListForm* list = s.list();
        QVERIFY(list);
        selectRow(list->ms, 2, row);
        auto* b = child<QAbstractButton>(list, button);
        QVERIFY(b);
        QSignalSpy clicks(b, &QAbstractButton::clicked);
        s.t.ui().answers = {false};
        b->setFocus();
        QTest::keyClick(b, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicks.count(), 1);
        QStringList shown;
        for (QDialog* d : s.t.ui().shownModal)
            shown << d->objectName();
        QCOMPARE(shown, dialog.isEmpty() ? QStringList{} : QStringList{dialog});
        QCOMPARE(s.t.ui().texts(), asked);
        QCOMPARE(!child<QWidget>(list, "pic_sub")->isHidden(), panel);
        flushDeletes();
        QCOMPARE(!s.list(), closed);
    }

    // A dialog's close button, reached by Tab, closes the dialog on Enter; once, so the
    // list that opened it stays open.
    void enterOnTheCloseButtonClosesTheDialog_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    void enterOnTheCloseButtonClosesTheDialog()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Session s;
        QVERIFY2(s.open(), qPrintable(s.t.error()));
        auto* d = qobject_cast<DialogFrame*>(s.addFromList(QStringLiteral("전체자재정보관리")));
        QVERIFY(d && focusOnOpen(d));
        QSignalSpy clicks(d->cmd_can, &QToolButton::clicked);
        while (QApplication::focusWidget() != d->cmd_can && clicks.isEmpty() && d->isVisible())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), d->cmd_can);
        QTest::keyClick(d->cmd_can, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicks.count(), 1);
        QVERIFY(!d->isVisible());
        QVERIFY(s.t.ui().texts().isEmpty());
        QVERIFY(s.list());
    }

    // A check box keeps its own keys: Enter leaves it as it is (and saves or closes
    // nothing), Space toggles it.
    void enterLeavesACheckBox_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::newRow("administrator password") << "관리자용비밀번호변경";
        QTest::newRow("connection setting") << "데이터베이스연결설정";
    }
    void enterLeavesACheckBox()
    {
        QFETCH(QString, menu);
        Session s;
        QVERIFY2(s.open(), qPrintable(s.t.error()));
        s.menu(menu);
        QDialog* d = s.t.ui().lastShown<QDialog>();
        QVERIFY(d && focusOnOpen(d));
        auto* box = child<QCheckBox>(d, "t_chk");
        QVERIFY(box);
        const bool was = box->isChecked();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(box->isChecked(), was);
        QVERIFY(d->isVisible());
        QVERIFY(s.t.ui().texts().isEmpty());
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        QCOMPARE(box->isChecked(), !was);
    }

    // The Enter that opened a question, held down, reaches the question box as repeats,
    // flagged or (X11 on a busy desktop) as plain release and press pairs of one timestamp:
    // they leave the box open (its 예 unpressed), and only a new press answers it. The
    // repeats that go on after the answer, back in the window below, do nothing either.
    // Before the question, the repeats at the grid row or the save button open nothing.
    // Played on the real desktop's boxes, since the tests' own answer from a queue.
    void heldEnterAnswersNoQuestion_data()
    {
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("question"); // how the question ends
        QTest::addColumn<int>("pending"); // lines left in the dialog once answered
        QTest::addColumn<int>("stored");  // movements once answered
        QTest::addColumn<int>("how");
        const QList<std::pair<const char*, Repeat>> kinds{{"flagged", Repeat::Flagged},
                                                          {"same timestamp", Repeat::SameTimestamp}};
        for (const auto& [kind, how] : kinds) {
            QTest::addRow("a pending line's removal, %s", kind)
                << "ms" << "[M1]항목을 삭제하시겠습니까?" << 1 << 0 << int(how);
            QTest::addRow("the save, %s", kind) << "cmd_chk" << "작성된 [2]건의 품목을 등록하시겠습니까?" << 0 << 2
                                                << int(how);
            // Of the two lines stored first.
            QTest::addRow("a list's delete, %s", kind)
                << "cmd_del" << "선택하신 입고내역을 정말로 삭제하시겠습니까?" << -1 << 1 << int(how);
        }
    }
    void heldEnterAnswersNoQuestion()
    {
        QFETCH(QString, at);
        QFETCH(QString, question);
        QFETCH(int, pending);
        QFETCH(int, stored);
        QFETCH(int, how);
        Session s;
        QVERIFY2(s.open(), qPrintable(s.t.error()));
        auto* d = qobject_cast<EntryDialog*>(s.addFromList(QStringLiteral("자재입고내역관리")));
        QVERIFY(d && focusOnOpen(d));
        d->t_cst->setText(QStringLiteral("Sup"));
        for (const char* cnt : {"2", "3"}) {
            d->t_gbn->setText(QStringLiteral("원자재"));
            d->t_cod->setText(QStringLiteral("M1"));
            d->t_nam->setText(QStringLiteral("Steel"));
            d->t_cnt->setText(QString::fromLatin1(cnt));
            d->t_mon->setText(QStringLiteral("10"));
            d->t_big->setFocus();
            QTest::keyClick(d->t_big, Qt::Key_Return);
        }
        QCOMPARE(d->pendingCount(), 2);
        QWidget* target = nullptr;
        if (at == QLatin1String("cmd_del")) {
            d->cmd_chk->click();
            QCOMPARE(s.t.scalar(QStringLiteral("SELECT COUNT(*) FROM TC1")).toInt(), 2);
            s.t.ui().shownModal.removeOne(d);
            d->close();
            flushDeletes();
            ListForm* list = s.list();
            QVERIFY(list);
            selectRow(list->ms, MovementList::ColIdx, s.t.scalar(QStringLiteral("SELECT MIN(idx) FROM TC1")).toString());
            target = list->cmd_del;
        } else {
            target = child<QWidget>(d, at);
            d->ms->setCurrent(1);
        }
        QVERIFY(target);
        target->setFocus();
        s.t.ui().clear();
        const qsizetype shownBefore = s.t.ui().shownModal.size();

        DesktopUi desktop;
        s.t.ctx().setUi(&desktop);
        const auto close = [](QWidget* w) { w->close(); };
        QCOMPARE(answerModals([&] { sendHeldKey(target, Qt::Key_Return, Qt::NoModifier, Repeat(how)); }, close), 0);

        QStringList shown;
        bool openAfterRepeats = false;
        const int boxes = answerModals([&] { QTest::keyPress(target, Qt::Key_Return); }, [&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box)
                shown << box->text();
            if (!box || shown.size() > 1) {
                w->close();
                return;
            }
            // The box opens with the focus on its first button, 예, where the repeats land.
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            yes->setFocus();
            sendHeldKey(yes, Qt::Key_Return, Qt::NoModifier, Repeat(how));
            sendHeldKey(yes, Qt::Key_Return, Qt::NoModifier, Repeat(how));
            openAfterRepeats = box->isVisible();
            sendFreshPress(yes, Qt::Key_Return);
        });
        QCOMPARE(boxes, 1);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().endsWith(question), qPrintable(shown.first()));
        QVERIFY(openAfterRepeats);
        s.t.ctx().setUi(&s.t.ui());
        QWidget* focus = target->window()->focusWidget();
        if (focus) {
            sendHeldKey(focus, Qt::Key_Return, Qt::NoModifier, Repeat(how));
            sendHeldKey(focus, Qt::Key_Return, Qt::NoModifier, Repeat(how));
            QCOMPARE(target->window()->focusWidget(), focus);
        }
        QCOMPARE(s.t.ui().texts(), QStringList{});
        QCOMPARE(s.t.ui().shownModal.size(), shownBefore);
        if (pending >= 0)
            QCOMPARE(d->pendingCount(), pending);
        QCOMPARE(s.t.scalar(QStringLiteral("SELECT COUNT(*) FROM TC1")).toInt(), stored);
    }

    // A held Enter walks a dialog's boxes as single presses do, and stops at the save
    // button without pressing it; a held Space types spaces in a box. Flagged repeats and
    // the unflagged pairs of one timestamp alike.
    void heldKeysStillWalkAndTypeInBoxes_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("flagged") << int(Repeat::Flagged);
        QTest::newRow("same timestamp") << int(Repeat::SameTimestamp);
    }
    void heldKeysStillWalkAndTypeInBoxes()
    {
        QFETCH(int, how);
        const auto hold = [how](QWidget* w, Qt::Key key) { sendHeldKey(w, key, Qt::NoModifier, Repeat(how)); };
        Session s;
        QVERIFY2(s.open(), qPrintable(s.t.error()));
        QDialog* d = s.addFromList(QStringLiteral("업무내역마감처리설정"));
        QVERIFY(d && focusOnOpen(d));
        auto* t_big = child<QLineEdit>(d, "t_big");
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("t_dat"));
        // Enter goes down in the date box, then is held.
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), t_big);
        t_big->setText(QStringLiteral("월말"));
        QTest::keyPress(t_big, Qt::Key_Space);
        hold(t_big, Qt::Key_Space);
        hold(t_big, Qt::Key_Space);
        QCOMPARE(t_big->text(), QStringLiteral("월말   "));
        hold(t_big, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmd_chk"));
        hold(QApplication::focusWidget(), Qt::Key_Return);
        hold(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(s.t.ui().texts().isEmpty());
        QVERIFY(d->isVisible());
        // The next press is a press again.
        s.t.ui().answers = {false};
        sendFreshPress(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(s.t.ui().texts().size(), 1);
    }

    // A held Space toggles a check box once, on its first press and release, however the
    // desktop hands over the repeats in between.
    void heldSpaceTogglesACheckBoxOnce_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("flagged") << int(Repeat::Flagged);
        QTest::newRow("same timestamp") << int(Repeat::SameTimestamp);
    }
    void heldSpaceTogglesACheckBoxOnce()
    {
        QFETCH(int, how);
        Session s;
        QVERIFY2(s.open(), qPrintable(s.t.error()));
        s.signIn();
        s.menu(QStringLiteral("주거래처정보관리"));
        ListForm* list = s.list();
        QVERIFY(list);
        child<QAbstractButton>(list, "cmd_sub")->click();
        auto* box = child<QCheckBox>(list, "c_prt1");
        QVERIFY(box);
        QSignalSpy toggles(box, &QCheckBox::toggled);
        sendFreshPress(box, Qt::Key_Space);
        for (int i = 0; i < 4; ++i)
            sendHeldKey(box, Qt::Key_Space, Qt::NoModifier, Repeat(how));
        sendRelease(box, Qt::Key_Space);
        QCOMPARE(toggles.size(), 1);
        QVERIFY(box->isChecked());
    }

    // A key held down while another program had the keyboard went down in no window of
    // this one: its repeats, once the program is active again, type nothing in the box
    // where that key was last pressed.
    void keyHeldInAnotherProgramTypesNothing()
    {
        Session s;
        QVERIFY2(s.open(), qPrintable(s.t.error()));
        QDialog* d = s.addFromList(QStringLiteral("업무내역마감처리설정"));
        QVERIFY(d && focusOnOpen(d));
        auto* t_big = child<QLineEdit>(d, "t_big");
        sendFreshPress(t_big, Qt::Key_Space);
        sendRelease(t_big, Qt::Key_Space);
        QCOMPARE(t_big->text(), QStringLiteral(" "));
        // The desktop's notice, as Qt hands it on (the offscreen platform never leaves
        // the active state by itself).
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        for (int how : {int(Repeat::SameTimestamp), int(Repeat::Flagged)})
            sendHeldKey(t_big, Qt::Key_Space, Qt::NoModifier, Repeat(how));
        QCOMPARE(t_big->text(), QStringLiteral(" "));
        // Pressed here again, it types.
        sendFreshPress(t_big, Qt::Key_Space);
        QCOMPARE(t_big->text(), QStringLiteral("  "));
    }

    // A held Enter on a list's button opens one dialog, and its repeats do not walk the
    // new window's boxes: the focus stays in its first box, no picker opens.
    void heldEnterOpensOneWindow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("how");
        for (const auto& [kind, how] : {std::pair{"flagged", Repeat::Flagged}, {"same timestamp", Repeat::SameTimestamp}}) {
            QTest::addRow("edit, %s", kind) << "cmd_edt" << "FC_10_edt" << int(how);
            QTest::addRow("add, %s", kind) << "cmd_add" << "FC_10_add1" << int(how);
        }
    }
    void heldEnterOpensOneWindow()
    {
        QFETCH(QString, button);
        QFETCH(QString, dialog);
        QFETCH(int, how);
        Session s;
        QVERIFY2(s.open(), qPrintable(s.t.error()));
        s.signIn();
        s.menu(QStringLiteral("자재입고내역관리"));
        auto* list = qobject_cast<MovementList*>(s.list());
        QVERIFY(list);
        // One receipt on the list's last day, from the only partner.
        s.t.addMovement({.idx = 1, .grp = "Store", .chk = "입고", .gbn = "정상",
                         .dat = list->t_date2->date().toString(Qt::ISODate), .cst = "Sup", .cod = "M1", .cnt = 2,
                         .mon = 10, .tot = 20, .usr = "chief"});
        list->cmd_fnd->click();
        selectRow(list->ms, MovementList::ColIdx, QStringLiteral("1"));
        auto* b = child<QToolButton>(list, button);
        b->setFocus();
        QTest::keyPress(b, Qt::Key_Return);
        QCOMPARE(s.t.ui().shownModal.size(), 1);
        QDialog* d = s.t.ui().shownModal.first();
        QCOMPARE(d->objectName(), dialog);
        QWidget* first = focusOnOpen(d);
        QVERIFY(first);
        QCOMPARE(first->objectName(), QStringLiteral("t_dat"));
        for (int i = 0; i < 4; ++i)
            sendHeldKey(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier, Repeat(how));
        QCOMPARE(QApplication::focusWidget(), first);
        QCOMPARE(s.t.ui().shownModal.size(), 1);
        QCOMPARE(s.t.ui().texts(), QStringList{});
        // A new press there moves on.
        sendFreshPress(first, Qt::Key_Return);
        QVERIFY(QApplication::focusWidget() != first);
    }

    // Presses that the program or a test makes up carry no timestamp: a release and a press
    // both at 0 are two presses, not a repeat.
    void madeUpPressesAreNoRepeats()
    {
        Session s;
        QVERIFY2(s.open(), qPrintable(s.t.error()));
        s.signIn();
        s.menu(QStringLiteral("전체자재정보관리"));
        ListForm* list = s.list();
        QVERIFY(list);
        selectRow(list->ms, 2, QStringLiteral("M1"));
        s.t.ui().answers = {false, false};
        list->cmd_del->setFocus();
        QTest::keyPress(list->cmd_del, Qt::Key_Return);
        sendHeldKey(list->cmd_del, Qt::Key_Return, Qt::NoModifier, Repeat::NoTimestamp);
        QCOMPARE(s.t.ui().texts(), (QStringList{"[M1]항목을 삭제하시겠습니까?", "[M1]항목을 삭제하시겠습니까?"}));
    }

    // The main window's title names the open list, and only the program on the home screen.
    void titleNamesTheOpenList()
    {
        Session s;
        QVERIFY2(s.open(), qPrintable(s.t.error()));
        const QString plain = QStringLiteral("벨트레인(Veltrane)");
        QCOMPARE(s.w->windowTitle(), plain);
        s.signIn();
        QCOMPARE(s.w->windowTitle(), plain);
        s.menu(QStringLiteral("자재입고내역관리"));
        QCOMPARE(s.w->windowTitle(), plain + QStringLiteral(" - [자재입고내역관리]"));
        s.menu(QStringLiteral("전체자재재고현황"));
        flushDeletes();
        QCOMPARE(s.w->windowTitle(), plain + QStringLiteral(" - [전체자재재고현황]"));
        // Its close button, pressed by Space, closes the list and brings back the home screen.
        ListForm* list = s.list();
        list->cmd_ext->setFocus();
        QTest::keyClick(list->cmd_ext, Qt::Key_Space);
        flushDeletes();
        QVERIFY(!s.list());
        QVERIFY(s.w->home() && !s.w->home()->parentWidget()->isHidden());
        QCOMPARE(s.w->windowTitle(), plain);
        s.menu(QStringLiteral("주거래처정보관리"));
        s.menu(QStringLiteral("프로그램처음화면으로"));
        flushDeletes();
        QCOMPARE(s.w->windowTitle(), plain);
    }
};

QTEST_MAIN(TstKeyboard)
#include "tst_keyboard.moc"
