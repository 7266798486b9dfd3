#pragma once

#include <QString>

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

} // namespace textmatch
