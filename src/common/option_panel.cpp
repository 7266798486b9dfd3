/*
 * Builds a hidden drop-down panel on its owner widget. The panel is a boxed frame holding an
 * output group (export and print ticks) and an options group, with a horizontal line under it. The
 * toggle button flips the frame and the line together, and once closeOnGridPress has hooked a
 * grid, any mouse press there hides them. layout must be called with the form's ticks and radio
 * choices to position everything and to wire the choices so Tab lands on the checked one.
 */
#include "common/option_panel.h"

#include "common/grid.h"
#include "common/twips.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>

OptionPanel::OptionPanel(QWidget* owner, QToolButton* toggle, const char* outputName, const char* optionsName)
    : QObject(owner)
{
    // Parented to the owner rather than to this QObject, so it paints among the owner's other
    // children; QObject(owner) above ties the panel's own lifetime to the owner as well.
    pic_sub = new QFrame(owner);
    pic_sub->setObjectName(QStringLiteral("pic_sub"));
    pic_sub->setFrameShape(QFrame::Box);
    pic_sub->setAutoFillBackground(true);
    pic_sub->hide();
    output = new QGroupBox(QStringLiteral("출력사항"), pic_sub);
    output->setObjectName(QLatin1String(outputName));
    c_xls = new QCheckBox(QStringLiteral("(변환)엑셀파일생성하기"), output);
    c_xls->setObjectName(QStringLiteral("c_xls"));
    c_prt1 = new QCheckBox(output);
    c_prt1->setObjectName(QStringLiteral("c_prt1"));
    options = new QGroupBox(QStringLiteral("검색옵션"), pic_sub);
    options->setObjectName(QLatin1String(optionsName));
    pic_btm = new QFrame(owner);
    pic_btm->setObjectName(QStringLiteral("pic_btm"));
    pic_btm->setFrameShape(QFrame::HLine);
    pic_btm->hide();
    // The current visibility of pic_sub decides the flip, and setShown moves pic_btm with it, so
    // the two never drift apart.
    connect(toggle, &QToolButton::clicked, this, [this] { setShown(!pic_sub->isVisible()); });
}

void OptionPanel::setShown(bool shown)
{
    pic_sub->setVisible(shown);
    pic_btm->setVisible(shown);
    if (shown) {
        // Raised so both frames cover the grid that was created under them.
        pic_sub->raise();
        pic_btm->raise();
    }
}

void OptionPanel::closeOnGridPress(Grid* grid)
{
    // Both viewports are hooked because presses on the cells and on the header arrive at those
    // viewports, not at the grid itself.
    grid->viewport()->installEventFilter(this);
    grid->horizontalHeader()->viewport()->installEventFilter(this);
}

bool OptionPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The press is not consumed: the base filter returns false, so the click still reaches the
    // grid.
    if (event->type() == QEvent::MouseButtonPress)
        setShown(false);
    return QObject::eventFilter(watched, event);
}

void OptionPanel::layout(const QList<QCheckBox*>& ticks, const QList<QRadioButton*>& choices)
{
    // The first row starts below the box's caption; each row is one text line high.
    const int top = 330;
    // Example: two ticks give 330 + 600 + 60 = 990 twips for the output box.
    const int outputHeight = top + 300 * int(ticks.size()) + 60;
    // An empty choice list still reserves one row (690 twips); three choices give 330 + 990 + 30 =
    // 1350.
    const int optionsHeight = top + 330 * int(std::max<qsizetype>(1, choices.size())) + 30;
    const int width = 3600;
    placeTw(output, 120, 60, width - 240, outputHeight);
    for (int i = 0; i < ticks.size(); ++i)
        placeTw(ticks[i], 120, top + 300 * i, width - 480, 300);
    // Placed 120 twips under the output box; with the numbers above, it starts at 1170.
    placeTw(options, 120, 60 + outputHeight + 120, width - 240, optionsHeight);
    for (int i = 0; i < choices.size(); ++i)
        placeTw(choices[i], 120, top + 330 * i, width - 480, 300);
    // m_choices keeps each button once, so calling layout again neither duplicates the list nor
    // connects toggled twice.
    for (QRadioButton* b : choices)
        if (!m_choices.contains(b)) {
            m_choices.append(b);
            connect(b, &QRadioButton::toggled, this, &OptionPanel::tabToChecked);
        }
    // Run once here because toggled only reports later changes.
    tabToChecked();
    const int height = optionsHeight + outputHeight + 500;
    placeTw(pic_sub, 240, 740, width, height);
    // The line overlaps the frame's last 80 twips; with a height of 2840 it starts at 3500.
    placeTw(pic_btm, 240, 740 + height - 80, width, 160);
}

void OptionPanel::tabToChecked()
{
    // Qt keeps the group one Tab stop by taking Tab from the others when one of them gets
    // the focus, whichever that was; a choice checked by the program or the form's load
    // left Tab on an unchecked one.
    const bool anyChecked = std::any_of(m_choices.cbegin(), m_choices.cend(),
                                        [](const QRadioButton* b) { return b->isChecked(); });
    for (QRadioButton* b : std::as_const(m_choices)) {
        // With nothing checked, every choice keeps its Tab stop so the group can still be reached.
        const bool stop = !anyChecked || b->isChecked();
        const Qt::FocusPolicy policy = stop ? Qt::FocusPolicy(b->focusPolicy() | Qt::TabFocus)
                                            : Qt::FocusPolicy(b->focusPolicy() & ~Qt::TabFocus);
        // Compared first so that unchanged buttons are left alone on every toggle.
        if (b->focusPolicy() != policy)
            b->setFocusPolicy(policy);
    }
}
