#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class Db;
class QTemporaryDir;
struct GenOptions;

// One timed case of a benchmark: what it measures and how to run it once.
struct Case {
    const char* label;
    std::function<int()> run; // rows, -1 on failure
    double best = 1e18;
    int rows = 0;
};

// Runs the cases in turn, runs times over, so that a busy machine slows each case alike;
// the best run counts. A failed run is printed with the database's error and gives false.
bool runCases(QList<Case>& cases, int runs, Db& db);

// Runs a query and reads every value of every row as text, as a list would: the number of
// rows, or -1 on failure with the query's error printed.
int readAll(Db& db, const QString& sql, const QVariantList& params);

// openOrGenerate that prints why the database could not be opened.
bool openBenchDb(Db& db, const GenOptions& opt);

// Runs on the offscreen platform unless the caller chose one; call before the QApplication.
void preferOffscreen();

// The program folder: the first argument, else the temporary folder.
QString benchFolder(const QStringList& arguments, const QTemporaryDir& tmp);
