#pragma once

#include <QString>

class Db;

// The longest partner or location name and item code the program takes, in UTF-16 units
// (at most 765 bytes in UTF-8). Every index that carries such keys holds two of them and a
// date well within PostgreSQL's limit of 2,704 bytes an index row; a longer key is refused
// with a message of the program's own on both engines, never by the server's error.
inline constexpr int kMaxKeyChars = 255;
inline bool keyTooLong(const QString& key)
{
    return key.size() > kMaxKeyChars;
}
// The refusal of a key too long; `subject` carries its particle ("코드는", "거래처명은").
inline QString keyTooLongMessage(const QString& subject)
{
    return subject + QStringLiteral(" %1자를 넘을 수 없습니다!").arg(kMaxKeyChars);
}

// True when the open database already holds any of the program's tables.
// Sets *failed when the check itself could not run.
bool schemaHasTables(Db& db, bool* failed);

// Writes the tables, the view, the settings row and the administrator account
// (chief / chief) into the open, empty database, in one transaction.
bool createSchema(Db& db, QString* error);

// The whole of --init-db: opens the database named by CONPATH.txt in programDir,
// refuses one that already has tables, and creates the schema. Returns a message on failure.
bool initDatabase(const QString& programDir, const QString& serverDatabase, QString* error);
