/*
 * Drives the product-to-material requirements form, FB_40, through a Qt Test suite against a fresh
 * test database built for each test. init seeds two locations, four materials, five products, a
 * bill of materials and stock movements, then opens the form; cleanup destroys the form before the
 * database. The helpers in the anonymous namespace add products to the entry list the way the
 * picker would, and read the entry table (ms_tmp) and the result grid (ms) back as joined strings
 * for comparison. The tests cover picking and the list limit, the calculation per location, empty
 * and failing queries, keeping sessions apart in LK_TMP, the quantity dialog's checks and
 * rounding, removal of an entry, and export and reset.
 */
#include "common/grid.h"
#include "common/pickers.h"
#include "master/fb_40.h"
#include "master/pop05_chk.h"
#include "form_helpers.h"
#include "test_db.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// Product codes and names, used both to seed the products in init and to name entries in list; P4
// gets no BOM lines and P3's apostrophe tests quoting.
const char* const kNames[][2] = {
    {"P1", "볼트세트"}, {"P2", "너트세트"}, {"P3", "O'Brien 세트"}, {"P4", "빈 제품"}, {"P5", "와셔세트"},
};

// Linear lookup in kNames; a code not in the table, such as the X codes filled in later, gets an
// empty name.
QString nameOf(const QString& cod)
{
    for (const auto& n : kNames)
        if (cod == QLatin1String(n[0]))
            return QString::fromUtf8(n[1]);
    return QString();
}

// Builds the value that takeItem receives, as if handed back by the picker.
PickedItem picked(const QString& cod, const QString& nam)
{
    PickedItem item;
    item.cod = cod;
    item.nam = nam;
    return item;
}

// Lists the products as the picker would hand them back, then sets the quantities.
// Entries read "code=quantity text".
void list(FB_40& f, const QStringList& entries)
{
    for (const QString& e : entries) {
        const QString cod = e.section(QLatin1Char('='), 0, 0);
        f.takeItem(picked(cod, nameOf(cod)));
        // The quantity goes to row entryCount(), which after a successful takeItem is the entry
        // just added.
        f.setQuantity(f.entryCount(), e.section(QLatin1Char('='), 1));
    }
}

// The listed products as "quantity|code|name".
QStringList entries(const FB_40& f)
{
    QStringList out;
    // Row 0 is the header; rows with an empty code column are the unused slots of the fixed-size
    // table and are skipped.
    for (int r = 1; r < f.ms_tmp->rows(); ++r)
        if (!f.ms_tmp->text(r, 2).isEmpty())
            out << QStringList{f.ms_tmp->text(r, 1), f.ms_tmp->text(r, 2), f.ms_tmp->text(r, 3)}.join(QLatin1Char('|'));
    return out;
}

// The result as "code|need|stock|shortage".
QStringList result(const FB_40& f)
{
    QStringList out;
    // Column 5 holds the code even though it is listed first here, so the strings read code, need,
    // stock, shortage.
    for (int r = 1; r < f.ms->rows(); ++r)
        out << QStringList{f.ms->text(r, 5), f.ms->text(r, 1), f.ms->text(r, 2), f.ms->text(r, 3)}.join(QLatin1Char('|'));
    return out;
}

} // namespace

class TstFb40 : public QObject {
    Q_OBJECT
private slots:
    // Test mode redirects QStandardPaths to test locations, so the suite does not touch the user's
    // real files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        // One decimal place, which is why every quantity and stock value below shows as "7.0",
        // "2.3" and so on.
        m_db->ctx().cfg_dot_cnt = 1;
        TestDb& t = *m_db;
        t.addLocations({QStringLiteral("본사"), QStringLiteral("제2공장")});
        const char* const materials[][2] = {{"M1", "볼트"}, {"M2", "너트"}, {"M3", "와셔"}, {"M4", "스프링"}};
        for (const auto& m : materials)
            t.addItems({{0, "부품", m[0], m[1], "k", "EA", 0, 0, 0, "b"}});
        for (const auto& p : kNames)
            t.addItems({{.lev = 1, .gbn = "완제품", .cod = p[0], .nam = p[1], .dan = "SET"}});
        // Per-unit material counts; M1 is shared by P1 and P2, and P4 has no lines at all.
        t.addBom({{"P1", "M1", 2}, {"P1", "M2", 1}, {"P2", "M1", 3}, {"P2", "M3", 0.5}, {"P3", "M2", 1}, {"P5", "M4", 1}});
        // Closed movements count like open ones; a negative quantity is an issue.
        const struct {
            int idx;
            const char* grp;
            const char* cod;
            double n;
            const char* mgm;
        } moves[] = {{1, "본사", "M1", 100, "Y"}, {2, "본사", "M1", -10, "N"},   {3, "본사", "M2", 5, "N"},
                     {4, "제2공장", "M3", 50, "N"}, {5, "제2공장", "M1", 7, "N"}};
        // A positive amount becomes an "입고" movement and a negative one an "출고" movement of the
        // absolute amount. This gives M1 at 본사 a stock of 100 - 10 = 90, counting the closed first
        // move, while 제2공장 holds 7 of M1 and 50 of M3.
        for (const auto& m : moves)
            t.addMovement({.idx = m.idx, .grp = m.grp, .chk = m.n > 0 ? "입고" : "출고", .mgm = m.mgm, .gbn = "정상",
                           .dat = "2026-01-05", .cod = m.cod, .cnt = m.n > 0 ? m.n : -m.n});
        m_form = new FB_40(m_db->ctx());
        m_form->resize(1400, 800);
        m_form->show();
    }
    void cleanup()
    {
        // The form goes first: destroying it removes its LK_TMP rows (sessionsDoNotMix checks
        // this), which needs the database still open.
        delete m_form;
        flushDeletes();
        m_db.reset();
    }

    void pickerListsEachProductOnce()
    {
        FB_40* f = m_form;
        // The first location is selected by default.
        QCOMPARE(f->t_location->currentText(), QStringLiteral("본사"));
        // Queues a driver for the next modal picker; it selects the row whose column 3 matches the
        // code and hands that item back.
        auto choose = [this](const QString& cod) {
            m_db->ui().modalDrivers << [cod](QDialog* d) {
                auto* w = qobject_cast<PickerWindow*>(d);
                for (int r = 1; w && r < w->ms->rows(); ++r)
                    if (w->ms->text(r, 3) == cod) {
                        w->ms->setCurrent(r, 3);
                        w->handBack();
                    }
                return 1;
            };
        };
        // P1 is picked twice, so the second pick must be ignored as a duplicate.
        for (const char* cod : {"P1", "P1", "P2"}) {
            f->t_ser->setText(QStringLiteral(" 세트 "));
            choose(QString::fromLatin1(cod));
            QTest::keyClick(f->t_ser, Qt::Key_Return);
        }
        // The search text is trimmed of its surrounding spaces.
        QCOMPARE(f->t_ser->text(), QStringLiteral("세트"));
        QCOMPARE(entries(*f), (QStringList{"1|P1|볼트세트", "1|P2|너트세트"}));
        QCOMPARE(f->la_cnt->text(), QStringLiteral("2"));

        // A full list takes nothing more.
        for (int i = 3; i <= 100; ++i)
            f->takeItem(picked(QStringLiteral("X%1").arg(i), QStringLiteral("x")));
        // X3 to X100 are 98 items, which with P1 and P2 fill the list to 100.
        QCOMPARE(f->la_cnt->text(), QStringLiteral("100"));
        f->takeItem(picked(QStringLiteral("P5"), QStringLiteral("와셔세트")));
        QCOMPARE(f->entryCount(), 100);
        // The table keeps a header row plus 100 slots whatever the number of entries.
        QCOMPARE(f->ms_tmp->rows(), 101);
    }

    void noLocationRefusesThePicker()
    {
        delete m_form;
        // With the location table emptied, the new form's combo falls back to its placeholder
        // text.
        m_db->exec(QStringLiteral("DELETE FROM TB1"));
        m_form = new FB_40(m_db->ctx());
        QCOMPARE(m_form->t_location->currentText(), QStringLiteral("관리그룹없음"));
        QTest::keyClick(m_form->t_ser, Qt::Key_Return);
        // Return in the search field gives exactly one message, and no picker is opened.
        QCOMPARE(m_db->ui().texts(), QStringList{"관리그룹이 존재하지 않습니다!"});
        QVERIFY(m_db->ui().shownModal.isEmpty());
    }

    void calculates_data()
    {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("location");
        QTest::addColumn<QStringList>("rows");
        // Worked case: M1 needs 2×2 + 3×1 = 7 against a stock of 90, leaving 83; M2 needs 2
        // against 5; M3 needs 0.5 against 0, so its shortage goes negative.
        QTest::newRow("shared material summed") << QStringList{"P1=2", "P2=1"} << 0
                                                << QStringList{"M1|7.0|90.0|83.0", "M2|2.0|5.0|3.0", "M3|0.5|0.0|-0.5"};
        // Index 1 is 제2공장, so the same needs are set against that location's stock of 7 M1, no M2
        // and 50 M3.
        QTest::newRow("stock of the chosen location") << QStringList{"P1=2", "P2=1"} << 1
                                                      << QStringList{"M1|7.0|7.0|0.0", "M2|2.0|0.0|-2.0",
                                                                     "M3|0.5|50.0|49.5"};
        // A material with no movements still appears, with a stock of 0.
        QTest::newRow("material without movements") << QStringList{"P5=4"} << 0 << QStringList{"M4|4.0|0.0|-4.0"};
        QTest::newRow("name with apostrophe") << QStringList{"P3=3"} << 0 << QStringList{"M2|3.0|5.0|2.0"};
        QTest::newRow("product without lines adds nothing") << QStringList{"P4=9", "P3=1"} << 0
                                                            << QStringList{"M2|1.0|5.0|4.0"};
        // A quantity typed with digit grouping is carried through unchanged into the need and the
        // shortage.
        QTest::newRow("grouped quantity") << QStringList{"P5=1,200.5"} << 0 << QStringList{"M4|1,200.5|0.0|-1,200.5"};
    }
    void calculates()
    {
        QFETCH(QStringList, listed);
        QFETCH(int, location);
        QFETCH(QStringList, rows);
        FB_40* f = m_form;
        list(*f, listed);
        // The location is chosen after listing, so the calculation must read the combo when
        // cmd_add runs, not when entries are added.
        f->t_location->setCurrentIndex(location);
        f->cmd_add->click();
        QCOMPARE(m_db->ui().texts(), QStringList());
        QCOMPARE(result(*f), rows);
        QCOMPARE(f->la_inf->text(), QStringLiteral("검색건수: %1건").arg(rows.size()));
        QCOMPARE((QStringList{f->ms->text(0, 1), f->ms->text(0, 2), f->ms->text(0, 3), f->ms->text(0, 5)}),
                 (QStringList{"소요량", "현재고", "과부족", "코    드"}));
        // The first result row also carries the material's other fields, with column 4 hidden by a
        // zero width.
        QCOMPARE((QStringList{f->ms->text(1, 4), f->ms->text(1, 7), f->ms->text(1, 8), f->ms->text(1, 9)}),
                 (QStringList{"부품", "k", "EA", "b"}));
        QCOMPARE(f->ms->colWidth(4), 0);
        // The entries stand in the table under this form's key, names as listed.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM LK_TMP WHERE ses = ?"), {f->session()}).toInt(),
                 listed.size());
    }

    void nothingFoundClearsTheResult()
    {
        FB_40* f = m_form;
        f->cmd_add->click();
        // With no entries, the calculation refuses with a message instead of running.
        QCOMPARE(m_db->ui().last(), QStringLiteral("처리할 대상제품이 없습니다!"));
        list(*f, {"P1=1"});
        f->cmd_add->click();
        // A header plus two material rows, M1 and M2, for P1.
        QCOMPARE(f->ms->rows(), 3);
        f->removeEntry(1);
        list(*f, {"P4=1"});
        f->cmd_add->click();
        QCOMPARE(f->la_inf->text(), QStringLiteral("프로그램에서 데이터를 검색하지 못하였습니다!"));
        // P4 has no BOM lines, so the result is emptied completely, header included.
        QCOMPARE(f->ms->rows(), 0);
    }

    // A query that fails is an error, never "nothing needed", and leaves no earlier result.
    void failedQueryIsReported()
    {
        FB_40* f = m_form;
        list(*f, {"P1=1"});
        f->cmd_add->click();
        QCOMPARE(f->ms->rows(), 3);
        // Renaming TC1 breaks the BOM query for the next run.
        m_db->exec(QStringLiteral("ALTER TABLE TC1 RENAME TO TC1_gone"));
        f->cmd_add->click();
        QCOMPARE(m_db->ui().texts().size(), 1);
        QVERIFY2(m_db->ui().last().startsWith(QStringLiteral("프로그램이 BOM정보를 로드하지 못하였습니다!")),
                 qPrintable(m_db->ui().last()));
        // A failure must not be reported as "nothing found", and the earlier three rows must be
        // cleared.
        QVERIFY(f->la_inf->text() != QStringLiteral("프로그램에서 데이터를 검색하지 못하였습니다!"));
        QCOMPARE(f->ms->rows(), 0);
    }

    // Each form keeps its own entries: another form's, or another workstation's written
    // in between, neither change this form's result nor are touched by it.
    void sessionsDoNotMix()
    {
        FB_40* a = m_form;
        auto b = std::make_unique<FB_40>(m_db->ctx());
        QVERIFY(a->session() != b->session());
        list(*a, {"P1=1"});
        list(*b, {"P2=2"});
        a->cmd_add->click();
        std::unique_ptr<Db> other = m_db->another();
        // A row written over a second connection under another workstation's session, which
        // neither form's result may include.
        QVERIFY(other->exec(QStringLiteral("INSERT INTO LK_TMP (cod, nam, cnt, ses) VALUES ('P1', 'x', 1000, 'ws-2')"))
                >= 0);
        b->cmd_add->click();
        // b lists only P2 at 2: M1 needs 3×2 = 6 and M3 needs 0.5×2 = 1, unaffected by a's P1 or
        // the 1000 P1 of ws-2.
        QCOMPARE(result(*b), (QStringList{"M1|6.0|90.0|84.0", "M3|1.0|0.0|-1.0"}));
        a->cmd_add->click();
        QCOMPARE(result(*a), (QStringList{"M1|2.0|90.0|88.0", "M2|1.0|5.0|4.0"}));
        auto count = [this](const QString& ses) {
            return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM LK_TMP WHERE ses = ?"), {ses}).toInt();
        };
        // Running a calculation again does not duplicate a form's rows; each session still holds
        // one.
        QCOMPARE(count(a->session()), 1);
        QCOMPARE(count(b->session()), 1);
        QCOMPARE(count(QStringLiteral("ws-2")), 1);
        // A form's entries go with it.
        const QString gone = b->session();
        // Destroying b deletes only its own session's rows.
        b.reset();
        QCOMPARE(count(gone), 0);
        QCOMPARE(count(a->session()), 1);
        QCOMPARE(count(QStringLiteral("ws-2")), 1);
    }

    void quantityDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // empty: refused
        // With one decimal place, 2.25 rounds to 2.3.
        QTest::newRow("rounded to the places") << "2.25" << "2.3";
        QTest::newRow("digit grouping") << "1,234.56" << "1,234.6";
        QTest::newRow("zero") << "0" << "";
        // The list would show 0.0 and the calculation would make nothing of it.
        QTest::newRow("shows as zero") << "0.04" << "";
        QTest::newRow("rounds up to the last place") << "0.05" << "0.1";
        QTest::newRow("negative") << "-1" << "";
        QTest::newRow("no number") << "두개" << "";
        // The largest accepted value; one more, as in the next row, is refused.
        QTest::newRow("at the limit") << "999999999999" << "999,999,999,999.0";
        QTest::newRow("one past the limit") << "1,000,000,000,000" << "";
        QTest::newRow("1e200") << "1e200" << "";
    }
    void quantityDialog()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        FB_40* f = m_form;
        list(*f, {"P3=1"});
        f->editEntry(1);
        QCOMPARE(m_db->ui().shownModal.size(), 1);
        QPointer<POP05_chk> d = qobject_cast<POP05_chk*>(m_db->ui().shownModal.last());
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("제품수량설정"));
        QCOMPARE((QStringList{d->t_row->text(), d->t_cod->text(), d->t_nam->text(), d->t_cnt->text()}),
                 (QStringList{"1", "P3", "O'Brien 세트", "1"}));
        // Typing alone changes nothing; only cmd_chk applies the value.
        d->t_cnt->setText(typed);
        d->cmd_chk->click();
        // A refused value leaves the dialog open and the entry's quantity at its old "1".
        if (shown.isEmpty()) {
            QCOMPARE(m_db->ui().last(), QStringLiteral("수량을 확인하세요!"));
            QVERIFY(d->isVisible());
            QCOMPARE(f->ms_tmp->text(1, 1), QStringLiteral("1"));
            d->cmd_can->click();
            return;
        }
        QVERIFY(!d->isVisible());
        QCOMPARE(f->ms_tmp->text(1, 1), shown);
        // The calculation uses the quantity as shown.
        f->cmd_add->click();
        // P3 needs one M2 per set, so the need equals the quantity exactly as shown after
        // rounding.
        QCOMPARE(f->ms->text(1, 1), shown);
    }

    void removingAnEntryMovesTheOthersUp()
    {
        FB_40* f = m_form;
        list(*f, {"P1=1", "P2=2", "P3=3"});
        f->editEntry(1);
        auto* d = qobject_cast<POP05_chk*>(m_db->ui().shownModal.last());
        QVERIFY(d);
        // Check1 deletes the entry that the dialog was opened for and closes the dialog.
        d->Check1->click();
        QVERIFY(!d->isVisible());
        QCOMPARE(entries(*f), (QStringList{"2|P2|너트세트", "3|P3|O'Brien 세트"}));
        QCOMPARE(f->la_cnt->text(), QStringLiteral("2"));
        // Removal shifts the later entries up but keeps the table at 101 rows.
        QCOMPARE(f->ms_tmp->rows(), 101);
        f->cmd_add->click();
        // P2 at 2 gives M1 6 and M3 1; P3 at 3 gives M2 3 against a stock of 5.
        QCOMPARE(result(*f), (QStringList{"M1|6.0|90.0|84.0", "M2|3.0|5.0|2.0", "M3|1.0|0.0|-1.0"}));
    }

    void exportAndReset()
    {
        FB_40* f = m_form;
        list(*f, {"P1=1"});
        f->cmd_add->click();
        m_db->login(QStringLiteral("통합관리"), QStringLiteral("01111"));
        // The user logged in just before is refused export with a message.
        f->c_xls->click();
        QCOMPARE(m_db->ui().last(), QStringLiteral("프로그램에서 승인할 수 없는 사용자입니다!"));
        // A refused or completed export leaves the checkbox unchecked, so it acts as a button.
        QVERIFY(!f->c_xls->isChecked());
        m_db->login();
        f->c_xls->click();
        // With the default login, one export output is opened.
        QCOMPARE(m_db->ui().opened.size(), 1);
        QVERIFY(!f->c_xls->isChecked());

        // cmd_fnd resets the status labels, the entries and the result, and keeps the selected
        // location.
        f->cmd_fnd->click();
        QCOMPARE(f->la_inf->text(), QStringLiteral("검색대기중..."));
        QCOMPARE(f->la_cnt->text(), QStringLiteral("0"));
        QCOMPARE(f->entryCount(), 0);
        QCOMPARE(f->ms->rows(), 0);
        QCOMPARE(f->t_location->currentText(), QStringLiteral("본사"));
        // After the reset, export has nothing to write and says so.
        f->c_xls->click();
        QCOMPARE(m_db->ui().last(), QStringLiteral("엑셀로 변환할 내용이 없습니다!"));
    }

private:
    std::unique_ptr<TestDb> m_db;
    // A QPointer becomes null if the form is deleted elsewhere, so the delete in cleanup is
    // harmless then.
    QPointer<FB_40> m_form;
};

// Generates main, which creates the QApplication the widgets need and runs every private slot as a
// test.
QTEST_MAIN(TstFb40)
#include "tst_fb_40.moc"
