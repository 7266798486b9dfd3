/*
 * Opens a stock-correction entry dialog filled in from a stock list's row. It sets today's date,
 * the fixed correction partner, the item's stock over all locations, the item's fields, the shown
 * price and a quantity of 1, then hands the dialog to the list, which shows it.
 */
#include "stock/fe_10_add1.h"

#include "common/app_context.h"
#include "common/list_form.h"
#include "common/text.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>

FE_10_add1::FE_10_add1(AppContext& ctx, int itemLevel, QWidget* parent)
    : EntryDialog(ctx, QStringLiteral("FE_10_add1"), Direction::In, itemLevel, Kind::Correction, parent)
{
}

void FE_10_add1::openFrom(ListForm& list, const QStringList& item, const QString& price, const QString& mode)
{
    AppContext& ctx = list.ctx();
    // Only mode "add2" selects item level 1; any other mode, including an unexpected one, gives 0.
    auto* d = new FE_10_add1(ctx, mode == QLatin1String("add2") ? 1 : 0);
    d->t_dat->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    d->t_cst->setText(kCorrectionPartner);
    const QString cod = item.value(1);
    // The stock over every location and date, not the list's figure for its location.
    d->t_now->setText(fmtNum(stc_all(ctx.db(), cod), ctx.cfg_dot_cnt));
    // QStringList::value returns an empty string past the end, so a row with fewer than five texts
    // leaves the remaining boxes empty instead of failing.
    QLineEdit* boxes[] = {d->t_gbn, d->t_cod, d->t_nam, d->t_kyu, d->t_dan};
    for (int i = 0; i < 5; ++i)
        boxes[i]->setText(item.value(i));
    d->t_mon->setText(price);
    d->la_cnt->setText(QStringLiteral("1"));
    list.openDialog(d, mode, QStringLiteral("품목재고를 수정합니다!"));
}
