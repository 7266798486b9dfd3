#include "administration/fa_01.h"

#include "common/app_context.h"
#include "common/look.h"
#include "common/messages.h"
#include "common/text.h"
#include "common/twips.h"
#include "data/db.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QToolButton>

namespace {
const char* const kNoFile = "데이터베이스연결설정파일을 찾지 못하였습니다!";
}

FA_01::FA_01(AppContext& ctx, QWidget* parent)
    : DialogFrame(ctx, QStringLiteral("FA_01"), parent)
{
    withoutModeBox();
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    fillBackground(this, Qt::white);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    placeTw(Frame1, 120, 120, 5655, 615);
    t_chk = new QCheckBox(QStringLiteral("이 컴퓨터를 프로그램 서버로 설정합니다!"), Frame1);
    t_chk->setObjectName(QStringLiteral("t_chk"));
    placeTw(t_chk, 240, 120, 5175, 375);

    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::StyledPanel);
    placeTw(Frame2, 120, 795, 5655, 735);
    auto* label = new QLabel(QStringLiteral("서버컴퓨터명"), Frame2);
    placeTw(label, 240, 180, 1320, 375);
    t_num = new QLineEdit(Frame2);
    t_num->setObjectName(QStringLiteral("t_num"));
    placeTw(t_num, 1560, 180, 2760, 375);
    cmd_ok = new QToolButton(Frame2);
    cmd_ok->setObjectName(QStringLiteral("cmd_ok"));
    cmd_ok->setIcon(standardIcon(this, QStyle::SP_DialogSaveButton));
    cmd_ok->setToolTip(QStringLiteral("저장"));
    placeTw(cmd_ok, 4485, 135, 1020, 450);
    connect(cmd_ok, &QToolButton::clicked, this, &FA_01::save);

    setFixedSize(twipsToPx(5895), twipsToPx(1650));
    setEnterChain({t_chk, t_num}, cmd_ok);
    load();
}

QString FA_01::conpath() const
{
    return QDir(ctx().programDir()).filePath(QStringLiteral("CONPATH.txt"));
}

void FA_01::load()
{
    if (!QFileInfo(conpath()).isFile()) {
        msg_info(ctx(), QString::fromUtf8(kNoFile));
        return;
    }
    QString text;
    if (!readConpath(ctx().programDir(), &text)) {
        msg_err(ctx(), QStringLiteral("프로그램 검색오류!"), QStringLiteral("CONPATH.txt를 읽을 수 없습니다."));
        return;
    }
    if (text.trimmed().isEmpty())
        return;
    // As the connection reads it: an upper-case S first means this computer; whatever the
    // first character, the rest is the server's name.
    t_chk->setChecked(text.at(0) == QLatin1Char('S'));
    t_num->setText(text.mid(1));
}

void FA_01::save()
{
    // The file is made when the program is set up; this dialog only rewrites it.
    if (!QFileInfo(conpath()).isFile()) {
        msg_info(ctx(), QString::fromUtf8(kNoFile));
        return;
    }
    t_num->setText(txt_clean(t_num->text()));
    const QString line = (t_chk->isChecked() ? QStringLiteral("S") : QStringLiteral("C")) + t_num->text()
        + QStringLiteral("\r\n");
    // Written beside the old file and renamed over it: a failed write leaves the old
    // setting whole, and the program goes on running with it.
    // The bytes are flushed and checked before the rename: a commit whose buffered write
    // fails can still report success and put an empty file in place of the old one.
    QSaveFile file(conpath());
    const QByteArray bytes = line.toUtf8();
    bool good = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    QString reason = file.errorString();
    if (good) {
        good = file.commit();
        reason = file.errorString();
    } else {
        file.cancelWriting();
    }
    if (!good) {
        msg_err(ctx(), QStringLiteral("저장실패!"), reason);
        return;
    }
    saved = 1;
    msg_info(ctx(),
             QStringLiteral("데이터베이스연결을 설정하였습니다!\r\n\r\n프로그램을 다시 시작하세요!"));
    accept();
    // The new setting is read at the next start: the program ends here.
    if (ctx().mainWindow)
        ctx().mainWindow->close();
}
