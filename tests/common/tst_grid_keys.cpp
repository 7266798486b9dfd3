#include "common/entry_dialog.h"
#include "common/form_catalog.h"
#include "common/grid.h"
#include "common/movement_list.h"
#include "quick_entry/fq_10_add_xls.h"
#include "receiving/fc_10_add1.h"
#include "receiving/fc_10_edt.h"
#include "shell/form_catalog_setup.h"
#include "stock/pop03_his.h"
#include "stock/stock_list.h"
#include "form_helpers.h"
#include "quick_entry_seed.h"
#include "test_db.h"

#include <QApplication>
#include <QImage>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <cmath>

// The grids by keyboard, in the real forms: Tab and Shift+Tab leave a grid and keep the
// row the arrows chose; Enter on a row does what a double-click on it does, question
// included, and nothing where a double-click does nothing.
class TstGridKeys : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDb> m_db;
    ScriptedUi& ui() { return m_db->ui(); }

    static QWidget* focused() { return QApplication::focusWidget(); }

    // Puts the focus into the grid at the first row, arrows down `down` rows, then leaves
    // with Tab and comes back with Shift+Tab: the row stays, and the grid is left both ways.
    static void arrowThenTabOut(Grid* g, int down)
    {
        g->setFocus();
        g->setCurrent(1);
        for (int i = 0; i < down; ++i)
            QTest::keyClick(g, Qt::Key_Down);
        const int row = g->row();
        QCOMPARE(row, 1 + down);
        QTest::keyClick(g, Qt::Key_Tab);
        QVERIFY(focused() && focused() != g);
        QCOMPARE(g->row(), row);
        QTest::keyClick(focused(), Qt::Key_Backtab);
        QCOMPARE(focused(), g);
        QTest::keyClick(g, Qt::Key_Backtab);
        QVERIFY(focused() && focused() != g);
        QCOMPARE(g->row(), row);
        g->setFocus();
        QCOMPARE(g->row(), row);
    }

    std::unique_ptr<MovementList> receiptList(const QDate& from, const QDate& to)
    {
        std::unique_ptr<MovementList> f(
            qobject_cast<MovementList*>(m_db->ctx().catalog().makeList(QStringLiteral("FC_10"), m_db->ctx())));
        if (!f)
            return f;
        f->t_date1->setDate(from);
        f->t_date2->setDate(to);
        f->cmd_fnd->click();
        f->resize(1000, 700);
        f->show();
        if (!QTest::qWaitForWindowActive(f.get()))
            f.reset();
        return f;
    }

    // Relative luminance and contrast ratio as the usual legibility rule defines them.
    static double luminance(const QColor& c)
    {
        auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
    }
    static double contrast(const QColor& a, const QColor& b)
    {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }
    static int distance(const QColor& a, const QColor& b)
    {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    }

    void movementFixture()
    {
        m_db->addPartners({{"D", "관리그룹", "본사창고"}, {"A", "매입입고", "가나상사"}});
        m_db->addItems({{.lev = 0, .gbn = "원자재", .cod = "M-1", .nam = "강판", .kyu = "1T", .dan = "EA"},
                        {.lev = 0, .gbn = "원자재", .cod = "M-2", .nam = "볼트", .kyu = "M8", .dan = "EA"}});
        int idx = 0;
        for (const char* cod : {"M-1", "M-2", "M-1"})
            m_db->addMovement({.idx = ++idx, .grp = "본사창고", .chk = "입고", .gbn = "정상", .dat = "2026-03-02",
                               .cst = "가나상사", .cod = cod, .cnt = 2, .mon = 10, .tot = 20, .usr = "chief"});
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

    // A movement list: arrow to a row, Tab on to the edit button (the row's buttons follow
    // the grid), Space edits that row.
    // The list's grid has no row action, so Enter there opens nothing.
    void listByKeys()
    {
        movementFixture();
        std::unique_ptr<MovementList> f(
            qobject_cast<MovementList*>(m_db->ctx().catalog().makeList(QStringLiteral("FC_10"), m_db->ctx())));
        QVERIFY(f);
        f->t_date1->setDate(QDate(2026, 3, 1));
        f->t_date2->setDate(QDate(2026, 3, 31));
        f->cmd_fnd->click();
        f->resize(1000, 700);
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        QVERIFY(f->ms->rows() > 3);
        arrowThenTabOut(f->ms, 1);

        f->ms->setFocus();
        QTest::keyClick(f->ms, Qt::Key_Return);
        QTest::keyClick(f->ms, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(ui().shownModal.isEmpty());
        QVERIFY(ui().messages.isEmpty());

        const QString idx = f->ms->text(2, 16);
        f->ms->setFocus();
        QTest::keyClick(f->ms, Qt::Key_Tab);
        QCOMPARE(focused(), f->cmd_add);
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused(), f->cmd_edt);
        QCOMPARE(f->ms->row(), 2);
        QTest::keyClick(f->cmd_edt, Qt::Key_Space);
        auto* edit = ui().lastShown<EntryDialog>();
        QVERIFY(edit);
        QCOMPARE(edit->t_idx->text(), idx);
        edit->close();
    }

    // The stock list's row action is the item ledger: Enter opens it for the row the
    // arrows reached, and on the totals row (where a double-click opens nothing) nothing.
    void stockListEnterOpensTheLedger()
    {
        movementFixture();
        StockList f(m_db->ctx(), 0);
        f.t_date1->setDate(QDate(2026, 3, 1));
        f.t_date2->setDate(QDate(2026, 3, 31));
        f.t_location->setCurrentText(QStringLiteral("본사창고"));
        f.cmd_fnd->click();
        f.resize(1000, 700);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        arrowThenTabOut(f.ms, 1);
        QTest::keyClick(f.ms, Qt::Key_Return);
        auto* pop = ui().lastShown<POP03_his>();
        QVERIFY(pop);
        QCOMPARE(pop->la_cod->text(), QStringLiteral("M-2"));
        pop->close();
        ui().shownModal.clear();

        f.ms->setFocus();
        QTest::keyClick(f.ms, Qt::Key_End);
        QCOMPARE(f.ms->row(), f.ms->rows() - 1);
        QTest::keyClick(f.ms, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(ui().shownModal.isEmpty());
    }

    // A list with no rows has nothing to move through: Tab from the location box above it
    // (after the search button) passes its grid, and Shift+Tab back, until a refresh brings
    // rows; a click still focuses it.
    void emptyListGridIsNoTabStop()
    {
        movementFixture();
        auto f = receiptList(QDate(2026, 4, 1), QDate(2026, 4, 30));
        QVERIFY(f);
        Grid* g = f->ms;
        QVERIFY(g->rows() <= 1);
        f->cmd_fnd->setFocus();
        QTest::keyClick(f->cmd_fnd, Qt::Key_Tab);
        QCOMPARE(focused(), f->t_location);
        auto tabFromAbove = [&] {
            f->t_location->setFocus();
            QTest::keyClick(f->t_location, Qt::Key_Tab);
            return focused();
        };
        QCOMPARE(tabFromAbove(), f->cmd_add);
        QTest::keyClick(f->cmd_add, Qt::Key_Backtab);
        QCOMPARE(focused(), f->t_location);

        f->t_date1->setDate(QDate(2026, 3, 1));
        f->t_date2->setDate(QDate(2026, 3, 31));
        f->cmd_fnd->click();
        QVERIFY(g->rows() > 1);
        QCOMPARE(tabFromAbove(), g);
        QTest::keyClick(g, Qt::Key_Tab);
        QCOMPARE(focused(), f->cmd_add);
        QTest::keyClick(f->cmd_add, Qt::Key_Backtab);
        QCOMPARE(focused(), g);

        f->t_date1->setDate(QDate(2026, 4, 1));
        f->t_date2->setDate(QDate(2026, 4, 30));
        f->cmd_fnd->click();
        QVERIFY(g->rows() <= 1);
        QCOMPARE(tabFromAbove(), f->cmd_add);

        f->t_ser->setFocus();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(focused(), g);
    }

    // The widgets Tab visits from `start` round to it again (or until it has gone round
    // more often than a form has controls).
    static QList<QWidget*> tabRound(QWidget* start)
    {
        start->setFocus();
        QList<QWidget*> seen;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(focused(), Qt::Key_Tab);
            if (focused() == start || !focused())
                break;
            seen << focused();
        }
        return seen;
    }

    // An entry dialog's hundred lines are empty slots until a line is added: Tab passes the
    // grid as it passes an empty list's, stops at it while a line is pending, and passes it
    // again once the last is removed. An edit dialog's grid never holds a line.
    void pendingLinesAreATabStopOnlyWhenThere()
    {
        m_db->addItems({{0, "볼트", "M1", "볼트 M8", "8mm", "EA"}});
        auto* d = showDialog(new FC_10_add1(m_db->ctx()), QStringLiteral("본사창고"), QStringLiteral("add"));
        QVERIFY(QTest::qWaitForWindowActive(d));
        QCOMPARE(d->pendingCount(), 0);
        QList<QWidget*> round = tabRound(d->t_dat);
        QVERIFY(round.contains(d->cmd_can));
        QVERIFY(!round.contains(d->ms));

        d->t_cod->setText(QStringLiteral("M1"));
        d->t_nam->setText(QStringLiteral("볼트 M8"));
        d->t_cnt->setText(QStringLiteral("1"));
        d->t_mon->setText(QStringLiteral("10"));
        d->t_big->setFocus();
        QTest::keyClick(d->t_big, Qt::Key_Return);
        QCOMPARE(d->pendingCount(), 1);
        round = tabRound(d->t_dat);
        QVERIFY(round.contains(d->ms));
        // Arrived by Tab, the line is the current row.
        d->ms->setFocus(Qt::TabFocusReason);
        QCOMPARE(d->ms->row(), 1);

        ui().answers << true;
        QTest::keyClick(d->ms, Qt::Key_Return);
        QCOMPARE(d->pendingCount(), 0);
        QVERIFY(!tabRound(d->t_dat).contains(d->ms));
        d->close();

        m_db->addMovement({.idx = 7, .grp = "본사창고", .chk = "입고", .gbn = "정상", .dat = "2026-03-02",
                           .cst = "가나상사", .cod = "M1", .cnt = 2, .mon = 10, .tot = 20, .usr = "chief"});
        auto* edit = showDialog(new FC_10_edt(m_db->ctx()), QStringLiteral("본사창고"), QStringLiteral("edt"));
        QVERIFY(QTest::qWaitForWindowActive(edit));
        QCOMPARE(edit->loadMovement(7), Found::Row);
        round = tabRound(edit->t_dat);
        QVERIFY(round.contains(edit->cmd_chk));
        QVERIFY(!round.contains(edit->ms));
        edit->close();
    }

    // A list reached by Tab shows its current row (the one its fill chose, the first when
    // it has none) selected and in the keyboard's colour, and Down from the first row goes
    // to the second.
    void tabShowsTheCurrentRow()
    {
        movementFixture();
        auto f = receiptList(QDate(2026, 3, 1), QDate(2026, 3, 31));
        QVERIFY(f);
        Grid* g = f->ms;
        QVERIFY(g->rows() > 3);
        for (bool cleared : {false, true}) {
            const char* tag = cleared ? "no current row" : "as filled";
            if (cleared)
                g->setCurrent(0);
            const int expected = cleared ? 1 : g->row();
            QVERIFY2(expected > 0, tag);
            f->t_location->setFocus();
            QTest::keyClick(f->t_location, Qt::Key_Tab);
            QCOMPARE(focused(), g);
            QCOMPARE(g->row(), expected);
            QVERIFY2(g->selectionModel()->isRowSelected(expected - 1, {}), tag);
            const QImage shot = g->viewport()->grab().toImage();
            auto back = [&](int row) {
                const QRect cell = g->visualRect(g->model()->index(row - 1, 1));
                const qreal dpr = shot.devicePixelRatio();
                return shot.pixelColor(int((cell.left() + 1) * dpr), int((cell.top() + 2) * dpr));
            };
            QVERIFY2(distance(back(expected), back(expected == 1 ? 2 : 1)) >= 100, tag);
        }
        QTest::keyClick(g, Qt::Key_Down);
        QCOMPARE(g->row(), 2);
    }

    // The current row of the grid that has the keyboard is told at a glance from the same
    // row of a grid that has not; away from the keyboard the row keeps the style's
    // selection. Day subtotal and total rows, current with the keyboard, have colours of
    // their own, and their figures stay legible on them.
    void focusedCurrentRowStandsOut()
    {
        movementFixture();
        auto f = receiptList(QDate(2026, 3, 1), QDate(2026, 3, 31));
        QVERIFY(f);
        Grid* g = f->ms;
        // Column 16 holds the movement number, "-1" on a day's subtotal, nothing on the total.
        auto rowOf = [&](const QString& idx) {
            for (int r = 1; r < g->rows(); ++r)
                if (g->text(r, 16) == idx)
                    return r;
            return 0;
        };
        struct Kind {
            const char* name;
            int row;
            QColor off, on;
        };
        Kind kinds[] = {{"movement", rowOf(QStringLiteral("2")), {}, {}},
                        {"day subtotal", rowOf(QStringLiteral("-1")), {}, {}},
                        {"total", rowOf(QString()), {}, {}}};
        const QColor highlight = g->palette().color(QPalette::Active, QPalette::Highlight);
        for (Kind& k : kinds) {
            QVERIFY2(k.row > 0, k.name);
            g->setCurrent(k.row, 1);
            const QRect blank = g->visualRect(g->model()->index(k.row - 1, 1));
            const QRect farther = g->visualRect(g->model()->index(k.row - 1, 9));
            const QRect figure = g->visualRect(g->model()->index(k.row - 1, 10));
            auto back = [&](const QImage& img, const QRect& cell) {
                const qreal dpr = img.devicePixelRatio();
                return img.pixelColor(int((cell.left() + 1) * dpr), int((cell.top() + 2) * dpr));
            };

            f->t_ser->setFocus();
            const QImage off = g->viewport()->grab().toImage();
            g->setFocus();
            QVERIFY(g->hasFocus());
            const QImage on = g->viewport()->grab().toImage();

            k.off = back(off, blank);
            k.on = back(on, blank);
            QCOMPARE(k.off, highlight);
            QVERIFY2(distance(k.on, k.off) >= 100, k.name);
            // The whole row, not only its coloured figures.
            QCOMPARE(back(on, farther), k.on);
            // The figure's ink against the row: the strongest contrast any of its pixels has.
            const qreal dpr = on.devicePixelRatio();
            double best = 1;
            for (int y = figure.top(); y <= figure.bottom(); ++y)
                for (int x = figure.left() + 1; x < figure.right(); ++x)
                    best = std::max(best, contrast(on.pixelColor(int(x * dpr), int(y * dpr)), k.on));
            QVERIFY2(best >= 4.5, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(k.name)).arg(best)));
        }
        QVERIFY(kinds[1].on != kinds[0].on);
        QVERIFY(kinds[2].on != kinds[0].on);
    }

    // An entry dialog's pending lines: Enter asks to remove the line, as a double-click
    // does; No keeps it, Yes removes it and the focus goes to the item search box.
    void entryDialogEnterRemovesWithItsQuestion()
    {
        m_db->addItems({{0, "볼트", "M1", "볼트 M8", "8mm", "EA"}, {0, "볼트", "M2", "볼트 M10", "10mm", "EA"}});
        auto* d = showDialog(new FC_10_add1(m_db->ctx()), QStringLiteral("본사창고"), QStringLiteral("add"));
        QVERIFY(QTest::qWaitForWindowActive(d));
        for (const char* cod : {"M1", "M2"}) {
            d->t_cod->setText(QString::fromLatin1(cod));
            d->t_nam->setText(QStringLiteral("볼트"));
            d->t_cnt->setText(QStringLiteral("1"));
            d->t_mon->setText(QStringLiteral("10"));
            d->t_big->setFocus();
            QTest::keyClick(d->t_big, Qt::Key_Return);
        }
        QCOMPARE(d->pendingCount(), 2);
        arrowThenTabOut(d->ms, 1);

        d->ms->setFocus();
        ui().answers << false;
        QTest::keyClick(d->ms, Qt::Key_Return);
        QCOMPARE(ui().texts(), QStringList{"[M2]항목을 삭제하시겠습니까?"});
        QCOMPARE(d->pendingCount(), 2);
        ui().answers << true;
        QTest::keyClick(d->ms, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(ui().last(), QStringLiteral("[M2]항목을 삭제하시겠습니까?"));
        QCOMPARE(d->pendingCount(), 1);
        QCOMPARE(d->ms->text(2, 3), QString());
        QCOMPARE(focused(), d->t_ser);

        // An empty line answers Enter with nothing, as it answers a double-click.
        ui().clear();
        d->ms->setFocus();
        d->ms->setCurrent(2);
        QTest::keyClick(d->ms, Qt::Key_Return);
        QVERIFY(ui().messages.isEmpty());
        d->close();
    }

    // A workbook import: Enter drops the row after its question.
    void importEnterDropsWithItsQuestion()
    {
        seedQuickEntry(*m_db);
        auto* f = new FQ_10_add_xls(m_db->ctx());
        showAtHome(f);
        QVERIFY(QTest::qWaitForWindowActive(f));
        f->loadFrom(fixture(QStringLiteral("quick/recv'd.xlsx")));
        QCOMPARE(f->la_cnt->text(), QStringLiteral("4"));
        arrowThenTabOut(f->ms, 1);

        const QString code = f->ms->text(2, WorkbookEntry::kCod);
        const qsizetype rowsOfCode = column(f->ms, WorkbookEntry::kCod).count(code);
        f->ms->setFocus();
        ui().answers << false;
        QTest::keyClick(f->ms, Qt::Key_Return);
        QCOMPARE(ui().texts(), QStringList{"[" + code + "]항목을 삭제하시겠습니까?"});
        QCOMPARE(f->la_cnt->text(), QStringLiteral("4"));
        QTest::keyClick(f->ms, Qt::Key_Return);
        QCOMPARE(f->la_cnt->text(), QStringLiteral("3"));
        QCOMPARE(column(f->ms, WorkbookEntry::kCod).count(code), rowsOfCode - 1);
        delete f;
    }
};

QTEST_MAIN(TstGridKeys)
#include "tst_grid_keys.moc"
