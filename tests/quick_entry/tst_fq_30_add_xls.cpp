/*
 * Qt Test cases for the workbook entry form: a workbook is loaded into the grid `ms`, rows the
 * form cannot post carry a mark in column `kErr`, and `cmd_chk` posts the rest as movements in
 * `TC1`. Each test gets a fresh `TestDb` from `init`, logged in and seeded, and `cleanup` deletes
 * the form before the database. The results are checked through the message boxes the database's
 * `ui()` records, through `TC1` rows read back by `movements`, and through `stock` totals.
 * `dropMarked` clears the marks the way a user would, so that a second `cmd_chk` click can post.
 */
#include "common/grid.h"
#include "quick_entry/fq_30_add_xls.h"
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

// Resolves a workbook name inside the `quick/` fixture folder.
QString quick(const QString& name)
{
    return fixture(QStringLiteral("quick/") + name);
}

// Every stored movement as "idx|grp|chk|gbn|dat|cst|cod|issued|received|tot|rdx|fle".
QStringList movements(TestDb& t, int after = 41)
{
    // The position list 0 and 7 to 10 names the numeric columns: idx, the two counts, the summed
    // total and rdx. The default of 41 matches the highest number that
    // `materialIssuesAndTransfers` seeds, so only the rows a test adds are returned.
    return t.rows(QStringLiteral("SELECT idx, grp, chk, gbn, dat, cst, cod, cht_cnt, ipt_cnt, cht_tot + ipt_tot, rdx, fle"
                                 " FROM TC1 WHERE idx > ? ORDER BY idx"),
                  {after}, {0, 7, 8, 9, 10});
}

double stock(TestDb& t, const QString& grp, const QString& cod)
{
    // Stock is the received count minus the issued count. COALESCE gives 0 when no row matches, so
    // an unknown item reads as zero instead of null.
    return t.scalar(QStringLiteral("SELECT COALESCE(SUM(ipt_cnt - cht_cnt), 0) FROM TC1 WHERE grp = ? AND cod = ?"),
                    {grp, cod})
        .toDouble();
}

// Drops every marked row, answering the questions Yes.
void dropMarked(FQ_30_add_xls* f)
{
    // Walks from the last row up and stops at row 1, leaving row 0 alone. If a double-click
    // removes its row, only rows already visited shift.
    for (int r = f->ms->rows() - 1; r >= 1; --r)
        if (!f->ms->text(r, C::kErr).isEmpty())
            emit f->ms->cellDoubleClicked(r, 3);
}

} // namespace

class TstFq30AddXls : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Each test starts from a new database; `QVERIFY2` stops the test with the database's own
        // error text if it could not be opened.
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        seedQuickEntry(*m_db);
    }
    void cleanup()
    {
        // The form is built on the database's context, so it is deleted before the database is
        // reset.
        delete m_form;
        m_form = nullptr;
        m_db.reset();
    }

    // Customers and partners of both kinds take issues, another location a transfer pair;
    // the home location, a supplier and an unknown name are marked. Numbers follow the
    // highest one on file, a pair taking two.
    void materialIssuesAndTransfers()
    {
        // Level 0 opens the material variant; `productIssues` shows that level 1 gives the object
        // name `FR_30_add_xls`.
        FQ_30_add_xls* f = open(0);
        QCOMPARE(f->objectName(), QStringLiteral("FQ_30_add_xls"));
        // Seeds idx 41 with 10 of M1 received at the home location, so new numbers start at 42 and
        // the stock check below has a base.
        m_db->addMovement({.idx = 41, .grp = "본사창고", .chk = "입고", .gbn = "정상", .dat = "2024-01-01", .cst = "공급사",
                           .cod = "M1", .cnt = 10});
        f->loadFrom(quick("issues.xlsx"));
        // Marked rows show an empty kind and `●2`, while rows bound for another location show the
        // kind `관리그룹`.
        QCOMPARE(rowTexts(f->ms, C::kKind, C::kCst),
                 (QStringList{"매출출고||정상|2024-03-05|고객사", "관리그룹||정상|2024-03-05|제2창고",
                              "매입매출||정상|2024-03-05|양방", "관리그룹||정상|2024-03-05|제2창고",
                              "|●2|정상|2024-03-05|본사창고", "|●2|정상|2024-03-05|공급사",
                              "|●2|정상|2024-03-05|없는곳"}));
        // The first click is refused because marks are still present.
        f->cmd_chk->click();
        QCOMPARE(m_db->ui().last(), QStringLiteral("오류 데이터가 존재합니다!"));
        dropMarked(f);
        // The recorded boxes are cleared so that the next comparison sees only the second click.
        m_db->ui().clear();
        f->cmd_chk->click();
        // Four lines are posted but six rows are stored. Each of the two transfers becomes an
        // issue at 본사창고 plus a receipt at 제2창고, and the receipt's rdx holds the issue's idx
        // (44→43, 47→46).
        QCOMPARE(m_db->ui().texts(), (QStringList{"작성된 [4]건의 품목을 등록하시겠습니까?", "등록완료!"}));
        QCOMPARE(movements(*m_db), (QStringList{
                                       "42|본사창고|출고|정상|2024-03-05|고객사|M1|2|0|3000|0|issues.xlsx",
                                       "43|본사창고|출고|이동|2024-03-05|제2창고|M1|3|0|4500|0|issues.xlsx",
                                       "44|제2창고|입고|이동|2024-03-05|본사창고|M1|0|3|4500|43|issues.xlsx",
                                       "45|본사창고|출고|정상|2024-03-05|양방|M2|1|0|2000|0|issues.xlsx",
                                       "46|본사창고|출고|이동|2024-03-05|제2창고|M2|1|0|2000|0|issues.xlsx",
                                       "47|제2창고|입고|이동|2024-03-05|본사창고|M2|0|1|2000|46|issues.xlsx",
                                   }));
        // 10 seeded, minus 2 issued to the customer, minus 3 moved out, gives 5.
        QCOMPARE(stock(*m_db, "본사창고", "M1"), 10.0 - 2 - 3);
        QCOMPARE(stock(*m_db, "제2창고", "M1"), 3.0);
        // A successful post empties the grid.
        QCOMPARE(f->ms->rows(), 0);
    }

    // The product twin: the same form over products, a material's code marked; the last
    // row of a used range that starts on row 3 is read; typed dates stored as yyyy-mm-dd.
    void productIssues_data()
    {
        // The same rows in both workbook formats must give identical results.
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << "products.xlsx";
        QTest::newRow("xls") << "products.xls";
    }
    void productIssues()
    {
        QFETCH(QString, file);
        FQ_30_add_xls* f = open(1);
        QCOMPARE(f->objectName(), QStringLiteral("FR_30_add_xls"));
        f->loadFrom(quick(file));
        // Five of the ten rows are marked, with three different mark texts, and only the three
        // unmarked rows are posted below.
        QCOMPARE(column(f->ms, C::kErr),
                 (QStringList{"", "", "●2", "●2", "●1", "●", "●", "●", "●", ""}));
        // The count label shows the rows loaded, marked rows included.
        QCOMPARE(f->la_cnt->text(), QStringLiteral("10"));
        QCOMPARE(f->ms->text(9, C::kCod), QStringLiteral("M1"));
        // Row 9, the last one read, keeps its code while its name column stays empty.
        QCOMPARE(f->ms->text(9, C::kNam), QString());
        dropMarked(f);
        m_db->ui().clear();
        f->cmd_chk->click();
        // Three lines make four rows, because one of them is a transfer pair.
        QCOMPARE(m_db->ui().texts(), (QStringList{"작성된 [3]건의 품목을 등록하시겠습니까?", "등록완료!"}));
        // An empty movement table numbers from 1.
        QCOMPARE(movements(*m_db, 0), (QStringList{
                                       "1|본사창고|출고|정상|2024-03-05|고객사|P1|2|0|6000|0|" + file,
                                       "2|본사창고|출고|이동|2024-03-06|제2창고|P1|1|0|3000|0|" + file,
                                       "3|제2창고|입고|이동|2024-03-06|본사창고|P1|0|1|3000|2|" + file,
                                       "4|본사창고|출고|정상|2024-03-06|양방|P1|4|0|12000|0|" + file,
                                   }));
    }

    // A workbook of a name posted before, in any letter case, is asked about first, before
    // the marks are looked at.
    void reimportQuestion_data()
    {
        // `posted` is the file name stored on the existing movement, and `goOn` is the answer
        // queued for the question.
        QTest::addColumn<QString>("posted");
        QTest::addColumn<bool>("goOn");
        QTest::newRow("no") << "products.xlsx" << false;
        QTest::newRow("yes") << "products.xlsx" << true;
        // The upper-case name is still asked about; the answer No stops the post.
        QTest::newRow("other letter case") << "PRODUCTS.XLSX" << false;
    }
    void reimportQuestion()
    {
        QFETCH(QString, posted);
        QFETCH(bool, goOn);
        FQ_30_add_xls* f = open(1);
        // The earlier movement belongs to another user, so the question depends only on the file
        // name.
        m_db->addMovement({.idx = 1, .grp = "제2창고", .chk = "입고", .gbn = "정상", .dat = "2024-01-01", .cst = "공급사",
                           .cod = "P1", .cnt = 1, .usr = "other", .fle = posted});
        f->loadFrom(quick("products.xlsx"));
        // The answer is queued before the click, so the question box takes it instead of blocking.
        m_db->ui().answers << goOn;
        f->cmd_chk->click();
        QStringList expected{"동일한 이름의 엑셀파일로 등록한 내역이 있습니다! 진행하시겠습니까?"};
        if (goOn)
            expected << "오류 데이터가 존재합니다!";
        // Answering Yes only moves on to the mark check, which refuses because the rows were not
        // dropped.
        QCOMPARE(m_db->ui().texts(), expected);
        // In every case nothing new is written, and the seeded row stays the only one.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TC1")).toInt(), 1);
    }

    void emptySheetRefuses()
    {
        FQ_30_add_xls* f = open(1);
        f->loadFrom(quick("empty.xlsx"));
        // An empty sheet loads zero rows, and posting is refused with its own message.
        QCOMPARE(f->la_cnt->text(), QStringLiteral("0"));
        f->cmd_chk->click();
        QCOMPARE(m_db->ui().texts(), QStringList{"등록할 내용이 존재하지 않습니다!"});
    }

private:
    FQ_30_add_xls* open(int level)
    {
        // The form is kept in `m_form` so that `cleanup` deletes it even when a test fails midway.
        m_form = new FQ_30_add_xls(m_db->ctx(), level);
        showAtHome(m_form);
        return m_form;
    }

    std::unique_ptr<TestDb> m_db;
    FQ_30_add_xls* m_form = nullptr;
};

QTEST_MAIN(TstFq30AddXls)
#include "tst_fq_30_add_xls.moc"
