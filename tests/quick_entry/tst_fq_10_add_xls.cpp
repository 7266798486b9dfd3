/*
 * Tests a form that reads stock receipts from a workbook, checks each row against items, partners
 * and locations, marks bad rows and saves the rest as TC1 movements. Rows can be dropped by double
 * click, and any mark left blocks the whole save. `init` gives each test a fresh logged-in
 * database with quick-entry seed data and an active form, which tests feed through the scripted
 * chooser via `cmd_xls` or through `loadFrom`. Further tests compare the batched item look-up
 * `findItems` with the single `findItem`, and check the static date reader `workbookDate`.
 */
#include "common/grid.h"
#include "master/fb_10.h"
#include "master/fb_20.h"
#include "quick_entry/fq_10_add_xls.h"
#include "quick_entry/item_lookup.h"
#include "form_helpers.h"
#include "quick_entry_seed.h"
#include "test_db.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

using C = WorkbookEntry;

QString quick(const QString& name)
{
    // Fixture paths for this form live under "quick/".
    return fixture(QStringLiteral("quick/") + name);
}

// Every stored movement as "idx|grp|chk|mgm|gbn|dat|cst|cod|cnt|mon|tot|big|usr|fle".
QStringList movements(TestDb& t)
{
    // Ordered by `idx`, so the list follows the order in which the movements were numbered.
    return t.rows(QStringLiteral("SELECT idx, grp, chk, mgm, gbn, dat, cst, cod, ipt_cnt, ipt_mon, ipt_tot, big, usr, fle"
                                 " FROM TC1 ORDER BY idx"),
                  {}, {0, 8, 9, 10});
}

} // namespace

// As in the other form tests, `init` and `cleanup` surround every test and every data row.
class TstFq10AddXls : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        // The movements stored later carry "chief" as their user.
        m_db->login();
        seedQuickEntry(*m_db);
        m_form = new FQ_10_add_xls(m_db->ctx());
        showAtHome(m_form);
        // Waits until the window is active, so that clicks and focus changes reach the form.
        QVERIFY(QTest::qWaitForWindowActive(m_form));
    }
    void cleanup()
    {
        delete m_form;
        m_db.reset();
    }

    // Rows 1 and 2 are headings, a row without a date is skipped and the rows below it
    // still come in; dates in every form land as yyyy-mm-dd, codes and partners as the
    // master rows spell them, figures rounded as shown (no decimals here) and stored so.
    void readsAndSaves_data()
    {
        QTest::addColumn<QString>("file");
        // The file names contain a quote, and the saved rows carry the name exactly as written.
        QTest::newRow("xlsx") << "recv'd.xlsx";
        QTest::newRow("xls") << "recv'd.xls";
    }
    void readsAndSaves()
    {
        QFETCH(QString, file);
        FQ_10_add_xls* f = m_form;
        m_db->ui().files << quick(file);
        f->cmd_xls->click();
        QCOMPARE(f->t_xls->text(), quick(file));
        // `t_fle` holds only the file name; `t_xls` holds the full path.
        QCOMPARE(f->t_fle->text(), file);
        // Four data rows are counted: the two heading rows and the undated row are not counted.
        QCOMPARE(f->la_cnt->text(), QStringLiteral("4"));
        QCOMPARE(f->ms->cols(), 14);
        QCOMPARE(f->ms->text(0, C::kNam), QStringLiteral("품 목 명"));
        QCOMPARE(f->ms->text(0, C::kBig), QStringLiteral("비    고"));
        // Columns from the mark to the name: mark, kind, date, partner, quantity, price, amount,
        // item kind, code and name. The third row's price of 0 gives an amount of 0 and still
        // passes.
        QCOMPARE(rowTexts(f->ms, C::kErr, C::kNam),
                 (QStringList{"|정상|2024-03-05|공급사|2|1,500|3,000|부품|M1|볼트",
                              "|정상|2024-03-06|양방|2|2,000|4,000|부품|M2|너트",
                              "|정상|2024-03-05|공급사|3|0|0|부품|M1|볼트",
                              "|정상|2024-03-07|공급사|1|2,000|2,000|부품|M2|너트"}));
        QCOMPARE(column(f->ms, C::kBig), (QStringList{"첫 줄", "it's fine", "한글 비고", ""}));
        // The item-kind and spec columns are kept in the grid but hidden at width 0.
        QCOMPARE(f->ms->colWidth(C::kItemGbn), 0);
        QCOMPARE(f->ms->colWidth(C::kKyu), 0);

        // Closing dates are no concern of this form.
        m_db->setClosingDate(QStringLiteral("2024-12-31"));
        f->cmd_chk->click();
        // The question states how many rows will be stored.
        QCOMPARE(m_db->ui().texts(),
                 (QStringList{"작성된 [4]건의 품목을 등록하시겠습니까?", "등록완료!"}));
        // Every row gets the same location, `chk`, `mgm`, kind, user and file name; only the
        // number, date, partner, code, figures and remark vary.
        const QString row = QStringLiteral("|본사창고|입고|N|정상|%1|%2|%3|%4|%5|%6|%7|chief|") + file;
        QCOMPARE(movements(*m_db), (QStringList{
                                       "1" + row.arg("2024-03-05", "공급사", "M1", "2", "1500", "3000", "첫 줄"),
                                       "2" + row.arg("2024-03-06", "양방", "M2", "2", "2000", "4000", "it's fine"),
                                       "3" + row.arg("2024-03-05", "공급사", "M1", "3", "0", "0", "한글 비고"),
                                       "4" + row.arg("2024-03-07", "공급사", "M2", "1", "2000", "2000", ""),
                                   }));
        // `saved` counts successful saves.
        QCOMPARE(f->saved, 1);
        // After saving, the grid, the path, the file name and the count are all cleared.
        QCOMPARE(f->ms->rows(), 0);
        QCOMPARE(f->t_xls->text(), QString());
        QCOMPARE(f->t_fle->text(), QString());
        QCOMPARE(f->la_cnt->text(), QStringLiteral("0"));

        m_db->ui().clear();
        f->cmd_chk->click();
        // A second save with an empty grid is refused.
        QCOMPARE(m_db->ui().texts(), QStringList{"등록할 내용이 존재하지 않습니다!"});
    }

    // One row per case: the mark left is that of the last check that failed.
    void marks_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected"); // ERR|구분|수량|단가|합계금액|품목명
        // The three bad-date rows differ in the other check that fails with the date, so they show
        // different marks.
        QTest::newRow("bad date alone") << 1 << "●1|정상|1|100||볼트";
        QTest::newRow("bad date, unknown partner") << 2 << "●2|정상|1|100||볼트";
        // An unknown item leaves the name column empty.
        QTest::newRow("bad date, unknown item") << 3 << "●|정상|1|100||";
        QTest::newRow("quantity 0") << 4 << "●||0|100||볼트";
        QTest::newRow("quantity -1") << 5 << "●||-1|100||볼트";
        QTest::newRow("quantity text") << 6 << "●||abc|100||볼트";
        QTest::newRow("price -1") << 7 << "●|정상|1|-1||볼트";
        // A price of 0 passes, and its amount is 0.
        QTest::newRow("price 0 passes") << 8 << "|정상|4|0|0|볼트";
        // A product code is marked but keeps its amount: 2 × 3,000 = 6,000.
        QTest::newRow("product code keeps its amount") << 9 << "●|정상|2|3,000|6,000|";
        // "#M1" does not match M1, and `marks` checks that the code stays as written.
        QTest::newRow("#M1 is no M1") << 10 << "●|정상|1|100|100|";
        // The cell's figures, rounded to the no-decimal display, give 3 × 1,000 = 3,000.
        QTest::newRow("rounded as shown") << 11 << "|정상|3|1,000|3,000|볼트";
        // 0.3 rounds to 0 at no decimals, so the row is marked even though the cell shows 0.3.
        QTest::newRow("quantity shown as 0") << 12 << "●||0.3|100||볼트";
        // 1,000,000 × 10,000,000 = 1e13 is past the limit, so no amount is shown.
        QTest::newRow("amount past the limit") << 13 << "●|정상|1,000,000|10,000,000||볼트";
        // The reader writes the sheet's 1E+200 out in full, its digits as the sheet holds
        // them; the cells show it as read.
        const QString huge = QStringLiteral("1") + QString(200, QLatin1Char('0'));
        QTest::newRow("figures past the limit") << 14 << "●||" + huge + "|" + huge + "||볼트";
    }
    void marks()
    {
        QFETCH(int, row);
        QFETCH(QString, expected);
        m_form->loadFrom(quick("marks.xlsx"));
        // All 14 data rows of the workbook, each split into its columns below.
        const QStringList all = rowTexts(m_form->ms, C::kErr, C::kNam);
        QCOMPARE(all.size(), 14);
        // `row` counts from 1, while the list starts at 0.
        const QStringList f = all.at(row - 1).split(QLatin1Char('|'));
        // Keeps the mark, kind, quantity, price, amount and name fields, in the order the data
        // column describes.
        const QString got = QStringList{f[0], f[1], f[4], f[5], f[6], f[9]}.join(QLatin1Char('|'));
        QCOMPARE(got, expected);
        if (row == 10)
            QCOMPARE(m_form->ms->text(row, C::kCod), QStringLiteral("#M1"));
    }

    // Any mark blocks the whole save; dropping the marked rows lets the rest through.
    void marksBlockUntilDropped()
    {
        FQ_10_add_xls* f = m_form;
        f->loadFrom(quick("marks.xlsx"));
        f->cmd_chk->click();
        QCOMPARE(m_db->ui().last(), QStringLiteral("오류 데이터가 존재합니다!"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TC1")).toInt(), 0);
        // Walks from the bottom up, so that dropping a row never shifts a row not yet visited.
        for (int r = f->ms->rows() - 1; r >= 1; --r)
            if (!f->ms->text(r, C::kErr).isEmpty())
                emit f->ms->cellDoubleClicked(r, 3);
        // Dropped rows count down without grouping.
        QCOMPARE(f->la_cnt->text(), QStringLiteral("2"));
        m_db->ui().clear();
        f->cmd_chk->click();
        QCOMPARE(m_db->ui().last(), QStringLiteral("등록완료!"));
        // Only the two unmarked rows are stored: 0 + 3,000 = 3,000.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT SUM(ipt_tot) FROM TC1")).toDouble(), 3000.0);
    }

    void dropAsksAndTheLastDropResets()
    {
        FQ_10_add_xls* f = m_form;
        f->loadFrom(quick("recv'd.xlsx"));
        // The first drop is answered no, so row 2 stays.
        m_db->ui().answers << false;
        emit f->ms->cellDoubleClicked(2, 3);
        QCOMPARE(m_db->ui().last(), QStringLiteral("[M2]항목을 삭제하시겠습니까?"));
        QCOMPARE(f->la_cnt->text(), QStringLiteral("4"));
        // Row 1 is dropped three times, and the count follows 3, 2, 1.
        for (int left = 3; left >= 1; --left) {
            emit f->ms->cellDoubleClicked(1, 3);
            QCOMPARE(f->la_cnt->text(), QString::number(left));
        }
        // The file name stays while any row remains.
        QCOMPARE(f->t_fle->text(), QStringLiteral("recv'd.xlsx"));
        // Dropping the last row resets the form as a save would.
        emit f->ms->cellDoubleClicked(1, 3);
        QCOMPARE(f->ms->rows(), 0);
        QCOMPARE(f->t_xls->text(), QString());
        QCOMPARE(f->t_fle->text(), QString());
        QCOMPARE(f->la_cnt->text(), QStringLiteral("0"));
    }

    // Whatever goes wrong before a row is checked leaves an empty form with nothing to save.
    void nothingToSave_data()
    {
        QTest::addColumn<QString>("file"); // empty: the chooser is cancelled
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rows");
        QTest::newRow("cancelled") << "" << "" << 0;
        // A truncated workbook gives the read-failure message with its reason.
        QTest::newRow("unreadable") << "../truncated.xlsx" << "엑셀파일을 읽지 못하였습니다!" << 0;
        // A workbook with no data row leaves two grid rows and a count of 0, and keeps its path.
        QTest::newRow("no data row") << "empty.xlsx" << "" << 2;
    }
    void nothingToSave()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        QFETCH(int, rows);
        FQ_10_add_xls* f = m_form;
        if (!file.isEmpty())
            m_db->ui().files << quick(file);
        f->cmd_xls->click();
        if (message.isEmpty())
            QCOMPARE(m_db->ui().texts(), QStringList());
        else // the sentence once, then why
            QVERIFY2(m_db->ui().last().startsWith(message + QLatin1Char('\n')) && m_db->ui().last().count(message) == 1,
                     qPrintable(m_db->ui().last()));
        QCOMPARE(f->ms->rows(), rows);
        QCOMPARE(f->la_cnt->text(), QStringLiteral("0"));
        // The path is kept only when the grid holds rows.
        QCOMPARE(f->t_xls->text().isEmpty(), rows == 0);
        // A double click on row 1 must not make anything to save, whatever the grid holds.
        emit f->ms->cellDoubleClicked(1, 3);
        m_db->ui().clear();
        f->cmd_chk->click();
        QCOMPARE(m_db->ui().texts(), QStringList{"등록할 내용이 존재하지 않습니다!"});
    }

    void failingInsertKeepsTheGrid()
    {
        FQ_10_add_xls* f = m_form;
        f->loadFrom(quick("recv'd.xlsx"));
        // Only the M2 rows are refused, and the M1 rows written before them are not kept either.
        m_db->refuseWrites(QStringLiteral("INSERT"), QStringLiteral("TC1"), QStringLiteral("NEW.cod = 'M2'"),
                           QStringLiteral("no"));
        f->cmd_chk->click();
        QVERIFY2(m_db->ui().last().startsWith(QStringLiteral("등록실패!")), qPrintable(m_db->ui().last()));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TC1")).toInt(), 0);
        QCOMPARE(f->la_cnt->text(), QStringLiteral("4"));
        // Five rows: the heading and four data rows kept for another try.
        QCOMPARE(f->ms->rows(), 5);
        QCOMPARE(f->t_fle->text(), QStringLiteral("recv'd.xlsx"));
    }

    // While the save's question is open another workstation deletes, through its own
    // list, an item, a partner or the location the workbook names (none used yet). The
    // save is refused with the message naming it, stores nothing and keeps the workbook's
    // rows for another try.
    void deletedWhileAsking_data()
    {
        QTest::addColumn<bool>("partnerList"); // else the materials list
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("message");
        QTest::newRow("item") << false << "M2" << "[M2]품목이 존재하지 않습니다!";
        QTest::newRow("partner") << true << "양방" << "[양방]거래처가 존재하지 않습니다!";
        QTest::newRow("location") << true << "본사창고" << "[본사창고]관리그룹이 존재하지 않습니다!";
    }
    void deletedWhileAsking()
    {
        QFETCH(bool, partnerList);
        QFETCH(QString, deleted);
        QFETCH(QString, message);
        FQ_10_add_xls* f = m_form;
        f->loadFrom(quick("recv'd.xlsx"));
        QCOMPARE(f->la_cnt->text(), QStringLiteral("4"));
        ScriptedUi thereUi;
        // A second session on the same database, with its own scripted UI.
        const auto there = m_db->anotherWorkstation(&thereUi);
        m_db->ui().clear();
        // Runs while the save's question is open, that is, after the save's own look-ups have
        // passed.
        m_db->ui().whileAsking << [&] {
            std::unique_ptr<ListForm> list;
            if (partnerList)
                list = std::make_unique<FB_10>(*there);
            else
                list = std::make_unique<FB_20>(*there);
            // Selects the list row whose column 2 matches the name being deleted.
            selectRow(list->ms, 2, deleted);
            list->cmd_del->click();
        };
        f->cmd_chk->click();
        // The other workstation was asked its own delete question.
        QCOMPARE(thereUi.last(), QStringLiteral("[") + deleted + QStringLiteral("]항목을 삭제하시겠습니까?"));
        QCOMPARE(m_db->ui().last(), message);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TC1")).toInt(), 0);
        QCOMPARE(f->la_cnt->text(), QStringLiteral("4"));
        QCOMPARE(f->ms->rows(), 5);
        // `saved` stays 0 because the save was refused.
        QCOMPARE(f->saved, 0);
    }

    // Looked up many at once, each code finds what it finds alone, in any letter case and
    // wherever it falls in a list longer than one statement; a level leaves out the other.
    void itemsManyAtOnce()
    {
        // 218 codes in mixed letter case, with a blank, a trailing-blank "m2 " and repeats. 150 X
        // fillers and 60 Y fillers push the later codes past the first statement's run.
        QStringList codes = {"m1", "P1"};
        for (int i = 0; i < 150; ++i)
            codes << QStringLiteral("X%1").arg(i);
        codes << "M2" << "" << "m2 " << "p1" << "M1";
        for (int i = 0; i < 60; ++i)
            codes << QStringLiteral("Y%1").arg(i);
        codes << "m2";
        Db& db = m_db->db();
        // Level 0 keeps materials, level 1 keeps products and -1 keeps both, as the three expected
        // lists show.
        for (int lev : {-1, 0, 1}) {
            QHash<QString, ItemRow> many;
            // The hash is keyed by each code as given, so "m1" and "M1" are separate keys.
            QVERIFY(findItems(db, codes, lev, &many));
            QStringList found;
            for (const QString& c : codes) {
                ItemRow one;
                // The single look-up serves as the reference for each code.
                const bool alone = findItem(db, c, lev, &one) == Found::Row;
                QCOMPARE(many.contains(c), alone);
                if (alone) {
                    const ItemRow& got = many[c];
                    QCOMPARE(got.cod, one.cod);
                    QCOMPARE(got.nam, one.nam);
                    QCOMPARE(got.gbn, one.gbn);
                    QCOMPARE(got.ipt, one.ipt);
                    found << c + ">" + got.cod;
                }
            }
            // The blank, "m2 " and the fillers find nothing, so they are absent from every list.
            const QStringList materials = {"m1>M1", "M2>M2", "M1>M1", "m2>M2"};
            const QStringList products = {"P1>P1", "p1>P1"};
            const QStringList both = {"m1>M1", "P1>P1", "M2>M2", "p1>P1", "M1>M1", "m2>M2"};
            QCOMPARE(found, lev == 0 ? materials : lev == 1 ? products : both);
        }
        // With TB2 renamed, the batched look-up fails, returns false and fills nothing.
        m_db->exec(QStringLiteral("ALTER TABLE TB2 RENAME TO TB2_gone"));
        QHash<QString, ItemRow> none;
        QVERIFY(!findItems(db, codes, 0, &none));
        QVERIFY(none.isEmpty());
    }

    // A look-up that cannot run is no "not on file": the read stops and keeps nothing.
    void failedLookupEndsTheRead()
    {
        FQ_10_add_xls* f = m_form;
        // The look-up fails on the very first row.
        m_db->exec(QStringLiteral("ALTER TABLE TB2 RENAME TO TB2_gone"));
        f->loadFrom(quick("recv'd.xlsx"));
        QVERIFY2(m_db->ui().last().startsWith(QStringLiteral("프로그램 검색오류!")), qPrintable(m_db->ui().last()));
        QCOMPARE(f->ms->rows(), 0);
        QCOMPARE(f->la_cnt->text(), QStringLiteral("0"));
        // A failed look-up keeps no path, no rows and no count.
        QCOMPARE(f->t_xls->text(), QString());
    }

    // The read needs the database for its look-ups; without it nothing is read.
    void unreachableDatabase()
    {
        // Points the saved connection at an address that cannot connect, so the read reports the
        // connection failure and stops.
        m_db->writeConpath("X127.0.0.1:1");
        m_form->loadFrom(quick("recv'd.xlsx"));
        QCOMPARE(m_db->ui().texts(), QStringList{"(서버)데이터베이스연결실패!"});
        QCOMPARE(m_form->ms->rows(), 0);
        QCOMPARE(m_form->t_xls->text(), QString());
    }

    void dateNormaliser_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("date");
        QTest::newRow("as stored") << "2024-03-05" << "2024-03-05";
        QTest::newRow("date-time") << "2024-03-05 14:30:00" << "2024-03-05";
        QTest::newRow("slashes") << "2024/3/5" << "2024-03-05";
        QTest::newRow("dots") << "2024.03.05" << "2024-03-05";
        // A day that does not exist is refused, not carried into the next month.
        QTest::newRow("no such day") << "2024-02-30" << "";
        // Both separators must match.
        QTest::newRow("mixed separators") << "2024-03/05" << "";
        // A bare number is refused, not read as a date.
        QTest::newRow("a number") << "45356" << "";
        QTest::newRow("a time alone") << "14:30:00" << "";
    }
    void dateNormaliser()
    {
        QFETCH(QString, cell);
        QFETCH(QString, date);
        // Static, so no form is needed.
        QCOMPARE(WorkbookEntry::workbookDate(cell), date);
    }

private:
    std::unique_ptr<TestDb> m_db;
    // A raw pointer that `cleanup` deletes.
    FQ_10_add_xls* m_form = nullptr;
};

QTEST_MAIN(TstFq10AddXls)
#include "tst_fq_10_add_xls.moc"
