#pragma once

#include "data/db.h"

#include <QString>

class Workbook;

// The product workbook: one product with its one-level bill of materials on the first
// sheet. The header stands in B1 to B5 and D2 to D5; the lines start on row 7 with the
// material code in column B, its quantity per product in C and, for the reader's eye
// only, a name in D. Both product loaders (the dialog opened from the product list and
// the import form) read it through here, so they agree on the layout and the checks.
namespace product_workbook {

constexpr int kFirstLineRow = 7;
constexpr int kCodeCol = 2;     // B
constexpr int kQuantityCol = 3; // C
constexpr int kNameCol = 4;     // D

// The header cells as the sheet holds them, each converted to text.
struct Header {
    QString gbn; // B1 item group
    QString cod; // B2 product code
    QString nam; // B3 name
    QString kyu; // B4 specification
    QString dan; // B5 unit
    QString ipt; // D2 receipt price
    QString cht; // D3 issue price
    QString stc; // D4 target stock
    QString big; // D5 remark
};
Header readHeader(const Workbook& wb);

// A line's cells as they stand in the sheet, surrounding blanks aside. Nothing else is
// taken off: a minus sign or a quote in a code is checked as written, so a bad cell is
// marked instead of turning silently into another value.
QString cellText(const Workbook& wb, int row, int col);
// A sheet row is a line when both its code and its quantity cell hold something.
bool isLine(const Workbook& wb, int row);

// The quantity check of a bill-of-materials line, wherever one is read or typed: a
// number above 0 that the program can hold (*value gets it).
bool quantityOk(const QString& text, double* value = nullptr);
// The code check of a line: the code is a material on file, in any letter case; *nam
// gets its name and *spelled the code as the item list spells it. A failed look-up is
// Failed, which the forms mark like an unknown code.
Found materialName(Db& db, const QString& cod, QString* nam, QString* spelled = nullptr);
// Whether an item (of either level) already carries the code, in any letter case.
Found codeOnFile(Db& db, const QString& cod);

// The product row (level 1) and one bill-of-materials line (the material code in any
// letter case, stored as the item list spells it); false on failure, the connection's
// last error telling why.
struct Product {
    QString gbn, cod, nam, kyu, dan, big;
    double ipt = 0, cht = 0, stc = 0;
};
bool insertProduct(Db& db, const Product& p);
bool insertLine(Db& db, const QString& product, const QString& material, double cnt);

} // namespace product_workbook
