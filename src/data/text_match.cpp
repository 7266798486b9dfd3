#include "data/text_match.h"

#include "data/db.h"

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

} // namespace textmatch
