/*
 * Tests FB_30_add2, which reads a product's header and bill lines from an xlsx or xls workbook and
 * saves them to TB2 and LK1. Each test starts from a fresh seeded database and a dialog shown in
 * add mode, with a RefreshCounter as its opener. That lets a test check both the stored rows and
 * when the opener is told to list again. Workbooks arrive either through cmd_xls with a file
 * queued on the scripted UI or directly through loadFrom. Saving then runs the header, line and
 * code checks before asking and writing.
 */
#include "common/grid.h"
#include "master/fb_30_add2.h"
#include "form_helpers.h"
#include "quick_entry_seed.h"
#include "test_db.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// Every data row as "ERR|quantity|code|name".
QStringList lines(const Grid* ms)
{
    // Columns 1 to 4 of every data row; column 1 holds the error mark and is empty on a good line.
    return rowTexts(ms, 1, 4);
}

QStringList bomOf(TestDb& t, const QString& product)
{
    Recordset r;
    t.db().query(QStringLiteral("SELECT scod, cnt FROM LK1 WHERE mcod = ? ORDER BY scod"), {product}, &r);
    QStringList out;
    for (; !r.eof(); r.next())
        out << r.value(0).toString() + QLatin1Char('=') + QString::number(r.value(1).toDouble());
    return out;
}

} // namespace

class TstFb30Add2 : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        // The tests below need TB2 to hold materials M1 to M3 and a product P-OLD, and LK1 to
        // start empty.
        seedProductWorkbooks(*m_db);
        // A fresh counter for each test; showDialog gets it as the opener whose refresh count the
        // tests read.
        m_opener = RefreshCounter();
        m_dialog = showDialog(new FB_30_add2(m_db->ctx()), QString(), QStringLiteral("add"), &m_opener);
        // The focus checks need the dialog to be the active window.
        QVERIFY(QTest::qWaitForWindowActive(m_dialog));
    }
    void cleanup()
    {
        // m_dialog is a QPointer, so a dialog already destroyed leaves it null and the delete does
        // nothing.
        delete m_dialog;
        m_db.reset();
    }

    void readsAndSavesAProduct_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << "product.xlsx";
        QTest::newRow("xls") << "product.xls";
    }
    void readsAndSavesAProduct()
    {
        QFETCH(QString, file);
        FB_30_add2* d = m_dialog;
        QCOMPARE(d->windowTitle(), QStringLiteral("엑셀파일로등록"));
        QCOMPARE(d->la_cnt->text(), QStringLiteral("0"));
        // The queued path answers the file chooser that cmd_xls opens.
        m_db->ui().files << fixture(QStringLiteral("product/") + file);
        d->cmd_xls->click();
        // The chosen path is shown in t_ser.
        QCOMPARE(d->t_ser->text(), fixture(QStringLiteral("product/") + file));
        QCOMPARE((QStringList{d->t_gbn->text(), d->t_cod->text(), d->t_nam->text(), d->t_kyu->text(),
                              d->t_dan->text(), d->t_ipt->text(), d->t_cht->text(), d->t_stc->text(),
                              d->t_big->text()}),
                 (QStringList{"완제품", "P-100", "조립품 A", "100x50", "EA", "1500", "2000.5", "10", "시험용"}));
        // Sorted by code; the rows holding only a code or only a quantity are no lines.
        QCOMPARE(lines(d->ms), (QStringList{"|2.125|M1|볼트 M8", "|1|M2|너트 M8", "|4|M3|와셔"}));
        // Column 1's header is ERR, the mark column.
        QCOMPARE(d->ms->text(0, 1), QStringLiteral("ERR"));
        QCOMPARE(d->la_cnt->text(), QStringLiteral("3"));

        d->cmd_chk->click();
        QCOMPARE(m_db->ui().last(), QStringLiteral("작성된 내용을 등록하시겠습니까?"));
        Recordset r;
        QCOMPARE(m_db->db().query(QStringLiteral("SELECT lev, gbn, nam, kyu, dan, ipt, cht, stc, big FROM TB2"
                                                 " WHERE cod = 'P-100'"),
                                  {}, &r),
                 Found::Row);
        // lev comes back as 1, so a workbook product is stored at the product level.
        QCOMPARE(r.value(0).toInt(), 1);
        QCOMPARE(r.value(2).toString(), QStringLiteral("조립품 A"));
        QCOMPARE(r.value(6).toDouble(), 2000.5);
        QCOMPARE(r.value(7).toDouble(), 10.0);
        // The quantity as the workbook holds it, not rounded to the shown places.
        QCOMPARE(bomOf(*m_db, QStringLiteral("P-100")), (QStringList{"M1=2.125", "M2=1", "M3=4"}));

        // Emptied for the next workbook, and the list refreshed once when it closes.
        QCOMPARE(d->saved, 1);
        QCOMPARE(d->la_cnt->text(), QStringLiteral("0"));
        QCOMPARE(d->t_cod->text(), QString());
        QCOMPARE(d->t_ser->text(), QString());
        QCOMPARE(d->ms->rows(), 0);
        // The save alone does not refresh the opener; closing with cmd_can after a save does,
        // exactly once.
        QCOMPARE(m_opener.refreshed, 0);
        d->cmd_can->click();
        QCOMPARE(m_opener.refreshed, 1);
    }

    // Codes are checked as they stand in the sheet and quantities keep their sign: a
    // cell that would pass only after cleaning is marked, never stored as another value.
    void marksBadLines()
    {
        FB_30_add2* d = m_dialog;
        // loadFrom reads the path directly, without the chooser.
        d->loadFrom(fixture("product/bad_lines.xlsx"));
        // Rows sort by code text as it stands, so "#M2" comes first. A mark goes on a stray
        // character in the code, a negative, zero or non-numeric quantity, an unknown code and a
        // product's code; only the clean M1 line has none, and names show only for codes found as
        // materials.
        QCOMPARE(lines(d->ms), (QStringList{
                                   "●|3|#M2|",
                                   "|1|M1|볼트 M8",
                                   "●|1|M1'|",
                                   "●|-2|M2|너트 M8",
                                   "●|두개|M3|와셔",
                                   "●|0|M3|와셔",
                                   "●|1|NOPE|",
                                   "●|1|P-OLD|",
                               }));
        // la_cnt counts every line read, marked ones included.
        QCOMPARE(d->la_cnt->text(), QStringLiteral("8"));
        d->cmd_chk->click();
        // A marked line stops the save before any question, so the error-data message is the only
        // one shown.
        QCOMPARE(m_db->ui().texts(), QStringList{"오류 데이터가 존재합니다!"});
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TB2 WHERE cod = 'P-200'")).toInt(), 0);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // change is "box=text" to overwrite a header box, "reload" to cancel a second chooser,
        // "no" to decline the question, or empty. focus names the box expected to take focus, and
        // is empty where focus is not checked.
        QTest::newRow("empty group") << "product.xlsx" << "t_gbn=" << "구분이 비어있습니다!" << "t_gbn";
        // The cleaning removes the two quotes in the code box, which leaves the code empty.
        QTest::newRow("code cleaned away") << "product.xlsx" << "t_cod=''" << "코드가 비어있습니다!" << "t_cod";
        QTest::newRow("empty unit") << "product.xlsx" << "t_dan=" << "단위가 비어있습니다!" << "t_dan";
        QTest::newRow("receipt price of 1e200") << "product.xlsx" << "t_ipt=1e200" << "입고단가가 올바르지 않습니다!"
                                                << "t_ipt";
        // 1,000,000,000,000 is past the limit on figures and is refused, as 1e200 is above.
        QTest::newRow("target stock one past the limit") << "product.xlsx" << "t_stc=1,000,000,000,000"
                                                         << "적정재고가 올바르지 않습니다!" << "t_stc";
        QTest::newRow("no line") << "no_lines.xlsx" << "" << "연결된 하위품목이 존재하지 않습니다!" << "";
        QTest::newRow("read, then chooser cancelled") << "product.xlsx" << "reload" << "연결된 하위품목이 존재하지 않습니다!"
                                                      << "";
        QTest::newRow("product code on file") << "product.xlsx" << "t_cod=P-OLD" << "동일한 코드가 존재합니다!"
                                              << "t_cod";
        // The code check ignores case and covers materials, so m1 collides with M1.
        QTest::newRow("material code, other case") << "product.xlsx" << "t_cod=m1" << "동일한 코드가 존재합니다!"
                                                   << "t_cod";
        // duplicate.xlsx holds M2 twice, and the message names it.
        QTest::newRow("same material twice") << "duplicate.xlsx" << "" << "[M2]중복된 코드가 존재합니다!" << "";
        QTest::newRow("answered no") << "product.xlsx" << "no" << "작성된 내용을 등록하시겠습니까?" << "";
    }
    void refusals()
    {
        QFETCH(QString, file);
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        FB_30_add2* d = m_dialog;
        d->loadFrom(fixture(QStringLiteral("product/") + file));
        if (change == QLatin1String("reload")) {
            // With no file queued the chooser returns nothing, and the lines read before are
            // dropped.
            d->cmd_xls->click(); // no file chosen
            QCOMPARE(d->la_cnt->text(), QStringLiteral("0"));
            QCOMPARE(d->ms->rows(), 0);
        } else if (change == QLatin1String("no")) {
            m_db->ui().answers << false;
        } else if (change.contains(QLatin1Char('='))) {
            const QString box = change.section(QLatin1Char('='), 0, 0);
            // The box is found by its object name and gets the text after the first =.
            d->findChild<QLineEdit*>(box)->setText(change.section(QLatin1Char('='), 1));
        }
        // Counted before the save so each refusal can be shown to leave TB2 unchanged.
        const int products = m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TB2")).toInt();
        d->cmd_chk->click();
        QCOMPARE(m_db->ui().last(), message);
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        if (file == QLatin1String("duplicate.xlsx")) {
            // Sorted M1, M2, M2, M3: the upper of the pair is selected.
            QCOMPARE(d->ms->row(), 2);
            QCOMPARE(d->ms->text(2, 3), QStringLiteral("M2"));
        }
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TB2")).toInt(), products);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM LK1")).toInt(), 0);
        // saved stays 0 after every refusal.
        QCOMPARE(d->saved, 0);
    }

    // A price that is no number becomes 0 at the save; one with digit grouping is kept.
    void oneLineWithCorrectedPrices()
    {
        FB_30_add2* d = m_dialog;
        d->loadFrom(fixture("product/one_line.xlsx"));
        // Prices are shown as the workbook gives them; they are converted only at the save.
        QCOMPARE(d->t_ipt->text(), QStringLiteral("1,500"));
        QCOMPARE(d->t_cht->text(), QStringLiteral("비쌈"));
        d->cmd_chk->click();
        QCOMPARE(d->saved, 1);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT ipt FROM TB2 WHERE cod = 'P-400'")).toDouble(), 1500.0);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT cht FROM TB2 WHERE cod = 'P-400'")).toDouble(), 0.0);
        QCOMPARE(bomOf(*m_db, QStringLiteral("P-400")), QStringList{"M2=5"});
    }

    // The code check guards the insert: when it cannot run, nothing is asked or written.
    void failedCodeLookupStopsTheSave()
    {
        FB_30_add2* d = m_dialog;
        d->loadFrom(fixture("product/product.xlsx"));
        // With TB2 renamed the code check has no table, so the save must stop with a
        // register-failed message.
        m_db->exec(QStringLiteral("ALTER TABLE TB2 RENAME TO TB2_away"));
        // Cleared so the single message counted is the failure.
        m_db->ui().clear();
        d->cmd_chk->click();
        QCOMPARE(m_db->ui().messages.size(), 1);
        QVERIFY2(m_db->ui().last().startsWith(QStringLiteral("등록실패!-")), qPrintable(m_db->ui().last()));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM LK1")).toInt(), 0);
    }

    void keyboard()
    {
        FB_30_add2* d = m_dialog;
        d->t_gbn->setFocus();
        QStringList walked;
        // Nine presses of Enter walk the header boxes in order and end on the save button without
        // pressing it.
        for (int i = 0; i < 9; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            walked << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(walked, (QStringList{"t_cod", "t_nam", "t_kyu", "t_dan", "t_ipt", "t_cht", "t_stc", "t_big",
                                      "cmd_chk"}));
        QPointer<FB_30_add2> alive(d);
        // Escape closes the dialog; with nothing saved, the opener is not refreshed.
        QTest::keyClick(d->t_nam, Qt::Key_Escape);
        QVERIFY(!d->isVisible());
        QCOMPARE(m_opener.refreshed, 0);
    }

private:
    std::unique_ptr<TestDb> m_db;
    // A QPointer, so cleanup can tell when the dialog is already destroyed.
    QPointer<FB_30_add2> m_dialog;
    // Counts how often the dialog asks its opener to list again.
    RefreshCounter m_opener;
};

QTEST_MAIN(TstFb30Add2)
#include "tst_fb_30_add2.moc"
