/*
 * Configures outbound workbook issues for the given level. Level 1 switches the form name to
 * FR_30_add_xls.
 */
#include "quick_entry/fq_30_add_xls.h"

FQ_30_add_xls::FQ_30_add_xls(AppContext& ctx, int level, QWidget* parent)
    : WorkbookEntry(ctx, level == 1 ? QStringLiteral("FR_30_add_xls") : QStringLiteral("FQ_30_add_xls"),
                    Direction::Out, level, PartnerUse::Issue, parent)
{
    setWindowTitle(QStringLiteral("엑셀파일출고등록"));
}
