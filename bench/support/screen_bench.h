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
struct ScreenBench {
    explicit ScreenBench(const QStringList& arguments);

    QTemporaryDir tmp;
    QString dir;
    DesktopUi ui;
    AppContext ctx;
    GenOptions opt;
    bool ok = false;
};
