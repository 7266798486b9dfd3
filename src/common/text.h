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
// Plain decimal form for storage and SQL: 15 significant digits, as a spreadsheet holds a
// figure, written out without exponent, grouping or trailing zeros ("1234.5", "-3",
// "0.000000000012", "123456789012346000").
QString plainNum(double value);

// 1440 twips per inch; 15 twips per logical pixel at 96 dpi.
int twipsToPx(double twips);
