#pragma once

#include <QString>

class Db;

// True when the open database already holds any of the program's tables.
// Sets *failed when the check itself could not run.
bool schemaHasTables(Db& db, bool* failed);

// Writes the tables, the view, the settings row and the administrator account
// (chief / chief) into the open, empty database, in one transaction.
bool createSchema(Db& db, QString* error);

// The whole of --init-db: opens the database named by CONPATH.txt in programDir,
// refuses one that already has tables, and creates the schema. Returns a message on failure.
bool initDatabase(const QString& programDir, const QString& serverDatabase, QString* error);
