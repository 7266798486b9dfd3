// The workbook reader on a 10,000-row .xlsx of eight columns (texts, shared and inline,
// and numbers), as an import reads it before any check: readFirstSheet alone, best of
// several runs.
//   bench_workbook
#include "bench_cases.h"

#include "common/workbook_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <xlsxwriter.h>

namespace {

constexpr int kRuns = 9;
constexpr int kSheetRows = 10000;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString path = QDir(tmp.path()).filePath(QStringLiteral("materials.xlsx"));
    const bool written = writeBenchBook(path, [](lxw_worksheet* s) {
        worksheet_write_string(s, 0, 0, "자재등록", nullptr);
        for (int i = 0; i < kSheetRows; ++i) {
            const lxw_row_t r = lxw_row_t(i + 2);
            worksheet_write_string(s, r, 0, QStringLiteral("원자재%1").arg(i % 12).toUtf8().constData(), nullptr);
            worksheet_write_string(s, r, 1, QStringLiteral("BX-%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8().constData(),
                                   nullptr);
            worksheet_write_string(s, r, 2, QStringLiteral("벤치자재 %1").arg(i).toUtf8().constData(), nullptr);
            worksheet_write_string(s, r, 3, QStringLiteral("%1x%2").arg(10 + i % 90).arg(5 + i % 7).toUtf8().constData(),
                                   nullptr);
            worksheet_write_string(s, r, 4, "EA", nullptr);
            worksheet_write_number(s, r, 5, 100 + i % 37 * 10, nullptr);
            worksheet_write_number(s, r, 6, 150.5 + i % 37 * 10, nullptr);
            worksheet_write_number(s, r, 7, i % 20, nullptr);
        }
    });
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    double best = 1e18;
    int rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        const Workbook wb = readFirstSheet(path);
        best = std::min(best, t.nsecsElapsed() / 1e6);
        if (!wb.ok) {
            std::fprintf(stderr, "%s\n", qPrintable(wb.error));
            return 1;
        }
        rows = wb.lastRow - 2;
    }
    std::printf("10,000-row .xlsx, best of %d\n", kRuns);
    const bool met = printLimit("readFirstSheet, 10,000 rows x 8 columns", best, 150);
    return met && rows == kSheetRows ? 0 : 3;
}
