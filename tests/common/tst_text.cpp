#include "common/text.h"
#include "data/decimal_sum.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <cmath>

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
        QTest::newRow("typed figure near 1e15, 2 places") << 996026789582151.6 << 2 << "996,026,789,582,151.60";
        QTest::newRow("negative figure near 1e15, 4 places") << -784316974177527.2 << 4 << "-784,316,974,177,527.2000";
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
                    QCOMPARE(shown, shortest + QString(decimals - places, QLatin1Char('0')));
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

    void plainAndParse()
    {
        QCOMPARE(plainNum(1234.5), QStringLiteral("1234.5"));
        QCOMPARE(plainNum(-3), QStringLiteral("-3"));
        QCOMPARE(plainNum(0.25), QStringLiteral("0.25"));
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
