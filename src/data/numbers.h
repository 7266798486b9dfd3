#pragma once

#include <QString>
#include <QStringView>

// Figures as the movement rules read, round and bound them. The data layer needs these
// without the display helpers above it; common/text.h hands them on to the forms.

// 10 to the power n, exactly for the places figures are shown with: lists round and format
// every figure, and a table look-up costs nothing next to std::pow.
double powerOfTen(int n);

// The decimal a double stands for: the shortest one that reads back as it, written out in
// plain digits without an exponent ("999999999998000000000000" for the double nearest to
// 999,999,999,999 × 999,999,999,999, "0.1"), into [buf, bufEnd). Past 2^53 this differs
// from the double's exact binary value, whose last digits are residue no one typed. The
// magnitude must be finite and not negative; kShortestRoom characters always suffice.
// Returns the end of the text, or nullptr when it did not fit.
inline constexpr int kShortestRoom = 400;
char* shortestDecimal(double magnitude, char* buf, char* bufEnd);

// shortestDecimal() to at most `significant` (1-17) significant digits, rounded half away
// from zero on those decimal digits, trailing zeros dropped ("123456789012346000" for
// 123456789012345678 at 15, "0.000000000012"): what a spreadsheet holds of a figure.
// nullptr as shortestDecimal(), and for a count of digits out of range.
char* significantDecimal(double magnitude, int significant, char* buf, char* bufEnd);

// The figure a magnitude stands for, rounded half away from zero at `decimals` places
// (0-15), written as a plain decimal with exactly those places ("996026789582151.60"),
// into [buf, bufEnd); the end of the text, or nullptr when it did not fit (kShortestRoom
// plus the places always suffice) or the places are out of range. The decimal decides,
// never a binary value's stray digits: a figure typed with up to 15 significant digits
// comes back as typed, a typed half of any length rounds away, and the product of two
// typed figures rounds as its exact value does when that has up to 15 significant digits.
// The shown and the stored figure are both this text.
char* roundedFigure(double magnitude, int decimals, char* buf, char* bufEnd);

// roundedFigure() as the double nearest to it, with the value's sign; places outside 0-15
// round the binary value.
double roundHalfAway(double value, int decimals);

// Reads a typed or displayed number: digit grouping allowed in the whole part (groups of
// three after the first), surrounding spaces ignored. ok is false for anything else
// (empty text and misplaced commas such as "1,5" included), and then the result is 0,
// except for a number too large for a double, which comes back as the infinity it reads
// as: a caller that ignores ok must not mistake it for a harmless 0.
double parseNum(const QString& text, bool* ok);
// The same without a copy of a grid cell's text.
double parseNum(QStringView text, bool* ok);

// The largest quantity, price or amount the program takes: the database and the
// formatter hold every figure up to it exactly, with the decimals the settings allow.
inline constexpr double kFigureLimit = 999999999999.0;
// Finite and within ±kFigureLimit.
bool figureInRange(double value);

// A typed figure as a box that stores it reads it: a number within ±kFigureLimit, no
// number at all (each box has its own rule for that: a refusal, or 0), or a number past
// the limit, which no box may store ("1e400" too, though it is too large for a double).
enum class FigureText { Number, NoNumber, PastLimit };
// *value gets the number read (0 for no number, ±infinity past what a double holds).
FigureText readFigure(const QString& text, double* value = nullptr);
