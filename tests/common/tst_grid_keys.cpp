#include "common/entry_dialog.h"
#include "common/form_catalog.h"
#include "common/grid.h"
#include "common/movement_list.h"
#include "quick_entry/fq_10_add_xls.h"
#include "receiving/fc_10_add1.h"
#include "shell/form_catalog_setup.h"
#include "stock/pop03_his.h"
#include "stock/stock_list.h"
#include "form_helpers.h"
#include "quick_entry_seed.h"
#include "test_db.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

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
