#include "administration/fa_20.h"

#include "administration/fa_20_add_edt.h"
#include "common/app_context.h"

#include <QToolButton>

FA_20::FA_20(AppContext& ctx, QWidget* parent) : ListForm(ctx, QStringLiteral("FA_20"), QStringLiteral("add"), parent)
{
    addFilter({QStringLiteral("전체보기")});
    addSearchField({QStringLiteral("마감일자")});
    setColumns({{},
                {QStringLiteral("마감일자"), ColWidth::setting(&AppContext::row_dat), Qt::AlignCenter},
                {QStringLiteral("비    고"), ColWidth::setting(&AppContext::row_nam)}});
    // Only the administrator reaches the list, and it has nothing to export.
    setRightsChecked(false);
    cmd_sub->hide();
    frm_load();
}

ListForm::Query FA_20::listQuery()
{
    // A part of a date finds it anywhere: "03-15" is that day in every year.
    return {QStringLiteral("SELECT '0', dat, big FROM TA3 WHERE dat LIKE ? ORDER BY dat DESC"),
            {like(searchText())}};
}

void FA_20::openAdd()
{
    openDialog(new FA_20_add_edt(ctx()), QStringLiteral("add"));
}
