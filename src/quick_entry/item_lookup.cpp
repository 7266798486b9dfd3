#include "quick_entry/item_lookup.h"

#include "data/text_match.h"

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
    const Found f = db.query(sql, params, &r);
    if (f == Found::Row && out) {
        out->gbn = r.text(QStringLiteral("gbn"));
        out->cod = r.text(QStringLiteral("cod"));
        out->nam = r.text(QStringLiteral("nam"));
        out->kyu = r.text(QStringLiteral("kyu"));
        out->dan = r.text(QStringLiteral("dan"));
        out->ipt = r.number(QStringLiteral("ipt"));
    }
    return f;
}
