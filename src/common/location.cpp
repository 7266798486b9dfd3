#include "common/location.h"

#include "common/app_context.h"

#include <QComboBox>

void location_fill(AppContext& ctx, QComboBox* combo)
{
    if (!combo)
        return;
    combo->clear();
    if (ctx.usr_grp != QStringLiteral("통합관리")) {
        combo->addItem(ctx.usr_grp);
    } else {
        Recordset r;
        ctx.db().query(QStringLiteral("SELECT nam FROM TB1 WHERE gbn = ? ORDER BY nam"),
                       {QStringLiteral("관리그룹")}, &r);
        for (; !r.eof(); r.next())
            combo->addItem(r.value(0).toString());
        if (combo->count() == 0)
            combo->addItem(QStringLiteral("관리그룹없음"));
    }
    combo->setCurrentIndex(0);
}
