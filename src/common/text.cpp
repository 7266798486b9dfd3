#include "common/text.h"

#include <QLocale>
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
    return korean.toString(r, 'f', decimals);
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

double parseNum(const QString& text, bool* ok)
{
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
