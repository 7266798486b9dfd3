/*
 * Tests FA_20, the closing-date list, and FA_20_add_edt, the dialog that closes all movements up
 * to a date. init empties TA3, adds three movements in TC1 dated yesterday, today and tomorrow,
 * and builds the list with a title the dialog is expected to copy. closedFlags reads TC1 in idx
 * order as day of month plus the mgm flag, so "14Y 15Y 16N" would mean the first two are closed.
 * closings counts TA3 rows for one date. Cases cover a closing, repeated and earlier dates, bad
 * dates, a refused confirmation, a failed write, keyboard handling and searching.
 */
#include "administration/fa_20.h"
#include "administration/fa_20_add_edt.h"
#include "common/grid.h"
#include "data/movement_rules.h"
#include "form_helpers.h"
#include "test_db.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

namespace {

// Dates are relative to today in the same yyyy-MM-dd form the dialog prefills, so the tests hold
// on any run date.
QString day(int offset)
{
    return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

class TstFA_20 : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<FA_20> m_list;

    ScriptedUi& ui() { return m_db->ui(); }

    // Opens the closing dialog from the list, as the add button does.
    FA_20_add_edt* openClosing()
    {
        ui().clear();
        m_list->cmd_add->click();
        FA_20_add_edt* d = ui().lastShown<FA_20_add_edt>();
        if (d)
            d->show();
        return d;
    }
    QString closedFlags()
    {
        QStringList out;
        Recordset r;
        m_db->db().query(QStringLiteral("SELECT dat, mgm FROM TC1 ORDER BY idx"), {}, &r);
        for (; !r.eof(); r.next())
            out << r.text(QStringLiteral("dat")).right(2) + r.text(QStringLiteral("mgm"));
        return out.join(QLatin1Char(' '));
    }
    int closings(const QString& dat)
    {
        return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TA3 WHERE dat = ?"), {dat}).toInt();
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        // The list and its counts start from no closing date, not the new database's first one.
        m_db->exec(QStringLiteral("DELETE FROM TA3"));
        int idx = 0;
        // Yesterday, today and tomorrow get idx 1, 2 and 3, the order closedFlags reads them in.
        for (int offset : {-1, 0, 1})
            m_db->addMovement(
                {.idx = ++idx, .grp = "Store", .chk = "입고", .gbn = "정상", .dat = day(offset), .cst = "Sup", .cod = "M1"});
        m_list = std::make_unique<FA_20>(m_db->ctx());
        m_list->setWindowTitle(QStringLiteral("업무내역마감처리설정"));
    }
    void cleanup()
    {
        // The list was built on the database's context, so it goes first, then deferred deletions,
        // then the database.
        m_list.reset();
        flushDeletes();
        m_db.reset();
    }

    void closingThroughTheDialog()
    {
        QCOMPARE(m_list->la_inf->text(), QStringLiteral("검색 또는 등록된 자료가 존재하지 않습니다!"));
        FA_20_add_edt* d = openClosing();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("업무내역마감처리설정"));
        QCOMPARE(d->t_dat->text(), day(0));
        d->t_big->setText(QStringLiteral("O'Neil 마감"));
        d->cmd_chk->click();
        // Only the question: success shows nothing, closes the dialog and refreshes the list.
        QCOMPARE(ui().texts(), QStringList{QLatin1Char('[') + day(0) + QStringLiteral("]까지 등록된 모든 자료를 마감처리하시겠습니까?")});
        QVERIFY(!d->isVisible());
        // Closing at today marks yesterday and today Y and leaves tomorrow N.
        QCOMPARE(closedFlags(), day(-1).right(2) + "Y " + day(0).right(2) + "Y " + day(1).right(2) + "N");
        // Unlike the account dialog, this memo keeps its apostrophe.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT big FROM TA3")).toString(), QStringLiteral("O'Neil 마감"));
        QCOMPARE(rowTexts(m_list->ms, 1, 2), QStringList{day(0) + QStringLiteral("|O'Neil 마감")});
        // Pending deferred deletions are processed before the next dialog is opened.
        flushDeletes();

        // The same date again is refused and writes nothing; the dialog stays.
        d = openClosing();
        d->cmd_chk->click();
        QCOMPARE(ui().texts(), QStringList{QStringLiteral("동일한 날짜로 처리된 내역이 존재합니다!")});
        QVERIFY(d->isVisible());
        // The refused repeat adds no second TA3 row for today.
        QCOMPARE(closings(day(0)), 1);

        // An earlier date is recorded, but the entry rule still judges by the latest.
        ui().clear();
        d->t_dat->setText(QStringLiteral("2020-01-01"));
        d->cmd_chk->click();
        QVERIFY(!d->isVisible());
        QCOMPARE(closings(QStringLiteral("2020-01-01")), 1);
        QCOMPARE(column(m_list->ms, 1), (QStringList{day(0), QStringLiteral("2020-01-01")}));
        // Adjustment entries are judged against the latest closing, today, not the earlier 2020
        // one just added. Today is accepted and yesterday refused.
        QVERIFY(checkEntryDate(m_db->db(), DateFamily::Adjustment, day(0)).ok);
        QVERIFY(!checkEntryDate(m_db->db(), DateFamily::Adjustment, day(-1)).ok);
    }

    void badDates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("unfilled positions") << "2024-02";
        QTest::newRow("no such day") << "2024-02-30";
        QTest::newRow("month 13") << "2024-13-01";
        QTest::newRow("empty") << "";
    }
    void badDates()
    {
        QFETCH(QString, typed);
        FA_20_add_edt* d = openClosing();
        d->t_dat->setText(typed);
        // Focus is moved away first, so finding it back on t_dat shows the dialog put it there.
        d->t_big->setFocus();
        d->cmd_chk->click();
        QCOMPARE(ui().texts(), QStringList{QStringLiteral("마감일자가 올바르지 않습니다!")});
        QCOMPARE(d->focusWidget(), d->t_dat);
        QVERIFY(d->isVisible());
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TA3")).toInt(), 0);
    }

    void noKeepsTheDialog()
    {
        FA_20_add_edt* d = openClosing();
        d->t_big->setText(QStringLiteral("memo"));
        ui().answers = {false};
        d->cmd_chk->click();
        QVERIFY(d->isVisible());
        QCOMPARE(d->t_big->text(), QStringLiteral("memo"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TA3")).toInt(), 0);
        QCOMPARE(closedFlags().count(QLatin1Char('Y')), 0);
    }

    void failedWriteLeavesNothing()
    {
        // Every change of a movement fails.
        m_db->refuseWrites(QStringLiteral("UPDATE"), QStringLiteral("TC1"), QString(), QStringLiteral("locked"));
        FA_20_add_edt* d = openClosing();
        d->t_big->setText(QStringLiteral("memo"));
        d->cmd_chk->click();
        QVERIFY(ui().last().startsWith(QStringLiteral("처리실패!-")));
        QVERIFY(ui().last().contains(QStringLiteral("locked")));
        QVERIFY(d->isVisible());
        QCOMPARE(d->t_big->text(), QStringLiteral("memo"));
        QCOMPARE(d->saved, 0);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TA3")).toInt(), 0);
        QCOMPARE(closedFlags().count(QLatin1Char('Y')), 0);
    }

    void keyboard()
    {
        FA_20_add_edt* d = openClosing();
        d->activateWindow();
        d->t_dat->setFocus();
        QTest::keyClick(d->t_dat, Qt::Key_Return);
        QCOMPARE(d->focusWidget(), d->t_big);
        QTest::keyClick(d->t_big, Qt::Key_Return);
        QCOMPARE(d->focusWidget(), d->cmd_chk);
        // Return only moves focus from t_dat to t_big to cmd_chk, and Escape closes without
        // writing.
        QVERIFY(ui().texts().isEmpty()); // only the focus moved
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(!d->isVisible());
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TA3")).toInt(), 0);
    }

    void searching_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QString>("info");
        QTest::newRow("everything, newest first")
            << "" << "" << QStringList{"2025-03-15", "2024-12-31", "2024-03-15"} << "검색건수: 3건";
        // A leading "-" is dropped from the search text while an inner one stays, so "03-15"
        // matches that day in every year.
        QTest::newRow("a day in every year") << "-03-15" << "03-15" << QStringList{"2025-03-15", "2024-03-15"}
                                             << "검색건수: 2건";
        QTest::newRow("apostrophe cleaned") << "12'-31" << "12-31" << QStringList{"2024-12-31"} << "검색건수: 1건";
        QTest::newRow("nothing found") << "1999" << "1999" << QStringList{}
                                       << "검색 또는 등록된 자료가 존재하지 않습니다!";
    }
    void searching()
    {
        QFETCH(QString, search);
        QFETCH(QString, shown);
        QFETCH(QStringList, dates);
        QFETCH(QString, info);
        // The dates are added out of order, so the newest-first order must come from the list's
        // own sorting.
        for (const char* dat : {"2024-03-15", "2025-03-15", "2024-12-31"})
            m_db->setClosingDate(QString::fromLatin1(dat));
        FA_20 f(m_db->ctx());
        QCOMPARE(comboItems(f.t_gbn), QStringList{"전체보기"});
        QCOMPARE(comboItems(f.t_chk), QStringList{"마감일자"});
        // Only the add button is offered: closings cannot be edited or deleted here.
        QVERIFY(f.cmd_edt->isHidden() && f.cmd_del->isHidden() && f.cmd_sub->isHidden());
        f.t_ser->setText(search);
        QTest::keyClick(f.t_ser, Qt::Key_Return);
        QCOMPARE(f.t_ser->text(), shown);
        QCOMPARE(column(f.ms, 1), dates);
        QCOMPARE(f.la_inf->text(), info);
        // The progress bar reads 100 after rows are loaded and stays at 0 when none are found.
        QCOMPARE(f.PB->value(), dates.isEmpty() ? 0 : 100);
        if (!dates.isEmpty()) {
            QCOMPARE(f.ms->text(0, 1), QStringLiteral("마감일자"));
            QCOMPARE(f.ms->text(0, 2), QStringLiteral("비    고"));
            // Column 0 is hidden with width 0, and the date column takes the context's row_dat
            // width.
            QCOMPARE(f.ms->colWidth(0), 0);
            QCOMPARE(f.ms->colWidth(1), m_db->ctx().row_dat);
        }
    }
};

QTEST_MAIN(TstFA_20)
#include "tst_fa_20.moc"
