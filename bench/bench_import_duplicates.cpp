// The import forms' sort by key and duplicate check on large sheets: 10,000 and 50,000
// rows of six columns, keys in shuffled order (one repeat in another letter case near the
// end, so the check runs over nearly every row), with the keys the embedded database holds
// them under. Beside it, a plain sort of the keys alone (QStringList, letter case ignored)
// as the floor for the work.
//   bench_import_duplicates
#include "bench_cases.h"

#include "common/grid.h"
#include "common/import_form.h"
#include "data/text_match.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <cstdio>

namespace {

QStringList makeKeys(int n)
{
    QStringList keys;
    keys.reserve(n + 1);
    for (int i = 0; i < n; ++i)
        keys << QStringLiteral("M-%1").arg((qint64(i) * 7919) % n, 6, 10, QLatin1Char('0'));
    keys << QStringLiteral("m-%1").arg(n - 2, 6, 10, QLatin1Char('0'));
    return keys;
}

// A grid as an import leaves it after the read: marker column, key, name, spec, unit.
void fill(Grid& g, const QStringList& keys)
{
    g.clearAll();
    g.setCols(6);
    g.setRows(1);
    g.setRedraw(false);
    for (const QString& k : keys)
        g.addRow({QString(), QString(), QStringLiteral("자재"), k, QStringLiteral("명칭 ") + k, QStringLiteral("EA")});
    g.setRedraw(true);
}

} // namespace

int main(int argc, char** argv)
{
    preferOffscreen();
    QApplication app(argc, argv);
    std::printf("%-8s %14s %14s %10s\n", "rows", "sort+check ms", "bare sort ms", "ratio");
    for (int n : {10000, 50000}) {
        const QStringList keys = makeKeys(n);
        double best = 1e18;
        double bare = 1e18;
        QString found;
        for (int run = 0; run < 5; ++run) {
            Grid g;
            fill(g, keys);
            QElapsedTimer t;
            t.start();
            sortRowsByKey(&g, 3);
            QStringList rowKeys;
            rowKeys.reserve(g.rows() - 1);
            for (int r = 1; r < g.rows(); ++r)
                rowKeys << textmatch::nocaseKey(g.gridModel()->textView(r, 3));
            found = selectFirstDuplicate(&g, 3, rowKeys);
            best = std::min(best, t.nsecsElapsed() / 1e6);

            QStringList plain = keys;
            t.restart();
            std::stable_sort(plain.begin(), plain.end(), [](const QString& a, const QString& b) {
                return a.compare(b, Qt::CaseInsensitive) < 0;
            });
            bare = std::min(bare, t.nsecsElapsed() / 1e6);
        }
        if (found.isEmpty()) {
            std::printf("%-8d the repeated key was not found\n", n);
            return 1;
        }
        std::printf("%-8d %14.1f %14.1f %10.1f\n", n, best, bare, best / bare);
    }
    return 0;
}
