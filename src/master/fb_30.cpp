/*
 * Lists the products, which are the level 1 items, with two extra buttons in the caption bar. All
 * of add, copy and edit go through openEditor with FB_30_add_edt. New starts empty. Copy reads
 * only the selected product's lines and opens in "add" mode, so saving creates a new product. Edit
 * reads both the stored item and its lines and opens in "edt" mode. The workbook button opens
 * FB_30_add2 from the form catalog. A double-click shows the product's bill of materials in
 * POP06_bom. Delete removes the product and its lines in one step.
 */
#include "master/fb_30.h"

#include "common/app_context.h"
#include "common/form_catalog.h"
#include "common/grid.h"
#include "common/messages.h"
#include "common/pickers.h"
#include "common/text.h"
#include "master/fb_30_add_edt.h"
#include "master/pop06_bom.h"
#include "common/twips.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FB_30::FB_30(AppContext& ctx, QWidget* parent) : ItemList(ctx, QStringLiteral("FB_30"), 1, parent)
{
    requireAllLocations(true, false, false);

    // Each button is created at x 0 in the caption bar; resizeEvent moves it to its real place.
    auto captionButton = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, fm_sum);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->resize(twipsToPx(1575), twipsToPx(375));
        b->move(0, twipsToPx(120));
        return b;
    };
    cmd_add1 = captionButton("cmd_add1", QStringLiteral("새이름으로저장"));
    cmd_add2 = captionButton("cmd_add2", QStringLiteral("엑셀파일로등록"));
    connect(cmd_add1, &QPushButton::clicked, this, &FB_30::copyClicked);
    connect(cmd_add2, &QPushButton::clicked, this, &FB_30::workbookClicked);
    connect(ms, &Grid::cellDoubleClicked, this, [this](int row, int) { showBom(row); });
    frm_load();
}

// New, copy and workbook all check the "add" right through this one place.
bool FB_30::mayCreate()
{
    return allowed(QStringLiteral("add"), true);
}

void FB_30::openAdd()
{
    openEditor(Opening::New, 0);
}

void FB_30::copyClicked()
{
    if (!mayCreate())
        return;
    // With fewer than two rows only the header is present, so there is no product to copy.
    if (ms->rows() < 2 || !actionRow(ms->row()))
        return;
    openEditor(Opening::Copy, ms->row());
}

void FB_30::openEdit(int row)
{
    openEditor(Opening::Edit, row);
}

void FB_30::openEditor(Opening how, int row)
{
    AppContext& c = ctx();
    // The editor's load runs first (it lists the materials); then it gets its lines,
    // its header and its mode.
    auto* d = new FB_30_add_edt(c, this);
    // A new product reads nothing. A copy reads the selected product's lines but not its item, so
    // the header boxes start empty.
    if (how != Opening::New) {
        const QString code = ms->text(row, 2);
        if (how == Opening::Edit) {
            switch (d->loadItem(code)) {
            case Found::Row:
                break;
            case Found::NoRow:
                delete d;
                msg_info(c, QLatin1Char('[') + code + QStringLiteral("]항목이 존재하지 않습니다!"));
                ms_list();
                return;
            case Found::Failed:
                delete d;
                msg_err(c, QStringLiteral("프로그램 검색오류!"), c.db().lastError());
                return;
            }
        }
        // Editing a product whose lines could not be read would save it without them.
        QString error;
        // Copy also refuses here, since a copy without its lines would lose what it copies.
        if (!d->loadLines(code, &error)) {
            delete d;
            msg_err(c, QStringLiteral("프로그램 검색오류!"), error);
            return;
        }
    }
    d->setWindowState(d->windowState() | Qt::WindowMaximized);
    // Only an edit opens in "edt" mode; a copy saves as a new product.
    openDialog(d, how == Opening::Edit ? QStringLiteral("edt") : QStringLiteral("add"));
}

void FB_30::workbookClicked()
{
    if (!mayCreate())
        return;
    QDialog* d = ctx().catalog().makeDialog(QStringLiteral("FB_30_add2"), ctx());
    // The catalog may have no dialog under that name, in which case nothing opens.
    if (!d)
        return;
    // The dialog frees itself when closed, so this method keeps no pointer to it.
    d->setAttribute(Qt::WA_DeleteOnClose);
    // It keeps its own caption.
    if (auto* frame = qobject_cast<DialogFrame*>(d))
        frame->setOpener(this);
    // The dialog's hidden t_chk box carries its mode, and the workbook dialog only adds.
    if (auto* mode = d->findChild<QLineEdit*>(QStringLiteral("t_chk")))
        mode->setText(QStringLiteral("add"));
    d->setWindowState(d->windowState() | Qt::WindowMaximized);
    ctx().ui().execModal(d);
}

void FB_30::deleteRow(int row)
{
    const QString code = ms->text(row, 2);
    // The product and its lines go together or not at all.
    if (!deleteChecked(code,
                       {{QStringLiteral("SELECT cod FROM TC1 WHERE cod = ? LIMIT 1"),
                         QLatin1Char('[') + code + QStringLiteral("]입출고내역이 존재하는 품목이므로 삭제할 수 없습니다!")}},
                       {QStringLiteral("DELETE FROM LK1 WHERE mcod = ?"),
                        QStringLiteral("DELETE FROM TB2 WHERE cod = ? AND lev = 1")}))
        return;
    ms_list();
}

void FB_30::showBom(int row)
{
    if (ms->rows() < 2 || !actionRow(row))
        return;
    AppContext& c = ctx();
    // A closed database is reported before any window is built.
    if (!c.db().db_open()) {
        msg_info(c, QStringLiteral("프로그램 검색오류!"));
        return;
    }
    auto* v = new POP06_bom(c, this);
    v->setAttribute(Qt::WA_DeleteOnClose);
    // The returned count decides the outcome: 0 means no lines, below 0 means the look-up failed.
    const int n = v->ms_list(ms->text(row, 2), ms->text(row, 3));
    if (n <= 0) {
        // The unshown window is freed directly, because WA_DeleteOnClose only acts on a close.
        delete v;
        msg_info(c, n == 0 ? QStringLiteral("검색 또는 등록된 자료가 존재하지 않습니다!")
                           : QStringLiteral("프로그램 검색오류!"));
        return;
    }
    sizeToMainWindow(c, v);
    c.ui().execModal(v);
}

void FB_30::resizeEvent(QResizeEvent* event)
{
    ItemList::resizeEvent(event);
    // The two caption buttons stand left of the account name, 60 twips apart.
    const int bar = pxToTw(fm_sum->width());
    const int user = pxToTw(la_usr->width());
    cmd_add2->move(twipsToPx(bar - user - pxToTw(cmd_add2->width()) - 180), cmd_add2->y());
    cmd_add1->move(twipsToPx(bar - user - pxToTw(cmd_add2->width()) - pxToTw(cmd_add1->width()) - 240), cmd_add1->y());
}
