#pragma once

#include <QString>
#include <QStringList>

// The embedded database's files in a program folder: PGM.db and the files SQLite keeps
// beside it (write-ahead log, its shared index, rollback journal).
QStringList embeddedDatabaseFiles(const QString& programDir);

// How many record locks this process holds on the given files (those that exist), as
// the kernel lists them in /proc/locks. SQLite tells other processes that a connection
// is still reading through these locks; -1 when the list cannot be read.
int heldLocks(const QStringList& files);
