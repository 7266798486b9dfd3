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
    return r.trimmed();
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

double parseNum(const QString& text, bool* ok)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    bool good = false;
    double v = 0;
    if (!t.isEmpty()) {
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
