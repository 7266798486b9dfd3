/*
 * Exercises the shared dialog and form frames through small subclasses built here: a bare dialog,
 * a master-data dialog over TB2, an item import over workbook fixtures and a receipt list, plus
 * the stock EntryDialog. Each test gets a fresh TestDb from init, with a closing date, three
 * partners and the single item M1. Dialogs and forms are opened only through openMaster, openEntry
 * and openImport, which keep them in QPointer members so that cleanup can delete whatever a test
 * left open before the database goes. Messages and answers pass through the scripted ui(): a test
 * queues a false answer or a chosen file before the click, then reads the texts shown. m_opener
 * counts the refreshes a closing dialog asks of its opener.
 */
#include "common/entry_dialog.h"
#include "common/grid.h"
#include "common/import_form.h"
#include "common/refreshable.h"
#include "common/text.h"
#include "common/workbook_reader.h"
#include "data/text_match.h"
#include "form_helpers.h"
#include "test_db.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace {

// A dialog without a mode whose own check box carries the name t_chk.
class NoModeDialog : public DialogFrame {
public:
    // Built with withoutModeBox, so the frame adds no t_chk of its own: dialogWithoutModeBox
    // expects exactly one widget of that name, this class's box, while d.t_chk stays null and
    // modeText is empty.
    explicit NoModeDialog(AppContext& ctx) : DialogFrame(ctx, QStringLiteral("TD_03"))
    {
        withoutModeBox();
        auto* bar = new QFrame(this);
        // The bar frame is never laid out; it only has to carry a save button for the frame to
        // wire.
        addBarButtons(bar, QStyle::SP_DialogSaveButton, QStringLiteral("저장"));
        box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("t_chk"));
    }
    QCheckBox* box;
};

// A material dialog of the tests' own: group, code (the key), name, target stock, remark.
class ItemDialog : public MasterDialog {
public:
    // The boxes are added in the order the Enter chain runs: from t_gbn the tests expect t_cod,
    // t_nam, t_stc, t_big, then cmd_chk.
    explicit ItemDialog(AppContext& ctx) : MasterDialog(ctx, QStringLiteral("TD_20_add_edt"))
    {
        t_gbn = addTextBox("t_gbn", QStringLiteral("구    분"));
        t_cod = addTextBox("t_cod", QStringLiteral("코    드"));
        t_nam = addTextBox("t_nam", QStringLiteral("명    칭"));
        t_stc = addNumberBox("t_stc", QStringLiteral("적정재고"));
        t_big = addTextBox("t_big", QStringLiteral("비    고"));
        // With t_cod as the key box, an edit dialog disables it, and the edit chain in
        // masterEnterChain skips straight from t_gbn to t_nam.
        setKeyBox(t_cod);
        // After a successful insert the dialog stays open with emptied boxes and the focus back
        // here, ready for the next code.
        setInsertFocus(t_cod);
        // Called last, once every box exists.
        finishLayout();
    }
    QLineEdit* t_gbn;
    QLineEdit* t_cod;
    QLineEdit* t_nam;
    QLineEdit* t_stc;
    QLineEdit* t_big;

protected:
    // The checks run on the cleaned texts: a code of a lone quote is empty by then and is refused
    // here. The && stops at the first empty box, so only one message shows and the focus goes to
    // that box.
    bool checkBoxes() override
    {
        return requireText(t_cod, QStringLiteral("코드가 비어있습니다!"))
               && requireText(t_nam, QStringLiteral("명칭이 비어있습니다!"));
    }
    // textmatch::eq builds the comparison on cod; the tests expect "m1" to be refused while "M1"
    // is on file, so the key is matched without regard to letter case.
    bool checkNewKey() override
    {
        return refuseIfExists(QStringLiteral("SELECT cod FROM TB2 WHERE ") + textmatch::eq(db(), QStringLiteral("cod")),
                              {t_cod->text()},
                              QStringLiteral("동일한 코드가 존재합니다!"), t_cod);
    }
    // Success is exactly one affected row. The tests show "-5" in t_stc stored as 0 and "1,234.5"
    // stored as 1234.5.
    bool insertRow(QString*) override
    {
        return db().exec(QStringLiteral("INSERT INTO TB2 (lev, gbn, cod, nam, stc, big) VALUES (0, ?, ?, ?, ?, ?)"),
                         {t_gbn->text(), t_cod->text(), t_nam->text(), numberOf(t_stc), t_big->text()})
               == 1;
    }
    // The key is bound last, to match WHERE cod = ?, and compared exactly: with "-K1" and "K1"
    // both on file, the edit test expects only the "-K1" row to change.
    bool updateRow(QString*) override
    {
        return db().exec(QStringLiteral("UPDATE TB2 SET gbn = ?, nam = ?, stc = ?, big = ? WHERE cod = ?"),
                         {t_gbn->text(), t_nam->text(), numberOf(t_stc), t_big->text(), t_cod->text()})
               == 1;
    }
};

// An item import of the tests' own over the reader's fixture: code in A (the key), name
// in B, quantity in C, data from sheet row 5.
class ItemImport : public ImportForm {
public:
    // Grid columns: 0 empty, 1 the error mark (header ERR), 2 name, 3 code (the key the frame
    // sorts and checks), 4 quantity. frm_load must follow setColumns.
    explicit ItemImport(AppContext& ctx) : ImportForm(ctx, QStringLiteral("TI_40"))
    {
        setColumns({{},
                    {QStringLiteral("ERR"), ColWidth::setting(&AppContext::row_no)},
                    {QStringLiteral("명    칭"), ColWidth::setting(&AppContext::row_nam)},
                    {QStringLiteral("코    드"), ColWidth::setting(&AppContext::row_cod)},
                    {QStringLiteral("수량"), ColWidth::setting(&AppContext::row_cnt), Qt::AlignRight}});
        frm_load();
    }
    // Past the fixture's last row, no sheet row is read.
    int firstRow = 5;

protected:
    int firstSheetRow() const override { return firstRow; }
    // Sheet columns are counted from 1 here: a row is taken only when both A (code) and B (name)
    // hold text.
    bool rowTaken(const Workbook& wb, int r) const override
    {
        return !wb.cell(r, 1).isEmpty() && !wb.cell(r, 2).isEmpty();
    }
    // The name is cleaned and the code copied as read. A quantity that does not parse marks the
    // row, and a marked row makes the save refuse with the error-data message.
    void fillRow(const Workbook& wb, int r, int row) override
    {
        ms->setText(row, 2, txt_clean(wb.cell(r, 2)));
        ms->setText(row, 3, wb.cell(r, 1));
        ms->setText(row, 4, wb.cell(r, 3));
        bool ok = false;
        parseNum(wb.cell(r, 3), &ok);
        if (!ok)
            markError(row);
    }
    // The leading bracket closes the key the frame puts before this text: a repeat of A-001 shows
    // as "[A-001]중복된 품목코드가 존재합니다!".
    QString duplicateText() const override { return QStringLiteral("]중복된 품목코드가 존재합니다!"); }
    // ok is not checked, since rows whose quantity failed to parse were marked in fillRow and
    // never reach a write. As with the master dialog, success means exactly one inserted row.
    bool writeRow(int row, QString*) override
    {
        bool ok = false;
        return ctx().db().exec(QStringLiteral("INSERT INTO TB2 (lev, gbn, cod, nam, stc) VALUES (0, 'G', ?, ?, ?)"),
                               {ms->text(row, 3), ms->text(row, 2), parseNum(ms->text(row, 4), &ok)})
               == 1;
    }
};

// A receipt list of one location whose add button opens the batch dialog.
class ReceiptList : public ListForm {
public:
    // frm_load runs listQuery once, so lists is 1 as soon as the list exists.
    explicit ReceiptList(AppContext& ctx) : ListForm(ctx, QStringLiteral("FC_10"), QStringLiteral("all"))
    {
        addLocationBar();
        setColumns({{}, {QStringLiteral("입고일자"), ColWidth::setting(&AppContext::row_dat)}});
        frm_load();
    }
    // Counts the list's queries: 1 after construction, still 1 after a save in the dialog, 2 once
    // the dialog has closed.
    int lists = 0;
    // A QPointer so the test can see the dialog gone once it deletes itself on closing.
    QPointer<EntryDialog> opened;

protected:
    Query listQuery() override
    {
        ++lists;
        return {QStringLiteral("SELECT idx, dat FROM TC1 WHERE grp = ? ORDER BY idx"), {location()}};
    }
    // Opened through openDialog in add mode: the test expects the list's window title, mode text
    // "add", a single location Store and a maximised window.
    void openAdd() override
    {
        opened = new EntryDialog(ctx(), QStringLiteral("FC_10_add1"), Direction::In, 0, EntryDialog::Kind::Batch);
        openDialog(opened, QStringLiteral("add"));
    }
};

// What the pickers would have written for the material M1.
void pickItem(EntryDialog& d, const QString& cnt, const QString& mon, const QString& cod = QStringLiteral("M1"))
{
    // The total box follows quantity and price: with cfg_dot_mon at 1, a quantity of 2 at 1,000.5
    // shows 2,001.0.
    d.t_gbn->setText(QStringLiteral("볼트"));
    d.t_cod->setText(cod);
    d.t_nam->setText(QStringLiteral("볼트 M8"));
    d.t_kyu->setText(QStringLiteral("8mm"));
    d.t_dan->setText(QStringLiteral("EA"));
    d.t_cnt->setText(cnt);
    d.t_mon->setText(mon);
}

QString today()
{
    // The format the entry dialog's date box is expected to show by default.
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

class TstDialogFrames : public QObject {
    Q_OBJECT
private slots:
    // Each test gets a new database, so rows written by one test never reach the next.
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        // m_opener lives as long as the test object, so its count is reset for every test.
        m_opener.refreshed = 0;
        // Saves dated before this are refused, as saveOrder checks with 2019-12-31.
        m_db->setClosingDate(QStringLiteral("2020-01-01"));
        // Sup is the partner the receipts accept, Cus is refused on a receipt, and Store is the
        // location the entry dialogs are opened with.
        m_db->addPartners({{"A", "매입입고", "Sup"}, {"B", "매출출고", "Cus"}, {"D", "관리그룹", "Store"}});
        // TB2 starts with this single row, which is why the refusal tests expect a count of 1.
        m_db->addItems({{.gbn = "볼트", .cod = "M1", .nam = "볼트 M8"}});
    }
    void cleanup()
    {
        // Deleting a null QPointer does nothing, so a dialog that already closed and deleted
        // itself is passed over.
        delete m_dialog;
        delete m_form;
        // Deferred deletions run before the database is dropped, so no widget outlives it.
        flushDeletes();
        m_db.reset();
    }

    void dialogWithoutModeBox()
    {
        NoModeDialog d(m_db->ctx());
        const QList<QWidget*> named = d.findChildren<QWidget*>(QStringLiteral("t_chk"));
        QCOMPARE(named.size(), 1);
        QCOMPARE(named.first(), d.box);
        QVERIFY(!d.t_chk);
        QCOMPARE(d.modeText(), QString());
        d.show();
        // With no mode box, Escape still closes the dialog.
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
    }

    // --- master-data dialogs ---

    void masterEnterChain_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("focus");
        QTest::newRow("add") << "add" << QStringList{"t_cod", "t_nam", "t_stc", "t_big", "cmd_chk"};
        // The disabled key box is passed over.
        QTest::newRow("edit") << "edt" << QStringList{"t_nam", "t_stc", "t_big", "cmd_chk"};
    }
    // Starting from the group box, each Return must move the focus to the next name in the list.
    void masterEnterChain()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, focus);
        ItemDialog* d = openMaster(mode);
        QCOMPARE(d->t_cod->isEnabled(), mode == QLatin1String("add"));
        QWidget* at = d->t_gbn;
        for (const QString& next : focus) {
            QTest::keyClick(at, Qt::Key_Return);
            at = d->focusWidget();
            QCOMPARE(at->objectName(), next);
        }
        // Enter on the save button saves: here the first check refuses the empty boxes.
        QTest::keyClick(at, Qt::Key_Return);
        // The first check refuses the empty code box with a message, and the dialog stays open.
        QVERIFY(!m_db->ui().messages.isEmpty());
        QVERIFY(d->isVisible());
    }

    void masterInsertCleansEmptiesAndStaysOpen()
    {
        ItemDialog* d = openMaster(QStringLiteral("add"));
        QPointer<ItemDialog> alive(d);
        // Leading and trailing spaces and quotes are cleaned before the write: " 볼트 " is stored as
        // 볼트 and "'B1'" as B1.
        d->t_gbn->setText(QStringLiteral(" 볼트 "));
        d->t_cod->setText(QStringLiteral("'B1'"));
        d->t_nam->setText(QStringLiteral("Bolt"));
        d->t_stc->setText(QStringLiteral("-5"));
        d->cmd_chk->click();
        QCOMPARE(m_db->ui().texts(), QStringList{QStringLiteral("작성된 내용을 등록하시겠습니까?")});
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT gbn FROM TB2 WHERE cod = 'B1'")).toString(), QStringLiteral("볼트"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT stc FROM TB2 WHERE cod = 'B1'")).toDouble(), 0.0);
        QVERIFY(d->isVisible());
        QCOMPARE(d->t_gbn->text(), QString());
        QCOMPARE(d->t_stc->text(), QString());
        QCOMPARE(d->focusWidget(), d->t_cod);

        d->t_cod->setText(QStringLiteral("B2"));
        d->t_nam->setText(QStringLiteral("Nut"));
        d->t_stc->setText(QStringLiteral("1,234.5"));
        d->cmd_chk->click();
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT stc FROM TB2 WHERE cod = 'B2'")).toDouble(), 1234.5);
        // An insert stays open and asks no refresh; the opener refreshes once, when the dialog
        // closes.
        QCOMPARE(m_opener.refreshed, 0);

        // Two saves, one refresh, on closing.
        QTest::keyClick(d->t_nam, Qt::Key_Escape);
        // Escape closes the dialog, which deletes itself once deferred deletes run.
        flushDeletes();
        QVERIFY(alive.isNull());
        m_dialog = nullptr;
        QCOMPARE(m_opener.refreshed, 1);
    }

    void masterRefusals_data()
    {
        QTest::addColumn<QString>("cod");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("empty code") << "'" << true << "코드가 비어있습니다!" << "t_cod";
        QTest::newRow("code on file, other case") << "m1" << true << "동일한 코드가 존재합니다!" << "t_cod";
        QTest::newRow("answered no") << "B9" << false << "작성된 내용을 등록하시겠습니까?" << "";
    }
    void masterRefusals()
    {
        QFETCH(QString, cod);
        QFETCH(bool, answer);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        ItemDialog* d = openMaster(QStringLiteral("add"));
        // Only the last case reaches the confirmation; in the first two the queued answer stays
        // unused.
        m_db->ui().answers << answer;
        d->t_cod->setText(cod);
        d->t_nam->setText(QStringLiteral("Name'"));
        // The focus starts elsewhere, so the check can see a refusal move it to the box at fault.
        d->t_big->setFocus();
        d->cmd_chk->click();
        QCOMPARE(m_db->ui().last(), message);
        if (!focus.isEmpty())
            QCOMPARE(d->focusWidget()->objectName(), focus);
        // Still only M1 from init: no refusal writes a row.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TB2")).toInt(), 1);
        // The boxes show the cleaned texts even though nothing was written.
        QCOMPARE(d->t_nam->text(), QStringLiteral("Name"));
        d->reject();
        // Closing a dialog that saved nothing asks no refresh.
        QCOMPARE(m_opener.refreshed, 0);
    }

    void masterEditKeepsTheKeyAndCloses()
    {
        // A key stored before cleaning existed: the update must still find exactly it.
        m_db->addItems({{.gbn = "G", .cod = "-K1", .nam = "Old"}, {.gbn = "G", .cod = "K1", .nam = "Other"}});
        ItemDialog* d = openMaster(QStringLiteral("edt"));
        QPointer<ItemDialog> alive(d);
        d->t_gbn->setText(QStringLiteral("G"));
        d->t_cod->setText(QStringLiteral("-K1"));
        d->t_nam->setText(QStringLiteral("New"));
        // A quantity that is not a number does not stop the update.
        d->t_stc->setText(QStringLiteral("abc"));
        d->cmd_chk->click();
        QCOMPARE(m_db->ui().texts(), QStringList{QStringLiteral("작성된 내용을 수정하시겠습니까?")});
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT nam FROM TB2 WHERE cod = '-K1'")).toString(), QStringLiteral("New"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT nam FROM TB2 WHERE cod = 'K1'")).toString(), QStringLiteral("Other"));
        // Unlike an insert, a successful edit closes the dialog at once.
        flushDeletes();
        QVERIFY(alive.isNull());
        m_dialog = nullptr;
        QCOMPARE(m_opener.refreshed, 1);
    }

    // --- movement entry dialogs ---

    void entryKeyboard()
    {
        // One decimal for money, which gives the 2,001.0 total below.
        m_db->ctx().cfg_dot_mon = 1;
        EntryDialog* d = openEntry(EntryDialog::Kind::Batch);
        // Focus events, and with them the select-all, reach only the active window.
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        QCOMPARE(d->t_dat->text(), today());
        QTest::keyClick(d->t_dat, Qt::Key_Return);
        QCOMPARE(d->focusWidget(), d->t_cst);
        // Enter searches with the cleaned text; the user takes the first row offered.
        pickFirst(m_db->ui(), d->t_cst, QStringLiteral("'su"));
        QCOMPARE(d->t_cst->text(), QStringLiteral("Sup"));
        QCOMPARE(d->focusWidget(), d->t_ser);
        pickFirst(m_db->ui(), d->t_ser, QStringLiteral("m1"));
        QCOMPARE(d->t_cod->text(), QStringLiteral("M1"));
        QCOMPARE(d->t_nam->text(), QStringLiteral("볼트 M8"));
        QCOMPARE(d->focusWidget(), d->t_cnt);

        pickItem(*d, QStringLiteral("2"), QStringLiteral("1,000.5"));
        QCOMPARE(d->t_tot->text(), QStringLiteral("2,001.0"));
        // A quantity that does not parse leaves the last total in place.
        d->t_cnt->setText(QStringLiteral("2x"));
        QCOMPARE(d->t_tot->text(), QStringLiteral("2,001.0"));
        d->t_cnt->setText(QStringLiteral("3"));
        d->t_big->setFocus();
        // Leaving the box and coming back must select its whole text.
        d->t_cnt->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(d->t_cnt->selectedText(), QStringLiteral("3"));
        QTest::keyClick(d->t_cnt, Qt::Key_Return);
        QCOMPARE(d->focusWidget(), d->t_mon);
        QCoreApplication::processEvents();
        QCOMPARE(d->t_mon->selectedText(), QStringLiteral("1,000.5"));
        // A click into the box selects it too: the press that puts the cursor down
        // comes after the focus.
        d->t_big->setFocus();
        // A click near the left edge would put the cursor there; the test expects the whole text
        // still selected.
        QTest::mouseClick(d->t_cnt, Qt::LeftButton, Qt::NoModifier, QPoint(2, d->t_cnt->height() / 2));
        QCOMPARE(d->focusWidget(), d->t_cnt);
        QCoreApplication::processEvents();
        QCOMPARE(d->t_cnt->selectedText(), QStringLiteral("3"));
        d->t_mon->setFocus();
        QTest::keyClick(d->t_mon, Qt::Key_Return);
        QCOMPARE(d->focusWidget(), d->t_big);
        // In a batch dialog, Enter in the remark adds the pending line, counts it and returns to
        // the item search.
        QTest::keyClick(d->t_big, Qt::Key_Return);
        QCOMPARE(d->la_cnt->text(), QStringLiteral("1"));
        QCOMPARE(d->focusWidget(), d->t_ser);

        // Double-clicks empty the partner box, and the item search with every line box.
        pickItem(*d, QStringLiteral("1"), QStringLiteral("5"));
        // Emptying the item search also empties code, name, quantity, price and total.
        QTest::mouseDClick(d->t_ser, Qt::LeftButton);
        for (QLineEdit* e : {d->t_cod, d->t_nam, d->t_cnt, d->t_mon, d->t_tot})
            QCOMPARE(e->text(), QString());
        QTest::mouseDClick(d->t_cst, Qt::LeftButton);
        QCOMPARE(d->t_cst->text(), QString());

        // Esc closes at once, pending line or not, and refreshes nothing unsaved.
        QPointer<EntryDialog> alive(d);
        // Escape closes without asking, though a line is pending and nothing was saved.
        QTest::keyClick(d->t_big, Qt::Key_Escape);
        flushDeletes();
        QVERIFY(alive.isNull());
        m_dialog = nullptr;
        QVERIFY(m_db->ui().messages.isEmpty());
        QCOMPARE(m_opener.refreshed, 0);
    }

    // The figures the user types stand out in orange, as drawn: a colour the box's style
    // sheet overrides would not show.
    void typedFiguresAreDrawnInOrange()
    {
        EntryDialog* d = openEntry(EntryDialog::Kind::Batch);
        for (QLineEdit* box : {d->t_cnt, d->t_mon}) {
            box->setText(QStringLiteral("8888"));
            // Checks the rendered pixels rather than the palette, since a style sheet could
            // override a palette colour.
            const QImage shot = box->grab().toImage();
            bool orange = false;
            for (int y = 0; y < shot.height() && !orange; ++y)
                for (int x = 0; x < shot.width() && !orange; ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    // Any pixel with red above 200, green between 90 and 170 and blue below 80
                    // counts as orange; the scan stops at the first one.
                    orange = c.red() > 200 && c.green() > 90 && c.green() < 170 && c.blue() < 80;
                }
            QVERIFY2(orange, qPrintable(box->objectName()));
        }
    }

    void addLineChecks_data()
    {
        QTest::addColumn<QString>("cod");
        QTest::addColumn<QString>("cnt");
        QTest::addColumn<QString>("mon");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no item chosen") << "" << "1" << "1" << "등록된 품목정보를 확인하지 못하였습니다!" << "t_ser";
        QTest::newRow("quantity 0") << "M1" << "0" << "1" << "입고수량이 올바르지 않습니다!" << "t_cnt";
        QTest::newRow("quantity not a number") << "M1" << "x" << "1" << "입고수량이 올바르지 않습니다!" << "t_cnt";
        QTest::newRow("negative price") << "M1" << "1" << "-1" << "입고단가가 올바르지 않습니다!" << "t_mon";
    }
    void addLineChecks()
    {
        QFETCH(QString, cod);
        QFETCH(QString, cnt);
        QFETCH(QString, mon);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        EntryDialog* d = openEntry(EntryDialog::Kind::Batch);
        pickItem(*d, cnt, mon, cod);
        d->t_big->setText(QStringLiteral("note'"));
        // addLine returns false on a refused line, shows one message and moves the focus to the
        // box at fault.
        QVERIFY(!d->addLine());
        QCOMPARE(m_db->ui().texts(), QStringList{message});
        QCOMPARE(d->focusWidget()->objectName(), focus);
        QCOMPARE(d->la_cnt->text(), QStringLiteral("0"));
        // Grid row 1, column 6 (the code column) stays empty: no line went in.
        QCOMPARE(d->ms->text(1, 6), QString());
        // The remark is cleaned even when the line is refused.
        QCOMPARE(d->t_big->text(), QStringLiteral("note"));
    }

    void pendingLinesKeepAHundredRows()
    {
        // No decimals for quantities, so 1,200 shows as it was typed.
        m_db->ctx().cfg_dot_cnt = 0;
        EntryDialog* d = openEntry(EntryDialog::Kind::Batch);
        Grid* g = d->ms;
        // A header row plus kMaxLines line rows; the grid keeps this count as lines come and go.
        QCOMPARE(g->rows(), 101);
        pickItem(*d, QStringLiteral("1,200"), QStringLiteral("1000"));
        QVERIFY(d->addLine());
        pickItem(*d, QStringLiteral("-5"), QStringLiteral("0"));
        d->t_big->setText(QStringLiteral("back"));
        QVERIFY(d->addLine());
        QCOMPARE((QStringList{g->text(1, 1), g->text(1, 2), g->text(1, 3), g->text(1, 4), g->text(1, 6)}),
                 (QStringList{"정상", "1,200", "1,000", "1,200,000", "M1"}));
        // A negative quantity makes the line 반출.
        QCOMPARE(g->text(2, 1), QStringLiteral("반출"));
        QCOMPARE(g->text(2, 10), QStringLiteral("back"));

        // Removing the first line moves the second up and keeps a hundred lines.
        m_db->ui().answers << true;
        d->removeLine(1);
        QCOMPARE(m_db->ui().last(), QStringLiteral("[M1]항목을 삭제하시겠습니까?"));
        QCOMPARE(g->rows(), 101);
        QCOMPARE(g->text(1, 10), QStringLiteral("back"));
        // The row refilled at the bottom after a removal keeps the standard height of 400 twips.
        QCOMPARE(g->rowHeightTwips(100), 400);
        QCOMPARE(d->la_cnt->text(), QStringLiteral("1"));
        // An empty row asks nothing.
        m_db->ui().clear();
        // Removing an empty row does nothing and asks nothing.
        d->removeLine(5);
        QVERIFY(m_db->ui().messages.isEmpty());

        // Fills the grid up to kMaxLines pending lines (100, as la_cnt shows).
        while (d->pendingCount() < EntryDialog::kMaxLines) {
            pickItem(*d, QStringLiteral("1"), QStringLiteral("1"));
            QVERIFY(d->addLine());
        }
        // A full grid takes no further line and says nothing.
        pickItem(*d, QStringLiteral("1"), QStringLiteral("1"));
        QVERIFY(!d->addLine());
        QVERIFY(m_db->ui().messages.isEmpty());
        QCOMPARE(d->la_cnt->text(), QStringLiteral("100"));
        QCOMPARE(g->rows(), 101);
        // The refused line stays in the boxes, ready once a row is free.
        QCOMPARE(d->t_cod->text(), QStringLiteral("M1"));
    }

    // One fault per row, each expected to stop the save with its message before any later check
    // runs.
    void saveOrder_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("no lines") << "lines" << "등록할 내용이 존재하지 않습니다!";
        QTest::newRow("no connection") << "connection" << "(서버)데이터베이스연결실패!";
        QTest::newRow("not a date") << "date" << "입고일자가 올바르지 않습니다!";
        QTest::newRow("no closing date on record") << "noclosing" << "프로그램에서 일자유효성을 확인하지 못하였습니다!";
        QTest::newRow("before the closing date") << "closed" << "입고일자는 마감처리일자보다 이후로 설정되어야 합니다!";
        QTest::newRow("customer on a receipt") << "partner" << "등록된 거래처정보를 확인하지 못하였습니다!";
        QTest::newRow("answered no") << "no" << "작성된 [1]건의 품목을 등록하시겠습니까?";
    }
    void saveOrder()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        EntryDialog* d = openEntry(EntryDialog::Kind::Batch);
        d->t_cst->setText(QStringLiteral("Sup"));
        if (fault != QLatin1String("lines")) {
            pickItem(*d, QStringLiteral("1"), QStringLiteral("10"));
            QVERIFY(d->addLine());
        }
        // The working connection file is kept so it can be written back after the connection case
        // empties it.
        QFile conpath(m_db->dir() + QStringLiteral("/CONPATH.txt"));
        QVERIFY(conpath.open(QIODevice::ReadOnly));
        const QByteArray working = conpath.readAll();
        conpath.close();
        if (fault == QLatin1String("connection"))
            m_db->writeConpath("");
        else if (fault == QLatin1String("date"))
            d->t_dat->setText(QStringLiteral("2024-13-01"));
        else if (fault == QLatin1String("noclosing"))
            m_db->exec(QStringLiteral("DELETE FROM TA3"));
        else if (fault == QLatin1String("closed"))
            d->t_dat->setText(QStringLiteral("2019-12-31"));
        else if (fault == QLatin1String("partner"))
            d->t_cst->setText(QStringLiteral("Cus"));
        else if (fault == QLatin1String("no"))
            m_db->ui().answers << false;
        // The focus starts in the item search, so the date and partner faults can be seen to move
        // it.
        d->t_ser->setFocus();
        d->cmd_chk->click();
        QCOMPARE(m_db->ui().last(), message);
        if (fault == QLatin1String("date"))
            QCOMPARE(d->focusWidget(), d->t_dat);
        else if (fault == QLatin1String("partner"))
            QCOMPARE(d->focusWidget(), d->t_cst);
        else
            QCOMPARE(d->focusWidget(), d->t_ser);
        // The connection is restored and reopened before TC1 is counted, because the connection
        // case broke it.
        m_db->writeConpath(working);
        QVERIFY(m_db->db().db_open());
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TC1")).toInt(), 0);
        // saved counts successful saves; no fault may raise it.
        QCOMPARE(d->saved, 0);
    }

    // A look-up the save cannot run is reported as the save's failure, not as a partner,
    // item or closing date that is not on file, and the focus stays.
    void saveLookUpFailures_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("word");
        QTest::newRow("closing dates, add") << false << "TA3" << "등록실패!";
        QTest::newRow("partners, add") << false << "TB1" << "등록실패!";
        QTest::newRow("partners, edit") << true << "TB1" << "수정실패!";
        QTest::newRow("items, edit") << true << "TB2" << "수정실패!";
    }
    void saveLookUpFailures()
    {
        QFETCH(bool, edit);
        QFETCH(QString, table);
        QFETCH(QString, word);
        if (edit)
            storeReceipt();
        // An edit needs the stored receipt 7, set in t_idx, and a count of 1 in la_cnt, as a
        // loaded edit dialog would have.
        EntryDialog* d = openEntry(edit ? EntryDialog::Kind::Edit : EntryDialog::Kind::Batch);
        d->t_dat->setText(QStringLiteral("2024-03-02"));
        d->t_cst->setText(QStringLiteral("Sup"));
        pickItem(*d, QStringLiteral("2"), QStringLiteral("10"));
        if (edit) {
            d->t_idx->setText(QStringLiteral("7"));
            d->la_cnt->setText(QStringLiteral("1"));
        } else {
            QVERIFY(d->addLine());
        }
        // Renaming the table makes its look-up fail as a query, not come back empty.
        m_db->exec(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" RENAME TO gone"));
        d->t_ser->setFocus();
        d->cmd_chk->click();
        const QString shown = m_db->ui().last();
        // The failure word, a hyphen, then a non-empty reason.
        QVERIFY2(shown.startsWith(word + QLatin1Char('-')) && shown.size() > word.size() + 1, qPrintable(shown));
        QCOMPARE(d->focusWidget(), d->t_ser);
        QCOMPARE(d->saved, 0);
        // An edit leaves the stored receipt's quantity of 1; a batch writes nothing.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT SUM(ipt_cnt) FROM TC1")).toInt(), edit ? 1 : 0);
    }

    void batchSaveRefreshesOnceUnlessOpenedFromHome_data()
    {
        QTest::addColumn<QString>("act");
        QTest::addColumn<int>("refreshed");
        QTest::newRow("opened by a list") << "" << 1;
        QTest::newRow("opened from the home screen") << "Y" << 0;
    }
    // An empty t_act is a dialog opened from a list, so closing refreshes it once; "Y" marks one
    // opened from the home screen, which refreshes nothing.
    void batchSaveRefreshesOnceUnlessOpenedFromHome()
    {
        QFETCH(QString, act);
        QFETCH(int, refreshed);
        EntryDialog* d = openEntry(EntryDialog::Kind::Batch);
        d->t_act->setText(act);
        // Two batches in one dialog, dated 2024-03-01 and 2024-03-02, of two lines each.
        for (int batch = 0; batch < 2; ++batch) {
            d->t_dat->setText(QStringLiteral("2024-03-0%1").arg(batch + 1));
            d->t_cst->setText(QStringLiteral("Sup"));
            pickItem(*d, QStringLiteral("2"), QStringLiteral("10"));
            QVERIFY(d->addLine());
            pickItem(*d, QStringLiteral("3"), QStringLiteral("10"));
            QVERIFY(d->addLine());
            d->cmd_chk->click();
            QCOMPARE(m_db->ui().last(), QStringLiteral("작성된 [2]건의 품목을 등록하시겠습니까?"));
            // Ready for the next batch: dated today, nothing pending, no partner.
            QCOMPARE(d->saved, 1);
            QCOMPARE(d->la_cnt->text(), QStringLiteral("0"));
            QCOMPARE(d->t_cst->text(), QString());
            QCOMPARE(d->t_dat->text(), today());
            QCOMPARE(d->ms->rows(), 101);
            QCOMPARE(d->ms->text(1, 6), QString());
            QCOMPARE(d->focusWidget(), d->t_dat);
        }
        // Four rows at location Store from Sup, numbered 1 to 4 by MAX(idx).
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TC1 WHERE grp = 'Store' AND cst = 'Sup'")).toInt(), 4);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT MAX(idx) FROM TC1")).toInt(), 4);
        // Saves refresh nothing; the single refresh, if any, comes when the dialog is cancelled.
        QCOMPARE(m_opener.refreshed, 0);
        d->cmd_can->click();
        QCOMPARE(m_opener.refreshed, refreshed);
    }

    void editSaveUpdatesAndCloses()
    {
        storeReceipt();
        EntryDialog* d = openEntry(EntryDialog::Kind::Edit);
        QPointer<EntryDialog> alive(d);
        d->t_idx->setText(QStringLiteral("7"));
        d->la_cnt->setText(QStringLiteral("1"));
        d->t_dat->setText(QStringLiteral("2024-03-02"));
        d->t_cst->setText(QStringLiteral("Sup"));
        pickItem(*d, QStringLiteral("-2"), QStringLiteral("10"));
        d->t_big->setText(QStringLiteral("fix'"));
        // Enter in the remark goes to the save button in an edit dialog.
        QTest::keyClick(d->t_big, Qt::Key_Return);
        QCOMPARE(d->focusWidget(), d->cmd_chk);
        QTest::keyClick(d->cmd_chk, Qt::Key_Return);
        QCOMPARE(m_db->ui().texts(), QStringList{QStringLiteral("작성된 [1]건의 품목을 수정하시겠습니까?")});
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT gbn FROM TC1 WHERE idx = 7")).toString(), QStringLiteral("반출"));
        // A quantity of -2 at 10 gives a total of -20, and the line becomes 반출.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT ipt_tot FROM TC1 WHERE idx = 7")).toDouble(), -20.0);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT big FROM TC1 WHERE idx = 7")).toString(), QStringLiteral("fix"));
        flushDeletes();
        QVERIFY(alive.isNull());
        m_dialog = nullptr;
        QCOMPARE(m_opener.refreshed, 1);
    }

    void listOpensTheDialogAndRefreshesAfterASave()
    {
        ReceiptList list(m_db->ctx());
        // Set before the add button is clicked, since the dialog is expected to take the list's
        // title.
        list.setWindowTitle(QStringLiteral("자재입고내역관리"));
        QCOMPARE(list.lists, 1);
        list.cmd_add->click();
        QVERIFY(list.opened);
        EntryDialog* d = list.opened;
        QCOMPARE(d->windowTitle(), QStringLiteral("자재입고내역관리"));
        QCOMPARE(d->t_chk->text(), QStringLiteral("add"));
        QCOMPARE(d->t_location->count(), 1);
        QCOMPARE(d->location(), QStringLiteral("Store"));
        QVERIFY(d->windowState() & Qt::WindowMaximized);

        d->t_cst->setText(QStringLiteral("Sup"));
        pickItem(*d, QStringLiteral("1"), QStringLiteral("10"));
        QVERIFY(d->addLine());
        d->cmd_chk->click();
        // The save alone does not requery the list.
        QCOMPARE(list.lists, 1);
        d->cmd_can->click();
        flushDeletes();
        QVERIFY(list.opened.isNull());
        QCOMPARE(list.lists, 2);
        // The header row plus the one receipt saved.
        QCOMPARE(list.ms->rows(), 2);
    }

    // --- import forms ---

    void importLoadsSortedRows()
    {
        ItemImport* f = openImport();
        m_db->ui().files << fixture("basic.xlsx");
        // Enter in the path box opens the chooser, which takes the queued fixture path.
        QTest::keyClick(f->t_ser, Qt::Key_Return);
        QCOMPARE(f->t_ser->text(), fixture("basic.xlsx"));
        // The header plus the fixture's three taken rows, sorted by code.
        QCOMPARE(f->ms->rows(), 4);
        QCOMPARE((QStringList{f->ms->text(1, 3), f->ms->text(2, 3), f->ms->text(3, 3)}),
                 (QStringList{"00123", "A-001", "B-7"}));
        QCOMPARE(f->ms->text(0, 1), QStringLiteral("ERR"));
        QCOMPARE(f->la_inf->text(), QStringLiteral("검색건수: 3건"));

        // A cancelled choice empties the form, which then has nothing to save.
        QTest::keyClick(f->t_ser, Qt::Key_Return);
        QCOMPARE(f->ms->rows(), 0);
        QCOMPARE(f->t_ser->text(), QString());
        QCOMPARE(f->la_inf->text(), QStringLiteral("대기중..."));
        f->cmd_add->click();
        QCOMPARE(m_db->ui().last(), QStringLiteral("처리할 엑셀파일을 호출하세요!"));
    }

    void importSaveRefusals_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("no usable row") << "empty" << "처리할 엑셀파일을 호출하세요!";
        QTest::newRow("marked row") << "mark" << "오류 데이터가 존재합니다!";
        QTest::newRow("same key in another case") << "duplicate" << "[A-001]중복된 품목코드가 존재합니다!";
        QTest::newRow("answered no") << "no" << "자료를 일괄처리하시겠습니까?";
    }
    void importSaveRefusals()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        ItemImport* f = openImport();
        if (fault == QLatin1String("empty"))
            f->firstRow = 1000;
        f->loadFrom(fixture("basic.xlsx"));
        if (fault == QLatin1String("empty"))
            QCOMPARE(f->ms->rows(), 2); // the laid-out empty row stays
        else if (fault == QLatin1String("mark"))
            f->ms->setText(3, 1, ImportForm::kMark);
        else if (fault == QLatin1String("duplicate"))
            f->ms->setText(3, 3, QStringLiteral("a-001"));
        else
            m_db->ui().answers << false;
        f->cmd_add->click();
        QCOMPARE(m_db->ui().last(), message);
        if (fault == QLatin1String("duplicate"))
            QCOMPARE(f->ms->row(), 2);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TB2")).toInt(), 1);
    }

    void importSavesAllOrNothing_data()
    {
        QTest::addColumn<bool>("keyOnFile");
        QTest::newRow("every row written") << false;
        QTest::newRow("second row refused: nothing kept") << true;
    }
    void importSavesAllOrNothing()
    {
        QFETCH(bool, keyOnFile);
        // With A-001 already on file, the write of the second sorted row fails.
        if (keyOnFile)
            m_db->addItems({{.gbn = "G", .cod = "A-001", .nam = "x"}});
        const int before = m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TB2")).toInt();
        ItemImport* f = openImport();
        f->loadFrom(fixture("basic.xlsx"));
        f->cmd_add->click();
        if (keyOnFile) {
            QCOMPARE(m_db->ui().last(), QStringLiteral("프로그램이 자료를 처리하지 못하였습니다!"));
            const QString head = QStringLiteral("(2)라인에서 오류가 발생하였습니다!");
            // The status names the sheet line that failed, followed by a reason, and the row count
            // returns to its earlier value: nothing is kept.
            QVERIFY2(f->la_inf->text().startsWith(head) && f->la_inf->text().size() > head.size(),
                     qPrintable(f->la_inf->text()));
            QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TB2")).toInt(), before);
        } else {
            QCOMPARE(m_db->ui().last(), QStringLiteral("프로그램이 자료를 처리하였습니다!"));
            QCOMPARE(f->la_inf->text(), QStringLiteral("프로그램으로 처리완료!"));
            QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TB2")).toInt(), before + 3);
        }
        // The grid stays as it was, for another try.
        QCOMPARE(f->ms->rows(), 4);
    }

    // Sheets of tens of thousands of rows: the check runs over the grid as the read left
    // it, sorted by the key with letter case ignored.
    void duplicateCheckOnALargeSheet_data()
    {
        QTest::addColumn<QStringList>("extra"); // keys added to 50,000 distinct ones
        QTest::addColumn<QString>("repeated");
        QTest::newRow("every key once") << QStringList{} << "";
        QTest::newRow("pair in another case") << QStringList{"k-31337"} << "K-31337";
        QTest::newRow("first of two pairs by key") << QStringList{"K-40000", "K-00007"} << "K-00007";
        QTest::newRow("empty keys are no repeat") << QStringList{"", ""} << "";
        QTest::newRow("repeat of the last key") << QStringList{"K-49999"} << "K-49999";
    }
    void duplicateCheckOnALargeSheet()
    {
        QFETCH(QStringList, extra);
        QFETCH(QString, repeated);
        Grid g;
        g.setCols(4);
        g.setRows(1);
        QStringList keys;
        for (int i = 0; i < 50000; ++i)
            keys << QStringLiteral("K-%1").arg((i * 7919) % 50000, 5, 10, QLatin1Char('0'));
        keys += extra;
        for (const QString& k : keys)
            g.addRow({QString(), QString(), QStringLiteral("x"), k});
        // After the sort, row 1 holds K-00000, unless empty keys were added, which sort before it.
        sortRowsByKey(&g, 3);
        QCOMPARE(g.text(1, 3), extra.contains(QString()) ? QString() : QStringLiteral("K-00000"));
        QString found;
        // Returns true also when no key repeats; found is then empty.
        QVERIFY(selectFirstDuplicate(m_db->db(), &g, 3, &found));
        QCOMPARE(found, repeated);
        if (!repeated.isEmpty()) {
            // The selected row is the first of the pair, and the next row has the same key once
            // letter case is ignored. With two pairs, K-00007 sorts first and is the one found.
            QCOMPARE(g.text(g.row(), 3), repeated);
            QCOMPARE(g.text(g.row() + 1, 3).toUpper(), repeated);
        }
    }

    void unreadableWorkbookRefusesToSave_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("not a workbook") << "garbage";
        QTest::newRow("cut short") << fixture("truncated.xlsx");
    }
    void unreadableWorkbookRefusesToSave()
    {
        QFETCH(QString, path);
        // A file that only carries a workbook's name.
        if (path == QLatin1String("garbage")) {
            path = m_db->dir() + QStringLiteral("/bad.xlsx");
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("no workbook here");
        }
        ItemImport* f = openImport();
        f->loadFrom(path);
        // The sentence once, then why.
        const QString shown = m_db->ui().last();
        // The sentence once, followed by the reason, which the length check requires to be there.
        QVERIFY2(shown.startsWith(QStringLiteral("엑셀파일을 읽지 못하였습니다!\n")) && shown.count(QStringLiteral("읽지 못")) == 1
                     && shown.size() > 20,
                 qPrintable(shown));
        QCOMPARE(f->ms->rows(), 0);
        f->cmd_add->click();
        // With an unreadable workbook behind it, the save refuses with its own message.
        QCOMPARE(m_db->ui().last(), QStringLiteral("엑셀파일을 읽지 못하였으므로 처리할 수 없습니다!"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TB2")).toInt(), 1);
    }

private:
    // Receipt 7 of one M1 at 10 from Sup, for the edit dialog to load.
    void storeReceipt()
    {
        // Receipt 7: one M1 at 10 from Sup at Store, dated 2024-03-01, the day before the
        // closing-date checks run.
        m_db->addMovement({.idx = 7, .grp = "Store", .chk = "입고", .gbn = "정상", .dat = "2024-03-01", .cst = "Sup",
                           .cod = "M1", .cnt = 1, .mon = 10, .tot = 10, .usr = "x"});
    }
    // Opened with no location, in the given mode, and with m_opener as the opener whose refreshes
    // are counted.
    ItemDialog* openMaster(const QString& mode)
    {
        auto* d = showDialog(new ItemDialog(m_db->ctx()), QString(), mode, &m_opener);
        m_dialog = d;
        return d;
    }
    EntryDialog* openEntry(EntryDialog::Kind kind)
    {
        const bool edit = kind == EntryDialog::Kind::Edit;
        // The form name and the mode follow the kind: FC_10_edt with "edt", or FC_10_add1 with
        // "add"; both are In at location Store.
        auto* d = new EntryDialog(m_db->ctx(), edit ? QStringLiteral("FC_10_edt") : QStringLiteral("FC_10_add1"),
                                  Direction::In, 0, kind);
        showDialog(d, QStringLiteral("Store"), edit ? QStringLiteral("edt") : QStringLiteral("add"), &m_opener);
        m_dialog = d;
        return d;
    }
    ItemImport* openImport()
    {
        // Not shown; kept in m_form so cleanup deletes it.
        auto* f = new ItemImport(m_db->ctx());
        m_form = f;
        return f;
    }

    std::unique_ptr<TestDb> m_db;
    RefreshCounter m_opener;
    // QPointer members become null when the dialog or form deletes itself, so cleanup never
    // deletes one twice.
    QPointer<QDialog> m_dialog;
    QPointer<QWidget> m_form;
};

QTEST_MAIN(TstDialogFrames)
#include "tst_dialog_frames.moc"
