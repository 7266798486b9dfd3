/*
 * Sorts raw Qt events for search boxes: isEnterKey feeds searchBoxEvent, whose verdict
 * searchBoxHandled turns into running the search or emptying the box.
 */
#include "common/keys.h"

#include <QKeyEvent>
#include <QLineEdit>

bool isEnterKey(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // The cast holds only because the KeyPress check above passed; key releases never count as
    // Enter.
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void focusByKey(QWidget* w)
{
    if (!w)
        return;
    w->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    w->setFocus(Qt::TabFocusReason);
}

SearchBoxEvent searchBoxEvent(const QEvent* event)
{
    if (isEnterKey(event))
        return SearchBoxEvent::Search;
    if (event->type() == QEvent::MouseButtonDblClick)
        return SearchBoxEvent::Clear;
    return SearchBoxEvent::Other;
}

bool searchBoxHandled(const QEvent* event, QLineEdit* box, const std::function<void()>& search)
{
    // Both taken cases return true, so an event filter using this stops the event there.
    switch (searchBoxEvent(event)) {
    case SearchBoxEvent::Search:
        search();
        return true;
    case SearchBoxEvent::Clear:
        box->clear();
        return true;
    case SearchBoxEvent::Other:
        break;
    }
    return false;
}
