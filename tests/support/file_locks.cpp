#include "file_locks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>

#include <sys/stat.h>

QStringList embeddedDatabaseFiles(const QString& programDir)
{
    const QString db = QDir(programDir).filePath(QStringLiteral("PGM.db"));
    return {db, db + QStringLiteral("-wal"), db + QStringLiteral("-shm"), db + QStringLiteral("-journal")};
}

int heldLocks(const QStringList& files)
{
    // By inode number alone: on a layered file system the device a lock is listed under
    // need not be the one stat reports.
    QSet<QString> inodes;
    for (const QString& f : files) {
        struct stat st;
        if (::stat(QFile::encodeName(f).constData(), &st) == 0)
            inodes.insert(QString::number(quint64(st.st_ino)));
    }
    QFile list(QStringLiteral("/proc/locks"));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // "1: POSIX  ADVISORY  READ 4711 08:02:131075 128 128"; a waiting request is listed
    // under the lock it waits for with "->" before its kind.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    int held = 0;
    for (const QByteArray& line : list.readAll().split('\n')) {
        const QStringList fields = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.value(1) == QLatin1String("->"))
            continue;
        if (fields.size() >= 6 && fields.at(4) == pid && inodes.contains(fields.at(5).section(QLatin1Char(':'), -1)))
            ++held;
    }
    return held;
}
