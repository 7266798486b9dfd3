/*
 * Shared helpers for widget tests. Some readers turn combo entries and grid cells into string
 * lists. Some drivers show dialogs, answer pickers, send key events and answer real modal windows.
 * The grid readers count data rows from 1, since row 0 is the header. Dialogs go through the
 * context's Ui, so a scripted Ui records them instead of blocking, and pickFirst queues its driver
 * there before pressing Enter. The key helpers share one growing timestamp counter, so each
 * timestamped event is later than the one before.
 */
#include "form_helpers.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/pickers.h"
#include "common/ui.h"
#include "scripted_ui.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>

QStringList comboItems(const QComboBox* c)
{
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i);
    return r;
}

QStringList column(const Grid* g, int col, int first, int last)
{
    QStringList r;
    // A negative last runs to the final row, and the row < rows() test stops at the end when last
    // lies past it. With 6 rows, column(g, 2, 1, 4) reads rows 1-4 and leaves out a totals row in
    // row 5.
    const int end = last < 0 ? g->rows() - 1 : last;
    for (int row = first; row <= end && row < g->rows(); ++row)
        r << g->text(row, col);
    return r;
}

QStringList rowTexts(const Grid* g, int firstCol, int lastCol)
{
    QStringList out;
    // Reads every row from 1 to the end, including a totals row when the grid has one.
    for (int r = 1; r < g->rows(); ++r) {
        QStringList cells;
        for (int c = firstCol; c <= lastCol; ++c)
            cells << g->text(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

void selectRow(Grid* g, int col, const QString& value)
{
    // indexOf counts from row 1, so a match at index i is row i + 1, and a miss (-1) gives 0,
    // which fails the check.
    const int row = int(column(g, col).indexOf(value)) + 1;
    QVERIFY2(row > 0, qPrintable(value));
    g->setCurrent(row);
}

QString fixture(const QString& name)
{
    return QStringLiteral(VELTRANE_FIXTURES "/") + name;
}

void flushDeletes()
{
    // Only deferred deletions are delivered; other posted events stay queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void showDialogFrame(DialogFrame* d, const QString& location, const QString& mode, Refreshable* opener)
{
    // Deleted on close, so flushDeletes in a test's cleanup frees it.
    d->setAttribute(Qt::WA_DeleteOnClose);
    if (!location.isEmpty())
        d->locationBox()->addItem(location);
    if (!mode.isEmpty())
        d->t_chk->setText(mode);
    if (opener)
        d->setOpener(opener);
    d->ctx().ui().execModal(d);
}

void clickRefused(ScriptedUi& ui, QWidget* form, const QString& button)
{
    auto* b = form->findChild<QToolButton*>(button);
    QVERIFY2(b, qPrintable(button));
    b->click();
    QCOMPARE(ui.last(), QStringLiteral("프로그램에서 승인할 수 없는 사용자입니다!"));
    QVERIFY(ui.shownModal.isEmpty());
}

int chooseFirst(QDialog* picker)
{
    // The cast holds only when the dialog is a PickerWindow. handBack gives back the row it offers
    // first, and Accepted stands as the modal's result.
    static_cast<PickerWindow*>(picker)->handBack();
    return int(QDialog::Accepted);
}

void pickFirst(ScriptedUi& ui, QLineEdit* box, const QString& text)
{
    box->setText(text);
    // Queued before Enter because the Enter handler opens the picker that this driver answers.
    ui.modalDrivers << chooseFirst;
    QTest::keyClick(box, Qt::Key_Return);
}

namespace {

// A desktop's key timestamps: milliseconds that only grow, never 0.
quint64 nextTimestamp()
{
    static quint64 last = 1000;
    // The first value is 1040, then 1080, 1120 and so on. It never returns 0, which NoTimestamp
    // uses for made-up events.
    return last += 40;
}

void sendKey(QWidget* w, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers, bool autoRepeat,
             quint64 timestamp)
{
    QString text;
    // Only space and Return/Enter carry text; every other key sends an empty text.
    if (key == Qt::Key_Space)
        text = QStringLiteral(" ");
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        text = QStringLiteral("\r");
    QKeyEvent e(type, key, modifiers, text, autoRepeat);
    e.setTimestamp(timestamp);
    QApplication::sendEvent(w, &e);
}

} // namespace

void sendHeldKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers, Repeat how)
{
    switch (how) {
    case Repeat::Flagged:
        // Flagged repeats keep timestamp 0; only the autoRepeat flag marks them.
        sendKey(w, QEvent::KeyPress, key, modifiers, true, 0);
        sendKey(w, QEvent::KeyRelease, key, modifiers, true, 0);
        return;
    case Repeat::SameTimestamp:
    case Repeat::NoTimestamp: {
        const quint64 t = how == Repeat::SameTimestamp ? nextTimestamp() : 0;
        // The release comes before the press. SameTimestamp gives both one fresh value, and
        // NoTimestamp gives both 0.
        sendKey(w, QEvent::KeyRelease, key, modifiers, false, t);
        sendKey(w, QEvent::KeyPress, key, modifiers, false, t);
        return;
    }
    }
}

void sendFreshPress(QWidget* w, Qt::Key key)
{
    // Two calls to the counter, so the press comes 40 after the release.
    sendKey(w, QEvent::KeyRelease, key, Qt::NoModifier, false, nextTimestamp());
    sendKey(w, QEvent::KeyPress, key, Qt::NoModifier, false, nextTimestamp());
}

void sendRelease(QWidget* w, Qt::Key key)
{
    sendKey(w, QEvent::KeyRelease, key, Qt::NoModifier, false, nextTimestamp());
}

int answerModals(const std::function<void()>& act, const std::function<void(QWidget*)>& answer)
{
    // Windows visible before act are never answered, even when modal.
    QList<QWidget*> before;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            before << w;
    QPointer<QWidget> handled;
    int opened = 0;
    // Fires inside the modal window's own event loop, once it runs.
    QTimer watch;
    // Interval 0 fires on each pass of whichever event loop runs, including the modal window's
    // nested loop while act is blocked.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* top = QApplication::activeModalWidget();
        // handled is a QPointer that turns null once its window is deleted, so a later window at
        // the same address is still answered, and a window already answered is skipped.
        if (!top || top == handled || !top->isVisible() || before.contains(top))
            return;
        handled = top;
        ++opened;
        answer(top);
    });
    watch.start();
    act();
    watch.stop();
    return opened;
}
