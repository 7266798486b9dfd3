#pragma once

#include "data/decimal_sum.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVariantList>
#include <functional>
#include <vector>

class Db;
class GridModel;
class QSqlQuery;
class RowReader;
enum class ReadPath;

// Rows a fill adds after each run of query rows that share the text of one column (the
// query orders by it): the added row's texts come from the run's key and the sums of
// some number columns over the run, so a list gets its subtotals in the pass that reads
// it instead of from a second scan of the data.
struct GridGroups {
    int keyCol = -1;
    QList<int> sumCols;
    // The added row's texts by column (missing or empty texts leave the cell empty).
    std::function<QStringList(const QString& key, const QList<double>& sums)> row;
};

// Figures shown as the fill reads them, instead of in a second pass over every cell: in a
// column with places >= 0 a number, or a text that reads as one, is stored as fmtNum
// gives it at those places after the plain form it would otherwise have; another text is
// kept. The rows of a GridGroups keep their plain figures (their sums are still to be
// taken). The fill also adds up the `sumCols` over its query rows, each figure as shown
// when `sumShown` (rounded to its column's places), into `sums`.
struct GridFigures {
    std::vector<int> places;
    QList<int> sumCols;
    bool sumShown = false;
    std::vector<DecimalSum> sums;
};

// At least the advance of `text` in `font` (metrics `fm`) when it holds only printable ASCII
// and Hangul syllables the font has, found without shaping the text; -1 for any other text
// or a spaced font.
int plainAdvanceBound(const QFontMetrics& fm, const QFont& font, QStringView text);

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
    // The texts of a column's data rows that are not empty, top to bottom.
    QStringList filledTexts(int col) const;
    // The text without a copy; valid until the grid next changes.
    QStringView textView(int row, int col) const;
    void setText(int row, int col, const QString& text);
    // See GridModel::rewriteCells.
    void rewriteCells(const QList<int>& cols, const std::function<QString(int col, QStringView text)>& rewrite,
                      const std::vector<int>* rows = nullptr);
    // See GridModel::groupRows.
    const std::vector<int>& groupRows() const;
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
    // With `groups`, a row of the groups' making follows each run of rows of one key.
    int fillFromQuery(Db& db, const QString& sql, const QVariantList& params = {},
                      const GridGroups* groups = nullptr, GridFigures* figures = nullptr);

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
    // The look of a filled list: texts left and centred in height, every row 400 twips
    // high, the header 500.
    void setListLook();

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
    // A grid of fixed slots (an entry dialog's hundred lines) holds a row only where `col`
    // has a text: with none it is passed by Tab, as an empty grid is. -1 (the default)
    // counts every row.
    void setKeyCol(int col);
    // Scrolls so that the row stands at the top.
    void setTopRow(int row);
    int topRow() const;
    // Number of data rows shown in the visible area (for page scrolling).
    int visibleRowCount() const;
    // Whether the cell's text shows whole at its column's width, without being cut.
    bool textShownWhole(int row, int col) const;

    GridModel* gridModel() const { return m_model; }
    // Why the last fillFromQuery failed (empty after a success).
    QString lastError() const { return m_lastError; }
    // How the last fillFromQuery read its rows.
    ReadPath lastReadPath() const { return m_lastPath; }

signals:
    // Double-click on a data cell, or Enter on the current row.
    void cellDoubleClicked(int row, int col);
    void currentCellChanged(int row, int col);

protected:
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    // Puts the stored widths, heights and hidden rows/columns on the headers again
    // (a model reset gives every section its default size back).
    void applyColumns();
    void applyRows();
    void applyRow(int row);
    int firstShownCol() const;
    // The column a current cell in `col` is moved to: col itself when shown, else the
    // first shown column.
    int shownCol(int col) const;
    // Moves the current cell out of a column that has just been hidden.
    void leaveHiddenCol();
    void saveViewState();
    void restoreViewState();
    // Tab stops at the grid only while it has data rows (with a key column, filled ones).
    void followRowCount();
    bool holdsRows() const;

    GridModel* m_model;
    QString m_lastError;
    ReadPath m_lastPath{};
    bool m_redraw = true;
    bool m_rowsPending = false; // heights changed while redraw was off
    // Current cell and scroll position kept across a model reset (flex coordinates).
    int m_savedRow = 0;
    int m_savedCol = 0;
    int m_savedScroll = 0;
    // The focus policy of a grid with rows.
    Qt::FocusPolicy m_tabFocus = Qt::StrongFocus;
    int m_keyCol = -1;
};

// The grid's table: flex rows and columns, row 0 holding the header texts. The view sees
// data rows only (flex row r is view row r - 1). Grid is its only writer.
//
// Every text lives in one packed UTF-16 buffer and each cell is a 4-byte offset into it:
// a list of 100,000 rows keeps two plain arrays instead of two million string objects,
// which is what makes filling, sorting and dropping a large list cheap. Cells of a column
// that repeat a value (locations, kinds, dates, zero amounts) share one copy of it.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kDefaultColTwips = 1200;
    static constexpr int kDefaultRowTwips = 400;
    static constexpr int kDefaultHeaderTwips = 500;

    explicit GridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The view's sort (header or sortByColumn); col is the flex column.
    void sort(int col, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Puts the data rows in the order given (perm[i] is the flex row that becomes row
    // i + 1); texts, heights and styles move with their rows, nothing is copied.
    void reorderRows(const std::vector<int>& perm);

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    QString text(int row, int col) const { return textView(row, col).toString(); }
    // The text without a copy; valid until the grid next changes.
    QStringView textView(int row, int col) const;
    void setText(int row, int col, const QString& text);
    // Rewrites the data cells of the columns: rewrite gets each non-empty text and gives
    // its new text, or a null string to keep it. A text met again in a column takes the
    // first rewrite's result without asking again.
    // With `rows`, only those rows.
    void rewriteCells(const QList<int>& cols, const std::function<QString(int col, QStringView text)>& rewrite,
                      const std::vector<int>* rows = nullptr);
    // The rows the last fill's GridGroups added, in order.
    const std::vector<int>& groupRows() const { return m_groupRows; }
    void setRows(int rows);
    void setCols(int cols);
    int insertRow(int at, const QStringList& texts);
    void removeRowAt(int row);
    void clearAll();
    // Replaces everything with a query's result (see Grid::fillFromQuery).
    int fill(QSqlQuery& query, const GridGroups* groups = nullptr, GridFigures* figures = nullptr);
    // The same from a reader's rows, read to their end.
    int fill(RowReader& rows, const GridGroups* groups = nullptr, GridFigures* figures = nullptr);

    int colWidth(int col) const;
    void setColWidth(int col, int twips);
    Qt::Alignment colAlignment(int col) const;
    void setColAlignment(int col, Qt::Alignment a);
    void setAllAlignment(Qt::Alignment a);
    int rowHeight(int row) const;
    void setRowHeight(int row, int twips);

    QColor foreColor(int row, int col) const;
    // The colour some text of the row carries (a totals row's), or an invalid colour.
    QColor rowForeColor(int row) const;
    QColor backColor(int row, int col) const;
    bool isBold(int row, int col) const;
    void setForeColor(int row, int col, const QColor& c);
    void setBackColor(int row, int col, const QColor& c);
    void setBold(int row, int col, bool bold);

    int headerHeight() const { return m_headerTwips; }
    void setHeaderHeight(int twips) { m_headerTwips = twips; }

    void setBaseFont(const QFont& font);
    // While batching, changes send no notifications; endBatch resets the views once when
    // anything changed. Returns whether it did.
    void beginBatch();
    bool endBatch();
    bool batching() const { return m_batch; }
    // True between the start of a change that resets the views and its end.
    bool resetting() const { return m_inReset; }

private:
    template <class Rows>
    int fillRows(Rows& source, const GridGroups* groups, GridFigures* figures);
    struct CellStyle {
        QColor fore;
        QColor back;
        bool bold = false;
    };
    // Styles are rare: most rows have none, so each row keeps a small map (null when empty)
    // and it travels with the row on sort, insert and remove.
    using RowStyles = QHash<int, CellStyle>;

    bool valid(int row, int col) const { return row >= 0 && row < m_rows && col >= 0 && col < m_cols; }
    qsizetype at(int row, int col) const { return qsizetype(row) * m_cols + col; }
    const CellStyle* style(int row, int col) const;
    CellStyle& styleRef(int row, int col);
    void cellChanged(int row, int col);
    void startReset();
    void finishReset();

    // The text buffer: an entry is its length (one unit, or 0xFFFF and two more units for
    // long texts) followed by its characters. Offset 0 is the shared empty text.
    quint32 store(const QChar* chars, qsizetype size);
    quint32 store(QStringView s) { return store(s.data(), s.size()); }
    size_t entrySize(quint32 offset) const;
    QStringView textAt(quint32 offset) const;
    void release(quint32 offset) { m_garbage += entrySize(offset); }
    void compactIfWasteful();
    void resetText();

    int m_rows = 0;
    int m_cols = 0;
    // Both grow in place (realloc) rather than by copying into fresh memory.
    QList<quint32> m_cells; // row-major, m_rows * m_cols offsets into m_text
    QString m_text;
    size_t m_garbage = 0; // units of m_text no cell points to any more
    // The sizes the last fill left, which the next one reserves at once.
    qsizetype m_lastFillCells = 0;
    qsizetype m_lastFillText = 0;
    std::vector<int> m_groupRows;
    // Per flex row, [0] unused (m_headerTwips); both stay empty until some row needs them.
    std::vector<int> m_rowTwips;
    std::vector<RowStyles> m_styles;
    std::vector<int> m_colTwips;
    std::vector<Qt::Alignment> m_colAlign;
    Qt::Alignment m_defaultAlign = Qt::AlignLeft | Qt::AlignVCenter;
    int m_headerTwips = kDefaultHeaderTwips;
    QFont m_boldFont;
    bool m_batch = false;
    bool m_inReset = false;
};
