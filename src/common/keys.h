#pragma once

#include <functional>

class QEvent;
class QLineEdit;
class QWidget;

// Enter from either key (the main one or the keypad's).
bool isEnterKey(const QEvent* event);

// Gives w the focus as Tab does: the style then draws the focus frame of a button that
// Enter moved to, which a focus set by the program alone does not show.
void focusByKey(QWidget* w);

// What a search box makes of an event: Enter searches, a double-click empties the box.
enum class SearchBoxEvent { Other, Search, Clear };
SearchBoxEvent searchBoxEvent(const QEvent* event);
// The same rule applied to `box`: runs `search` or empties the box; true when the event
// was taken.
bool searchBoxHandled(const QEvent* event, QLineEdit* box, const std::function<void()>& search);
