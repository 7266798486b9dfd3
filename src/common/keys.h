#pragma once

class QEvent;

// Enter from either key (the main one or the keypad's).
bool isEnterKey(const QEvent* event);

// What a search box makes of an event: Enter searches, a double-click empties the box.
enum class SearchBoxEvent { Other, Search, Clear };
SearchBoxEvent searchBoxEvent(const QEvent* event);
