#include "common/form_catalog.h"
#include "common/form_registry.h"
#include "common/text.h"
#include "data/password.h"
#include "shell/a_main.h"
#include "shell/a_menu.h"
#include "shell/form_catalog_setup.h"
#include "common/grid.h"
#include "common/list_form.h"
#include "form_helpers.h"
#include "test_db.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Expected as the whole recorded text when an account is refused. In login it also selects the
// branch that expects both boxes emptied.
const QString kNotHere = QStringLiteral("접속계정정보를 확인할 수 없습니다!");
// In login this is only the start of a failure report, which goes on with "-" and a description.
// In startsWithoutConnection it is the whole text.
const QString kNoServer = QStringLiteral("(서버)데이터베이스연결실패!");
// Expected when a start-screen item is triggered after a login has left the start screen.
const QString kOnlyOnStart = QStringLiteral("이 메뉴는 처음화면에서만 실행가능합니다!");

// Menu items carry their caption as object name, as menuBarLines checks, so the caption is enough
// to find an item.
QAction* item(A_main& w, const QString& name)
{
    return child<QAction>(&w, name);
}

// Each character of rights becomes one integer column, in the order m_xls, m_add, m_edt, m_del,
// m_stc. For example, "10110" stores 1,0,1,1,0. Exactly five characters are needed to fill the
// eight placeholders, and toInt turns a non-digit into 0.
void addAccount(TestDb& t, const QString& grp, const QString& nam, const QString& pas, const QString& rights)
{
    // The password column holds hashPassword's result, not the typed text.
    QVariantList v{grp, nam, hashPassword(pas)};
    for (QChar c : rights)
        v << QString(c).toInt();
    t.exec("INSERT INTO TA2 (grp, nam, pas, m_xls, m_add, m_edt, m_del, m_stc) VALUES (?,?,?,?,?,?,?,?)", v);
}

// The tests check the outcome right after the click, with no waiting, so the whole login runs
// inside the click.
void signIn(A_main& w, const QString& name, const QString& password)
{
    child<QLineEdit>(&w, "t_nam")->setText(name);
    child<QLineEdit>(&w, "t_pas")->setText(password);
    child<QPushButton>(&w, "cmd_chk")->click();
}

// Stand-ins for the forms the menus open: each made form is counted, and each list form
// remembers which making it was.
struct DummyForms {
    // One counter is shared by all four list factories. The first list made gets serial 1 and the
    // next gets 2, whichever form it is.
    int made = 0;
    void install(AppContext& ctx)
    {
        for (const char* f : {"FA_10", "FB_10", "FB_40", "FC_10"}) {
            const QString name = QString::fromLatin1(f);
            // The factory captures this, so a DummyForms must outlive every use of the catalog.
            // The tests keep it on the stack beside the TestDb.
            ctx.catalog().addList(name, [this, name](AppContext&) -> QWidget* {
                auto* w = new QWidget;
                w->setObjectName(name);
                w->setProperty("serial", ++made);
                return w;
            });
        }
        // The dialog factories do not count, so tests check start-screen items through shownModal
        // instead of made.
        for (const char* f : {"FA_01", "FA_03"}) {
            const QString name = QString::fromLatin1(f);
            ctx.catalog().addDialog(name, [name](AppContext&) -> QDialog* {
                auto* d = new QDialog;
                d->setObjectName(name);
                return d;
            });
        }
    }
};

// Lists the open forms in the registry's order. The home screen never appears here, since the
// tests expect an empty result after going back to the start screen.
QStringList openLists(AppContext& ctx)
{
    QStringList r;
    for (QWidget* f : ctx.forms().open())
        r << f->objectName();
    return r;
}

} // namespace

class TstLogin : public QObject {
    Q_OBJECT

    struct MenuFixture {
        // Declared before w so the context exists when the window is built. Members are destroyed
        // in reverse order, so the window goes first.
        TestDb t;
        A_main w{t.ctx()};
        int made = 0; // forms made by the stand-ins since the line began
    };
    // Made by the first menuBarLines row and reused by the rest, so each row must first bring the
    // window back to the start screen.
    std::unique_ptr<MenuFixture> m_menu; // shared by the lines of the menu bar

private slots:
    // Frees the shared window and database once, after the last row.
    void cleanupTestCase() { m_menu.reset(); }

    void login_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("usr_nam");
        QTest::addColumn<QString>("usr_grp");
        QTest::addColumn<QString>("usr_right");
        // Runs after the window is built, so only the login step meets its effect.
        QTest::addColumn<QString>("setup"); // a statement run just before the login

        // "chief" is not added by addAccount: a fresh TestDb already holds it, with the group and
        // rights listed here.
        QTest::newRow("administrator") << "chief" << "chief" << "" << "chief" << "통합관리" << "11111" << "";
        // The name is matched without regard to case, and the context takes the name as stored.
        QTest::newRow("name in capitals takes the stored name") << "CHIEF" << "chief" << "" << "chief" << "통합관리"
                                                               << "11111" << "";
        // The space and '-' at both ends of both boxes are dropped before the comparison.
        QTest::newRow("typed ends are cleaned first") << " chief-" << "-chief " << "" << "chief" << "통합관리"
                                                      << "11111" << "";
        QTest::newRow("account of one location") << "kim" << "pw1" << "" << "kim" << "본사" << "10110" << "";
        QTest::newRow("password compares exactly") << "chief" << "CHIEF" << kNotHere << "" << "" << "" << "";
        QTest::newRow("unknown name") << "nobody" << "chief" << kNotHere << "" << "" << "" << "";
        // The right password still fails when the account's group is empty.
        QTest::newRow("account without a location") << "lee" << "pw2" << kNotHere << "" << "" << "" << "";
        QTest::newRow("empty boxes") << "" << "" << kNotHere << "" << "" << "" << "";
        // A failed read of the accounts is no wrong password: it says so and keeps the boxes.
        QTest::newRow("accounts cannot be read") << "chief" << "chief" << kNoServer << "" << "" << ""
                                                 << "DROP TABLE TA2";
    }

    void login()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, usr_nam);
        QFETCH(QString, usr_grp);
        QFETCH(QString, usr_right);
        QFETCH(QString, setup);

        // Each row gets a fresh database, so the accounts added below never carry over.
        TestDb t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        addAccount(t, QStringLiteral("본사"), QStringLiteral("kim"), QStringLiteral("pw1"), QStringLiteral("10110"));
        addAccount(t, QStringLiteral(""), QStringLiteral("lee"), QStringLiteral("pw2"), QStringLiteral("11111"));
        A_main w(t.ctx());
        QCOMPARE(w.windowTitle(), QStringLiteral("벨트레인(Veltrane)"));
        QCOMPARE(child<QLabel>(&w, "la_inf")->text(), QStringLiteral("접속계정정보를 입력하세요!"));
        if (!setup.isEmpty())
            t.exec(setup);

        signIn(w, name, password);
        // The expected message picks the branch. Empty means success, kNotHere means a refusal
        // that clears the boxes, and any other text is a failure report that keeps them.
        if (message.isEmpty()) {
            QVERIFY2(t.ui().messages.isEmpty(), qPrintable(t.ui().texts().join('|')));
            QVERIFY(!w.onStartScreen());
            QVERIFY(w.home());
            QCOMPARE(t.ctx().usr_nam, usr_nam);
            QCOMPARE(t.ctx().usr_grp, usr_grp);
            QCOMPARE(t.ctx().usr_right, usr_right);
        } else if (message == kNotHere) {
            QCOMPARE(t.ui().texts(), QStringList{message});
            QVERIFY(w.onStartScreen());
            QVERIFY(!w.home());
            QVERIFY(child<QLineEdit>(&w, "t_nam")->text().isEmpty());
            QVERIFY(child<QLineEdit>(&w, "t_pas")->text().isEmpty());
            QVERIFY(t.ctx().usr_nam.isEmpty());
        } else {
            // A failure report: the text, "-" and the engine's description.
            QCOMPARE(t.ui().texts().size(), 1);
            // The report must be message, then "-", then at least one more character, so a report
            // with an empty description fails.
            QVERIFY2(t.ui().texts().first().startsWith(message + "-")
                         && t.ui().texts().first().size() > message.size() + 1,
                     qPrintable(t.ui().texts().first()));
            QVERIFY(w.onStartScreen());
            QVERIFY(!w.home());
            QCOMPARE(child<QLineEdit>(&w, "t_nam")->text(), name);
            QCOMPARE(child<QLineEdit>(&w, "t_pas")->text(), password);
            QVERIFY(t.ctx().usr_nam.isEmpty());
        }
    }

    void boxesShowTheCleanedTexts()
    {
        TestDb t;
        QVERIFY(t.ok());
        A_main w(t.ctx());
        // With TA1 empty the login is refused after the boxes are cleaned, as
        // unusableSettingsRowRefusesTheLogin shows. The boxes therefore keep the cleaned text,
        // which shows what the cleaning did.
        t.exec("DELETE FROM TA1"); // stop right after the cleaning, with the boxes kept
        // The quotes, trailing space, '+' and ',' at the ends are all stripped, leaving "chief" in
        // both boxes.
        signIn(w, QStringLiteral("'chief' "), QStringLiteral("+chief,"));
        QCOMPARE(child<QLineEdit>(&w, "t_nam")->text(), QStringLiteral("chief"));
        QCOMPARE(child<QLineEdit>(&w, "t_pas")->text(), QStringLiteral("chief"));
    }

    void settingsAreTakenEvenWhenTheAccountFails()
    {
        TestDb t;
        QVERIFY(t.ok());
        A_main w(t.ctx());
        // row_usr is not in the update below, and it must keep this value after the failed login.
        t.ctx().row_usr = 1234; // as the settings dialog may have set it earlier in the run
        t.exec("UPDATE TA1 SET row_usr=900, row_cst_nam=1700, row_gbn=1501, row_cod=1302, row_nam=2600,"
               " row_kyu=2400, row_dan=700, row_cnt=1000, row_mon=1500, cfg_dot_cnt=2, cfg_dot_mon=1");
        signIn(w, QStringLiteral("chief"), QStringLiteral("wrong"));
        QCOMPARE(t.ui().texts(), QStringList{kNotHere});
        const AppContext& c = t.ctx();
        // The settings row is taken even though the password is wrong.
        QCOMPARE(QList<int>({c.row_cst_nam, c.row_gbn, c.row_cod, c.row_nam, c.row_kyu, c.row_dan, c.row_cnt,
                             c.row_mon, c.cfg_dot_cnt, c.cfg_dot_mon}),
                 QList<int>({1700, 1501, 1302, 2600, 2400, 700, 1000, 1500, 2, 1}));
        QCOMPARE(c.row_usr, 1234);
        // row_no is not set by the update and is expected at 600.
        QCOMPARE(c.row_no, 600);

        // The server's integer columns take no fractions, so this part runs on SQLite only.
        if (!TestDb::postgres()) {
            // Whole numbers are reached by rounding halves to the even one.
            t.exec("UPDATE TA1 SET row_nam=2600.5, row_cod=1301.5, cfg_dot_cnt=2.5");
            signIn(w, QStringLiteral("chief"), QStringLiteral("chief"));
            QCOMPARE(t.ctx().row_nam, 2600);
            QCOMPARE(t.ctx().row_cod, 1302);
            QCOMPARE(t.ctx().cfg_dot_cnt, 2);
        }
    }

    void unusableSettingsRowRefusesTheLogin_data()
    {
        QTest::addColumn<QString>("sql");
        // These rows need text in an integer column, which the server's columns reject.
        QTest::addColumn<bool>("sqliteOnly");
        QTest::newRow("no row") << "DELETE FROM TA1" << false;
        // 40000 is too large for the decimal-places value, so the whole row is refused, not
        // clipped.
        QTest::newRow("decimal places beyond 16 bits") << "UPDATE TA1 SET cfg_dot_cnt=40000" << false;
        QTest::newRow("not a number") << "UPDATE TA1 SET row_nam='abc'" << true;
        QTest::newRow("empty value") << "UPDATE TA1 SET row_mon=''" << true;
    }

    void unusableSettingsRowRefusesTheLogin()
    {
        QFETCH(QString, sql);
        QFETCH(bool, sqliteOnly);
        if (sqliteOnly && TestDb::postgres())
            QSKIP("the server's integer columns hold numbers only");
        TestDb t;
        QVERIFY(t.ok());
        A_main w(t.ctx());
        // A distinct row_gbn is set first, so a row taken even in part would show 1777 instead of
        // 1500.
        t.exec("UPDATE TA1 SET row_gbn=1777");
        t.exec(sql);
        signIn(w, QStringLiteral("chief"), QStringLiteral("chief"));
        QCOMPARE(t.ui().texts(), QStringList{QStringLiteral("열너비설정값을 확인할 수 없습니다!")});
        QVERIFY(w.onStartScreen());
        QCOMPARE(child<QLineEdit>(&w, "t_nam")->text(), QStringLiteral("chief"));
        // 1500 is the context's row_gbn when no row has been taken.
        QCOMPARE(t.ctx().row_gbn, 1500); // nothing of a bad row is taken
    }

    void startsWithoutConnection_data()
    {
        QTest::addColumn<bool>("textFile");
        QTest::newRow("no connection file") << false;
        // SQLite opens a file lazily; a copied or damaged file must not pass for a database.
        QTest::newRow("PGM.db is a text file") << true;
    }
    // The window must build and show the connection notice, whether the connection file is missing
    // or points at something that is not a database.
    void startsWithoutConnection()
    {
        QFETCH(bool, textFile);
        TestDb t;
        QVERIFY(t.ok());
        DummyForms forms;
        forms.install(t.ctx());
        if (textFile) {
            // Text is written over PGM.db, then writeConpath("S") makes the connection setting
            // point at it.
            QFile f(t.dir() + "/PGM.db");
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray("거래처,품목,수량\n").repeated(100));
            f.close();
            t.writeConpath("S");
        } else {
            // With CONPATH.txt gone there is no connection setting at all.
            QVERIFY(QFile::remove(t.dir() + "/CONPATH.txt"));
        }
        A_main w(t.ctx());
        QCOMPARE(child<QLabel>(&w, "la_inf")->text(), QStringLiteral("데이터베이스 연결이 올바르지 않습니다!"));

        // The connection setting still opens, captioned with its item.
        item(w, "데이터베이스연결설정")->trigger();
        QCOMPARE(t.ui().shownModal.size(), 1);
        QCOMPARE(t.ui().shownModal.last()->objectName(), QStringLiteral("FA_01"));
        QCOMPARE(t.ui().shownModal.last()->windowTitle(), QStringLiteral("데이터베이스연결설정"));
        t.ui().shownModal.last()->close();

        signIn(w, QStringLiteral("chief"), QStringLiteral("chief"));
        // The login fails with the server text alone, and the password box keeps its text for
        // another try.
        QCOMPARE(t.ui().texts(), QStringList{QStringLiteral("(서버)데이터베이스연결실패!")});
        QCOMPARE(child<QLineEdit>(&w, "t_pas")->text(), QStringLiteral("chief"));
        QVERIFY(w.onStartScreen());
    }

    void menuGuardsFollowTheScreenAndTheAccount()
    {
        TestDb t;
        QVERIFY(t.ok());
        // kim has all rights but is not the administrator, so the admin items must stay silent for
        // this account.
        addAccount(t, QStringLiteral("본사"), QStringLiteral("kim"), QStringLiteral("pw1"), QStringLiteral("11111"));
        DummyForms forms;
        forms.install(t.ctx());
        A_main w(t.ctx());

        // Start screen: only the start-screen items act, and the others say nothing.
        for (const char* n : {"접속계정관리권한설정", "주거래처정보관리", "프로그램처음화면으로"})
            item(w, QString::fromUtf8(n))->trigger();
        // Neither the admin item nor the list item made a form, and no message was shown before
        // login.
        QCOMPARE(forms.made, 0);
        QVERIFY(t.ui().messages.isEmpty());
        item(w, "관리자용비밀번호변경")->trigger();
        QCOMPARE(t.ui().shownModal.size(), 1);
        QCOMPARE(t.ui().shownModal.last()->windowTitle(), QStringLiteral("관리자용비밀번호변경"));
        t.ui().shownModal.last()->close();

        // Logged in as another account: start-screen items refuse, administrator items
        // do nothing, lists open, one at a time.
        signIn(w, QStringLiteral("kim"), QStringLiteral("pw1"));
        QVERIFY(!w.onStartScreen());
        item(w, "관리자용비밀번호변경")->trigger();
        QCOMPARE(t.ui().texts(), QStringList{kOnlyOnStart});
        // The refused item opened no new dialog, so the count stays at the one opened before
        // login.
        QCOMPARE(t.ui().shownModal.size(), 1);
        // The admin item stays silent for kim: no form is made and no message is added.
        item(w, "접속계정관리권한설정")->trigger();
        QCOMPARE(forms.made, 0);
        // FB_10 opens and is replaced by FC_10, so only one list is open at a time.
        item(w, "주거래처정보관리")->trigger();
        item(w, "자재입고내역관리")->trigger();
        QCOMPARE(openLists(t.ctx()), QStringList{"FC_10"});
        // Each list is placed in an MDI sub window titled with the item's caption.
        auto* sub = qobject_cast<QMdiSubWindow*>(t.ctx().forms().open().first()->parentWidget());
        QVERIFY(sub);
        QCOMPARE(sub->windowTitle(), QStringLiteral("자재입고내역관리"));
        QVERIFY(sub->isMaximized());

        // Back to the start screen: lists and home screen go, the account's values stay.
        item(w, "프로그램처음화면으로")->trigger();
        QVERIFY(w.onStartScreen());
        QVERIFY(!w.home());
        QVERIFY(openLists(t.ctx()).isEmpty());
        QCOMPARE(t.ctx().usr_nam, QStringLiteral("kim"));
        item(w, "주거래처정보관리")->trigger();
        QVERIFY(openLists(t.ctx()).isEmpty());
        item(w, "관리자용비밀번호변경")->trigger();
        QCOMPARE(t.ui().shownModal.size(), 2);
        t.ui().shownModal.last()->close();

        // A failed login leaves the earlier account's values and still refuses the lists.
        signIn(w, QStringLiteral("kim"), QStringLiteral("bad"));
        QCOMPARE(t.ctx().usr_nam, QStringLiteral("kim"));
        item(w, "주거래처정보관리")->trigger();
        QVERIFY(openLists(t.ctx()).isEmpty());

        // The administrator's items work for the stored name "chief" only.
        signIn(w, QStringLiteral("Chief"), QStringLiteral("chief"));
        item(w, "접속계정관리권한설정")->trigger();
        QCOMPARE(openLists(t.ctx()), QStringList{"FA_10"});
        // Items whose form is not there yet pass their guard and open nothing.
        item(w, "업무내역마감처리설정")->trigger();
        QCOMPARE(openLists(t.ctx()), QStringList{"FA_10"});
    }

    void shortcutsOpenListsAfreshAfterLogin()
    {
        TestDb t;
        QVERIFY(t.ok());
        DummyForms forms;
        forms.install(t.ctx());
        A_main w(t.ctx());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));

        // Before login F1 and Ctrl+F1 make no form.
        QTest::keyClick(&w, Qt::Key_F1);
        QTest::keyClick(&w, Qt::Key_F1, Qt::ControlModifier);
        QCOMPARE(forms.made, 0);

        signIn(w, QStringLiteral("chief"), QStringLiteral("chief"));
        QTest::keyClick(&w, Qt::Key_F1, Qt::ControlModifier);
        QCOMPARE(openLists(t.ctx()), QStringList{"FB_10"});
        QPointer<QWidget> first = t.ctx().forms().open().first();
        // A second Ctrl+F1 replaces the open FB_10 with a new one. The old one is deleted later,
        // so QTRY waits until its pointer clears.
        QTest::keyClick(&w, Qt::Key_F1, Qt::ControlModifier);
        QCOMPARE(openLists(t.ctx()), QStringList{"FB_10"});
        QTRY_VERIFY(!first);
        // Serial 2 shows the open list is the second form made, not the first one brought forward.
        QCOMPARE(t.ctx().forms().open().first()->property("serial").toInt(), 2);
        QCOMPARE(w.mdiArea()->subWindowList().size(), 2); // the home screen and the one list

        // Ctrl+F4 is the requirement list's key, not "close the child window".
        QTest::keyClick(&w, Qt::Key_F4, Qt::ControlModifier);
        // Ctrl+F4 opens FB_40 in place of FB_10, and F1 then replaces that with FC_10.
        QCOMPARE(openLists(t.ctx()), QStringList{"FB_40"});
        QTest::keyClick(&w, Qt::Key_F1);
        QCOMPARE(openLists(t.ctx()), QStringList{"FC_10"});
        // The hidden item's key stays quiet with it.
        t.ctx().catalog().addList("FB_50", [](AppContext&) -> QWidget* { return new QWidget; });
        QTest::keyClick(&w, Qt::Key_F5, Qt::ControlModifier);
        QCOMPARE(openLists(t.ctx()), QStringList{"FC_10"});
    }

    // A list window stays as it opened, over the home screen, until its own close button.
    void listWindowStaysPut()
    {
        TestDb t;
        QVERIFY(t.ok());
        // The real forms are registered here, so the list is a ListForm with its own ms and
        // cmd_ext.
        registerForms(t.ctx().catalog());
        A_main w(t.ctx());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        signIn(w, QStringLiteral("chief"), QStringLiteral("chief"));
        item(w, "주거래처정보관리")->trigger();
        QCOMPARE(openLists(t.ctx()), QStringList{"FB_10"});
        auto* list = qobject_cast<ListForm*>(t.ctx().forms().open().first());
        QVERIFY(list);
        QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(list->parentWidget());
        QVERIFY(sub);
        QVERIFY(sub->isMaximized());
        // The sub window has no frame, system menu or menu-bar corner buttons, so the user cannot
        // close or restore it that way.
        QVERIFY(sub->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!sub->systemMenu());
        for (Qt::Corner corner : {Qt::TopLeftCorner, Qt::TopRightCorner}) {
            QWidget* buttons = w.menuBar()->cornerWidget(corner);
            QVERIFY(!buttons || !buttons->isVisible());
        }
        QCOMPARE(sub->geometry(), w.mdiArea()->viewport()->rect());

        // The key sequences that usually close or cycle MDI children are sent both to the focused
        // widget and to the window.
        list->ms->setFocus();
        for (QKeySequence keys : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_Tab),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::Key_F6)}) {
            QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : &w, keys);
            QTest::keySequence(&w, keys);
            // Deferred deletes are processed first, so a sub window closed by a key would already
            // read as null.
            flushDeletes();
            QVERIFY2(sub && sub->isVisible() && sub->isMaximized(), qPrintable(keys.toString()));
            QCOMPARE(w.mdiArea()->activeSubWindow(), sub.data());
            // The list keeps covering the home screen after every key.
            QVERIFY(!w.home()->isVisible());
        }

        // Only the list's own exit button closes it. The home screen then shows again and becomes
        // the active sub window.
        list->cmd_ext->click();
        flushDeletes();
        QVERIFY(!sub);
        QVERIFY(openLists(t.ctx()).isEmpty());
        QVERIFY(w.home()->isVisible());
        QCOMPARE(w.mdiArea()->activeSubWindow()->widget(), w.home());
    }

    void enterWalksTheLoginBoxes()
    {
        TestDb t;
        QVERIFY(t.ok());
        A_main w(t.ctx());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* nam = child<QLineEdit>(&w, "t_nam");
        auto* pas = child<QLineEdit>(&w, "t_pas");
        // The name box gets focus once the window is shown, so QTRY waits for it.
        QTRY_VERIFY(nam->hasFocus());
        nam->setText(QStringLiteral("chief"));
        // Return moves focus from the name box to the password box, and then to the check button,
        // without logging in.
        QTest::keyClick(nam, Qt::Key_Return);
        QVERIFY(pas->hasFocus());
        QVERIFY(w.onStartScreen());
        pas->setText(QStringLiteral("chief"));
        // The password box echoes one '*' for each of the five characters.
        QCOMPARE(pas->displayText(), QStringLiteral("*****"));
        QTest::keyClick(pas, Qt::Key_Return);
        QVERIFY(child<QPushButton>(&w, "cmd_chk")->hasFocus());
        QVERIFY(w.onStartScreen());
        // Only Return on the check button performs the login.
        QTest::keyClick(child<QPushButton>(&w, "cmd_chk"), Qt::Key_Return);
        QVERIFY(!w.onStartScreen());
    }

    // The whole menu bar, line by line in its order: caption, name, key and whether it is
    // shown; and for every shown item, what it does on the start screen and after the
    // administrator's login.
    void menuBarLines_data()
    {
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("guard"); // start / admin / login; empty for menus and separators
        QTest::addColumn<QString>("form");  // empty for "back to the start screen"

        // pos counts the rows in order, so each row knows its index among the flattened menu
        // actions.
        int pos = 0;
        auto line = [&pos](const char* name, const char* caption, const char* key, bool shown, const char* guard,
                           const char* form) {
            QTest::newRow(name) << pos++ << QString::fromUtf8(caption) << QString::fromLatin1(key) << shown
                                << QString::fromLatin1(guard) << QString::fromLatin1(form);
        };
        // Menus and separators carry no guard or form, so menuBarLines stops after the caption,
        // key and visibility checks.
        auto menu = [&line](const char* name, const char* caption) { line(name, caption, "", true, "", ""); };
        // A separator's row name is its object name, and its caption "-" tells menuBarLines to
        // expect a separator.
        auto sep = [&line](const char* name, bool shown = true) { line(name, "-", "", shown, "", ""); };
        // An item's row name is its caption, which is also its expected object name. The key is in
        // portable text form, empty when there is none.
        auto item = [&line](const char* caption, const char* guard, const char* form, const char* key = "",
                            bool shown = true) { line(caption, caption, key, shown, guard, form); };

        menu("프로그램환경관리", "프로그램환경관리(A)");
        item("데이터베이스연결설정", "start", "FA_01");
        sep("serof");
        item("관리자용비밀번호변경", "start", "FA_03");
        item("열너비값및소수점설정", "start", "FA_02");
        sep("sdkaj29883");
        item("접속계정관리권한설정", "admin", "FA_10");
        item("업무내역마감처리설정", "admin", "FA_20");
        item("주거래처엑셀파일이체", "admin", "FA_30");
        item("전체자재엑셀파일이체", "admin", "FA_40");
        // A hidden item keeps its place in the order, but its actions are not checked.
        item("전체제품엑셀파일이체", "admin", "FA_41", "", false);
        sep("dkfjdjew388");
        item("전체자재재고일괄조정", "admin", "FA_50");
        item("전체제품재고일괄조정", "admin", "FA_51");
        sep("as21");
        // The back-to-start item has no form. After login, triggering it must return to the start
        // screen.
        item("프로그램처음화면으로", "login", "");
        menu("프로그램기본정보", "프로그램기본정보(B)");
        item("주거래처정보관리", "login", "FB_10", "Ctrl+F1");
        item("전체자재정보관리", "login", "FB_20", "Ctrl+F2");
        item("전체제품정보관리", "login", "FB_30", "Ctrl+F3");
        item("자재총소요량산출", "login", "FB_40", "Ctrl+F4");
        sep("ghg4545", false);
        // The Ctrl+F5 item is hidden, matching the quiet key in
        // shortcutsOpenListsAfreshAfterLogin.
        item("엑셀파일제품등록", "login", "FB_50", "Ctrl+F5", false);
        menu("입고내역정보관리", "입고내역정보관리(F1~F2)");
        item("자재입고내역관리", "login", "FC_10", "F1");
        item("제품입고내역관리", "login", "FC_11", "F2");
        sep("sdj2auhsh");
        item("기간자재입고집계", "login", "FC_20");
        item("기간제품입고집계", "login", "FC_21");
        menu("출고내역정보관리", "출고내역정보관리(F3~F4)");
        item("자재출고내역관리", "login", "FD_10", "F3");
        item("제품출고내역관리", "login", "FD_11", "F4");
        sep("sd1938snd");
        item("기간자재출고집계", "login", "FD_20");
        item("기간제품출고집계", "login", "FD_21");
        menu("품목재고정보관리", "품목재고정보관리(F5~F8)");
        item("전체자재재고현황", "login", "FE_10", "F5");
        item("전체제품재고현황", "login", "FE_11", "F6");
        sep("iwoe2123a");
        item("통합자재재고현황", "login", "FE_12", "F7");
        item("통합제품재고현황", "login", "FE_13", "F8");
        sep("fjgjhaisiew");
        item("접속계정히스토리", "login", "FE_20");
    }

    void menuBarLines()
    {
        QFETCH(int, pos);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(bool, shown);
        QFETCH(QString, guard);
        QFETCH(QString, form);
        // The data tag is the expected object name of the action.
        const QString name = QString::fromUtf8(QTest::currentDataTag());

        // One window serves every line: each starts on the start screen with nothing recorded.
        if (!m_menu)
            m_menu = std::make_unique<MenuFixture>();
        TestDb& t = m_menu->t;
        A_main& w = m_menu->w;
        QVERIFY(t.ok());
        // A row that logged in leaves the shared window away from the start screen, so the next
        // row goes back first.
        if (!w.onStartScreen())
            w.backToStart();
        // The messages, modal dialogs and count of earlier rows are cleared, so each row sees only
        // its own effects.
        t.ui().clear();
        t.ui().shownModal.clear();
        int& made = m_menu->made;
        made = 0;

        // Each top-level action is followed by its submenu's actions, which gives the same order
        // as the data rows. With five menus and their items this comes to 43 lines, so pos indexes
        // straight into it.
        QList<QAction*> lines;
        for (QAction* top : w.menuBar()->actions()) {
            lines << top;
            if (top->menu())
                lines << top->menu()->actions();
        }
        QCOMPARE(lines.size(), 43);
        QAction* a = lines.at(pos);
        QCOMPARE(a->objectName(), name);
        QCOMPARE(a->isSeparator(), caption == "-");
        if (!a->isSeparator())
            QCOMPARE(a->text().remove('&'), caption);
        // An empty shortcut string parses to an empty key sequence, so items without a key must
        // have none.
        QCOMPARE(a->shortcut(), QKeySequence::fromString(shortcut, QKeySequence::PortableText));
        QCOMPARE(a->isVisible(), shown);
        // Menus, separators and hidden items end here.
        if (guard.isEmpty() || !shown)
            return;

        if (guard == "start")
            t.ctx().catalog().addDialog(form, [&made, form](AppContext&) -> QDialog* {
                ++made;
                auto* d = new QDialog;
                d->setObjectName(form);
                return d;
            });
        else if (!form.isEmpty())
            t.ctx().catalog().addList(form, [&made, form](AppContext&) -> QWidget* {
                ++made;
                auto* f = new QWidget;
                f->setObjectName(form);
                return f;
            });

        // On the start screen only the start-screen items act; the others stay silent.
        a->trigger();
        QVERIFY(t.ui().messages.isEmpty());
        QVERIFY(w.onStartScreen());
        if (guard == "start") {
            QCOMPARE(t.ui().shownModal.size(), 1);
            QCOMPARE(t.ui().shownModal.last()->objectName(), form);
            QCOMPARE(t.ui().shownModal.last()->windowTitle(), caption);
            t.ui().shownModal.last()->close();
        } else {
            QCOMPARE(made, 0);
        }

        // After the administrator's login it is the other way round.
        signIn(w, QStringLiteral("chief"), QStringLiteral("chief"));
        QVERIFY(!w.onStartScreen());
        a->trigger();
        // After login a start item refuses, while made stays 1 from the dialog opened before
        // login.
        if (guard == "start") {
            QCOMPARE(t.ui().texts(), QStringList{kOnlyOnStart});
            QCOMPARE(made, 1);
        } else if (form.isEmpty()) {
            QVERIFY(w.onStartScreen());
        } else {
            QVERIFY(t.ui().messages.isEmpty());
            // A list item opens exactly its own form, titled with the caption.
            QCOMPARE(openLists(t.ctx()), QStringList{form});
            QCOMPARE(t.ctx().forms().open().first()->windowTitle(), caption);
        }
    }

    // On the start screen a resize re-centres the login panel across, at a quarter of the
    // height less 200 twips, never above or left of the edge; no home screen is made.
    void startScreenKeepsTheLoginPanelPlaced()
    {
        TestDb t;
        QVERIFY(t.ok());
        A_main w(t.ctx());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* con = child<QWidget>(&w, "pic_con");
        // The last size is smaller than the panel on both axes, so both offsets are pushed down to
        // the 0 floor.
        for (const QSize size : {QSize(900, 600), QSize(1400, 1000), QSize(300, 40)}) {
            w.resize(size);
            // For example, a 900-wide window with a 300-wide panel gives 450 - 150 = 300. A window
            // narrower than the panel gives a negative value, which is raised to 0.
            const int left = int(std::lround(std::max(0.0, w.width() / 2.0 - con->width() / 2.0)));
            // At a height of 40 a quarter is 10, and once the converted 200 twips are taken off
            // the value falls below 0, so the top is 0.
            const int top = int(std::lround(std::max(0.0, w.height() / 4.0 - twipsToPx(200))));
            QTRY_COMPARE(con->pos(), QPoint(left, top));
            // The background panel tracks the central widget's whole rect at every size.
            QCOMPARE(child<QWidget>(&w, "pic_bac")->geometry(), w.centralWidget()->rect());
        }
        QCOMPARE(con->pos().x(), 0); // narrower than the panel
        QVERIFY(!w.home());
        // No home screen and no sub window exist before login, whatever the resizing.
        QVERIFY(w.mdiArea()->subWindowList().isEmpty());
    }

    void homeScreenFillsTheClientArea()
    {
        TestDb t;
        QVERIFY(t.ok());
        A_main w(t.ctx());
        w.resize(900, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* bac = child<QWidget>(&w, "pic_bac");
        QCOMPARE(bac->geometry(), w.centralWidget()->rect());
        signIn(w, QStringLiteral("chief"), QStringLiteral("chief"));
        w.resize(1200, 800);
        // After login and a resize, the home screen's sub window comes to fill the viewport. QTRY
        // allows for the resize being applied through events.
        QTRY_COMPARE(w.home()->parentWidget()->geometry(), w.mdiArea()->viewport()->rect());
        QCOMPARE(w.home()->height(), w.mdiArea()->viewport()->height());
    }

    void closingEndsTheProgram()
    {
        TestDb t;
        QVERIFY(t.ok());
        DummyForms forms;
        forms.install(t.ctx());
        A_main w(t.ctx());
        // ended is counted, so the check below requires exactly one emission.
        QSignalSpy ended(&w, &A_main::ended);
        signIn(w, QStringLiteral("chief"), QStringLiteral("chief"));
        // A list is opened first, so the cancel button's closing of lists can be checked.
        item(w, "주거래처정보관리")->trigger();
        QPointer<A_menu> home = w.home();
        // cmd_can emits ended once, closes the database and the lists, and frees the home screen
        // later, which QTRY waits for.
        child<QPushButton>(&w, "cmd_can")->click();
        QCOMPARE(ended.size(), 1);
        QVERIFY(!t.db().isOpen());
        QVERIFY(openLists(t.ctx()).isEmpty());
        QTRY_VERIFY(!home);
    }
};

QTEST_MAIN(TstLogin)
#include "tst_login.moc"
