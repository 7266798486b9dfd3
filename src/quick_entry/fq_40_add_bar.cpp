/*
 * Configures outbound scan issues for the given level. Level 1 switches the form name to
 * FR_40_add_bar.
 */
#include "quick_entry/fq_40_add_bar.h"

FQ_40_add_bar::FQ_40_add_bar(AppContext& ctx, int level, QWidget* parent)
    : ScanEntry(ctx, level == 1 ? QStringLiteral("FR_40_add_bar") : QStringLiteral("FQ_40_add_bar"), Direction::Out,
                level, PartnerUse::Issue, parent)
{
    setWindowTitle(QStringLiteral("바코드용출고등록"));
}
