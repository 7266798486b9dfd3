#include "common/form_catalog.h"
#include "common/grid.h"
#include "shell/form_catalog_setup.h"
#include "form_helpers.h"
#include "test_db.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <memory>

// The lists' search bars by keyboard, in the real lists: Tab walks a list as it reads, and
// passes a date box in one step from whichever of its fields, while the arrows and the
// separator walk the fields instead; the calendar drops down by mouse and by keys.
class TstSearchBarKeys : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDb> m_db;

    static QWidget* focused() { return QApplication::focusWidget(); }

    static QString selectedText(const QDateEdit* box)
    {
        const auto* edit = box->findChild<QLineEdit*>();
        return edit ? edit->selectedText() : QString();
    }

    std::unique_ptr<QWidget> openList(const QString& name)
    {
        std::unique_ptr<QWidget> f(m_db->ctx().catalog().makeList(name, m_db->ctx()));
        if (!f)
            return f;
        f->resize(1000, 700);
        f->show();
        if (!QTest::qWaitForWindowActive(f.get()))
            f.reset();
        return f;
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        registerForms(m_db->ctx().catalog());
    }
    void cleanup()
    {
        flushDeletes();
        m_db.reset();
    }

    // From the bar's first control Tab goes left to right along the search bar, then down
    // to the location box and the list: every step is to the right in the same row, or
    // lower down.
    void tabWalksAsTheListReads()
    {
        m_db->addPartners({{"D", "관리그룹", "본사창고"}, {"A", "매입입고", "가나상사"}});
        m_db->addItems({{.lev = 0, .gbn = "원자재", .cod = "M-1", .nam = "강판", .dan = "EA"}});
        m_db->addMovement({.idx = 1, .grp = "본사창고", .chk = "입고", .gbn = "정상", .dat = "2026-03-02",
                           .cst = "가나상사", .cod = "M-1", .cnt = 2, .mon = 10, .tot = 20, .usr = "chief"});
        auto f = openList(QStringLiteral("FC_10"));
        QVERIFY(f);
        child<QDateEdit>(f.get(), "t_date1")->setDate(QDate(2026, 3, 1));
        child<QDateEdit>(f.get(), "t_date2")->setDate(QDate(2026, 3, 31));
        child<QToolButton>(f.get(), "cmd_fnd")->click();
        auto* grid = child<Grid>(f.get(), "ms");
        QVERIFY(grid && grid->rows() > 1);

        auto* start = child<QToolButton>(f.get(), "cmd_sub");
        QVERIFY(start);
        start->setFocus();
        QStringList walk{start->objectName()};
        QRect prev(start->mapTo(f.get(), QPoint()), start->size());
        while (focused() != grid && walk.size() < 12) {
            QTest::keyClick(focused(), Qt::Key_Tab);
            QWidget* w = focused();
            QVERIFY(w);
            const QRect r(w->mapTo(f.get(), QPoint()), w->size());
            walk << w->objectName();
            const bool sameRow = std::abs(r.center().y() - prev.center().y()) <= prev.height() / 2;
            QVERIFY2((sameRow && r.left() >= prev.right()) || r.top() >= prev.bottom(), qPrintable(walk.join(' ')));
            prev = r;
        }
        QCOMPARE(focused(), grid);
        for (const char* name : {"t_date1", "t_date2", "t_ser", "cmd_fnd", "t_location"})
            QVERIFY2(walk.contains(QLatin1String(name)), qPrintable(walk.join(' ')));
    }

    // Enter on the panel button opens the option panel; Tab from the button then walks into
    // it, top to bottom, and from its last box on to the search bar, and Shift+Tab back.
    // The options are one stop, at the checked one (by the list's load, the program, a
    // click). Shut, the panel is passed.
    void tabWalksTheOpenOptionPanel()
    {
        auto f = openList(QStringLiteral("FC_10"));
        QVERIFY(f);
        auto* button = child<QToolButton>(f.get(), "cmd_sub");
        auto* panel = child<QWidget>(f.get(), "pic_sub");
        auto* firstBox = child<QDateEdit>(f.get(), "t_date1");
        QVERIFY(button && panel && firstBox);
        const QList<QRadioButton*> options = panel->findChildren<QRadioButton*>();
        QCOMPARE(options.size(), 5);
        QCOMPARE(options[0]->text(), QStringLiteral("전체데이터내역보기"));
        QCOMPARE(options[4]->text(), QStringLiteral("수정처리내역만보기"));
        QVERIFY(options[0]->isChecked());

        button->setFocus();
        QTest::keyClick(button, Qt::Key_Tab);
        QCOMPARE(focused(), firstBox);

        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        QVERIFY(panel->isVisible());
        QCOMPARE(focused(), button);
        // The panel's boxes a user sees, top to bottom: its ticks, then the options.
        QList<QWidget*> ticks;
        for (QCheckBox* c : panel->findChildren<QCheckBox*>())
            if (c->isVisible())
                ticks << c;
        std::sort(ticks.begin(), ticks.end(), [&](QWidget* a, QWidget* b) {
            return a->mapTo(panel, QPoint()).y() < b->mapTo(panel, QPoint()).y();
        });
        QVERIFY(!ticks.isEmpty() && ticks[0]->objectName() == QLatin1String("c_xls"));

        auto walk = [&](QRadioButton* checked) {
            QList<QWidget*> expected = ticks;
            expected << checked << firstBox;
            button->setFocus();
            for (QWidget* w : expected) {
                QTest::keyClick(focused(), Qt::Key_Tab);
                QCOMPARE(focused(), w);
            }
            expected.removeLast();
            std::reverse(expected.begin(), expected.end());
            expected << button;
            for (QWidget* w : expected) {
                QTest::keyClick(focused(), Qt::Key_Backtab);
                QCOMPARE(focused(), w);
            }
        };
        walk(options[0]);
        if (QTest::currentTestFailed())
            return;
        options[4]->setChecked(true);
        walk(options[4]);
        if (QTest::currentTestFailed())
            return;
        QTest::mouseClick(options[1], Qt::LeftButton, {}, QPoint(5, options[1]->height() / 2));
        QVERIFY(options[1]->isChecked());
        walk(options[1]);
        if (QTest::currentTestFailed())
            return;
        // Down on the checked option checks the next, which Tab then comes back to.
        options[1]->setFocus();
        QTest::keyClick(options[1], Qt::Key_Down);
        QVERIFY(options[2]->isChecked());
        walk(options[2]);
    }

    void tabPassesEachBoxInOneStep_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("receipt list period") << "FC_10" << "t_date1" << "t_date2";
        QTest::newRow("stock list period") << "FE_10" << "t_date1" << "t_date2";
        QTest::newRow("stock table reference date") << "FE_12" << "t_date2" << "t_date2";
        QTest::newRow("closing list date") << "FA_50" << "t_date" << "t_date";
    }

    // From the control before the first box, Tab reaches each box once and then leaves the
    // last; Shift+Tab walks back the same way. Each box arrives with its year selected, and
    // a box left from its month still takes one Tab.
    void tabPassesEachBoxInOneStep()
    {
        QFETCH(QString, form);
        QFETCH(QString, first);
        QFETCH(QString, last);
        auto f = openList(form);
        QVERIFY(f);
        auto* box1 = child<QDateEdit>(f.get(), first);
        auto* box2 = child<QDateEdit>(f.get(), last);
        QVERIFY(box1 && box2);
        box2->setDate(QDate(2026, 3, 31));
        box1->setDate(QDate(2026, 3, 15));

        // The control before the first box, as Shift+Tab from it finds it.
        box1->setFocus();
        QTest::keyClick(box1, Qt::Key_Backtab);
        QWidget* before = focused();
        QVERIFY(before && before != box1 && !box1->isAncestorOf(before));

        QList<QDateEdit*> boxes{box1};
        if (box2 != box1)
            boxes << box2;
        for (QDateEdit* box : boxes) {
            QTest::keyClick(focused(), Qt::Key_Tab);
            QCOMPARE(focused(), box);
            QCOMPARE(box->currentSection(), QDateTimeEdit::YearSection);
            QCOMPARE(selectedText(box), QStringLiteral("2026"));
        }
        QTest::keyClick(focused(), Qt::Key_Right);
        QCOMPARE(box2->currentSection(), QDateTimeEdit::MonthSection);
        QTest::keyClick(focused(), Qt::Key_Tab);
        QWidget* after = focused();
        QVERIFY(after && after != box2 && !box2->isAncestorOf(after));

        for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
            QTest::keyClick(focused(), Qt::Key_Backtab);
            QCOMPARE(focused(), *it);
            QCOMPARE(selectedText(*it), QStringLiteral("2026"));
        }
        QTest::keyClick(focused(), Qt::Key_Backtab);
        QCOMPARE(focused(), before);
        QCOMPARE(box1->date(), QDate(2026, 3, 15));
        QCOMPARE(box2->date(), box2 == box1 ? QDate(2026, 3, 15) : QDate(2026, 3, 31));
    }

    void fieldsByKeys_data()
    {
        // Keys after Tab brought the box, 2026-03-15, with its year selected: < and > are
        // Left and Right, ^ and v are Up and Down; any other character is typed.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("date");
        QTest::newRow("up on the year") << "^" << QDate(2027, 3, 15);
        QTest::newRow("right to the month") << ">^" << QDate(2026, 4, 15);
        QTest::newRow("right twice to the day") << ">>v" << QDate(2026, 3, 14);
        QTest::newRow("right stays on the day") << ">>>^" << QDate(2026, 3, 16);
        QTest::newRow("left back to the month") << ">><^" << QDate(2026, 4, 15);
        QTest::newRow("left stays on the year") << "<^" << QDate(2027, 3, 15);
        QTest::newRow("month typed") << ">11" << QDate(2026, 11, 15);
        QTest::newRow("digits only") << "20250307" << QDate(2025, 3, 7);
        QTest::newRow("date as it reads") << "2025-03-07" << QDate(2025, 3, 7);
        QTest::newRow("short fields") << "2025-3-7" << QDate(2025, 3, 7);
        QTest::newRow("separator moves on") << ">1-9" << QDate(2026, 1, 9);
        QTest::newRow("separator on an untouched field") << "-^" << QDate(2027, 3, 15);
    }

    // The keys stay in the box: none of them moves the focus out.
    void fieldsByKeys()
    {
        QFETCH(QString, keys);
        QFETCH(QDate, date);
        auto f = openList(QStringLiteral("FC_10"));
        QVERIFY(f);
        auto* box = child<QDateEdit>(f.get(), QStringLiteral("t_date1"));
        QVERIFY(box);
        box->setDate(QDate(2026, 3, 15));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Backtab);
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused(), box);
        for (const QChar k : keys) {
            switch (k.unicode()) {
            case '<': QTest::keyClick(box, Qt::Key_Left); break;
            case '>': QTest::keyClick(box, Qt::Key_Right); break;
            case '^': QTest::keyClick(box, Qt::Key_Up); break;
            case 'v': QTest::keyClick(box, Qt::Key_Down); break;
            default: QTest::keyClick(box, char(k.unicode())); break;
            }
            QCOMPARE(focused(), box);
        }
        // The box reads the last field typed when it is left.
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(box->date(), date);
    }
    void calendarDropsDown_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click on the arrow") << "click";
        QTest::newRow("F4") << "F4";
        QTest::newRow("Alt+Down") << "Alt+Down";
    }

    // The calendar drops down by mouse as before and by the keys a desktop date box opens
    // it with; a day chosen in it is the box's date, and the keyboard is back in the box.
    void calendarDropsDown()
    {
        QFETCH(QString, how);
        auto f = openList(QStringLiteral("FC_10"));
        QVERIFY(f);
        auto* box = child<QDateEdit>(f.get(), QStringLiteral("t_date1"));
        QVERIFY(box);
        box->setDate(QDate(2026, 3, 15));
        box->setFocus();
        QVERIFY(!QApplication::activePopupWidget());
        if (how == QLatin1String("click")) {
            QStyleOptionComboBox opt;
            opt.initFrom(box);
            opt.editable = true;
            opt.subControls = QStyle::SC_All;
            const QRect arrow =
                box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, box);
            QTest::mouseClick(box, Qt::LeftButton, {}, arrow.center());
        } else if (how == QLatin1String("F4")) {
            QTest::keyClick(box, Qt::Key_F4);
        } else {
            QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        }
        QWidget* popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        auto* calendar = popup->findChild<QCalendarWidget*>();
        QVERIFY(calendar);
        QCOMPARE(box->date(), QDate(2026, 3, 15));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(box->date(), QDate(2026, 3, 16));
        QCOMPARE(focused(), box);
    }
};

QTEST_MAIN(TstSearchBarKeys)
#include "tst_search_bar_keys.moc"
