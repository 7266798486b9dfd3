#include "common/messages.h"

#include "common/app_context.h"
#include "data/db.h"

void msg_info(AppContext& ctx, const QString& text)
{
    ctx.ui().message(ctx.pgm_title, text);
}

void msg_err(AppContext& ctx, const QString& text, const QString& failure)
{
    // Another workstation's save held the lock past the wait, or the connection was lost:
    // nothing failed that the user could mend, and the one thing to say is to try again.
    if (isOwnFailureText(failure)) {
        ctx.ui().message(ctx.pgm_title, failure);
        return;
    }
    ctx.ui().message(ctx.pgm_title, text + QStringLiteral("-") + failure);
}

void msg_no_connection(AppContext& ctx)
{
    const QString why = ctx.db().lastError();
    msg_info(ctx, why == serverTooOldMessage() ? why : QStringLiteral("(서버)데이터베이스연결실패!"));
}

bool msg_ask(AppContext& ctx, const QString& text)
{
    return ctx.ui().ask(ctx.pgm_title, text);
}
