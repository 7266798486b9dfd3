#pragma once

#include "common/ui.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class AppContext;
class BareQuery;
class Db;
class QTemporaryDir;
class QWidget;
struct GenOptions;
struct MovementLine;
enum class Engine;
struct lxw_worksheet;

// One timed case of a benchmark: what it measures and how to run it once.
struct Case {
    const char* label;
    std::function<int()> run; // rows, -1 on failure
    // Untimed, after every run: puts back what a writing case changed, so each run starts
    // from the same database. False on failure.
    std::function<bool()> reset = {};
    double best = 1e18;
    int rows = 0;
};

// Runs the cases in turn, runs times over, so that a busy machine slows each case alike;
// the best run counts (VELTRANE_BENCH_RUNS in the environment asks for more runs). A
// failed run or reset is printed with the database's error and gives false.
bool runCases(QList<Case>& cases, int runs, Db& db);

// One line of a write against its time limit: the best time, the limit and "met" or
// "not met". Returns whether the limit was met.
bool printLimit(const char* label, double ms, double limitMs);

// The lines written as receipt rows straight through the C library, the fastest way the
// engine takes them (one transaction, the movement numbers taken under the table lock; 100
// rows to a statement embedded, 2,000 rows of column arrays a statement on a server)
// without the program's layers: the bare write a save is measured against.
// The numbers lie far above the generated ones; the rows carry `day`. The number of rows,
// -1 on failure with the error printed.
int bareReceipts(BareQuery& bare, Engine engine, const QString& grp, const QString& cst, const QString& day,
                 const QVector<MovementLine>& lines);

// Runs a query and reads every value of every row as text, as a list would: the number of
// rows, or -1 on failure with the query's error printed.
int readAll(Db& db, const QString& sql, const QVariantList& params);

// openOrGenerate that prints why the database could not be opened.
bool openBenchDb(Db& db, const GenOptions& opt);

// Runs on the offscreen platform unless the caller chose one; call before the QApplication.
void preferOffscreen();

// The program folder: the first argument, else the temporary folder.
QString benchFolder(const QStringList& arguments, const QTemporaryDir& tmp);

// The program folder of a benchmark that writes: an embedded database named by the first
// argument is copied into `copy` (with its CONPATH.txt) and the copy's folder returned, so
// the shared benchmark database is never written; a server database and a database
// generated into `tmp` are used as they are. Empty when the copy failed.
QString writableBenchFolder(const QStringList& arguments, const QTemporaryDir& tmp, const QTemporaryDir& copy);

// Writes a one-sheet workbook whose cells `fill` writes; false when it could not be written.
bool writeBenchBook(const QString& path, const std::function<void(lxw_worksheet*)>& fill);

// Answers Yes to every question and keeps the last message, so a save runs unattended.
class YesUi : public Ui {
public:
    void message(const QString&, const QString& text) override { last = text; }
    bool ask(const QString&, const QString&) override { return true; }
    int execModal(QDialog*) override { return 0; }
    QString chooseOpenFile(QWidget*, const QString&, const QString&) override { return {}; }
    bool openFile(const QString&) override { return true; }
    void beep() override { ++beeps; }
    QString last;
    int beeps = 0;
};

// Shows a hidden window and waits for its first paint: the part of opening a list the
// user waits for after the list is read. False when it did not paint.
bool showAndPaint(QWidget& window);

// Gives the context the settings and account every screen benchmark runs under: two
// decimal places for quantities and money, the administrator with every right.
void benchAdministrator(AppContext& ctx);

// The value of TC1's column `col` that has the most movements (ties by the value), or an
// empty text with the reason printed.
QString busiest(Db& db, const char* col);
