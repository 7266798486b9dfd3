#pragma once

class QDateEdit;
class QLineEdit;
class QWidget;

// The date box of the dialogs and entry forms: "####-##-##", an unfilled position shown
// as "_", so a half-typed date never reads as a date; filled with today.
void makeDateBox(QLineEdit* box);

// The date picker of the search bars: "yyyy-MM-dd" with a drop-down calendar. Its
// minimum width shows the whole date in the program's font.
QDateEdit* makeDatePicker(QWidget* parent, const char* name);
