#include "quick_entry/item_lookup.h"

#include "data/movement_rules.h"
#include "data/text_match.h"

#include <QSet>

namespace {

ItemRow itemOf(const Recordset& r)
{
    ItemRow item;
    item.gbn = r.text(QStringLiteral("gbn"));
    item.cod = r.text(QStringLiteral("cod"));
    item.nam = r.text(QStringLiteral("nam"));
    item.kyu = r.text(QStringLiteral("kyu"));
    item.dan = r.text(QStringLiteral("dan"));
    item.ipt = r.number(QStringLiteral("ipt"));
    return item;
}

} // namespace

Found findItem(Db& db, const QString& cod, int lev, ItemRow* out)
{
    QString sql = QStringLiteral("SELECT gbn, cod, nam, kyu, dan, ipt FROM TB2 WHERE ") + textmatch::eq(db, QStringLiteral("cod"));
    QVariantList params{cod};
    if (lev >= 0) {
        sql += QStringLiteral(" AND lev = ?");
        params << lev;
    }
    // Codes are unique whatever their case, so the first row is the item.
    sql += QStringLiteral(" ORDER BY cod LIMIT 1");
    Recordset r;
    // Prepared once per connection: every scan asks, and on a server a fresh preparation
    // is two more round trips per scan.
    const Found f = db.lookup(sql, params, &r);
    if (f == Found::Row && out)
        *out = itemOf(r);
    return f;
}

bool findItems(Db& db, const QStringList& cods, int lev, QHash<QString, ItemRow>* out)
{
    out->clear();
    QStringList keys;
    QSet<QString> seen;
    for (const QString& c : cods)
        if (!seen.contains(c)) {
            seen.insert(c);
            keys << c;
        }
    const bool ran = eachKeyChunk(keys, [&](const QString& values, QVariantList& params) {
        QString sql = QStringLiteral("SELECT v.column1 AS typed, t.gbn, t.cod, t.nam, t.kyu, t.dan, t.ipt FROM (VALUES ")
            + values + QStringLiteral(") AS v JOIN TB2 t ON ")
            + textmatch::eqTo(db, QStringLiteral("t.cod"), QStringLiteral("v.column1"));
        if (lev >= 0) {
            sql += QStringLiteral(" WHERE t.lev = ?");
            params << lev;
        }
        // In code order, so a key that could name two items takes the one findItem takes.
        sql += QStringLiteral(" ORDER BY t.cod");
        Recordset r;
        if (db.lookup(sql, params, &r) == Found::Failed)
            return false;
        for (; !r.eof(); r.next()) {
            const QString typed = r.text(QStringLiteral("typed"));
            if (!out->contains(typed))
                out->insert(typed, itemOf(r));
        }
        return true;
    });
    if (!ran)
        out->clear();
    return ran;
}
