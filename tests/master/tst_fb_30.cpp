/*
 * Drives the product list form FB_30 against a fresh test database in each test. It covers listing
 * and filtering, the rights and location checks on each button, how copy and edit hand a product
 * to the FB_30_add_edt editor, deletion, the POP06_bom bill view and the spreadsheet exports. Each
 * test builds the form on the context of m_db and acts through real widgets or emitted grid
 * signals. It then checks what the scripted UI recorded (messages, shown dialogs, opened files)
 * and what the tables TB2 and LK1 hold. init seeds three materials and three products; only P-01
 * and P-02 have bill lines, and only P-02 has a movement.
 */
#include "common/dialog_frame.h"
#include "common/form_catalog.h"
#include "common/grid.h"
#include "common/workbook_reader.h"
#include "master/fb_30.h"
#include "master/fb_30_add_edt.h"
#include "master/pop06_bom.h"
#include "shell/form_catalog_setup.h"
#include "form_helpers.h"
#include "test_db.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Makes current the list row whose code column (column 2) holds code, because the tests that click
// a button or double-click need a product under the cursor.
void selectCode(FB_30& f, const QString& code)
{
    selectRow(f.ms, 2, code);
}

} // namespace

class TstFB_30 : public QObject {
    Q_OBJECT
private:
    // Rebuilt in init and dropped in cleanup, so every test row starts from the same seeded tables
    // and an empty scripted UI.
    std::unique_ptr<TestDb> m_db;

    ScriptedUi& ui() { return m_db->ui(); }

    template <typename T>
    T* shown()
    {
        // The way tests reach a dialog that a click opened modally: the most recent one of type T
        // the scripted UI recorded.
        return ui().lastShown<T>();
    }

    int count(const QString& sql, const QVariantList& params = {})
    {
        // Used for COUNT(*) checks, with the ? placeholders bound from params.
        return m_db->scalar(sql, params).toInt();
    }

    // A product's lines, "code=quantity" in code order, as stored.
    QStringList storedLines(const QString& product)
    {
        Recordset r;
        m_db->db().query(QStringLiteral("SELECT scod, cnt FROM LK1 WHERE mcod = ? ORDER BY scod"), {product}, &r);
        QStringList out;
        // Quantities go through QString::number, so P-01's stored 4 reads as "4" and 0.25 as
        // "0.25", whatever places the screens use.
        for (; !r.eof(); r.next())
            out << r.text(QStringLiteral("scod")) + QLatin1Char('=') + QString::number(r.number(QStringLiteral("cnt")));
        return out;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        // Fields run lev, gbn, cod, nam, kyu, dan, ipt, cht, stc, big, the order the editor's
        // header boxes show them in; level 0 rows are materials and level 1 rows products.
        m_db->addItems({{0, "볼트", "M-1", "볼트 M8", "8mm", "EA", 10, 0, 0, ""},
                        {0, "너트", "M-2", "너트 M8", "8mm", "EA", 5, 0, 0, ""},
                        {0, "와셔", "M-3", "와셔 8", "평", "EA", 1, 0, 0, ""},
                        {1, "프레임", "P-01", "Frame", "대형", "SET", 1500, 2000.5, 2.5, "주력"},
                        {1, "부품", "P-02", "Bracket", "", "EA", 0, 0, 0, "fm"},
                        {1, "프레임", "P-03", "Stand", "", "EA", 0, 0, 0, ""}});
        // Bill lines as product, material, quantity: P-01 gets three lines, given out of code
        // order, P-02 gets one and P-03 none.
        m_db->addBom({{"P-01", "M-3", 2.5}, {"P-01", "M-1", 0.25}, {"P-01", "M-2", 4}, {"P-02", "M-1", 1}});
        // P-02 has moved; P-03 has no lines.
        m_db->addMovement({.idx = 1, .grp = "Store", .dat = "2024-01-02", .cst = "Sup", .cod = "P-02"});
    }
    void cleanup()
    {
        flushDeletes();
        m_db.reset();
    }

    void listing_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("codes");

        // Group index 0 lists every product; 부품 sorts before 프레임, so P-02 comes first, then P-01
        // and P-03 by code.
        QTest::newRow("every product by group, then code") << 0 << 0 << "" << QStringList{"P-02", "P-01", "P-03"};
        QTest::newRow("one group") << 2 << 0 << "" << QStringList{"P-01", "P-03"};
        // The code search ignores case: "p-0" finds all three products.
        QTest::newRow("code") << 0 << 0 << "p-0" << QStringList{"P-02", "P-01", "P-03"};
        QTest::newRow("name") << 0 << 1 << "st" << QStringList{"P-03"};
        QTest::newRow("other fields: specification") << 0 << 2 << "대형" << QStringList{"P-01"};
        // Remark "fm" is found by "FM", so the other-fields search ignores case too.
        QTest::newRow("other fields: remark") << 0 << 2 << "FM" << QStringList{"P-02"};
        // "Frame" is only P-01's name, which the other-fields search does not look at, so nothing
        // is listed.
        QTest::newRow("other fields pass name and code by") << 0 << 2 << "Frame" << QStringList{};
    }
    void listing()
    {
        QFETCH(int, group);
        QFETCH(int, field);
        QFETCH(QString, search);
        QFETCH(QStringList, codes);

        // Two quantity places, so P-01's target stock 2.5 shows as "2.50" below, while the prices
        // show no places and 2000.5 becomes "2,001".
        m_db->ctx().cfg_dot_cnt = 2;
        FB_30 f(m_db->ctx());
        // Materials share the table but are never listed or offered here.
        QStringList groups;
        for (int i = 0; i < f.t_gbn->count(); ++i)
            groups << f.t_gbn->itemText(i);
        // After the show-all entry the combo holds only the product groups, in the same order the
        // list sorts them.
        QCOMPARE(groups, (QStringList{"전체보기", "부품", "프레임"}));
        f.t_chk->setCurrentIndex(field);
        f.t_ser->setText(search);
        f.t_gbn->setCurrentIndex(group);
        // Enter in the search box runs the listing with the chosen group and field.
        QTest::keyClick(f.t_ser, Qt::Key_Return);
        QCOMPARE(column(f.ms, 2), codes);
        // An empty result puts the nothing-found text in la_inf instead of a count.
        if (codes.isEmpty()) {
            QCOMPARE(f.la_inf->text(), QStringLiteral("검색 또는 등록된 자료가 존재하지 않습니다!"));
            return;
        }
        QCOMPARE(f.la_inf->text(), QStringLiteral("검색건수: %1건").arg(codes.size()));
        // Grid row 0 is the header, so a code's index plus one is its row; when P-01 is absent,
        // indexOf gives -1, p01 is 0 and the check is skipped.
        const int p01 = int(column(f.ms, 2).indexOf(QStringLiteral("P-01"))) + 1;
        if (p01 > 0)
            QCOMPARE(column(f.ms, 6, p01, p01) + column(f.ms, 7, p01, p01) + column(f.ms, 8, p01, p01),
                     (QStringList{"1,500", "2,001", "2.50"}));
    }

    void menuOpensTheList()
    {
        // A catalog filled by registerForms must build FB_30 from its name, the path the menu
        // takes.
        FormCatalog catalog;
        registerForms(catalog);
        std::unique_ptr<QWidget> w(catalog.makeList(QStringLiteral("FB_30"), m_db->ctx()));
        QVERIFY(qobject_cast<FB_30*>(w.get()));
    }

    // Every way of making a product asks for the add right and an account of every
    // location; editing asks for the edit right only.
    void rights_data()
    {
        QTest::addColumn<QString>("grp");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("opens");

        // In these rows the second character of the rights carries add, the third edit and the
        // fourth delete, and exports shows the first is export. The group 통합관리 passes the location
        // check that Store fails, so Store cannot add even with every right.
        QTest::newRow("new") << "통합관리" << "01000" << "cmd_add" << true;
        QTest::newRow("new, one location") << "Store" << "11111" << "cmd_add" << false;
        QTest::newRow("copy, one location") << "Store" << "11111" << "cmd_add1" << false;
        QTest::newRow("workbook, one location") << "Store" << "11111" << "cmd_add2" << false;
        QTest::newRow("copy without the add right") << "통합관리" << "10111" << "cmd_add1" << false;
        QTest::newRow("workbook") << "통합관리" << "01000" << "cmd_add2" << true;
        QTest::newRow("edit, one location") << "Store" << "00100" << "cmd_edt" << true;
        QTest::newRow("delete without the delete right") << "통합관리" << "11101" << "cmd_del" << false;
    }
    void rights()
    {
        QFETCH(QString, grp);
        QFETCH(QString, rights);
        QFETCH(QString, button);
        QFETCH(bool, opens);

        // The workbook form is another module's; a stand-in shows what it is handed.
        m_db->ctx().catalog().addDialog(QStringLiteral("FB_30_add2"), [](AppContext& c) -> QDialog* {
            auto* d = new DialogFrame(c, QStringLiteral("FB_30_add2"));
            d->setWindowTitle(QStringLiteral("엑셀파일로등록"));
            return d;
        });
        // Logging in again replaces the default user's group and rights for this row.
        m_db->login(grp, rights);
        FB_30 f(m_db->ctx());
        f.setWindowTitle(QStringLiteral("전체제품정보관리"));
        // P-03 is selected so that edit and delete have a row; it has no lines and no movements.
        selectCode(f, QStringLiteral("P-03"));
        QAbstractButton* b = f.findChild<QAbstractButton*>(button);
        QVERIFY(b);
        b->click();
        if (!opens) {
            // A refusal shows only the not-approved message, opens nothing and leaves TB2 at its
            // six seeded rows.
            QCOMPARE(ui().texts(), QStringList{QStringLiteral("프로그램에서 승인할 수 없는 사용자입니다!")});
            QVERIFY(ui().shownModal.isEmpty());
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TB2")), 6);
            return;
        }
        QCOMPARE(ui().texts(), QStringList{});
        auto* d = shown<DialogFrame>();
        QVERIFY(d);
        QVERIFY(d->windowState() & Qt::WindowMaximized);
        // The mode box tells the dialog whether to add or edit; only cmd_edt hands over edt.
        QCOMPARE(d->t_chk->text(), button == QLatin1String("cmd_edt") ? QStringLiteral("edt") : QStringLiteral("add"));
        // The workbook dialog keeps its own title, while the others take the list's title set
        // above.
        QCOMPARE(d->windowTitle(),
                 button == QLatin1String("cmd_add2") ? QStringLiteral("엑셀파일로등록") : QStringLiteral("전체제품정보관리"));
        // A save there lists again when it closes.
        m_db->addItems({{.lev = 1, .gbn = "부품", .cod = "P-09", .nam = "New", .dan = "EA"}});
        // The list reads again on close only when saved is set, so marking a save and rejecting
        // must bring in P-09, which was written straight to the table.
        d->saved = 1;
        d->reject();
        QVERIFY(column(f.ms, 2).contains(QStringLiteral("P-09")));
    }

    void copyStartsFromTheLines()
    {
        // One quantity place: 4 shows as "4.0" and 0.25 rounds to "0.3" in the grid, yet the save
        // below must still store 0.25.
        m_db->ctx().cfg_dot_cnt = 1;
        FB_30 f(m_db->ctx());
        f.setWindowTitle(QStringLiteral("전체제품정보관리"));
        selectCode(f, QStringLiteral("P-01"));
        f.cmd_add1->click();
        auto* d = shown<FB_30_add_edt>();
        QVERIFY(d);
        QCOMPARE(d->t_chk->text(), QStringLiteral("add"));
        // A copy is a new product: the code box stays enabled and every header box starts empty;
        // only the lines are carried over.
        QVERIFY(d->t_cod->isEnabled());
        for (QLineEdit* box : {d->t_gbn, d->t_cod, d->t_nam, d->t_kyu, d->t_dan, d->t_ipt, d->t_cht, d->t_stc, d->t_big})
            QCOMPARE(box->text(), QString());
        // Ordered by the materials' group, code and name; shown with the quantity places.
        QCOMPARE(d->la_cnt->text(), QStringLiteral("3"));
        QCOMPARE(column(d->ms_set, 2, 1, 4), (QStringList{"M-2", "M-1", "M-3", ""}));
        QCOMPARE(column(d->ms_set, 1, 1, 3), (QStringList{"4.0", "0.3", "2.5"}));
        QCOMPARE(column(d->ms_set, 3, 1, 1), QStringList{"너트 M8"});

        d->t_gbn->setText(QStringLiteral("프레임"));
        d->t_cod->setText(QStringLiteral("P-11"));
        d->t_nam->setText(QStringLiteral("Frame II"));
        d->t_dan->setText(QStringLiteral("SET"));
        // The last message is the register question, and the product is stored with P-01's full
        // quantities.
        d->cmd_chk->click();
        QCOMPARE(ui().last(), QStringLiteral("작성된 내용을 등록하시겠습니까?"));
        QCOMPARE(storedLines(QStringLiteral("P-11")), (QStringList{"M-1=0.25", "M-2=4", "M-3=2.5"}));
        // The copied product is untouched; the copied lines left the editor with the rest.
        QCOMPARE(storedLines(QStringLiteral("P-01")), (QStringList{"M-1=0.25", "M-2=4", "M-3=2.5"}));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT nam FROM TB2 WHERE cod = 'P-01'")).toString(), QStringLiteral("Frame"));
        // After an add the editor empties itself for the next product, lines included.
        QCOMPARE(d->la_cnt->text(), QStringLiteral("0"));
        QCOMPARE(column(d->ms_set, 2, 1, 1), QStringList{""});
    }

    void editHandsOverTheProduct()
    {
        m_db->ctx().cfg_dot_cnt = 2;
        FB_30 f(m_db->ctx());
        selectCode(f, QStringLiteral("P-01"));
        // Edit fills every header box from the row, with grouped prices and the target stock at
        // the two places set above, and it locks the code.
        f.cmd_edt->click();
        auto* d = shown<FB_30_add_edt>();
        QVERIFY(d);
        QStringList header;
        for (QLineEdit* box : {d->t_gbn, d->t_cod, d->t_nam, d->t_kyu, d->t_dan, d->t_ipt, d->t_cht, d->t_stc, d->t_big})
            header << box->text();
        QCOMPARE(header, (QStringList{"프레임", "P-01", "Frame", "대형", "SET", "1,500", "2,001", "2.50", "주력"}));
        QVERIFY(!d->t_cod->isEnabled());
        QCOMPARE(d->la_cnt->text(), QStringLiteral("3"));
        // Enter skips the locked code.
        d->t_gbn->setFocus();
        // Enter moves focus forward, passes over the disabled code box and lands in the name box.
        QTest::keyClick(d->t_gbn, Qt::Key_Return);
        QCOMPARE(d->focusWidget(), d->t_nam);
    }

    void deleting_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("gone");

        // Products with or without lines are deleted after a yes; P-02 has a movement and gets its
        // own refusal instead of the question.
        QTest::newRow("with lines") << "P-01" << true << "[P-01]항목을 삭제하시겠습니까?" << true;
        QTest::newRow("without lines") << "P-03" << true << "[P-03]항목을 삭제하시겠습니까?" << true;
        QTest::newRow("answered no") << "P-01" << false << "[P-01]항목을 삭제하시겠습니까?" << false;
        QTest::newRow("with movements") << "P-02" << true << "[P-02]입출고내역이 존재하는 품목이므로 삭제할 수 없습니다!"
                                        << false;
    }
    void deleting()
    {
        QFETCH(QString, code);
        QFETCH(bool, answer);
        QFETCH(QString, message);
        QFETCH(bool, gone);

        FB_30 f(m_db->ctx());
        selectCode(f, code);
        // Taken before the click so the refused cases can show the product's lines are kept as
        // they were.
        const int linesBefore = count(QStringLiteral("SELECT COUNT(*) FROM LK1 WHERE mcod = ?"), {code});
        // Queued as the answer to the delete question.
        ui().answers << answer;
        f.cmd_del->click();
        QCOMPARE(ui().last(), message);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TB2 WHERE cod = ?"), {code}), gone ? 0 : 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LK1 WHERE mcod = ?"), {code}), gone ? 0 : linesBefore);
        // A deleted product also leaves the list grid.
        QCOMPARE(column(f.ms, 2).contains(code), !gone);
        // Lines of other products are never touched.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LK1 WHERE mcod = 'P-02'")), 1);
    }

    void deleteFailsWhole()
    {
        FB_30 f(m_db->ctx());
        selectCode(f, QStringLiteral("P-01"));
        // The lines go first; the product's row then cannot: nothing may be left half done.
        m_db->exec(QStringLiteral("ALTER TABLE TB2 RENAME TO TB2_gone"));
        // A view under the table's name keeps reads working, but a DISTINCT view cannot be deleted
        // through, so the product's delete fails after the lines' delete has run.
        m_db->exec(QStringLiteral("CREATE VIEW TB2 AS SELECT DISTINCT * FROM TB2_gone"));
        f.cmd_del->click();
        // The failure message carries the delete-failed prefix and the lines deleted first are
        // back, so both deletes stand or fall together.
        QVERIFY(ui().last().startsWith(QStringLiteral("삭제실패!")));
        QCOMPARE(storedLines(QStringLiteral("P-01")), (QStringList{"M-1=0.25", "M-2=4", "M-3=2.5"}));
    }

    void bomView_data()
    {
        QTest::addColumn<int>("dotCnt");
        QTest::newRow("no quantity places") << 0;
        QTest::newRow("two quantity places") << 2;
    }
    void bomView()
    {
        QFETCH(int, dotCnt);
        // The places must not change this view, so each data row runs once with no places and once
        // with two.
        m_db->ctx().cfg_dot_cnt = dotCnt;
        FB_30 f(m_db->ctx());
        selectCode(f, QStringLiteral("P-01"));
        // Double-clicking the code cell of the current row opens the bill view.
        emit f.ms->cellDoubleClicked(f.ms->row(), 2);
        auto* v = shown<POP06_bom>();
        QVERIFY(v);
        QCOMPARE(v->windowTitle(), QStringLiteral("(BOM)리스트"));
        QCOMPARE(v->la_inf->text(), QStringLiteral("제품코드: P-01  제품명: Frame  하위자재건수(3)"));
        // Lines follow the materials' group order, as in the editor, with the code in column 3
        // here.
        QCOMPARE(column(v->ms, 3), (QStringList{"M-2", "M-1", "M-3"}));
        // Quantities as stored, whatever the places are.
        QCOMPARE(column(v->ms, 1), (QStringList{"4", "0.25", "2.5"}));
        QStringList headers;
        // Column 0 is skipped: it is hidden, with width 0.
        for (int c = 1; c < v->ms->cols(); ++c)
            headers << v->ms->text(0, c);
        QCOMPARE(headers, (QStringList{"소 요 량", "구    분", "코    드", "명    칭", "규    격", "단위", "비    고"}));
        QCOMPARE(v->ms->colWidth(0), 0);
        // Escape closes the view.
        QTest::keyClick(v, Qt::Key_Escape);
        QVERIFY(!v->isVisible());

        // A product without lines shows no view.
        ui().shownModal.clear();
        selectCode(f, QStringLiteral("P-03"));
        emit f.ms->cellDoubleClicked(f.ms->row(), 2);
        QCOMPARE(ui().last(), QStringLiteral("검색 또는 등록된 자료가 존재하지 않습니다!"));
        QVERIFY(ui().shownModal.isEmpty());
    }

    void exports()
    {
        // HOME points at a temporary directory and QStandardPaths runs in test mode, so the
        // written workbooks land in throwaway places; HOME is put back at the end.
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        FB_30 f(m_db->ctx());
        f.setWindowTitle(QStringLiteral("전체제품정보관리"));
        // Checking either box writes a workbook and asks the UI to open it, hence two opened
        // files; the last one is read back.
        f.c_xls->setChecked(true);
        f.c_stc->setChecked(true);
        QCOMPARE(ui().opened.size(), 2);
        const Workbook count = readFirstSheet(ui().opened.last());
        QVERIFY2(count.ok, qPrintable(count.error));
        // Data rows start at row 3, and P-02 leads the group order.
        QCOMPARE(count.cell(3, 2), QStringLiteral("P-02"));

        selectCode(f, QStringLiteral("P-01"));
        emit f.ms->cellDoubleClicked(f.ms->row(), 2);
        auto* v = shown<POP06_bom>();
        QVERIFY(v);
        // Command1 is the view's export, which adds a third opened file.
        v->Command1->click();
        QCOMPARE(ui().opened.size(), 3);
        const Workbook bom = readFirstSheet(ui().opened.last());
        QVERIFY2(bom.ok, qPrintable(bom.error));
        // The sheet opens with the view's title in brackets in row 1, column 1, and its summary in
        // row 1, column 4.
        QCOMPARE(bom.cell(1, 1), QStringLiteral("[(BOM)리스트]"));
        QCOMPARE(bom.cell(1, 4), QStringLiteral("제품코드: P-01  제품명: Frame  하위자재건수(3)"));
        QCOMPARE(bom.cell(3, 3), QStringLiteral("M-2"));

        // Without the right nothing is written, the view's export included.
        m_db->login(QStringLiteral("통합관리"), QStringLiteral("01111"));
        // Cleared so the message list holds only the refusal.
        ui().clear();
        v->Command1->click();
        QCOMPARE(ui().texts(), QStringList{QStringLiteral("프로그램에서 승인할 수 없는 사용자입니다!")});
        // A refused box unchecks itself, and none of the three exports opens a file.
        for (QCheckBox* box : {f.c_xls, f.c_stc}) {
            box->setChecked(true);
            QVERIFY(!box->isChecked());
        }
        QCOMPARE(ui().opened.size(), 3);
        qputenv("HOME", oldHome);
    }
};

QTEST_MAIN(TstFB_30)
#include "tst_fb_30.moc"
