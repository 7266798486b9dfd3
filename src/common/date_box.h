#pragma once

class QLineEdit;

// The date box of the dialogs and entry forms: "####-##-##", an unfilled position shown
// as "_", so a half-typed date never reads as a date; filled with today.
void makeDateBox(QLineEdit* box);
