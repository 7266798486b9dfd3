#include "data/numbers.h"

#include <QLocale>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <algorithm>
#include <iterator>

double powerOfTen(int n)
{
    static constexpr double table[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return n >= 0 && n < int(std::size(table)) ? table[n] : std::pow(10.0, n);
}

char* shortestDecimal(double magnitude, char* buf, char* bufEnd)
{
    // The shortest digits and their exponent ("9.99999999998e+23"), then the point put
    // where the exponent says.
    char sci[40];
    const auto res = std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific);
    if (res.ec != std::errc())
        return nullptr;
    char digits[24];
    int n = 0;
    const char* p = sci;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && n < int(sizeof digits))
            digits[n++] = *p;
    int exponent = 0;
    if (p < res.ptr) {
        ++p;
        const bool negative = p < res.ptr && *p == '-';
        if (p < res.ptr && (*p == '-' || *p == '+'))
            ++p;
        for (; p < res.ptr; ++p)
            exponent = exponent * 10 + (*p - '0');
        if (negative)
            exponent = -exponent;
    }
    // Digits before the point: exponent + 1 (none or fewer than none below 1).
    const int before = exponent + 1;
    const long needed = before >= n ? before : (before > 0 ? n + 1 : 2 - before + n);
    if (needed > bufEnd - buf)
        return nullptr;
    char* o = buf;
    if (before >= n) {
        o = std::copy(digits, digits + n, o);
        o = std::fill_n(o, before - n, '0');
    } else if (before > 0) {
        o = std::copy(digits, digits + before, o);
        *o++ = '.';
        o = std::copy(digits + before, digits + n, o);
    } else {
        *o++ = '0';
        *o++ = '.';
        o = std::fill_n(o, -before, '0');
        o = std::copy(digits, digits + n, o);
    }
    return o;
}

namespace {

// Whether the decimal a value stands for, taken at 9 places, reaches the half of the last
// of `decimals` places (0 <= decimals < 9). The shortest text that reads back as the value
// is that decimal: 2.675 for the double 2.67499…, -374051.09499999997 for a sum that
// drifted off -374051.095, which at 9 places is the half again.
bool halfReachedAtNinePlaces(double magnitude, int decimals)
{
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed);
    if (res.ec != std::errc())
        return false;
    const char* p = std::find(buf, res.ptr, '.');
    const char* const end = res.ptr;
    const char* tail = p == end ? end : std::min<const char*>(p + 1 + decimals, end);
    const int places = 9 - decimals;
    qint64 digits = 0;
    qint64 half = 5;
    for (int i = 0; i < places; ++i, ++tail) {
        digits = digits * 10 + (tail < res.ptr ? *tail - '0' : 0);
        if (i > 0)
            half *= 10;
    }
    if (tail < res.ptr && *tail >= '5')
        ++digits;
    return digits >= half;
}

} // namespace

char* roundedShortestDecimal(double magnitude, int decimals, char* buf, char* bufEnd)
{
    // One place in front for a carry out of the first digit, room behind for the places.
    char* const first = buf + 1;
    char* o = shortestDecimal(magnitude, first, bufEnd - decimals - 1);
    if (!o)
        return nullptr;
    char* point = std::find(first, o, '.');
    if (point == o) {
        if (decimals > 0) {
            *o++ = '.';
            o = std::fill_n(o, decimals, '0');
        }
    } else if (o - point - 1 > decimals) {
        const bool up = point[1 + decimals] >= '5';
        o = decimals > 0 ? point + 1 + decimals : point;
        char* d = o;
        bool carry = up;
        while (carry && d > first) {
            --d;
            if (*d == '.')
                continue;
            carry = *d == '9';
            *d = carry ? '0' : char(*d + 1);
        }
        if (carry) {
            *buf = '1';
            return o;
        }
    } else {
        o = std::fill_n(o, decimals - (o - point - 1), '0');
    }
    std::copy(first, o, buf);
    return o - 1;
}

double roundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const double f = powerOfTen(decimals);
    const double scaled = std::fabs(value) * f;
    // From 2^52 on a double has no fraction left in these units: what it stands for is its
    // shortest decimal, rounded on its own digits.
    if (scaled >= 4503599627370496.0) {
        if (decimals < 0 || decimals > 15)
            return value;
        char buf[kShortestRoom + 20];
        const char* end = roundedShortestDecimal(std::fabs(value), decimals, buf, buf + sizeof buf);
        double r = 0;
        if (!end || std::from_chars(buf, end, r, std::chars_format::fixed).ec != std::errc())
            return value;
        return value < 0 ? -r : r;
    }
    const double lower = std::floor(scaled);
    const double fraction = scaled - lower;
    // Far from a half the binary value rounds as the decimal it stands for; near one it
    // can lie a hair to either side, so the decimal itself decides. How near: the value
    // lies up to half a unit of its last binary place off the decimal, and the product
    // adds as much again, both in proportion to its size (from about 10^10 units more
    // than a millionth of a unit); a sum may have drifted a few such units further.
    const double nearHalf = std::max(1e-6, scaled * 0x1p-50);
    const bool up = decimals >= 0 && decimals < 9 && std::fabs(fraction - 0.5) < nearHalf
        ? halfReachedAtNinePlaces(std::fabs(value), decimals)
        : fraction >= 0.5;
    const double r = (up ? lower + 1 : lower) / f;
    return value < 0 ? -r : r;
}

namespace {
// Digit grouping is accepted only where a grouped figure puts it: in the whole part, a
// first group of one to three digits followed by groups of exactly three. Anything else
// ("1,5", "12,34") is a typing slip, and reading it as 15 or 1234 would store a wrong figure.
bool dropGrouping(QString* t)
{
    if (!t->contains(QLatin1Char(',')))
        return true;
    qsizetype start = 0;
    if (start < t->size() && (t->at(start) == QLatin1Char('-') || t->at(start) == QLatin1Char('+')))
        ++start;
    auto wholePart = [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',');
    };
    qsizetype end = start;
    while (end < t->size() && wholePart(t->at(end)))
        ++end;
    if (t->indexOf(QLatin1Char(','), end) >= 0)
        return false;
    const QStringList groups = t->mid(start, end - start).split(QLatin1Char(','));
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const qsizetype n = groups.at(i).size();
        if (i == 0 ? (n < 1 || n > 3) : n != 3)
            return false;
    }
    t->remove(QLatin1Char(','));
    return true;
}
} // namespace

namespace {
// A plain figure as a list's query gives it ("-1234.5"): sign, digits, one point with
// digits after it. Read without copies; anything else goes the general way.
bool parsePlain(QStringView text, double* value)
{
    const qsizetype n = text.size();
    if (n == 0 || n > 40)
        return false;
    char buf[41];
    qsizetype digitsBefore = 0;
    qsizetype digitsAfter = 0;
    bool point = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9') {
            (point ? digitsAfter : digitsBefore)++;
        } else if (c == u'.' && !point) {
            point = true;
        } else if (!(c == u'-' && i == 0)) {
            return false;
        }
        buf[i] = char(c);
    }
    if (digitsBefore == 0 || (point && digitsAfter == 0))
        return false;
    const auto res = std::from_chars(buf, buf + n, *value, std::chars_format::fixed);
    return res.ec == std::errc() && res.ptr == buf + n && std::isfinite(*value);
}
} // namespace

double parseNum(QStringView text, bool* ok)
{
    double fast = 0;
    if (parsePlain(text, &fast)) {
        if (ok)
            *ok = true;
        return fast;
    }
    return parseNum(text.toString(), ok);
}

double parseNum(const QString& text, bool* ok)
{
    double fast = 0;
    if (parsePlain(text, &fast)) {
        if (ok)
            *ok = true;
        return fast;
    }
    QString t = text.trimmed();
    bool good = false;
    double v = 0;
    if (!t.isEmpty() && dropGrouping(&t)) {
        v = QLocale::c().toDouble(t, &good);
        // A figure past what a double holds ("1e400", "inf") is no number to take, and
        // no harmless 0 either: it comes back as it reads.
        if (!std::isfinite(v)) {
            if (ok)
                *ok = false;
            return v;
        }
    }
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

bool figureInRange(double value)
{
    return std::isfinite(value) && std::fabs(value) <= kFigureLimit;
}

FigureText readFigure(const QString& text, double* value)
{
    bool ok = false;
    const double v = parseNum(text, &ok);
    if (value)
        *value = v;
    if (ok)
        return figureInRange(v) ? FigureText::Number : FigureText::PastLimit;
    return std::isinf(v) ? FigureText::PastLimit : FigureText::NoNumber;
}
