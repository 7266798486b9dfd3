#include "data/text_match.h"

#include "data/db.h"

#include <QStringList>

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
    const auto bytes = [&db](const QString& c) {
        return db.engine() == Engine::Postgres ? QStringLiteral("%1 COLLATE \"C\"").arg(c)
                                               : QStringLiteral("%1 COLLATE BINARY").arg(c);
    };
    // The spellings are made distinct byte for byte first and only those few are grouped
    // and ordered without letter case: folding every row to group it costs several times
    // the scan, and a list waits for its categories when it opens.
    const QString key = orderKey(db, QStringLiteral("v"));
    return QStringLiteral("SELECT min(%1) FROM (SELECT DISTINCT %2 AS v FROM %3) d GROUP BY %4 ORDER BY %4")
        .arg(bytes(QStringLiteral("v")), bytes(column), fromWhere, key);
}

} // namespace textmatch
