#pragma once

#include "common/list_form.h"
#include "data/db.h"
#include "data/movement_rules.h"

#include <functional>

class Grid;
class Workbook;

// Sorts the data rows ascending by one column's text in the lists' name order (ASCII
// letter case ignored); rows with equal keys keep their order, so of a repeated key the
// first stands above the second.
void sortRowsByKey(Grid* grid, int key);
// Finds the first key (not empty, in grid order) that stands twice, compared as the
// database compares keys. Selects its first occurrence and scrolls it to the top. Sets
// *repeated to that key as first spelled, empty when every key stands once; false when the
// database could not be asked (db.lastError() says why).
bool selectFirstDuplicate(Db& db, Grid* grid, int key, QString* repeated);
// The same with the database's key of every data row's text given (rowKeys[r - 1] for row
// r, as textmatch::keys gives them).
QString selectFirstDuplicate(Grid* grid, int key, const QStringList& rowKeys);

// The import forms: a list form of layout "add" whose search bar holds the workbook path,
// whose find button reads a workbook into the grid (column 1 "ERR" marks a row that
// failed a check with "●") and whose add button saves every row in one transaction.
// A concrete import declares its columns (column 0 hidden, 1 the marker, `keyColumn()`
// the key) and fills the points the frame leaves open:
//
//   bool rowTaken(const Workbook& wb, int r) override;          // required cells present
//   void fillRow(const Workbook& wb, int r, int row) override;  // cells, checks, markError
//   bool writeRow(int row, QString* error) override;            // the row's statements
//   QString duplicateText() const override { return "]중복된 품목코드가 존재합니다!"; }
//
// A workbook that cannot be read is reported, leaves the grid empty and cannot be saved.
class ImportForm : public ListForm {
    Q_OBJECT
public:
    ImportForm(AppContext& ctx, const QString& formName, QWidget* parent = nullptr);

    // Import forms fill their grid from a workbook, never from the database.
    void ms_list() override {}

    // Chooses and reads a workbook (find button, Enter in t_ser).
    void loadWorkbook();
    // Reads the workbook at the path into the grid; what loadWorkbook does after the
    // file chooser.
    void loadFrom(const QString& path);
    // The save button: checks, question, data_save, result message.
    void saveClicked();
    // Writes every grid row in one transaction; true when committed. False also when the
    // form's check inside the transaction refused (refusal() then holds its message).
    bool data_save();
    // The message of the last data_save's refusal; empty when it committed or failed.
    QString refusal() const { return m_refusal; }
    // Back to the empty form (double-click on t_ser).
    void reset();

    static const QString kMark; // "●"

protected:
    // --- Points each import fills ---
    // First sheet row holding data (rows above are the sheet's title and header).
    virtual int firstSheetRow() const { return 3; }
    // Grid column of the key: the sort and the duplicate check use it.
    virtual int keyColumn() const { return 3; }
    // False for a sheet row whose required cells are empty: it is skipped.
    virtual bool rowTaken(const Workbook& wb, int sheetRow) const = 0;
    // Fills grid row `row` from sheet row `sheetRow` and marks it when a check fails.
    virtual void fillRow(const Workbook& wb, int sheetRow, int row) = 0;
    // At the start of every load, before the file chooser and again when a path is read
    // (a form clears what it took from the last workbook).
    virtual void loadStarting() {}
    // After a successful read, before the sort (a location read from the sheet, ...).
    virtual void workbookRead(const Workbook& wb) { Q_UNUSED(wb); }
    // After a successful read, once the rows are sorted and counted (a form may say more
    // in la_inf).
    virtual void loadFinished() {}
    // The form's own save checks, after the connection and before the duplicates.
    virtual bool saveChecks() { return true; }
    // Text after "[" key "]" when two rows carry the same key.
    virtual QString duplicateText() const = 0;
    // Written inside data_save's transaction before the first row; a failure is reported
    // as line 0 (a product import writes the product the rows belong to).
    virtual bool writeHeader(QString* error) { Q_UNUSED(error); return true; }
    // Whether a row is written (rows with a mark never are).
    virtual bool rowWanted(int row) const { Q_UNUSED(row); return true; }
    // The transaction of data_save: imports that write movements take their numbers.
    virtual Transaction::Mode transactionMode() const { return Transaction::Plain; }
    // Inside data_save's transaction, before anything is written: what other workstations
    // changed since the checks and the load may make the rows wrong by now. A refusal (its
    // message shown in place of the failure text) writes nothing; a look-up that could not
    // run fails the save as line 0.
    virtual RuleCheck checkBeforeWrite() { return {}; }
    // After such a refusal, with the transaction rolled back (a form shows what changed).
    virtual void saveRefused() {}
    // Writes one grid row; false with *error (or the connection's last error) on failure.
    virtual bool writeRow(int row, QString* error) = 0;
    // Whether the form writes its rows in runs (writeRows); on a server a round trip per
    // row is what a large import would otherwise wait on.
    virtual bool writesRuns() const { return false; }
    // Writes a run of rows (grid order, at most kRunRows) with a few statements for the
    // whole run. False when the run cannot be written as a whole (a row the form refuses,
    // a statement that failed): data_save then undoes the run and writes its rows one by
    // one with writeRow, which reports the failing row as it always did.
    virtual bool writeRows(const QVector<int>& rows) { Q_UNUSED(rows); return false; }
    static constexpr int kRunRows = 100;
    // Before the first run, with every row the runs will write (grid order): a form reads
    // what they all need from the database at once (their keys on file), in statements of
    // at most kLookUpRows rows, while the tables are as the save found them. A row the save
    // writes never answers another's look-up (keys stand once in a sheet), so what is read
    // here still holds at each run. A form whose reading failed lets its runs fail, and so
    // writes row by row.
    virtual void runsStarting(const QVector<int>& rows) { Q_UNUSED(rows); }
    static constexpr int kLookUpRows = 1000;
    // For runsStarting: the rows' keys (keyColumn) in statements of kLookUpRows, each the
    // text `sql` gives for the keys' VALUES rows "(?),(?),…", bound to the keys and then
    // `extra`; `take` sees every row they give. False when a statement failed.
    bool lookUpKeys(const QVector<int>& rows, const std::function<QString(const QString& values)>& sql,
                    const QVariantList& extra, const std::function<void(const Recordset&)>& take);
    // `row` repeated `rows` times, comma-separated: the VALUES list of a run's statement.
    static QString valueRows(int rows, const QString& row);
    // For a check of a sheet's keys against a table's when the workbook is read: `texts`
    // holds the `onFile` keys read from the table, then the sheet's. The sheet's keys that
    // are one key with one on file, as the database compares them; empty when the database
    // could not be asked.
    static QSet<QString> sheetKeysOnFile(Db& db, const QStringList& texts, qsizetype onFile);
    // After data_save committed (a form whose rows depend on the database reads it again).
    virtual void saveCommitted() {}

    void markError(int row);
    bool isMarked(int row) const;
    // The next movement number of the running data_save (imports that write movements).
    qint64 takeIdx() { return m_nextIdx++; }

    void findClicked() override;
    void searchDoubleClicked() override;
    void openAdd() override;

private:
    void layoutGrid();
    void sortByKey();

    bool m_readFailed = false;
    QString m_refusal;
    // Why the last data_save failed, as the engine or the lock wait put it.
    QString m_failure;
    // Sheet rows the last read put into the grid; 0 leaves only the laid-out empty row.
    int m_rowsRead = 0;
    qint64 m_nextIdx = 0;
};
