/*
 * Tests a form that reads one product's bill of materials from a workbook: a five-row header, then
 * material lines with a code, a quantity and a name. The form shows the header in its boxes and
 * the lines in the grid `ms`, marking each bad line with "●". `cmd_add` either refuses or writes
 * one TB2 product row plus one LK1 row per line. `init` gives each test a fresh logged-in
 * database, seeded workbooks and a shown form, and `cleanup` deletes the form before the database
 * it was built on. Tests load through the scripted file chooser or `loadFrom`, then check the
 * texts recorded by the scripted UI and the table counts.
 */
#include "common/grid.h"
#include "master/fb_50.h"
#include "form_helpers.h"
#include "quick_entry_seed.h"
#include "test_db.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <xlsxwriter.h>

namespace {

// Every data row as "ERR|code|quantity|name".
QStringList lines(const Grid* ms)
{
    // Columns 1 to 4 are the mark, code, quantity and name columns, the same ones whose headings
    // loadsAndSaves checks in grid row 0.
    return rowTexts(ms, 1, 4);
}

// The header of product P-400, as in the fixtures.
void writeHeader(lxw_worksheet* ws)
{
    // Each header row puts its label in column A and its value in column B; the spec value is left
    // empty. P-400 is the code the save tests later look up in TB2.
    const char* const header[][2] = {{"구분", "완제품"}, {"코드", "P-400"}, {"명칭", "조립품 B"}, {"규격", ""}, {"단위", "EA"}};
    for (int r = 0; r < 5; ++r) {
        worksheet_write_string(ws, r, 0, header[r][0], nullptr);
        worksheet_write_string(ws, r, 1, header[r][1], nullptr);
    }
}

// A product workbook of the given lines ("code", quantity, "name"), header as in the
// fixtures, written where the test says.
struct Line {
    // `cod` goes to column B, `cnt` to column C as a number, and `nam` to column D of one sheet
    // row.
    const char* cod;
    double cnt;
    const char* nam;
};
// Returns the path on success and an empty string when the workbook cannot be written, so callers
// check `isEmpty()` before loading.
QString writeProduct(const QString& path, std::initializer_list<Line> lines)
{
    lxw_workbook* wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    writeHeader(ws);
    // A heading cell in row 5 of column B, as in the fixtures; the lines begin on row 6.
    worksheet_write_string(ws, 5, 1, "자품목코드", nullptr);
    int row = 6;
    for (const Line& l : lines) {
        worksheet_write_string(ws, row, 1, l.cod, nullptr);
        worksheet_write_number(ws, row, 2, l.cnt, nullptr);
        worksheet_write_string(ws, row, 3, l.nam, nullptr);
        ++row;
    }
    // `workbook_close` is what writes the file to disk, so its result alone decides between the
    // path and an empty string.
    return workbook_close(wb) == LXW_NO_ERROR ? path : QString();
}

// A product workbook of `n` lines typed in lower case, "x-001" (quantity 1.5) to
// "x-<n>"; written where the test says.
QString writeLongProduct(const QString& path, int n)
{
    lxw_workbook* wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    writeHeader(ws);
    // Unlike writeProduct, this writes no heading cell in row 5 and leaves the name column empty;
    // line i lands on sheet row 5 + i, so the first line is on row 6.
    for (int i = 1; i <= n; ++i) {
        worksheet_write_string(ws, lxw_row_t(5 + i), 1, QStringLiteral("x-%1").arg(i, 3, 10, QLatin1Char('0')).toUtf8().constData(),
                               nullptr);
        worksheet_write_number(ws, lxw_row_t(5 + i), 2, i + 0.5, nullptr);
    }
    return workbook_close(wb) == LXW_NO_ERROR ? path : QString();
}

} // namespace

// Each test slot runs between `init` and `cleanup`, once for every data row where a `_data`
// function exists.
class TstFb50 : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // A new database for every test, so rows written by one test never reach the next.
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        // The import asks for no right of its own.
        m_db->login(QStringLiteral("본사"), QStringLiteral("00000"), QStringLiteral("kim"));
        // Money is shown with 2 places and counts with 1; the expected texts "1,500.00" and "10.0"
        // rely on these settings.
        m_db->ctx().cfg_dot_mon = 2;
        m_db->ctx().cfg_dot_cnt = 1;
        seedProductWorkbooks(*m_db);
        m_form = new FB_50(m_db->ctx());
        m_form->resize(1400, 800);
        // The form is resized and shown so that clicks and key presses reach real widgets.
        m_form->show();
    }
    void cleanup()
    {
        // The form goes first because it was built on the database's context; `delete` does
        // nothing when the QPointer is already null.
        delete m_form;
        m_db.reset();
    }

    void loadsAndSaves_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("dotMon");
        QTest::addColumn<QString>("shownCht");
        // The xlsx and xls fixtures must give the same boxes and lines.
        QTest::newRow("xlsx") << "product.xlsx" << 2 << "2,000.50";
        QTest::newRow("xls") << "product.xls" << 2 << "2,000.50";
        // The box rounds 2000.5 for display; the table keeps the workbook's figure.
        QTest::newRow("money without places") << "product.xlsx" << 0 << "2,001";
    }
    void loadsAndSaves()
    {
        QFETCH(QString, file);
        // `dotMon` is set on the context after the form exists, and the shown prices follow it: 0
        // places give "1,500", 2 give "1,500.00".
        QFETCH(int, dotMon);
        QFETCH(QString, shownCht);
        m_db->ctx().cfg_dot_mon = dotMon;
        FB_50* f = m_form;
        // The status, user and hint texts the form shows before any workbook is open.
        QCOMPARE(f->la_inf->text(), QStringLiteral("대기중..."));
        QCOMPARE(f->la_usr->text(), QStringLiteral("kim"));
        QCOMPARE(f->t_gbn->currentText(), QStringLiteral("처리할 엑셀파일을 엽니다!"));
        // Queues the fixture for the scripted file chooser; Return in `t_ser` opens the chooser
        // and takes the queued path.
        m_db->ui().files << fixture(QStringLiteral("product/") + file);
        QTest::keyClick(f->t_ser, Qt::Key_Return);
        QCOMPARE(f->t_ser->text(), fixture(QStringLiteral("product/") + file));
        // Kind, code, name, spec, unit, receipt price, `cht`, stock and remark, in that order; the
        // stock shows "10.0" because counts carry 1 place.
        QCOMPARE((QStringList{f->t_pdt_gbn->text(), f->t_cod->text(), f->t_nam->text(), f->t_kyu->text(),
                              f->t_dan->text(), f->t_ipt->text(), f->t_cht->text(), f->t_stc->text(),
                              f->t_big->text()}),
                 (QStringList{"완제품", "P-100", "조립품 A", "100x50", "EA", dotMon ? "1,500.00" : "1,500", shownCht,
                              "10.0", "시험용"}));
        // The quantity 2.125 shows as written in the workbook, not cut to the single count place.
        QCOMPARE(lines(f->ms), (QStringList{"|M1|2.125|볼트 M8", "|M2|1|너트 M8", "|M3|4|와셔"}));
        // Grid row 0 holds the headings, with the remark heading in column 5.
        QCOMPARE((QStringList{f->ms->text(0, 1), f->ms->text(0, 2), f->ms->text(0, 3), f->ms->text(0, 4),
                              f->ms->text(0, 5)}),
                 (QStringList{"ERR", "자품목코드", "소요수량", "자품목명칭", "비    고"}));
        QCOMPARE(f->la_inf->text(), QStringLiteral("검색건수: 3건"));

        // The recorded texts hold the question followed by the success message, so the save went
        // through after the question.
        f->cmd_add->click();
        QCOMPARE(m_db->ui().texts(), (QStringList{"자료를 일괄처리하시겠습니까?", "프로그램이 자료를 처리하였습니다!"}));
        QCOMPARE(f->la_inf->text(), QStringLiteral("프로그램으로 처리완료!"));
        Recordset r;
        QCOMPARE(m_db->db().query(QStringLiteral("SELECT lev, ipt, cht, stc FROM TB2 WHERE cod = 'P-100'"), {}, &r),
                 Found::Row);
        // `lev` 1 marks a product row; the item look-ups elsewhere treat level 1 as products.
        QCOMPARE(r.value(0).toInt(), 1);
        QCOMPARE(r.value(1).toDouble(), 1500.0);
        // The table keeps 2000.5 even in the row where the box shows "2,001".
        QCOMPARE(r.value(2).toDouble(), 2000.5);
        QCOMPARE(r.value(3).toDouble(), 10.0);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT cnt FROM LK1 WHERE mcod = 'P-100' AND scod = 'M1'")).toDouble(),
                 2.125);
        // One LK1 row for each of the three lines, each keyed by the product and its material
        // code.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM LK1 WHERE mcod = 'P-100'")).toInt(), 3);

        // The form keeps the workbook, so saving it again finds the product on file.
        QCOMPARE(f->ms->rows(), 4);
        // Clears the recorded texts so that only the second save's message is compared.
        m_db->ui().clear();
        f->cmd_add->click();
        // The second save stops at the duplicate-code message, before any question is asked.
        QCOMPARE(m_db->ui().texts(), QStringList{"동일한 코드가 존재합니다!"});
    }

    // Header figures that are no number above 0 show as "0", not as a zero with places.
    void headerFiguresThatAreNoNumber()
    {
        // These repeat the values from `init`, so the expected places do not depend on it.
        m_db->ctx().cfg_dot_mon = 2;
        m_db->ctx().cfg_dot_cnt = 1;
        FB_50* f = m_form;
        // `loadFrom` reads the path directly, with no chooser involved.
        f->loadFrom(fixture("product/one_line.xlsx"));
        // D2 "1,500" (grouped text), D3 "비쌈", D4 10.
        QCOMPARE((QStringList{f->t_ipt->text(), f->t_cht->text(), f->t_stc->text()}),
                 (QStringList{"1,500.00", "0", "10.0"}));
    }

    // A header figure past the limit every figure keeps is not saved: the save names its
    // box and writes nothing.
    void headerFigurePastTheLimit_data()
    {
        // Column D of rows 1 and 3 holds the receipt price and the target stock.
        QTest::addColumn<int>("sheetRow"); // of column D, from 0
        QTest::addColumn<double>("figure");
        QTest::addColumn<QString>("message");
        QTest::newRow("receipt price of 1e200") << 1 << 1e200 << "입고단가가 올바르지 않습니다!";
        // 1e12 is refused while the stock of 10 in the fixtures passes.
        QTest::newRow("target stock one past the limit") << 3 << 1e12 << "적정재고가 올바르지 않습니다!";
    }
    void headerFigurePastTheLimit()
    {
        QFETCH(int, sheetRow);
        QFETCH(double, figure);
        QFETCH(QString, message);
        // The workbook is written into the test database's own directory.
        const QString path = m_db->dir() + QStringLiteral("/huge.xlsx");
        lxw_workbook* wb = workbook_new(path.toUtf8().constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        writeHeader(ws);
        // Only the figure under test is set in column D; the other figure cells stay empty.
        worksheet_write_number(ws, lxw_row_t(sheetRow), 3, figure, nullptr);
        // Two valid lines, M1 and M2, so the at-least-two rule passes and only the figure check
        // can refuse the save.
        worksheet_write_string(ws, 6, 1, "M1", nullptr);
        worksheet_write_number(ws, 6, 2, 1, nullptr);
        worksheet_write_string(ws, 7, 1, "M2", nullptr);
        worksheet_write_number(ws, 7, 2, 2, nullptr);
        QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
        FB_50* f = m_form;
        f->loadFrom(path);
        QCOMPARE(f->la_inf->text(), QStringLiteral("검색건수: 2건"));
        m_db->ui().clear();
        f->cmd_add->click();
        QCOMPARE(m_db->ui().texts(), QStringList{message});
        // The refusal stores neither the product row nor any link row.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TB2 WHERE cod = 'P-400'")).toInt(), 0);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM LK1")).toInt(), 0);
    }

    // Cells are checked as they stand (blanks trimmed): a minus sign, a quote or a
    // leading symbol is not cleaned away into a value that would pass.
    void marksBadLines()
    {
        FB_50* f = m_form;
        f->loadFrom(fixture("product/bad_lines.xlsx"));
        // Each line breaks one rule, apart from plain M1. A code kept with its "#" or quote, a
        // negative, textual or zero quantity, a code not on file and the product code P-OLD are
        // all marked, in the order the workbook lists them.
        QCOMPARE(lines(f->ms), (QStringList{
                                   "●|#M2|3|앞 기호",
                                   "|M1|1|볼트 M8",
                                   "●|M1'|1|따옴표",
                                   "●|M2|-2|너트 M8",
                                   "●|M3|두개|와셔",
                                   "●|M3|0|와셔",
                                   "●|NOPE|1|없는 코드",
                                   "●|P-OLD|1|제품",
                               }));
        // A single mark is enough to block the whole save.
        f->cmd_add->click();
        QCOMPARE(m_db->ui().texts(), QStringList{"오류 데이터가 존재합니다!"});
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TB2 WHERE cod = 'P-200'")).toInt(), 0);
    }

    // The workbook's name shows only for a code that is no material, cleaned like typed text.
    void nameOfAnUnknownCodeIsCleaned()
    {
        FB_50* f = m_form;
        // M1's workbook name is replaced by the item list's name. The unknown code keeps its own
        // name, cleaned: "#O'Brien 부품 " loses the "#", the quote and the trailing blank.
        const QString path = writeProduct(m_db->dir() + QStringLiteral("/names.xlsx"),
                                          {{"M1", 1, "아무 이름"}, {"NOPE", 2, "#O'Brien 부품 "}});
        // An empty path means the workbook could not be written.
        QVERIFY(!path.isEmpty());
        f->loadFrom(path);
        QCOMPARE(lines(f->ms), (QStringList{"|M1|1|볼트 M8", "●|NOPE|2|OBrien 부품"}));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("message");
        // `change` is "" for nothing, "box=text" to set a named QLineEdit before the save, or "no"
        // to queue a refusing answer to the question.
        QTest::newRow("no workbook") << "" << "" << "대기중..." << "처리할 엑셀파일을 호출하세요!";
        QTest::newRow("no line") << "no_lines.xlsx" << "" << "검색건수: 0건" << "자품목코드는 최소 2개 이상입니다!";
        QTest::newRow("one line") << "one_line.xlsx" << "" << "검색건수: 1건" << "자품목코드는 최소 2개 이상입니다!";
        QTest::newRow("same material twice") << "duplicate.xlsx" << "" << "검색건수: 4건"
                                             << "[M2]중복된 자품목코드가 존재합니다!";
        QTest::newRow("product on file") << "product.xlsx" << "t_cod=P-OLD" << "검색건수: 3건"
                                         << "동일한 코드가 존재합니다!";
        // A name made only of a quote and a blank is cleaned to nothing, which gives the
        // empty-name refusal.
        QTest::newRow("name cleaned away") << "product.xlsx" << "t_nam=' " << "검색건수: 3건" << "명칭이 비어있습니다!";
        // The last text recorded is the question itself, since nothing follows a "no".
        QTest::newRow("answered no") << "product.xlsx" << "no" << "검색건수: 3건" << "자료를 일괄처리하시겠습니까?";
    }
    void refusals()
    {
        QFETCH(QString, file);
        QFETCH(QString, change);
        QFETCH(QString, count);
        QFETCH(QString, message);
        FB_50* f = m_form;
        // The "no workbook" row loads nothing, so the status keeps its waiting text.
        if (!file.isEmpty())
            f->loadFrom(fixture(QStringLiteral("product/") + file));
        QCOMPARE(f->la_inf->text(), count);
        if (change == QLatin1String("no"))
            m_db->ui().answers << false;
        else if (change.contains(QLatin1Char('=')))
            f->findChild<QLineEdit*>(change.section(QLatin1Char('='), 0, 0))->setText(change.section(QLatin1Char('='), 1));
        // Counted before the click, so every case proves that the refusal added no TB2 row.
        const int products = m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TB2")).toInt();
        f->cmd_add->click();
        // Only the last text is compared, because cases that get as far as the question record
        // more than one text.
        QCOMPARE(m_db->ui().last(), message);
        if (file == QLatin1String("duplicate.xlsx"))
            QCOMPARE(f->ms->row(), 2);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TB2")).toInt(), products);
        // No case leaves any LK1 row.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM LK1")).toInt(), 0);
    }

    // A product row that cannot be written is reported as line 0 and leaves nothing.
    void productRowFailureRollsBack()
    {
        FB_50* f = m_form;
        f->loadFrom(fixture("product/product.xlsx"));
        // The code goes past the check, then meets a product another workstation stored.
        m_db->refuseWrites(QStringLiteral("INSERT"), QStringLiteral("TB2"), QStringLiteral("NEW.cod = 'P-100'"),
                           QStringLiteral("taken"));
        f->cmd_add->click();
        QCOMPARE(m_db->ui().last(), QStringLiteral("프로그램이 자료를 처리하지 못하였습니다!"));
        QVERIFY2(f->la_inf->text().startsWith(QStringLiteral("(0)라인에서 오류가 발생하였습니다!")),
                 qPrintable(f->la_inf->text()));
        // The product row fails before any link row is kept, and nothing is left in LK1.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM LK1")).toInt(), 0);
    }

    // A bill of materials longer than a statement's run: a line refused in a later run is
    // reported with its own line and leaves nothing; a material removed since the load is
    // named before anything is written; saved whole, every line carries the code as the
    // item list spells it.
    void linesInRuns_data()
    {
        // `fault` is "refuse CODE", "remove CODE" or empty for a clean save.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("line");    // what la_inf starts with
        QTest::addColumn<QString>("message"); // the box shown
        const QString failed = QStringLiteral("프로그램이 자료를 처리하지 못하였습니다!");
        QTest::newRow("refused by the database") << "refuse X-120" << "(120)라인에서 오류가 발생하였습니다!" << failed;
        QTest::newRow("material removed since the load") << "remove X-230" << "[X-230]품목이 존재하지 않습니다!"
                                                         << "[X-230]품목이 존재하지 않습니다!";
        QTest::newRow("saved") << "" << "" << "";
    }
    void linesInRuns()
    {
        QFETCH(QString, fault);
        QFETCH(QString, line);
        QFETCH(QString, message);
        constexpr int kLines = 250;
        QList<TestDb::Item> items;
        for (int i = 1; i <= kLines; ++i)
            items.push_back({.gbn = "부품", .cod = QStringLiteral("X-%1").arg(i, 3, 10, QLatin1Char('0')), .dan = "EA"});
        m_db->addItems(items);
        FB_50* f = m_form;
        f->loadFrom(writeLongProduct(m_db->dir() + QStringLiteral("/long.xlsx"), kLines));
        // 251 grid rows: the heading and 250 lines.
        QCOMPARE(f->ms->rows(), kLines + 1);
        // The text after the blank, such as "X-120"; it is empty for the "saved" row.
        const QString code = fault.section(QLatin1Char(' '), 1);
        if (fault.startsWith(QLatin1String("refuse")))
            m_db->refuseWrites(QStringLiteral("INSERT"), QStringLiteral("LK1"), QStringLiteral("NEW.scod = '%1'").arg(code),
                               QStringLiteral("refused"));
        else if (fault.startsWith(QLatin1String("remove")))
            m_db->exec(QStringLiteral("DELETE FROM TB2 WHERE cod = ?"), {code});
        f->cmd_add->click();
        // Both failing rows end here with no TB2 row for P-400 and no LK1 row.
        if (!line.isEmpty()) {
            QCOMPARE(m_db->ui().last(), message);
            QVERIFY2(f->la_inf->text().startsWith(line), qPrintable(f->la_inf->text()));
            QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TB2 WHERE cod = 'P-400'")).toInt(), 0);
            QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM LK1")).toInt(), 0);
            return;
        }
        QCOMPARE(m_db->ui().last(), QStringLiteral("프로그램이 자료를 처리하였습니다!"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM LK1 WHERE mcod = 'P-400'")).toInt(), kLines);
        QCOMPARE(m_db->rows(QStringLiteral("SELECT scod, cnt FROM LK1 WHERE scod IN ('X-001', 'X-101', 'X-250') "
                                           "ORDER BY scod"),
                            {}, {1}),
                 (QStringList{"X-001|1.5", "X-101|101.5", "X-250|250.5"}));
    }

    void doubleClickOnPathResets()
    {
        FB_50* f = m_form;
        f->loadFrom(fixture("product/product.xlsx"));
        // A double click on the path box clears the path, the header boxes and the grid.
        QTest::mouseDClick(f->t_ser, Qt::LeftButton);
        QCOMPARE(f->t_ser->text(), QString());
        QCOMPARE(f->t_cod->text(), QString());
        QCOMPARE(f->t_ipt->text(), QString());
        // Zero rows, so not even the heading row is left.
        QCOMPARE(f->ms->rows(), 0);
        QCOMPARE(f->la_inf->text(), QStringLiteral("대기중..."));
    }

private:
    // Owns the database for one test; `cleanup` resets it.
    std::unique_ptr<TestDb> m_db;
    // A QPointer turns null if the form is destroyed elsewhere, so the delete in `cleanup` never
    // runs twice on the same form.
    QPointer<FB_50> m_form;
};

// Creates the application and runs every private slot as a test.
QTEST_MAIN(TstFb50)
#include "tst_fb_50.moc"
