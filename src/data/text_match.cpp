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
    const QString key = orderKey(db, column);
    const QString bytes = db.engine() == Engine::Postgres ? QStringLiteral("%1 COLLATE \"C\"").arg(column)
                                                          : QStringLiteral("%1 COLLATE BINARY").arg(column);
    return QStringLiteral("SELECT min(%1) FROM %2 GROUP BY %3 ORDER BY %3").arg(bytes, fromWhere, key);
}

} // namespace textmatch
