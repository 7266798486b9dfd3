/*
 * Tests the home screen, A_menu, against a TestDb: the quick-entry tree, location_fill filling a
 * location combo, the memo kept in table TA0, and the click and key routes from tree nodes to
 * entry dialogs through the form catalog. Every test builds its own TestDb, checks ok(), seeds
 * rows, then logs in before it builds A_menu or calls location_fill, so the menu sees that login's
 * group and rights. Messages and shown modal dialogs are read back from t.ui(), not from the
 * screen. The last test checks that held-key repeats arriving at a fresh target do nothing there.
 */
#include "common/form_catalog.h"
#include "common/location.h"
#include "shell/a_menu.h"
#include "shell/form_catalog_setup.h"
#include "form_helpers.h"
#include "test_db.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// Expected text whenever the login's rights refuse the add right; the memo lock, the node click
// and the key tests all compare against it.
const QString kNoRight = QStringLiteral("프로그램에서 승인할 수 없는 사용자입니다!");

// Adds one partner row with code "D"; the default kind makes it a location, while another kind
// such as "매입입고" makes an ordinary partner that location lists must skip.
void addLocation(TestDb& t, const QString& name, const QString& kind = QStringLiteral("관리그룹"))
{
    t.addPartners({{QStringLiteral("D"), kind, name}});
}

// An entry dialog as the tree sees it: a location combo of its own and the hidden box
// that tells it the home screen opened it.
QDialog* entryDialog(AppContext&)
{
    auto* d = new QDialog;
    auto* loc = new QComboBox(d);
    loc->setObjectName("t_location");
    // Two placeholder items, so nodeClick can prove the shell refills this combo: afterwards it
    // holds only the location picked on the home screen.
    loc->addItems({"other", "another"});
    auto* act = new QLineEdit(d);
    // Hidden box that nodeClick reads after the show: "Y" for the manual receipt and the product
    // issue, empty for the workbook receipt.
    act->setObjectName("t_act");
    act->hide();
    return d;
}

} // namespace

// Each slot uses a fresh TestDb, so no test sees rows, messages or dialogs left by another.
class TstHome : public QObject {
    Q_OBJECT
private slots:
    // Every top-level group must be expanded, and its children are listed in tree order with
    // separators included.
    void treeHoldsTheQuickEntryCommands()
    {
        TestDb t;
        QVERIFY(t.ok());
        t.login();
        A_menu m(t.ctx());
        auto* tv = m.findChild<QTreeWidget*>("tv");
        QVERIFY(tv);
        QStringList groups;
        for (int i = 0; i < tv->topLevelItemCount(); ++i) {
            QTreeWidgetItem* g = tv->topLevelItem(i);
            QVERIFY(g->isExpanded());
            QStringList children;
            for (int c = 0; c < g->childCount(); ++c)
                children << g->child(c)->text(0);
            groups << g->text(0) + ": " + children.join(',');
        }
        // Separator nodes carry 16 '=' characters; each group alternates separators with commands,
        // so a group of three commands has seven children.
        const QString sep(16, '=');
        QCOMPARE(groups, QStringList({
                             "빠른자재입고등록메뉴: " + QStringList{sep, "수동모드입고등록", sep, "엑셀파일입고등록", sep,
                                                       "바코드용입고등록", sep}.join(','),
                             "빠른자재출고등록메뉴: " + QStringList{sep, "수동모드출고등록", sep, "엑셀파일출고등록", sep,
                                                       "바코드용출고등록", sep}.join(','),
                             "빠른제품입고등록메뉴: " + QStringList{sep, "수동모드입고등록", sep}.join(','),
                             "빠른제품출고등록메뉴: " + QStringList{sep, "수동모드출고등록", sep, "엑셀파일출고등록", sep,
                                                       "바코드용출고등록", sep}.join(','),
                         }));
        // node() finds items by key: a command key such as MNUC1 sits under its group's key C, and
        // D04 is a separator.
        QCOMPARE(m.node("MNUC1")->text(0), QStringLiteral("수동모드입고등록"));
        QCOMPARE(m.node("MNUC1")->parent(), m.node("C"));
        QCOMPARE(m.node("D04")->text(0), sep);
    }

    // grp is the login's group. The rows cover an account bound to "본사", which gets only its own
    // name whatever locations exist, and "통합관리", which gets every location in name order. They
    // also cover the empty case and a read that fails because TB1 was dropped.
    void locationFill_data()
    {
        QTest::addColumn<QString>("grp");
        QTest::addColumn<QStringList>("locations");
        QTest::addColumn<QString>("breakSql");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("account of one location") << "본사" << QStringList{"창고B", "창고A"} << "" << QStringList{"본사"};
        // Expected order puts the Latin names first, then the Hangul ones: "A-site", "b-site",
        // "창고A", "창고B".
        QTest::newRow("every location in name order")
            << "통합관리" << QStringList{"창고B", "b-site", "창고A", "A-site"} << "" << QStringList{"A-site", "b-site", "창고A", "창고B"};
        // No locations and a failed read both end in the single placeholder "관리그룹없음".
        QTest::newRow("no location") << "통합관리" << QStringList{} << "" << QStringList{"관리그룹없음"};
        QTest::newRow("failed read") << "통합관리" << QStringList{"창고A"} << "DROP TABLE TB1" << QStringList{"관리그룹없음"};
    }

    void locationFill()
    {
        QFETCH(QString, grp);
        QFETCH(QStringList, locations);
        QFETCH(QString, breakSql);
        QFETCH(QStringList, expected);
        TestDb t;
        QVERIFY(t.ok());
        for (const QString& l : locations)
            addLocation(t, l);
        // Partner of another kind; its absence from every expected list shows location_fill
        // filters by kind.
        addLocation(t, "거래처갑", "매입입고"); // a partner, never a location
        if (!breakSql.isEmpty())
            t.exec(breakSql);
        t.login(grp);
        // The combo starts with "stale", so an exact match proves location_fill clears old items
        // before adding, and then selects index 0.
        QComboBox combo;
        combo.addItem("stale");
        location_fill(t.ctx(), &combo);
        QCOMPARE(comboItems(&combo), expected);
        QCOMPARE(combo.currentIndex(), 0);
    }

    // The first save inserts the row and the second updates it, so the count stays at 1; a new
    // A_menu then reloads the HTML with its bold run.
    void memoIsStoredWithItsFormatting()
    {
        TestDb t;
        QVERIFY(t.ok());
        t.login();
        QString html;
        {
            A_menu m(t.ctx());
            auto* mem = m.findChild<QTextEdit*>("t_mem");
            QCOMPARE(mem->toPlainText(), QStringLiteral("내용이 없습니다!"));
            QVERIFY(!mem->isReadOnly());

            // The first save inserts the row with the memo as it is, formatting included.
            mem->setHtml("<p><b>공지</b> 토요일 휴무</p><p>재고 실사 - 월말</p>");
            QTest::mouseClick(m.findChild<QLabel*>("la_save"), Qt::LeftButton);
            QCOMPARE(t.ui().texts(), QStringList{"내용을 저장하였습니다!"});
            QCOMPARE(t.scalar("SELECT COUNT(*) FROM TA0").toInt(), 1);

            mem->setHtml("<p><b>공지</b> 일요일 휴무</p><p>재고 실사 - 월말</p>");
            m.saveMemo();
            QCOMPARE(t.scalar("SELECT COUNT(*) FROM TA0").toInt(), 1);
        }
        A_menu again(t.ctx());
        auto* mem = again.findChild<QTextEdit*>("t_mem");
        QCOMPARE(mem->toPlainText(), QStringLiteral("공지 일요일 휴무\n재고 실사 - 월말"));
        QTextCursor c(mem->document());
        // charFormat() reports the character before the cursor: position 1 reads '공' inside the
        // bold "공지", position 4 reads '일' after the space, outside it.
        c.setPosition(1);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
        c.setPosition(4);
        QVERIFY(c.charFormat().fontWeight() != int(QFont::Bold));
    }

    // A row stored as plain text comes back unchanged: the leading spaces, the line break and
    // "<중요>" are not parsed as HTML.
    void memoShowsPlainTextAsWritten()
    {
        TestDb t;
        QVERIFY(t.ok());
        t.exec("INSERT INTO TA0 (mem) VALUES (?)", {QStringLiteral("첫 줄\n  둘째 줄 <중요>")});
        t.login();
        A_menu m(t.ctx());
        QCOMPARE(m.findChild<QTextEdit*>("t_mem")->toPlainText(), QStringLiteral("첫 줄\n  둘째 줄 <중요>"));
    }

    // Stray extra rows must not all take the memo: the save leaves the one row it shows.
    void memoSaveKeepsOneRow()
    {
        TestDb t;
        QVERIFY(t.ok());
        // Two rows in TA0; the memo shows the first, and after the save only one row is left,
        // holding the new text.
        t.exec("INSERT INTO TA0 (mem) VALUES ('첫째'), ('둘째')");
        t.login();
        A_menu m(t.ctx());
        QCOMPARE(m.findChild<QTextEdit*>("t_mem")->toPlainText(), QStringLiteral("첫째"));
        m.findChild<QTextEdit*>("t_mem")->setPlainText(QStringLiteral("새 공지"));
        m.saveMemo();
        QCOMPARE(t.ui().texts(), QStringList{"내용을 저장하였습니다!"});
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TA0").toInt(), 1);
        A_menu again(t.ctx());
        QCOMPARE(again.findChild<QTextEdit*>("t_mem")->toPlainText(), QStringLiteral("새 공지"));
    }

    void failedMemoSaveSaysSo()
    {
        TestDb t;
        QVERIFY(t.ok());
        t.login();
        A_menu m(t.ctx());
        // Dropping TA0 after the menu is built makes the save fail. The test expects exactly one
        // message starting "저장실패!-" and no transaction left open.
        t.exec("DROP TABLE TA0");
        m.saveMemo();
        QCOMPARE(t.ui().messages.size(), 1);
        QVERIFY2(t.ui().last().startsWith("저장실패!-"), qPrintable(t.ui().last()));
        QVERIFY(!t.db().inTransaction());
    }

    // The database file removed while the program runs (on a server: the setting now
    // names a file that is not there): the text never reached a database, so no success.
    void memoSaveWithTheDatabaseGone()
    {
        TestDb t;
        QVERIFY(t.ok());
        t.login();
        A_menu m(t.ctx());
        m.findChild<QTextEdit*>("t_mem")->setPlainText(QStringLiteral("사라질 공지"));
        // Removing the SQLite file breaks the next save. On PostgreSQL, writeConpath("S") rewrites
        // the connection setting instead.
        QFile::remove(t.dir() + QStringLiteral("/PGM.db"));
        if (TestDb::postgres())
            t.writeConpath("S");
        m.saveMemo();
        QCOMPARE(t.ui().texts(), QStringList{"(서버)데이터베이스연결실패!"});
    }

    void withoutAddRightTheMemoIsLocked()
    {
        TestDb t;
        QVERIFY(t.ok());
        addLocation(t, "본사");
        // Rights "10111" refuse the add right: the memo turns read-only, and saveMemo shows
        // kNoRight and writes no row.
        t.login("통합관리", "10111", "kim");
        A_menu m(t.ctx());
        QVERIFY(m.findChild<QTextEdit*>("t_mem")->isReadOnly());
        m.saveMemo();
        QCOMPARE(t.ui().texts(), QStringList{kNoRight});
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TA0").toInt(), 0);
    }

    // act "-" means no dialog may open. Group and separator clicks stay silent. MNUB3's form is
    // not in the catalog, so nothing opens and no message is shown.
    void nodeClick_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("withLocation");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("act");

        // act: the dialog's hidden box after the show; "-" for no dialog at all.
        QTest::newRow("group node without the right") << "10011" << true << "A" << "" << "-";
        QTest::newRow("separator") << "11111" << true << "B02" << "" << "-";
        QTest::newRow("command without the right") << "10011" << true << "MNUA1" << kNoRight << "-";
        QTest::newRow("command without a location") << "11111" << false << "MNUA1" << "관리그룹이 존재하지 않습니다!"
                                                    << "-";
        QTest::newRow("manual receipt") << "11111" << true << "MNUA1" << "" << "Y";
        QTest::newRow("product issue") << "01000" << true << "MNUD1" << "" << "Y";
        QTest::newRow("workbook receipt") << "11111" << true << "MNUA2" << "" << "";
        QTest::newRow("form not there yet") << "11111" << true << "MNUB3" << "" << "-";
    }

    void nodeClick()
    {
        QFETCH(QString, rights);
        QFETCH(bool, withLocation);
        QFETCH(QString, key);
        QFETCH(QString, message);
        QFETCH(QString, act);
        TestDb t;
        QVERIFY(t.ok());
        if (withLocation) {
            addLocation(t, "창고B");
            addLocation(t, "창고A");
        }
        // Only these three form names are registered, each built by entryDialog; other commands
        // find no form.
        for (const char* f : {"FC_10_add1", "FD_11_add1", "FQ_10_add_xls"})
            t.ctx().catalog().addDialog(f, entryDialog);
        t.login("통합관리", rights);
        A_menu m(t.ctx());
        auto* home = m.findChild<QComboBox*>("t_location");
        // The sorted combo reads 창고A then 창고B, so the last index picks 창고B, the one location the
        // dialog's combo must then hold.
        home->setCurrentIndex(home->count() - 1);

        QTreeWidgetItem* n = m.node(key);
        QVERIFY(n);
        auto* tv = m.findChild<QTreeWidget*>("tv");
        // Emitting itemClicked drives the tree's slot directly, without showing the window or
        // clicking with the mouse.
        emit tv->itemClicked(n, 0);

        QCOMPARE(t.ui().texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        if (act == "-") {
            QVERIFY(t.ui().shownModal.isEmpty());
            return;
        }
        QCOMPARE(t.ui().shownModal.size(), 1);
        QDialog* d = t.ui().shownModal.first();
        // An opened dialog takes the node's text as its title and is shown maximized.
        QCOMPARE(d->windowTitle(), n->text(0));
        QVERIFY(d->windowState() & Qt::WindowMaximized);
        QCOMPARE(comboItems(d->findChild<QComboBox*>("t_location")), QStringList{"창고B"});
        QCOMPARE(d->findChild<QLineEdit*>("t_act")->text(), act);
        d->close();
    }

    // Enter, the keypad's Enter and Space on a node do what a click does, through the
    // program's own forms; the arrows only move through the tree.
    void keysOnTheTree_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("form"); // empty: nothing opens

        QTest::newRow("Enter on the barcode receipt")
            << "11111" << "MNUA3" << int(Qt::Key_Return) << int(Qt::NoModifier) << "" << "FQ_20_add_bar";
        QTest::newRow("keypad Enter on the workbook issue")
            << "11111" << "MNUB2" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "" << "FQ_30_add_xls";
        QTest::newRow("Space on the product barcode issue")
            << "11111" << "MNUD3" << int(Qt::Key_Space) << int(Qt::NoModifier) << "" << "FR_40_add_bar";
        QTest::newRow("Enter on the manual product receipt")
            << "11111" << "MNUC1" << int(Qt::Key_Return) << int(Qt::NoModifier) << "" << "FC_11_add1";
        QTest::newRow("Enter on a group") << "11111" << "B" << int(Qt::Key_Return) << int(Qt::NoModifier) << "" << "";
        QTest::newRow("Space on a separator")
            << "11111" << "D02" << int(Qt::Key_Space) << int(Qt::NoModifier) << "" << "";
        QTest::newRow("Enter without the add right")
            << "10111" << "MNUA2" << int(Qt::Key_Return) << int(Qt::NoModifier) << kNoRight << "";
    }
    // registerForms installs the program's real forms, so the dialog's objectName tells which form
    // a key opened.
    void keysOnTheTree()
    {
        QFETCH(QString, rights);
        QFETCH(QString, key);
        QFETCH(int, press);
        QFETCH(int, modifiers);
        QFETCH(QString, message);
        QFETCH(QString, form);
        TestDb t;
        QVERIFY(t.ok());
        addLocation(t, "창고A");
        registerForms(t.ctx().catalog());
        t.login("통합관리", rights);
        A_menu m(t.ctx());
        // Shown and focused, so key clicks reach the tree; the walk starts at group A.
        m.show();
        auto* tv = m.findChild<QTreeWidget*>("tv");
        tv->setFocus();
        tv->setCurrentItem(m.node("A"));

        // Down to the node and back: nothing opens on the way.
        int steps = 0;
        // Capped at 40 presses, so a node the arrows never reach fails the QCOMPARE instead of
        // looping forever.
        while (tv->currentItem() != m.node(key) && steps++ < 40)
            QTest::keyClick(tv, Qt::Key_Down);
        QCOMPARE(tv->currentItem(), m.node(key));
        // Moving away and back must only change the current item; nothing opens and no message is
        // shown.
        QTest::keyClick(tv, Qt::Key_Up);
        QTest::keyClick(tv, Qt::Key_Down);
        QVERIFY(t.ui().shownModal.isEmpty());
        QVERIFY(t.ui().messages.isEmpty());

        QTest::keyClick(tv, Qt::Key(press), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(t.ui().texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        if (form.isEmpty()) {
            QVERIFY(t.ui().shownModal.isEmpty());
            return;
        }
        QCOMPARE(t.ui().shownModal.size(), 1);
        QDialog* d = t.ui().shownModal.first();
        QCOMPARE(d->objectName(), form);
        QCOMPARE(d->windowTitle(), m.node(key)->text(0));
        QCOMPARE(comboItems(d->findChild<QComboBox*>("t_location")), QStringList{"창고A"});
        d->close();
        flushDeletes();
    }

    // Tab leaves the memo for its save label, which Enter and Space press; Ctrl+Tab types
    // a tab into the memo.
    void memoByKeyboard()
    {
        TestDb t;
        QVERIFY(t.ok());
        t.login();
        A_menu m(t.ctx());
        m.show();
        m.activateWindow();
        // Waiting for the window to become active makes focusWidget() reflect real keyboard focus.
        QVERIFY(QTest::qWaitForWindowActive(&m));
        auto* mem = m.findChild<QTextEdit*>("t_mem");
        auto* save = m.findChild<QLabel*>("la_save");
        mem->setPlainText("공지");
        mem->setFocus();
        mem->moveCursor(QTextCursor::End);
        // Ctrl+Tab inserts a tab and keeps the focus; a plain Tab then moves the focus to the
        // label without adding text.
        QTest::keyClick(mem, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(mem->toPlainText(), QStringLiteral("공지\t"));
        QCOMPARE(QApplication::focusWidget(), mem);
        QTest::keyClick(mem, Qt::Key_Tab);
        QCOMPARE(mem->toPlainText(), QStringLiteral("공지\t"));
        QCOMPARE(QApplication::focusWidget(), save);
        // Enter and Space on the label each save, giving two messages, yet TA0 keeps one row
        // because the second save updates.
        QTest::keyClick(save, Qt::Key_Return);
        QCOMPARE(t.ui().texts(), QStringList{"내용을 저장하였습니다!"});
        QTest::keyClick(save, Qt::Key_Space);
        QCOMPARE(t.ui().texts().size(), 2);
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TA0").toInt(), 1);
        // Back again with Shift+Tab.
        QTest::keyClick(save, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), mem);
    }

    // A held Enter or Space acts once on the home screen too: its repeats open no form
    // from the tree and save no memo, while in the memo they type on. The next press acts
    // again. Flagged repeats and the unflagged pairs of one timestamp alike.
    void heldKeysActOnce_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("how");
        // Eight rows: four targets (tree node and save label, Enter and Space) for each of the two
        // repeat kinds.
        for (const auto& [kind, how] : {std::pair{"flagged", Repeat::Flagged}, {"same timestamp", Repeat::SameTimestamp}}) {
            QTest::addRow("Enter on a tree node, %s", kind) << "tv" << int(Qt::Key_Return) << int(how);
            QTest::addRow("Space on a tree node, %s", kind) << "tv" << int(Qt::Key_Space) << int(how);
            QTest::addRow("Enter on the save label, %s", kind) << "la_save" << int(Qt::Key_Return) << int(how);
            QTest::addRow("Space on the save label, %s", kind) << "la_save" << int(Qt::Key_Space) << int(how);
        }
    }
    void heldKeysActOnce()
    {
        QFETCH(QString, target);
        QFETCH(int, key);
        QFETCH(int, how);
        TestDb t;
        QVERIFY(t.ok());
        addLocation(t, "창고A");
        registerForms(t.ctx().catalog());
        t.login();
        A_menu m(t.ctx());
        m.show();
        auto* tv = m.findChild<QTreeWidget*>("tv");
        // MNUA3 is made current, so a press on the tree has a command node to open.
        tv->setCurrentItem(m.node("MNUA3"));
        auto* mem = m.findChild<QTextEdit*>("t_mem");
        mem->setPlainText("공지");
        mem->moveCursor(QTextCursor::End);
        // The key goes down in the memo and is held there, then the focus moves on.
        QTest::keyPress(mem, Qt::Key(key));
        sendHeldKey(mem, Qt::Key(key), Qt::NoModifier, Repeat(how));
        sendHeldKey(mem, Qt::Key(key), Qt::NoModifier, Repeat(how));
        QCOMPARE(mem->toPlainText(), QStringLiteral("공지") + QString(key == Qt::Key_Space ? " " : "\n").repeated(3));

        auto* w = m.findChild<QWidget*>(target);
        w->setFocus();
        // Counts dialogs plus messages; before the fresh press both stay at zero and TA0 stays
        // empty, so no form opened and no memo was saved.
        const auto acted = [&] { return t.ui().shownModal.size() + t.ui().messages.size(); };
        sendHeldKey(w, Qt::Key(key), Qt::NoModifier, Repeat(how));
        sendHeldKey(w, Qt::Key(key), Qt::NoModifier, Repeat(how));
        QCOMPARE(acted(), 0);
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TA0").toInt(), 0);
        // A fresh press acts exactly once: either the form for MNUA3 opens or the save message
        // appears.
        sendFreshPress(w, Qt::Key(key));
        QCOMPARE(acted(), 1);
        // Closes whatever the fresh press opened before the test's objects go away.
        for (QDialog* d : t.ui().shownModal)
            d->close();
        flushDeletes();
    }
};

QTEST_MAIN(TstHome)
#include "tst_home.moc"
