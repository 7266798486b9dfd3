#include "file_locks.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <sys/stat.h>

#include <utility>

QStringList embeddedDatabaseFiles(const QString& programDir)
{
    const QString db = QDir(programDir).filePath(QStringLiteral("PGM.db"));
    return {db, db + QStringLiteral("-wal"), db + QStringLiteral("-shm"), db + QStringLiteral("-journal")};
}

int heldLocks(const QStringList& files)
{
    // Files are told apart by device and inode, both as stat reports them, for the named
    // files as for the open descriptors: a descriptor may reach a file through a link or
    // a name other than the one given.
    QSet<std::pair<quint64, quint64>> wanted;
    for (const QString& f : files) {
        struct stat st;
        if (::stat(QFile::encodeName(f).constData(), &st) == 0)
            wanted.insert({quint64(st.st_dev), quint64(st.st_ino)});
    }
    // /proc/locks is not read here: the kernel writes it in several reads, and a lock
    // another process takes or drops between two of them lists this process's locks twice.
    // A descriptor's fdinfo is written at once and lists, one "lock:" line each, the locks
    // this process took through that descriptor or one duplicated from it:
    //   "lock:\t1: POSIX  ADVISORY  READ 4711 fe:00:131075 128 128"
    // Another descriptor opened on the same file does not show them, so every descriptor
    // on the files is read. The number in front counts the descriptor's lines; without it
    // a lock reads the same under each descriptor that shows it and is counted once.
    const QDir fds(QStringLiteral("/proc/self/fd"));
    if (!fds.exists())
        return -1;
    QSet<QByteArray> locks;
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
        struct stat st;
        if (::stat(QFile::encodeName(fds.filePath(fd)).constData(), &st) != 0
            || !wanted.contains({quint64(st.st_dev), quint64(st.st_ino)}))
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue; // closed since the folder was listed: it holds nothing any more
        for (const QByteArray& line : info.readAll().split('\n')) {
            if (!line.startsWith("lock:"))
                continue;
            const QByteArray lock = line.mid(5).trimmed();
            locks.insert(lock.mid(lock.indexOf(':') + 1).simplified());
        }
    }
    return int(locks.size());
}
