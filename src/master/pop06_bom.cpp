/*
 * Shows a product's bill of materials in a modal dialog. ms_list, called after construction, reads
 * the LK1 lines of the product joined to their TB2 items into the grid. It also writes the
 * product, name and count into the label and sets the column headers and widths. ms_width gives
 * fixed widths to the first seven columns and the rest to the remark. resizeEvent stretches the
 * frames and the grid, then reapplies the widths. The export button checks the "xls" right before
 * exporting. The wheel hook set on the grid in the constructor is removed in done.
 */
#include "master/pop06_bom.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/list_form.h"
#include "common/messages.h"
#include "common/text.h"
#include "common/wheel_hook.h"
#include "common/xls_export.h"
#include "common/twips.h"
#include "common/look.h"
#include "data/text_match.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <cmath>

POP06_bom::POP06_bom(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("POP06_bom"));
    setWindowTitle(QStringLiteral("(BOM)리스트"));
    setModal(true);
    fillBackground(this, Qt::white);

    fm = new QFrame(this);
    fm->setObjectName(QStringLiteral("fm"));
    fm->setFrameShape(QFrame::StyledPanel);
    placeTw(fm, 120, 0, 11415, 585);
    Command1 = new QPushButton(QStringLiteral("엑셀파일전환"), fm);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    placeTw(Command1, 120, 120, 1455, 375);
    la_inf = new QLabel(fm);
    la_inf->setObjectName(QStringLiteral("la_inf"));
    la_inf->setStyleSheet(QStringLiteral("color: rgb(0,64,64);"));
    placeTw(la_inf, 1680, 150, 9615, 300);

    fm_grd = new QFrame(this);
    fm_grd->setObjectName(QStringLiteral("fm_grd"));
    fm_grd->setFrameShape(QFrame::StyledPanel);
    placeTw(fm_grd, 120, 600, 11415, 5400);
    ms = new Grid(fm_grd);
    ms->setObjectName(QStringLiteral("ms"));
    placeTw(ms, 120, 240, 11175, 5040);

    connect(Command1, &QPushButton::clicked, this, &POP06_bom::exportList);
    resize(twipsToPx(11760), twipsToPx(6600));
    // Paired with the unhook in done, which each accept, reject or close goes through.
    wheel_hook(ms);
}

POP06_bom::~POP06_bom() = default;

int POP06_bom::ms_list(const QString& code, const QString& name)
{
    // Clearing both first means a failed or empty read leaves nothing from a previous product.
    ms->clearAll();
    la_inf->clear();
    // The constant first column fills column 0, which ms_width sets to width 0. Lines are found by
    // mcod, the product code, and their items by scod.
    const int n = ms->fillFromQuery(m_ctx.db(),
                                    QStringLiteral("SELECT 0 AS k, k.cnt, p.gbn, p.cod, p.nam, p.kyu, p.dan, p.big"
                                                   " FROM LK1 k, TB2 p WHERE k.scod = p.cod AND k.mcod = ?"
                                                   " ORDER BY ")
                                        + textmatch::orderKeys(m_ctx.db(), {QStringLiteral("p.gbn"), QStringLiteral("p.cod"),
                                                                            QStringLiteral("p.nam")}),
                                    {code});
    // 0 means no lines and -1 a failed read; either way the label and headers stay empty.
    if (n <= 0)
        return n;
    la_inf->setText(QStringLiteral("제품코드: ") + code + QStringLiteral("  제품명: ") + name
                    + QStringLiteral("  하위자재건수(") + QString::number(n) + QLatin1Char(')'));
    ms->setListLook();
    // The quantity stays as stored, whatever the quantity decimals are.
    const char* const headers[] = {"",         "소 요 량", "구    분", "코    드",
                                   "명    칭", "규    격", "단위",     "비    고"};
    // Row 0 takes the eight captions, one for each selected column, in place of the field names.
    for (int c = 0; c < 8; ++c)
        ms->setText(0, c, QString::fromUtf8(headers[c]));
    ms_width();
    return n;
}

void POP06_bom::exportList()
{
    if (!right_chk(m_ctx.usr_right, QStringLiteral("xls"))) {
        msg_info(m_ctx, QStringLiteral("프로그램에서 승인할 수 없는 사용자입니다!"));
        return;
    }
    xls_list(m_ctx, this, objectName());
}

void POP06_bom::ms_width()
{
    // An empty grid has no columns to size.
    if (ms->rows() == 0)
        return;
    const AppContext& c = m_ctx;
    // Width 0 hides the constant column 0. Columns 1 to 6 take the context's row widths, in query
    // order.
    const int widths[] = {0, c.row_cnt, c.row_gbn, c.row_cod, c.row_nam, c.row_kyu, c.row_dan};
    for (int col = 0; col < 7 && col < ms->cols(); ++col)
        ms->setColWidth(col, widths[col]);
    // Column 7, the remark, takes what the other columns leave, rounded to whole units.
    if (ms->cols() > 7)
        ms->setColWidth(7, int(std::lround(col_rest(ms, 7))));
}

void POP06_bom::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Layout is computed in twips. At the initial width of 11760, both frames become 11760 - 340 =
    // 11420 wide.
    const int W = pxToTw(width());
    const int H = pxToTw(height());
    setWidthTw(fm, W - 340);
    setWidthTw(fm_grd, W - 340);
    // The grid frame runs from its own top down to 620 twips above the dialog's bottom edge.
    setHeightTw(fm_grd, H - pxToTw(fm_grd->y()) - 620);
    setWidthTw(ms, pxToTw(fm_grd->width()) - 240);
    setHeightTw(ms, pxToTw(fm_grd->height()) - pxToTw(ms->y()) - 120);
    // The label spans from its left edge at 1680 to 120 twips short of the bar's right edge.
    setWidthTw(la_inf, pxToTw(fm->width()) - 1680 - 120);
    // Widths are reapplied so the remark column follows the new grid width.
    ms_width();
}

void POP06_bom::done(int result)
{
    // The hook is removed before the base class closes the dialog.
    wheel_unhook(ms);
    QDialog::done(result);
}
