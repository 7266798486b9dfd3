/*
 * Sets up the dialog that edits a single issue of a level 0 item.
 */
#include "issuing/fd_10_edt.h"

FD_10_edt::FD_10_edt(AppContext& ctx, QWidget* parent)
    : EntryDialog(ctx, QStringLiteral("FD_10_edt"), Direction::Out, 0, Kind::Edit, parent)
{
}
