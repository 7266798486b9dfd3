/*
 * Configures the workbook entry base for inbound receipts of level 0, with receipt partners.
 */
#include "quick_entry/fq_10_add_xls.h"

FQ_10_add_xls::FQ_10_add_xls(AppContext& ctx, QWidget* parent)
    : WorkbookEntry(ctx, QStringLiteral("FQ_10_add_xls"), Direction::In, 0, PartnerUse::Receipt, parent)
{
    setWindowTitle(QStringLiteral("엑셀파일입고등록"));
}
