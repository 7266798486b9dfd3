/*
 * Builds a new product from a workbook. loadWorkbook asks for a file, and loadFrom reads its first
 * sheet. The sheet's header cells fill the strip boxes, and each line row becomes a grid row with
 * quantity and code. A row is marked in the ERR column when its material is not found or its
 * quantity fails. save runs its checks in order: header, line count, connection, unique product
 * code, no marked rows, no repeated codes, the user's consent. writeProduct then inserts the
 * product and its lines in one transaction. After a success the dialog clears itself and stays
 * open for the next workbook.
 */
#include "master/fb_30_add2.h"
#include "common/look.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/import_form.h"
#include "common/keys.h"
#include "common/messages.h"
#include "common/text.h"
#include "common/wheel_hook.h"
#include "common/workbook_reader.h"
#include "data/movement_rules.h"
#include "master/product_workbook.h"
#include "common/twips.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace pw = product_workbook;

namespace {

// showEvent applies this caption again, so it wins over any caption the opener writes.
const QString kCaption = QStringLiteral("엑셀파일로등록");
// This is the marker put in the ERR column. save refuses any grid row whose ERR cell is not empty.
const QString kMark = QStringLiteral("●");

// The grid's columns: hidden, marker, quantity, code, name.
enum Col { kHidden = 0, kErr = 1, kCnt = 2, kCod = 3, kNam = 4, kCols = 5 };

} // namespace

FB_30_add2::FB_30_add2(AppContext& ctx, QWidget* parent)
    : ColumnGridDialog(ctx, QStringLiteral("FB_30_add2"), 5400, 460, parent)
{
    setWindowTitle(kCaption);
    cmd_chk->setIconSize(QSize(20, 20));
    cmd_can->setIconSize(QSize(20, 20));

    // The file row holds only the open button, placed in twips inside the bar.
    QFrame* file = addStripBar(QStringLiteral("엑셀파일"), 240);
    cmd_xls = new QToolButton(file);
    cmd_xls->setObjectName(QStringLiteral("cmd_xls"));
    cmd_xls->setIcon(standardIcon(this, QStyle::SP_DialogOpenButton));
    cmd_xls->setToolTip(QStringLiteral("엑셀파일 열기"));
    cmd_xls->setStyleSheet(QStringLiteral("QToolButton { background: white; }"));
    placeTw(cmd_xls, 1560, 30, 615, 315);
    t_gbn = addStrip("t_gbn", QStringLiteral("구    분"), 720);
    t_cod = addStrip("t_cod", QStringLiteral("코    드"), 1200);
    t_nam = addStrip("t_nam", QStringLiteral("명    칭"), 1680);
    t_kyu = addStrip("t_kyu", QStringLiteral("규    격"), 2160);
    t_dan = addStrip("t_dan", QStringLiteral("단    위"), 2640);
    t_ipt = addStrip("t_ipt", QStringLiteral("입고단가"), 3120);
    t_cht = addStrip("t_cht", QStringLiteral("출고단가"), 3600);
    t_stc = addStrip("t_stc", QStringLiteral("적정재고"), 4080);
    t_big = addStrip("t_big", QStringLiteral("비    고"), 4560);
    // Only the three figure boxes are numbers, so only they are right-aligned.
    for (QLineEdit* e : {t_ipt, t_cht, t_stc})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The search strip sits above the grid. resizeEvent keeps its width in step with the grid's.
    Frame2 = new QFrame(fm_grd);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::StyledPanel);
    placeTw(Frame2, 120, 120, 8760, 615);
    la_chk_0 = new QLabel(QStringLiteral("전체자재검색:"), Frame2);
    la_chk_0->setObjectName(QStringLiteral("la_chk_0"));
    la_chk_0->setStyleSheet(QStringLiteral("color: rgb(0,64,64); font-weight: bold;"));
    placeTw(la_chk_0, 120, 150, 1500, 315);
    t_ser = new QLineEdit(Frame2);
    t_ser->setObjectName(QStringLiteral("t_ser"));
    // Keys typed in this box reach eventFilter, which hands them to searchBoxHandled.
    t_ser->installEventFilter(this);
    placeTw(t_ser, 1740, 135, 8760 - 1500 - 360, 345);
    addGrid();

    setWindowState(windowState() | Qt::WindowMaximized);

    // Enter moves through the header boxes in this order and ends on the save button.
    setEnterChain({t_gbn, t_cod, t_nam, t_kyu, t_dan, t_ipt, t_cht, t_stc, t_big}, cmd_chk);
    connect(cmd_chk, &QToolButton::clicked, this, &FB_30_add2::save);
    connect(cmd_xls, &QToolButton::clicked, this, &FB_30_add2::loadWorkbook);

    // saved stays 0 until a product has been written, at which point save sets it to 1.
    saved = 0;
    ms_clear();
}

void FB_30_add2::showEvent(QShowEvent* event)
{
    // The caption is the dialog's own, whatever the opener wrote.
    setWindowTitle(kCaption);
    ColumnGridDialog::showEvent(event);
    ms_width();
}

void FB_30_add2::closing()
{
    wheel_unhook(ms);
}

void FB_30_add2::ms_clear()
{
    ms->clearAll();
}

void FB_30_add2::ms_width()
{
    // A cleared grid has no columns to size.
    if (ms->rows() == 0)
        return;
    const AppContext& c = ctx();
    // The hidden column gets width 0. The name column gets the configured width plus 500. The
    // bound on cols guards against a grid with fewer than five columns.
    const int widths[kCols] = {0, c.row_no, c.row_cnt, c.row_cod, c.row_nam + 500};
    for (int col = 0; col < kCols && col < ms->cols(); ++col)
        ms->setColWidth(col, widths[col]);
}

void FB_30_add2::setLineCount(int n)
{
    // save reads m_lines to refuse a save with no lines; la_cnt shows the same number.
    m_lines = n;
    la_cnt->setText(fmtNum(n, 0));
}

void FB_30_add2::loadWorkbook()
{
    // Everything is cleared before the file dialog, so a cancelled choice leaves an empty grid and
    // a count of 0 rather than the previous workbook.
    t_ser->clear();
    ms_clear();
    setLineCount(0);
    const QString path = chooseWorkbook(ctx(), this);
    if (path.isEmpty())
        return;
    loadFrom(path);
}

void FB_30_add2::loadFrom(const QString& path)
{
    ms_clear();
    setLineCount(0);
    // The search box shows the path of the workbook being read.
    t_ser->setText(path);
    const Workbook wb = readFirstSheet(path);
    if (!wb.ok) {
        // Nothing of an unreadable workbook reaches the grid, so nothing of it is saved.
        // The reader's message already opens with the sentence and says why.
        msg_info(ctx(), wb.error);
        return;
    }

    ms->setCols(kCols);
    // Row 0 is the header. Row 1 is laid out in advance and filled by the first line.
    ms->setRows(2);
    ms->setAllAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ms->setHeaderHeight(500);
    ms->setRowHeight(1, 400);
    const char* const headers[kCols] = {"", "ERR", "소요량", "코    드", "명    칭"};
    for (int c = 0; c < kCols; ++c)
        ms->setText(0, c, QString::fromUtf8(headers[c]));
    ms->setColAlignment(kErr, Qt::AlignCenter);
    ms->setColAlignment(kCnt, Qt::AlignRight | Qt::AlignVCenter);

    const pw::Header h = pw::readHeader(wb);
    t_gbn->setText(h.gbn);
    t_cod->setText(h.cod);
    t_nam->setText(h.nam);
    t_kyu->setText(h.kyu);
    t_dan->setText(h.dan);
    t_ipt->setText(h.ipt);
    t_cht->setText(h.cht);
    t_stc->setText(h.stc);
    t_big->setText(h.big);

    Db& db = ctx().db();
    int lines = 0;
    ms->setRedraw(false);
    // Rows above kFirstLineRow are not lines. Rows that isLine rejects are skipped without
    // counting.
    for (int r = pw::kFirstLineRow; r <= wb.lastRow; ++r) {
        if (!pw::isLine(wb, r))
            continue;
        ++lines;
        // Example: a sheet with three lines fills row 1, then appends rows 2 and 3.
        const int row = lines == 1 ? 1 : ms->addRow({});
        const QString cod = pw::cellText(wb, r, pw::kCodeCol);
        const QString cnt = pw::cellText(wb, r, pw::kQuantityCol);
        // The marker starts cleared. The material look-up and the quantity check can each set it,
        // independently of the other.
        ms->setText(row, kErr, QString());
        ms->setText(row, kCnt, cnt);
        ms->setText(row, kCod, cod);
        ms->setRowHeight(row, 400);
        QString nam;
        QString spelled;
        // When the material is found, the code is replaced by its spelling on file and the name is
        // filled in. A missing row or a failed look-up marks the line.
        if (pw::materialName(db, cod, &nam, &spelled) == Found::Row) {
            ms->setText(row, kCod, spelled);
            ms->setText(row, kNam, nam);
        } else
            ms->setText(row, kErr, kMark);
        if (!pw::quantityOk(cnt))
            ms->setText(row, kErr, kMark);
    }
    ms->setRedraw(true);
    // Rows are ordered by code. The count and the current cell are set after the sort.
    sortRowsByKey(ms, kCod);
    // The count names the lines read; a sheet without one leaves the laid-out empty row,
    // which is no line and cannot be saved.
    setLineCount(lines);
    ms->setCurrent(1, 0);
    ms_width();
}

bool FB_30_add2::checkHeader()
{
    // The text boxes are cleaned in place, so the checks and the write both see the cleaned text.
    for (QLineEdit* box : {t_gbn, t_cod, t_nam, t_kyu, t_dan, t_big})
        box->setText(txt_clean(box->text()));
    QString message;
    if (QLineEdit* box = firstRefusedName(&message))
        return refuse(message, box);
    // A figure past what the program holds is refused; other slips become 0.
    if (QLineEdit* box = firstFigurePastLimit(&message))
        return refuse(message, box);
    for (QLineEdit* box : {t_ipt, t_cht, t_stc}) {
        bool ok = false;
        const double v = parseNum(box->text(), &ok);
        // Example: "abc" or "-5" becomes "0". A figure past the program's limit was already
        // refused above.
        if (!ok || v < 0)
            box->setText(QStringLiteral("0"));
    }
    return true;
}

void FB_30_add2::save()
{
    if (!checkHeader())
        return;
    // This count is zero both when no workbook was read and when a sheet had no lines.
    if (m_lines == 0) {
        msg_info(ctx(), QStringLiteral("연결된 하위품목이 존재하지 않습니다!"));
        return;
    }
    if (!checkConnection())
        return;
    Db& db = ctx().db();
    // The product code is checked before the lines are examined.
    switch (pw::codeOnFile(db, t_cod->text())) {
    case Found::NoRow:
        break;
    case Found::Row:
        refuse(QStringLiteral("동일한 코드가 존재합니다!"), t_cod);
        return;
    case Found::Failed:
        // A check that could not run must not let a duplicate through.
        msg_err(ctx(), QStringLiteral("등록실패!"), db.lastError());
        return;
    }
    // A single marked row refuses the whole save. The user must correct the workbook and load it
    // again.
    for (int r = 1; r < ms->rows(); ++r)
        if (!ms->text(r, kErr).isEmpty()) {
            msg_info(ctx(), QStringLiteral("오류 데이터가 존재합니다!"));
            return;
        }
    QString dup;
    // A false return means the check could not run. Otherwise dup holds the first repeated code,
    // or is empty when every code is distinct.
    if (!selectFirstDuplicate(db, ms, kCod, &dup)) {
        msg_err(ctx(), QStringLiteral("등록실패!"), db.lastError());
        return;
    }
    if (!dup.isEmpty()) {
        msg_info(ctx(), QStringLiteral("[") + dup + QStringLiteral("]중복된 코드가 존재합니다!"));
        return;
    }
    if (!msg_ask(ctx(), QStringLiteral("작성된 내용을 등록하시겠습니까?")))
        return;
    QString error;
    RuleCheck onFile;
    // A bill-of-materials refusal is shown through passes. Any other failure is shown as a plain
    // error.
    if (!writeProduct(&error, &onFile)) {
        // Told once the transaction is over; the workbook's lines stay for another try.
        if (!onFile.ok)
            passes(onFile);
        else
            msg_err(ctx(), QStringLiteral("등록실패!"), error);
        return;
    }
    // saved records that a product was written. The boxes and grid are then cleared for the next
    // workbook.
    saved = 1;
    clearAfterSave();
}

bool FB_30_add2::writeProduct(QString* error, RuleCheck* onFile)
{
    Db& db = ctx().db();
    // Under the lock a material's delete takes: it sees these lines, or they see it gone.
    Transaction tx(db, Transaction::LockMovements);
    if (!tx.ok()) {
        *error = tx.error();
        return false;
    }
    *onFile = checkBomOnFile(db, QString(), ms->filledTexts(kCod));
    if (!onFile->ok)
        return false;
    pw::Product p;
    p.gbn = t_gbn->text();
    p.cod = t_cod->text();
    p.nam = t_nam->text();
    p.kyu = t_kyu->text();
    p.dan = t_dan->text();
    p.big = t_big->text();
    // A null flag is enough here, since checkHeader has already turned unreadable figures into
    // "0".
    p.ipt = parseNum(t_ipt->text(), nullptr);
    p.cht = parseNum(t_cht->text(), nullptr);
    p.stc = parseNum(t_stc->text(), nullptr);
    if (!pw::insertProduct(db, p)) {
        *error = db.lastError();
        return false;
    }
    // The quantity goes in as the workbook holds it, not rounded to the shown places.
    for (int r = 1; r < ms->rows(); ++r) {
        const QString cod = ms->text(r, kCod);
        // Rows without a code are skipped.
        if (cod.isEmpty())
            continue;
        bool ok = false;
        const double cnt = parseNum(ms->text(r, kCnt), &ok);
        // A quantity that is not a number stops the write with its own message. A failed insert
        // reports the database error.
        if (!ok || !pw::insertLine(db, p.cod, cod, cnt)) {
            *error = ok ? db.lastError() : QStringLiteral("수량이 숫자가 아닙니다.");
            return false;
        }
    }
    if (!tx.commit()) {
        *error = tx.error();
        return false;
    }
    return true;
}

void FB_30_add2::clearAfterSave()
{
    setLineCount(0);
    for (QLineEdit* box : {t_gbn, t_cod, t_nam, t_kyu, t_dan, t_ipt, t_cht, t_stc, t_big})
        box->clear();
    t_cod->setFocus();
    t_ser->clear();
    ms_clear();
}

bool FB_30_add2::eventFilter(QObject* watched, QEvent* event)
{
    // searchBoxHandled reacts to the box's events and, when it acts, runs this step. The step
    // cleans the typed text and lists again.
    if (watched == t_ser && searchBoxHandled(event, t_ser, [this] {
            t_ser->setText(txt_clean(t_ser->text()));
            ms_list();
        }))
        return true;
    return ColumnGridDialog::eventFilter(watched, event);
}

void FB_30_add2::resizeEvent(QResizeEvent* event)
{
    ColumnGridDialog::resizeEvent(event);
    // Example: with a grid 9000 twips wide and a label of 1500, the box gets 9000 − 1500 − 360 =
    // 7140. The constructor uses the same rule with 8760.
    setWidthTw(Frame2, pxToTw(ms->width()));
    setWidthTw(t_ser, pxToTw(Frame2->width()) - pxToTw(la_chk_0->width()) - 360);
    ms_width();
}
