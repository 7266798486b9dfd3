#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

class Db;

// Names, codes and searched texts compare without letter case, as users type them; the
// stored spelling is what the master rows hold. These write that comparison once per
// engine, so no query spells it out itself. Each returns an SQL fragment with one `?`.
//
// SQLite: the NOCASE collation (the key columns already carry it, so their indexes serve).
// PostgreSQL: lower() on both sides (indexes on lower(...) serve the keys) and ILIKE; the
// backslash is no escape character in a search, so "A\B" finds "A\B" on both engines,
// while % and _ stay wildcards.
namespace textmatch {

// column equals the bound text, letter case ignored.
QString eq(const Db& db, const QString& column);
// column equals another expression (a joined list of typed keys), letter case ignored.
QString eqTo(const Db& db, const QString& column, const QString& other);
// column contains the bound pattern (see contains()), letter case ignored.
QString like(const Db& db, const QString& column);
// The pattern that finds text anywhere in a column: %text%.
QString contains(const QString& text);

// Sort key of a name, code or category: ASCII letters folded to lower case, then the
// bytes in order, so "a3" comes before "B4" and both engines list rows in one order
// whatever the server's collation.
QString orderKey(const Db& db, const QString& column);
// The keys of several columns for an ORDER BY: "k1, k2, ...".
QString orderKeys(const Db& db, const QStringList& columns);
// The distinct values of a column, one per key as eq() compares them (so an entry bound
// to eq() finds its own spellings and no other entry's), in orderKey() order, each in the
// spelling that sorts first byte by byte ("A" for "A" and "a"). `fromWhere` is the rest of
// the query ("TB2 WHERE lev = ?").
QString distinctValues(const Db& db, const QString& column, const QString& fromWhere);

// Which two spellings name one record is the database's to say, never a folding of the
// program's own: the embedded database's NOCASE folds ASCII letters only, while a server's
// lower() folds by its locale (and neither joins U+00B5 with U+03BC, as Unicode folding
// would). Every grouping, duplicate check and look-up of names or codes in memory goes
// through these keys.
//
// The key of each text, in the texts' order: two texts are one name or code exactly when
// their keys are equal. SQLite: ASCII letters folded; PostgreSQL: the server's lower(), the
// expression its unique indexes use, asked once for the whole list. False, with the
// engine's message in db.lastError(), when the server could not be asked; *out is then
// left empty.
bool keys(Db& db, const QStringList& texts, QStringList* out);
// The embedded database's key of a text (its NOCASE): ASCII A-Z folded, all else as it is.
QString nocaseKey(QStringView text);
// The order of orderKey() in memory: ASCII letters folded, then code points in order.
// Negative, zero (texts that differ in ASCII letter case only) or positive.
int compareInOrder(QStringView a, QStringView b);

} // namespace textmatch
