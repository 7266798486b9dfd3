#include "common/keys.h"

#include <QKeyEvent>

bool isEnterKey(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

SearchBoxEvent searchBoxEvent(const QEvent* event)
{
    if (isEnterKey(event))
        return SearchBoxEvent::Search;
    if (event->type() == QEvent::MouseButtonDblClick)
        return SearchBoxEvent::Clear;
    return SearchBoxEvent::Other;
}
