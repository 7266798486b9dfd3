#include "data/text_match.h"

#include "data/db.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <algorithm>

namespace textmatch {

QString eq(const Db& db, const QString& column)
{
    return eqTo(db, column, QStringLiteral("?"));
}

QString eqTo(const Db& db, const QString& column, const QString& other)
{
    if (db.engine() == Engine::Postgres)
        return QStringLiteral("lower(%1) = lower(%2)").arg(column, other);
    return QStringLiteral("%1 = %2 COLLATE NOCASE").arg(column, other);
}

QString like(const Db& db, const QString& column)
{
    if (db.engine() == Engine::Postgres)
        return QStringLiteral("%1 ILIKE ? ESCAPE ''").arg(column);
    // SQLite's LIKE ignores ASCII letter case and knows no escape character unless told.
    return QStringLiteral("%1 LIKE ?").arg(column);
}

QString contains(const QString& text)
{
    return QLatin1Char('%') + text + QLatin1Char('%');
}

QString orderKey(const Db& db, const QString& column)
{
    // The C collation makes lower() fold ASCII letters only and compare bytes, exactly as
    // SQLite's NOCASE does.
    if (db.engine() == Engine::Postgres)
        return QStringLiteral("lower(%1 COLLATE \"C\")").arg(column);
    return QStringLiteral("%1 COLLATE NOCASE").arg(column);
}

QString orderKeys(const Db& db, const QStringList& columns)
{
    QStringList keys;
    for (const QString& c : columns)
        keys << orderKey(db, c);
    return keys.join(QStringLiteral(", "));
}

QString distinctValues(const Db& db, const QString& column, const QString& fromWhere)
{
    const bool server = db.engine() == Engine::Postgres;
    const auto bytes = [server](const QString& c) {
        return server ? QStringLiteral("%1 COLLATE \"C\"").arg(c) : QStringLiteral("%1 COLLATE BINARY").arg(c);
    };
    // One entry per key, as eq() compares them: an entry that stood for a part of a key
    // would list the items of the whole key. The spellings carry the byte order from
    // below, so the server's lower() is told to fold by the database's own locale again.
    const QString key = server ? QStringLiteral("lower(v COLLATE \"default\")") : QStringLiteral("v COLLATE NOCASE");
    // The spellings are made distinct byte for byte first and only those few are grouped
    // and ordered without letter case: folding every row to group it costs several times
    // the scan, and a list waits for its categories when it opens. Keys the order does not
    // tell apart (a server's locale may keep two spellings apart that differ in ASCII
    // letter case only) follow each other byte by byte.
    return QStringLiteral("SELECT s FROM (SELECT min(%1) AS s FROM (SELECT DISTINCT %2 AS v FROM %3) d GROUP BY %4) g"
                          " ORDER BY %5, %6")
        .arg(bytes(QStringLiteral("v")), bytes(column), fromWhere, key, orderKey(db, QStringLiteral("s")),
             bytes(QStringLiteral("s")));
}

namespace {

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// UTF-16 units compared as the code points they spell: the surrogates (U+D800-U+DFFF) hold
// code points past U+FFFF, so they go after the units U+E000-U+FFFF, as in UTF-8's bytes.
int codePointRank(char16_t c)
{
    if (c < 0xD800)
        return c;
    return c < 0xE000 ? c + 0x2000 : c - 0x800;
}

} // namespace

QString nocaseKey(QStringView text)
{
    QString key = text.toString();
    for (QChar& c : key)
        c = QChar(asciiLower(c.unicode()));
    return key;
}

bool keys(Db& db, const QStringList& texts, QStringList* out)
{
    out->clear();
    // A connection that is not open is no engine: its query below fails and says so.
    if (db.engine() == Engine::Sqlite) {
        out->reserve(texts.size());
        for (const QString& t : texts)
            out->append(nocaseKey(t));
        return true;
    }
    if (texts.isEmpty())
        return true;
    // The whole list goes as one bound value: a round trip per text is what a sheet of
    // thousands of codes would wait on.
    const QString list = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
    Recordset r;
    if (db.lookup(QStringLiteral("SELECT lower(a.t) FROM json_array_elements_text(CAST(? AS json)) WITH ORDINALITY"
                                 " AS a(t, n) ORDER BY a.n"),
                  {list}, &r)
        == Found::Failed)
        return false;
    if (r.count() != texts.size()) {
        db.setLastError(QStringLiteral("lower(): %1 keys for %2 texts").arg(r.count()).arg(texts.size()));
        return false;
    }
    out->reserve(texts.size());
    for (; !r.eof(); r.next())
        out->append(r.value(0).toString());
    return true;
}

int compareInOrder(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x == y)
            continue;
        const int fx = codePointRank(asciiLower(x));
        const int fy = codePointRank(asciiLower(y));
        if (fx != fy)
            return fx < fy ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return 0;
}

} // namespace textmatch
