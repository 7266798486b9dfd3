// The workbook reader on a 10,000-row .xlsx of eight columns (texts, shared and inline,
// and numbers), as an import reads it before any check: readFirstSheet alone, best of
// several runs, against the same read through the general XML parser alone (runs taken in
// turn, so a busy machine slows both alike). The quick reading must take both large parts
// itself and give the general parser's cells exactly. With "quick" or "general" only that
// reading runs (to count its instructions under callgrind).
//   bench_workbook [runs] [quick|general]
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
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : kRuns;
    const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    double best[2] = {1e18, 1e18};
    Workbook read[2];
    const XmlReading readings[2] = {XmlReading::Quick, XmlReading::General};
    for (int run = 0; run < runs; ++run) {
        for (int i = 0; i < 2; ++i) {
            if ((i == 0 && only == "general") || (i == 1 && only == "quick"))
                continue;
            QElapsedTimer t;
            t.start();
            read[i] = readFirstSheet(path, readings[i]);
            best[i] = std::min(best[i], t.nsecsElapsed() / 1e6);
            if (!read[i].ok) {
                std::fprintf(stderr, "%s\n", qPrintable(read[i].error));
                return 1;
            }
        }
    }
    std::printf("10,000-row .xlsx, best of %d\n", runs);
    if (!only.isEmpty()) {
        std::printf("%-44s %9.2f ms\n", only.constData(), std::min(best[0], best[1]));
        return 0;
    }
    const Workbook quickOnly = readFirstSheet(path, XmlReading::QuickOnly);
    if (!quickOnly.ok || !(quickOnly == read[1]) || !(read[0] == read[1])) {
        std::fprintf(stderr, "the quick reading differs from the general parser's: %s\n", qPrintable(quickOnly.error));
        return 1;
    }
    // 141 ms was the reading before its bounds were added.
    const bool met = printLimit("readFirstSheet, 10,000 rows x 8 columns", best[0], 141);
    std::printf("  %-42s %9.2f ms\n", "the same through the general parser alone", best[1]);
    return met && read[0].lastRow - 2 == kSheetRows ? 0 : 3;
}
