#pragma once

#include "bench_db.h"
#include "common/app_context.h"
#include "common/ui.h"

#include <QStringList>
#include <QTemporaryDir>

// What every screen benchmark runs in: the program folder (the first argument, else a
// database generated into a temporary folder), the desktop host, a context with the
// administrator's settings, and the opened database. `ok` is false, with the reason
// printed, when the database could not be opened.
//
// Two options compare one engine's run with another's, since a run sees one engine:
// `--ratios FILE` writes the run's screen/bare ratios to FILE when the benchmark ends,
// and `--against FILE` then prints each screen's ratio beside the one FILE holds for it,
// against the goal that a server's ratio stays within 1.3x the embedded database's.
struct ScreenBench {
    explicit ScreenBench(const QStringList& arguments);
    ~ScreenBench();
    ScreenBench(const ScreenBench&) = delete;
    ScreenBench& operator=(const ScreenBench&) = delete;

    QTemporaryDir tmp;
    QString ratiosFile;
    QString againstFile;
    QString dir;
    DesktopUi ui;
    AppContext ctx;
    GenOptions opt;
    bool ok = false;
};

