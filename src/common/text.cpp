#include "common/text.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {
bool isSpecial(QChar c)
{
    static const QString specials = QStringLiteral("'%*#,>=<+- ");
    return specials.contains(c);
}
} // namespace

QString txt_clean(const QString& text)
{
    QString r = text;
    if (!text.isEmpty() && isSpecial(text.back()))
        r.chop(1);
    if (!text.isEmpty() && isSpecial(text.front()) && !r.isEmpty())
        r.remove(0, 1);
    r.remove(QLatin1Char('\''));
    // Only blanks go from the ends: a tab or a full-width space typed into a box is kept,
    // so the stored text is exactly what the user sees between the blanks.
    qsizetype from = 0;
    qsizetype to = r.size();
    while (from < to && r.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && r.at(to - 1) == QLatin1Char(' '))
        --to;
    return r.mid(from, to - from);
}

bool right_chk(const QString& rights, const QString& key)
{
    static const char* const keys[] = {"xls", "add", "edt", "del", "stc"};
    for (int i = 0; i < 5; ++i) {
        if (key == QLatin1String(keys[i]))
            return i < rights.size() && rights.at(i) == QLatin1Char('1');
    }
    return false;
}

qint64 roundHalfEven(double value)
{
    return qint64(std::nearbyint(value));
}

namespace {
// The value as a figure shows it: rounded half away from zero at `decimals` places (none
// when negative), and never "-0".
double shownValue(double value, int* decimals)
{
    if (*decimals < 0)
        *decimals = 0;
    const double r = roundHalfAway(value, *decimals);
    return r == 0 ? 0 : r;
}

// Room for any finite double at up to 15 places: 309 whole digits, their commas, a sign,
// a point and the decimals.
constexpr int kFigureRoom = kShortestRoom + 160;

// The value at `decimals` places (0-15), rounded half away from zero, grouped by three
// with ',' and '.' before the decimals, as the Korean locale writes them, into `out`; its
// length, or -1 when it needs more than `room` characters.
int writeFigure(double value, int decimals, QChar* out, int room)
{
    if (decimals < 0)
        decimals = 0;
    if (!std::isfinite(value) || decimals > 15)
        return -1;
    // The shown figure is the stored one: the same rounded text, only grouped.
    char digits[kFigureRoom];
    char* const first = digits + 1;
    const char* end = roundedFigure(std::fabs(value), decimals, first, digits + sizeof digits);
    if (!end)
        return -1;
    const bool zero = std::all_of(static_cast<const char*>(first), end, [](char c) { return c == '0' || c == '.'; });
    digits[0] = '-';
    const char* p = value < 0 && !zero ? digits : first;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    const char* point = std::find(p, end, '.');
    const qsizetype whole = point - p;
    const qsizetype length = (negative ? 1 : 0) + whole + (whole - 1) / 3 + (end - point);
    if (length > room)
        return -1;
    QChar* o = out;
    if (negative)
        *o++ = QLatin1Char('-');
    for (qsizetype i = 0; i < whole; ++i) {
        if (i > 0 && (whole - i) % 3 == 0)
            *o++ = QLatin1Char(',');
        *o++ = QLatin1Char(p[i]);
    }
    for (const char* q = point; q < end; ++q)
        *o++ = QLatin1Char(*q);
    return int(o - out);
}

} // namespace

int fmtNumInto(double value, int decimals, QChar* out)
{
    return writeFigure(value, decimals, out, kFmtNumRoom);
}

QString fmtNum(double value, int decimals)
{
    QChar buf[kFmtNumRoom];
    const int n = fmtNumInto(value, decimals, buf);
    if (n >= 0)
        return QString(buf, n);
    // A figure too long for the lists' buffer is written the same way, only longer.
    QString text(kFigureRoom, Qt::Uninitialized);
    const int length = writeFigure(value, decimals, text.data(), kFigureRoom);
    if (length >= 0) {
        text.truncate(length);
        return text;
    }
    // Not a figure at all (infinite, or more places than any setting gives).
    static const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    return korean.toString(shownValue(value, &decimals), 'f', decimals);
}

namespace {
// The value's plain decimal text: its sign, then what `write` puts down of its magnitude
// (the end of the digits, or nullptr); a value no digits stand for (infinite, NaN) is
// written generally with `fallbackDigits`.
template <class Write>
QString signedDecimal(double value, Write write, int fallbackDigits)
{
    if (value == 0)
        return QStringLiteral("0");
    char text[kShortestRoom + 1];
    text[0] = '-';
    char* const digits = text + 1;
    const char* end = std::isfinite(value) ? write(std::fabs(value), digits, text + sizeof text) : nullptr;
    if (!end)
        return QString::number(value, 'g', fallbackDigits);
    const char* begin = value < 0 ? text : digits;
    return QString::fromLatin1(begin, end - begin);
}
} // namespace

QString plainNum(double value)
{
    // A figure's 15 significant digits are what a spreadsheet holds and shows of it: a
    // fixed count of places would cut a small price to nothing, and the digits past the
    // 15th are the double's, not the figure's.
    return signedDecimal(
        value, [](double m, char* buf, char* bufEnd) { return significantDecimal(m, 15, buf, bufEnd); }, 15);
}

QString exactNum(double value)
{
    return signedDecimal(value, shortestDecimal, 17);
}

int twipsToPx(double twips)
{
    return int(std::lround(twips / 15.0));
}
