/*
 * Checks how readFirstSheet turns .xlsx and .xls files into a Workbook of cell texts, a used range
 * and an error message. Each slot builds its own Workbook, so no state is shared between tests and
 * no init or cleanup is needed. The _data slots list the rows, and the test slots fetch one row at
 * a time. The cases cover cell texts, used ranges, cells set out of order, error values, both date
 * systems, refused files, renamed files under Korean paths, the quick scanner against the general
 * XML parser, and the file chooser.
 */
#include "common/app_context.h"
#include "common/workbook_reader.h"
#include "form_helpers.h"
#include "scripted_ui.h"
#include "zip_parts.h"

#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>

// Holds no members. Fixtures are found by name through fixture(), and any file written during a
// test goes into a QTemporaryDir that is removed when the test ends.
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
        // Rows and columns count from 1, so (1, 1) is A1, the same cell that quickScanner reads
        // through cell(1, 1).
        struct Case {
            const char* name;
            int row;
            int col;
            const char* text;
        };
        // The used range of basic covers rows 4 to 8 and columns up to 8, so the last two cases
        // lie outside it and must read empty rather than fail.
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
        // Each of the 22 cases is added once per format, giving 44 rows with names such as
        // "basic.xls: integer". Both files must therefore give identical texts.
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
        // Absent cells are compared with QString::fromUtf8(""). QString equality treats an empty
        // and a null string as equal, so a reader returning either one passes.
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
        // Both basic files end at row 8 and column 8, which matches the highest row and column of
        // the cells that cells_data expects to be filled.
        QTest::newRow("xlsx starting on row 4") << fixture("basic.xlsx") << 4 << 8 << 8;
        QTest::newRow("xls starting on row 4") << fixture("basic.xls") << 4 << 8 << 8;
        // dates.xlsx holds only column 1, rows 1 to 6, which are the rows that dates() reads.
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
        // Built by hand through setCell rather than from a file. Every setCell call here must
        // return true, including the one with empty text.
        Workbook wb;
        // Column 16384 is XFD, the last column of a sheet: 24·676 + 6·26 + 4. It must be stored
        // like any other column.
        QVERIFY(wb.setCell(7, 16384, QStringLiteral("far right")));
        QVERIFY(wb.setCell(3, 2, QStringLiteral("first")));
        // A second text for the same cell replaces the first; it is not kept alongside it.
        QVERIFY(wb.setCell(3, 2, QStringLiteral("second")));
        // An empty text creates no cell, so row 5 must not appear in the range or in cell lookups.
        QVERIFY(wb.setCell(5, 1, QString())); // an empty text is no cell
        QVERIFY(wb.setCell(3, 1, QStringLiteral("left")));
        // Lookups must already work before finish() is called.
        QCOMPARE(wb.cell(3, 2), QStringLiteral("second")); // looked up while still reading
        wb.finish();
        QCOMPARE(wb.cell(3, 2), QStringLiteral("second"));
        QCOMPARE(wb.cell(3, 1), QStringLiteral("left"));
        QCOMPARE(wb.cell(7, 16384), QStringLiteral("far right"));
        QCOMPARE(wb.cell(7, 16383), QString());
        QCOMPARE(wb.cell(5, 1), QString());
        // The range comes only from the cells present: the first row is 3, the last row is 7, and
        // the last column is 16384 from the far-right cell.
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
        // Error cells read as empty text, yet isError and filled are both true. Cell (5, 5) also
        // reads empty but has filled false, and that flag is what separates it from an error cell.
        for (const Expect& e : {Expect{3, 2, "", true, true}, Expect{4, 1, "", true, true}, Expect{5, 3, "", true, true},
                                Expect{5, 4, "", true, true}, Expect{5, 2, "Good", false, true},
                                Expect{5, 5, "", false, false}, Expect{3, 1, "매입입고", false, true}}) {
            QCOMPARE(wb.cell(e.row, e.col), e.text);
            QCOMPARE(wb.isError(e.row, e.col), e.error);
            QCOMPARE(wb.filled(e.row, e.col), e.filled);
        }
        // The expected range reaches column 6, which is wider than any cell checked above.
        QCOMPARE(QList<int>({wb.firstRow, wb.lastRow, wb.lastCol}), QList<int>({1, 5, 6}));
    }

    // Dates, date-times and times by their cell format, in both date systems, including the
    // days around the 29 February 1900 that the 1900 system counts.
    void dates_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        // Rows 1 to 4 are checked in all three files, the 1904-system file included, so each file
        // must give the same text from its own date system.
        for (const char* file : {"dates.xlsx", "dates.xls", "dates1904.xlsx"}) {
            const QString path = fixture(QString::fromLatin1(file));
            QTest::addRow("%s: leap day", file) << path << 1 << "2024-02-29";
            QTest::addRow("%s: date and time", file) << path << 2 << "2024-01-05 13:45:30";
            QTest::addRow("%s: time", file) << path << 3 << "07:30:00";
            // A date serial stored in a number format is not a date. It must come out as the plain
            // number, not converted.
            QTest::addRow("%s: serial in a number format stays a number", file) << path << 4 << "45296";
        }
        // Rows 5 and 6 are asked of the two 1900-system files only. They hold the days on either
        // side of the phantom leap day that the 1900 system counts.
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
        // Each detail is a fragment that must appear in the message after the common prefix
        // checked in unreadable().
        QTest::newRow("truncated package") << fixture("truncated.xlsx") << "손상";
        QTest::newRow("missing file") << fixture("no_such_file.xlsx") << "파일이 없습니다";
        // A null path stands for a cancelled choice and must give its own message rather than an
        // attempt to open a file.
        QTest::newRow("no file chosen") << QString() << "지정되지";
        QTest::newRow("part unpacking to over 200 MB") << fixture("bomb.xlsx") << "너무 큽니다";
        // "TEXT" is a marker, not a path. unreadable() replaces it with a text file that it writes
        // under a .xls name.
        QTest::newRow("text file named .xls") << QStringLiteral("TEXT") << "형식이 아닙니다";
    }
    void unreadable()
    {
        QFETCH(QString, file);
        QFETCH(QString, detail);
        // The directory is created for every row but used only by the TEXT row. Removing it on
        // scope exit deletes the written file.
        QTemporaryDir dir;
        if (file == QLatin1String("TEXT")) {
            file = dir.filePath(QStringLiteral("메모.xls"));
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The content is plain comma-separated text, so the file must be refused because of
            // what it holds, whatever its extension says.
            f.write("code,name\nA-1,bolt\n");
        }
        const Workbook wb = readFirstSheet(file);
        QVERIFY(!wb.ok);
        QVERIFY2(wb.error.startsWith(QStringLiteral("엑셀파일을 읽지 못하였습니다!")), qPrintable(wb.error));
        QVERIFY2(wb.error.contains(detail), qPrintable(wb.error));
        // A failed read must leave nothing behind: no cells, a zero range, and empty lookups.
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
        // The two copies swap extensions: .xlsx content sits under a .xls name, and .xls content
        // under a .xlsx name.
        QVERIFY(QFile::copy(fixture("basic.xlsx"), asXls));
        QVERIFY(QFile::copy(fixture("basic.xls"), asXlsx));
        for (const QString& path : {asXls, asXlsx}) {
            const Workbook wb = readFirstSheet(path);
            QVERIFY2(wb.ok, qPrintable(wb.error));
            // Both copies must give the same cell, which shows that the format is chosen by
            // content and that the Korean folder and file names reach both readers unchanged.
            QCOMPARE(wb.cell(8, 2), QStringLiteral("와셔"));
        }
    }

    // The sheet and its shared strings are read by a quick scanner that hands every part it
    // does not take to the general XML parser. Whatever the form of the XML, the reading
    // is the general parser's, cell for cell and message for message; the plain forms
    // writers use are taken by the scanner itself.
    void quickScanner_data()
    {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QByteArray>("shared");
        // When scanned is false, the scanner must decline the parts, and a QuickOnly read must end
        // with kDeclinedByScanner.
        QTest::addColumn<bool>("scanned"); // the scanner takes both parts
        QTest::addColumn<bool>("reads");
        QTest::addColumn<QString>("expect"); // the text of A1, or the detail of the message
        const QByteArray decl("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
        const QByteArray main("\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"");
        const QByteArray open = "<worksheet xmlns=" + main + "><sheetData>";
        const QByteArray close("</sheetData></worksheet>");
        // Wraps the given rows in a declaration and a worksheet and sheetData element in the
        // default namespace, so each case varies only what it needs to.
        auto sheet = [&](const QByteArray& rows) { return decl + open + rows + close; };
        auto inlineA1 = [&](const QByteArray& t) {
            return sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + t + "</t></is></c></row>");
        };
        // String 0 is plain. String 1 has two runs, the second one bold with a preserved leading
        // space, followed by an rPh reading aid. The reading of string 1 must join the runs and
        // drop the rPh.
        const QByteArray shared = decl + "<sst xmlns=" + main
            + "><si><t>공유</t></si><si><r><t>굵은</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\"> 너트</t></r>"
              "<rPh sb=\"0\" eb=\"2\"><t>읽기</t></rPh></si></sst>";
        auto nested = [&](int levels) { // the value's text `levels` deep in all
            // The five named elements already give five levels. nested(256) adds 251 x elements
            // and just fits, while nested(257) adds 252 and goes one level past the limit.
            const int extra = levels - 5; // worksheet, sheetData, row, c, v
            return sheet("<row r=\"1\"><c r=\"A1\"><v>" + QByteArray("<x>").repeated(extra) + "5"
                         + QByteArray("</x>").repeated(extra) + "</v></c></row>");
        };
        auto add = [](const char* name, const QByteArray& sheet, const QByteArray& shared, bool scanned, bool reads,
                      const QString& expect) {
            QTest::newRow(name) << sheet << shared << scanned << reads << expect;
        };

        // Taken by the scanner.
        add("attributes in another order, quoted with '", sheet("<row r='1'><c t='s' r='A1'><v>1</v></c></row>"), shared,
            true, true, "굵은 너트");
        add("white space inside tags",
            sheet("<row\n r = \"1\" ><c\tr=\"A1\"\n t=\"inlineStr\" ><is ><t >칸</t ></is ></c ></row >"), shared, true,
            true, "칸");
        // A1 appears twice. The later t="str" cell wins, following the rule that cellsInAnyOrder
        // sets for setCell. The empty v and the self-closed C1 add no cell.
        add("self-closing cells and values",
            sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"/><c r=\"B1\"><v/></c><c r=\"A1\" t=\"str\"><v>마지막</v></c>"
                  "<c r=\"C1\"/></row>"),
            shared, true, true, "마지막");
        add("every element prefixed",
            decl + "<x:worksheet xmlns:x=" + main + "><x:sheetData><x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is>"
                + "<x:t>접두</x:t></x:is></x:c></x:row></x:sheetData></x:worksheet>",
            shared, true, true, "접두");
        add("prefix declared on an inner element",
            sheet("<row r=\"1\" xmlns:y=" + main + "><y:c r=\"A1\"><y:v>7</y:v></y:c></row>"), shared, true, true, "7");
        // Covers the five predefined entities, a decimal and a hex character reference, a
        // reference above 0xFFFF that needs a surrogate pair in QString, and a line feed given as
        // a reference.
        add("entities and character references",
            inlineA1("a &amp; b &lt;&gt;&quot;&apos; &#54620;&#xAE00;&#x1F600;&#10;"), shared, true, true,
            QStringLiteral("a & b <>\"' 한글\U0001F600\n"));
        add("> in an attribute value", sheet("<row r=\"1\"><c r=\"A1\" s=\"a>b\"><v>1</v></c></row>"), shared, true, true,
            "1");
        // The r attribute holds a character reference, which must be expanded before the position
        // is worked out.
        add("reference in an attribute", sheet("<row r=\"1\"><c r=\"&#65;1\" t=\"str\"><v>x</v></c></row>"), shared, true,
            true, "x");
        add("tabs and line breaks in text", inlineA1("첫 줄\n\t둘째"), shared, true, true, "첫 줄\n\t둘째");
        // Text of child elements inside v counts as well: "1", "2" and "3" join into "123".
        add("text of elements inside a value", sheet("<row r=\"1\"><c r=\"A1\"><v>1<x>2</x>3</v></c></row>"), shared, true,
            true, "123");
        // Only the cell's direct v gives its value. The formula text and the v nested inside
        // extLst are ignored, so the result is 42, not 9.
        add("formula and extensions around the value",
            sheet("<row r=\"1\"><c r=\"A1\"><f>SUM(B1:B2)&amp;\"]\"</f><v>42</v><extLst><ext><v>9</v></ext></extLst></c>"
                  "</row>"),
            shared, true, true, "42");
        // The row and cell have no r attribute, so the first row and first column are implied,
        // which makes the cell A1.
        add("byte order mark, no declaration",
            "\xEF\xBB\xBF" + open + "<row><c t=\"inlineStr\"><is><t>첫</t></is></c></row>" + close, shared, true, true,
            "첫");
        add("declaration in single quotes",
            "<?xml version='1.0' encoding='utf-8'?>" + open + "<row r=\"1\"><c r=\"A1\"><v>3</v></c></row>" + close,
            shared, true, true, "3");
        add("nesting at the limit", nested(256), shared, true, true, "5");

        // Left to the general parser, which reads them.
        add("comment", sheet("<!-- 메모 --><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"), shared, false, true, "1");
        add("CDATA", sheet("<row r=\"1\"><c r=\"A1\" t=\"str\"><v><![CDATA[<1>]]></v></c></row>"), shared, false, true,
            "<1>");
        // XML line-end handling turns CR LF into LF, so the text reads as "a\nb".
        add("carriage return in text", inlineA1("a\r\nb"), shared, false, true, "a\nb");
        // XML attribute normalization turns a tab in an attribute value into a space.
        add("tab in an attribute value", sheet("<row r=\"1\"><c r=\"A1\" t=\"str\" s=\"\t1\"><v>x</v></c></row>"), shared,
            false, true, "x");
        add("processing instruction", sheet("<row r=\"1\"><?pi data?><c r=\"A1\"><v>1</v></c></row>"), shared, false,
            true, "1");
        add("declaration of another encoding",
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + open
                + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>caf\xE9</t></is></c></row>" + close,
            shared, false, true, "café");
        add("element name outside ASCII", sheet("<row r=\"1\"><c r=\"A1\"><값>1</값><v>2</v></c></row>"), shared, false,
            true, "2");
        add("comment in the shared strings", sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
            decl + "<sst xmlns=" + main + "><!-- x --><si><t>공유</t></si></sst>", false, true, "공유");

        // Refused, with the general parser's message.
        const QString content = QStringLiteral("시트 내용");
        add("undeclared prefix", sheet("<row r=\"1\"><y:c r=\"A1\"><y:v>1</y:v></y:c></row>"), shared, false, false,
            content);
        add("end tag of another element", sheet("<row r=\"1\"><c r=\"A1\"><v>1</c></v></row>"), shared, false, false,
            content);
        add("attributes not parted", sheet("<row r=\"1\"><c r=\"A1\"t=\"str\"><v>1</v></c></row>"), shared, false, false,
            content);
        add("attribute given twice", sheet("<row r=\"1\"><c r=\"A1\" r=\"B1\"><v>1</v></c></row>"), shared, false, false,
            content);
        add("]]> in text", inlineA1("a]]>b"), shared, false, false, content);
        add("entity only a DTD declares", inlineA1("a&nbsp;b"), shared, false, false, content);
        add("reference to no character", inlineA1("a&#0;b"), shared, false, false, content);
        // The literal is split so that the hex escape \x01 does not take the following b into
        // itself.
        add("control character", inlineA1("a\x01" "b"), shared, false, false, content);
        // 0xC3 starts a two-byte UTF-8 sequence, but 0x28 is not a continuation byte.
        add("malformed UTF-8", inlineA1("a\xC3\x28"), shared, false, false, content);
        add("nesting past the limit", nested(257), shared, false, false, "중첩");
        // The part ends in the middle of an entity reference, with no closing tags after it.
        add("part cut short inside a reference", (decl + open + "<row r=\"1\"><c r=\"A1\"><v>1&am"), shared, false, false,
            content);
        add("text before the root", "x" + open + close, shared, false, false, content);
        // p and q are bound to the same namespace URI, so p:a and q:a are the same expanded
        // attribute name and count as a duplicate.
        add("one attribute under two prefixes of a namespace",
            sheet("<row r=\"1\" xmlns:p=\"u\" xmlns:q=\"u\"><c r=\"A1\" p:a=\"1\" q:a=\"2\"><v>1</v></c></row>"), shared,
            false, false, content);
        add("content after the root", sheet("") + "<x/>", shared, false, false, content);
        add("shared strings with an end tag of another element", sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
            decl + "<sst xmlns=" + main + "><si><t>공유</si></t></sst>", false, false, "문자열 목록");
        // Faults of the cells themselves are the scanner's own to report.
        add("string index past the list", sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>2</v></c></row>"), shared, true,
            false, "문자열 번호");
        // XFE is 16385, one column past XFD, the last column of a sheet.
        add("cell position past the sheet", sheet("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"), shared, true, false,
            "셀 위치");
    }
    void quickScanner()
    {
        QFETCH(QByteArray, sheet);
        QFETCH(QByteArray, shared);
        QFETCH(bool, scanned);
        QFETCH(bool, reads);
        QFETCH(QString, expect);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.xlsx"));
        QVERIFY(writeSheetXlsx(path, sheet, shared));
        // The general parser's reading is the reference that both other modes are compared
        // against.
        const Workbook general = readFirstSheet(path, XmlReading::General);
        QCOMPARE(general.ok, reads);
        if (reads)
            QCOMPARE(general.cell(1, 1), expect);
        else
            QVERIFY2(general.error.contains(expect), qPrintable(general.error));
        // The default mode must give exactly the general reading, cells and message alike, whether
        // or not the scanner takes the parts.
        QVERIFY(readFirstSheet(path) == general);
        // With QuickOnly nothing is handed on. The result either equals the general reading or is
        // refused with the declined-by-scanner ending.
        const Workbook quickOnly = readFirstSheet(path, XmlReading::QuickOnly);
        if (scanned)
            QVERIFY2(quickOnly == general, qPrintable(quickOnly.error));
        else
            QVERIFY2(quickOnly.error.endsWith(QLatin1String(kDeclinedByScanner)), qPrintable(quickOnly.error));
    }

    // Every .xlsx the tests use is read by the scanner alone, exactly as the general
    // parser reads it.
    void quickScannerTakesTheFixtures()
    {
        // An empty name gives the fixture root, and every .xlsx below it is visited, subfolders
        // included.
        QDirIterator it(fixture(QString()), {QStringLiteral("*.xlsx")}, QDir::Files, QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            const Workbook general = readFirstSheet(path, XmlReading::General);
            // Files that the general parser refuses are skipped, so only files that read correctly
            // are compared.
            if (!general.ok)
                continue; // the damaged ones never reach the large parts
            ++files;
            const Workbook quickOnly = readFirstSheet(path, XmlReading::QuickOnly);
            QVERIFY2(quickOnly == general, qPrintable(path + QStringLiteral(": ") + quickOnly.error));
        }
        // Keeps the test from passing with no comparisons, for example if the fixture folder were
        // not found.
        QVERIFY(files > 10);
    }

    // The chooser hands back what the user picked (nothing on cancel); its filter shows the
    // familiar label and really lists .xls and .xlsx files.
    void chooser()
    {
        // ScriptedUi answers the file dialog from its queue. Only one file is queued, so the
        // second call gets nothing, the same as a cancel.
        ScriptedUi ui;
        AppContext ctx(QDir::tempPath(), &ui);
        ui.files << QStringLiteral("/data/입고.xlsx");
        QCOMPARE(chooseWorkbook(ctx, nullptr), QStringLiteral("/data/입고.xlsx"));
        QCOMPARE(chooseWorkbook(ctx, nullptr), QString());
        // The filter passed to the dialog must be exactly workbookFilter().
        QCOMPARE(ui.lastFilters.last(), workbookFilter());
        QVERIFY(workbookFilter().startsWith(QStringLiteral("엑셀파일(*.xls,*.xlsx)")));

        QFileDialog dialog;
        // A widget-based dialog is built so that its QFileSystemModel can be found and the filter
        // checked as the dialog really parses it.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilter(workbookFilter());
        auto* model = dialog.findChild<QFileSystemModel*>();
        QVERIFY(model);
        // The model must end up with exactly these two patterns, so both .xls and .xlsx files are
        // listed.
        QCOMPARE(model->nameFilters(), QStringList({QStringLiteral("*.xls"), QStringLiteral("*.xlsx")}));
    }
};

// QTEST_MAIN creates the application object that the QFileDialog in chooser() needs, then runs the
// slots in order.
QTEST_MAIN(TstWorkbookReader)
#include "tst_workbook_reader.moc"
