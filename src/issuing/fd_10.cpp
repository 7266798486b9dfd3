#include "issuing/fd_10.h"

namespace {

MovementListSpec formSpec()
{
    MovementListSpec s;
    s.dir = Direction::Out;
    s.level = 0;
    // No issue is ever a correction, so the last option finds nothing; it is offered all the same.
    s.options = {{QStringLiteral("전체데이터내역보기"), QString()},
                 {QStringLiteral("정상출고내역만보기"), kGbnNormal},
                 {QStringLiteral("반입처리내역만보기"), kGbnTakenBack},
                 {QStringLiteral("수정처리내역만보기"), kGbnCorrection}};
    s.addDialog = QStringLiteral("FD_10_add1");
    s.editDialog = QStringLiteral("FD_10_edt");
    return s;
}

} // namespace

FD_10::FD_10(AppContext& ctx, QWidget* parent) : MovementList(ctx, QStringLiteral("FD_10"), formSpec(), parent) {}
