/*
 * Sets up the dialog that edits a single issue of a level 1 item, a product.
 */
#include "issuing/fd_11_edt.h"

FD_11_edt::FD_11_edt(AppContext& ctx, QWidget* parent)
    : EntryDialog(ctx, QStringLiteral("FD_11_edt"), Direction::Out, 1, Kind::Edit, parent)
{
}
