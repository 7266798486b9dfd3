#include "common/ui.h"

#include "common/keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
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
//   question or act on a list's row. In a text box they still type and move on as a single
//   press does. A repeat that a box passes on to its form is stopped there, before a
//   dialog's default button.
// - A held key acts only in the window where it went down: once its first press has opened
//   another window (a dialog, a picker, a question) or closed one, its repeats do nothing
//   there, not even in a text box, so they cannot walk a new dialog's boxes or answer it.
//   A key held while the program was not active went down in no window of it.
// - A repeat let through reaches its widget flagged as one, however it came.
// What is a repeat: the desktop flags most, but X11 flags one only when the repeat's press is
// already queued as Qt reads the release before it; on a busy desktop the rest arrive as a
// plain release and press carrying the same timestamp. Two real presses of a key never share
// the timestamp of the release between them. A timestamp of 0 is unknown (an event the
// program or a test made up) and proves nothing.
// Watching from the application sees each key before the widget and any filter of its
// form, so no form's own Enter handling clicks a second time.
class DesktopKeys : public QObject {
public:
    explicit DesktopKeys(QGuiApplication* app) : QObject(app)
    {
        setObjectName(QStringLiteral("desktopKeys"));
        // Keys held while another program has the keyboard went down in no window here.
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            if (s != Qt::ApplicationActive)
                for (KeyState& k : m_keys)
                    k.downIn = nullptr;
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        KeyState& state = m_keys[key->key()];
        if (type == QEvent::KeyRelease) {
            state.released = key->timestamp();
            return false;
        }
        // A press reaches this filter once for each widget it is offered to (the focused
        // one, then its parents up to the window): every step below gives the same answer
        // each time.
        QWidget* window = static_cast<QWidget*>(watched)->window();
        const bool repeat = key->isAutoRepeat() || (key->timestamp() != 0 && key->timestamp() == state.released);
        const bool enter = isEnterKey(event);
        if (repeat) {
            // A key that went down outside the program, or in a window closed since, went
            // down in no window of this one.
            if (state.downIn != window
                || ((enter || key->key() == Qt::Key_Space) && !keepsRepeats(watched))) {
                key->accept();
                return true;
            }
            if (key->isAutoRepeat())
                return false;
            // The widgets tell a repeat by its flag alone: a check box pressed by an
            // unflagged one would toggle again at the release that follows. It gets the
            // same press flagged, which then walks the widgets the original would have.
            QKeyEvent flagged(QEvent::KeyPress, key->key(), key->modifiers(), key->nativeScanCode(),
                              key->nativeVirtualKey(), key->nativeModifiers(), key->text(), true, quint16(key->count()),
                              key->device());
            flagged.setTimestamp(key->timestamp());
            QCoreApplication::sendEvent(watched, &flagged);
            key->accept();
            return true;
        }
        state.downIn = window;
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (!qobject_cast<QPushButton*>(watched) && !qobject_cast<QToolButton*>(watched))
            return false;
        key->accept();
        static_cast<QAbstractButton*>(watched)->click();
        return true;
    }

private:
    struct KeyState {
        quint64 released = 0;     // timestamp of the key's last release
        QPointer<QWidget> downIn; // the window of the focus at its last real press
    };
    // By Qt key code: the few keys a user presses.
    QHash<int, KeyState> m_keys;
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
