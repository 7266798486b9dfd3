#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVariantList>
#include <vector>

class Db;
class GridModel;

// The one grid of every list and dialog. It keeps the flex-grid conventions the forms
// are written in: row 0 is the header row (shown as the column header), column 0 holds
// the query's first, hidden value, widths and heights are in twips, a row height of 0
// hides the row. Cells are plain texts in one vector: no per-cell objects.
class Grid : public QTableView {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);

    // Size, counting the header row 0.
    int rows() const;
    void setRows(int rows);
    int cols() const;
    void setCols(int cols);

    QString text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    // Appends a data row (or inserts it before `at`) with the given texts; returns its row.
    int addRow(const QStringList& texts, int at = -1);
    void removeRow(int row);
    // Only the header row remains; columns stay.
    void clearRows();
    // No rows, no columns.
    void clearAll();

    // Fills the grid from a query in one pass: header row from the column names, then one
    // row per result row, every value as text. Returns the number of data rows, or -1 when
    // the query failed (the grid is then left empty, with no rows and no columns).
    int fillFromQuery(Db& db, const QString& sql, const QVariantList& params = {});

    void setColWidth(int col, int twips);
    int colWidth(int col) const;
    void setColAlignment(int col, Qt::Alignment alignment);
    Qt::Alignment colAlignment(int col) const;
    void setAllAlignment(Qt::Alignment alignment);
    void setRowHeight(int row, int twips);
    int rowHeightTwips(int row) const;
    bool isRowHidden(int row) const { return rowHeightTwips(row) == 0; }
    // Height of the header row 0, in twips.
    void setHeaderHeight(int twips);

    void setCellBackColor(int row, int col, const QColor& color);
    void setCellForeColor(int row, int col, const QColor& color);
    QColor cellForeColor(int row, int col) const;
    QColor cellBackColor(int row, int col) const;
    void setRowForeColor(int row, const QColor& color);
    void setCellBold(int row, int col, bool bold);

    // Sorts the data rows by a column's text; numeric when every text reads as a number.
    void sortByColumn(int col, Qt::SortOrder order);
    // Redraw off while a form changes many cells, on again to repaint once.
    void setRedraw(bool on);

    // The current data row and column (0 when none).
    int row() const;
    int col() const;
    void setCurrent(int row, int col = 1);
    // Scrolls so that the row stands at the top.
    void setTopRow(int row);
    int topRow() const;
    // Number of data rows shown in the visible area (for page scrolling).
    int visibleRowCount() const;

    GridModel* gridModel() const { return m_model; }

signals:
    // Double-click on a data cell.
    void cellDoubleClicked(int row, int col);
    void currentCellChanged(int row, int col);

private:
    GridModel* m_model;
};
