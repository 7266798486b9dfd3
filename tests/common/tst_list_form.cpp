#include "common/form_registry.h"
#include "common/grid.h"
#include "common/list_form.h"
#include "common/look.h"
#include "common/text.h"
#include "test_db.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

// A partner list of the tests' own: kind filter, name search, three columns.
class PartnerList : public ListForm {
public:
    explicit PartnerList(AppContext& ctx, const QString& mode = QStringLiteral("all"), bool location = false)
        : ListForm(ctx, QStringLiteral("TL_10"), mode)
    {
        addFilter({QStringLiteral("전체보기")});
        addSearchField({QStringLiteral("거래처명")});
        if (location)
            addLocationBar();
        setColumns({{},
                    {QStringLiteral("거래구분"), ColWidth::setting(&AppContext::row_cst_gbn)},
                    {QStringLiteral("거래처명"), ColWidth::setting(&AppContext::row_cst_nam)},
                    {QStringLiteral("비    고"), ColWidth::setting(&AppContext::row_nam)}});
        requireAllLocations(true, true, true);
        frm_load();
    }

    QString sql = QStringLiteral("SELECT chk, gbn, nam, big FROM TB1 WHERE nam LIKE ?");
    int lists = 0;
    int adds = 0;
    int edits = 0;
    int deletes = 0;

protected:
    void fillFilters() override
    {
        // Refilling the filter during load changes its selection; that must not list.
        t_gbn->clear();
        t_gbn->addItems({QStringLiteral("전체보기"), QStringLiteral("매입입고"), QStringLiteral("관리그룹")});
    }
    Query listQuery() override
    {
        ++lists;
        Query q{sql, {like(searchText())}};
        if (t_gbn->currentIndex() > 0) {
            q.sql += QStringLiteral(" AND gbn = ?");
            q.params << t_gbn->currentText();
        }
        q.sql += QStringLiteral(" ORDER BY chk, nam");
        return q;
    }
    void openAdd() override { ++adds; }
    void openEdit(int) override { ++edits; }
    void deleteRow(int) override { ++deletes; }
};

// Items with a subtotal row per group (cc 1) and a total row summing the subtotals.
class GroupTotals : public ListForm {
public:
    explicit GroupTotals(AppContext& ctx, bool totalCurrent = false)
        : ListForm(ctx, QStringLiteral("TL_20"), QStringLiteral("ext"))
    {
        setColumns({{},
                    {QStringLiteral("구    분"), ColWidth::setting(&AppContext::row_gbn)},
                    {QStringLiteral("명    칭"), ColWidth::setting(&AppContext::row_nam)},
                    {QStringLiteral("적정재고"), ColWidth::setting(&AppContext::row_cnt), Qt::AlignRight, NumFmt::Cnt},
                    {QStringLiteral("C"), ColWidth::hidden()}});
        setTotals({2, {3}, true, false, totalCurrent});
        frm_load();
    }

protected:
    Query listQuery() override
    {
        return {QStringLiteral("SELECT k, gbn, nam, stc, cc FROM ("
                               "SELECT gbn AS k, gbn, nam, stc, 0 AS cc FROM TB2 "
                               "UNION ALL "
                               "SELECT gbn AS k, '' AS gbn, gbn AS nam, SUM(stc) AS stc, 1 AS cc FROM TB2 GROUP BY gbn"
                               ") TM ORDER BY k, cc, nam"),
                {}};
    }
    bool isSubtotalRow(int row) const override { return ms->text(row, 4) == QLatin1String("1"); }
};

// A list that works at one date and on a location it reads itself (the count sheets).
class DatedLocationList : public ListForm {
public:
    explicit DatedLocationList(AppContext& ctx) : ListForm(ctx, QStringLiteral("TL_30"), QStringLiteral("add"))
    {
        addDate();
        addFilter({QStringLiteral("전체보기")});
        addLocationBar(LocationFill::Form);
        frm_load();
    }
    int lists = 0;

protected:
    Query listQuery() override
    {
        ++lists;
        return {QStringLiteral("SELECT 0, nam FROM TB1"), {}};
    }
};

// A list over a period with a filter: the search bar the movement lists start with.
class PeriodList : public ListForm {
public:
    explicit PeriodList(AppContext& ctx) : ListForm(ctx, QStringLiteral("TL_50"), QStringLiteral("ext"))
    {
        addPeriod();
        addFilter({QStringLiteral("전체보기")});
    }

protected:
    Query listQuery() override { return {QStringLiteral("SELECT 0, nam FROM TB1"), {}}; }
};

// A list that builds its own rows (no query), with a reference date, a location bar it
// fills itself, and rows it hides: what a pivot or an adjustment sheet needs of the frame.
class OwnRows : public ListForm {
public:
    explicit OwnRows(AppContext& ctx) : ListForm(ctx, QStringLiteral("TL_30"), QStringLiteral("ext"))
    {
        addDate(QStringLiteral("재고기준일자"), "t_date2");
        addFilter({QStringLiteral("전체보기")});
        addLocationBar(LocationFill::Form);
        t_location->addItem(QStringLiteral("TITLE"));
        addQueryCopy();
        setColumns({{}, {QStringLiteral("A"), ColWidth::setting(&AppContext::row_nam)}});
        frm_load();
    }
    int rows = 3;
    int hide = 0;
    bool fail = false;
    int fills = 0;

protected:
    int fillList() override
    {
        ++fills;
        showQuery(QStringLiteral("own rows"));
        if (fail)
            return -1;
        ms->setCols(2);
        ms->setRows(1);
        for (int i = 0; i < rows; ++i)
            ms->addRow({QString(), QString::number(i)});
        return rows;
    }
    void ms_format() override
    {
        ListForm::ms_format();
        for (int r = 1; r <= hide; ++r)
            ms->setRowHeight(r, 0);
    }
};

int twipsOf(const QWidget* w)
{
    return w->width() * 15;
}

} // namespace

class TstListForm : public QObject {
    Q_OBJECT
private slots:
    // Exports go to a documents folder of the tests' own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        m_db->addPartners({{.chk = "A", .gbn = "매입입고", .nam = "Kim", .big = "memo"},
                           {.chk = "A", .gbn = "매입입고", .nam = "Abe", .big = "memo"},
                           {.chk = "D", .gbn = "관리그룹", .nam = "Store", .big = "memo"}});
    }
    void cleanup() { m_db.reset(); }

    void refreshSearchAndFilter()
    {
        PartnerList f(m_db->ctx());
        QCOMPARE(f.ms->rows(), 4);
        QCOMPARE(f.ms->text(0, 2), QStringLiteral("거래처명"));
        QCOMPARE(f.ms->text(1, 2), QStringLiteral("Abe"));
        QCOMPARE(f.la_inf->text(), QStringLiteral("검색건수: 3건"));
        QCOMPARE(f.la_usr->text(), QStringLiteral("chief"));
        QCOMPARE(f.ms->colWidth(0), 0);
        QCOMPARE(f.ms->colWidth(1), m_db->ctx().row_cst_gbn);
        // The last visible column takes the rest of the width, never less than 2500.
        QVERIFY(f.ms->colWidth(3) >= 2500);

        // Enter searches with the cleaned text, which the box then shows.
        f.t_ser->setText(QStringLiteral("'Ki"));
        QTest::keyClick(f.t_ser, Qt::Key_Return);
        QCOMPARE(f.t_ser->text(), QStringLiteral("Ki"));
        QCOMPARE(f.ms->rows(), 2);
        QCOMPARE(f.ms->text(1, 2), QStringLiteral("Kim"));

        // A double-click empties the box without searching.
        const int lists = f.lists;
        QTest::mouseDClick(f.t_ser, Qt::LeftButton);
        QCOMPARE(f.t_ser->text(), QString());
        QCOMPARE(f.lists, lists);

        f.t_gbn->setCurrentIndex(2);
        QCOMPARE(f.lists, lists + 1);
        QCOMPARE(f.ms->rows(), 2);
        QCOMPARE(f.ms->text(1, 2), QStringLiteral("Store"));
    }

    // The frame's status, PB and failure path hold for a list that fills its own grid; the
    // count leaves hidden rows out; the own location bar is neither refilled nor a filter.
    void ownRowsKeepTheFrame_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("hide");
        QTest::addColumn<bool>("fail");
        QTest::addColumn<QString>("info");
        QTest::addColumn<int>("pb");
        QTest::newRow("all shown") << 3 << 0 << false << "검색건수: 3건" << 100;
        QTest::newRow("one hidden") << 3 << 1 << false << "검색건수: 2건" << 100;
        QTest::newRow("all hidden") << 3 << 3 << false << "검색건수: 0건" << 100;
        QTest::newRow("no rows") << 0 << 0 << false << "검색 또는 등록된 자료가 존재하지 않습니다!" << 0;
        QTest::newRow("failed") << 3 << 0 << true << "프로그램 검색오류!" << 0;
    }
    void ownRowsKeepTheFrame()
    {
        QFETCH(int, rows);
        QFETCH(int, hide);
        QFETCH(bool, fail);
        QFETCH(QString, info);
        QFETCH(int, pb);
        OwnRows f(m_db->ctx());
        QCOMPARE(f.t_date2->date(), QDate::currentDate());
        QCOMPARE(f.date2(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QVERIFY(!f.t_date1);
        QCOMPARE(f.findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("재고기준일자"));
        // The caption stands before the picker, the picker before the filter.
        QVERIFY(f.findChild<QLabel*>(QStringLiteral("Label2"))->x() < f.t_date2->x());
        QVERIFY(f.t_date2->x() < f.t_gbn->x());
        QCOMPARE(f.t_location->count(), 1);
        QCOMPARE(f.t_location->currentText(), QStringLiteral("TITLE"));

        f.rows = rows;
        f.hide = hide;
        f.fail = fail;
        f.cmd_fnd->click();
        QCOMPARE(f.la_inf->text(), info);
        QCOMPARE(f.PB->value(), pb);
        QCOMPARE(f.ms->rows(), pb ? rows + 1 : 0);
        QCOMPARE(f.Text1->toPlainText(), QStringLiteral("own rows"));
        QVERIFY(f.Text1->isHidden());

        const int fills = f.fills;
        f.t_location->addItem(QStringLiteral("OTHER"));
        f.t_location->setCurrentIndex(1);
        QCOMPARE(f.fills, fills);
    }

    void anyClickOnTheGridHidesTheOptions_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("on a row") << "row";
        QTest::newRow("below the rows") << "empty";
        QTest::newRow("on the header") << "header";
    }
    void anyClickOnTheGridHidesTheOptions()
    {
        QFETCH(QString, where);
        PartnerList f(m_db->ctx());
        f.resize(1000, 700);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.ms->rows() > 1);
        f.cmd_sub->click();
        QVERIFY(f.pic_sub->isVisible() && f.pic_btm->isVisible());
        QWidget* target = f.ms->viewport();
        QPoint at;
        if (where == QLatin1String("row")) {
            at = f.ms->visualRect(f.ms->model()->index(0, 2)).center();
        } else if (where == QLatin1String("empty")) {
            at = QPoint(5, f.ms->viewport()->height() - 5);
            QVERIFY(!f.ms->indexAt(at).isValid());
        } else {
            target = f.ms->horizontalHeader()->viewport();
            at = QPoint(f.ms->horizontalHeader()->sectionViewportPosition(2) + 5, 5);
        }
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        QVERIFY(!f.pic_sub->isVisible());
        QVERIFY(!f.pic_btm->isVisible());
    }

    void filtersDoNotListWhileLoading()
    {
        PartnerList f(m_db->ctx());
        QCOMPARE(f.lists, 1);
        QCOMPARE(f.list_ready, 100);
    }

    void countsDataRowsAndColoursSubtotals()
    {
        m_db->ctx().cfg_dot_cnt = 1;
        m_db->addItems({{.gbn = "A", .cod = "a1", .nam = "a1", .stc = 1.25},
                        {.gbn = "A", .cod = "a2", .nam = "a2", .stc = 2.5},
                        {.gbn = "B", .cod = "b1", .nam = "b1", .stc = 1000}});
        GroupTotals f(m_db->ctx());
        const Grid* g = f.ms;
        // a1, a2, subtotal A, b1, subtotal B, total: the count takes the subtotal rows, not
        // the total.
        QCOMPARE(g->rows(), 7);
        QCOMPARE(f.la_inf->text(), QStringLiteral("검색건수: 5건"));
        QCOMPARE(g->text(1, 3), QStringLiteral("1.3"));
        QCOMPARE(g->text(3, 2), QStringLiteral("A"));
        QCOMPARE(g->text(3, 3), QStringLiteral("3.8"));
        QCOMPARE(g->text(5, 3), QStringLiteral("1,000.0"));
        const QColor sub(30, 130, 100);
        QCOMPARE(g->cellForeColor(3, 2), sub);
        QCOMPARE(g->cellForeColor(5, 3), sub);
        QVERIFY(g->cellForeColor(1, 3) != sub);
        // The total sums the subtotals as read, before they were rounded for display.
        QCOMPARE(g->text(6, 2), QStringLiteral("전체집계(Data Total)"));
        QCOMPARE(g->text(6, 3), QStringLiteral("1,003.8"));
        QCOMPARE(g->cellForeColor(6, 3), QColor(10, 60, 110));
        // The user stays on the first row, where edit and delete act, not on the total, on
        // its first shown column so that the keys move the row.
        QCOMPARE(g->row(), 1);
        QCOMPARE(g->col(), 1);
        QCOMPARE(g->colAlignment(3) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }

    void totalRowCurrentWithoutScrolling()
    {
        for (int i = 0; i < 60; ++i)
            m_db->addItems({{.gbn = "A",
                             .cod = QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')),
                             .nam = QStringLiteral("n%1").arg(i),
                             .stc = 1}});
        GroupTotals f(m_db->ctx(), true);
        f.resize(800, 400);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.ms_list();
        const Grid* g = f.ms;
        QCOMPARE(g->text(g->rows() - 1, 2), QStringLiteral("전체집계(Data Total)"));
        QCOMPARE(g->row(), g->rows() - 1);
        QCOMPARE(g->col(), 1);
        // The list still shows its first rows.
        QCOMPARE(g->verticalScrollBar()->value(), 0);
        QCOMPARE(g->topRow(), 1);
    }

    void failuresEmptyTheGrid_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("status");
        QTest::newRow("query fails") << "query" << "프로그램 검색오류!";
        QTest::newRow("no connection") << "connection" << "프로그램 검색오류!";
        QTest::newRow("nothing found") << "none" << "검색 또는 등록된 자료가 존재하지 않습니다!";
    }
    void failuresEmptyTheGrid()
    {
        QFETCH(QString, fault);
        QFETCH(QString, status);
        PartnerList f(m_db->ctx());
        QCOMPARE(f.ms->rows(), 4);
        if (fault == QLatin1String("query"))
            f.sql = QStringLiteral("SELECT chk, gbn, nam, big FROM TB_MISSING WHERE nam LIKE ?");
        else if (fault == QLatin1String("connection"))
            m_db->writeConpath("");
        else
            f.t_ser->setText(QStringLiteral("nobody"));
        f.ms_list();
        QCOMPARE(f.la_inf->text(), status);
        QCOMPARE(f.ms->rows(), 0);
        QCOMPARE(f.ms->cols(), 0);
        QCOMPARE(f.PB->value(), 0);
        // Edit and delete find nothing to act on.
        f.cmd_edt->click();
        f.cmd_del->click();
        QCOMPARE(f.edits + f.deletes, 0);
        QVERIFY(m_db->ui().messages.isEmpty());
    }

    void rights_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("grp");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("add granted") << "cmd_add" << "11111" << "통합관리" << true;
        QTest::newRow("add without right") << "cmd_add" << "10111" << "통합관리" << false;
        QTest::newRow("add by a one-location account") << "cmd_add" << "11111" << "Store" << false;
        QTest::newRow("edit without right") << "cmd_edt" << "11011" << "통합관리" << false;
        QTest::newRow("edit granted") << "cmd_edt" << "11111" << "통합관리" << true;
        QTest::newRow("delete without right") << "cmd_del" << "11101" << "통합관리" << false;
        QTest::newRow("export without right") << "c_xls" << "01111" << "통합관리" << false;
    }
    void rights()
    {
        QFETCH(QString, button);
        QFETCH(QString, rights);
        QFETCH(QString, grp);
        QFETCH(bool, allowed);
        m_db->login(grp, rights);
        PartnerList f(m_db->ctx());
        if (button == QLatin1String("c_xls"))
            f.c_xls->setChecked(true);
        else
            f.findChild<QToolButton*>(button)->click();
        if (allowed) {
            QVERIFY(m_db->ui().messages.isEmpty());
            QCOMPARE(f.adds + f.edits + f.deletes, 1);
        } else {
            QCOMPARE(m_db->ui().texts(), QStringList{QStringLiteral("프로그램에서 승인할 수 없는 사용자입니다!")});
            QCOMPARE(f.adds + f.edits + f.deletes, 0);
            QVERIFY(!f.c_xls->isChecked());
        }
    }

    void exportWithTheRight()
    {
        PartnerList f(m_db->ctx());
        f.c_xls->setChecked(true);
        QVERIFY2(m_db->ui().messages.isEmpty(), qPrintable(m_db->ui().last()));
        QCOMPARE(m_db->ui().opened.size(), 1);
        QVERIFY(QFileInfo::exists(m_db->ui().opened.first()));
        QFile::remove(m_db->ui().opened.first());
        QVERIFY(!f.c_xls->isChecked());
    }

    // A menu click waiting in the queue closes every list while the tick is let through;
    // the export then finds its form gone and writes nothing.
    void exportOfAFormClosedMeanwhileWritesNothing()
    {
        QPointer<ListForm> f = new PartnerList(m_db->ctx());
        QMetaObject::invokeMethod(
            qApp, [this] { frm_close_all(m_db->ctx()); }, Qt::QueuedConnection);
        f->c_xls->setChecked(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.isNull());
        QVERIFY(m_db->ui().opened.isEmpty());
        QVERIFY2(m_db->ui().messages.isEmpty(), qPrintable(m_db->ui().last()));
    }

    void addNeedsALocation()
    {
        m_db->exec(QStringLiteral("DELETE FROM TB1"));
        PartnerList f(m_db->ctx(), QStringLiteral("all"), true);
        QCOMPARE(f.location(), QStringLiteral("관리그룹없음"));
        f.cmd_add->click();
        QCOMPARE(m_db->ui().last(), QStringLiteral("관리그룹이 존재하지 않습니다!"));
        QCOMPARE(f.adds, 0);
    }

    // The form writes the location: it is locked, not filled for the account, and a new
    // entry lists nothing; the date picker stands first in the bar and starts at today.
    void dateAndFormFilledLocation()
    {
        DatedLocationList f(m_db->ctx());
        QVERIFY(f.t_date);
        QCOMPARE(f.t_date->date(), QDate::currentDate());
        QVERIFY(f.t_date->x() < f.t_gbn->x());
        QCOMPARE(f.t_location->count(), 0);
        QVERIFY(!f.t_location->isEnabled());
        QCOMPARE(f.la_not->text(), QStringLiteral("해당 위치의 데이터를 처리합니다!!"));
        const int lists = f.lists;
        f.t_location->addItem(QStringLiteral("Store"));
        f.t_location->addItem(QStringLiteral("Annex"));
        f.t_location->setCurrentIndex(1);
        QCOMPARE(f.lists, lists);
    }

    // In the program's font a date is wider than the pickers' nominal width: each picker
    // shows the whole date and the boxes after it move along instead of covering it.
    void periodPickersShowWholeDates()
    {
        useProgramFont(*qApp);
        PeriodList f(m_db->ctx());
        for (QDateEdit* d : {f.t_date1, f.t_date2})
            QVERIFY2(d->width() >= d->sizeHint().width(), qPrintable(d->objectName()));
        QVERIFY(f.t_date1->geometry().right() < f.t_date2->x());
        QVERIFY(f.t_date2->geometry().right() < f.t_gbn->x());
        QVERIFY(f.t_gbn->geometry().right() < f.t_ser->x());
    }

    void closeAllClosesEveryList()
    {
        frm_close_all(m_db->ctx()); // nothing open: nothing happens
        QPointer<ListForm> a = new PartnerList(m_db->ctx());
        QPointer<ListForm> b = new GroupTotals(m_db->ctx());
        QCOMPARE(m_db->ctx().forms().open().size(), 2);
        frm_close_all(m_db->ctx());
        QVERIFY(m_db->ctx().forms().open().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(a.isNull());
        QVERIFY(b.isNull());
        QVERIFY(m_db->ctx().forms().open().isEmpty());

        // The close button closes the form itself.
        QPointer<ListForm> c = new PartnerList(m_db->ctx());
        c->cmd_ext->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(c.isNull());
    }

    void layoutByMode_data()
    {
        // What the buttons leave of the bar beside the search bar, in twips.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("beside");
        QTest::newRow("all") << "all" << 2160 + 4 * 1020 + 3 * 60 + 220;
        QTest::newRow("add") << "add" << 2160 + 2 * 1020 + 60 + 220;
        QTest::newRow("ext") << "ext" << 2160 + 1020 + 220;
        QTest::newRow("other") << "list" << 2160 + 160;
    }
    void layoutByMode()
    {
        QFETCH(QString, mode);
        QFETCH(int, beside);
        PartnerList f(m_db->ctx(), mode);
        f.resize(1000, 600);
        f.frm_resize(mode);
        QVERIFY(qAbs(twipsOf(f.fm_mnu) - twipsOf(f.fm_sub) - beside) <= 45);
        if (mode != QLatin1String("list")) {
            // The close button stands at the right end of the bar.
            QVERIFY(qAbs((f.cmd_ext->x() + f.cmd_ext->width()) * 15 - (twipsOf(f.fm_mnu) - 150)) <= 45);
        }
        // The search button keeps to the right end of the search bar.
        QVERIFY(qAbs((f.cmd_fnd->x() + f.cmd_fnd->width()) * 15 - (twipsOf(f.fm_sub) - 120)) <= 45);

        // Too small a form keeps the widths that would turn negative.
        const int before = f.fm_sub->width();
        f.resize(40, 40);
        f.frm_resize(mode);
        QCOMPARE(f.fm_sub->width(), before);
    }

    void lastColumnNeverBelowMinimum()
    {
        Grid g;
        g.setCols(3);
        g.setRows(2);
        g.resize(200, 100); // 3000 twips
        g.setColWidth(0, 0);
        g.setColWidth(1, 2000);
        QCOMPARE(col_rest(&g, 2), 2500.0);
        g.resize(400, 100); // 6000 twips
        QCOMPARE(col_rest(&g, 2), 6000.0 - 2000 - 330);
    }

private:
    std::unique_ptr<TestDb> m_db;
};

QTEST_MAIN(TstListForm)
#include "tst_list_form.moc"
