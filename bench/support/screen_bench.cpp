/*
 * Sets up a screen benchmark and, when it ends, can save or compare the run's screen/bare ratios.
 * The constructor takes the `--ratios` and `--against` file names from the arguments and strips
 * both options with their files before `benchFolder` sees the rest. It then applies the
 * administrator's settings and opens the database, recording the outcome in `ok`. The destructor
 * acts only when `ok` is set: it writes `printedRatios()` as "label<TAB>ratio" lines, then prints
 * them against the other engine's file.
 */
#include "screen_bench.h"

#include "bare_query.h"
#include "bench_cases.h"

#include <QFile>
#include <QHash>
#include <QTextStream>
#include <cstdio>

namespace {

// Each option is followed by its file name in the argument list.
const QString kRatios = QStringLiteral("--ratios");
const QString kAgainst = QStringLiteral("--against");

// The file named after `option`, empty without one.
QString optionFile(const QStringList& arguments, const QString& option)
{
    const qsizetype at = arguments.indexOf(option);
    // An option given as the last argument has no file, so the result is empty and that feature
    // stays off. For example, with ["--ratios"], at is 0 and 1 is not below the size of 1.
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
}

// The arguments without the comparison options and their files.
QStringList withoutRatioOptions(const QStringList& arguments)
{
    QStringList out;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // Skipping the file as well keeps an option's file from being read as the program folder.
        // For example, ["dir", "--ratios", "r.txt"] becomes ["dir"].
        if (arguments.at(i) == kRatios || arguments.at(i) == kAgainst)
            ++i; // and its file
        else
            out << arguments.at(i);
    }
    return out;
}

// Prints each ratio beside the same label's in `against` (lines "label<TAB>ratio") with the
// goal and "met" or "not met".
void printRatiosAgainst(const QList<PrintedRatio>& ratios, const QString& against)
{
    QFile file(against);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(against));
        return;
    }
    QHash<QString, double> other;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // The last tab splits the line, so a label may itself hold tabs. A tab at position 0 means
        // an empty label, and that line is dropped like one whose tail is no number.
        const qsizetype tab = line.lastIndexOf(QLatin1Char('\t'));
        bool number = false;
        const double ratio = tab > 0 ? line.mid(tab + 1).toDouble(&number) : 0;
        if (number)
            other.insert(line.left(tab), ratio);
    }
    constexpr double kGoal = 1.3;
    std::printf("ratios against %s (this run's ratio at most %.1fx the ratio there):\n", qPrintable(against), kGoal);
    for (const PrintedRatio& r : ratios) {
        const auto it = other.constFind(r.label);
        // A label missing from the file, or a ratio of zero or less, cannot be divided by, so it
        // is shown without a comparison.
        if (it == other.cend() || it.value() <= 0) {
            std::printf("%-44s %6.2fx, none there\n", qPrintable(r.label), r.ratio);
            continue;
        }
        // For example, 2.6 here against 2.0 there gives 1.3, which still meets the goal because
        // the test is at most 1.3.
        const double times = r.ratio / it.value();
        const bool ok = times <= kGoal;
        std::printf("%-44s %6.2fx vs %6.2fx  %5.2fx  goal <= %.1fx  %s\n", qPrintable(r.label), r.ratio, it.value(), times,
                    kGoal, ok ? "met" : "not met");
    }
}

} // namespace

// Members are built in the header's declaration order. `tmp` exists before `benchFolder` may
// generate into it, and `dir` and `ui` exist before `ctx` takes them.
ScreenBench::ScreenBench(const QStringList& arguments)
    : ratiosFile(optionFile(arguments, kRatios))
    , againstFile(optionFile(arguments, kAgainst))
    , dir(benchFolder(withoutRatioOptions(arguments), tmp))
    , ctx(dir, &ui)
{
    benchAdministrator(ctx);
    // Left false, it makes the destructor write and compare nothing.
    ok = openBenchDb(ctx.db(), opt);
}

ScreenBench::~ScreenBench()
{
    if (!ok)
        return;
    if (!ratiosFile.isEmpty()) {
        QFile file(ratiosFile);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            QTextStream out(&file);
            for (const PrintedRatio& r : printedRatios())
                out << r.label << '\t' << QString::number(r.ratio, 'g', 17) << '\n';
        } else {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(ratiosFile));
        }
    }
    // With both options, the comparison uses this run's ratios, not the file just written.
    if (!againstFile.isEmpty())
        printRatiosAgainst(printedRatios(), againstFile);
}
