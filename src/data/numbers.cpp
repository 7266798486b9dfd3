#include "data/numbers.h"

#include <QLocale>
#include <QStringList>
#include <charconv>
#include <cstring>
#include <cmath>
#include <algorithm>
#include <iterator>

double powerOfTen(int n)
{
    static constexpr double table[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return n >= 0 && n < int(std::size(table)) ? table[n] : std::pow(10.0, n);
}

namespace {

// A decimal as its significant digits and the place of the first:
// value = d0.d1d2… × 10^exponent.
struct DecimalDigits {
    char digits[24];
    int count = 0;
    int exponent = 0;
};

// The digits of a positive magnitude: its shortest decimal (precision < 0), or the
// decimal nearest to it with precision + 1 significant digits, trailing zeros dropped.
bool decimalDigits(double magnitude, int precision, DecimalDigits* out)
{
    char sci[48];
    const auto res = precision < 0
        ? std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific)
        : std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific, precision);
    if (res.ec != std::errc())
        return false;
    const char* p = sci;
    out->count = 0;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && out->count < int(sizeof out->digits))
            out->digits[out->count++] = *p;
    while (out->count > 1 && out->digits[out->count - 1] == '0')
        --out->count;
    int exponent = 0;
    bool negative = false;
    if (p < res.ptr) {
        ++p;
        negative = p < res.ptr && *p == '-';
        if (p < res.ptr && (*p == '-' || *p == '+'))
            ++p;
        for (; p < res.ptr; ++p)
            exponent = exponent * 10 + (*p - '0');
    }
    out->exponent = negative ? -exponent : exponent;
    return out->count > 0;
}

} // namespace

namespace {

// Digits written out as a plain decimal, the point put where their exponent says.
char* placeDigits(const DecimalDigits& x, char* buf, char* bufEnd)
{
    const char* const digits = x.digits;
    const int n = x.count;
    const int exponent = x.exponent;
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

} // namespace

char* shortestDecimal(double magnitude, char* buf, char* bufEnd)
{
    DecimalDigits x;
    if (!decimalDigits(magnitude, -1, &x))
        return nullptr;
    return placeDigits(x, buf, bufEnd);
}

namespace {

// The whole number of units of the last of `decimals` places in a decimal, rounded half
// away from zero on its own digits or cut off there, into [buf, bufEnd) without leading
// zeros ("0" for none); the end, or nullptr when it does not fit.
char* decimalUnits(const DecimalDigits& x, int decimals, bool rounded, char* buf, char* bufEnd)
{
    const int keep = x.exponent + decimals + 1;
    if (keep <= 0) {
        if (buf >= bufEnd)
            return nullptr;
        *buf = rounded && keep == 0 && x.digits[0] >= '5' ? '1' : '0';
        return buf + 1;
    }
    // One place in front for a carry out of the first digit.
    if (keep + 1 > bufEnd - buf)
        return nullptr;
    char* const first = buf + 1;
    char* o = std::copy(x.digits, x.digits + std::min(keep, x.count), first);
    o = std::fill_n(o, std::max(0, keep - x.count), '0');
    if (rounded && keep < x.count && x.digits[keep] >= '5') {
        char* d = o;
        bool carry = true;
        while (carry && d > first) {
            --d;
            carry = *d == '9';
            *d = carry ? '0' : char(*d + 1);
        }
        if (carry) {
            *buf = '1';
            return o;
        }
    }
    std::copy(first, o, buf);
    return o - 1;
}

// Units of up to 18 digits as a number; -1 for more.
qint64 unitsValue(const char* units, const char* end)
{
    if (end - units > 18)
        return -1;
    qint64 v = 0;
    for (const char* p = units; p < end; ++p)
        v = v * 10 + (*p - '0');
    return v;
}

quint64 bitsOf(double v)
{
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Where the binary value alone decides: the whole units of the rounded figure, when
// `magnitude` at `decimals` places lies clearly off a half of its last place. The value
// lies up to half a unit of its last binary place off the decimal it stands for (a
// product of two typed figures up to three), and the product with the places adds half
// a unit of its own, all in proportion to the size; a half nearer than that, or than a
// millionth of a unit, is left to the decimal.
bool unitsByBinary(double magnitude, int decimals, double* units)
{
    const double scaled = magnitude * powerOfTen(decimals);
    if (!(scaled < 0x1p52))
        return false;
    const double lower = std::floor(scaled);
    const double fraction = scaled - lower;
    if (std::fabs(fraction - 0.5) < std::max(1e-6, scaled * 0x1p-50))
        return false;
    *units = fraction >= 0.5 ? lower + 1 : lower;
    return true;
}

// The double a decimal digits·10^exponent reads back as, or -1 when it cannot be read.
double readDecimal(qint64 digits, int exponent)
{
    char text[48];
    auto res = std::to_chars(text, text + 30, digits);
    *res.ptr++ = 'e';
    res = std::to_chars(res.ptr, text + sizeof text, exponent);
    double read = 0;
    return std::from_chars(text, res.ptr, read).ec == std::errc() ? read : -1;
}

// How many doubles apart two positive doubles lie.
quint64 binaryUnitsApart(double a, double b)
{
    if (!(a >= 0) || !(b >= 0))
        return quint64(-1);
    const quint64 x = bitsOf(a);
    const quint64 y = bitsOf(b);
    return x > y ? x - y : y - x;
}

// The units a typed half rounds to, when the double tells that half from the halves a
// unit below and above it (past that many halves read back as one double); -1 for none.
// Its units lie within two of where the shortest decimal is cut, as the double's interval
// is under two units wide wherever it holds one half alone.
qint64 typedHalfUnits(double magnitude, int decimals, const DecimalDigits& shortest)
{
    char cut[24];
    char* const cutEnd = decimalUnits(shortest, decimals, false, cut, cut + sizeof cut);
    const qint64 units = cutEnd ? unitsValue(cut, cutEnd) : -1;
    if (units < 0 || units >= (qint64(1) << 58))
        return -1;
    const auto reads = [&](qint64 u) { return u >= 0 && readDecimal(u * 10 + 5, -(decimals + 1)) == magnitude; };
    for (const qint64 candidate : {units, units - 1, units + 1, units - 2, units + 2}) {
        if (reads(candidate) && !reads(candidate - 1) && !reads(candidate + 1))
            return candidate + 1;
    }
    return -1;
}

// The decimal of 15 significant digits that the product of two typed figures would be:
// the one nearest to the value, when it alone of the two around the value lies within the
// three binary units such a product can be off its exact value. False for none.
bool productDigits(double magnitude, DecimalDigits* out)
{
    if (!decimalDigits(magnitude, 14, out))
        return false;
    qint64 digits = 0;
    for (int i = 0; i < 15; ++i)
        digits = digits * 10 + (i < out->count ? out->digits[i] - '0' : 0);
    const int exponent = out->exponent - 14;
    const double near = readDecimal(digits, exponent);
    if (binaryUnitsApart(near, magnitude) > 3)
        return false;
    return near == magnitude || binaryUnitsApart(readDecimal(near < magnitude ? digits + 1 : digits - 1, exponent), magnitude) > 3;
}

// The rounded units of a magnitude the binary value cannot decide, from the decimal it
// stands for:
// - a figure of at most 15 significant digits (every such text reads back as a double
//   of its own, so its shortest decimal is what was typed) rounds as that decimal;
// - a half of the last place typed with any number of digits, which the double tells
//   from the other halves, rounds away from zero;
// - the product of two typed figures, whose exact value has at most 15 significant
//   digits, lies within three binary units of it, and that decimal decides; a double
//   that reads back as a figure of 16 or 17 digits typed within its places may be such a
//   product too, and the product is taken;
// - anything else rounds as its shortest decimal, whole units too.
char* unitsByDecimal(double magnitude, int decimals, char* buf, char* bufEnd)
{
    DecimalDigits shortest;
    if (!decimalDigits(magnitude, -1, &shortest))
        return nullptr;
    char* const end = decimalUnits(shortest, decimals, true, buf, bufEnd);
    if (!end || shortest.count <= 15)
        return end;
    const qint64 half = typedHalfUnits(magnitude, decimals, shortest);
    if (half >= 0) {
        const auto res = std::to_chars(buf, bufEnd, half);
        return res.ec == std::errc() ? res.ptr : nullptr;
    }
    if (shortest.exponent - shortest.count + 1 == -(decimals + 1) && shortest.digits[shortest.count - 1] == '5') {
        // Where many halves read back as one double, only the one its shortest decimal
        // spells is taken for typed, and that one was rounded away above.
        return end;
    }
    DecimalDigits product;
    return productDigits(magnitude, &product) ? decimalUnits(product, decimals, true, buf, bufEnd) : end;
}

// Units written as a plain decimal with exactly `decimals` places.
char* placeUnits(const char* units, const char* unitsEnd, int decimals, char* buf, char* bufEnd)
{
    const long n = unitsEnd - units;
    const long whole = std::max(0L, n - decimals);
    const long needed = (whole > 0 ? whole : 1) + (decimals > 0 ? 1 + decimals : 0);
    if (needed > bufEnd - buf)
        return nullptr;
    char* o = buf;
    if (whole > 0)
        o = std::copy(units, units + whole, o);
    else
        *o++ = '0';
    if (decimals > 0) {
        *o++ = '.';
        o = std::fill_n(o, decimals - (n - whole), '0');
        o = std::copy(units + whole, unitsEnd, o);
    }
    return o;
}

} // namespace

char* roundedFigure(double magnitude, int decimals, char* buf, char* bufEnd)
{
    if (!std::isfinite(magnitude) || magnitude < 0 || decimals < 0 || decimals > 15)
        return nullptr;
    char units[kShortestRoom];
    char* unitsEnd = nullptr;
    double binaryUnits = 0;
    if (magnitude == 0) {
        units[0] = '0';
        unitsEnd = units + 1;
    } else if (unitsByBinary(magnitude, decimals, &binaryUnits)) {
        const auto res = std::to_chars(units, units + sizeof units, quint64(binaryUnits));
        unitsEnd = res.ptr;
    } else {
        unitsEnd = unitsByDecimal(magnitude, decimals, units, units + sizeof units);
    }
    return unitsEnd ? placeUnits(units, unitsEnd, decimals, buf, bufEnd) : nullptr;
}

char* significantDecimal(double magnitude, int significant, char* buf, char* bufEnd)
{
    if (!std::isfinite(magnitude) || magnitude < 0 || significant < 1 || significant > 17)
        return nullptr;
    DecimalDigits x;
    if (!decimalDigits(magnitude, -1, &x))
        return nullptr;
    if (x.count > significant) {
        // Cut on the decimal the value stands for, half away from zero as figures round
        // at their places; a carry out of the first digit moves the point one place.
        char units[24];
        const char* end = decimalUnits(x, significant - 1 - x.exponent, true, units, units + sizeof units);
        if (!end)
            return nullptr;
        const int n = int(end - units);
        if (n > significant)
            ++x.exponent;
        x.count = std::min(n, significant);
        std::copy(units, units + x.count, x.digits);
        while (x.count > 1 && x.digits[x.count - 1] == '0')
            --x.count;
    }
    return placeDigits(x, buf, bufEnd);
}

double roundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const double magnitude = std::fabs(value);
    double r = 0;
    double units = 0;
    if (decimals >= 0 && decimals <= 15 && unitsByBinary(magnitude, decimals, &units)) {
        // A whole number below 2^53 over an exact power of ten: the double nearest to the
        // decimal, as reading its text would give.
        r = units / powerOfTen(decimals);
    } else if (decimals >= 0 && decimals <= 15) {
        char buf[kShortestRoom + 20];
        const char* end = roundedFigure(magnitude, decimals, buf, buf + sizeof buf);
        if (!end || std::from_chars(buf, end, r, std::chars_format::fixed).ec != std::errc())
            return value;
    } else {
        // Places no setting gives: the binary value decides.
        const double f = powerOfTen(decimals);
        const double scaled = magnitude * f;
        if (!(scaled < 0x1p52))
            return value;
        const double lower = std::floor(scaled);
        r = (scaled - lower >= 0.5 ? lower + 1 : lower) / f;
    }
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
