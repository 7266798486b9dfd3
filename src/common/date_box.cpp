#include "common/date_box.h"

#include <QDate>
#include <QDateEdit>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

namespace {

// Users work the search bars by keyboard: Tab passes a date box in one step, like any
// other box, instead of walking its year, month and day first (six extra presses for a
// period). Left and Right walk the fields instead, the field selected so that typed digits
// replace it; Up and Down and typed digits stay as they are, and F4 or Alt+Down drops the
// calendar as a click on the arrow does.
class DatePicker final : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override
    {
        // Past the box's own fields, straight to the next or previous control.
        return QWidget::focusNextPrevChild(next);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
        if ((key == Qt::Key_Left || key == Qt::Key_Right) && (mods == Qt::NoModifier || mods == Qt::ControlModifier)) {
            walk(key == Qt::Key_Right ? 1 : -1);
            event->accept();
            return;
        }
        if (key == Qt::Key_F4 || (key == Qt::Key_Down && mods == Qt::AltModifier)) {
            dropCalendar();
            event->accept();
            return;
        }
        if (event->text() == QLatin1String("-")) {
            // "2024-05-07" typed as it reads: a field that filled up has already moved on,
            // so the separator after it is passed over; after a shorter field it moves on.
            if (m_typed)
                walk(1);
            event->accept();
            return;
        }
        const int field = currentSectionIndex();
        QDateEdit::keyPressEvent(event);
        if (event->text().size() == 1 && event->text().at(0).isDigit())
            m_typed = currentSectionIndex() == field;
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QDateEdit::focusInEvent(event);
        m_typed = false;
        // Coming in from either side the year is selected, so a whole date can be typed
        // from its start whichever way the user arrived.
        if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
            setSelectedSection(sectionAt(0));
    }

private:
    // The calendar drops down from the keyboard as from a click on the arrow; the box opens
    // it only for a press there, so the press is sent to the arrow.
    void dropCalendar()
    {
        QStyleOptionComboBox opt;
        opt.initFrom(this);
        opt.editable = true;
        opt.subControls = QStyle::SC_All;
        const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, this);
        if (arrow.isEmpty())
            return;
        const QPointF at = arrow.center();
        QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &press);
    }

    // Selects the field `step` places on, staying at either end, so that typed digits
    // replace it.
    void walk(int step)
    {
        setSelectedSection(sectionAt(std::clamp(currentSectionIndex() + step, 0, sectionCount() - 1)));
        m_typed = false;
    }

    // Digits typed into the current field since it was selected.
    bool m_typed = false;
};

} // namespace

void makeDateBox(QLineEdit* box)
{
    box->setInputMask(QStringLiteral("0000-00-00;_"));
    box->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

QDateEdit* makeDatePicker(QWidget* parent, const char* name)
{
    auto* d = new DatePicker(parent);
    d->setObjectName(QLatin1String(name));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    d->setMinimumWidth(d->sizeHint().width());
    return d;
}
