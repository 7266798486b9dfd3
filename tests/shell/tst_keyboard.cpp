#include "common/form_registry.h"
#include "common/grid.h"
#include "common/list_form.h"
#include "data/password.h"
#include "shell/a_main.h"
#include "shell/a_menu.h"
#include "shell/form_catalog_setup.h"
#include "form_helpers.h"
#include "test_db.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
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
