/*
 * Tests a barcode scanning form for receipts: each code ended with Return or keypad Enter in
 * `t_ser` is looked up. A known code adds a line or raises that line's quantity, and an unknown
 * code only beeps. `t_inf` shows the totals and `Text1`/`Text2` edit a picked line's quantity. A
 * double click drops a line. `cmd_chk` checks the date, the closing date and the supplier, then
 * stores one TC1 row per line and starts the form over. Unlike the other tests, `init` builds no
 * form: each test calls `open()` after setting any configuration it needs.
 */
#include "common/grid.h"
#include "quick_entry/fq_20_add_bar.h"
#include "form_helpers.h"
#include "quick_entry_seed.h"
#include "test_db.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

using C = ScanEntry;

QStringList lines(const ScanEntry* f)
{
    // With no rows at all the grid has not even its heading, so the list is empty.
    return f->ms->rows() == 0 ? QStringList() : rowTexts(f->ms, C::kNo, C::kTot);
}

void clickLine(ScanEntry* f, int row)
{
    // Line n sits at model row n - 1; the rectangle is that of its code cell.
    const QRect cell = f->ms->visualRect(f->ms->model()->index(row - 1, C::kCod));
    // A real mouse click on the cell's centre, so the form's own pick handling runs.
    QTest::mouseClick(f->ms->viewport(), Qt::LeftButton, {}, cell.center());
}

QString today()
{
    // The same format as `t_dat`, which starts at today's date.
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

class TstFq20AddBar : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        // No form is made here; `open()` builds one once the test has set its configuration.
        seedQuickEntry(*m_db);
    }
    void cleanup()
    {
        delete m_form;
        // Reset so that a test that never calls `open()` leaves nothing for the next `cleanup` to
        // delete.
        m_form = nullptr;
        m_db.reset();
    }

    void startsEmpty()
    {
        FQ_20_add_bar* f = open();
        QCOMPARE(f->t_dat->text(), today());
        QCOMPARE(f->la_cnt->text(), QStringLiteral("0"));
        QCOMPARE(f->la_dat->text(), QStringLiteral("입고일자"));
        QCOMPARE(f->ms->rows(), 0);
        // Until the first line, the grid has no columns and no heading.
        QCOMPARE(f->ms->cols(), 0);
        QCOMPARE(f->t_inf->text(), QStringLiteral("바코드를 스캔하세요..."));
        // A Hangul input mode must not compose a scanner's Latin letters.
        QVERIFY(!f->t_ser->testAttribute(Qt::WA_InputMethodEnabled));
        // The partner box keeps input methods so that names can be typed in Hangul.
        QVERIFY(f->t_cst->testAttribute(Qt::WA_InputMethodEnabled));
    }

    void scans_data()
    {
        QTest::addColumn<int>("dotCnt");
        QTest::addColumn<QStringList>("codes");
        // `dotCnt` sets the places for quantities, and `beeps` counts the unknown scans.
        QTest::addColumn<QStringList>("expected"); // NO|구분|code|name|kyu|unit|qty|price|amount
        QTest::addColumn<QString>("totals");
        QTest::addColumn<int>("beeps");
        // Three scans of M1 make one line of quantity 3: 3 × 1,500 = 4,500.
        QTest::newRow("one code three times") << 0 << QStringList{"M1", "M1", "M1"}
                                              << QStringList{"1|정상|M1|볼트|S|EA|3|1,500|4,500"}
                                              << "수량합계: 3    금액합계: 4,500" << 0;
        // A new line shows "1" even with 2 places, while the totals already show "1.00".
        QTest::newRow("a new line shows 1") << 2 << QStringList{"M1"} << QStringList{"1|정상|M1|볼트|S|EA|1|1,500|1,500"}
                                            << "수량합계: 1.00    금액합계: 1,500" << 0;
        // The second scan rewrites the quantity with its places as "2.00".
        QTest::newRow("the second scan formats") << 2 << QStringList{"M1", "M1"}
                                                 << QStringList{"1|정상|M1|볼트|S|EA|2.00|1,500|3,000"}
                                                 << "수량합계: 2.00    금액합계: 3,000" << 0;
        QTest::newRow("totals over lines") << 0 << QStringList{"M1", "M2", "M1"}
                                           << QStringList{"1|정상|M1|볼트|S|EA|2|1,500|3,000",
                                                          "2|정상|M2|너트|S|EA|1|2,000|2,000"}
                                           << "수량합계: 3    금액합계: 5,000" << 0;
        // "NOPE" and " M1", with its leading blank, both beep and leave the M1 line at 1.
        QTest::newRow("unknown code only beeps") << 0 << QStringList{"M1", "NOPE", " M1"}
                                                 << QStringList{"1|정상|M1|볼트|S|EA|1|1,500|1,500"}
                                                 << "수량합계: 1    금액합계: 1,500" << 2;
        // With no line at all, the status keeps its placeholder text.
        QTest::newRow("unknown first code") << 0 << QStringList{"NOPE"} << QStringList{} << "바코드를 스캔하세요..." << 1;
        QTest::newRow("a product is taken") << 0 << QStringList{"P1"} << QStringList{"1|정상|P1|조립품|S|EA|1|3,000|3,000"}
                                            << "수량합계: 1    금액합계: 3,000" << 0;
        // "m1" raises the M1 line, spelled as the item list has it.
        QTest::newRow("letter case ignored") << 0 << QStringList{"M1", "m1"}
                                             << QStringList{"1|정상|M1|볼트|S|EA|2|1,500|3,000"}
                                             << "수량합계: 2    금액합계: 3,000" << 0;
    }
    void scans()
    {
        QFETCH(int, dotCnt);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, expected);
        QFETCH(QString, totals);
        QFETCH(int, beeps);
        m_db->ctx().cfg_dot_cnt = dotCnt;
        FQ_20_add_bar* f = open();
        for (const QString& code : codes)
            scanCode(f, code);
        QCOMPARE(lines(f), expected);
        QCOMPARE(f->t_inf->text(), totals);
        QCOMPARE(f->la_cnt->text(), QString::number(expected.size()));
        QCOMPARE(m_db->ui().beeps, beeps);
        // A scan never opens a message box.
        QCOMPARE(m_db->ui().texts(), QStringList());
        QCOMPARE(f->t_ser->text(), QString());
        // After each scan the box is empty and holds the focus again.
        QCOMPARE(QApplication::focusWidget(), f->t_ser);
        if (!expected.isEmpty()) {
            QCOMPARE(f->ms->cols(), 11);
            QCOMPARE(f->ms->text(0, C::kKyu), QStringLiteral("규 격"));
            // A line row is 600 twips high.
            QCOMPARE(f->ms->rowHeightTwips(1), 600);
            QCOMPARE(f->ms->row(), 1);
        }
    }

    // The keypad's Enter ends a scan too; the scanned line becomes current.
    void keypadEnterAndCurrentLine()
    {
        FQ_20_add_bar* f = open();
        scanCode(f, "M1", Qt::Key_Enter);
        scanCode(f, "M2", Qt::Key_Enter);
        QCOMPARE(f->ms->row(), 2);
        scanCode(f, "M1", Qt::Key_Enter);
        // Scanning M1 again makes its existing line current instead of adding a line.
        QCOMPARE(f->ms->row(), 1);
        QCOMPARE(f->la_cnt->text(), QStringLiteral("2"));
    }

    // Esc in the middle of a batch closes the form; the pending lines go without a question.
    void escapeCloses()
    {
        FQ_20_add_bar* f = open();
        scanCode(f, "M1");
        QTest::keyClick(f->t_ser, Qt::Key_Escape);
        QVERIFY(!f->isVisible());
        QCOMPARE(m_db->ui().texts(), QStringList());
        // Nothing reaches TC1.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TC1")).toInt(), 0);
    }

    void quantityEditor_data()
    {
        QTest::addColumn<bool>("pick");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // The quantity, price and amount of the single line after pressing Return.
        QTest::addColumn<QString>("line"); // qty|price|amount afterwards
        // Without a picked line, typing a quantity is refused.
        QTest::newRow("nothing picked") << false << "5" << "수량 변경할 항목이 선택되지 않았습니다!" << "1|1,500|1,500";
        QTest::newRow("zero") << true << "0" << "수량이 올바르지 않습니다!" << "1|1,500|1,500";
        QTest::newRow("negative") << true << "-2" << "수량이 올바르지 않습니다!" << "1|1,500|1,500";
        QTest::newRow("letters") << true << "abc" << "수량이 올바르지 않습니다!" << "1|1,500|1,500";
        QTest::newRow("shown as 0") << true << "0.4" << "수량이 올바르지 않습니다!" << "1|1,500|1,500";
        // 1,000,000,000 × 1,500 = 1.5e12 is past the limit.
        QTest::newRow("amount past the limit") << true << "1,000,000,000" << "수량이 올바르지 않습니다!" << "1|1,500|1,500";
        // Shown as 2 with no decimals, so the amount is 2 × the price, as stored.
        QTest::newRow("rounded as shown") << true << "1.5" << "" << "2|1,500|3,000";
    }
    void quantityEditor()
    {
        QFETCH(bool, pick);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, line);
        FQ_20_add_bar* f = open();
        scanCode(f, "M1");
        if (pick) {
            clickLine(f, 1);
            QCOMPARE(f->Text1->text(), QStringLiteral("1"));
            QCOMPARE(f->Text2->text(), QStringLiteral("1"));
        }
        f->Text2->setFocus();
        f->Text2->setText(typed);
        // Return in `Text2` applies the quantity.
        QTest::keyClick(f->Text2, Qt::Key_Return);
        // Accepted quantities expect no message, which is the empty text.
        QCOMPARE(m_db->ui().last(), message);
        QCOMPARE(rowTexts(f->ms, C::kCnt, C::kTot), QStringList{line});
        if (!message.isEmpty())
            return;
        // Both boxes are cleared after a change is accepted.
        QCOMPARE(f->Text1->text(), QString());
        QCOMPARE(f->Text2->text(), QString());
        QCOMPARE(f->t_inf->text(), QStringLiteral("수량합계: 2    금액합계: 3,000"));
        // A closing date far back and a supplier, so the save passes its checks.
        m_db->setClosingDate(QStringLiteral("2000-01-01"));
        f->t_cst->setText(QStringLiteral("공급사"));
        f->cmd_chk->click();
        // Packs both figures into one number: 2 × 10000 + 3000 = 23000.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT ipt_cnt * 10000 + ipt_tot FROM TC1")).toDouble(), 23000.0);
    }

    void drops()
    {
        FQ_20_add_bar* f = open();
        for (const char* code : {"M1", "M2", "P1"})
            scanCode(f, QString::fromLatin1(code));
        m_db->ui().answers << false;
        emit f->ms->cellDoubleClicked(2, C::kCod);
        QCOMPARE(m_db->ui().last(), QStringLiteral("[M2]항목을 삭제하시겠습니까?"));
        QCOMPARE(f->la_cnt->text(), QStringLiteral("3"));
        emit f->ms->cellDoubleClicked(2, C::kCod);
        QCOMPARE(column(f->ms, C::kNo), (QStringList{"1", "2"}));
        QCOMPARE(column(f->ms, C::kCod), (QStringList{"M1", "P1"}));
        // Quantity 1 + 1 = 2 and amount 1,500 + 3,000 = 4,500.
        QCOMPARE(f->t_inf->text(), QStringLiteral("수량합계: 2    금액합계: 4,500"));
        emit f->ms->cellDoubleClicked(1, C::kCod);
        emit f->ms->cellDoubleClicked(1, C::kCod);
        QCOMPARE(f->ms->rows(), 0);
        // The last drop removes the columns too, as at the start.
        QCOMPARE(f->ms->cols(), 0);
        QCOMPARE(f->la_cnt->text(), QStringLiteral("0"));
        QCOMPARE(f->t_inf->text(), QStringLiteral("바코드를 스캔하세요..."));
        QCOMPARE(QApplication::focusWidget(), f->t_ser);
        scanCode(f, "M2");
        QCOMPARE(lines(f), QStringList{"1|정상|M2|너트|S|EA|1|2,000|2,000"});
        // The next scan builds the heading again.
        QCOMPARE(f->ms->text(0, C::kCnt), QStringLiteral("입고수량"));
    }

    void saveRefusals_data()
    {
        QTest::addColumn<int>("scans");
        QTest::addColumn<QString>("dat");
        QTest::addColumn<QString>("closing"); // empty: none on file
        QTest::addColumn<QString>("cst");
        QTest::addColumn<QString>("message");
        // The object name of the widget that should hold the focus after the refusal.
        QTest::addColumn<QString>("focus");
        QTest::newRow("nothing pending") << 0 << "2024-03-05" << "2024-03-05" << "공급사"
                                         << "등록할 내용이 존재하지 않습니다!" << "t_ser";
        QTest::newRow("bad date") << 1 << "2024-13-01" << "2024-03-05" << "공급사" << "입고일자가 올바르지 않습니다!"
                                  << "t_dat";
        QTest::newRow("no closing date") << 1 << "2024-03-05" << "" << "공급사"
                                         << "프로그램에서 일자유효성을 확인하지 못하였습니다!" << "t_ser";
        QTest::newRow("day before closing") << 1 << "2024-03-04" << "2024-03-05" << "공급사"
                                            << "입고일자는 마감처리일자보다 이후로 설정되어야 합니다!" << "t_ser";
        QTest::newRow("empty supplier") << 1 << "2024-03-05" << "2024-03-05" << ""
                                        << "등록된 거래처정보를 확인하지 못하였습니다!" << "t_cst";
        // A customer and a location are not accepted as the supplier.
        QTest::newRow("a customer") << 1 << "2024-03-05" << "2024-03-05" << "고객사"
                                    << "등록된 거래처정보를 확인하지 못하였습니다!" << "t_cst";
        QTest::newRow("a location") << 1 << "2024-03-05" << "2024-03-05" << "제2창고"
                                    << "등록된 거래처정보를 확인하지 못하였습니다!" << "t_cst";
    }
    void saveRefusals()
    {
        QFETCH(int, scans);
        QFETCH(QString, dat);
        QFETCH(QString, closing);
        QFETCH(QString, cst);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        FQ_20_add_bar* f = open();
        for (int i = 0; i < scans; ++i)
            scanCode(f, "M1");
        // An empty value deletes every TA3 row, so no closing date is on file.
        if (closing.isEmpty())
            m_db->exec(QStringLiteral("DELETE FROM TA3"));
        else
            m_db->setClosingDate(closing);
        f->t_dat->setText(dat);
        f->t_cst->setText(cst);
        // The scan box takes the focus first, so any change of focus comes from the save.
        f->t_ser->setFocus();
        f->cmd_chk->click();
        QCOMPARE(m_db->ui().texts(), QStringList{message});
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TC1")).toInt(), 0);
        // Two rows, the heading and the one line, are kept after a refusal; zero when nothing was
        // scanned.
        QCOMPARE(f->ms->rows(), scans ? 2 : 0);
    }

    // The closing day itself passes; numbers follow the highest on file (1 on an empty
    // table); the batch's date, supplier and remark go on every row; the form starts over.
    void saves_data()
    {
        // The highest movement number already stored; 0 means an empty table.
        QTest::addColumn<int>("highest"); // 0: empty table
        QTest::newRow("empty table") << 0;
        QTest::newRow("after 41") << 41;
    }
    void saves()
    {
        QFETCH(int, highest);
        FQ_20_add_bar* f = open();
        if (highest)
            m_db->addMovement({.idx = highest, .grp = "제2창고", .chk = "입고", .gbn = "정상", .dat = "2024-01-01",
                               .cst = "공급사", .cod = "M1"});
        // The closing date equals the batch date, and the day itself passes.
        m_db->setClosingDate(QStringLiteral("2024-03-05"));
        // The two M1 scans make one line, so three lines are stored.
        for (const char* code : {"M1", "M2", "P1", "M1"})
            scanCode(f, QString::fromLatin1(code));
        f->t_dat->setText(QStringLiteral("2024-03-05"));
        f->t_cst->setText(QStringLiteral("공급사"));
        f->t_big->setText(QStringLiteral("it's 입고"));
        f->cmd_chk->click();
        // Only the question is recorded; a successful save here adds no message.
        QCOMPARE(m_db->ui().texts(), QStringList{"작성된 [3]건의 품목을 등록하시겠습니까?"});
        const QStringList rows =
            m_db->rows(QStringLiteral("SELECT idx, grp, chk, mgm, gbn, dat, cst, cod, ipt_cnt, ipt_mon, ipt_tot, cht_cnt,"
                                      " big, usr, fle FROM TC1 WHERE idx > ? ORDER BY idx"),
                       {highest}, {0, 8, 9, 10, 11});
        // `cht_cnt` is 0, then the batch remark, the user and an empty file name.
        const QString tail = QStringLiteral("|0|it's 입고|chief|");
        QCOMPARE(rows, (QStringList{
                           QString::number(highest + 1) + "|본사창고|입고|N|정상|2024-03-05|공급사|M1|2|1500|3000" + tail,
                           QString::number(highest + 2) + "|본사창고|입고|N|정상|2024-03-05|공급사|M2|1|2000|2000" + tail,
                           QString::number(highest + 3) + "|본사창고|입고|N|정상|2024-03-05|공급사|P1|1|3000|3000" + tail,
                       }));
        QCOMPARE(f->ms->rows(), 0);
        QCOMPARE(f->la_cnt->text(), QStringLiteral("0"));
        // The date returns to today, the supplier and remark are cleared and the focus moves to
        // the date box.
        QCOMPARE(f->t_dat->text(), today());
        QCOMPARE(f->t_cst->text(), QString());
        QCOMPARE(f->t_big->text(), QString());
        QCOMPARE(f->t_inf->text(), QStringLiteral("바코드를 스캔하세요..."));
        QCOMPARE(QApplication::focusWidget(), f->t_dat);
        // The progress bar is back at 0.
        QCOMPARE(f->PB->value(), 0);
    }

    void failingInsertKeepsTheLines()
    {
        FQ_20_add_bar* f = open();
        m_db->setClosingDate(QStringLiteral("2000-01-01"));
        // Only the M2 insert is refused.
        m_db->refuseWrites(QStringLiteral("INSERT"), QStringLiteral("TC1"), QStringLiteral("NEW.cod = 'M2'"),
                           QStringLiteral("no"));
        scanCode(f, "M1");
        scanCode(f, "M2");
        f->t_cst->setText(QStringLiteral("공급사"));
        f->cmd_chk->click();
        QVERIFY2(m_db->ui().last().startsWith(QStringLiteral("등록실패!")), qPrintable(m_db->ui().last()));
        // The M1 row written before it is not kept either.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TC1")).toInt(), 0);
        // The lines and the supplier stay for another try.
        QCOMPARE(f->la_cnt->text(), QStringLiteral("2"));
        QCOMPARE(f->t_cst->text(), QStringLiteral("공급사"));
    }

    // A look-up that cannot run is told in the status line, not beeped as an unknown code
    // and not put in a box the scanner would type into; the next scan tries again.
    void failedScanLookup()
    {
        FQ_20_add_bar* f = open();
        // Renaming the item table makes every scan's look-up fail.
        m_db->exec(QStringLiteral("ALTER TABLE TB2 RENAME TO TB2_gone"));
        scanCode(f, "M1");
        QVERIFY2(f->t_inf->text().startsWith(QStringLiteral("프로그램 검색오류!")), qPrintable(f->t_inf->text()));
        QCOMPARE(m_db->ui().texts(), QStringList());
        QCOMPARE(m_db->ui().beeps, 0);
        QCOMPARE(f->ms->rows(), 0);
        QCOMPARE(f->t_ser->text(), QString());
        QCOMPARE(QApplication::focusWidget(), f->t_ser);
        // With the table back, the next scan adds its line.
        m_db->exec(QStringLiteral("ALTER TABLE TB2_gone RENAME TO TB2"));
        scanCode(f, "M1");
        QCOMPARE(f->la_cnt->text(), QStringLiteral("1"));
    }

    // Enter in the partner box cleans it and asks the picker, whose choice lands in the
    // box and sends the focus back to the scan box.
    void partnerPicker()
    {
        FQ_20_add_bar* f = open();
        f->t_cst->setFocus();
        // Types a supplier text ending in a quote and takes the picker's first choice; the quote
        // does not stop "공급사" from being found.
        pickFirst(m_db->ui(), f->t_cst, QStringLiteral("공급'"));
        QCOMPARE(f->t_cst->text(), QStringLiteral("공급사"));
        QCOMPARE(QApplication::focusWidget(), f->t_ser);
    }

private:
    // Builds the form from the context as the test has set it, and shows it ready for scanning.
    FQ_20_add_bar* open()
    {
        m_form = new FQ_20_add_bar(m_db->ctx());
        showForScanning(m_form);
        return m_form;
    }

    std::unique_ptr<TestDb> m_db;
    // A raw pointer that `cleanup` deletes and resets.
    FQ_20_add_bar* m_form = nullptr;
};

// Creates the application and runs every private slot as a test.
QTEST_MAIN(TstFq20AddBar)
#include "tst_fq_20_add_bar.moc"
