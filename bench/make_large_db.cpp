// Writes the benchmark database into a program folder:
//   make_large_db <program folder> [server database name] [--movements N]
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
    QStringList args = app.arguments();
    GenOptions opt;
    const int flag = int(args.indexOf(QStringLiteral("--movements")));
    if (flag > 0) {
        bool ok = false;
        opt.movements = flag + 1 < args.size() ? args.at(flag + 1).toLongLong(&ok) : 0;
        if (!ok || opt.movements < 1) {
            std::fprintf(stderr, "--movements needs a positive number\n");
            return 2;
        }
        args.remove(flag, 2);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: make_large_db <program folder> [server database] [--movements N]\n");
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
