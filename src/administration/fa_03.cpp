/*
 * Changes the stored password of the administrator account. The save cleans both boxes and refuses
 * an empty one. It then checks the connection and reads the account's stored `pas`, accepting the
 * old password only through `verifyPassword`. After a confirmation, it writes `hashPassword` of
 * the new one. The dialog closes with `saved` set only when exactly one row was updated.
 */
#include "administration/fa_03.h"

#include "common/app_context.h"
#include "common/look.h"
#include "common/messages.h"
#include "common/text.h"
#include "common/twips.h"
#include "data/movement_rules.h"
#include "data/password.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

// Builds the widgets only; nothing is read from the database until the save.
FA_03::FA_03(AppContext& ctx, QWidget* parent) : DialogFrame(ctx, QStringLiteral("FA_03"), parent)
{
    // The check box below carries the name t_chk; this dialog has no mode.
    withoutModeBox();
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    fillBackground(this, Qt::white);

    // Places a caption and its box on the same top, returning the box so the caller can set its
    // echo mode and length.
    auto row = [this](const char* name, const QString& caption, int top) {
        auto* label = new QLabel(caption, this);
        label->setAlignment(Qt::AlignCenter);
        placeTw(label, 120, top, 1215, 375);
        auto* box = new QLineEdit(this);
        box->setObjectName(QLatin1String(name));
        placeTw(box, 1440, top, 2880, 375);
        return box;
    };
    t_old = row("t_old", QStringLiteral("이전비번"), 180);
    t_old->setEchoMode(QLineEdit::Password);
    t_new = row("t_new", QStringLiteral("신규비번"), 660);
    // The login takes at most 20 characters; a longer password could never be typed there.
    t_new->setMaxLength(20);
    // Readable while typed (there is no second box to confirm it), hidden afterwards.
    t_new->setEchoMode(QLineEdit::PasswordEchoOnEdit);

    t_chk = new QCheckBox(QStringLiteral("관리자(chief)의 비밀번호를 변경합니다!"), this);
    t_chk->setObjectName(QStringLiteral("t_chk"));
    t_chk->setChecked(true);
    placeTw(t_chk, 240, 1200, 5400, 375);

    cmd_ok = new QToolButton(this);
    cmd_ok->setObjectName(QStringLiteral("cmd_ok"));
    cmd_ok->setText(QStringLiteral("변경"));
    cmd_ok->setIcon(standardIcon(this, QStyle::SP_DialogApplyButton));
    cmd_ok->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    placeTw(cmd_ok, 4440, 180, 1260, 855);

    setFixedSize(twipsToPx(5895), twipsToPx(1740));
    setEnterChain({t_old, t_new}, cmd_ok);
    connect(cmd_ok, &QToolButton::clicked, this, &FA_03::save);
}

void FA_03::save()
{
    // The cleaned text is written back, so the boxes show exactly what is checked and stored.
    t_old->setText(txt_clean(t_old->text()));
    t_new->setText(txt_clean(t_new->text()));
    if (t_old->text().isEmpty()) {
        refuse(QStringLiteral("이전비번이 비어있습니다!"), t_old);
        return;
    }
    if (t_new->text().isEmpty()) {
        refuse(QStringLiteral("신규비번이 비어있습니다!"), t_new);
        return;
    }
    // A dead connection is told as such, never as a wrong password.
    if (!checkConnection())
        return;
    Recordset account;
    // A missing administrator row gets the same refusal as a wrong password.
    switch (db().query(QStringLiteral("SELECT pas FROM TA2 WHERE nam = ?"), {kAdminAccount}, &account)) {
    case Found::Failed:
        msg_err(ctx(), QStringLiteral("변경실패!"), db().lastError());
        return;
    case Found::NoRow:
        refuse(QStringLiteral("이전비번이 일치하지 않습니다!"), t_old);
        return;
    case Found::Row:
        // The stored value is the form `hashPassword` writes below, so only `verifyPassword` can
        // compare it with the typed text.
        if (!verifyPassword(t_old->text(), account.text(QStringLiteral("pas")))) {
            refuse(QStringLiteral("이전비번이 일치하지 않습니다!"), t_old);
            return;
        }
        break;
    }
    if (!msg_ask(ctx(), QStringLiteral("비밀번호를 변경하시겠습니까?")))
        return;
    // The row can vanish between the read and this update. A count of 0 is then reported by the
    // account's name, while a negative count reports the database error.
    const int n = db().exec(QStringLiteral("UPDATE TA2 SET pas = ? WHERE nam = ?"),
                            {hashPassword(t_new->text()), kAdminAccount});
    if (n != 1) {
        msg_err(ctx(), QStringLiteral("변경실패!"),
                n < 0 ? db().lastError() : QLatin1Char('[') + kAdminAccount + QStringLiteral("]항목이 존재하지 않습니다!"));
        return;
    }
    msg_info(ctx(), QStringLiteral("변경완료!"));
    // Set only after a one-row update, so a refused or failed change leaves `saved` untouched.
    saved = 1;
    accept();
}
