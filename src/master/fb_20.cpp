/*
 * Lists the materials, which are the level 0 items. Add opens an empty FB_20_add_edt. Edit first
 * reads the stored item into the dialog and only opens it when the row is still on file. Delete is
 * refused while a bill of materials uses the code as a sub-item or a movement names it.
 */
#include "master/fb_20.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/messages.h"
#include "master/fb_20_add_edt.h"

#include <QLineEdit>

FB_20::FB_20(AppContext& ctx, QWidget* parent) : ItemList(ctx, QStringLiteral("FB_20"), 0, parent)
{
    requireAllLocations(true, true, true);
    frm_load();
}

void FB_20::openAdd()
{
    openDialog(new FB_20_add_edt(ctx()), QStringLiteral("add"));
}

void FB_20::openEdit(int row)
{
    // The dialog starts from the stored figures: the list shows them rounded to the
    // configured places, and saving an unrelated change must not round them.
    auto* d = new FB_20_add_edt(ctx());
    const QString code = ms->text(row, 2);
    switch (d->loadItem(code)) {
    case Found::Row:
        openDialog(d, QStringLiteral("edt"));
        return;
    // The row was deleted after the list was read. The user is told, the unused dialog is freed,
    // and the list is reloaded.
    case Found::NoRow:
        msg_info(ctx(), QLatin1Char('[') + code + QStringLiteral("]항목이 존재하지 않습니다!"));
        delete d;
        ms_list();
        return;
    // The look-up could not run, so the grid is left as it is.
    case Found::Failed:
        msg_err(ctx(), QStringLiteral("프로그램 검색오류!"), ctx().db().lastError());
        delete d;
        return;
    }
}

void FB_20::deleteRow(int row)
{
    const QString code = ms->text(row, 2);
    // The delete is limited to lev 0, so the statement removes a material and never a product with
    // the same code.
    if (!deleteChecked(code,
                       {{QStringLiteral("SELECT scod FROM LK1 WHERE scod = ? LIMIT 1"),
                         QStringLiteral("BOM정보가 존재하므로 삭제할 수 없습니다!")},
                        {QStringLiteral("SELECT cod FROM TC1 WHERE cod = ? LIMIT 1"),
                         QLatin1Char('[') + code + QStringLiteral("]입출고내역이 존재하는 품목이므로 삭제할 수 없습니다!")}},
                       {QStringLiteral("DELETE FROM TB2 WHERE cod = ? AND lev = 0")}))
        return;
    ms_list();
}
