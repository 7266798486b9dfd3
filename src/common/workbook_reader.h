#pragma once

#include <QString>
#include <map>
#include <vector>

class AppContext;
class QWidget;

// The first sheet of a workbook, every cell as text, addressed like the sheet (rows and
// columns from 1). Numbers come back in plain decimal form ("1234.5", "-3"), cells with a
// date format as yyyy-mm-dd (with " hh:mm:ss" when the format shows a time, "hh:mm:ss"
// alone for a pure time format), booleans as "TRUE"/"FALSE", errors as shown ("#N/A"),
// formulas as their last computed value. A file that cannot be read gives ok = false, the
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
    // The text of a cell; empty outside the used range.
    QString cell(int row, int col) const;

    // Used by the readers while filling the sheet; an empty text is no cell.
    void setCell(int row, int col, const QString& text);

private:
    // Sheet row -> its texts from column 1; rows arrive in any order while reading.
    std::map<int, std::vector<QString>> m_rows;
};

// Reads the first sheet of an .xlsx or .xls file, opened read-only; the format is told
// from the file's content, not its extension.
Workbook readFirstSheet(const QString& path);

// The one file chooser of every workbook reader. Empty when the user cancelled.
QString chooseWorkbook(AppContext& ctx, QWidget* parent);

// The chooser's filter: shows the familiar label and lists .xls and .xlsx files.
QString workbookFilter();
