#pragma once

#include "data/numbers.h"

#include <QString>

// The one cleaning of typed text: at most one special character goes from each end,
// every apostrophe goes, then surrounding blanks (U+0020 only) are trimmed.
QString txt_clean(const QString& text);

// True when the rights string grants the key ("xls", "add", "edt", "del", "stc").
bool right_chk(const QString& rights, const QString& key);

// Rounds to a whole number, halves to the even one (settings converted to whole numbers).
qint64 roundHalfEven(double value);

// A number with Korean digit grouping and exactly `decimals` places: 1,234.50
QString fmtNum(double value, int decimals);
// It shows roundedFigure(), the decimal the value stands for rounded at those places,
// never binary residue: a stock value near 1e24 shows the digits it stands for.
// fmtNum written into `out` (room for kFmtNumRoom characters); its length, or -1 for a
// value only fmtNum itself writes (not finite, more than 15 places, or longer than the
// room).
constexpr int kFmtNumRoom = 48;
int fmtNumInto(double value, int decimals, QChar* out);
// A figure as a spreadsheet holds it, for what is read from a workbook: 15 significant
// digits, written out without exponent, grouping or trailing zeros ("1234.5", "-3",
// "0.000000000012", "123456789012346000"). A stored figure is shown by fmtNum and handed
// on by exactNum, never cut to these digits.
QString plainNum(double value);
// A number's own plain decimal: the shortest one that reads back as the very double, with
// no exponent, grouping or trailing zeros ("123456789012.1234", "0.1", "-3"). What a grid
// cell or a box holds of a stored figure, so that reading it back gives what was stored.
QString exactNum(double value);

// 1440 twips per inch; 15 twips per logical pixel at 96 dpi.
int twipsToPx(double twips);
