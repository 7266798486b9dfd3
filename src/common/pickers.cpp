/*
 * Routes partner and item picker requests. A form's name is looked up in one fixed table that
 * decides which partner group or starting price it gets. A picker window is then built and filled,
 * and it is shown modally only when the search found rows. PickerWindow supplies the shared frame,
 * grid, sizing and keys. Subclasses fill the grid, set its widths and hand the chosen row to the
 * caller through takeRow. The window is set to delete itself on close, so nothing keeps a pointer
 * to it once showPicker returns.
 */
#include "common/pickers.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/messages.h"
#include "common/pop01_cst.h"
#include "common/pop02_pdt.h"
#include "common/text.h"
#include "common/wheel_hook.h"
#include "common/twips.h"
#include "common/look.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <cmath>

namespace {

const QString kSearchFailed = QStringLiteral("프로그램 검색오류!");
const QString kNothingFound = QStringLiteral("검색 또는 등록된 자료가 존재하지 않습니다!");

// Every form that may ask a picker, with what it is offered. A form missing here has no
// business with the pickers, and its search reports an error instead of guessing a list.
struct PickerCaller {
    // Matched exactly against the caller's formName.
    const char* name;
    // Empty when the form may not ask the partner picker.
    std::optional<PartnerGroup> partners;
    // Empty when the form may not ask the item picker; ItemPrice::None means the form may ask but
    // takes no price.
    std::optional<ItemPrice> price;
};

const PickerCaller kCallers[] = {
    {"FC_10_add1", PartnerGroup::Receipt, ItemPrice::Receipt},
    {"FC_10_edt", PartnerGroup::Receipt, ItemPrice::Receipt},
    {"FC_11_add1", PartnerGroup::Receipt, ItemPrice::Receipt},
    {"FQ_20_add_bar", PartnerGroup::Receipt, std::nullopt},
    {"FD_10_add1", PartnerGroup::Issue, ItemPrice::Issue},
    {"FD_10_edt", PartnerGroup::Issue, ItemPrice::Issue},
    {"FD_11_add1", PartnerGroup::Issue, ItemPrice::Issue},
    {"FD_11_edt", PartnerGroup::Issue, ItemPrice::Issue},
    {"FQ_40_add_bar", PartnerGroup::Issue, std::nullopt},
    {"FR_40_add_bar", PartnerGroup::Issue, std::nullopt},
    {"FB_40", std::nullopt, ItemPrice::None},
};

const PickerCaller* findCaller(const QString& formName)
{
    for (const PickerCaller& c : kCallers)
        if (formName == QLatin1String(c.name))
            return &c;
    // An unknown name gives null, which both lookups turn into an empty optional.
    return nullptr;
}

// The picker sits over the asking form when that is a widget, else over the main window.
QWidget* ownerOf(AppContext& ctx, QWidget* callerWidget)
{
    if (callerWidget)
        return callerWidget->window();
    return ctx.mainWindow;
}

// Shows the filled picker modal. The window deletes itself when it closes; one that a
// test host left open (shown without blocking) stays until it is closed.
void showPicker(AppContext& ctx, PickerWindow* w)
{
    // With WA_DeleteOnClose, the window may already be gone when execModal returns; the QPointer
    // is null in that case.
    QPointer<PickerWindow> guard(w);
    w->sizeToMain();
    ctx.ui().execModal(w);
    // Only a surviving, hidden window is scheduled for deletion; a visible one is left to delete
    // itself when it closes.
    if (guard && !guard->isVisible())
        guard->deleteLater();
}

} // namespace

PartnerTarget::~PartnerTarget() = default;
ItemTarget::~ItemTarget() = default;

std::optional<PartnerGroup> partnerGroup(const QString& formName)
{
    const PickerCaller* c = findCaller(formName);
    return c ? c->partners : std::nullopt;
}

std::optional<ItemPrice> itemPrice(const QString& formName)
{
    const PickerCaller* c = findCaller(formName);
    return c ? c->price : std::nullopt;
}

void pop_cst(AppContext& ctx, PartnerTarget& caller, const QString& text, const QString& location)
{
    const QString name = caller.formName();
    const std::optional<PartnerGroup> group = partnerGroup(name);
    // An unlisted form and a closed database end in the same search-error message.
    if (!group || !ctx.db().db_open()) {
        msg_info(ctx, kSearchFailed);
        return;
    }
    // The caller is cast only to find an owner window; a caller that is not a widget gets the main
    // window.
    auto* w = new POP01_cst(ctx, caller, ownerOf(ctx, dynamic_cast<QWidget*>(&caller)));
    w->t_chk->setText(name);
    const int n = w->search(*group, text, location);
    // A failed (-1) or empty (0) search deletes the window before it is ever shown.
    if (n <= 0) {
        delete w;
        msg_info(ctx, n < 0 ? kSearchFailed : kNothingFound);
        return;
    }
    showPicker(ctx, w);
}

void pop_pdt(AppContext& ctx, ItemTarget& caller, const QString& text, int level, const QString& location)
{
    const QString name = caller.formName();
    const std::optional<ItemPrice> price = itemPrice(name);
    if (!price || !ctx.db().db_open()) {
        msg_info(ctx, kSearchFailed);
        return;
    }
    auto* w = new POP02_pdt(ctx, caller, *price, ownerOf(ctx, dynamic_cast<QWidget*>(&caller)));
    w->t_chk->setText(name);
    const int n = w->search(text, level, location);
    if (n <= 0) {
        delete w;
        msg_info(ctx, n < 0 ? kSearchFailed : kNothingFound);
        return;
    }
    showPicker(ctx, w);
}

// ---------------------------------------------------------------------------------------

PickerWindow::PickerWindow(AppContext& ctx, const QString& formName, const QString& caption, QWidget* parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(formName);
    setWindowTitle(caption);
    // Each picker lives for a single modal run and is freed when it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    fillBackground(this, Qt::white);

    t_chk = new QLineEdit(this);
    t_chk->setObjectName(QStringLiteral("t_chk"));
    // Holds the caller's form name, set by pop_cst and pop_pdt; it is never displayed.
    t_chk->hide();

    fm_grd = new QFrame(this);
    fm_grd->setObjectName(QStringLiteral("fm_grd"));
    fillBackground(fm_grd, Qt::white);
    fm_grd->move(twipsToPx(120), 0);

    ms = new Grid(fm_grd);
    ms->setObjectName(QStringLiteral("ms"));
    ms->move(twipsToPx(120), twipsToPx(240));
    // Filtered so that Esc pressed on the grid closes the window.
    ms->installEventFilter(this);
    connect(ms, &Grid::cellDoubleClicked, this, [this](int, int) { handBack(); });
}

PickerWindow::~PickerWindow() = default;

void sizeToMainWindow(AppContext& ctx, QWidget* window)
{
    QRect area;
    if (ctx.mainWindow)
        area = QRect(ctx.mainWindow->mapToGlobal(QPoint(0, 0)), ctx.mainWindow->size());
    else if (QScreen* s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    // With no main window and no screen, the window's geometry is left unchanged.
    if (area.isEmpty())
        return;
    // Example: a 1000 × 800 main window at (100, 50) gives a 900 × 680 window placed at (150,
    // 110).
    const int w = int(std::lround(area.width() * 0.9));
    const int h = int(std::lround(area.height() * 0.85));
    window->setGeometry(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2, w, h);
}

void PickerWindow::sizeToMain()
{
    sizeToMainWindow(m_ctx, this);
}

void PickerWindow::handBack()
{
    // Row 0 is the header, so fewer than two rows means there is no data row to hand back.
    if (ms->rows() < 2)
        return;
    const int r = ms->row();
    if (r < 1 || r >= ms->rows())
        return;
    // The caller is told before accept, so its field writes and focus change happen while the
    // picker is still open.
    takeRow(r);
    accept();
}

void PickerWindow::done(int result)
{
    // accept and reject both end in done, so the wheel hook set in showEvent is removed on either
    // path.
    wheel_unhook(ms);
    QDialog::done(result);
}

void PickerWindow::gridReady()
{
    ms->setListLook();
}

void PickerWindow::layoutGrid()
{
    // The frame is the window minus fixed twip margins, and the grid is the frame minus its
    // offsets. Example: a 9000 × 6000 twip window gives an 8540 × 5380 frame and, with the grid at
    // 240, an 8300 × 5020 grid.
    const int fmW = pxToTw(width()) - 460;
    const int fmH = pxToTw(height()) - 620;
    // Sizes that come out zero or negative in a small window are skipped, and the previous size
    // stays.
    if (fmW > 0 && fmH > 0)
        fm_grd->resize(twipsToPx(fmW), twipsToPx(fmH));
    const int msW = fmW - 240;
    const int msH = fmH - pxToTw(ms->y()) - 120;
    if (msW > 0 && msH > 0)
        ms->resize(twipsToPx(msW), twipsToPx(msH));
    // Before the search fills the grid it has no columns, so the widths wait until then.
    if (ms->cols() > 0)
        ms_width();
}

void PickerWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutGrid();
}

void PickerWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    wheel_hook(ms);
    // Focus on the grid lets Enter and Esc act at once.
    ms->setFocus();
}

bool PickerWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the grid hands the row back through the grid's double-click.
    if (watched == ms && event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            reject();
            // Consumed so that the grid does not also handle the Esc.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
