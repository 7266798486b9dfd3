/*
 * Batch entry of incoming level-0 stock. EntryDialog supplies all of its behaviour.
 */
#include "receiving/fc_10_add1.h"

FC_10_add1::FC_10_add1(AppContext& ctx, QWidget* parent)
    : EntryDialog(ctx, QStringLiteral("FC_10_add1"), Direction::In, 0, Kind::Batch, parent)
{
}
