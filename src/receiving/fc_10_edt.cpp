/*
 * Edit entry for one incoming level-0 movement. EntryDialog does the work.
 */
#include "receiving/fc_10_edt.h"

FC_10_edt::FC_10_edt(AppContext& ctx, QWidget* parent)
    : EntryDialog(ctx, QStringLiteral("FC_10_edt"), Direction::In, 0, Kind::Edit, parent)
{
}
