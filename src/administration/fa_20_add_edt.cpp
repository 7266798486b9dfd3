#include "administration/fa_20_add_edt.h"

#include "common/date_box.h"
#include "data/movement_rules.h"

#include <QLineEdit>

FA_20_add_edt::FA_20_add_edt(AppContext& ctx, QWidget* parent)
    : MasterDialog(ctx, QStringLiteral("FA_20_add_edt"), parent)
{
    t_dat = new QLineEdit;
    t_dat->setObjectName(QStringLiteral("t_dat"));
    makeDateBox(t_dat);
    addRow(t_dat, QStringLiteral("마감일자"));
    // The remark is stored as typed: it is bound, so nothing in it needs cleaning.
    t_big = new QLineEdit;
    t_big->setObjectName(QStringLiteral("t_big"));
    addRow(t_big, QStringLiteral("비    고"));
    finishLayout();
    setEnterChain({t_dat, t_big}, cmd_chk);
    saved = 0;
}

bool FA_20_add_edt::checkBoxes()
{
    if (isDateText(t_dat->text()))
        return true;
    return refuse(QStringLiteral("마감일자가 올바르지 않습니다!"), t_dat);
}

bool FA_20_add_edt::checkNewKey()
{
    return passes(checkClosingDate(db(), t_dat->text()));
}

QString FA_20_add_edt::askText() const
{
    return QLatin1Char('[') + t_dat->text() + QStringLiteral("]까지 등록된 모든 자료를 마감처리하시겠습니까?");
}

bool FA_20_add_edt::insertRow(QString* error)
{
    const MovementWrite w = closeBooks(db(), t_dat->text(), t_big->text());
    if (w.ok())
        return true;
    // Another workstation closing the same date meanwhile is a failed closing too.
    *error = w.status == MovementWrite::Refused ? w.message : w.error;
    return false;
}

bool FA_20_add_edt::updateRow(QString*)
{
    return false; // a closing is never edited
}
