/*
 * Tests the spreadsheet export of list forms: each test builds a form whose controls carry the
 * object names the export looks up, fills its grid, calls xls_list or xls_count, and reads the
 * written .xlsx back. readFirstSheet gives the cell texts, while the helpers open the zip with
 * libzip and parse sheet1.xml and styles.xml with QXmlStreamReader to recover column widths,
 * hidden flags, number formats and alignments. init runs before every test with a fresh temporary
 * HOME, so the documents folder starts empty. The ScriptedUi member collects the messages and
 * opened paths that the assertions check.
 */
#include "common/app_context.h"
#include "common/grid.h"
#include "common/workbook_reader.h"
#include "common/xls_export.h"
#include "scripted_ui.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>
#include <memory>

namespace {

// Returns the bytes of one archive member, or an empty array when the archive or the member cannot
// be opened, so a parser fed the result sees no elements and the lookups fall back to their
// defaults.
QByteArray zipPart(const QString& path, const char* name)
{
    int err = 0;
    // encodeName converts to the local 8-bit file name encoding, which the export's non-ASCII file
    // names need.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return QByteArray();
    QByteArray out;
    if (zip_file_t* f = zip_fopen(z, name, 0)) {
        char buf[4096];
        zip_int64_t n;
        // Reads in 4096-byte chunks until zip_fread returns 0 at the end or -1 on error; after an
        // error the bytes read so far are returned.
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            out.append(buf, qsizetype(n));
        zip_fclose(f);
    }
    // The archive is only read, so it is closed with zip_discard and nothing is written back.
    zip_discard(z);
    return out;
}

struct Column {
    // Stays -1 for a column the sheet never declares, so a width check on a missing column fails
    // its tolerance.
    double chars = -1; // width as the spreadsheet shows it, in characters
    bool hidden = false;
};

// Column widths as the spreadsheet program shows them: the file stores characters plus
// 5 pixels of padding, in pixels of a 7-pixel digit.
QMap<int, Column> sheetColumns(const QString& path)
{
    QMap<int, Column> cols;
    QXmlStreamReader x(zipPart(path, "xl/worksheets/sheet1.xml"));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("col")) {
            const auto a = x.attributes();
            Column c;
            const double stored = a.value(QLatin1String("width")).toDouble();
            // The stored width is converted back to pixels, the padding is dropped and the result
            // is divided by the digit width; for example 7.71 gives round(53.97) = 54, then 49 / 7
            // = 7.0 characters.
            c.chars = (std::round(stored * 7) - 5) / 7.0;
            c.hidden = a.value(QLatin1String("hidden")) == QLatin1String("1");
            // A col element covers the inclusive range min..max, and each index in it gets its own
            // copy of the entry.
            for (int i = a.value(QLatin1String("min")).toInt(); i <= a.value(QLatin1String("max")).toInt(); ++i)
                cols.insert(i, c);
        }
    }
    return cols;
}

struct CellStyle {
    QString align; // horizontal alignment; empty for the sheet's default
    QString numFmt; // the number format's code
};

// The style of a written cell, from its cellXfs entry.
CellStyle cellStyle(const QString& path, const QString& ref)
{
    // Entries are appended in document order, so a cell's s attribute indexes this list directly.
    QList<CellStyle> xfs;
    // Built-in formats are stored by number only.
    QMap<int, QString> codes = {{0, QStringLiteral("General")}, {3, QStringLiteral("#,##0")}, {4, QStringLiteral("#,##0.00")}};
    {
        QXmlStreamReader x(zipPart(path, "xl/styles.xml"));
        bool inCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            // The schema puts numFmts before cellXfs, so custom codes are already in the map when
            // the xf entries refer to them.
            if (x.isStartElement() && x.name() == QLatin1String("numFmt")) {
                codes.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                             x.attributes().value(QLatin1String("formatCode")).toString());
            } else if (x.isStartElement() && x.name() == QLatin1String("cellXfs")) {
                // The flag keeps xf entries from other sections out of the list; otherwise they
                // would shift every index.
                inCellXfs = true;
            } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            } else if (inCellXfs && x.isStartElement() && x.name() == QLatin1String("xf")) {
                // A format id that is neither pre-seeded nor declared becomes "?", so a format
                // comparison fails visibly.
                xfs << CellStyle{QString(), codes.value(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                                                        QStringLiteral("?"))};
            } else if (inCellXfs && x.isStartElement() && x.name() == QLatin1String("alignment")) {
                // alignment is a child of the xf just appended, so last() is that entry; an xf
                // without alignment keeps an empty align.
                xfs.last().align = x.attributes().value(QLatin1String("horizontal")).toString();
            }
        }
    }
    QXmlStreamReader x(zipPart(path, "xl/worksheets/sheet1.xml"));
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c") && x.attributes().value(QLatin1String("r")) == ref) {
            // A cell without an s attribute reads as 0, the first cellXfs entry.
            const int s = x.attributes().value(QLatin1String("s")).toInt();
            // An index past the list yields the alignment "?" so an alignment check fails visibly.
            return s < xfs.size() ? xfs.at(s) : CellStyle{QStringLiteral("?"), QString()};
        }
    }
    // Returned when the sheet has no element for ref.
    return CellStyle{QStringLiteral("no cell"), QString()};
}

QString cellAlignment(const QString& path, const QString& ref)
{
    return cellStyle(path, ref).align;
}

// A list form as the export sees it: the controls it reads, found by name.
struct ListForm {
    // All controls are created with w as parent, so w owns them and deletes them with the form.
    QWidget w;
    Grid* ms;
    QLabel* la_inf;
    QDateEdit* t_date1;
    QDateEdit* t_date2;
    QProgressBar* PB;
    QCheckBox* c_xls;
    QCheckBox* c_stc;

    // Both boxes start ticked so the tests can see the export clear them; the dates span the month
    // that the dated info lines print.
    ListForm()
    {
        w.setWindowTitle(QStringLiteral("전체자재리스트"));
        ms = named(new Grid(&w), "ms");
        la_inf = named(new QLabel(QStringLiteral("전체: 3건"), &w), "la_inf");
        t_date1 = named(new QDateEdit(QDate(2024, 3, 1), &w), "t_date1");
        t_date2 = named(new QDateEdit(QDate(2024, 3, 31), &w), "t_date2");
        PB = named(new QProgressBar(&w), "PB");
        c_xls = named(new QCheckBox(&w), "c_xls");
        c_stc = named(new QCheckBox(&w), "c_stc");
        c_xls->setChecked(true);
        c_stc->setChecked(true);
    }
    template <class T>
    static T* named(T* widget, const char* name)
    {
        // The export finds controls by object name, so each one gets the name it looks for; the
        // pointer is returned so creation and naming stay in one expression.
        widget->setObjectName(QLatin1String(name));
        return widget;
    }

    // Header plus rows; column 0 is the hidden key column.
    void fill(const QList<QStringList>& rows)
    {
        // rows must hold at least the header; the grid gets one extra column because column 0 is
        // the key, and grid row 0 is the header.
        ms->setCols(int(rows.first().size()) + 1);
        ms->setRows(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                ms->setText(r, c + 1, rows[r][c]);
    }
};

} // namespace

class TstXlsExport : public QObject {
    Q_OBJECT
private:
    // Replaced by each init, which removes the previous test's folder.
    std::unique_ptr<QTemporaryDir> m_home;
    ScriptedUi m_ui;
    std::unique_ptr<AppContext> m_ctx;

    // The folder every export is expected to land in.
    QString docs() const { return m_home->path() + QStringLiteral("/Documents"); }

    Workbook lastExport()
    {
        // An empty Workbook when nothing was opened, so callers get failing cell checks instead of
        // a crash.
        if (m_ui.opened.isEmpty())
            return Workbook();
        return readFirstSheet(m_ui.opened.last());
    }

private slots:
    void init()
    {
        // The documents folder lives under HOME; each test gets a fresh one.
        m_home = std::make_unique<QTemporaryDir>();
        // HOME points at the temporary folder so the documents folder resolves inside it; 189
        // checks this before any test relies on it.
        qputenv("HOME", m_home->path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        QStandardPaths::setTestModeEnabled(true);
        m_ui = ScriptedUi();
        m_ctx = std::make_unique<AppContext>(m_home->path(), &m_ui);
        QCOMPARE(xlsExportFolder(), docs());
    }

    // The list as shown: title, info line, centred header, visible rows only and in
    // consecutive sheet rows, figures as numbers, hidden columns kept but hidden.
    void listSheet()
    {
        ListForm f;
        f.w.setWindowTitle(QStringLiteral("입고/출고 현황"));
        f.fill({{"코드", "키", "품명", "수량", "금액"},
                {"A-1", "k1", "볼트", "1,234", "1,500.50"},
                {"A-2", "k2", "숨은 행", "7", "0"},
                {"A-3", "k3", "너트", "-5", "00123"},
                {"A-4", "k4", "와셔", "0", "12,345,678,901,234,567"}});
        // Grid row 2 holds the second data row; height 0 hides it, so the sheet must skip it
        // without leaving a gap.
        f.ms->setRowHeight(2, 0);
        // Grid widths convert at 150 units per character: 1100 is 7.33 and rounds to 7, 1300 is
        // 8.67 and becomes 9, 1275 is 8.5 and 1125 is 7.5, both going to the even 8.
        f.ms->setColWidth(1, 1100);
        // A zero-width column must still be written, but marked hidden.
        f.ms->setColWidth(2, 0);
        f.ms->setColWidth(3, 1300);
        f.ms->setColWidth(4, 1275);
        f.ms->setColWidth(5, 1125);
        f.ms->setColAlignment(1, Qt::AlignHCenter | Qt::AlignVCenter);
        f.ms->setColAlignment(3, Qt::AlignLeft | Qt::AlignVCenter);
        f.ms->setColAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
        f.ms->setColAlignment(5, Qt::AlignRight | Qt::AlignVCenter);

        QVERIFY(xls_list(*m_ctx, &f.w, QStringLiteral("FB_20")));
        QVERIFY2(m_ui.messages.isEmpty(), qPrintable(m_ui.last()));
        QCOMPARE(m_ui.opened.size(), 1);
        const QString path = m_ui.opened.first();
        QCOMPARE(QFileInfo(path).absolutePath(), docs());
        // The slash in the title becomes an underscore in the file name, while the title cell in
        // row 1 keeps it.
        QVERIFY2(QFileInfo(path).fileName().startsWith(QStringLiteral("입고_출고 현황_")), qPrintable(path));
        QVERIFY(path.endsWith(QStringLiteral(".xlsx")));
        // A successful export clears the c_xls box.
        QVERIFY(!f.c_xls->isChecked());
        // Four grid rows follow the header, the hidden one included, so the bar's maximum and
        // final value are 4.
        QCOMPARE(f.PB->maximum(), 4);
        QCOMPARE(f.PB->value(), 4);

        const Workbook wb = readFirstSheet(path);
        QVERIFY2(wb.ok, qPrintable(wb.error));
        QCOMPARE(wb.cell(1, 1), QStringLiteral("[입고/출고 현황]"));
        QCOMPARE(wb.cell(1, 4), QStringLiteral("전체: 3건"));
        const QStringList header = {"코드", "키", "품명", "수량", "금액"};
        // "1,234" and "1,500.50" become the numbers 1234 and 1500.5, while "00123" and the long
        // grouped figure keep their text.
        const QList<QStringList> rows = {{"A-1", "k1", "볼트", "1234", "1500.5"},
                                         {"A-3", "k3", "너트", "-5", "00123"},
                                         {"A-4", "k4", "와셔", "0", "12,345,678,901,234,567"}};
        for (int c = 0; c < header.size(); ++c)
            QCOMPARE(wb.cell(2, c + 1), header[c]);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                QCOMPARE(wb.cell(r + 3, c + 1), rows[r][c]);
        // Title in row 1, header in row 2 and the three visible rows in 3 to 5.
        QCOMPARE(wb.lastRow, 5);
        QCOMPARE(wb.lastCol, 5);
        // The figures keep the decimals and grouping the list showed.
        QCOMPARE(cellStyle(path, QStringLiteral("D3")).numFmt, QStringLiteral("#,##0"));
        QCOMPARE(cellStyle(path, QStringLiteral("E3")).numFmt, QStringLiteral("#,##0.00"));
        // "0" is not pre-seeded, so this code must come from a numFmt the export declares.
        QCOMPARE(cellStyle(path, QStringLiteral("D4")).numFmt, QStringLiteral("0"));

        const auto cols = sheetColumns(path);
        // Nothing is written past the five grid columns.
        QVERIFY(!cols.contains(6));
        QCOMPARE(cols.value(1).hidden, false);
        QVERIFY(std::abs(cols.value(1).chars - 7) < 0.08);  // 7.33
        QCOMPARE(cols.value(2).hidden, true);
        QVERIFY(std::abs(cols.value(3).chars - 9) < 0.08);  // 8.67
        QVERIFY(std::abs(cols.value(4).chars - 8) < 0.08);  // 8.5 to the even 8
        QVERIFY(std::abs(cols.value(5).chars - 8) < 0.08);  // 7.5 to the even 8

        // Title and info cells are left-aligned, the header is centred, and data cells follow
        // their grid column's alignment.
        QCOMPARE(cellAlignment(path, QStringLiteral("A1")), QStringLiteral("left"));
        QCOMPARE(cellAlignment(path, QStringLiteral("D1")), QStringLiteral("left"));
        QCOMPARE(cellAlignment(path, QStringLiteral("D2")), QStringLiteral("center"));
        QCOMPARE(cellAlignment(path, QStringLiteral("A3")), QStringLiteral("center"));
        QCOMPARE(cellAlignment(path, QStringLiteral("C3")), QStringLiteral("left"));
        QCOMPARE(cellAlignment(path, QStringLiteral("D4")), QStringLiteral("right"));
        QCOMPARE(cellAlignment(path, QStringLiteral("E5")), QStringLiteral("right"));

        // A second export in the same second is a file of its own.
        QVERIFY(xls_list(*m_ctx, &f.w, QStringLiteral("FB_20")));
        QCOMPARE(m_ui.opened.size(), 2);
        // The two file names must differ even though both exports ran within the same second.
        QVERIFY(m_ui.opened[0] != m_ui.opened[1]);
        QVERIFY(QFileInfo::exists(m_ui.opened[0]) && QFileInfo::exists(m_ui.opened[1]));
    }

    void infoLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("line");
        QTest::newRow("material list") << "FB_20" << "전체: 3건";
        QTest::newRow("bill-of-materials view") << "POP06_bom" << "전체: 3건";
        // FE_12 and FE_13 add the end date; FE_10 adds the period from both date controls.
        QTest::newRow("stock at a date") << "FE_12" << "전체: 3건  기준일자: 2024-03-31";
        QTest::newRow("stock at a date by location") << "FE_13" << "전체: 3건  기준일자: 2024-03-31";
        QTest::newRow("list over a period") << "FE_10" << "전체: 3건  검색기간: 2024-03-01 ~ 2024-03-31";
    }
    void infoLine()
    {
        QFETCH(QString, name);
        QFETCH(QString, line);
        ListForm f;
        f.fill({{"코드"}, {"A-1"}});
        QVERIFY(xls_list(*m_ctx, &f.w, name));
        // Column D of row 1 holds the info line.
        QCOMPARE(lastExport().cell(1, 4), line);
    }

    // Only the header row: it goes to row 2 and nothing follows. No rows at all: the
    // message, the box unticked, nothing written or opened.
    void headerOnlyAndEmpty()
    {
        ListForm f;
        f.fill({{"코드", "품명"}});
        QVERIFY(xls_list(*m_ctx, &f.w, QStringLiteral("FB_20")));
        const Workbook wb = lastExport();
        QCOMPARE(wb.cell(2, 2), QStringLiteral("품명"));
        // Nothing is written after the header row.
        QCOMPARE(wb.lastRow, 2);

        m_ui.opened.clear();
        // Zero rows removes the header too, which the export treats as nothing to write.
        f.ms->setRows(0);
        f.c_xls->setChecked(true);
        QVERIFY(!xls_list(*m_ctx, &f.w, QStringLiteral("FB_20")));
        QVERIFY(!xls_count(*m_ctx, &f.w, QStringLiteral("FB_20")));
        // Both calls show the same message, one each.
        QCOMPARE(m_ui.texts(), QStringList({"엑셀로 변환할 내용이 없습니다!", "엑셀로 변환할 내용이 없습니다!"}));
        QVERIFY(!f.c_xls->isChecked());
        QVERIFY(!f.c_stc->isChecked());
        QVERIFY(m_ui.opened.isEmpty());
        // Only the file from the first export exists; the failed calls wrote nothing.
        QCOMPARE(QDir(docs()).entryList(QDir::Files).size(), 1);
    }

    // The count sheet keeps every row (hidden ones too) with codes exactly as texts, and
    // leaves column F empty for the counted quantity.
    void countSheet()
    {
        ListForm f;
        QList<QStringList> rows = {{"구분", "코드", "품명", "규격", "단위", "재고"}};
        // Codes are zero-padded to five digits and would lose their zeros if written as numbers.
        for (int i = 1; i <= 120; ++i)
            rows << QStringList{"원자재", QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("자재 %1").arg(i),
                                "10x20", "EA", "1,000"};
        f.fill(rows);
        // Grid row 5 is item 5, hidden here; the count sheet must still write it.
        f.ms->setRowHeight(5, 0);
        // Index 0 is the key column and is never set; the loop sets grid columns 1 to 5.
        const int widths[] = {0, 1500, 1300, 3000, 2500, 800};
        for (int c = 1; c <= 5; ++c)
            f.ms->setColWidth(c, widths[c]);
        f.ms->setColAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        f.ms->setColAlignment(5, Qt::AlignHCenter | Qt::AlignVCenter);
        f.c_xls->setChecked(true);

        QVERIFY(xls_count(*m_ctx, &f.w, QStringLiteral("FB_20")));
        QVERIFY2(m_ui.messages.isEmpty(), qPrintable(m_ui.last()));
        QVERIFY(!f.c_stc->isChecked());
        // The count export clears c_stc but leaves c_xls ticked.
        QVERIFY(f.c_xls->isChecked());
        // The bar counts all 120 rows, the hidden one included.
        QCOMPARE(f.PB->value(), 120);
        const QString path = m_ui.opened.last();
        const Workbook wb = readFirstSheet(path);
        QVERIFY2(wb.ok, qPrintable(wb.error));
        QCOMPARE(wb.cell(1, 1), QStringLiteral("[전체자재리스트] 실사재고및전산재고조정용"));
        QCOMPARE(wb.cell(1, 4), QStringLiteral("전체: 3건"));
        // Row 1 carries an extra cell in column G.
        QCOMPARE(wb.cell(1, 7), QStringLiteral("(관리그룹)"));
        // The last header is replaced, and grid column 6's figures ("1,000") are not written under
        // it.
        const QStringList header = {"구분", "코드", "품명", "규격", "단위", "실사재고"};
        for (int c = 0; c < header.size(); ++c)
            QCOMPARE(wb.cell(2, c + 1), header[c]);
        QCOMPARE(wb.cell(3, 2), QStringLiteral("00001"));
        // Sheet row 3 is item 1, so row 7 is the hidden item 5.
        QCOMPARE(wb.cell(7, 3), QStringLiteral("자재 5")); // the hidden row stays
        QCOMPARE(wb.cell(122, 2), QStringLiteral("00120"));
        QCOMPARE(wb.cell(122, 5), QStringLiteral("EA"));
        for (int r = 3; r <= 122; ++r)
            QVERIFY(wb.cell(r, 6).isEmpty());
        // Header row 2 plus 120 data rows.
        QCOMPARE(wb.lastRow, 122);

        const auto cols = sheetColumns(path);
        // Widths round to whole characters: 1500 is 10, 2500 is 16.67 and becomes 17, 800 is 5.33
        // and becomes 5; column F alone keeps 1100 units unrounded.
        QVERIFY(std::abs(cols.value(1).chars - 10) < 0.08);
        QVERIFY(std::abs(cols.value(4).chars - 17) < 0.08);  // 16.67
        QVERIFY(std::abs(cols.value(5).chars - 5) < 0.08);   // 5.33
        QVERIFY(std::abs(cols.value(6).chars - 1100 / 150.0) < 0.08);  // unrounded 7.33
        QCOMPARE(cellAlignment(path, QStringLiteral("B3")), QStringLiteral("right"));
        QCOMPARE(cellAlignment(path, QStringLiteral("E3")), QStringLiteral("center"));
        QCOMPARE(cellAlignment(path, QStringLiteral("F2")), QStringLiteral("center"));
        QCOMPARE(cellAlignment(path, QStringLiteral("A1")), QStringLiteral("left"));
    }

    // A folder that cannot take the file is reported, never passed off as an export.
    void saveFailure_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::newRow("documents is a file") << "file";
        QTest::newRow("folder refuses new files") << "/proc";
    }
    void saveFailure()
    {
        QFETCH(QString, blocker);
        if (blocker == QLatin1String("file")) {
            // A regular file at the documents path leaves no folder to save into.
            QFile f(docs());
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else {
            // Even the superuser cannot create files there.
            if (!QFileInfo(blocker).isDir())
                QSKIP("no /proc here");
            // The documents path becomes a link to /proc, a folder where files cannot be created.
            QVERIFY(QFile::link(blocker, docs()));
        }
        ListForm f;
        f.fill({{"코드"}, {"A-1"}});
        QVERIFY(!xls_list(*m_ctx, &f.w, QStringLiteral("FB_20")));
        QVERIFY(!xls_count(*m_ctx, &f.w, QStringLiteral("FB_20")));
        // Each failed call reports once, and neither opens anything.
        QCOMPARE(m_ui.messages.size(), 2);
        for (const auto& m : m_ui.messages)
            QVERIFY2(m.text.startsWith(QStringLiteral("엑셀파일을 저장하지 못하였습니다!-")), qPrintable(m.text));
        QVERIFY(m_ui.opened.isEmpty());
        // Both boxes are cleared on failure as well.
        QVERIFY(!f.c_xls->isChecked());
        QVERIFY(!f.c_stc->isChecked());
    }

    // The desktop may have no spreadsheet program: the user is told where the file is.
    void openFailureNamesTheFile()
    {
        // The export still returns true because the file was saved; the one message must name the
        // saved path.
        m_ui.openSucceeds = false;
        ListForm f;
        f.fill({{"코드"}, {"A-1"}});
        QVERIFY(xls_list(*m_ctx, &f.w, QStringLiteral("FB_20")));
        QCOMPARE(m_ui.messages.size(), 1);
        QVERIFY(m_ui.last().contains(m_ui.opened.last()));
        QVERIFY(QFileInfo::exists(m_ui.opened.last()));
    }
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this file.
QTEST_MAIN(TstXlsExport)
#include "tst_xls_export.moc"
