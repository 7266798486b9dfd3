/*
 * Exercises Grid through its own calls and through the model it exposes. Grid row 0 holds the
 * header texts, and model row r - 1 shows grid row r, so many checks pair text(r, c) with
 * model()->index(r - 1, c). The cases cover sizes given in twips, batching while redraw is off,
 * sorting, mouse and key movement, text placement and drawing compared with a plain QTableView,
 * and fills from SQL through TestDb checked against GridModel::fill on a QSqlQuery. Database cases
 * branch on TestDb::postgres() where the SQL or the expected text differs between the two engines.
 */
#include "common/grid.h"
#include "common/look.h"
#include "common/text.h"
#include "data/db.h"
#include "data/engine_library.h"
#include "data/row_reader.h"
#include "form_helpers.h"
#include "test_db.h"

#include <QSqlError>
#include <QSqlQuery>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QScrollBar>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>

namespace {
// A 3-column grid: header row plus the given data rows.
void fillGrid(Grid& g, const QList<QStringList>& rows)
{
    // clearAll comes first so columns, rows and cell settings from an earlier fill are dropped;
    // setRows(1) then leaves only the header row, whose column 0 text stays empty, and addRow
    // appends each data row after it.
    g.clearAll();
    g.setCols(3);
    g.setRows(1);
    g.setText(0, 1, QStringLiteral("코드"));
    g.setText(0, 2, QStringLiteral("수량"));
    for (const QStringList& r : rows)
        g.addRow(r);
}
} // namespace

// Widget cases show windows and wait for exposure or activation before they grab pixels or send
// input.
class TstGrid : public QObject {
    Q_OBJECT
private slots:
    void headerRowAndHiddenKeyColumn()
    {
        Grid g;
        fillGrid(g, {{"k1", "A", "1"}, {"k2", "B", "2"}});
        // rows() counts the header row and the model does not: two data rows give 3 and 2.
        QCOMPARE(g.rows(), 3);
        QCOMPARE(g.model()->rowCount(), 2);
        // The model's horizontal header text comes from grid row 0.
        QCOMPARE(g.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("코드"));
        QCOMPARE(g.model()->index(0, 1).data().toString(), QStringLiteral("A"));
        QVERIFY(g.isColumnHidden(0));
        QVERIFY(!g.isColumnHidden(1));
        // Column 0 still holds its text although hidden: grid row 2 is the second data row, key
        // "k2".
        QCOMPARE(g.text(2, 0), QStringLiteral("k2"));
        // A row past the end reads as an empty string.
        QCOMPARE(g.text(9, 1), QString());

        // A width of 0 hides the column, and any later non-zero width shows it again.
        g.setColWidth(2, 0);
        QVERIFY(g.isColumnHidden(2));
        g.setColWidth(2, 1500);
        QVERIFY(!g.isColumnHidden(2));
        // colWidth keeps the twips as given while columnWidth is in pixels: 1500 twips show as 100
        // px, the same 15 twips per pixel as the heights below.
        QCOMPARE(g.colWidth(2), 1500);
        QCOMPARE(g.columnWidth(2), 100);

        // Growing the column count keeps texts and the settings of existing columns.
        g.setCols(4);
        // Grid row 1, column 1 is the first data row's "A", kept across the column change.
        QCOMPARE(g.text(1, 1), QStringLiteral("A"));
        QCOMPARE(g.colWidth(2), 1500);
        QVERIFY(g.isColumnHidden(0));
    }

    void addAndRemoveRows()
    {
        Grid g;
        fillGrid(g, {{"", "A"}, {"", "C"}});
        // Grid row 2 is "C"; its colour is followed as rows move.
        g.setCellForeColor(2, 1, Qt::red);
        // Inserting at 2 puts "B" before "C" and returns the new row's index; the colour moves
        // with "C" to row 3 and the new row has none, an invalid QColor.
        QCOMPARE(g.addRow({"", "B"}, 2), 2);
        QCOMPARE(column(g, 1), QStringList({"A", "B", "C"}));
        QCOMPARE(g.cellForeColor(3, 1), QColor(Qt::red));
        QCOMPARE(g.cellForeColor(2, 1), QColor());

        // Removing grid row 1 drops "A", so "B" and "C" move up to rows 1 and 2.
        g.removeRow(1);
        g.removeRow(0); // the header row stays
        QCOMPARE(column(g, 1), QStringList({"B", "C"}));
        QCOMPARE(g.text(0, 1), QStringLiteral("코드"));
        QCOMPARE(g.cellForeColor(2, 1), QColor(Qt::red));

        // clearRows keeps the header row and the column count, while clearAll leaves no rows and
        // no columns at all.
        g.clearRows();
        QCOMPARE(g.rows(), 1);
        QCOMPARE(g.cols(), 3);
        g.clearAll();
        QCOMPARE(g.rows(), 0);
        QCOMPARE(g.cols(), 0);
        // A row added to an empty grid gets a header row above it.
        g.setCols(2);
        // The returned index is 1 because the header row is created first at 0.
        QCOMPARE(g.addRow({"", "x"}), 1);
        QCOMPARE(g.rows(), 2);
    }

    void rowHeightZeroHidesRow()
    {
        Grid g;
        fillGrid(g, {{"", "A"}, {"", "B"}, {"", "C"}});
        // Grid rows and view rows differ by one: hiding grid row 2 hides view row 1.
        g.setRowHeight(2, 0);
        QVERIFY(g.isRowHidden(2));
        QVERIFY(g.QTableView::isRowHidden(1));
        g.setRowHeight(2, 600);
        QVERIFY(!g.QTableView::isRowHidden(1));
        // 600 twips show as 40 px.
        QCOMPARE(g.rowHeight(1), 40);

        // Heights set while redraw is off survive the single refresh at the end.
        g.setRedraw(false);
        // "D" becomes grid row 4 and is hidden before redraw comes back on; view row 3 must still
        // be hidden after the refresh, and row 1 keeps its 40 px.
        g.addRow({"", "D"});
        g.setRowHeight(4, 0);
        g.setRedraw(true);
        QVERIFY(g.QTableView::isRowHidden(3));
        QCOMPARE(g.rowHeight(1), 40);

        // The header row's height sets the horizontal header: 900 twips give a 60 px header, while
        // rowHeightTwips keeps 900.
        g.setRowHeight(0, 900);
        QCOMPARE(g.rowHeightTwips(0), 900);
        QCOMPARE(g.horizontalHeader()->height(), 60);
    }

    void textsSurviveManyEdits()
    {
        // Replaced texts pile up until the grid packs its text store again.
        Grid g;
        g.setCols(4);
        // 201 rows are the header plus 200 data rows, 800 cells rewritten in each of the 40
        // rounds.
        g.setRows(201);
        // A header text of 70000 characters ending in a Hangul syllable must come back whole after
        // many rewrites of the other cells.
        const QString longText = QString(70000, QLatin1Char('x')) + QStringLiteral("끝");
        for (int k = 0; k < 40; ++k) {
            for (int r = 1; r < g.rows(); ++r) {
                for (int c = 0; c < 4; ++c)
                    g.setText(r, c, QStringLiteral("%1:%2:%3").arg(k).arg(r).arg(c));
            }
            if (k == 20)
                g.setText(0, 1, longText);
            // Rows are removed at k = 3, 13, 23 and 33, four in all, which gives 201 - 4 = 197
            // rows at the end.
            if (k % 10 == 3)
                g.removeRow(1);
        }
        // Every round writes by current row number, and the last removal precedes round 39, so
        // each cell ends as "39:r:c" for its final position.
        QCOMPARE(g.rows(), 197);
        QCOMPARE(g.text(0, 1), longText);
        for (int r = 1; r < g.rows(); ++r) {
            for (int c = 0; c < 4; ++c)
                QCOMPARE(g.text(r, c), QStringLiteral("39:%1:%2").arg(r).arg(c));
        }
        // An empty text set over a stored one reads back empty.
        g.setText(5, 2, QString());
        QCOMPARE(g.text(5, 2), QString());
    }

    void redrawOffBatchesIntoOneReset()
    {
        Grid g;
        fillGrid(g, {{"", "A"}});
        // The spies show how the view learns of changes: one reset when redraw is turned back on,
        // and no row insertions for the 50 rows added while it was off.
        QSignalSpy resets(g.model(), &QAbstractItemModel::modelReset);
        QSignalSpy inserts(g.model(), &QAbstractItemModel::rowsInserted);
        g.setRedraw(false);
        for (int i = 0; i < 50; ++i)
            g.addRow({"", QString::number(i)});
        g.setText(1, 1, QStringLiteral("Z"));
        // The current cell can be set while redraw is off: row() already reports 51, although the
        // model has not been refreshed yet.
        g.setCurrent(51, 1);
        QCOMPARE(g.row(), 51);
        QVERIFY(!g.updatesEnabled());
        g.setRedraw(true);
        QVERIFY(g.updatesEnabled());
        QCOMPARE(resets.count(), 1);
        QCOMPARE(inserts.count(), 0);
        // 51 model rows are the 50 added plus "A"; model row 0 is grid row 1, now "Z".
        QCOMPARE(g.model()->rowCount(), 51);
        QCOMPARE(g.model()->index(0, 1).data().toString(), QStringLiteral("Z"));
        // The current cell set during the batch survives the reset.
        QCOMPARE(g.row(), 51);
        QCOMPARE(g.col(), 1);
    }

    void sortKeepsHeaderAndMovesRowState_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QStringList>("sorted");
        // Numbers sort by value with thousands separators read: "1,000" counts as 1000 and sorts
        // last, and the empty text sorts below -2.5.
        QTest::newRow("numbers by value, empty lowest") << QStringList{"10", "9", "1,000", "", "-2.5"} << false
                                                        << QStringList{"", "-2.5", "9", "10", "1,000"};
        QTest::newRow("numbers descending") << QStringList{"10", "9", "1,000"} << true
                                            << QStringList{"1,000", "10", "9"};
        // A single non-number in the column makes the whole sort textual, so "10" sorts before "9"
        // and digits before Hangul.
        QTest::newRow("one text makes it a text sort") << QStringList{"10", "9", "나", "가"} << false
                                                       << QStringList{"10", "9", "가", "나"};
        QTest::newRow("text descending") << QStringList{"가", "다", "나"} << true << QStringList{"다", "나", "가"};
    }
    void sortKeepsHeaderAndMovesRowState()
    {
        QFETCH(QStringList, texts);
        QFETCH(bool, descending);
        QFETCH(QStringList, sorted);
        Grid g;
        QList<QStringList> rows;
        for (const QString& t : texts)
            rows << QStringList{"", t, t};
        fillGrid(g, rows);
        // Mark the first row so its colour and height can be followed.
        g.setCellBackColor(1, 2, Qt::yellow);
        // Height 0 hides the first data row; after the sort that row must still be hidden,
        // wherever it went.
        g.setRowHeight(1, 0);
        g.sortByColumn(1, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        // The sort leaves the header row in place.
        QCOMPARE(g.text(0, 1), QStringLiteral("코드"));
        QCOMPARE(column(g, 1), sorted);
        QCOMPARE(column(g, 2), sorted);
        // The first text's position in the sorted list, plus one for the header, is its grid row:
        // for the first data set "10" is fourth, so grid row 4 and view row 3.
        const int moved = sorted.indexOf(texts.first()) + 1;
        QCOMPARE(g.cellBackColor(moved, 2), QColor(Qt::yellow));
        QVERIFY(g.isRowHidden(moved));
        QVERIFY(g.QTableView::isRowHidden(moved - 1));
        // No other row picked up the colour or the hidden state.
        for (int r = 1; r < g.rows(); ++r) {
            if (r != moved)
                QVERIFY(!g.cellBackColor(r, 2).isValid() && !g.QTableView::isRowHidden(r - 1));
        }
    }

    void sortIsStable()
    {
        Grid g;
        fillGrid(g, {{"", "b", "1"}, {"", "a", "2"}, {"", "b", "3"}, {"", "a", "4"}});
        g.sortByColumn(1, Qt::AscendingOrder);
        // Ascending puts the two "a" rows first in their earlier order (2, 4), then the "b" rows
        // (1, 3).
        QCOMPARE(column(g, 2), QStringList({"2", "4", "1", "3"}));
        g.sortByColumn(1, Qt::DescendingOrder);
        // Descending keeps equal keys in the order they had before this sort: "b" rows 1, 3, then
        // "a" rows 2, 4.
        QCOMPARE(column(g, 2), QStringList({"1", "3", "2", "4"}));
    }

    void currentCellAndDoubleClickInGridRows()
    {
        Grid g;
        g.resize(400, 300);
        fillGrid(g, {{"", "A", "1"}, {"", "B", "2"}});
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QSignalSpy dbl(&g, &Grid::cellDoubleClicked);
        // Model index (1, 2) is grid row 2, column 2, where the clicks land.
        const QRect r = g.visualRect(g.model()->index(1, 2));
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(g.row(), 2);
        QCOMPARE(g.col(), 2);
        QCOMPARE(dbl.count(), 1);
        // The signal carries grid numbering: row 2, not the view's row 1.
        QCOMPARE(dbl.first().at(0).toInt(), 2);
        QCOMPARE(dbl.first().at(1).toInt(), 2);
        // Whole rows are selected, one at a time.
        QCOMPARE(g.selectionModel()->selectedRows().size(), 1);
        QCOMPARE(g.selectionModel()->selectedRows().first().row(), 1);
    }

    // The forms fill a grid (current cell on the hidden key column) and then hide
    // column 0; the keys must still move the row, as the pickers' Enter hands it back.
    void keysMoveTheRow_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("row");
        QTest::newRow("down twice") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 3;
        QTest::newRow("down, up") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 2;
        // End goes to the last of the 30 data rows; Home comes back to the first.
        QTest::newRow("end") << QList<int>{Qt::Key_End} << 30;
        QTest::newRow("end, home") << QList<int>{Qt::Key_End, Qt::Key_Home} << 1;
        QTest::newRow("page down, page up") << QList<int>{Qt::Key_PageDown, Qt::Key_PageUp} << 1;
        // Up on the first data row stays there rather than moving onto the header row.
        QTest::newRow("up at the top") << QList<int>{Qt::Key_Up} << 1;
    }
    void keysMoveTheRow()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, row);
        Grid g;
        g.resize(300, 200);
        QList<QStringList> rows;
        for (int i = 1; i <= 30; ++i)
            rows << QStringList{QString::number(i), QStringLiteral("R%1").arg(i), QString()};
        fillGrid(g, rows);
        // The key column is made current first and hidden afterwards; the grid must still hold a
        // current cell on a shown column.
        g.setCurrent(1, 0);
        g.setColWidth(0, 0);
        g.show();
        g.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&g));
        QCOMPARE(g.row(), 1);
        // With column 0 hidden, the current column becomes 1.
        QCOMPARE(g.col(), 1);
        for (int k : keys)
            QTest::keyClick(&g, Qt::Key(k));
        QCOMPARE(g.row(), row);
        QCOMPARE(g.selectionModel()->selectedRows().size(), 1);
        // Exactly one whole row is selected, view row row - 1 for grid row row.
        QCOMPARE(g.selectionModel()->selectedRows().first().row(), row - 1);
        // After moving away from the first row, the new current row must be scrolled into view.
        if (row > 1)
            QVERIFY(g.visualRect(g.model()->index(row - 1, 1)).intersects(g.viewport()->rect()));

        // Making the key column current by hand lands on the first shown column too.
        g.setCurrent(2, 0);
        QCOMPARE(g.col(), 1);
        QTest::keyClick(&g, Qt::Key_Down);
        QCOMPARE(g.row(), 3);
    }

    // Every date list is laid out at the configured date width (1060 twips): a date in
    // the program's font must show whole there, not end in "...".
    void textShownWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("twips");
        QTest::addColumn<bool>("whole");
        // Ten characters of a date are expected to fit 1060 twips but not 800, and ten Hangul
        // syllables not 1060.
        QTest::newRow("date at the date width") << "2024-12-31" << 1060 << true;
        QTest::newRow("widest digits") << "2000-08-08" << 1060 << true;
        QTest::newRow("date in a narrower column") << "2024-12-31" << 800 << false;
        QTest::newRow("long name at the date width") << "가나다라마바사아자차" << 1060 << false;
    }
    void textShownWhole()
    {
        QFETCH(QString, text);
        QFETCH(int, twips);
        QFETCH(bool, whole);
        // The expectations hold only for the program's own font, so the test fails with the family
        // actually in use if another font is active.
        useProgramFont(*qApp);
        QVERIFY2(QApplication::font().family().contains(QStringLiteral("Nanum"))
                     || QApplication::font().family().contains(QStringLiteral("나눔")),
                 qPrintable(QApplication::font().family()));
        Grid g;
        fillGrid(g, {{"", text, ""}});
        g.setListLook();
        g.setColWidth(1, twips);
        // Grid row 1, column 1 holds the text under test.
        QCOMPARE(g.textShownWhole(1, 1), whole);
    }

    // A figure aligned right and the text aligned left in the next column must not read
    // as one ("150" beside "1차 입고"): each text keeps at least 3 px from the cell's edge
    // on its aligned side, as drawn.
    void neighbouringTextsKeepAGap()
    {
        useProgramFont(*qApp);
        Grid g;
        g.resize(400, 200);
        g.clearAll();
        g.setCols(4);
        g.setRows(1);
        // Row 1 holds a right-aligned figure, a left-aligned text, and a right-aligned column 3
        // that gets a text too long for it.
        g.addRow({"", "150", "1차 입고", "1차 입고"});
        // The empty row 2 is made current below, so the measured row 1 is drawn unselected.
        g.addRow({"", "", "", ""});
        g.setListLook();
        g.setColWidth(0, 0);
        g.setColAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        g.setColAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        for (int c = 1; c < 4; ++c)
            g.setColWidth(c, 1200);
        // A text too long for its cell keeps the gap too: it is cut, not pushed to the edge.
        g.setText(1, 3, QStringLiteral("가나다라마바사아자차카타파하"));
        g.setCurrent(2, 1);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        const QImage img = g.viewport()->grab().toImage();
        // The grabbed image is in device pixels while visualRect is in logical ones, so each x and
        // y is scaled by the ratio before reading a pixel.
        const qreal dpr = img.devicePixelRatio();
        // Scans the cell in view row 0 column by column; a column counts as inked when any pixel
        // in it is darker than grey 160, and the first and last inked x are kept, -1 when none is.
        auto inkColumns = [&](int col) {
            const QRect r = g.visualRect(g.model()->index(0, col));
            int first = -1, last = -1;
            for (int x = r.left(); x <= r.right(); ++x)
                for (int y = r.top(); y <= r.bottom(); ++y)
                    if (qGray(img.pixel(int(x * dpr), int(y * dpr))) < 160) {
                        if (first < 0)
                            first = x;
                        last = x;
                        // One dark pixel settles the column, so the rest of it is skipped.
                        break;
                    }
            return std::tuple(r, first, last);
        };
        const auto [figure, figureFirst, figureLast] = inkColumns(1);
        QVERIFY(figureFirst >= 0);
        // The right-aligned figure ends at least 3 px before the cell's right edge.
        QVERIFY2(figure.right() - figureLast >= 3, qPrintable(QString::number(figure.right() - figureLast)));
        const auto [text, textFirst, textLast] = inkColumns(2);
        QVERIFY(textFirst >= 0);
        // The left-aligned text starts at least 3 px after the cell's left edge.
        QVERIFY2(textFirst - text.left() >= 3, qPrintable(QString::number(textFirst - text.left())));
        const auto [cut, cutFirst, cutLast] = inkColumns(3);
        QVERIFY(cutFirst >= 0);
        // The cut text in the right-aligned column keeps the same right gap rather than running to
        // the edge.
        QVERIFY2(cut.right() - cutLast >= 3, qPrintable(QString::number(cut.right() - cutLast)));
    }

    // The grid fills its lines itself instead of letting the view stroke them: every pixel
    // must be what the view draws, with hidden rows and columns, scrolled, and for a part
    // of the viewport repainted.
    void gridLinesAsTheViewDraws()
    {
        useProgramFont(*qApp);
        Grid g;
        g.resize(420, 260);
        g.clearAll();
        g.setCols(6);
        g.setRows(1);
        // 40 data rows give enough height to scroll vertically; the column widths below give
        // enough width to scroll horizontally.
        for (int r = 1; r <= 40; ++r)
            g.addRow({QString::number(r), QStringLiteral("M%1").arg(r), QStringLiteral("자재 %1").arg(r),
                      QString::number(r * 1234.5, 'f', 1), QString(), QStringLiteral("x")});
        g.setListLook();
        g.setColWidth(0, 0);
        g.setColWidth(1, 900);
        g.setColWidth(2, 1700);
        g.setColWidth(3, 1100);
        // Columns 0 and 4 are hidden and grid row 3 is hidden, so lines next to hidden sections
        // are compared too.
        g.setColWidth(4, 0);
        g.setColWidth(5, 2600);
        g.setColAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        g.setRowHeight(3, 0);
        g.setRowHeight(5, 600);
        g.setCurrent(2, 1);

        // The view's own drawing of the same model, sizes and cells.
        QTableView ref;
        // The reference view shares the model, delegate and selection model, so cells, their
        // drawing and the current row match; only grid-line drawing can differ.
        ref.setModel(g.model());
        ref.setItemDelegate(g.itemDelegate());
        ref.setSelectionModel(g.selectionModel());
        ref.setWordWrap(false);
        ref.verticalHeader()->hide();
        // A minimum section size of 1 keeps small sizes copied from the grid from being raised.
        ref.verticalHeader()->setMinimumSectionSize(1);
        ref.horizontalHeader()->setMinimumSectionSize(1);
        ref.horizontalHeader()->setFixedHeight(g.horizontalHeader()->height());
        ref.setVerticalScrollMode(g.verticalScrollMode());
        for (int c = 0; c < g.model()->columnCount(); ++c) {
            ref.setColumnWidth(c, g.columnWidth(c));
            ref.setColumnHidden(c, g.isColumnHidden(c));
        }
        for (int r = 0; r < g.model()->rowCount(); ++r) {
            ref.setRowHeight(r, g.rowHeight(r));
            // Grid row r + 1 is view row r.
            ref.setRowHidden(r, g.isRowHidden(r + 1));
        }
        ref.resize(g.size());
        g.show();
        ref.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QVERIFY(QTest::qWaitForWindowExposed(&ref));
        // Equal viewports are needed for the pixel comparisons to be meaningful.
        QCOMPARE(ref.viewport()->size(), g.viewport()->size());

        // Both images start from the same magenta, so any pixel one view paints and the other
        // leaves untouched shows as a difference; only the given region is rendered.
        auto draw = [](QWidget* viewport, const QRegion& region) {
            QImage img(viewport->size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::magenta);
            viewport->render(&img, QPoint(), region);
            return img;
        };
        const QRect all(QPoint(), g.viewport()->size());
        // Besides the whole viewport, the regions include two separate rectangles and horizontal
        // and vertical strips 1 and 2 px wide, so partial repaints that cut across a line are
        // compared too.
        const QList<QRegion> regions = {QRegion(all), QRegion(QRect(10, 5, 120, 40)) + QRegion(QRect(150, 90, 200, 70)),
                                        QRegion(QRect(0, 100, all.width(), 1)), QRegion(QRect(0, 60, all.width(), 2)),
                                        QRegion(QRect(59, 0, 1, all.height())), QRegion(QRect(58, 0, 2, all.height()))};
        // A vertical offset of 1000 exceeds the scroll range and is clamped to the maximum, which
        // compares the bottom of the list.
        for (const auto& [dy, dx] : QList<std::pair<int, int>>{{0, 0}, {7, 0}, {20, 40}, {1000, 0}}) {
            for (QTableView* v : {static_cast<QTableView*>(&g), &ref}) {
                v->verticalScrollBar()->setValue(dy);
                v->horizontalScrollBar()->setValue(dx);
            }
            for (const QRegion& region : regions)
                QVERIFY2(draw(g.viewport(), region) == draw(ref.viewport(), region),
                         qPrintable(QStringLiteral("scrolled %1,%2 region %3").arg(dy).arg(dx).arg(region.boundingRect().width())));
        }
    }

    // Plain cells leave out the style's cell drawing only where the style draws nothing for
    // them: a style that paints every cell's panel still shows on every cell.
    void cellPanelsOfAStyleThatDrawsThem()
    {
        // Fills every item-view panel with solid red and leaves all other drawing to the base
        // style.
        struct PanelStyle : QProxyStyle {
            using QProxyStyle::QProxyStyle;
            void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const override
            {
                if (pe == PE_PanelItemViewItem)
                    p->fillRect(opt->rect, QColor(200, 0, 0));
                else
                    QProxyStyle::drawPrimitive(pe, opt, p, w);
            }
        };
        // The proxy is built over a Fusion style instance and takes ownership of it.
        PanelStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
        // The same grid is drawn once with the panel style and once with the application's style;
        // only the first may show red.
        for (QStyle* s : {static_cast<QStyle*>(&style), QApplication::style()}) {
            Grid g;
            g.setStyle(s);
            g.resize(300, 200);
            fillGrid(g, {{"k1", "A", "1"}, {"k2", "", "22"}, {"k3", "C", ""}});
            g.setCurrent(1, 1);
            const QImage img = g.viewport()->grab().toImage();
            // View rows 1 and 2 are grid rows 2 and 3; column 2 holds "22" in one and nothing in
            // the other.
            for (int r : {1, 2}) { // rows 2 and 3, not current, one empty cell each
                const QRect cell = g.visualRect(g.model()->index(r, 2));
                // The pixel just inside the cell's right edge lies past any right-aligned text, so
                // it shows the panel colour if a panel was drawn.
                const QColor c = img.pixelColor(cell.right() - 1, cell.center().y());
                QCOMPARE(c == QColor(200, 0, 0), s == &style);
            }
        }
    }

    // A plain text in a wide cell is placed by an upper bound of its advance instead of its
    // measured one: the bound must never be below the advance (every kerned pair included),
    // or a text would be drawn whole where it had to be cut.
    void plainAdvanceBoundCoversTheAdvance()
    {
        useProgramFont(*qApp);
        QFont bold = QApplication::font();
        bold.setBold(true);
        QFont large = QApplication::font();
        large.setPointSize(12);
        // Fixed texts cover wide and narrow glyphs, digits and punctuation, spaces only,
        // kerning-prone Latin pairs, Hangul and mixed Hangul and Latin.
        QStringList texts = {QStringLiteral("W"), QStringLiteral("MMMMMMMMMM"), QStringLiteral("2000-08-08"),
                             QStringLiteral("-1,234,567.89"), QStringLiteral("AVAWAY To Ty"), QStringLiteral("@%&#|"),
                             QStringLiteral("   "), QStringLiteral("iiiii"), QStringLiteral("본사창고"),
                             QStringLiteral("전체집계(Data Total)"), QStringLiteral("M001 볼트 10mm"),
                             QStringLiteral("가나다라마바사아자차카타파하"), QStringLiteral("힣똠뷁 쀍")};
        QList<QChar> chars;
        // The 95 printable ASCII characters and 34 Hangul syllables, every 331st from U+AC00, make
        // 129 characters and 16641 two-character texts, covering any kerned pair among them.
        for (char16_t a = 0x20; a <= 0x7E; ++a)
            chars << QChar(a);
        for (char16_t h = 0xAC00; h <= 0xD7A3; h += 331)
            chars << QChar(h);
        for (QChar a : chars)
            for (QChar b : chars)
                texts << QString(a) + b;
        for (const QFont& f : {QApplication::font(), bold, large}) {
            const QFontMetrics fm(f);
            for (const QString& t : texts) {
                const int bound = plainAdvanceBound(fm, f, t);
                // The bound may exceed the measured advance but never fall below it, in each of
                // the three fonts.
                QVERIFY2(bound >= fm.horizontalAdvance(t), qPrintable(t));
            }
            // Other texts are measured.
            for (const QString& t : {QStringLiteral("\u1100\u1161"), QStringLiteral("漢字"), QStringLiteral("a\tb"),
                                     QStringLiteral("caf\u00e9"), QString(QChar(0x9C))})
                QCOMPARE(plainAdvanceBound(fm, f, t), -1);
        }
        QFont spaced = QApplication::font();
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, 4);
        // Letter spacing changes every advance, so no bound is given.
        QCOMPARE(plainAdvanceBound(QFontMetrics(spaced), spaced, QStringLiteral("abc")), -1);
        // Hangul a font lacks comes from another font: measured.
        const QFont latin(QStringLiteral("DejaVu Sans"));
        // The check runs only when the Latin-only font lacks U+AC00, so the syllable comes from a
        // fallback font.
        if (!QFontMetrics(latin).inFont(QChar(0xAC00)))
            QCOMPARE(plainAdvanceBound(QFontMetrics(latin), latin, QStringLiteral("가")), -1);
    }

    // Lists format their figure columns in one pass that formats each repeated text once:
    // every cell must still get its own text, the header and other columns stay, a text
    // the rewrite keeps is kept, and later edits of one cell leave the cells that share it.
    void rewriteCellsFormatsEachTextOnce()
    {
        Grid g;
        QList<QStringList> rows;
        for (int r = 0; r < 3000; ++r)
            rows << QStringList{QString(), QString::number(r % 7 * 1000), r % 5 ? QStringLiteral("x") : QString::number(r)};
        fillGrid(g, rows);
        // The header gets a figure-like text so the test can show that the rewrite leaves row 0
        // alone.
        g.setText(0, 1, QStringLiteral("1000"));
        int asked = 0;
        g.rewriteCells({1, 2}, [&](int, QStringView text) {
            ++asked;
            // Returning an empty string keeps the cell's text: "x" must stay as it is.
            return text == QLatin1String("x") ? QString() : QLatin1Char('<') + text.toString() + QLatin1Char('>');
        });
        // Each distinct text may be asked once or a few times more, but fewer than 1000 calls show
        // it is not once per cell.
        QVERIFY2(asked >= 7 + 1 + 600 && asked < 1000, qPrintable(QString::number(asked))); // not once per cell
        QCOMPARE(g.text(0, 1), QStringLiteral("1000"));
        for (int r = 1; r <= 3000; ++r) {
            const int i = r - 1;
            QCOMPARE(g.text(r, 1), QStringLiteral("<%1>").arg(i % 7 * 1000));
            QCOMPARE(g.text(r, 2), i % 5 ? QStringLiteral("x") : QStringLiteral("<%1>").arg(i));
        }
        g.setText(1, 1, QStringLiteral("edited"));
        // Grid rows 1 and 8 share "<0>" (data indexes 0 and 7); editing row 1 must leave row 8 as
        // it was.
        QCOMPARE(g.text(8, 1), QStringLiteral("<0>"));
        QCOMPARE(g.text(1, 1), QStringLiteral("edited"));
    }

    void fillFromQuery()
    {
        TestDb t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.exec(QStringLiteral("INSERT INTO TB2 (lev, cod, nam, ipt) VALUES (?,?,?,?)"),
               {1, QStringLiteral("P-1"), QStringLiteral("제품"), 12345678.0});
        t.exec(QStringLiteral("INSERT INTO TB2 (lev, cod, nam, ipt) VALUES (?,?,?,?)"),
               {0, QStringLiteral("M-1"), QStringLiteral("자재"), 0.25});
        Grid g;
        const QString sql = QStringLiteral("SELECT lev, cod, nam, ipt, NULL AS nul FROM TB2 WHERE lev >= ? ORDER BY cod");
        // Binding 0 matches both rows; ordering by cod puts M-1 first. The return counts data
        // rows, and rows() adds the header.
        QCOMPARE(g.fillFromQuery(t.db(), sql, {0}), 2);
        QCOMPARE(g.rows(), 3);
        QCOMPARE(g.cols(), 5);
        // Column names may come back in another case depending on the engine, hence the
        // lower-casing.
        QCOMPARE(g.text(0, 1).toLower(), QStringLiteral("cod"));
        QCOMPARE(g.model()->headerData(3, Qt::Horizontal).toString().toLower(), QStringLiteral("ipt"));
        const QStringList first{g.text(1, 0), g.text(1, 1), g.text(1, 2), g.text(1, 3), g.text(1, 4)};
        // NULL reads as an empty text and 0.25 as written.
        QCOMPARE(first, QStringList({"0", "M-1", "자재", "0.25", ""}));
        // A whole double reads without a fraction or exponent: 12345678.0 shows as "12345678".
        QCOMPARE(g.text(2, 3), QStringLiteral("12345678"));
        // A fill makes the first data row current.
        QCOMPARE(g.row(), 1);

        // Without values the statement runs as it stands.
        QCOMPARE(g.fillFromQuery(t.db(), QStringLiteral("SELECT cod FROM TB2 WHERE lev = 7")), 0);
        // An empty result still sets up the header row with the query's one column.
        QCOMPARE(g.rows(), 1);
        QCOMPARE(g.cols(), 1);

        // Repeated values share one stored copy; editing some cells must leave the others.
        const QString series = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                                              " SELECT i, 'same' AS s, i % 3 AS m FROM n");
        // Column 1 is "same" in all 3000 rows; 30 rounds of edits to the odd rows must not reach
        // the even ones.
        QCOMPARE(g.fillFromQuery(t.db(), series, {3000}), 3000);
        for (int k = 0; k < 30; ++k) {
            for (int r = 1; r < g.rows(); r += 2)
                g.setText(r, 1, QStringLiteral("edit %1").arg(k));
        }
        for (int r = 1; r < g.rows(); ++r) {
            QCOMPARE(g.text(r, 0), QString::number(r));
            QCOMPARE(g.text(r, 1), r % 2 ? QStringLiteral("edit 29") : QStringLiteral("same"));
            QCOMPARE(g.text(r, 2), QString::number(r % 3));
        }

        // A row after each run of one key, with the run's sums; none for an empty result.
        GridGroups groups;
        groups.keyCol = 0;
        groups.sumCols = {2};
        // Builds the extra row for one run: the key, a label and the run's sum of column 2 as
        // plain number text.
        groups.row = [](const QString& key, const QList<double>& sums) {
            return QStringList{key, QStringLiteral("sum"), plainNum(sums[0])};
        };
        const QString runs = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                                            " SELECT i / 3 AS k, i AS v, CAST(i AS DOUBLE PRECISION) / 2 AS h FROM n ORDER BY k, v");
        // i / 3 is integer division, so keys are 0 for i 1 and 2, 1 for i 3 to 5, and 2 for i 6
        // and 7; sums of i / 2 are 0.5 + 1 = 1.5, 1.5 + 2 + 2.5 = 6 and 3 + 3.5 = 6.5. The count
        // includes the 3 sum rows.
        QCOMPARE(g.fillFromQuery(t.db(), runs, {7}, &groups), 7 + 3);
        QStringList shown;
        for (int r = 1; r < g.rows(); ++r)
            shown << g.text(r, 0) + QLatin1Char('|') + g.text(r, 1) + QLatin1Char('|') + g.text(r, 2);
        QCOMPARE(shown, (QStringList{"0|1|0.5", "0|2|1", "0|sum|1.5", "1|3|1.5", "1|4|2", "1|5|2.5", "1|sum|6",
                                     "2|6|3", "2|7|3.5", "2|sum|6.5"}));
        // With an upper bound of 0 the recursive query still yields its first row, i = 1, so there
        // is one data row and one sum row.
        QCOMPARE(g.fillFromQuery(t.db(), runs, {0}, &groups), 1 + 1);
        // An empty result adds no sum row.
        QCOMPARE(g.fillFromQuery(t.db(), QStringLiteral("SELECT cod FROM TB2 WHERE lev = 7"), {}, &groups), 0);

        QCOMPARE(g.fillFromQuery(t.db(), QStringLiteral("SELECT nope FROM TB2 WHERE lev = ?"), {1}), -1);
        // A failed fill leaves no header row and no columns, and the error text is kept for
        // lastError.
        QCOMPARE(g.rows(), 0);
        QCOMPARE(g.cols(), 0);
        QCOMPARE(g.model()->rowCount(), 0);
        QVERIFY(!g.lastError().isEmpty());
    }

    // Figures shown as the fill reads them must read exactly as the same rows filled plain
    // and then formatted: same texts, texts that are no figure kept, and the totals of the
    // shown figures.
    void figuresShownAsRead()
    {
        TestDb t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QString sql = QStringLiteral(
            "SELECT 1 AS k, CAST(1234.5 AS DOUBLE PRECISION) AS v, '1,234.5' AS t"
            " UNION ALL SELECT 2, CAST(0.1 AS DOUBLE PRECISION) + CAST(0.2 AS DOUBLE PRECISION), 'abc'"
            " UNION ALL SELECT 3, CAST(2.675 AS DOUBLE PRECISION), ''"
            " UNION ALL SELECT 4, CAST(-0.001 AS DOUBLE PRECISION), NULL"
            " UNION ALL SELECT 5, CAST(7 AS DOUBLE PRECISION), '-3'"
            " UNION ALL SELECT 6, NULL, '12.5e'"
            " UNION ALL SELECT 7, CAST(5e15 AS DOUBLE PRECISION), '0.5' ORDER BY k");
        GridFigures figures;
        // Column 0 gets places -1, column 1 two decimals, column 2 none; only columns 1 and 2 are
        // summed, from the rounded figures as shown.
        figures.places = {-1, 2, 0};
        figures.sumCols = {1, 2};
        figures.sumShown = true;
        Grid shown;
        QCOMPARE(shown.fillFromQuery(t.db(), sql, {}, nullptr, &figures), 7);
        QStringList v, tx;
        for (int r = 1; r < shown.rows(); ++r) {
            v << shown.text(r, 1);
            tx << shown.text(r, 2);
        }
        // 2.675 is expected to show as "2.68" although the nearest double lies just below it;
        // -0.001 shows as "0.00" with no sign; NULL stays empty.
        QCOMPARE(v, (QStringList{"1,234.50", "0.30", "2.68", "0.00", "7.00", "", "5,000,000,000,000,000.00"}));
        // Text figures are read too: "1,234.5" with no decimals becomes "1,235" and "0.5" becomes
        // "1", while "abc" and "12.5e" are kept unchanged.
        QCOMPARE(tx, (QStringList{"1,235", "abc", "", "", "-3", "12.5e", "1"}));
        QCOMPARE(figures.sums.size(), size_t(2));
        // The shown figures 1234.50 + 0.30 + 2.68 + 7.00 add up to 1244.48, but beside 5e15 a
        // double has a spacing of 1, so the sum comes out as 5000000000001244.
        QCOMPARE(figures.sums[0].value(), 5000000000001244.0);
        // 1235 - 3 + 1 from the shown texts of column 2.
        QCOMPARE(figures.sums[1].value(), 1235.0 - 3 + 1);

        Grid plain;
        QCOMPARE(plain.fillFromQuery(t.db(), sql), 7);
        // Mirrors the fill's formatting by hand: a text that does not parse returns empty and so
        // is kept, as the fill keeps it.
        plain.rewriteCells({1, 2}, [&](int c, QStringView text) {
            bool ok = false;
            const double value = parseNum(text, &ok);
            return ok ? fmtNum(value, figures.places[size_t(c)]) : QString();
        });
        for (int r = 1; r < plain.rows(); ++r)
            for (int c = 0; c < plain.cols(); ++c)
                QCOMPARE(shown.text(r, c), plain.text(r, c));
    }

    // Both engines are read through their own libraries rather than Qt's driver; every
    // kind of value and bound value must come out as the driver gives it.
    void libraryReadMatchesTheDriver()
    {
        TestDb t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // Both statements bind five values and read literals of many kinds; the PostgreSQL one
        // casts its parameters, and the SQLite one reads a blob instead of numeric, int2 and NaN.
        const QString sql = TestDb::postgres()
            ? QStringLiteral("SELECT ?::text AS a, ?::text IS NULL AS b, ?::float8 AS c, ?::bigint AS d, ?::text AS e,"
                             " 1e20::float8 AS f, -0.5::float8 AS g, 0.1::float8 + 0.2::float8 AS h, 'x가' AS i,"
                             " '' AS j, NULL AS k, 9007199254740993 AS l, 12.50::numeric AS m, 3::int2 AS n,"
                             " 'NaN'::float8 AS o, 'what?' AS p")
            : QStringLiteral("SELECT ? AS a, ? IS NULL AS b, ? AS c, ? AS d, ? AS e, 1e20 AS f, -0.5 AS g,"
                             " 0.1 + 0.2 AS h, 'x가' AS i, '' AS j, NULL AS k, 9007199254740993 AS l,"
                             " CAST('bl' AS BLOB) AS m, 3.0 AS n, 'what?' AS p");
        // The values are a text with a quote, a null QString, a double, a 64-bit integer and a
        // null QVariant.
        const QVariantList params{QStringLiteral("가'b"), QString(), 2.5, qint64(-7), QVariant()};
        Grid g;
        QCOMPARE(g.fillFromQuery(t.db(), sql, params), 1);
        // Texts agree whichever way the rows were read: the path must be the library's.
        QCOMPARE(g.lastReadPath(), TestDb::postgres() ? ReadPath::Postgres : ReadPath::Sqlite);
        QSqlQuery q(t.db().con());
        QVERIFY(q.prepare(sql));
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, params[i]);
        QVERIFY(q.exec());
        GridModel driver;
        QCOMPARE(driver.fill(q), 1);
        QCOMPARE(g.cols(), driver.cols());
        // Row 0 (the header names) and row 1 (the values) must read the same as the driver's.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < driver.cols(); ++c)
                QCOMPARE(g.text(r, c), driver.text(r, c));
        QCOMPARE(g.text(1, 0), QStringLiteral("가'b"));
        // Column b asks whether the bound null QString arrived as NULL; each engine prints the
        // true result in its own way.
        QCOMPARE(g.text(1, 1), TestDb::postgres() ? QStringLiteral("true") : QStringLiteral("1"));

        for (const QVariantList& values : {QVariantList{}, QVariantList{1}}) {
            const QString bad = values.isEmpty() ? QStringLiteral("SELECT 1 FROM nowhere")
                                                 : QStringLiteral("SELECT 1 FROM nowhere WHERE 1 = ?");
            QCOMPARE(g.fillFromQuery(t.db(), bad, values), -1);
            // Statements with and without bound values both fail with an error naming the missing
            // table.
            QVERIFY2(g.lastError().contains(QStringLiteral("nowhere")), qPrintable(g.lastError()));
        }

        // Rows come one at a time: an error the engine raises after some rows fails the
        // whole fill, and the connection is free again afterwards.
        const QString failsLate = TestDb::postgres()
            ? QStringLiteral("SELECT 10 / (3 - i) AS v FROM generate_series(1, ?) AS s(i)")
            : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                             " SELECT abs(CASE WHEN i = 3 THEN -9223372036854775807 - 1 ELSE i END) AS v FROM n");
        QCOMPARE(g.fillFromQuery(t.db(), failsLate, {5}), -1);
        // A fill that fails after some rows have been read leaves no rows behind.
        QCOMPARE(g.rows(), 0);
        QVERIFY(!g.lastError().isEmpty());
        // With only 2 rows the failing row is never reached.
        QCOMPARE(g.fillFromQuery(t.db(), failsLate, {2}), 2);
        Recordset after;
        // A later query on the same connection must still succeed.
        QCOMPARE(t.db().query(QStringLiteral("SELECT COUNT(*) AS n FROM TB2"), {}, &after), Found::Row);
    }

    // A fill remembers the texts it has stored, so a repeated one is stored once: every
    // cell must still read as the driver gives it, near-equal and long texts included.
    void repeatedTextsReadAsTheDriverGivesThem()
    {
        TestDb t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QString longText(100, QLatin1Char('w'));
        // "%%" survives arg() unchanged and becomes "%" afterwards, so only %1 receives the long
        // text.
        const QString sql = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
            " SELECT i, 'k' || (i %% 7) AS a, '가나' || (i %% 3) AS b,"
            " CASE WHEN i %% 2 = 0 THEN '' ELSE 'x' END AS c, '%1' || (i %% 2) AS d,"
            " 'same prefix, then ' || ((i * 7919) %% 1000) AS e, '가' AS f FROM n ORDER BY i")
                                .arg(longText)
                                .replace(QStringLiteral("%%"), QStringLiteral("%"));
        Grid g;
        QCOMPARE(g.fillFromQuery(t.db(), sql), 3000);
        QSqlQuery q(t.db().con());
        QVERIFY(q.exec(sql));
        GridModel driver;
        QCOMPARE(driver.fill(q), 3000);
        // All 3001 rows, header included, are compared cell by cell with the driver's texts.
        for (int r = 0; r <= 3000; ++r)
            for (int c = 0; c < driver.cols(); ++c)
                QCOMPARE(g.text(r, c), driver.text(r, c));
        // Grid row 7 is i = 7, and 7 % 7 = 0 gives "k0".
        QCOMPARE(g.text(7, 1), QStringLiteral("k0"));
        // Grid row 3 is i = 3, which is odd, so the long text ends in "1".
        QCOMPARE(g.text(3, 4), longText + QLatin1Char('1'));
    }

    // Long results come from the server in slices: every row once, in order, whatever the
    // count; a read stopped early or failing late leaves no transaction of its own behind;
    // a read inside the caller's transaction sees its writes and leaves it open.
    void longReadsAndTransactions()
    {
        TestDb t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        Db& db = t.db();
        const QString series = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9000) SELECT i FROM n");
        // No transaction of the reader's own outlives it, however it ended.
        const auto idle = [&] {
            // With no PostgreSQL handle (an SQLite database) the connection counts as idle.
            pg_conn* h = enginelib::postgresHandle(db);
            return !h || enginelib::libpq().transactionStatus(h) == PQTRANS_IDLE;
        };

        // Reads a series up to upTo; returns -n at the first value out of order, -1 when the
        // reader was not ok or failed, and otherwise the count, with the last value read put into
        // *last.
        const auto readCount = [&](int upTo, int* last, const QString& from = QString()) {
            // The WHERE clause is appended to the statement's final SELECT, so it filters the
            // series itself.
            RowReader rows(db, (from.isEmpty() ? series : from) + QStringLiteral(" WHERE i <= ? ORDER BY i"), {upTo});
            int n = 0;
            *last = 0;
            while (rows.next()) {
                ++n;
                if (rows.value(0).whole != n)
                    return -n;
                *last = int(rows.value(0).whole);
            }
            return rows.ok() && !rows.failed() ? n : -1;
        };
        // Counts from 0 up to 8999 must each read every row exactly once and in order.
        for (const int upTo : {0, 1, 1999, 2000, 2001, 4000, 8999}) {
            int last = 0;
            QCOMPARE(readCount(upTo, &last), upTo);
            QCOMPARE(last, upTo);
        }
        // A query the server shares among several processes is read as it runs.
        if (TestDb::postgres()) {
            QSqlQuery set(db.con());
            // Whichever of the two settings the server accepts forces a parallel plan.
            QVERIFY2(set.exec(QStringLiteral("SET force_parallel_mode = on"))
                         || set.exec(QStringLiteral("SET debug_parallel_query = on")),
                     qPrintable(set.lastError().text()));
            const QString shared = QStringLiteral("SELECT i FROM generate_series(1, 9000) AS s(i)");
            for (const int upTo : {0, 2001}) {
                int last = 0;
                QCOMPARE(readCount(upTo, &last, shared), upTo);
                QCOMPARE(last, upTo);
            }
            {
                // A reader dropped after its first row must not leave a transaction open.
                RowReader rows(db, shared, {});
                QVERIFY(rows.next());
            }
            QVERIFY(idle());
            Recordset one;
            QCOMPARE(db.query(QStringLiteral("SELECT COUNT(*) AS n FROM TB1"), {}, &one), Found::Row);
            // RESET ALL undoes the parallel setting for the rest of the test.
            QVERIFY(set.exec(QStringLiteral("RESET ALL")));
        }
        QVERIFY(idle());
        {
            RowReader rows(db, series, {});
            QVERIFY(rows.next());
        }
        QVERIFY(idle());

        const QString failsLate = TestDb::postgres()
            ? QStringLiteral("SELECT 10 / (7000 - i) AS v FROM generate_series(1, 9000) AS s(i)")
            : series.left(series.indexOf(QStringLiteral(" SELECT i FROM n")))
                + QStringLiteral(" SELECT abs(CASE WHEN i = 7000 THEN -9223372036854775807 - 1 ELSE i END) FROM n");
        {
            RowReader rows(db, failsLate, {});
            // The statement starts without error; the failure appears only while rows are being
            // read.
            QVERIFY2(rows.ok(), qPrintable(rows.error()));
            int n = 0;
            while (rows.next())
                ++n;
            QVERIFY(rows.failed());
            QVERIFY(!rows.error().isEmpty());
            // Some rows arrive before the failure, but never the failing one.
            QVERIFY(n < 7000);
        }
        QVERIFY(idle());
        Recordset after;
        QCOMPARE(db.query(QStringLiteral("SELECT COUNT(*) AS n FROM TB1"), {}, &after), Found::Row);

        // Inside the caller's write transaction, readers must see its insert and leave the
        // transaction open.
        QVERIFY(db.beginWrite());
        QCOMPARE(db.exec(QStringLiteral("INSERT INTO TB1 (gbn, nam) VALUES (?, ?)"),
                         {QStringLiteral("g"), QStringLiteral("잠시")}),
                 1);
        {
            RowReader rows(db, series, {});
            QVERIFY(rows.next());
        }
        {
            RowReader rows(db, QStringLiteral("SELECT nam FROM TB1 WHERE gbn = ?"), {QStringLiteral("g")});
            QVERIFY(rows.next());
            QCOMPARE(rows.value(0).keyText(), QStringLiteral("잠시"));
            QVERIFY(!rows.next());
            QVERIFY(!rows.failed());
        }
        // On PostgreSQL the caller's transaction is still open after both readers are gone.
        QVERIFY(!idle() || !TestDb::postgres());
        db.rollback();
        // The rollback ends it, and the inserted row is gone.
        QVERIFY(idle());
        Recordset gone;
        QCOMPARE(db.query(QStringLiteral("SELECT nam FROM TB1 WHERE gbn = ?"), {QStringLiteral("g")}, &gone),
                 Found::NoRow);
    }
};

// Creates the application object that the widget cases need and runs every private slot in order.
QTEST_MAIN(TstGrid)
#include "tst_grid.moc"
