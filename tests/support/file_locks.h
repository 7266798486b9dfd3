#pragma once

#include <QString>
#include <QStringList>

// The embedded database's files in a program folder: PGM.db and the files SQLite keeps
// beside it (write-ahead log, its shared index, rollback journal).
QStringList embeddedDatabaseFiles(const QString& programDir);

// How many record locks this process holds on the given files (those that exist), as the
// kernel lists them in the fdinfo of the process's descriptors on those files. SQLite tells
// other processes that a connection is still reading through these locks, and a process
// drops all of its locks on a file as soon as it closes any descriptor on that file, so
// the count falls when something opens and closes one of them. -1 when the process's
// descriptors cannot be listed.
int heldLocks(const QStringList& files);
