#include "common/ui.h"

#include "common/keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Where a held key does what it always did: text boxes type and move on (a dialog's Enter
// chain), and check and option buttons act on the first press of Space alone and move on
// by Enter in a chain as the boxes do.
bool keepsRepeats(const QObject* o)
{
    return qobject_cast<const QLineEdit*>(o) || qobject_cast<const QTextEdit*>(o)
           || qobject_cast<const QPlainTextEdit*>(o) || qobject_cast<const QAbstractSpinBox*>(o)
           || qobject_cast<const QComboBox*>(o) || qobject_cast<const QCheckBox*>(o)
           || qobject_cast<const QRadioButton*>(o);
}

// The keyboard as the users' desktop has it, for every window of the program:
// - Enter (either key) on a push or tool button presses it, once, on the key press. Check
//   boxes and option buttons are left to their own keys (Space toggles, Enter does not).
// - A held Enter or Space acts once: the key's repeats never press a button, answer a
//   question or act on a list's row, whatever window comes up under the held key. In a
//   text box they still type and move on as a single press does. A repeat that a box
//   passes on to its form is stopped there, before a dialog's default button.
// Watching from the application sees each key before the widget and any filter of its
// form, so no form's own Enter handling clicks a second time.
class DesktopKeys : public QObject {
public:
    explicit DesktopKeys(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("desktopKeys")); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = isEnterKey(event);
        if (key->isAutoRepeat()) {
            if ((enter || key->key() == Qt::Key_Space) && !keepsRepeats(watched)) {
                key->accept();
                return true;
            }
            return false;
        }
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (!qobject_cast<QPushButton*>(watched) && !qobject_cast<QToolButton*>(watched))
            return false;
        key->accept();
        static_cast<QAbstractButton*>(watched)->click();
        return true;
    }
};

} // namespace

void useDesktopConventions(QApplication& app)
{
    // Qt's own texts of dates and sizes (calendars, the file dialog) in Korean whatever
    // the machine's locale. The program's own dates and figures are written with fixed
    // formats and do not read the default.
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    // Once, however often it is called (each test of a run calls it).
    if (!app.findChild<QObject*>(QStringLiteral("desktopKeys"), Qt::FindDirectChildrenOnly))
        app.installEventFilter(new DesktopKeys(&app));
}
