#include "common/location.h"

#include "common/app_context.h"
#include "data/text_match.h"

#include <QComboBox>

void location_fill(AppContext& ctx, QComboBox* combo)
{
    if (!combo)
        return;
    // A refill (a location added or deleted meanwhile) keeps the entry the user chose
    // while it is still offered: the quick entries from the home screen book there.
    const QString chosen = combo->currentText();
    combo->clear();
    if (ctx.usr_grp != QStringLiteral("통합관리")) {
        combo->addItem(ctx.usr_grp);
    } else {
        Recordset r;
        ctx.db().query(QStringLiteral("SELECT nam FROM TB1 WHERE gbn = ? ORDER BY ")
                           + textmatch::orderKey(ctx.db(), QStringLiteral("nam")),
                       {QStringLiteral("관리그룹")}, &r);
        for (; !r.eof(); r.next())
            combo->addItem(r.value(0).toString());
        if (combo->count() == 0)
            combo->addItem(QStringLiteral("관리그룹없음"));
    }
    const int keep = chosen.isEmpty() ? -1 : combo->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(keep >= 0 ? keep : 0);
}
