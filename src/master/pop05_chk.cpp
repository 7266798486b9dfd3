/*
 * Builds the dialog that changes or drops one product row of the requirement list. The hidden
 * t_row carries that row's number as text, and the caller sets it along with code, name and
 * quantity. Ticking Check1 removes the row at once and closes the dialog. The OK button runs
 * confirm, which checks the quantity against the configured quantity places and writes it back
 * formatted to those places.
 */
#include "master/pop05_chk.h"

#include "common/app_context.h"
#include "common/messages.h"
#include "common/text.h"
#include "master/fb_40.h"
#include "common/twips.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

POP05_chk::POP05_chk(AppContext& ctx, FB_40& list, QWidget* parent)
    : DialogFrame(ctx, QStringLiteral("POP05_chk"), parent), m_list(list)
{
    setWindowTitle(QStringLiteral("제품수량설정"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPx(5895), twipsToPx(2655));

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    placeTw(Frame1, 120, 0, 5655, 735);
    Check1 = new QCheckBox(QStringLiteral("해당자료를 비웁니다!"), Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    placeTw(Check1, 120, 240, 3000, 300);
    addBarButtons(Frame1, QStyle::SP_DialogApplyButton, QStringLiteral("확인"));
    // t_row is read with toInt, so an empty or non-numeric value gives row 0.
    t_row = new QLineEdit(Frame1);
    t_row->setObjectName(QStringLiteral("t_row"));
    t_row->hide();

    auto* rows = new QFrame(this);
    rows->setFrameShape(QFrame::StyledPanel);
    placeTw(rows, 120, 840, 5655, 1560);
    auto row = [rows](const char* name, const QString& caption, int top) {
        auto* label = new QLabel(caption, rows);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: rgb(0,64,64); font-weight: bold; background: rgb(224,224,224);"));
        placeTw(label, 120, top, 1215, 345);
        auto* box = new QLineEdit(rows);
        box->setObjectName(QLatin1String(name));
        placeTw(box, 1440, top, 4080, 345);
        return box;
    };
    t_cod = row("t_cod", QStringLiteral("코    드"), 120);
    t_nam = row("t_nam", QStringLiteral("명    칭"), 600);
    t_cnt = row("t_cnt", QStringLiteral("수    량"), 1080);
    // Code and name only say which product is being changed.
    for (QLineEdit* e : {t_cod, t_nam}) {
        e->setReadOnly(true);
        e->setEnabled(false);
        // Out of reach, but still to be read.
        e->setStyleSheet(QStringLiteral("QLineEdit:disabled { color: rgb(64,64,64); }"));
    }
    t_cnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t_cnt->installEventFilter(this);

    connect(cmd_chk, &QToolButton::clicked, this, &POP05_chk::confirm);
    // Only ticking the box acts; unticking does nothing. The removal happens at the tick itself,
    // without OK.
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            return;
        m_list.removeEntry(t_row->text().toInt());
        accept();
    });
}

void POP05_chk::confirm()
{
    double v = 0;
    // Text that readFigure does not classify as a plain Number is refused.
    const bool number = readFigure(t_cnt->text(), &v) == FigureText::Number;
    // The number of places quantities are shown with, from the configuration.
    const int dot = ctx().cfg_dot_cnt;
    // The calculation uses the quantity as the list shows it, so one that shows as 0
    // would make nothing; one past what a figure holds could not be stored.
    if (!number || !(roundHalfAway(v, dot) > 0)) {
        refuse(QStringLiteral("수량을 확인하세요!"), t_cnt);
        return;
    }
    // The list receives the text formatted with the quantity places, not the raw number.
    m_list.setQuantity(t_row->text().toInt(), fmtNum(v, dot));
    accept();
}

bool POP05_chk::eventFilter(QObject* watched, QEvent* event)
{
    // The whole quantity is selected on entry, so typing replaces it.
    if (watched == t_cnt && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, t_cnt, &QLineEdit::selectAll);
    return DialogFrame::eventFilter(watched, event);
}
