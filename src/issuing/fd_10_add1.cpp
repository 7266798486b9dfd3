/*
 * Sets up the batch entry dialog for issues of level 0 items, the materials.
 */
#include "issuing/fd_10_add1.h"

FD_10_add1::FD_10_add1(AppContext& ctx, QWidget* parent)
    : EntryDialog(ctx, QStringLiteral("FD_10_add1"), Direction::Out, 0, Kind::Batch, parent)
{
}
