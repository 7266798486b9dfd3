#include "common/messages.h"

#include "common/app_context.h"

void msg_info(AppContext& ctx, const QString& text)
{
    ctx.ui().message(ctx.pgm_title, text);
}

void msg_err(AppContext& ctx, const QString& text, const QString& failure)
{
    ctx.ui().message(ctx.pgm_title, text + QStringLiteral("-") + failure);
}

bool msg_ask(AppContext& ctx, const QString& text)
{
    return ctx.ui().ask(ctx.pgm_title, text);
}
