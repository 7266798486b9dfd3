#include "common/app_context.h"
#include "common/workbook_reader.h"
#include "form_helpers.h"
#include "scripted_ui.h"

#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>

class TstWorkbookReader : public QObject {
    Q_OBJECT
private slots:
    // The same sheet saved in both formats must read the same: texts (shared, rich and
    // inline), numbers in plain form, dates as yyyy-mm-dd, formulas as their value.
    void cells_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("text");
        struct Case {
            const char* name;
            int row;
            int col;
            const char* text;
        };
        const Case cases[] = {
            {"header in hangul", 4, 2, "품명"},
            {"shared text", 5, 1, "A-001"},
            {"text split into runs", 5, 2, "볼트 M8"},
            {"integer", 5, 3, "120"},
            {"decimal", 5, 4, "1234.5"},
            {"date", 5, 5, "2024-01-05"},
            {"empty cell inside the range", 5, 6, ""},
            {"formula gives its value", 5, 7, "148140"},
            {"formula giving a date", 5, 8, "2024-01-06"},
            {"formula giving text", 6, 7, "급함!"},
            {"boolean", 8, 7, "TRUE"},
            {"digits stored as text keep their zeros", 6, 1, "00123"},
            {"rich text without its reading aid", 6, 2, "굵은 너트"},
            {"negative integer", 6, 3, "-3"},
            {"fraction", 6, 4, "0.25"},
            {"empty row inside the range", 7, 1, ""},
            {"large number without exponent", 8, 3, "1000000"},
            {"negative decimal", 8, 4, "-12.75"},
            {"date in a korean custom format", 8, 5, "2024-02-29"},
            {"inline text", 8, 6, "인라인 마지막"},
            {"above the used range", 1, 1, ""},
            {"right of the used range", 5, 9, ""},
        };
        for (const char* file : {"basic.xlsx", "basic.xls"})
            for (const Case& c : cases)
                QTest::addRow("%s: %s", file, c.name) << fixture(QString::fromLatin1(file)) << c.row << c.col
                                                      << QString::fromUtf8(c.text);
    }
    void cells()
    {
        QFETCH(QString, file);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, text);
        const Workbook wb = readFirstSheet(file);
        QVERIFY2(wb.ok, qPrintable(wb.error));
        QCOMPARE(wb.cell(row, col), text);
    }

    // The used range starts on row 4 and holds an empty row; the rows are read to the real
    // last row, and the second sheet is never looked at.
    void usedRange_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("lastCol");
        QTest::newRow("xlsx starting on row 4") << fixture("basic.xlsx") << 4 << 8 << 8;
        QTest::newRow("xls starting on row 4") << fixture("basic.xls") << 4 << 8 << 8;
        QTest::newRow("xlsx from row 1") << fixture("dates.xlsx") << 1 << 6 << 1;
    }
    void usedRange()
    {
        QFETCH(QString, file);
        QFETCH(int, firstRow);
        QFETCH(int, lastRow);
        QFETCH(int, lastCol);
        const Workbook wb = readFirstSheet(file);
        QVERIFY2(wb.ok, qPrintable(wb.error));
        QCOMPARE(wb.firstRow, firstRow);
        QCOMPARE(wb.lastRow, lastRow);
        QCOMPARE(wb.lastCol, lastCol);
    }

    // Cells arrive in any order (formula results of an .xls come after the plain cells);
    // only the cells present are kept, the last text given for a cell counts, and the used
    // range is exact.
    void cellsInAnyOrder()
    {
        Workbook wb;
        QVERIFY(wb.setCell(7, 16384, QStringLiteral("far right")));
        QVERIFY(wb.setCell(3, 2, QStringLiteral("first")));
        QVERIFY(wb.setCell(3, 2, QStringLiteral("second")));
        QVERIFY(wb.setCell(5, 1, QString())); // an empty text is no cell
        QVERIFY(wb.setCell(3, 1, QStringLiteral("left")));
        QCOMPARE(wb.cell(3, 2), QStringLiteral("second")); // looked up while still reading
        wb.finish();
        QCOMPARE(wb.cell(3, 2), QStringLiteral("second"));
        QCOMPARE(wb.cell(3, 1), QStringLiteral("left"));
        QCOMPARE(wb.cell(7, 16384), QStringLiteral("far right"));
        QCOMPARE(wb.cell(7, 16383), QString());
        QCOMPARE(wb.cell(5, 1), QString());
        QCOMPARE(QList<int>({wb.firstRow, wb.lastRow, wb.lastCol}), QList<int>({3, 7, 16384}));
    }

    // Error values (#N/A, #REF!, #DIV/0!) are no text: they read empty, yet the cell holds
    // something, in both formats.
    void errorValues_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("xlsx") << fixture("admin/partners_errors.xlsx");
        QTest::newRow("xls") << fixture("admin/partners_errors.xls");
    }
    void errorValues()
    {
        QFETCH(QString, path);
        const Workbook wb = readFirstSheet(path);
        QVERIFY2(wb.ok, qPrintable(wb.error));
        struct Expect {
            int row, col;
            QString text;
            bool error, filled;
        };
        for (const Expect& e : {Expect{3, 2, "", true, true}, Expect{4, 1, "", true, true}, Expect{5, 3, "", true, true},
                                Expect{5, 4, "", true, true}, Expect{5, 2, "Good", false, true},
                                Expect{5, 5, "", false, false}, Expect{3, 1, "매입입고", false, true}}) {
            QCOMPARE(wb.cell(e.row, e.col), e.text);
            QCOMPARE(wb.isError(e.row, e.col), e.error);
            QCOMPARE(wb.filled(e.row, e.col), e.filled);
        }
        QCOMPARE(QList<int>({wb.firstRow, wb.lastRow, wb.lastCol}), QList<int>({1, 5, 6}));
    }

    // Dates, date-times and times by their cell format, in both date systems, including the
    // days around the 29 February 1900 that the 1900 system counts.
    void dates_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        for (const char* file : {"dates.xlsx", "dates.xls", "dates1904.xlsx"}) {
            const QString path = fixture(QString::fromLatin1(file));
            QTest::addRow("%s: leap day", file) << path << 1 << "2024-02-29";
            QTest::addRow("%s: date and time", file) << path << 2 << "2024-01-05 13:45:30";
            QTest::addRow("%s: time", file) << path << 3 << "07:30:00";
            QTest::addRow("%s: serial in a number format stays a number", file) << path << 4 << "45296";
        }
        for (const char* file : {"dates.xlsx", "dates.xls"}) {
            const QString path = fixture(QString::fromLatin1(file));
            QTest::addRow("%s: before the phantom day", file) << path << 5 << "1900-02-28";
            QTest::addRow("%s: after the phantom day", file) << path << 6 << "1900-03-01";
        }
    }
    void dates()
    {
        QFETCH(QString, file);
        QFETCH(int, row);
        QFETCH(QString, text);
        const Workbook wb = readFirstSheet(file);
        QVERIFY2(wb.ok, qPrintable(wb.error));
        QCOMPARE(wb.cell(row, 1), text);
    }

    // A file that cannot be read is a message and no cells at all, never part of a sheet.
    void unreadable_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("detail");
        QTest::newRow("truncated package") << fixture("truncated.xlsx") << "손상";
        QTest::newRow("missing file") << fixture("no_such_file.xlsx") << "파일이 없습니다";
        QTest::newRow("no file chosen") << QString() << "지정되지";
        QTest::newRow("part unpacking to over 200 MB") << fixture("bomb.xlsx") << "너무 큽니다";
        QTest::newRow("text file named .xls") << QStringLiteral("TEXT") << "형식이 아닙니다";
    }
    void unreadable()
    {
        QFETCH(QString, file);
        QFETCH(QString, detail);
        QTemporaryDir dir;
        if (file == QLatin1String("TEXT")) {
            file = dir.filePath(QStringLiteral("메모.xls"));
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("code,name\nA-1,bolt\n");
        }
        const Workbook wb = readFirstSheet(file);
        QVERIFY(!wb.ok);
        QVERIFY2(wb.error.startsWith(QStringLiteral("엑셀파일을 읽지 못하였습니다!")), qPrintable(wb.error));
        QVERIFY2(wb.error.contains(detail), qPrintable(wb.error));
        QVERIFY(wb.isEmpty());
        QCOMPARE(wb.firstRow, 0);
        QCOMPARE(wb.lastCol, 0);
        QCOMPARE(wb.cell(5, 1), QString());
    }

    // Users rename files and keep them in folders with Korean names: the content decides
    // the format and the path reaches both readers intact.
    void hangulPathsAndSwappedExtensions()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("재고 자료"));
        QVERIFY(QDir().mkpath(folder));
        const QString asXls = folder + QStringLiteral("/입고 목록.xls");
        const QString asXlsx = folder + QStringLiteral("/입고 목록(구).xlsx");
        QVERIFY(QFile::copy(fixture("basic.xlsx"), asXls));
        QVERIFY(QFile::copy(fixture("basic.xls"), asXlsx));
        for (const QString& path : {asXls, asXlsx}) {
            const Workbook wb = readFirstSheet(path);
            QVERIFY2(wb.ok, qPrintable(wb.error));
            QCOMPARE(wb.cell(8, 2), QStringLiteral("와셔"));
        }
    }

    // The chooser hands back what the user picked (nothing on cancel); its filter shows the
    // familiar label and really lists .xls and .xlsx files.
    void chooser()
    {
        ScriptedUi ui;
        AppContext ctx(QDir::tempPath(), &ui);
        ui.files << QStringLiteral("/data/입고.xlsx");
        QCOMPARE(chooseWorkbook(ctx, nullptr), QStringLiteral("/data/입고.xlsx"));
        QCOMPARE(chooseWorkbook(ctx, nullptr), QString());
        QCOMPARE(ui.lastFilters.last(), workbookFilter());
        QVERIFY(workbookFilter().startsWith(QStringLiteral("엑셀파일(*.xls,*.xlsx)")));

        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilter(workbookFilter());
        auto* model = dialog.findChild<QFileSystemModel*>();
        QVERIFY(model);
        QCOMPARE(model->nameFilters(), QStringList({QStringLiteral("*.xls"), QStringLiteral("*.xlsx")}));
    }
};

QTEST_MAIN(TstWorkbookReader)
#include "tst_workbook_reader.moc"
