/*
 * Builds the fixed-size quantity dialog of the product editor. A top bar holds a hint and the OK
 * button, and three label-and-box rows sit below it. The code and name rows are disabled and
 * read-only. The caller fills them, and only the quantity is typed. take checks the quantity with
 * the workbook's own rule, hands the line to the editor through putLine, and then accepts.
 * eventFilter selects the quantity text each time it gains focus.
 */
#include "master/pop04_con.h"

#include "common/text.h"
#include "master/fb_30_add_edt.h"
#include "master/product_workbook.h"
#include "common/twips.h"
#include "common/look.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

POP04_con::POP04_con(AppContext& ctx, FB_30_add_edt& editor, QWidget* parent)
    : DialogFrame(ctx, QStringLiteral("POP04_con"), parent), m_editor(editor)
{
    setWindowTitle(QStringLiteral("(BOM)소요량설정"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Sizes and positions are given in twips and converted to pixels.
    setFixedSize(twipsToPx(5895), twipsToPx(2655));
    fillBackground(this, Qt::white);

    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("fm_mnu"));
    top->setFrameShape(QFrame::StyledPanel);
    placeTw(top, 120, 0, 5655, 735);
    auto* hint = new QLabel(QStringLiteral("소요량을 설정합니다!"), top);
    hint->setStyleSheet(QStringLiteral("color: rgb(192,64,0); font-weight: bold;"));
    placeTw(hint, 120, 240, 3180, 300);
    addBarButtons(top, QStyle::SP_DialogOkButton, QStringLiteral("확인"));

    auto* rows = new QFrame(this);
    rows->setObjectName(QStringLiteral("fm_dat"));
    rows->setFrameShape(QFrame::StyledPanel);
    placeTw(rows, 120, 720, 5655, 1560);
    // Each row puts a centred label at x 120 and a box at x 1560 on the same top. Both widgets are
    // returned so the caller can disable the label as well.
    auto addRow = [rows](const char* name, const QString& caption, int top) {
        auto* label = new QLabel(caption, rows);
        label->setAlignment(Qt::AlignCenter);
        placeTw(label, 120, top, 1215, 375);
        auto* box = new QLineEdit(rows);
        box->setObjectName(QLatin1String(name));
        placeTw(box, 1560, top, 3735, 375);
        return std::pair{label, box};
    };
    auto [laCod, cod] = addRow("t_cod", QStringLiteral("코    드"), 120);
    auto [laNam, nam] = addRow("t_nam", QStringLiteral("명    칭"), 600);
    // Only the box is kept here, because the quantity label stays enabled.
    t_cnt = addRow("t_cnt", QStringLiteral("소 요 량"), 1080).second;
    t_cod = cod;
    t_nam = nam;
    // The material is chosen in the editor; here it is only shown.
    for (QWidget* w : {static_cast<QWidget*>(laCod), static_cast<QWidget*>(t_cod), static_cast<QWidget*>(laNam),
                       static_cast<QWidget*>(t_nam)})
        w->setEnabled(false);
    t_cod->setReadOnly(true);
    t_nam->setReadOnly(true);
    t_cnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t_cnt->installEventFilter(this);

    setEnterChain({t_cnt}, cmd_chk);
    connect(cmd_chk, &QToolButton::clicked, this, &POP04_con::take);
    t_cnt->setFocus();
}

void POP04_con::take()
{
    double cnt = 0;
    // Uses the unrounded workbook check, so a per-unit quantity finer than the quantity places is
    // accepted, the same as a line read from a sheet.
    if (!product_workbook::quantityOk(t_cnt->text(), &cnt)) {
        // The return without accept keeps the dialog open, with the quantity box as the refusal's
        // target.
        refuse(QStringLiteral("소요량을 확인하세요!"), t_cnt);
        return;
    }
    // With every row holding another material there is no room: nothing changes.
    m_editor.putLine(t_cod->text(), t_nam->text(), cnt);
    // Accepts only after the editor has been given the line.
    accept();
}

bool POP04_con::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == t_cnt && event->type() == QEvent::FocusIn)
        t_cnt->selectAll();
    // The base filter still sees every event, including this focus-in.
    return DialogFrame::eventFilter(watched, event);
}
