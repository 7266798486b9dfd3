/*
 * Exercises the FB_20 material list and its FB_20_add_edt dialog over a TestDb seeded for each
 * test with three materials and one product in TB2, a bill row tying P1 to B-1, and movements of
 * B-1 and B-2. Tests drive the widgets, queue yes/no answers on ScriptedUi, then read TB2 back
 * through stored() and materials(). They cover the list's filters and number formats, add and edit
 * checks, code uniqueness over materials and products, category spellings the database may hold as
 * one, figure precision, blocked deletes, the spreadsheet exports and rights refusals.
 */
#include "common/form_catalog.h"
#include "common/grid.h"
#include "common/workbook_reader.h"
#include "master/fb_20.h"
#include "master/fb_20_add_edt.h"
#include "shell/form_catalog_setup.h"
#include "form_helpers.h"
#include "test_db.h"
#include "twin_keys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Column 2 is the code column, the one after the group header.
void selectCode(FB_20& f, const QString& code)
{
    selectRow(f.ms, 2, code);
}

} // namespace

class TstFB_20 : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDb> m_db;

    ScriptedUi& ui() { return m_db->ui(); }

    FB_20_add_edt* dialog()
    {
        return ui().lastShown<FB_20_add_edt>();
    }

    QString stored(const QString& column, const QString& code)
    {
        // The column text goes straight into the SELECT, so callers may pass an expression such as
        // a || concatenation, while the code is bound. The value comes back as text, so a stored
        // 1234.5678 compares as '1234.5678'.
        return m_db->scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM TB2 WHERE cod = ?"), {code})
            .toString();
    }

    // Counts every TB2 row, the product included, so the seed alone gives 4.
    int materials() { return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TB2")).toInt(); }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        // Fields run level (0 material, 1 product), group, code, name, spec, unit, receipt price,
        // issue price, target stock and remark; P1 is the only product.
        m_db->addItems({{0, "볼트", "B-2", "볼트 M10", "10mm", "EA", 1234.5678, 2000, 15.25, ""},
                        {0, "볼트", "B-1", "볼트 M8", "8mm", "EA", 100, 150, 10, "창고 A"},
                        {0, "너트", "N-1", "너트 M8", "8mm", "BOX", 0, 0, 0, ""},
                        {1, "제품", "P1", "완제품 M8", "", "EA", 0, 0, 0, ""}});
        // B-1 is a component of P1 and moved; B-2 only moved.
        m_db->addBom({{"P1", "B-1", 2}});
        m_db->addMovement({.idx = 1, .grp = "Store", .dat = "2024-01-02", .cst = "Sup", .cod = "B-1"});
        m_db->addMovement({.idx = 2, .grp = "Store", .dat = "2024-01-02", .cst = "Sup", .cod = "B-2"});
    }
    void cleanup()
    {
        // Deferred work is flushed while the database that its widgets use still exists.
        flushDeletes();
        m_db.reset();
    }

    void listing_data()
    {
        // group indexes the group combo (0 all, 1 너트, 2 볼트); field picks code, name or other
        // fields.
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("codes");

        // With no filter, materials sort by group and then by code, so 너트 comes first and P1 never
        // appears.
        QTest::newRow("materials by group, then code") << 0 << 0 << "" << QStringList{"N-1", "B-1", "B-2"};
        QTest::newRow("one group") << 2 << 0 << "" << QStringList{"B-1", "B-2"};
        // The lower-case b- still finds B-1 and B-2, so the code match ignores case.
        QTest::newRow("code") << 0 << 0 << "b-" << QStringList{"B-1", "B-2"};
        QTest::newRow("name") << 0 << 1 << "M8" << QStringList{"N-1", "B-1"};
        // Empty text under other fields still applies the group filter.
        QTest::newRow("other fields, empty text, one group") << 2 << 2 << "" << QStringList{"B-1", "B-2"};
        // box finds the unit BOX whatever its case.
        QTest::newRow("other fields: unit") << 0 << 2 << "box" << QStringList{"N-1"};
        QTest::newRow("other fields: remark") << 0 << 2 << "창고" << QStringList{"B-1"};
        // Other fields exclude the code column.
        QTest::newRow("other fields pass the code by") << 0 << 2 << "B-1" << QStringList{};
    }
    void listing()
    {
        QFETCH(int, group);
        QFETCH(int, field);
        QFETCH(QString, search);
        QFETCH(QStringList, codes);

        // Two places for money and one for counts give 1234.5678 as 1,234.57, 2000 as 2,000.00 and
        // 15.25 as 15.3 in the checks below.
        m_db->ctx().cfg_dot_mon = 2;
        m_db->ctx().cfg_dot_cnt = 1;
        FB_20 f(m_db->ctx());
        // Products share the table but are never listed or offered here.
        QCOMPARE(comboItems(f.t_gbn), (QStringList{"전체보기", "너트", "볼트"}));
        QCOMPARE(comboItems(f.t_chk), (QStringList{"코    드", "명    칭", "기타항목"}));
        f.t_chk->setCurrentIndex(field);
        f.t_ser->setText(search);
        f.t_gbn->setCurrentIndex(group);
        f.cmd_fnd->click();
        QCOMPARE(column(f.ms, 2), codes);
        if (codes.isEmpty()) {
            QCOMPARE(f.la_inf->text(), QStringLiteral("검색 또는 등록된 자료가 존재하지 않습니다!"));
            return;
        }
        QCOMPARE(f.la_inf->text(), QStringLiteral("검색건수: %1건").arg(codes.size()));
        QStringList headers;
        for (int c = 1; c < f.ms->cols(); ++c)
            headers << f.ms->text(0, c);
        QCOMPARE(headers, (QStringList{"구    분", "코    드", "명    칭", "규    격", "단위", "입고단가", "출고단가",
                                       "적정재고", "비    고"}));
        QCOMPARE(f.ms->colWidth(0), 0);
        // Columns 6 to 8, the two prices and target stock, are right-aligned.
        for (int c = 6; c <= 8; ++c)
            QVERIFY(f.ms->colAlignment(c) & Qt::AlignRight);
        // The 1-based grid row of B-2, since row 0 holds headers; it is 0 when B-2 is filtered
        // out, which skips the figure checks.
        const int b2 = int(column(f.ms, 2).indexOf(QStringLiteral("B-2"))) + 1;
        if (b2 > 0) {
            QCOMPARE(f.ms->text(b2, 6), QStringLiteral("1,234.57"));
            QCOMPARE(f.ms->text(b2, 7), QStringLiteral("2,000.00"));
            QCOMPARE(f.ms->text(b2, 8), QStringLiteral("15.3"));
        }
    }

    void menuOpensTheList()
    {
        // Proves that registerForms maps the FB_20 key to this list form.
        FormCatalog catalog;
        registerForms(catalog);
        std::unique_ptr<QWidget> w(catalog.makeList(QStringLiteral("FB_20"), m_db->ctx()));
        QVERIFY(qobject_cast<FB_20*>(w.get()));
    }

    void addMaterials()
    {
        FB_20 f(m_db->ctx());
        f.setWindowTitle(QStringLiteral("전체자재정보관리"));
        f.cmd_add->click();
        FB_20_add_edt* d = dialog();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("전체자재정보관리"));

        // Apostrophes go with the cleaning, Hangul stays as typed; an empty price is 0.
        d->t_gbn->setText(QStringLiteral("새 그룹'"));
        d->t_cod->setText(QStringLiteral("M'9"));
        d->t_nam->setText(QStringLiteral("한글 '이름'"));
        d->t_dan->setText(QStringLiteral("EA"));
        d->t_ipt->setText(QStringLiteral("1,500.5"));
        d->t_stc->setText(QStringLiteral("0"));
        // Return in the remark box moves focus to the confirm button, and Return there saves.
        QTest::keyClick(d->t_big, Qt::Key_Return);
        QCOMPARE(d->focusWidget(), d->cmd_chk);
        QTest::keyClick(d->cmd_chk, Qt::Key_Return);
        QCOMPARE(ui().last(), QStringLiteral("작성된 내용을 등록하시겠습니까?"));
        // Expected level 0, group and name without apostrophes, and an empty spec; the code M'9 is
        // stored as M9.
        QCOMPARE(stored(QStringLiteral("lev || '/' || gbn || '/' || nam || '/' || kyu"), QStringLiteral("M9")),
                 QStringLiteral("0/새 그룹/한글 이름/"));
        // The grouped text 1,500.5 is read as 1500.5.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT ipt FROM TB2 WHERE cod = 'M9'")).toDouble(), 1500.5);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT cht FROM TB2 WHERE cod = 'M9'")).toDouble(), 0.0);
        // Every box is emptied, the group too, for the next material.
        for (QLineEdit* box : {d->t_gbn, d->t_cod, d->t_nam, d->t_kyu, d->t_dan, d->t_ipt, d->t_cht, d->t_stc, d->t_big})
            QCOMPARE(box->text(), QString());
        // Focus goes back to the code box, and saved counts one insert.
        QCOMPARE(d->focusWidget(), d->t_cod);
        QCOMPARE(d->saved, 1);

        // Codes are unique over materials and products.
        d->t_gbn->setText(QStringLiteral("볼트"));
        // p1 collides with product P1 whatever its case; after the refusal there are still five
        // rows, the four seeds plus M9.
        d->t_cod->setText(QStringLiteral("p1"));
        d->t_nam->setText(QStringLiteral("겹친 코드"));
        d->t_dan->setText(QStringLiteral("EA"));
        d->cmd_chk->click();
        QCOMPARE(ui().last(), QStringLiteral("동일한 코드가 존재합니다!"));
        QCOMPARE(d->focusWidget(), d->t_cod);
        QCOMPARE(materials(), 5);

        d->cmd_can->click();
        QVERIFY(column(f.ms, 2).contains(QStringLiteral("M9")));
        // The group filter is read when the list opens, not after each save.
        QCOMPARE(comboItems(f.t_gbn), (QStringList{"전체보기", "너트", "볼트"}));
    }

    void checks_data()
    {
        // Each row overrides one box of an otherwise valid entry; an empty message means the save
        // went through and value is what that box's column then holds.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: stored
        QTest::addColumn<QString>("value");   // of the box's column once stored

        // A lone apostrophe cleans to nothing.
        QTest::newRow("group empty") << "t_gbn" << "'" << "구분이 비어있습니다!" << "";
        QTest::newRow("code empty") << "t_cod" << " " << "코드가 비어있습니다!" << "";
        QTest::newRow("name empty") << "t_nam" << "" << "명칭이 비어있습니다!" << "";
        // Two apostrophes clean to nothing as well.
        QTest::newRow("unit empty") << "t_dan" << "''" << "단위가 비어있습니다!" << "";
        QTest::newRow("code of 1,000 syllables") << "t_cod" << QString(1000, QChar(0xAC00)) << "코드는 255자를 넘을 수 없습니다!"
                                                 << "";
        QTest::newRow("receipt price no number") << "t_ipt" << "12a" << "입고단가가 올바르지 않습니다!" << "";
        // Negative figures are refused.
        QTest::newRow("issue price negative") << "t_cht" << "-1" << "출고단가가 올바르지 않습니다!" << "";
        QTest::newRow("target stock no number") << "t_stc" << "1.2.3" << "적정재고가 올바르지 않습니다!" << "";
        // Past the limit every figure of the program keeps, a figure is refused too.
        QTest::newRow("receipt price of 1e200") << "t_ipt" << "1e200" << "입고단가가 올바르지 않습니다!" << "";
        // One past 999,999,999,999, which the next row but one accepts.
        QTest::newRow("issue price one past the limit") << "t_cht" << "1,000,000,000,000" << "출고단가가 올바르지 않습니다!"
                                                        << "";
        // 1e400 is out of a double's range.
        QTest::newRow("target stock past a double") << "t_stc" << "1e400" << "적정재고가 올바르지 않습니다!" << "";
        // The limit itself is accepted and stored whole.
        QTest::newRow("price at the limit") << "t_ipt" << "999,999,999,999" << "" << "999999999999";
        QTest::newRow("grouped price") << "t_ipt" << "1,234.5" << "" << "1234.5";
        // An empty target stock is stored as 0.
        QTest::newRow("target stock empty") << "t_stc" << "" << "" << "0";
    }
    void checks()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, value);

        FB_20 f(m_db->ctx());
        f.cmd_add->click();
        FB_20_add_edt* d = dialog();
        QVERIFY(d);
        // A complete, valid entry, so only the overridden box can cause a refusal.
        d->t_gbn->setText(QStringLiteral("G"));
        d->t_cod->setText(QStringLiteral("X1"));
        d->t_nam->setText(QStringLiteral("N"));
        d->t_dan->setText(QStringLiteral("EA"));
        d->t_ipt->setText(QStringLiteral("1"));
        d->t_cht->setText(QStringLiteral("2"));
        d->t_stc->setText(QStringLiteral("3"));
        // Looked up by object name, which the rows give as the member name.
        auto* target = d->findChild<QLineEdit*>(box);
        QVERIFY(target);
        target->setText(text);
        d->cmd_chk->click();
        if (message.isEmpty()) {
            // The column is the box name without its t_ prefix, e.g. t_ipt gives ipt.
            const QString col = box.mid(2);
            QCOMPARE(m_db->scalar(QStringLiteral("SELECT ") + col + QStringLiteral(" FROM TB2 WHERE cod = 'X1'")).toDouble(),
                     value.toDouble());
            return;
        }
        QCOMPARE(ui().last(), message);
        QCOMPARE(d->focusWidget(), target);
        // Only the four seed rows remain, so nothing was inserted.
        QCOMPARE(materials(), 4);
        // A refused figure stays as typed for the user to correct.
        if (box == QLatin1String("t_ipt") || box == QLatin1String("t_cht") || box == QLatin1String("t_stc"))
            QCOMPARE(target->text(), text);
    }

    void edit_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");

        // Changing only the name must keep the stored 1234.5678 rather than a rounded list text.
        QTest::newRow("unrelated change keeps the stored price") << "B-2" << "t_nam" << "볼트 M10 L" << "ipt"
                                                                 << "1234.5678";
        QTest::newRow("typed price") << "B-2" << "t_ipt" << "2,000" << "ipt" << "2000";
        // An emptied price is stored as 0.
        QTest::newRow("emptied price") << "B-2" << "t_ipt" << "" << "ipt" << "0";
        // The update must hit the dash-ended code, while its cleaned twin keeps the name x; that
        // is checked after every row.
        QTest::newRow("key that cleaning would alter") << "X-" << "t_nam" << "바뀐 이름" << "nam" << "바뀐 이름";
    }
    void edit()
    {
        QFETCH(QString, code);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, column);
        QFETCH(QString, value);

        m_db->addItems({{.gbn = "G", .cod = "X-", .nam = "x dash", .dan = "EA"},
                        {.gbn = "G", .cod = "X", .nam = "x", .dan = "EA"}});
        FB_20 f(m_db->ctx());
        // With the settings as init leaves them, the list shows B-2's receipt price rounded to
        // 1,235, which the dialog must not take over.
        QCOMPARE(f.ms->text(column_of(f, "B-2"), 6), QStringLiteral("1,235"));
        selectCode(f, code);
        f.cmd_edt->click();
        FB_20_add_edt* d = dialog();
        QVERIFY(d);
        // In edit mode the code is fixed.
        QVERIFY(!d->t_cod->isEnabled());
        QCOMPARE(d->t_cod->text(), code);
        if (code == QLatin1String("B-2")) {
            // The stored figures, not the list's rounded texts.
            QCOMPARE(d->t_ipt->text(), QStringLiteral("1,234.5678"));
            QCOMPARE(d->t_stc->text(), QStringLiteral("15.25"));
        }
        QTest::keyClick(d->t_gbn, Qt::Key_Return);
        // Return in the group box moves focus to the name box.
        QCOMPARE(d->focusWidget(), d->t_nam);
        d->findChild<QLineEdit*>(box)->setText(text);
        d->cmd_chk->click();
        QCOMPARE(ui().last(), QStringLiteral("작성된 내용을 수정하시겠습니까?"));
        // An edit closes the dialog once confirmed.
        QVERIFY(!d->isVisible());
        QCOMPARE(stored(column, code), value);
        QCOMPARE(stored(QStringLiteral("nam"), QStringLiteral("X")), QStringLiteral("x"));
    }

    // Each category entry is one key of the database, as the filter compares it: two
    // spellings it holds as one are one entry, in the spelling that sorts first, listing
    // the materials of both; two it keeps apart are two entries, each listing its own.
    void twinCategories_data() { addTwinRows(QString(), QStringLiteral("부품")); }
    void twinCategories()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, joined);
        // twinsJoined decides from the database whether spellings a and b compare as one key, and
        // the rest of the test follows that answer.
        const bool one = twinsJoined(*m_db, a, b, joined);
        m_db->addItems({{.gbn = a, .cod = "T-A", .nam = "twin a", .dan = "EA"},
                        {.gbn = b, .cod = "T-B", .nam = "twin b", .dan = "EA"}});
        FB_20 f(m_db->ctx());
        // Only entries containing 부품 are compared, which leaves the seed groups out.
        const QStringList entries = comboItems(f.t_gbn).filter(QStringLiteral("부품"));
        QCOMPARE(entries, one ? QStringList{a} : (QStringList{a, b}));
        for (const QString& entry : entries) {
            f.t_gbn->setCurrentIndex(f.t_gbn->findText(entry));
            f.cmd_fnd->click();
            // Joined, the single entry lists both twins; apart, each entry lists only its own
            // code.
            const QStringList codes = one ? QStringList{"T-A", "T-B"} : QStringList{entry == a ? "T-A" : "T-B"};
            QCOMPARE(column(f.ms, 2), codes);
        }
    }

    // Figures with more places than the settings give show whole in their boxes, and
    // saving another change keeps them as stored.
    void figuresKeepTheirDigits()
    {
        // Two places for money and none for counts, fewer than the stored figures carry.
        m_db->ctx().cfg_dot_mon = 2;
        m_db->ctx().cfg_dot_cnt = 0;
        // The three figures carry 14, 12 and 15 decimal places.
        m_db->addItems({{0, "볼트", "D1", "long", "", "EA", 1.23456789012345, 0.000000000012, 0.123456789012345, ""}});
        FB_20 f(m_db->ctx());
        selectCode(f, QStringLiteral("D1"));
        f.cmd_edt->click();
        FB_20_add_edt* d = dialog();
        QVERIFY(d);
        // The boxes show every place, not the settings' two or zero, and the smallest figure stays
        // in fixed notation.
        QCOMPARE(d->t_ipt->text(), QStringLiteral("1.23456789012345"));
        QCOMPARE(d->t_cht->text(), QStringLiteral("0.000000000012"));
        QCOMPARE(d->t_stc->text(), QStringLiteral("0.123456789012345"));
        d->t_nam->setText(QStringLiteral("long M8"));
        d->cmd_chk->click();
        QCOMPARE(ui().last(), QStringLiteral("작성된 내용을 수정하시겠습니까?"));
        QVERIFY(!d->isVisible());
        QCOMPARE(stored(QStringLiteral("nam"), QStringLiteral("D1")), QStringLiteral("long M8"));
        QStringList figures;
        for (const char* c : {"ipt", "cht", "stc"})
            figures << QString::number(m_db->scalar(QStringLiteral("SELECT %1 FROM TB2 WHERE cod = 'D1'").arg(c)).toDouble(),
                                       'g', QLocale::FloatingPointShortest);
        QCOMPARE(figures, (QStringList{"1.23456789012345", "1.2e-11", "0.123456789012345"}));
    }

    void deleteRow_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("deleted");

        // B-1 has both a bill row and a movement, and only the bill message is shown.
        QTest::newRow("in a bill and moved: the bill is named") << "B-1" << true
                                                               << "BOM정보가 존재하므로 삭제할 수 없습니다!" << false;
        QTest::newRow("moved") << "B-2" << true << "[B-2]입출고내역이 존재하는 품목이므로 삭제할 수 없습니다!"
                               << false;
        // N-1 has no ties, so only the answer decides.
        QTest::newRow("answered No") << "N-1" << false << "[N-1]항목을 삭제하시겠습니까?" << false;
        QTest::newRow("free") << "N-1" << true << "[N-1]항목을 삭제하시겠습니까?" << true;
    }
    void deleteRow()
    {
        QFETCH(QString, code);
        QFETCH(bool, answer);
        QFETCH(QString, message);
        QFETCH(bool, deleted);

        FB_20 f(m_db->ctx());
        selectCode(f, code);
        ui().answers << answer;
        f.cmd_del->click();
        QCOMPARE(ui().last(), message);
        // stored() gives empty text once the row is gone.
        QCOMPARE(stored(QStringLiteral("cod"), code).isEmpty(), deleted);
        QCOMPARE(column(f.ms, 2).contains(code), !deleted);
    }

    // A look-up that cannot run stops the delete instead of passing for "not used".
    void deleteLookUpFails()
    {
        // Renaming LK1 makes a look-up during the delete fail; N-1 has no ties, so only that error
        // can stop it.
        m_db->exec(QStringLiteral("ALTER TABLE LK1 RENAME TO LK1_gone"));
        FB_20 f(m_db->ctx());
        selectCode(f, QStringLiteral("N-1"));
        f.cmd_del->click();
        QVERIFY(ui().last().startsWith(QStringLiteral("삭제실패!")));
        QCOMPARE(stored(QStringLiteral("cod"), QStringLiteral("N-1")), QStringLiteral("N-1"));
    }

    void exports()
    {
        // HOME points to a temporary directory and QStandardPaths is in test mode, so written
        // files land there; HOME is restored right after the read.
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        FB_20 f(m_db->ctx());
        f.setWindowTitle(QStringLiteral("전체자재정보관리"));
        // Checking the box runs the export at once and unchecks itself; ui().opened gains one path
        // per export.
        f.c_xls->setChecked(true);
        QCOMPARE(ui().opened.size(), 1);
        QVERIFY(!f.c_xls->isChecked());
        f.c_stc->setChecked(true);
        QCOMPARE(ui().opened.size(), 2);
        QVERIFY(!f.c_stc->isChecked());
        // The stock adjustment reads the code back from the count sheet's second column.
        const Workbook wb = readFirstSheet(ui().opened.last());
        qputenv("HOME", oldHome);
        QVERIFY2(wb.ok, qPrintable(wb.error));
        // Data start at row 3 in list order, N-1 then B-1 then B-2, with code in column 2 and unit
        // in column 5.
        QCOMPARE(wb.cell(3, 1), QStringLiteral("너트"));
        QCOMPARE(wb.cell(3, 2), QStringLiteral("N-1"));
        QCOMPARE(wb.cell(5, 2), QStringLiteral("B-2"));
        QCOMPARE(wb.cell(5, 5), QStringLiteral("EA"));

        // Without the right neither box writes anything.
        m_db->login(QStringLiteral("통합관리"), QStringLiteral("01111"));
        for (QCheckBox* box : {f.c_xls, f.c_stc}) {
            // Cleared so last() holds only this click's message.
            ui().clear();
            box->setChecked(true);
            QCOMPARE(ui().last(), QStringLiteral("프로그램에서 승인할 수 없는 사용자입니다!"));
            QVERIFY(!box->isChecked());
        }
        // Neither refused click opened a file.
        QCOMPARE(ui().opened.size(), 2);
    }

    void rightsRefused_data()
    {
        QTest::addColumn<QString>("grp");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("button");
        QTest::newRow("one location adds") << "Store" << "11111" << "cmd_add";
        QTest::newRow("one location edits") << "Store" << "11111" << "cmd_edt";
        QTest::newRow("one location deletes") << "Store" << "11111" << "cmd_del";
        // A 0 in the third place refuses edit.
        QTest::newRow("no right to edit") << "통합관리" << "11011" << "cmd_edt";
    }
    void rightsRefused()
    {
        QFETCH(QString, grp);
        QFETCH(QString, rights);
        QFETCH(QString, button);

        m_db->login(grp, rights);
        FB_20 f(m_db->ctx());
        selectCode(f, QStringLiteral("N-1"));
        clickRefused(ui(), &f, button);
        // Still the four seed rows, so nothing was written.
        QCOMPARE(materials(), 4);
    }

private:
    static int column_of(FB_20& f, const char* code)
    {
        // The 1-based grid row of a code, row 0 being the headers, or 0 when the code is not
        // listed.
        return int(column(f.ms, 2).indexOf(QLatin1String(code))) + 1;
    }
};

QTEST_MAIN(TstFB_20)
#include "tst_fb_20.moc"
