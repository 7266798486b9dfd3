#pragma once

#include "common/dialog_frame.h"
#include "common/refreshable.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class Grid;
class QComboBox;
class QDialog;
class QLineEdit;
class ScriptedUi;

// Small helpers the widget tests share for reading and driving forms.

// Texts of a combo's entries, in order.
QStringList comboItems(const QComboBox* c);

// Texts of one grid column over the data rows first..last (last < 0: to the end).
QStringList column(const Grid* g, int col, int first = 1, int last = -1);
inline QStringList column(const Grid& g, int col) { return column(&g, col); }

// Every data row as the texts of columns firstCol..lastCol joined by '|'.
QStringList rowTexts(const Grid* g, int firstCol, int lastCol);

// Makes current the data row whose text in col is value; fails the running test when no
// row has it.
void selectRow(Grid* g, int col, const QString& value);

// A file in the tests' fixtures folder ("product/one_line.xlsx").
QString fixture(const QString& name);

// Runs the deleteLater calls of closed forms and dialogs.
void flushDeletes();

// Stands in for the list that opened a dialog and counts the refreshes the dialog asks.
struct RefreshCounter : Refreshable {
    int refreshed = 0;
    void ms_list() override { ++refreshed; }
};

// Shows d the way a list opens it, without blocking (through the context's Ui): deleted
// when it closes, with the list's location as its only location, its mode ("add" or
// "edt") in t_chk and the list to refresh; each of these only when given.
void showDialogFrame(DialogFrame* d, const QString& location = QString(), const QString& mode = QString(),
                     Refreshable* opener = nullptr);
template <class D>
D* showDialog(D* d, const QString& location = QString(), const QString& mode = QString(),
              Refreshable* opener = nullptr)
{
    showDialogFrame(d, location, mode, opener);
    return d;
}

// A modal driver for a picker window: the user takes the row it offers first.
int chooseFirst(QDialog* picker);
// Types text into a search box and presses Enter there, taking the first row of the
// picker that opens.
void pickFirst(ScriptedUi& ui, QLineEdit* box, const QString& text);

// Clicks the named tool button of a list as an account without the right and checks the
// refusal: the message, and no dialog shown.
void clickRefused(ScriptedUi& ui, QWidget* form, const QString& button);

// How the desktop hands over the repeats of a held key after its first press.
enum class Repeat {
    Flagged,       // a press and a release, both marked as repeats
    SameTimestamp, // X11 on a busy desktop: a plain release and press sharing one timestamp
    NoTimestamp,   // a plain release and press of timestamp 0, as made up by a program: two
                   // presses, no repeat
};
// Sends one repeat of a held key to w (a fresh timestamp for each SameTimestamp pair).
void sendHeldKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 Repeat how = Repeat::Flagged);
// Sends the key's release and then a new press of it to w, as a user lets go of a held key
// and presses it again: each with a timestamp of its own.
void sendFreshPress(QWidget* w, Qt::Key key);
// Sends the key's last release to w, as a user lets go of it.
void sendRelease(QWidget* w, Qt::Key key);

// Runs act and plays the user at each modal window that opens meanwhile over what was
// open before (a real message box or file dialog, which block until answered): answer
// gets each window once and must close it. Returns how many opened.
int answerModals(const std::function<void()>& act, const std::function<void(QWidget*)>& answer);

// The named control of w, or nullptr with a warning naming it.
template <class T>
T* child(QWidget* w, const QString& name)
{
    T* c = w->findChild<T*>(name);
    if (!c)
        qWarning("no control %s", qPrintable(name));
    return c;
}
