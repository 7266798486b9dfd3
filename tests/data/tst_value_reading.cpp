/*
 * Checks the program's own short conversion paths against the standard ones: enginelib::realOf
 * against std::from_chars for decimal texts, and Utf8Cells::decode against QStringDecoder for
 * UTF-8 bytes, including malformed and cut sequences. Each text runs through both paths, and the
 * results must agree exactly.
 */
#include "data/engine_library.h"
#include "data/row_reader.h"

#include <QStringDecoder>
#include <QTest>
#include <charconv>
#include <cstring>

// The server's texts are turned into numbers and UTF-16 by short paths of the program's
// own; each must give exactly what the general conversions give.
class TstValueReading : public QObject {
    Q_OBJECT
private slots:
    void decimalsReadAsTheGeneralReadingDoes()
    {
        const char* const texts[] = {
            "0",         "-0",          "1234.5",     "12.50",          "0.1",
            "-0.001",    "2.675",       "999999999999999", "9999999999999999", "123456789.123456",
            "0.30000000000000004", "1e+20", "-1.5e-07", "0.0000000000000000000001", "0.00000000000000000000001",
            "7.",        "1.2.3",       "",           "-",              "NaN",
            "Infinity",  "12a",         "+5",         "00000000000000012.5"};
        for (const char* t : texts) {
            const int size = int(std::strlen(t));
            double general = 0;
            const auto got = std::from_chars(t, t + size, general);
            // The general reading counts only when it succeeds and consumes the whole text, so
            // "12a", "1.2.3" or "" count as failures that realOf must also report.
            const bool generalOk = got.ec == std::errc() && got.ptr == t + size;
            double mine = 0;
            QCOMPARE(enginelib::realOf(t, size, &mine), generalOk);
            if (generalOk) {
                // Bit-for-bit comparison, so "-0" must keep its sign and every last rounding digit
                // must match, not merely come close.
                QVERIFY2(std::memcmp(&mine, &general, sizeof mine) == 0, t);
            }
        }
    }

    void textsDecodedAsTheDecoderDoes()
    {
        const QByteArray texts[] = {
            "ABC-12",
            "원자재 가공품",
            "caf\xC3\xA9 \xE2\x82\xAC",
            "x\xF0\x9F\x98\x80y",
            "\xEF\xBB\xBF" "BOM",
            "a\xEF\xBB\xBF" "b",
            "bad \x80 continuation",
            "cut \xEC\x9B",
            "overlong \xC0\x80",
            "surrogate \xED\xA0\x80",
            "too high \xF4\x90\x80\x80",
            "\xE2\x82",
            "",
        };
        Utf8Cells cells(1);
        for (const QByteArray& t : texts) {
            // A fresh decoder for each text, since QStringDecoder keeps state across calls and a
            // cut sequence in one text would otherwise affect the next.
            QStringDecoder decoder(QStringDecoder::Utf8);
            const QString expected = decoder.decode(t);
            QCOMPARE(cells.decode(0, t.constData(), int(t.size())).toString(), expected);
        }
    }
};

QTEST_GUILESS_MAIN(TstValueReading)
#include "tst_value_reading.moc"
