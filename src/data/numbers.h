#pragma once

#include <QString>
#include <QStringView>

// Figures as the movement rules read, round and bound them. The data layer needs these
// without the display helpers above it; common/text.h hands them on to the forms.

// 10 to the power n, exactly for the places figures are shown with: lists round and format
// every figure, and a table look-up costs nothing next to std::pow.
double powerOfTen(int n);

// Rounds to the given decimal places, halves away from zero (as the displayed figures do).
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
