/*
 * Feeds data-driven tests pairs of spellings that case-folding would join, and decides for each
 * pair whether the test's engine holds them as one key: addTwinRows picks each row's word for the
 * running engine, and twinsJoined settles a server row's -1 by asking the server's own lower().
 */
#include "twin_keys.h"

#include "test_db.h"

#include <QTest>

void addTwinRows(const QString& prefix, const QString& suffix)
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("joined");
    const struct {
        const char* tag;
        const char16_t* a;
        const char16_t* b;
        int sqlite;
        int server;
    } pairs[] = {
        {"micro sign and mu", u"C-10\u00B5F", u"C-10\u03BCF", 0, 0},
        {"a-umlaut in two cases", u"\u00C41", u"\u00E41", 0, -1},
        {"full-width letter in two cases", u"\uFF211", u"\uFF411", 0, -1},
        {"ASCII letter in two cases", u"A1", u"a1", 1, 1},
    };
    for (const auto& p : pairs)
        QTest::newRow(p.tag) << prefix + QString::fromUtf16(p.a) + suffix << prefix + QString::fromUtf16(p.b) + suffix
                             << (TestDb::postgres() ? p.server : p.sqlite);
}

bool twinsJoined(TestDb& db, const QString& a, const QString& b, int joined)
{
    // A fixed 0 or 1 stands as given; only -1 needs the database, and no SQLite row carries it.
    if (joined >= 0)
        return joined == 1;
    return db.scalar(QStringLiteral("SELECT CASE WHEN lower(CAST(? AS text)) = lower(CAST(? AS text)) THEN 1 ELSE 0 END"), {a, b}).toInt() == 1;
}
