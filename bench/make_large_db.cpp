// Writes the benchmark database into a program folder:
//   make_large_db <program folder> [server database name]
// Without CONPATH.txt the folder gets "S" and an embedded PGM.db; an existing CONPATH.txt
// naming a server fills that server's database (which must exist and may hold the fresh
// schema or nothing). A database that already holds movements is left as it is.
#include "bench_db.h"

#include "data/db.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: make_large_db <program folder> [server database]\n");
        return 2;
    }
    const QString dir = QDir(args.at(1)).absolutePath();
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(dir));
        return 1;
    }
    Db db(dir);
    if (args.size() > 2)
        db.setServerDatabase(args.at(2));
    GenOptions opt;
    opt.progress = [](qint64 done, qint64 total) {
        std::fprintf(stderr, "\r%lld / %lld movements", done, total);
        if (done == total)
            std::fprintf(stderr, "\n");
    };
    QString error;
    if (!openOrGenerate(db, opt, &error)) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s\n", qPrintable(db.db_str()));
    return 0;
}
