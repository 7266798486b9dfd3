/*
 * Sets up the batch entry dialog for issues of level 1 items, the products.
 */
#include "issuing/fd_11_add1.h"

FD_11_add1::FD_11_add1(AppContext& ctx, QWidget* parent)
    : EntryDialog(ctx, QStringLiteral("FD_11_add1"), Direction::Out, 1, Kind::Batch, parent)
{
}
