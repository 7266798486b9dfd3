/*
 * Sets up the movement list for incoming stock at level 1. It has three view options and an add
 * dialog but no edit dialog, and it spaces out the captions of the kind, code and name columns.
 */
#include "receiving/fc_11.h"

namespace {

MovementListSpec formSpec()
{
    MovementListSpec s;
    s.dir = Direction::In;
    s.level = 1;
    s.options = {{QStringLiteral("전체데이터내역보기"), QString()},
                 {QStringLiteral("정상입고내역만보기"), kGbnNormal},
                 {QStringLiteral("수정처리내역만보기"), kGbnCorrection}};
    s.addDialog = QStringLiteral("FC_11_add1");
    s.gbnHeader = QStringLiteral("구    분");
    s.codHeader = QStringLiteral("코    드");
    s.namHeader = QStringLiteral("명    칭");
    return s;
}

} // namespace

FC_11::FC_11(AppContext& ctx, QWidget* parent) : MovementList(ctx, QStringLiteral("FC_11"), formSpec(), parent) {}
