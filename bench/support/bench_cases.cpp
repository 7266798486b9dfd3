#include "bench_cases.h"

#include "bench_db.h"
#include "data/db.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

bool runCases(QList<Case>& cases, int runs, Db& db)
{
    for (int run = 0; run < runs; ++run) {
        for (Case& c : cases) {
            QElapsedTimer t;
            t.start();
            const int rows = c.run();
            const double ms = t.nsecsElapsed() / 1e6;
            if (rows < 0) {
                std::fprintf(stderr, "%s failed: %s\n", c.label, qPrintable(db.lastError()));
                return false;
            }
            c.rows = rows;
            c.best = std::min(c.best, ms);
        }
    }
    return true;
}

bool openBenchDb(Db& db, const GenOptions& opt)
{
    QString error;
    if (!openOrGenerate(db, opt, &error)) {
        std::fprintf(stderr, "database: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString benchFolder(const QStringList& arguments, const QTemporaryDir& tmp)
{
    return arguments.size() > 1 ? arguments.at(1) : tmp.path();
}
