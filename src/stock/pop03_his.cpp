/*
 * Builds a modal ledger dialog for one item at one location, placed in twips. It has a top bar
 * (option button, progress bar, location, dates, search button), a status bar and a grid. openFor
 * stores the item's fields in hidden labels, fixes the location, lists and shows the dialog.
 * cmd_fnd lists again with the chosen dates and the code kept in la_cod. ms_list reads the balance
 * before the period and then each movement, filling the grid with a running balance. resizeEvent
 * stretches the panels and grid, ms_width sets the column widths, and done removes the wheel hook
 * installed in the constructor.
 */
#include "stock/pop03_his.h"

#include "common/app_context.h"
#include "common/date_box.h"
#include "common/grid.h"
#include "common/list_form.h"
#include "common/look.h"
#include "common/option_panel.h"
#include "common/pickers.h"
#include "common/text.h"
#include "common/twips.h"
#include "common/ui.h"
#include "common/wheel_hook.h"
#include "common/xls_export.h"
#include "data/movement_rules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace {

// Eleven grid columns: the ten fixed widths in ms_width plus the remark column, which takes the
// rest.
const int kCols = 11;

QFrame* panel(QWidget* parent, const char* name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

// These labels are never shown. They carry the item's fields for the status text and for cmd_fnd's
// search.
QLabel* hiddenLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->hide();
    return l;
}

} // namespace

POP03_his::POP03_his(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("POP03_his"));
    setWindowTitle(QStringLiteral("품목수불리스트"));
    setModal(true);
    fillBackground(this, Qt::white);

    fm1 = panel(this, "fm1");
    placeTw(fm1, 120, 0, 11415, 735);
    cmd_sub = pictureButton(fm1, "cmd_sub", QStyle::SP_ArrowDown, QStringLiteral("출력 및 검색옵션"));
    placeTw(cmd_sub, 120, 180, 495, 430);
    auto* frame222 = panel(fm1, "Frame222");
    placeTw(frame222, 720, 100, 1335, 520);
    PB = new QProgressBar(frame222);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setTextVisible(false);
    PB->setRange(0, 100);
    PB->setValue(0);
    placeTw(PB, 60, 150, 1215, 300);
    fm_sub = panel(fm1, "fm_sub");
    placeTw(fm_sub, 2160, 100, 9135, 520);
    t_location = new QComboBox(fm_sub);
    t_location->setObjectName(QStringLiteral("t_location"));
    placeTw(t_location, 120, 150, 2000, 300);
    // Left to right; a date wider than its share pushes the rest along.
    int left = 2180;
    auto put = [&left](QWidget* w, int width) {
        // A widget never gets less than its own minimum width, converted to twips.
        width = std::max(width, pxToTw(w->minimumWidth()));
        placeTw(w, left, 150, width, 300);
        left += width;
    };
    t_date1 = makeDatePicker(fm_sub, "t_date1");
    put(t_date1, 1335);
    auto* tilde = new QLabel(QStringLiteral("~"), fm_sub);
    tilde->setAlignment(Qt::AlignCenter);
    put(tilde, 200);
    t_date2 = makeDatePicker(fm_sub, "t_date2");
    put(t_date2, 1335);
    left += 60;
    t_ser = new QLineEdit(fm_sub);
    t_ser->setObjectName(QStringLiteral("t_ser"));
    // t_ser only shows a hint, so it takes neither typing nor focus.
    t_ser->setReadOnly(true);
    t_ser->setFocusPolicy(Qt::NoFocus);
    // Fills up to 8340 twips but is never narrower than 600. resizeEvent recomputes this width to
    // fit the bar.
    placeTw(t_ser, left, 150, std::max(600, 8340 - left), 300);
    cmd_fnd = pictureButton(fm_sub, "cmd_fnd", QStyle::SP_FileDialogContentsView, QStringLiteral("검색"));
    placeTw(cmd_fnd, 8400, 140, 615, 300);

    fm2 = panel(this, "fm2");
    placeTw(fm2, 120, 735, 11415, 495);
    la_inf = new QLabel(fm2);
    la_inf->setObjectName(QStringLiteral("la_inf"));
    la_inf->setStyleSheet(QStringLiteral("color: rgb(0,64,64);"));
    placeTw(la_inf, 120, 100, 8000, 300);
    la_usr = new QLabel(fm2);
    la_usr->setObjectName(QStringLiteral("la_usr"));
    la_usr->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    la_usr->setStyleSheet(QStringLiteral("color: rgb(128,128,128);"));
    placeTw(la_usr, 8300, 100, 3000, 300);
    la_gbn = hiddenLabel(fm2, "la_gbn");
    la_cod = hiddenLabel(fm2, "la_cod");
    la_nam = hiddenLabel(fm2, "la_nam");
    la_kyu = hiddenLabel(fm2, "la_kyu");
    la_dan = hiddenLabel(fm2, "la_dan");

    fm3 = panel(this, "fm3");
    placeTw(fm3, 120, 1260, 11415, 5000);
    ms = new Grid(fm3);
    ms->setObjectName(QStringLiteral("ms"));
    placeTw(ms, 120, 120, 11175, 4760);

    auto* optionPanel = new OptionPanel(this, cmd_sub, "Frame1", "Frame2");
    optionPanel->closeOnGridPress(ms);
    pic_sub = optionPanel->pic_sub;
    pic_btm = optionPanel->pic_btm;
    Frame1 = optionPanel->output;
    c_xls = optionPanel->c_xls;
    c_prt1 = optionPanel->c_prt1;
    c_prt1->setText(QStringLiteral("(인쇄)주거래처리스트"));
    Frame2 = optionPanel->options;
    op0 = new QRadioButton(QStringLiteral("전체데이터내역보기"), Frame2);
    op0->setObjectName(QStringLiteral("op_0"));
    op0->setChecked(true);
    optionPanel->layout({c_xls, c_prt1}, {op0});

    la_usr->setText(ctx.usr_nam);
    // The code comes from la_cod, set by openFor, so a new search can change only the dates; the
    // location stays the single one in t_location.
    connect(cmd_fnd, &QToolButton::clicked, this, [this] {
        ms_list(la_cod->text(), t_date1->date().toString(QStringLiteral("yyyy-MM-dd")),
                t_date2->date().toString(QStringLiteral("yyyy-MM-dd")));
    });
    connect(c_xls, &QCheckBox::toggled, this, [this](bool on) {
        runTickedExport(m_ctx, c_xls, on, [this] { xls_list(m_ctx, this, QStringLiteral("POP03_his")); });
    });
    resize(twipsToPx(11760), twipsToPx(6600));
    // Paired with wheel_unhook in done().
    wheel_hook(ms);
}

POP03_his::~POP03_his() = default;

void POP03_his::openFor(const QString& location, const QStringList& item, const QDate& date1, const QDate& date2)
{
    t_ser->setText(QStringLiteral("일자를 변경하여 수불기간을 재 검색할 수 있습니다!"));
    // The combo holds just the list's location, and ms_list reads it through currentText().
    t_location->clear();
    t_location->addItem(location);
    t_location->setCurrentIndex(0);
    QLabel* const labels[] = {la_gbn, la_cod, la_nam, la_kyu, la_dan};
    for (int i = 0; i < 5; ++i)
        labels[i]->setText(item.value(i));
    t_date1->setDate(date1);
    t_date2->setDate(date2);
    // The grid is filled before the dialog is sized and shown.
    ms_list(la_cod->text(), date1.toString(QStringLiteral("yyyy-MM-dd")), date2.toString(QStringLiteral("yyyy-MM-dd")));
    sizeToMainWindow(m_ctx, this);
    m_ctx.ui().execModal(this);
}

// Used for any failed read: the grid is emptied and the progress reset, so no partial ledger stays
// visible.
void POP03_his::failed()
{
    ms->clearAll();
    PB->setValue(0);
    la_inf->setText(QStringLiteral("프로그램 검색오류!"));
}

void POP03_his::ms_list(const QString& cod, const QString& date1, const QString& date2)
{
    ms->clearAll();
    Db& db = m_ctx.db();
    if (!db.db_open()) {
        failed();
        return;
    }
    const QString loc = t_location->currentText();
    // A failed read of the opening balance is a failure, never a balance of 0.
    Recordset pre;
    // COALESCE makes an item with no earlier movements return one row with 0. Any other outcome,
    // whether no row or a failure, is treated as a failure.
    if (db.query(QStringLiteral("SELECT COALESCE(SUM(ipt_cnt - cht_cnt), 0) FROM TC1 WHERE grp = ? AND cod = ? AND dat < ?"),
                 {loc, cod, date1}, &pre)
        != Found::Row) {
        failed();
        return;
    }
    double balance = pre.value(0).toDouble();
    Recordset mv;
    // Only a failure stops the listing here; a period with no movements still shows the opening
    // row.
    if (db.query(QStringLiteral("SELECT idx, gbn, dat, cst, chk, ipt_cnt, ipt_tot, cht_cnt, cht_tot, big FROM TC1"
                                " WHERE grp = ? AND cod = ? AND dat >= ? AND dat <= ? ORDER BY dat, idx"),
                 {loc, cod, date1, date2}, &mv)
        == Found::Failed) {
        failed();
        return;
    }
    const int n = mv.count();
    // The count adds 1 for the opening-balance row.
    la_inf->setText(QStringLiteral("검색건수: ") + fmtNum(n + 1, 0) + QStringLiteral("건  품목코드: ") + la_cod->text()
                    + QStringLiteral("  품목명: ") + la_nam->text() + QStringLiteral("  규격: ") + la_kyu->text());

    const int dotCnt = m_ctx.cfg_dot_cnt;
    const int dotMon = m_ctx.cfg_dot_mon;
    ms->setRedraw(false);
    ms->setCols(kCols);
    // Row 0 holds the headers, row 1 the opening balance, and rows 2 to n+1 the movements.
    ms->setRows(n + 2);
    const char* const headers[kCols] = {"일련번호", "No",       "모드",     "수불일자", "거래처명", "입고수량",
                                        "입고합계", "출고수량", "출고합계", "현재재고", "비    고"};
    for (int c = 0; c < kCols; ++c)
        ms->setText(0, c, QString::fromUtf8(headers[c]));
    ms->setListLook();
    for (int c : {1, 2, 3})
        ms->setColAlignment(c, Qt::AlignCenter);
    for (int c = 5; c <= 9; ++c)
        ms->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // The opening row is numbered 1 and marked as normal, and it fills only the balance column.
    ms->setText(1, 1, QStringLiteral("1"));
    ms->setText(1, 2, kGbnNormal);
    ms->setText(1, 3, QStringLiteral("이전재고"));
    ms->setText(1, 9, fmtNum(balance, dotCnt));
    // The maximum is kept at least 1, because a QProgressBar with minimum and maximum both 0 shows
    // a busy indicator.
    PB->setRange(0, std::max(1, n));
    PB->setValue(0);
    // The balance runs on the stored quantities and is rounded only for display, so the
    // last balance is the stock the stock list shows for the period's end.
    int r = 2;
    for (; !mv.eof(); mv.next(), ++r) {
        ms->setText(r, 0, mv.value(0).toString());
        // The No column is the grid row number, so the first movement is 2, following the opening
        // row's 1.
        ms->setText(r, 1, QString::number(r));
        ms->setText(r, 2, mv.value(1).toString());
        ms->setText(r, 3, mv.value(2).toString());
        ms->setText(r, 4, mv.value(3).toString());
        // A chk of kChkIn fills the receipt columns and adds to the balance; any other value fills
        // the issue columns and subtracts. For example, an opening balance of 10, a receipt of 5
        // and an issue of 3 show balances of 15 and then 12.
        if (mv.value(4).toString() == kChkIn) {
            const double cnt = mv.value(5).toDouble();
            ms->setText(r, 5, fmtNum(cnt, dotCnt));
            ms->setText(r, 6, fmtNum(mv.value(6).toDouble(), dotMon));
            balance += cnt;
        } else {
            const double cnt = mv.value(7).toDouble();
            ms->setText(r, 7, fmtNum(cnt, dotCnt));
            ms->setText(r, 8, fmtNum(mv.value(8).toDouble(), dotMon));
            balance -= cnt;
        }
        ms->setText(r, 9, fmtNum(balance, dotCnt));
        ms->setText(r, 10, mv.value(9).toString());
        // Progress runs from 1 after the first movement to n after the last.
        PB->setValue(r - 1);
    }
    // Redraw is turned off during the fill so the grid paints once, not once per cell.
    ms->setRedraw(true);
    // The cursor starts on the opening row.
    ms->setCurrent(1, 1);
    ms_width();
}

void POP03_his::ms_width()
{
    // Before the first listing the grid is empty, and resizeEvent calls this anyway.
    if (ms->rows() == 0)
        return;
    const AppContext& c = m_ctx;
    // Width 0 hides column 0, which holds idx.
    const int widths[] = {0, c.row_no, c.row_no, c.row_dat, c.row_cst_nam + 200, c.row_cnt, c.row_mon, c.row_cnt, c.row_mon, c.row_cnt};
    // The bound on cols() keeps a grid with fewer columns from reading past what it holds.
    for (int col = 0; col < 10 && col < ms->cols(); ++col)
        ms->setColWidth(col, widths[col]);
    // The remark column takes the width col_rest gives for column 10, rounded to a whole number.
    if (ms->cols() > 10)
        ms->setColWidth(10, int(std::lround(col_rest(ms, 10))));
}

void POP03_his::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int W = pxToTw(width());
    const int H = pxToTw(height());
    // All three panels keep a 340-twip margin inside the dialog.
    for (QWidget* f : {static_cast<QWidget*>(fm1), static_cast<QWidget*>(fm2), static_cast<QWidget*>(fm3)})
        setWidthTw(f, W - 340);
    setHeightTw(fm3, H - pxToTw(fm3->y()) - 120);
    setWidthTw(ms, pxToTw(fm3->width()) - 240);
    setHeightTw(ms, pxToTw(fm3->height()) - pxToTw(ms->y()) - 120);
    // fm2 has just been given the same width as fm1, so its width also serves for the bar inside
    // fm1.
    setLeftTw(la_usr, pxToTw(fm2->width()) - pxToTw(la_usr->width()) - 120);
    setWidthTw(fm_sub, pxToTw(fm2->width()) - pxToTw(fm_sub->x()) - 120);
    setLeftTw(cmd_fnd, pxToTw(fm_sub->width()) - pxToTw(cmd_fnd->width()) - 120);
    // The search button sits 120 twips from fm_sub's right edge. Subtracting 180 leaves a 60-twip
    // gap between t_ser and the button.
    setWidthTw(t_ser, pxToTw(fm_sub->width()) - pxToTw(t_ser->x()) - pxToTw(cmd_fnd->width()) - 180);
    // The grid's width changed, so the remark column's remaining width is recomputed.
    ms_width();
}

void POP03_his::done(int result)
{
    // Undoes the constructor's wheel_hook before the dialog closes.
    wheel_unhook(ms);
    QDialog::done(result);
}
