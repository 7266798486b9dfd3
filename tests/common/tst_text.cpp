#include "common/text.h"
#include "data/decimal_sum.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <cmath>


namespace {
// Exact decimals for checking the rounding independently of it: digits × 10^-scale, with
// integer arithmetic on the digits only.
struct Exact {
    QByteArray digits; // no sign, at least one digit
    int scale = 0;
};

QByteArray stripLeadingZeros(QByteArray d)
{
    qsizetype i = 0;
    while (i + 1 < d.size() && d[i] == '0')
        ++i;
    return d.mid(i);
}

QByteArray plusOne(QByteArray d)
{
    qsizetype at = d.size() - 1;
    while (at >= 0 && d[at] == '9')
        d[at--] = '0';
    if (at < 0)
        d.prepend('1');
    else
        ++d[at];
    return d;
}

// One less, or empty below zero.
QByteArray minusOne(QByteArray d)
{
    qsizetype at = d.size() - 1;
    while (at >= 0 && d[at] == '0')
        d[at--] = '9';
    if (at < 0)
        return QByteArray();
    --d[at];
    return stripLeadingZeros(d);
}

Exact times(const Exact& a, const Exact& b)
{
    QList<int> acc(a.digits.size() + b.digits.size(), 0);
    for (qsizetype i = a.digits.size() - 1; i >= 0; --i)
        for (qsizetype j = b.digits.size() - 1; j >= 0; --j)
            acc[i + j + 1] += (a.digits[i] - '0') * (b.digits[j] - '0');
    for (qsizetype k = acc.size() - 1; k > 0; --k) {
        acc[k - 1] += acc[k] / 10;
        acc[k] %= 10;
    }
    QByteArray d;
    for (int v : acc)
        d += char('0' + v);
    return {stripLeadingZeros(d), a.scale + b.scale};
}

int significantDigits(const Exact& x)
{
    QByteArray d = stripLeadingZeros(x.digits);
    while (d.size() > 1 && d.endsWith('0'))
        d.chop(1);
    return d == "0" ? 0 : int(d.size());
}

// Whole units of the last of `places` places: rounded half away, or cut off.
QByteArray unitsAt(const Exact& x, int places, bool rounded)
{
    if (x.scale <= places)
        return stripLeadingZeros(x.digits + QByteArray(places - x.scale, '0'));
    const qsizetype dropped = x.scale - places;
    if (dropped > x.digits.size())
        return "0";
    QByteArray kept = x.digits.left(x.digits.size() - dropped);
    if (kept.isEmpty())
        kept = "0";
    const bool up = rounded && x.digits[x.digits.size() - dropped] >= '5';
    return stripLeadingZeros(up ? plusOne(kept) : kept);
}

// Units written at `places`, grouped as a list shows them or plain as a double is read.
QString unitsText(const QByteArray& units, int places, bool negative, bool grouped)
{
    QByteArray u = units;
    if (u.size() <= places)
        u.prepend(QByteArray(places + 1 - u.size(), '0'));
    const qsizetype point = u.size() - places;
    QString t;
    if (negative && u.count('0') != u.size())
        t += QLatin1Char('-');
    for (qsizetype k = 0; k < point; ++k) {
        if (grouped && k > 0 && (point - k) % 3 == 0)
            t += QLatin1Char(',');
        t += QLatin1Char(u[k]);
    }
    if (places > 0)
        t += QLatin1Char('.') + QString::fromLatin1(u.mid(point));
    return t;
}

double readExact(const Exact& x)
{
    QByteArray t = x.digits;
    if (x.scale > 0) {
        if (t.size() <= x.scale)
            t.prepend(QByteArray(x.scale + 1 - t.size(), '0'));
        t.insert(t.size() - x.scale, '.');
    }
    return t.toDouble();
}

// Whether the double read from a half of the last place differs from those of the halves
// one unit below and above it.
bool toldApart(const Exact& half)
{
    const QByteArray units = half.digits.left(half.digits.size() - 1);
    const double value = readExact(half);
    const Exact next{plusOne(units) + "5", half.scale};
    const QByteArray below = minusOne(units);
    return readExact(next) != value && (below.isEmpty() || readExact(Exact{below + "5", half.scale}) != value);
}

QByteArray randomDigits(QRandomGenerator& rng, int count)
{
    QByteArray d;
    d += char('1' + rng.bounded(9));
    while (d.size() < count)
        d += char('0' + rng.bounded(10));
    return d;
}

int shortestDigits(double v)
{
    const QString s = QLocale::c().toString(std::fabs(v), 'e', QLocale::FloatingPointShortest);
    const QString mantissa = s.left(s.indexOf(QLatin1Char('e')));
    return int(std::count_if(mantissa.begin(), mantissa.end(), [](QChar c) { return c.isDigit(); }));
}
} // namespace

class TstText : public QObject {
    Q_OBJECT
private slots:
    void txtClean_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("one special at each end") << "-ab-" << "ab";
        QTest::newRow("only one from the front") << "%%ab" << "%ab";
        QTest::newRow("special inside stays") << "a%b" << "a%b";
        QTest::newRow("apostrophe inside goes") << "it's" << "its";
        QTest::newRow("spaces trimmed") << "  ab  " << "ab";
        QTest::newRow("lone apostrophe") << "'" << "";
        QTest::newRow("lone plus") << "+" << "";
        QTest::newRow("plain") << "x" << "x";
        QTest::newRow("hangul untouched") << "재고 수정" << "재고 수정";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("trailing space then leading minus") << "-chief " << "chief";
        // Tabs and full-width spaces are no special characters and no blanks: only the
        // blanks around them go.
        QTest::newRow("tabs at the ends stay") << "  \tab\t  " << "\tab\t";
        QTest::newRow("full-width space stays") << QString::fromUtf8("\u3000ab ") << QString::fromUtf8("\u3000ab");
    }
    void txtClean()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(txt_clean(in), out);
    }

    void rightChk_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("granted");
        QTest::newRow("xls") << "xls" << true;
        QTest::newRow("add") << "add" << false;
        QTest::newRow("edt") << "edt" << true;
        QTest::newRow("del") << "del" << true;
        QTest::newRow("stc") << "stc" << false;
        QTest::newRow("unknown key") << "prt" << false;
        QTest::newRow("key is case-sensitive") << "XLS" << false;
    }
    void rightChk()
    {
        QFETCH(QString, key);
        QFETCH(bool, granted);
        QCOMPARE(right_chk(QStringLiteral("10110"), key), granted);
    }

    void rightChkShortOrUnsetRights()
    {
        QVERIFY(!right_chk(QString(5, QChar(0)), QStringLiteral("xls")));
        QVERIFY(!right_chk(QStringLiteral("11"), QStringLiteral("del")));
    }

    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("shown");
        QTest::newRow("grouping") << 1234567.0 << 0 << "1,234,567";
        QTest::newRow("half away from zero") << 2.5 << 0 << "3";
        QTest::newRow("negative half away from zero") << -2.5 << 0 << "-3";
        QTest::newRow("two decimals") << 1234.5 << 2 << "1,234.50";
        QTest::newRow("binary half") << 2.675 << 2 << "2.68";
        QTest::newRow("no negative zero") << -0.004 << 2 << "0.00";
        // Halves are judged on the decimal the value stands for at 9 places, whatever
        // side of it the double lies on and however large the figure.
        QTest::newRow("binary half below 1") << 1.005 << 2 << "1.01";
        QTest::newRow("large negative half") << -374051.095 << 2 << "-374,051.10";
        QTest::newRow("sum drifted off the half") << -374051.0949999999 << 2 << "-374,051.10";
        QTest::newRow("half of a larger figure") << 12345678.005 << 2 << "12,345,678.01";
        QTest::newRow("just below the half at 9 places") << 2.674999999 << 2 << "2.67";
        QTest::newRow("half of a whole figure") << 1234567.5 << 0 << "1,234,568";
        // Past 2^53 a double has no digits of its own in the last places: a figure shows
        // the decimal it stands for, never its binary residue or an exponent.
        QTest::newRow("stock value of two limits") << 999999999999.0 * 999999999999.0 << 2
                                                   << "999,999,999,998,000,000,000,000.00";
        QTest::newRow("negative near 1e24") << -1.999999999996e24 << 0 << "-1,999,999,999,996,000,000,000,000";
        QTest::newRow("1e23") << 1e23 << 1 << "100,000,000,000,000,000,000,000.0";
        QTest::newRow("too long for a list's buffer") << 1e30 << 9
                                                      << "1,000,000,000,000,000,000,000,000,000,000.000000000";
        QTest::newRow("price of 1e200") << 1e200 << 0 << QStringLiteral("100") + QStringLiteral(",000").repeated(66);
        // Below 2^53 too, once the places ask for more digits than the double holds: the
        // decimal it stands for, padded, never the exact binary expansion (…151.625).
        QTest::newRow("figure past 1e15, 2 places") << 1234567890123456.8 << 2 << "1,234,567,890,123,456.80";
        QTest::newRow("negative figure past 1e15, 4 places") << -1234567890123457.2 << 4
                                                             << "-1,234,567,890,123,457.2000";
        // Typed halves whose doubles lie below them by more than a millionth of the last
        // place, since the product with the places carries the error of the value's size.
        QTest::newRow("typed half of 1e8 at 2 places") << 143871809.605 << 2 << "143,871,809.61";
        QTest::newRow("typed half of 1e6 at 4 places") << 1052270.45565 << 4 << "1,052,270.4557";
        // Past 2^52 units of the last place the double has no half of its own: the double
        // 491,513,550,039.482849121… stands for …039.48285, a half at 4 places, and the one
        // of -547,711,907,861.00995 for a half whose carry runs through two nines.
        QTest::newRow("half of the decimal, not of the binary value") << 491513550039.48285 << 4
                                                                       << "491,513,550,039.4829";
        QTest::newRow("rounding carries through the nines") << -547711907861.00995 << 4 << "-547,711,907,861.0100";
        QTest::newRow("rounding to no places drops the point") << 1125899906842623.5 << 0 << "1,125,899,906,842,624";
        // Typed within their places, where the product with the places lies just below the
        // whole number of units: the units come from the decimal too.
        QTest::newRow("typed within 4 places at 1e11") << 87468446288.93 << 4 << "87,468,446,288.9300";
        QTest::newRow("negative typed within 4 places") << -87578020782.79 << 4 << "-87,578,020,782.7900";
        QTest::newRow("typed within 8 places") << 4959620.1 << 8 << "4,959,620.10000000";
        QTest::newRow("total of 15 digits at 2 places") << 5481271840953.39 << 2 << "5,481,271,840,953.39";
        QTest::newRow("typed with one place more") << 128928273150.61009 << 4 << "128,928,273,150.6101";
        QTest::newRow("ten places just below the half") << 0.1249999999 << 2 << "0.12";
        // Products of typed figures round as their exact values do.
        QTest::newRow("product that is a half") << 502295 * 39.907 << 2 << "20,045,086.57";
        QTest::newRow("negative product that is a half") << -20751.5 * 262.9181 << 4 << "-5,455,944.9522";
        // Where the double holds fewer digits than the places, a product of 15 digits is
        // still that product, not the shortest decimal of its double (…512.6399).
        QTest::newRow("product at 6 places") << 8746781.7 * 75139.2 << 6 << "657,226,179,512.640000";
    }
    void numbers()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, shown);
        QCOMPARE(fmtNum(value, decimals), shown);
        bool ok = false;
        QCOMPARE(parseNum(shown, &ok), roundHalfAway(value, decimals) == 0 ? 0.0 : roundHalfAway(value, decimals));
        QVERIFY(ok);
    }

    // Rows whose values add up to exactly -374,051.095: as doubles, in this order, they make
    // -374,051.0949999999; added as decimals they make the half, in any order.
    void decimalSumsMakeTheExactTotal()
    {
        QList<double> rows{-185954.966, -184753.822, -3342.307};
        std::sort(rows.begin(), rows.end());
        do {
            DecimalSum sum;
            for (double v : rows)
                sum.add(v);
            QCOMPARE(sum.value(), -374051.095);
            QCOMPARE(fmtNum(sum.value(), 2), QStringLiteral("-374,051.10"));
        } while (std::next_permutation(rows.begin(), rows.end()));
        DecimalSum mixed;
        for (double v : {1e11 + 0.1, -0.2, 0.3, -1e11})
            mixed.add(v);
        QCOMPARE(mixed.value(), 0.2);
    }

    // Totals far past 64 bits of whole units keep their sign and size, exactly while the
    // two words hold them (cents beside 1e24 included), as near as a double sum beyond.
    void decimalSumsKeepTheirRange_data()
    {
        QTest::addColumn<QList<double>>("rows");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("shown"); // at 2 places; empty: not compared
        const double stockValue = 999999999999.0 * 999999999999.0;
        QTest::newRow("two 9e18") << QList<double>{9e18, 9e18} << 1.8e19 << "18,000,000,000,000,000,000.00";
        QTest::newRow("negatives past 64 bits") << QList<double>{-9e18, -9e18, -9e18} << -2.7e19
                                                << "-27,000,000,000,000,000,000.00";
        QTest::newRow("two stock values of two limits") << QList<double>{stockValue, stockValue} << 1.999999999996e24
                                                        << "1,999,999,999,996,000,000,000,000.00";
        QTest::newRow("a thousand of them") << QList<double>(1000, stockValue) << 9.99999999998e26
                                            << "999,999,999,998,000,000,000,000,000.00";
        QTest::newRow("a cent beside 1e24") << QList<double>{1e24, 0.005, -1e24} << 0.005 << "0.01";
        QTest::newRow("a negative cent beside 1e24") << QList<double>{-1e24, -0.005, 1e24} << -0.005 << "-0.01";
        QTest::newRow("1e200 cancelled") << QList<double>{1e200, 5.5, -1e200} << 5.5 << "5.50";
        QTest::newRow("price of 1e200") << QList<double>{1e200, 1} << 1e200 << "";
        QTest::newRow("past the two words") << QList<double>(20, 9e35) << 1.8e37 << "";
        QTest::newRow("past a double") << QList<double>{1e308, 1e308} << qInf() << "";
    }
    void decimalSumsKeepTheirRange()
    {
        QFETCH(QList<double>, rows);
        QFETCH(double, total);
        QFETCH(QString, shown);
        DecimalSum sum;
        for (double v : rows)
            sum.add(v);
        QCOMPARE(sum.value(), total);
        if (!shown.isEmpty())
            QCOMPARE(fmtNum(sum.value(), 2), shown);
    }

    void parseGrouping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("grouped with decimals") << "1,234,567.5" << true << 1234567.5;
        QTest::newRow("grouped negative") << "-12,345" << true << -12345.0;
        QTest::newRow("ungrouped") << "1234567.25" << true << 1234567.25;
        QTest::newRow("decimal comma") << "1,5" << false << 0.0;
        QTest::newRow("group of two") << "12,34" << false << 0.0;
        QTest::newRow("group of four") << "1,2345" << false << 0.0;
        QTest::newRow("first group of four") << "1234,567" << false << 0.0;
        QTest::newRow("leading comma") << ",123" << false << 0.0;
        QTest::newRow("comma in the decimals") << "1.234,5" << false << 0.0;
        // Past what a double holds: refused, and never read as a harmless 0.
        QTest::newRow("overflowing exponent") << "1e400" << false << qInf();
        QTest::newRow("overflowing negative") << "-1e400" << false << -qInf();
        QTest::newRow("infinity spelled out") << "inf" << false << qInf();
    }
    void parseGrouping()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        bool good = !ok;
        QCOMPARE(parseNum(text, &good), value);
        QCOMPARE(good, ok);
    }

    // Lists write and read every figure directly rather than through the locale; over
    // many values of every size they must agree with the locale to the last digit: with
    // its fixed places while the double holds digits to spare, and with its shortest
    // decimal, padded, where it does not.
    void figuresAgreeWithTheLocale()
    {
        const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
        QRandomGenerator rng(20261214);
        int beyondTheDouble = 0;
        for (int i = 0; i < 200000; ++i) {
            const int decimals = int(rng.bounded(7));
            const double magnitude = std::pow(10.0, rng.bounded(17)) / std::pow(10.0, rng.bounded(7));
            const double value = (rng.bounded(2) ? -1 : 1) * rng.generateDouble() * magnitude;
            double r = roundHalfAway(value, decimals);
            if (r == 0)
                r = 0;
            const QString shown = fmtNum(value, decimals);
            if (std::fabs(r) * std::pow(10.0, decimals) < 1e15) {
                QCOMPARE(shown, korean.toString(r, 'f', decimals));
            } else {
                QString shortest = korean.toString(value, 'f', QLocale::FloatingPointShortest);
                const qsizetype point = shortest.indexOf(QLatin1Char('.'));
                const qsizetype places = point < 0 ? 0 : shortest.size() - point - 1;
                if (places <= decimals) {
                    if (point < 0 && decimals > 0)
                        shortest += QLatin1Char('.');
                    shortest += QString(decimals - places, QLatin1Char('0'));
                    if (shortestDigits(value) <= 15) {
                        QCOMPARE(shown, shortest);
                    } else {
                        // Past 15 digits the double may as well be a typed half, which rounds
                        // a unit up, or the product of two typed figures of 15 digits.
                        QString fifteen = korean.toString(
                            QLocale::c().toString(value, 'e', 14).toDouble(), 'f', QLocale::FloatingPointShortest);
                        const qsizetype at = fifteen.indexOf(QLatin1Char('.'));
                        const qsizetype fifteenPlaces = at < 0 ? 0 : fifteen.size() - at - 1;
                        if (at < 0 && decimals > 0)
                            fifteen += QLatin1Char('.');
                        fifteen += QString(std::max<qsizetype>(0, decimals - fifteenPlaces), QLatin1Char('0'));
                        const auto units = [](const QString& t) {
                            QString digits = t;
                            digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
                            return digits.toLongLong();
                        };
                        QVERIFY2(shown == fifteen
                                     || (shown.startsWith(QLatin1Char('-')) == shortest.startsWith(QLatin1Char('-'))
                                         && std::abs(units(shown) - units(shortest)) <= 1),
                                 qPrintable(shown + QStringLiteral(" for ") + shortest));
                    }
                    ++beyondTheDouble;
                }
            }
            const QString plain = plainNum(value);
            bool ok = false;
            QCOMPARE(parseNum(plain, &ok), QLocale::c().toDouble(plain));
            QVERIFY(ok);
            ok = false;
            QCOMPARE(parseNum(QStringView(shown), &ok), parseNum(shown, nullptr));
            QVERIFY(ok);
        }
        QVERIFY(beyondTheDouble > 1000);
        for (const char* odd : {"-", ".5", "5.", "+5", " 5", "1e5", "--1", "1.2.3", "0x10"}) {
            bool fast = false;
            bool slow = false;
            const double v = parseNum(QLatin1String(odd), &fast);
            QCOMPARE(v, QLocale::c().toDouble(QString::fromLatin1(odd).trimmed(), &slow));
            QCOMPARE(fast, slow && std::isfinite(v));
        }
    }

    // Halves as users type them, below the largest figure and at the places the settings
    // give, round away from zero as their decimals do: on the screen and in what is
    // stored. A typed text counts where the double read from it stands for it (its
    // shortest decimal is the text), which takes in every text of up to 15 digits.
    void typedHalvesRoundAway()
    {
        QRandomGenerator rng(20261215);
        int tried = 0;
        for (int i = 0; i < 300000; ++i) {
            const int decimals = int(rng.bounded(5));
            const quint64 whole = rng.bounded(quint64(std::pow(10.0, 1 + rng.bounded(12))));
            QByteArray digits = QByteArray::number(whole);
            const qsizetype wholeDigits = digits.size();
            for (int d = 0; d < decimals; ++d)
                digits += char('0' + rng.bounded(10));
            const QByteArray typed = QByteArray::number(whole) + '.' + digits.mid(wholeDigits) + '5';
            const double value = typed.toDouble();
            if (QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest).toLatin1() != typed)
                continue;
            ++tried;
            // The decimal rounding, digit by digit: one more in the last place kept.
            QByteArray up = digits;
            qsizetype at = up.size() - 1;
            while (at >= 0 && up[at] == '9')
                up[at--] = '0';
            if (at < 0)
                up.prepend('1');
            else
                ++up[at];
            const qsizetype point = up.size() - decimals;
            QString shown;
            for (qsizetype k = 0; k < point; ++k) {
                if (k > 0 && (point - k) % 3 == 0)
                    shown += QLatin1Char(',');
                shown += QLatin1Char(up[k]);
            }
            if (decimals > 0)
                shown += QLatin1Char('.') + QString::fromLatin1(up.mid(point));
            const double stored = (up.left(point) + '.' + up.mid(point) + '0').toDouble();
            for (const double sign : {1.0, -1.0}) {
                const QString expected = sign < 0 ? QLatin1Char('-') + shown : shown;
                if (fmtNum(sign * value, decimals) != expected || roundHalfAway(sign * value, decimals) != sign * stored)
                    QFAIL(qPrintable(QStringLiteral("%1 at %2 places: %3, stored as %4; expected %5")
                                         .arg(QString::fromLatin1(typed))
                                         .arg(decimals)
                                         .arg(fmtNum(sign * value, decimals))
                                         .arg(roundHalfAway(sign * value, decimals), 0, 'g', 17)
                                         .arg(expected)));
            }
        }
        QVERIFY(tried > 200000);
    }

    // Figures typed within their places, typed with more places (ten and more among them,
    // the dropped digits at or just below a half), typed halves of any length and products
    // of two typed figures, at 0-9 places: each shows and is stored as its exact decimal
    // rounds, checked against integer arithmetic on the digits.
    void figuresRoundAsTheirDecimals()
    {
        QRandomGenerator rng(20261215);
        // What went wrong, or nothing.
        auto wrong = [](const char* kind, double value, int places, const QByteArray& units, const QString& what) {
            for (const double sign : {1.0, -1.0}) {
                const QString shown = unitsText(units, places, sign < 0, true);
                const double stored = sign * unitsText(units, places, false, false).toDouble();
                const double r = roundHalfAway(sign * value, places);
                if (fmtNum(sign * value, places) != shown || r != stored)
                    return QStringLiteral("%1 %2 at %3 places: %4, stored as %5; expected %6")
                        .arg(QLatin1String(kind), what)
                        .arg(places)
                        .arg(fmtNum(sign * value, places))
                        .arg(r, 0, 'g', 17)
                        .arg(shown);
            }
            return QString();
        };
        QString failure;
        int products = 0;
        int halves = 0;
        for (int i = 0; i < 100000; ++i) {
            const int places = int(rng.bounded(10));
            // Within the places: up to 15 digits, no more than 13 of them whole.
            {
                const int scale = int(rng.bounded(places + 1));
                const int count = 1 + int(rng.bounded(std::min(15, 13 + scale)));
                const Exact typed{randomDigits(rng, count), scale};
                if (!(failure = wrong("within", readExact(typed), places, unitsAt(typed, places, true),
                           QString::fromLatin1(typed.digits) + QStringLiteral("e-%1").arg(scale))).isEmpty())
                    QFAIL(qPrintable(failure));
            }
            // More places than shown, up to 15 digits, the dropped ones often at a half,
            // just below it or just above it.
            {
                const int scale = places + 1 + int(rng.bounded(12));
                const int count = std::min(15, 1 + int(rng.bounded(std::min(15, 13 + scale))));
                Exact typed{randomDigits(rng, count), scale};
                const qsizetype dropped = scale - places;
                if (dropped < typed.digits.size()) {
                    const qsizetype at = typed.digits.size() - dropped;
                    const QByteArray tails[] = {"5" + QByteArray(dropped - 1, '0'), "4" + QByteArray(dropped - 1, '9'),
                                                "5" + QByteArray(dropped - 2 > 0 ? dropped - 2 : 0, '0') + "1"};
                    const int pick = int(rng.bounded(4));
                    if (pick < 3 && (at > 0 || pick == 0))
                        typed.digits = typed.digits.left(at) + tails[pick].left(dropped);
                    if (typed.digits.isEmpty() || typed.digits[0] == '0')
                        typed.digits = "1" + typed.digits.mid(1);
                }
                if (!(failure = wrong("more places", readExact(typed), places, unitsAt(typed, places, true),
                           QString::fromLatin1(typed.digits) + QStringLiteral("e-%1").arg(scale))).isEmpty())
                    QFAIL(qPrintable(failure));
            }
            // Halves of any length below 10^12; a double that also reads back as a text of
            // at most 15 digits is that text.
            {
                Exact half{QByteArray::number(1 + rng.bounded(quint64(std::pow(10.0, 1 + rng.bounded(12)))))
                               + (places > 0 ? randomDigits(rng, places + 1).mid(1) : QByteArray()) + "5",
                           places + 1};
                const double value = readExact(half);
                // Only a half the double can tell from the next ones at its places counts:
                // past that many halves read back as one double.
                if (toldApart(half) && (shortestDigits(value) > 15 || significantDigits(half) <= 15)) {
                    ++halves;
                    if (!(failure = wrong("half", value, places, unitsAt(half, places, true),
                               QString::fromLatin1(half.digits) + QStringLiteral("e-%1").arg(half.scale))).isEmpty())
                        QFAIL(qPrintable(failure));
                }
            }
            // Products of two typed figures (a quantity and a price) whose exact value has
            // at most 15 digits, computed as the dialogs do, in doubles.
            {
                const int scaleA = int(rng.bounded(5));
                const int scaleB = int(rng.bounded(5));
                const Exact a{randomDigits(rng, 1 + int(rng.bounded(9))), scaleA};
                const Exact b{randomDigits(rng, 1 + int(rng.bounded(9))), scaleB};
                const Exact product = times(a, b);
                if (significantDigits(product) > 15)
                    continue;
                const double value = readExact(a) * readExact(b);
                QByteArray units = unitsAt(product, places, true);
                // Unless the double is also exactly a typed half it tells from the others,
                // which rounds as typed. Such a half lies within a few units of the product.
                if (shortestDigits(value) > 15) {
                    QByteArray below = unitsAt(product, places, false);
                    for (int k = 0; k < 10 && !below.isEmpty(); ++k)
                        below = minusOne(below);
                    if (below.isEmpty())
                        below = "0";
                    for (int k = 0; k < 20; ++k, below = plusOne(below)) {
                        const Exact half{below + "5", places + 1};
                        if (readExact(half) == value && toldApart(half))
                            units = plusOne(below);
                    }
                }
                ++products;
                if (!(failure = wrong("product", value, places, units,
                           QStringLiteral("%1e-%2 x %3e-%4")
                               .arg(QString::fromLatin1(a.digits))
                               .arg(scaleA)
                               .arg(QString::fromLatin1(b.digits))
                               .arg(scaleB))).isEmpty())
                    QFAIL(qPrintable(failure));
            }
        }
        QVERIFY(products > 50000);
        QVERIFY(halves > 50000);
    }

    // The plain text of a figure is what a spreadsheet holds of it: 15 significant digits,
    // written out in full, whatever places they fall on.
    void plainFigures_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("plain");
        QTest::newRow("one place") << 1234.5 << "1234.5";
        QTest::newRow("whole negative") << -3.0 << "-3";
        QTest::newRow("two places") << 0.25 << "0.25";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("15 digits, 14 places") << 1.23456789012345 << "1.23456789012345";
        QTest::newRow("15 digits, 15 places") << 0.123456789012345 << "0.123456789012345";
        QTest::newRow("12 places") << 0.000000000012 << "0.000000000012";
        QTest::newRow("negative, 12 places") << -0.000000000012 << "-0.000000000012";
        QTest::newRow("negative, 15 digits") << -98765.4321098765 << "-98765.4321098765";
        QTest::newRow("large whole number") << 123456789012345678.0 << "123456789012346000";
        QTest::newRow("1e21 in digits") << 1e21 << "1000000000000000000000";
        QTest::newRow("17 digits round up") << 1.2345678901234567 << "1.23456789012346";
        QTest::newRow("17 digits round down") << 1234567890.1234543 << "1234567890.12345";
        QTest::newRow("binary residue of a sum") << 0.1 + 0.2 << "0.3";
        QTest::newRow("rounding carries into a new digit") << 999999.9999999999 << "1000000";
        // The 16th digit a half of the decimal written, though the double lies below it.
        QTest::newRow("half past the 15th digit") << 0.1234567890123455 << "0.123456789012346";
    }
    void plainFigures()
    {
        QFETCH(double, value);
        QFETCH(QString, plain);
        QCOMPARE(plainNum(value), plain);
    }

    void plainAndParse()
    {
        bool ok = true;
        parseNum(QStringLiteral("abc"), &ok);
        QVERIFY(!ok);
        parseNum(QString(), &ok);
        QVERIFY(!ok);
        QCOMPARE(roundHalfEven(2.5), qint64(2));
        QCOMPARE(roundHalfEven(3.5), qint64(4));
        QCOMPARE(twipsToPx(1440), 96);
    }
};

QTEST_GUILESS_MAIN(TstText)
#include "tst_text.moc"
