/*
 * Sets up the shared movement list for incoming stock at level 0. It offers five view options,
 * each pairing a caption with a movement-kind code, and names the add and edit dialogs the list
 * opens.
 */
#include "receiving/fc_10.h"

namespace {

MovementListSpec formSpec()
{
    MovementListSpec s;
    s.dir = Direction::In;
    s.level = 0;
    s.options = {{QStringLiteral("전체데이터내역보기"), QString()},
                 {QStringLiteral("정상입고내역만보기"), kGbnNormal},
                 {QStringLiteral("반출처리내역만보기"), kGbnSentBack},
                 {QStringLiteral("이동처리내역만보기"), kGbnTransfer},
                 {QStringLiteral("수정처리내역만보기"), kGbnCorrection}};
    s.addDialog = QStringLiteral("FC_10_add1");
    s.editDialog = QStringLiteral("FC_10_edt");
    return s;
}

} // namespace

FC_10::FC_10(AppContext& ctx, QWidget* parent) : MovementList(ctx, QStringLiteral("FC_10"), formSpec(), parent) {}
