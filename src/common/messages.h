#pragma once

#include <QString>

class AppContext;

// Message boxes captioned with the program title, through the context's Ui seam.
void msg_info(AppContext& ctx, const QString& text);
// The text, "-" and the description of the failure being handled; a failure in the
// program's own words (another workstation saving, the connection lost) is shown alone.
void msg_err(AppContext& ctx, const QString& text, const QString& failure);
bool msg_ask(AppContext& ctx, const QString& text);
// The connection could not be opened: "(서버)데이터베이스연결실패!", or the reason alone
// where it is one the user can act on (a server older than the program needs).
void msg_no_connection(AppContext& ctx);
