/*
 * Configures scan entry for inbound receipts of any item level, using receipt partners.
 */
#include "quick_entry/fq_20_add_bar.h"

FQ_20_add_bar::FQ_20_add_bar(AppContext& ctx, QWidget* parent)
    : ScanEntry(ctx, QStringLiteral("FQ_20_add_bar"), Direction::In, -1, PartnerUse::Receipt, parent)
{
    setWindowTitle(QStringLiteral("바코드용입고등록"));
}
