/*
 * Reads and stores the product workbook. readHeader takes the header cells by fixed position.
 * cellText and isLine decide which rows are lines. quantityOk and materialName check a line's
 * quantity and its code. codeOnFile tests whether a product code is already taken. insertProduct
 * and insertLine write the product row and its lines to TB2 and LK1.
 */
#include "master/product_workbook.h"

#include "common/workbook_reader.h"
#include "data/movement_rules.h"
#include "data/text_match.h"

namespace product_workbook {

Header readHeader(const Workbook& wb)
{
    Header h;
    // cell takes row then column, so B1 is (1, 2) and D2 is (2, 4). Header cells are not trimmed,
    // unlike cellText.
    h.gbn = wb.cell(1, 2);
    h.cod = wb.cell(2, 2);
    h.nam = wb.cell(3, 2);
    h.kyu = wb.cell(4, 2);
    h.dan = wb.cell(5, 2);
    h.ipt = wb.cell(2, 4);
    h.cht = wb.cell(3, 4);
    h.stc = wb.cell(4, 4);
    h.big = wb.cell(5, 4);
    return h;
}

QString cellText(const Workbook& wb, int row, int col)
{
    return wb.cell(row, col).trimmed();
}

bool isLine(const Workbook& wb, int row)
{
    // A row holding only a name in column D, or only one of code and quantity, is not a line.
    return !cellText(wb, row, kCodeCol).isEmpty() && !cellText(wb, row, kQuantityCol).isEmpty();
}

bool quantityOk(const QString& text, double* value)
{
    // A per-unit quantity may be finer than the places quantities are shown with.
    return checkQuantity(LineRule::Workbook, text, kUnrounded, value).ok;
}

Found materialName(Db& db, const QString& cod, QString* nam, QString* spelled)
{
    Recordset r;
    // lev = 0 keeps the look-up to materials.
    const Found f = db.query(QStringLiteral("SELECT cod, nam FROM TB2 WHERE lev = 0 AND ")
                                 + textmatch::eq(db, QStringLiteral("cod")),
                             {cod}, &r);
    // The outputs are written only when a row was found. Column 0 is the code as the item list
    // spells it, and column 1 is the name.
    if (f == Found::Row && nam)
        *nam = r.value(1).toString();
    if (f == Found::Row && spelled)
        *spelled = r.value(0).toString();
    return f;
}

Found codeOnFile(Db& db, const QString& cod)
{
    // There is no level test, so a material and a product code are both counted as taken.
    return db.query(QStringLiteral("SELECT cod FROM TB2 WHERE ") + textmatch::eq(db, QStringLiteral("cod")), {cod});
}

bool insertProduct(Db& db, const Product& p)
{
    // The level is fixed at 1. Any non-negative count from exec counts as success.
    return db.exec(QStringLiteral("INSERT INTO TB2 (lev, gbn, cod, nam, kyu, dan, ipt, cht, stc, big)"
                                  " VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {p.gbn, p.cod, p.nam, p.kyu, p.dan, p.ipt, p.cht, p.stc, p.big})
        >= 0;
}

bool insertLine(Db& db, const QString& product, const QString& material, double cnt)
{
    // The line carries the material code as the item list spells it, so the bill of
    // materials joins its items exactly on every engine.
    const int n = db.exec(QStringLiteral("INSERT INTO LK1 (mcod, scod, cnt) SELECT ?, cod, ? FROM TB2 WHERE lev = 0 AND ")
                              + textmatch::eq(db, QStringLiteral("cod")),
                          {product, cnt, material});
    // No material matched, so nothing was inserted and the connection's last error names the code.
    if (n == 0)
        db.setLastError(QStringLiteral("[") + material + QStringLiteral("] 등록된 자재코드가 아닙니다."));
    return n == 1;
}

} // namespace product_workbook
