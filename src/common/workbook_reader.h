#pragma once

#include <QString>
#include <vector>

class AppContext;
class QWidget;

// The first sheet of a workbook, every cell as text, addressed like the sheet (rows and
// columns from 1). Numbers come back in plain decimal form ("1234.5", "-3"), cells with a
// date format as yyyy-mm-dd (with " hh:mm:ss" when the format shows a time, "hh:mm:ss"
// alone for a pure time format), booleans as "TRUE"/"FALSE", formulas as their last
// computed value. An error value (#N/A, #REF!, #DIV/0!, ...) reads as an empty text, and
// isError tells it apart: it is no name, code or figure, yet the cell is not empty. A file that cannot be read gives ok = false, the
// whole message for the user in error (show it with msg_info) and no cells at all: an
// import never works on half a sheet.
class Workbook {
public:
    bool ok = false;
    QString error;
    // The used range: the first and last row holding a non-empty cell; both 0 when the
    // sheet is empty. Readers loop to lastRow whatever row the range starts on.
    int firstRow = 0;
    int lastRow = 0;
    // The right-most column holding a non-empty cell (0 when the sheet is empty).
    int lastCol = 0;

    bool isEmpty() const { return lastRow == 0; }
    // The text of a cell; empty outside the used range and for an error value.
    QString cell(int row, int col) const;
    // True when the cell holds an error value.
    bool isError(int row, int col) const;
    // True when the cell holds something: a text or an error value.
    bool filled(int row, int col) const;

    // Used by the readers while filling the sheet; an empty text is no cell, and a cell set
    // twice keeps its last text. False, and nothing stored, once the sheet holds as many
    // cells as a workbook may bring (kMaxCells): the reader then refuses the file.
    bool setCell(int row, int col, const QString& text);
    // The same for a cell holding an error value.
    bool setErrorCell(int row, int col);
    // Used by the readers once every cell is set: cells may arrive in any order.
    void finish();

    // More cells than any real sheet holds (an .xls sheet is at most 65,536 x 256 cells,
    // an .xlsx import of a million rows of 20 columns stays below); beyond it a file is
    // refused rather than allowed to fill the memory.
    static constexpr qsizetype kMaxCells = 24 * 1024 * 1024;

    // The same result, cell for cell (tests compare the ways of reading a file).
    bool operator==(const Workbook&) const = default;

private:
    // Only the cells present, sorted by row and column once finished: memory follows the
    // cells, not the used range, so one far-right value cannot make every row wide. Texts
    // many cells share (shared strings) are shared, not copied.
    struct Cell {
        int row;
        int col;
        QString text;
        bool error = false;
        bool operator==(const Cell&) const = default;
    };
    const Cell* find(int row, int col) const;
    bool addCell(Cell cell);
    std::vector<Cell> m_cells;
    bool m_sorted = true;
};

// How the sheet and shared strings of an .xlsx are read. Quick: by a quick scanner that
// leaves any part it does not take to the general XML parser; General: by the general
// parser alone. QuickOnly is for tests: the scanner alone, a part it does not take failing
// with kDeclinedByScanner as the detail.
enum class XmlReading { Quick, General, QuickOnly };
inline constexpr const char* kDeclinedByScanner = "quick scanner declined the part";

// Reads the first sheet of an .xlsx or .xls file, opened read-only; the format is told
// from the file's content, not its extension.
Workbook readFirstSheet(const QString& path, XmlReading reading = XmlReading::Quick);

// The one file chooser of every workbook reader. Empty when the user cancelled, and when
// the user chose a file of the embedded database the program has open, which is refused
// with a message before anything opens it.
QString chooseWorkbook(AppContext& ctx, QWidget* parent);

// The chooser's filter: shows the familiar label and lists .xls and .xlsx files.
QString workbookFilter();
