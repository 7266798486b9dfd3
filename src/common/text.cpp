#include "common/text.h"

#include <QLocale>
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

double roundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const double f = std::pow(10.0, decimals);
    // The nudge keeps values such as 2.675 (stored as 2.67499…) rounding as displayed.
    const double scaled = value * f;
    const double r = std::round(scaled + (scaled >= 0 ? 1e-9 : -1e-9));
    return r / f;
}

qint64 roundHalfEven(double value)
{
    return qint64(std::nearbyint(value));
}

QString fmtNum(double value, int decimals)
{
    static const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    if (decimals < 0)
        decimals = 0;
    double r = roundHalfAway(value, decimals);
    if (r == 0)
        r = 0; // no "-0"
    // Lists format every figure of every row, so the common case is written directly: the
    // exact decimal digits, grouped by three with ',' and '.' before the decimals, as the
    // Korean locale writes them. Below 2^52 units of the last decimal the value has
    // more precision than is shown, so no halfway case can arise where the two ways of
    // rounding could differ; anything larger or unusual keeps the locale's own form.
    if (!std::isfinite(r) || decimals > 15 || std::fabs(r) * std::pow(10.0, decimals) >= 4e15)
        return korean.toString(r, 'f', decimals);
    char digits[48];
    const auto res = std::to_chars(digits, digits + sizeof digits, r, std::chars_format::fixed, decimals);
    if (res.ec != std::errc())
        return korean.toString(r, 'f', decimals);
    const char* p = digits;
    const char* const end = res.ptr;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    const char* point = p;
    while (point < end && *point != '.')
        ++point;
    const qsizetype whole = point - p;
    QString out(qsizetype(negative) + whole + (whole - 1) / 3 + (end - point), Qt::Uninitialized);
    QChar* o = out.data();
    if (negative)
        *o++ = QLatin1Char('-');
    for (qsizetype i = 0; i < whole; ++i) {
        if (i > 0 && (whole - i) % 3 == 0)
            *o++ = QLatin1Char(',');
        *o++ = QLatin1Char(p[i]);
    }
    for (const char* q = point; q < end; ++q)
        *o++ = QLatin1Char(*q);
    return out;
}

QString plainNum(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    QString s = QString::number(value, 'f', 10);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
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
        if (good && !std::isfinite(v))
            good = false;
    }
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

int twipsToPx(double twips)
{
    return int(std::lround(twips / 15.0));
}
