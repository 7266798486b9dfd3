/*
 * Runs the product editor: ItemDialog's header boxes, the bill-of-materials grid ms_set and the
 * material search grid ms. Lines enter through loadLines when a product is opened, or through
 * putLine, which POP04_con can reach because it is given this editor; removeLine takes them out.
 * Each line row keeps the exact quantity in the hidden kExact column beside the rounded kShown
 * figure, and lineQuantity, writeLines and checkBoxes read kExact. checkBoxes runs before
 * insertRow or updateRow, which write the product and its lines under one LockMovements
 * transaction; updateRow deletes the stored lines and rewrites them from the grid. m_lines counts
 * filled rows and la_cnt always shows it through setLineCount.
 */
#include "master/fb_30_add_edt.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/keys.h"
#include "common/list_form.h"
#include "common/messages.h"
#include "common/text.h"
#include "common/wheel_hook.h"
#include "master/pop04_con.h"
#include "master/product_workbook.h"
#include "common/twips.h"
#include "common/look.h"
#include "data/movement_rules.h"
#include "data/text_match.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <cmath>

namespace {

// The shortest text that reads back as exactly the same number: the line grid keeps a
// line's quantity this way beside the rounded figure it shows.
QString exactText(double value)
{
    // The C locale always writes '.' as the decimal point, whatever the user's locale; the
    // shortest form gives "0.1", not a seventeen-digit expansion.
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

// Line grid columns: the stored quantity (hidden), the quantity shown, code, name.
enum LineCol { kExact = 0, kShown = 1, kCod = 2, kNam = 3 };

} // namespace

FB_30_add_edt::FB_30_add_edt(AppContext& ctx, QWidget* parent)
    : ItemDialog(ctx, QStringLiteral("FB_30_add_edt"), 1, parent)
{
    // A working window the opener maximises, not the frame's small fixed dialog.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    fillBackground(this, Qt::white);

    fm_mnu = MasterDialog::Frame2;
    fm_mnu->setObjectName(QStringLiteral("fm_mnu"));
    fm_dat = MasterDialog::Frame1;
    fm_dat->setObjectName(QStringLiteral("fm_dat"));

    // Frame1 and Frame2 below are this class's own members, hiding the frame's ones, hence the
    // qualified MasterDialog names above.
    Frame1 = new QFrame(fm_mnu);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    placeTw(Frame1, 120, 100, 3180, 520);
    la_cnt = addPendingCount(Frame1, {110, 1300, 1440, 1200, 2700, 360, QColor(192, 0, 0)});

    fm_set = new QFrame(fm_dat);
    fm_set->setObjectName(QStringLiteral("fm_set"));
    fm_set->setFrameShape(QFrame::StyledPanel);
    placeTw(fm_set, 120, 4560, 5415, 2640);
    ms_set = new Grid(fm_set);
    ms_set->setObjectName(QStringLiteral("ms_set"));
    placeTw(ms_set, 120, 240, 5175, 2280);

    fm_grd = new QFrame(this);
    fm_grd->setObjectName(QStringLiteral("fm_grd"));
    fm_grd->setFrameShape(QFrame::StyledPanel);
    placeTw(fm_grd, 5880, 0, 5415, 8000);
    Frame2 = new QFrame(fm_grd);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::StyledPanel);
    placeTw(Frame2, 120, 120, 5175, 615);
    la_chk_0 = new QLabel(QStringLiteral("전체자재검색:"), Frame2);
    la_chk_0->setObjectName(QStringLiteral("la_chk_0"));
    placeTw(la_chk_0, 120, 240, 1335, 300);
    t_ser = new QLineEdit(Frame2);
    t_ser->setObjectName(QStringLiteral("t_ser"));
    t_ser->setMaxLength(40);
    // 5175 - 1335 - 360 = 3480: the strip's width less the label and a margin, the same sum
    // resizeEvent uses when the window changes size.
    placeTw(t_ser, 1440, 180, 5175 - 1335 - 360, 360);
    ms = new Grid(fm_grd);
    ms->setObjectName(QStringLiteral("ms"));
    placeTw(ms, 120, 840, 5175, 7040);

    setEnterChain({t_gbn, t_cod, t_nam, t_kyu, t_dan, t_ipt, t_cht, t_stc, t_big}, cmd_chk);
    // The filter lets eventFilter run ms_list from the search box's keys.
    t_ser->installEventFilter(this);
    connect(ms, &Grid::cellDoubleClicked, this, [this](int, int) { pickMaterial(); });
    connect(ms_set, &Grid::cellDoubleClicked, this, [this](int row, int) { removeLine(row); });

    setMinimumSize(twipsToPx(11520), twipsToPx(7200));
    resize(twipsToPx(11520), twipsToPx(8640));

    // Load: the lines come from the opener; the material list starts with everything.
    wheel_hook(ms);
    saved = 0;
    ms_set_init();
    ms_list();
}

// --- Lines ---------------------------------------------------------------------------

void FB_30_add_edt::ms_set_init(int lines)
{
    const int n = std::max(lines, kLineRows);
    ms_set->setRedraw(false);
    ms_set->clearAll();
    ms_set->setCols(4);
    ms_set->setRows(n + 1);
    ms_set->setListLook();
    // kExact gets no header and is hidden by ms_set_width.
    ms_set->setColAlignment(kShown, Qt::AlignRight | Qt::AlignVCenter);
    ms_set->setText(0, kShown, QStringLiteral("소요량"));
    ms_set->setText(0, kCod, QStringLiteral("코    드"));
    ms_set->setText(0, kNam, QStringLiteral("명    칭"));
    ms_set->setRedraw(true);
    ms_set_width();
    // The grid is empty, so the count restarts at 0.
    setLineCount(0);
}

bool FB_30_add_edt::loadLines(const QString& product, QString* error)
{
    Recordset r;
    // LK1 links the product (mcod) to each component (scod); TB2 supplies the component's code and
    // name.
    const Found found = db().query(QStringLiteral("SELECT k.cnt, p.cod, p.nam FROM LK1 k, TB2 p"
                                                  " WHERE k.scod = p.cod AND k.mcod = ? ORDER BY ")
                                        + textmatch::orderKeys(db(), {QStringLiteral("p.gbn"), QStringLiteral("p.cod"),
                                                                      QStringLiteral("p.nam")}),
                                   {product}, &r);
    // Even on failure the grid is emptied, so no lines of a previously shown product remain under
    // this one.
    if (found == Found::Failed) {
        if (error)
            *error = db().lastError();
        ms_set_init();
        return false;
    }
    // Every stored line gets its row, however long the bill: a line left out here would
    // be lost by the next save, which rewrites the product's lines from this grid.
    ms_set_init(r.count());
    const int dot = ctx().cfg_dot_cnt;
    int n = 0;
    ms_set->setRedraw(false);
    // Lines fill rows from 1 without gaps; putLine and removeLine keep them packed that way.
    for (; !r.eof(); r.next()) {
        ++n;
        const double cnt = r.value(0).toDouble();
        // kExact keeps the full value as read, for example 0.125, while kShown carries it with
        // cfg_dot_cnt decimals.
        ms_set->setText(n, kExact, exactText(cnt));
        ms_set->setText(n, kShown, fmtNum(cnt, dot));
        ms_set->setText(n, kCod, r.value(1).toString());
        ms_set->setText(n, kNam, r.value(2).toString());
    }
    ms_set->setRedraw(true);
    setLineCount(n);
    return true;
}

int FB_30_add_edt::shownDecimals(int figure, double) const
{
    // Figure 2 is shown with the quantity decimals, every other figure with the money decimals;
    // the stored value plays no part.
    return figure == 2 ? ctx().cfg_dot_cnt : ctx().cfg_dot_mon;
}

bool FB_30_add_edt::putLine(const QString& cod, const QString& nam, double cnt)
{
    const int rows = ms_set->rows();
    // Because lines are packed from row 1, stopping at the first empty row cannot miss an earlier
    // line with the same code.
    for (int r = 1; r < rows; ++r) {
        // A line's code and the picked one are both as the item table spells them: one
        // spelling is one item, and two items never share one.
        const QString have = ms_set->text(r, kCod);
        const bool empty = have.trimmed().isEmpty();
        if (!empty && have != cod)
            continue;
        ms_set->setText(r, kExact, exactText(cnt));
        ms_set->setText(r, kShown, fmtNum(cnt, ctx().cfg_dot_cnt));
        ms_set->setText(r, kCod, cod);
        ms_set->setText(r, kNam, nam);
        // The count grows only when an empty row is taken, not when an existing line just gets a
        // new quantity.
        if (empty)
            setLineCount(m_lines + 1);
        ms_set->setCurrent(r, kShown);
        return true;
    }
    // Reached only when every row holds a different material.
    return false;
}

void FB_30_add_edt::removeLine(int row)
{
    // The header, rows outside the grid and empty rows are ignored, so the count is never lowered
    // for nothing.
    if (row < 1 || row >= ms_set->rows() || ms_set->text(row, kCod).trimmed().isEmpty())
        return;
    ms_set->removeRow(row);
    // The grid keeps its number of rows; the lines below move up.
    const int r = ms_set->addRow({});
    ms_set->setRowHeight(r, 400);
    // For example with 3 lines, removing row 2 moves row 3 up to row 2 and the count becomes 2.
    setLineCount(m_lines - 1);
}

double FB_30_add_edt::lineQuantity(int row, bool* ok) const
{
    // Reading kExact keeps full precision on save; the rounded kShown text is never parsed.
    return parseNum(ms_set->text(row, kExact), ok);
}

void FB_30_add_edt::setLineCount(int n)
{
    // The count never goes below 0.
    m_lines = std::max(0, n);
    la_cnt->setText(QString::number(m_lines));
}

void FB_30_add_edt::ms_set_width()
{
    // Widths are set only once ms_set_init has made the four columns.
    if (ms_set->cols() < 4)
        return;
    // Width 0 hides the exact quantity.
    ms_set->setColWidth(kExact, 0);
    ms_set->setColWidth(kShown, ctx().row_cnt - 200);
    ms_set->setColWidth(kCod, ctx().row_cod);
    ms_set->setColWidth(kNam, int(std::lround(col_rest(ms_set, kNam))));
}

// --- Material search -----------------------------------------------------------------

void FB_30_add_edt::ms_clear()
{
    ms->clearAll();
}

void FB_30_add_edt::ms_list()
{
    ms_clear();
    // The cleaned text is written back, so the box shows exactly what was searched for.
    t_ser->setText(txt_clean(t_ser->text()));
    if (!db().db_open()) {
        ms_clear();
        msg_info(ctx(), QStringLiteral("프로그램 검색오류!"));
        return;
    }
    // One pattern is bound to all three placeholders, for code, name and specification.
    const QString s = textmatch::contains(t_ser->text());
    auto like = [this](const char* col) { return textmatch::like(db(), QString::fromLatin1(col)); };
    // Materials only: a product never becomes another product's component.
    const int n = ms->fillFromQuery(db(),
                                    QStringLiteral("SELECT lev, gbn, cod, nam, kyu, dan, ipt, cht, big FROM TB2"
                                                   " WHERE lev = 0 AND (%1 OR %2 OR %3)"
                                                   " ORDER BY %4")
                                        .arg(like("cod"), like("nam"), like("kyu"),
                                             textmatch::orderKeys(db(), {QStringLiteral("gbn"), QStringLiteral("cod"),
                                                                         QStringLiteral("nam")})),
                                    {s, s, s});
    // A failed query shows its error instead of an empty grid passing for "no material matches".
    if (n < 0) {
        const QString error = ms->lastError();
        ms_clear();
        msg_err(ctx(), QStringLiteral("프로그램 검색오류!"), error);
        return;
    }
    if (n == 0) {
        ms_clear();
        return;
    }
    ms->setRedraw(false);
    ms->setListLook();
    for (int c : {6, 7, 8})
        ms->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    const char* const headers[] = {"",         "구    분", "코    드", "명    칭", "규    격",
                                   "단위",     "입고단가", "출고단가", "비    고"};
    for (int c = 0; c < 9; ++c)
        ms->setText(0, c, QString::fromUtf8(headers[c]));
    const int dot = ctx().cfg_dot_mon;
    // Only the two price columns, 6 and 7, are reformatted with the money decimals; a value that
    // does not parse stays as read.
    for (int r = 1; r <= n; ++r) {
        for (int c : {6, 7}) {
            bool ok = false;
            const double v = parseNum(ms->text(r, c), &ok);
            if (ok)
                ms->setText(r, c, fmtNum(v, dot));
        }
    }
    ms->setRedraw(true);
    ms_width();
}

void FB_30_add_edt::ms_width()
{
    if (ms->rows() == 0)
        return;
    const AppContext& c = ctx();
    // Column 0 holds lev and is hidden; columns 1 to 7 take the configured widths, and column 8
    // gets what col_rest returns.
    const int widths[] = {0, c.row_gbn, c.row_cod, c.row_nam, c.row_kyu, c.row_dan, c.row_mon, c.row_mon};
    for (int col = 0; col < 8 && col < ms->cols(); ++col)
        ms->setColWidth(col, widths[col]);
    if (ms->cols() > 8)
        ms->setColWidth(8, int(std::lround(col_rest(ms, 8))));
}

void FB_30_add_edt::pickMaterial()
{
    // Fewer than two rows means the list holds no material.
    if (ms->rows() < 2)
        return;
    const int r = ms->row();
    if (r < 1 || r >= ms->rows())
        return;
    // The popup is given this editor and is deleted once it closes; it starts with the picked
    // material's code and name (columns 2 and 3).
    auto* d = new POP04_con(ctx(), *this, this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->t_chk->setText(objectName());
    d->t_cod->setText(ms->text(r, 2));
    d->t_nam->setText(ms->text(r, 3));
    ctx().ui().execModal(d);
}

// --- Save ----------------------------------------------------------------------------

bool FB_30_add_edt::checkBoxes()
{
    if (!requireNames())
        return false;
    // A figure past what the program holds is no slip that 0 would put right: it is
    // refused before any box is put right.
    QString message;
    if (QLineEdit* box = firstFigurePastLimit(&message))
        return refuse(message, box);
    // The number boxes are put right before the lines are looked at, so a refusal for
    // missing lines already shows what the figures will be saved as.
    for (int i = 0; i < kFigures; ++i) {
        QLineEdit* box = figureBox(i);
        bool ok = false;
        const double v = parseNum(box->text(), &ok);
        // An empty, unreadable or negative figure becomes "0", for example "-5".
        if (!ok || v < 0)
            box->setText(QStringLiteral("0"));
    }
    // A product is refused without at least one line.
    if (m_lines == 0) {
        msg_info(ctx(), QStringLiteral("연결된 하위품목이 존재하지 않습니다!"));
        return false;
    }
    // A loaded line may carry a quantity no one could type here; it is not saved again
    // as it is.
    const int rows = ms_set->rows();
    for (int r = 1; r < rows; ++r) {
        if (ms_set->text(r, kCod).trimmed().isEmpty())
            continue;
        if (!product_workbook::quantityOk(ms_set->text(r, kExact))) {
            // The hidden kExact column cannot take focus, so the shown quantity cell of the first
            // refused line is made current.
            ms_set->setCurrent(r, kShown);
            return refuse(QStringLiteral("소요량을 확인하세요!"), ms_set);
        }
    }
    return true;
}

bool FB_30_add_edt::writeLines(const QString& product, QString* error)
{
    const int rows = ms_set->rows();
    for (int r = 1; r < rows; ++r) {
        const QString cod = ms_set->text(r, kCod);
        if (cod.isEmpty())
            continue;
        // The first failed insert stops the writing; the caller's transaction is then left
        // uncommitted.
        if (!product_workbook::insertLine(db(), product, cod, lineQuantity(r))) {
            *error = db().lastError();
            return false;
        }
    }
    return true;
}

bool FB_30_add_edt::insertRow(QString* error)
{
    // Under the lock a material's delete takes: it sees these lines, or they see it gone.
    Transaction tx(db(), Transaction::LockMovements);
    if (!tx.ok()) {
        *error = tx.error();
        return false;
    }
    // A new product has no key yet, hence the empty string; on a stop false is returned and *error
    // is left untouched.
    if (writeStopped(checkBomOnFile(db(), QString(), ms_set->filledTexts(kCod))))
        return false;
    if (!insertItem()) {
        *error = db().lastError();
        return false;
    }
    // The lines are keyed by the code just inserted.
    if (!writeLines(t_cod->text(), error))
        return false;
    if (!tx.commit()) {
        *error = tx.error();
        return false;
    }
    return true;
}

bool FB_30_add_edt::updateRow(QString* error)
{
    // A product that was opened keeps the key it was loaded under; otherwise the typed code is
    // used.
    const QString key = loaded() ? loadedKey() : t_cod->text();
    Transaction tx(db(), Transaction::LockMovements);
    if (!tx.ok()) {
        *error = tx.error();
        return false;
    }
    // The product, deleted meanwhile at another workstation, must not get lines without it.
    if (writeStopped(checkBomOnFile(db(), key, ms_set->filledTexts(kCod))))
        return false;
    // Every stored line goes, and writeLines puts back exactly the grid's lines; this is why
    // loadLines must load all of them.
    if (db().exec(QStringLiteral("DELETE FROM LK1 WHERE mcod = ?"), {key}) < 0) {
        *error = db().lastError();
        return false;
    }
    if (!writeLines(key, error))
        return false;
    const int n = updateItem(key);
    if (n < 0) {
        *error = db().lastError();
        return false;
    }
    // No product row under the key: the transaction is not committed, so the deleted lines are not
    // committed either.
    if (n == 0) {
        *error = QLatin1Char('[') + key + QStringLiteral("]항목이 존재하지 않습니다!");
        return false;
    }
    if (!tx.commit()) {
        *error = tx.error();
        return false;
    }
    return true;
}

void FB_30_add_edt::afterInsert()
{
    // Ready for the next product: the grid keeps its rows, every line goes.
    ms_set_init(ms_set->rows() - 1);
}

void FB_30_add_edt::activated()
{
    // Typing starts with the header, whichever way the editor was opened.
    t_gbn->setFocus();
}

void FB_30_add_edt::closing()
{
    // Undoes the wheel_hook set up in the constructor.
    wheel_unhook(ms);
}

// --- Window --------------------------------------------------------------------------

void FB_30_add_edt::showEvent(QShowEvent* event)
{
    ItemDialog::showEvent(event);
    // The widths are set again once the grid has its shown size.
    ms_width();
}

void FB_30_add_edt::resizeEvent(QResizeEvent* event)
{
    ItemDialog::resizeEvent(event);
    // Sizes go from the window to the frames and then to the grids inside them, in that order,
    // because each step reads its parent's new size.
    const int W = pxToTw(width());
    const int H = pxToTw(height());
    setHeightTw(fm_dat, H - pxToTw(fm_mnu->y()) - pxToTw(fm_mnu->height()) - 600);
    setWidthTw(fm_grd, W - pxToTw(fm_mnu->width()) - 460 - 120);
    setHeightTw(fm_grd, H - 620);
    setWidthTw(ms, pxToTw(fm_grd->width()) - 240);
    setHeightTw(ms, pxToTw(fm_grd->height()) - pxToTw(ms->y()) - 120);
    setHeightTw(fm_set, pxToTw(fm_dat->height()) - pxToTw(fm_set->y()) - 120);
    setHeightTw(ms_set, pxToTw(fm_set->height()) - pxToTw(ms_set->y()) - 120);
    setWidthTw(Frame2, pxToTw(ms->width()));
    setWidthTw(t_ser, pxToTw(Frame2->width()) - pxToTw(la_chk_0->width()) - 360);
    ms_width();
    ms_set_width();
}

bool FB_30_add_edt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == t_ser) {
        // Keys the helper does not take are passed on to ItemDialog.
        if (searchBoxHandled(event, t_ser, [this] { ms_list(); }))
            return true;
    }
    return ItemDialog::eventFilter(watched, event);
}
