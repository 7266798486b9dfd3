#include "issuing/fd_11.h"

namespace {

MovementListSpec formSpec()
{
    MovementListSpec s;
    s.dir = Direction::Out;
    s.level = 1;
    // No issue is ever a correction, so the last option finds nothing; it is offered all the same.
    s.options = {{QStringLiteral("전체데이터내역보기"), QString()},
                 {QStringLiteral("정상출고내역만보기"), kGbnNormal},
                 {QStringLiteral("반입처리내역만보기"), kGbnTakenBack},
                 {QStringLiteral("수정처리내역만보기"), kGbnCorrection}};
    s.addDialog = QStringLiteral("FD_11_add1");
    s.editDialog = QStringLiteral("FD_11_edt");
    return s;
}

} // namespace

FD_11::FD_11(AppContext& ctx, QWidget* parent) : MovementList(ctx, QStringLiteral("FD_11"), formSpec(), parent) {}
