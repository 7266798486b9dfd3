/*
 * Tests the product editor FB_30_add_edt as FB_30 opens it for a new product or an edit. It covers
 * the material search grid ms, the POP04_con quantity dialog that Enter in that grid opens, the
 * bill grid ms_set and the save with its header checks. pick drives a material into the bill the
 * way a user does: it queues a modal driver that types the quantity and records in m_picked
 * whether the dialog took it. The tests then read the grids, the scripted UI's messages and the
 * rows in TB2 and LK1. init seeds three materials and the product P-01 with two lines.
 */
#include "common/grid.h"
#include "master/fb_30.h"
#include "master/fb_30_add_edt.h"
#include "master/pop04_con.h"
#include "form_helpers.h"
#include "test_db.h"
#include "twin_keys.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

// Fills group, code, name and unit and leaves the figures empty; that is enough for the save to
// pass the header checks these tests do not target.
void fillHeader(FB_30_add_edt* d, const QString& cod)
{
    d->t_gbn->setText(QStringLiteral("프레임"));
    d->t_cod->setText(cod);
    d->t_nam->setText(QStringLiteral("Frame ") + cod);
    d->t_dan->setText(QStringLiteral("SET"));
}

} // namespace

class TstFB_30_add_edt : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDb> m_db;
    // What the last quantity dialog was left with.
    bool m_picked = false;

    ScriptedUi& ui() { return m_db->ui(); }

    // Opens the editor through a list button; when a code is given, the list row holding it is
    // made current first (grid row 0 is the header, hence the + 1).
    FB_30_add_edt* open(FB_30& f, QToolButton* button, const QString& code = QString())
    {
        if (!code.isEmpty())
            f.ms->setCurrent(int(column(f.ms, 2).indexOf(code)) + 1);
        button->click();
        return ui().lastShown<FB_30_add_edt>();
    }

    // Picks a material in the editor's search grid and types its quantity, as the user
    // does: Enter in the grid opens the quantity dialog, OK closes it when it takes the
    // quantity (a refused quantity is then given up with Esc).
    void pick(FB_30_add_edt* d, const QString& code, const QString& quantity)
    {
        selectRow(d->ms, 2, code);
        // A failed selection has already failed the test; returning here avoids queueing a driver
        // for a dialog that never opens.
        if (QTest::currentTestFailed())
            return;
        m_picked = false;
        // The driver handles the next modal dialog shown and returns 0 for anything that is not
        // the quantity dialog.
        ui().modalDrivers << [this, quantity](QDialog* dialog) {
            auto* p = qobject_cast<POP04_con*>(dialog);
            if (!p)
                return 0;
            p->t_cnt->setText(quantity);
            p->cmd_chk->click();
            m_picked = p->result() == QDialog::Accepted;
            if (!m_picked)
                QTest::keyClick(p, Qt::Key_Escape);
            return p->result();
        };
        QTest::keyClick(d->ms, Qt::Key_Return);
        // An empty queue shows that a shown dialog took the driver, so Enter did open one.
        QVERIFY(ui().modalDrivers.isEmpty());
    }

    QVariant stored(const QString& sql, const QVariantList& params = {}) { return m_db->scalar(sql, params); }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        // M-1's issue price 12.5 and P-01's receipt price 1234.567 let the tests see places on
        // screen and exact values in storage. P-01's specification contains 볼트, which the material
        // search must still not list.
        m_db->addItems({{0, "볼트", "M-1", "볼트 M8", "8mm", "EA", 10, 12.5, 0, ""},
                        {0, "너트", "M-2", "너트 M8", "8mm", "EA", 5, 0, 0, ""},
                        {0, "와셔", "M-3", "와셔 8", "평", "EA", 1, 0, 0, ""},
                        {1, "프레임", "P-01", "Frame", "볼트 세트", "SET", 1234.567, 2000, 2.5, ""}});
        // P-01's two lines: M-1 at a quarter and M-3 at 3.
        m_db->addBom({{"P-01", "M-1", 0.25}, {"P-01", "M-3", 3}});
    }
    void cleanup()
    {
        flushDeletes();
        m_db.reset();
    }

    void materialSearch()
    {
        // One money place, so M-1's issue price shows as "12.5" in column 7 of row 2.
        m_db->ctx().cfg_dot_mon = 1;
        FB_30 f(m_db->ctx());
        FB_30_add_edt* d = open(f, f.cmd_add);
        QVERIFY(d);
        // Materials only, even where a product's specification matches.
        QCOMPARE(column(d->ms, 2), (QStringList{"M-2", "M-1", "M-3"}));
        QCOMPARE(column(d->ms, 7, 2, 2), QStringList{"12.5"});
        // The quote is stripped from the box itself before the search runs.
        d->t_ser->setText(QStringLiteral("볼트'"));
        QTest::keyClick(d->t_ser, Qt::Key_Return);
        QCOMPARE(d->t_ser->text(), QStringLiteral("볼트"));
        QCOMPARE(column(d->ms, 2), QStringList{"M-1"});
        d->t_ser->setText(QStringLiteral("없는자재"));
        QTest::keyClick(d->t_ser, Qt::Key_Return);
        // No match empties the grid without a message, unlike the list's search.
        QCOMPARE(d->ms->rows(), 0);
        QVERIFY(ui().messages.isEmpty());
    }

    // The keyboard path: move with the keys after the search, Enter asks the quantity of
    // the material moved to.
    void keysChooseTheMaterial_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("code");
        // By group: 너트 M-2, 볼트 M-1, 와셔 M-3, 체결 M-4.
        QTest::newRow("down twice") << QList<int>{Qt::Key_Down, Qt::Key_Down} << "M-3";
        QTest::newRow("end") << QList<int>{Qt::Key_End} << "M-4";
        QTest::newRow("at once") << QList<int>{} << "M-2";
    }
    void keysChooseTheMaterial()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, code);
        // M-4 in group 체결 sorts last, which gives End a row of its own.
        m_db->addItems({{0, "체결", "M-4", "핀", "", "EA", 0, 0, 0, ""}});
        FB_30 f(m_db->ctx());
        FB_30_add_edt* d = open(f, f.cmd_add);
        QVERIFY(d);
        QCOMPARE(column(d->ms, 2), (QStringList{"M-2", "M-1", "M-3", "M-4"}));
        QString asked;
        // Records which material the quantity dialog was opened for, then rejects it so nothing is
        // added.
        ui().modalDrivers << [&asked](QDialog* dialog) {
            if (auto* p = qobject_cast<POP04_con*>(dialog))
                asked = p->t_cod->text();
            dialog->reject();
            return 0;
        };
        for (int k : keys)
            QTest::keyClick(d->ms, Qt::Key(k));
        // With no keys, the first row is current after the search, so Enter asks about M-2.
        QTest::keyClick(d->ms, Qt::Key_Return);
        QCOMPARE(asked, code);
    }

    void quantity_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // empty: refused

        // A quantity must be above 0 and at most 999,999,999,999. One that rounds to 0.00 on
        // screen is still taken because it is above 0.
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("negative") << "-1" << "";
        QTest::newRow("letters") << "1개" << "";
        // Digit grouping is accepted, and the quantity is shown with the two places set in the
        // test.
        QTest::newRow("digit grouping") << "1,000" << "1,000.00";
        QTest::newRow("rounds to nothing on screen") << "0.004" << "0.00";
        QTest::newRow("at the limit") << "999999999999" << "999,999,999,999.00";
        QTest::newRow("one past the limit") << "1,000,000,000,000" << "";
        QTest::newRow("1e200") << "1e200" << "";
    }
    void quantity()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);

        m_db->ctx().cfg_dot_cnt = 2;
        FB_30 f(m_db->ctx());
        FB_30_add_edt* d = open(f, f.cmd_add);
        QVERIFY(d);
        pick(d, QStringLiteral("M-2"), typed);
        QCOMPARE(m_picked, !shown.isEmpty());
        if (shown.isEmpty()) {
            // A refused quantity shows the check-the-quantity message and adds no line.
            QCOMPARE(ui().texts(), QStringList{QStringLiteral("소요량을 확인하세요!")});
            QCOMPARE(d->la_cnt->text(), QStringLiteral("0"));
            QCOMPARE(d->ms_set->text(1, 2), QString());
            return;
        }
        QCOMPARE(d->la_cnt->text(), QStringLiteral("1"));
        QCOMPARE(column(d->ms_set, 1, 1, 1) + column(d->ms_set, 2, 1, 1) + column(d->ms_set, 3, 1, 1),
                 (QStringList{shown, "M-2", "너트 M8"}));
    }

    void linesReplaceAndMoveUp()
    {
        FB_30 f(m_db->ctx());
        FB_30_add_edt* d = open(f, f.cmd_add);
        QVERIFY(d);
        const int rows = d->ms_set->rows();
        // The bill grid starts as a header plus 1000 empty rows, and removals must keep that size.
        QCOMPARE(rows, 1001);
        pick(d, QStringLiteral("M-1"), QStringLiteral("2"));
        pick(d, QStringLiteral("M-2"), QStringLiteral("3"));
        pick(d, QStringLiteral("M-3"), QStringLiteral("4"));
        // A material picked again keeps its place and takes the new quantity.
        pick(d, QStringLiteral("M-1"), QStringLiteral("5"));
        QCOMPARE(d->la_cnt->text(), QStringLiteral("3"));
        QCOMPARE(column(d->ms_set, 2, 1, 4), (QStringList{"M-1", "M-2", "M-3", ""}));
        QCOMPARE(column(d->ms_set, 1, 1, 1), QStringList{"5"});

        // Taking the second line out moves the third up; an empty row does nothing.
        emit d->ms_set->cellDoubleClicked(2, 2);
        emit d->ms_set->cellDoubleClicked(5, 2);
        QCOMPARE(d->la_cnt->text(), QStringLiteral("2"));
        QCOMPARE(column(d->ms_set, 2, 1, 3), (QStringList{"M-1", "M-3", ""}));
        QCOMPARE(column(d->ms_set, 1, 1, 2), (QStringList{"5", "4"}));
        // Removing a line shifts the rows below it up without shrinking the grid.
        QCOMPARE(d->ms_set->rows(), rows);
        QVERIFY(ui().messages.isEmpty());
    }

    // Two materials whose codes the database holds apart are two lines of the bill,
    // however alike the codes look; each keeps its own quantity when saved.
    void twinMaterials_data() { addTwinRows(); }
    // Each data row names two codes a and b; the result of twinsJoined for them must agree with
    // whether the database refused the second insert.
    void twinMaterials()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, joined);
        m_db->addItems({{0, "쌍", a, "twin a", "", "EA", 1, 0, 0, ""}});
        // A negative result from exec marks an insert the database refused.
        const bool refused = m_db->db().exec(QStringLiteral("INSERT INTO TB2 (lev, gbn, cod, nam) VALUES (0, '쌍', ?, 'twin b')"),
                                             {b})
                             < 0;
        QCOMPARE(refused, twinsJoined(*m_db, a, b, joined));
        if (refused)
            QSKIP("One material: picking it again keeps its line (linesReplaceAndMoveUp).");
        FB_30 f(m_db->ctx());
        FB_30_add_edt* d = open(f, f.cmd_add);
        QVERIFY(d);
        pick(d, a, QStringLiteral("2"));
        pick(d, b, QStringLiteral("3"));
        QCOMPARE(d->la_cnt->text(), QStringLiteral("2"));
        QCOMPARE(column(d->ms_set, 2, 1, 3), (QStringList{a, b, ""}));
        QCOMPARE(column(d->ms_set, 1, 1, 2), (QStringList{"2", "3"}));
        fillHeader(d, QStringLiteral("P-TW"));
        d->cmd_chk->click();
        QCOMPARE(ui().last(), QStringLiteral("작성된 내용을 등록하시겠습니까?"));
        // Ordered by quantity, so a and b come back in the order they were picked, each with its
        // own quantity.
        QCOMPARE(m_db->rows(QStringLiteral("SELECT scod, cnt FROM LK1 WHERE mcod = 'P-TW' ORDER BY cnt"), {}, {1}),
                 (QStringList{a + "|2", b + "|3"}));
    }

    void addSaves()
    {
        FB_30 f(m_db->ctx());
        f.setWindowTitle(QStringLiteral("전체제품정보관리"));
        FB_30_add_edt* d = open(f, f.cmd_add);
        QVERIFY(d);
        // The editor takes the list's title.
        QCOMPARE(d->windowTitle(), QStringLiteral("전체제품정보관리"));
        pick(d, QStringLiteral("M-3"), QStringLiteral("1.5"));
        pick(d, QStringLiteral("M-1"), QStringLiteral("2"));
        // A material's code is taken too: codes are unique over both levels.
        fillHeader(d, QStringLiteral("m-1"));
        d->cmd_chk->click();
        // The duplicate check covers both levels and ignores case, and the code box gets focus.
        QCOMPARE(ui().last(), QStringLiteral("동일한 코드가 존재합니다!"));
        QCOMPARE(d->focusWidget(), d->t_cod);

        // The quote is cleaned out of the code, which is stored as P-02; the quotes around the
        // specification are dropped as well.
        d->t_cod->setText(QStringLiteral("P-'02"));
        d->t_kyu->setText(QStringLiteral("'대형'"));
        d->t_ipt->setText(QStringLiteral("1,500"));
        d->t_cht->setText(QStringLiteral("abc"));
        d->t_stc->setText(QStringLiteral("-5"));
        // Enter in the last header box moves to the save button, and Enter there saves.
        QTest::keyClick(d->t_big, Qt::Key_Return);
        QCOMPARE(d->focusWidget(), d->cmd_chk);
        QTest::keyClick(d->cmd_chk, Qt::Key_Return);
        QCOMPARE(ui().last(), QStringLiteral("작성된 내용을 등록하시겠습니까?"));
        // The concatenated figures come back with ".0" decimals, which are removed before
        // comparing. Grouped 1,500 is stored as 1500, while the non-number and the negative are
        // stored as 0.
        QCOMPARE(stored(QStringLiteral("SELECT lev || '/' || kyu || '/' || ipt || '/' || cht || '/' || stc FROM TB2"
                                       " WHERE cod = 'P-02'"))
                     .toString()
                     .remove(QStringLiteral(".0")),
                 QStringLiteral("1/대형/1500/0/0"));
        // Lines in grid order, each once.
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM LK1 WHERE mcod = 'P-02'")).toInt(), 2);
        QCOMPARE(stored(QStringLiteral("SELECT cnt FROM LK1 WHERE mcod = 'P-02' AND scod = 'M-3'")).toDouble(), 1.5);

        // Ready for the next product; the list lists again only when the editor closes.
        for (QLineEdit* box : {d->t_gbn, d->t_cod, d->t_nam, d->t_kyu, d->t_dan, d->t_ipt, d->t_cht, d->t_stc, d->t_big})
            QCOMPARE(box->text(), QString());
        QCOMPARE(d->la_cnt->text(), QStringLiteral("0"));
        QCOMPARE(d->ms_set->text(1, 2), QString());
        // The emptied bill grid is back to its 1001 rows, and the search grid still lists the
        // three materials.
        QCOMPARE(d->ms_set->rows(), 1001);
        QCOMPARE(column(d->ms, 2).size(), 3);
        QCOMPARE(d->focusWidget(), d->t_cod);
        QVERIFY(!column(f.ms, 2).contains(QStringLiteral("P-02")));
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(column(f.ms, 2).contains(QStringLiteral("P-02")));
    }

    // A price or target stock that is no number, or below 0, is saved as 0 without a word;
    // one past the limit every figure keeps is refused with its box's message, and
    // nothing is asked or written.
    void headerFigures_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: saved
        QTest::addColumn<double>("value");    // of the box's column once saved
        // 1e12 and -1e13 fall outside the limit that 999,999,999,999 meets, and 1e400 does not fit
        // a double, so all three are refused. A non-number, or a value below 0 that is within the
        // limit, is zeroed instead.
        QTest::newRow("receipt price of 1e200") << "t_ipt" << "1e200" << "입고단가가 올바르지 않습니다!" << 0.0;
        QTest::newRow("issue price one past the limit")
            << "t_cht" << "1,000,000,000,000" << "출고단가가 올바르지 않습니다!" << 0.0;
        QTest::newRow("target stock far below the limit") << "t_stc" << "-1e13" << "적정재고가 올바르지 않습니다!" << 0.0;
        QTest::newRow("receipt price past a double") << "t_ipt" << "1e400" << "입고단가가 올바르지 않습니다!" << 0.0;
        QTest::newRow("issue price at the limit") << "t_cht" << "999,999,999,999" << "" << 999999999999.0;
        QTest::newRow("target stock no number") << "t_stc" << "12a" << "" << 0.0;
        QTest::newRow("receipt price below 0") << "t_ipt" << "-1" << "" << 0.0;
    }
    void headerFigures()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(double, value);
        FB_30 f(m_db->ctx());
        FB_30_add_edt* d = open(f, f.cmd_add);
        QVERIFY(d);
        pick(d, QStringLiteral("M-1"), QStringLiteral("2"));
        fillHeader(d, QStringLiteral("P-09"));
        // The other figures hold 7, so only the box under test can cause a refusal.
        for (QLineEdit* other : {d->t_ipt, d->t_cht, d->t_stc})
            other->setText(QStringLiteral("7"));
        auto* target = d->findChild<QLineEdit*>(box);
        QVERIFY(target);
        target->setText(text);
        // Cleared so the message list holds only what this save shows.
        ui().clear();
        d->cmd_chk->click();
        if (message.isEmpty()) {
            QCOMPARE(ui().texts(), QStringList{QStringLiteral("작성된 내용을 등록하시겠습니까?")});
            // The column is the box name without its t_ prefix; t_cht, for example, reads cht.
            QCOMPARE(stored(QStringLiteral("SELECT ") + box.mid(2) + QStringLiteral(" FROM TB2 WHERE cod = 'P-09'"))
                         .toDouble(),
                     value);
            return;
        }
        QCOMPARE(ui().texts(), QStringList{message});
        QCOMPARE(d->focusWidget(), target);
        QCOMPARE(target->text(), text);
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM TB2 WHERE cod = 'P-09'")).toInt(), 0);
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM LK1 WHERE mcod = 'P-09'")).toInt(), 0);
    }

    void noLineNoSave_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("new product") << false;
        QTest::newRow("every line taken out of a product") << true;
    }
    void noLineNoSave()
    {
        QFETCH(bool, edit);
        FB_30 f(m_db->ctx());
        FB_30_add_edt* d = edit ? open(f, f.cmd_edt, QStringLiteral("P-01")) : open(f, f.cmd_add);
        QVERIFY(d);
        if (edit) {
            // Removing row 1 twice takes out both of P-01's lines, because the second line moves
            // up after the first goes.
            emit d->ms_set->cellDoubleClicked(1, 2);
            emit d->ms_set->cellDoubleClicked(1, 2);
            QCOMPARE(d->la_cnt->text(), QStringLiteral("0"));
        } else {
            fillHeader(d, QStringLiteral("P-05"));
        }
        // The figures are put right before the lines are looked at.
        d->t_cht->setText(QStringLiteral("abc"));
        d->cmd_chk->click();
        QCOMPARE(ui().texts(), QStringList{QStringLiteral("연결된 하위품목이 존재하지 않습니다!")});
        QCOMPARE(d->t_cht->text(), QStringLiteral("0"));
        // Nothing was added or changed: one product and P-01's two stored lines remain, even after
        // the edit took them out of the grid.
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM TB2 WHERE lev = 1")).toInt(), 1);
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM LK1")).toInt(), 2);
        QCOMPARE(d->saved, 0);
    }

    // A quarter of a material per product is kept as a quarter, whatever the screen
    // rounds it to, and an edit of the header alone rewrites no line or figure.
    void quarterPerUnit_data()
    {
        QTest::addColumn<int>("dotCnt");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("shown");

        QTest::newRow("new, two places") << 2 << false << "0.25";
        QTest::newRow("new, no places") << 0 << false << "0";
        QTest::newRow("header edit, two places") << 2 << true << "0.25";
        QTest::newRow("header edit, no places") << 0 << true << "0";
    }
    void quarterPerUnit()
    {
        QFETCH(int, dotCnt);
        QFETCH(bool, edit);
        QFETCH(QString, shown);

        // With no places 0.25 shows as "0", yet 0.25 must be what is stored.
        m_db->ctx().cfg_dot_cnt = dotCnt;
        FB_30 f(m_db->ctx());
        FB_30_add_edt* d = edit ? open(f, f.cmd_edt, QStringLiteral("P-01")) : open(f, f.cmd_add);
        QVERIFY(d);
        QString code = QStringLiteral("P-01");
        if (edit) {
            d->t_nam->setText(QStringLiteral("Frame 2"));
        } else {
            code = QStringLiteral("P-04");
            pick(d, QStringLiteral("M-1"), QStringLiteral("0.25"));
            pick(d, QStringLiteral("M-3"), QStringLiteral("3"));
            fillHeader(d, code);
        }
        // In edit mode the bill comes from P-01's stored lines, with M-1 first in group order.
        QCOMPARE(d->ms_set->text(1, 2), QStringLiteral("M-1"));
        QCOMPARE(d->ms_set->text(1, 1), shown);
        d->cmd_chk->click();
        QCOMPARE(ui().last(), edit ? QStringLiteral("작성된 내용을 수정하시겠습니까?")
                                   : QStringLiteral("작성된 내용을 등록하시겠습니까?"));
        QCOMPARE(stored(QStringLiteral("SELECT cnt FROM LK1 WHERE mcod = ? AND scod = 'M-1'"), {code}).toDouble(), 0.25);
        QCOMPARE(stored(QStringLiteral("SELECT cnt FROM LK1 WHERE mcod = ? AND scod = 'M-3'"), {code}).toDouble(), 3.0);
        if (edit) {
            QCOMPARE(stored(QStringLiteral("SELECT nam FROM TB2 WHERE cod = 'P-01'")).toString(), QStringLiteral("Frame 2"));
            // 1234.567 and 2.5 come back exactly, even though the header boxes showed them
            // formatted.
            QCOMPARE(stored(QStringLiteral("SELECT ipt FROM TB2 WHERE cod = 'P-01'")).toDouble(), 1234.567);
            QCOMPARE(stored(QStringLiteral("SELECT stc FROM TB2 WHERE cod = 'P-01'")).toDouble(), 2.5);
            // An edit closes the editor once it is saved, whereas an add leaves it open for the
            // next product.
            QVERIFY(!d->isVisible());
        }
    }

    // An edit stores exactly the lines the grid holds: a line taken out is gone, a new one
    // is there, the one kept keeps its quantity.
    void editReplacesTheLines()
    {
        FB_30 f(m_db->ctx());
        FB_30_add_edt* d = open(f, f.cmd_edt, QStringLiteral("P-01"));
        QVERIFY(d);
        QCOMPARE(column(d->ms_set, 2, 1, 2), (QStringList{"M-1", "M-3"}));
        // Row 1 holds M-1, which is taken out before M-2 is picked.
        emit d->ms_set->cellDoubleClicked(1, 2);
        pick(d, QStringLiteral("M-2"), QStringLiteral("4"));
        QCOMPARE(d->la_cnt->text(), QStringLiteral("2"));
        d->cmd_chk->click();
        QCOMPARE(ui().last(), QStringLiteral("작성된 내용을 수정하시겠습니까?"));
        QStringList lines;
        Recordset r;
        QCOMPARE(m_db->db().query(QStringLiteral("SELECT scod, cnt FROM LK1 WHERE mcod = 'P-01' ORDER BY scod"), {}, &r),
                 Found::Row);
        for (; !r.eof(); r.next())
            lines << r.value(0).toString() + QLatin1Char('=') + QString::number(r.value(1).toDouble());
        // Only the grid's lines remain, with M-3 keeping its stored 3.
        QCOMPARE(lines, (QStringList{"M-2=4", "M-3=3"}));
        QVERIFY(!d->isVisible());
    }

    void longBillKeepsEveryLine()
    {
        // A recursive query adds 1200 materials, X-1 to X-1200, and each is then linked to P-01 at
        // 0.5. With M-1 and M-3 that makes 1202 lines summing to 1200 × 0.5 + 0.25 + 3 = 603.25.
        m_db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200)"
                                  " INSERT INTO TB2 (lev, gbn, cod, nam, dan) SELECT 0, 'X', 'X-' || i, 'x', 'EA' FROM n"));
        m_db->exec(QStringLiteral("INSERT INTO LK1 (mcod, scod, cnt) SELECT 'P-01', cod, 0.5 FROM TB2 WHERE gbn = 'X'"));
        FB_30 f(m_db->ctx());
        FB_30_add_edt* d = open(f, f.cmd_edt, QStringLiteral("P-01"));
        QVERIFY(d);
        QCOMPARE(d->la_cnt->text(), QStringLiteral("1202"));
        // The bill grid grows past its 1001 starting rows to hold every line.
        QVERIFY(d->ms_set->rows() > 1202);
        d->t_big->setText(QStringLiteral("긴 BOM"));
        d->cmd_chk->click();
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM LK1 WHERE mcod = 'P-01'")).toInt(), 1202);
        QCOMPARE(stored(QStringLiteral("SELECT SUM(cnt) FROM LK1 WHERE mcod = 'P-01'")).toDouble(), 603.25);
    }

    void editOfAProductGoneMeanwhile()
    {
        FB_30 f(m_db->ctx());
        FB_30_add_edt* d = open(f, f.cmd_edt, QStringLiteral("P-01"));
        QVERIFY(d);
        // Another workstation deletes the product while the editor is open.
        std::unique_ptr<Db> other = m_db->another();
        QVERIFY(other->exec(QStringLiteral("DELETE FROM LK1 WHERE mcod = 'P-01'")) >= 0);
        QVERIFY(other->exec(QStringLiteral("DELETE FROM TB2 WHERE cod = 'P-01'")) == 1);
        other.reset();
        d->cmd_chk->click();
        // The edit save finds the product gone and names the missing code.
        QCOMPARE(ui().last(), QStringLiteral("[P-01]품목이 존재하지 않습니다!"));
        // No lines without their product.
        QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM LK1")).toInt(), 0);
        // saved stays 0, so nothing counts as saved.
        QCOMPARE(d->saved, 0);
    }
};

QTEST_MAIN(TstFB_30_add_edt)
#include "tst_fb_30_add_edt.moc"
