#pragma once

#include "common/grid.h"
#include "common/refreshable.h"

#include <QList>
#include <QString>
#include <QStyle>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <functional>

class AppContext;
class DialogFrame;
class Grid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class OptionPanel;
class QToolButton;

// How a number column is shown: with the quantity or with the money decimal places.
enum class NumFmt { None, Cnt, Mon };

// A column's width: the width setting of its role, read each time the widths are laid
// out, so a setting changed in the settings dialog shows at the next refresh or resize.
class ColWidth {
public:
    static ColWidth hidden() { return ColWidth(); }
    static ColWidth setting(int AppContext::*role, int offset = 0)
    {
        ColWidth w;
        w.m_role = role;
        w.m_twips = offset;
        return w;
    }
    static ColWidth fixed(int twips)
    {
        ColWidth w;
        w.m_twips = twips;
        w.m_fixed = true;
        return w;
    }
    bool isHidden() const { return !m_role && !m_fixed; }
    int twips(const AppContext& ctx) const;

private:
    int AppContext::*m_role = nullptr;
    int m_twips = 0;
    bool m_fixed = false;
};

// One grid column of a list: header, width role, alignment (Qt::AlignCenter or
// Qt::AlignRight; nothing means left) and number format. The last visible column takes
// the rest of the grid's width whatever its role says.
struct ListColumn {
    QString header;
    ColWidth width = ColWidth::hidden();
    Qt::Alignment align = {};
    NumFmt num = NumFmt::None;
};

// Subtotal and total rows of the movement lists, period totals and stock lists.
struct ListTotals {
    // Column that carries a subtotal's name and the total row's "전체집계(Data Total)".
    int nameCol = -1;
    // Figure columns: coloured on subtotal rows and summed into the total row.
    QList<int> figureCols;
    // Append the total row at the bottom.
    bool totalRow = false;
    // The total sums the data rows instead of the subtotal rows (lists without subtotals).
    bool sumDataRows = false;
    // A refresh leaves the total row current (the grid not scrolled to it), so edit and
    // delete act on nothing until the user picks a row; otherwise the row the user was on.
    bool totalCurrent = false;
    // The total adds the figures as the rows show them (rounded to the column's places),
    // so the total row is the sum a reader of the list would make.
    bool sumShown = false;
};

// Width in twips for column n when it is the grid's last visible column: what the
// columns before it leave of the grid's width, less room for the scroll bar, never
// below 2500.
double col_rest(const Grid* grid, int n);

// Closes every open list form (the context's registry), so one list is open at a time.
void frm_close_all(AppContext& ctx);

// A picture button of a form's bar: the icon at 20 pixels, the tip, a white face.
QToolButton* pictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& tip);
// Closes a form and the main window's sub-window that holds it.
void closeFormWindow(QWidget* form);
// A workbook box ticked: with the account's "xls" right runs `write` once the tick
// shows; the box is unticked again either way.
void runTickedExport(AppContext& ctx, QCheckBox* box, bool on, const std::function<void()>& write);

// The frame of every list form: button bar with search bar, status bar, grid, folding
// option panel, the refresh skeleton and the recurring handlers. A concrete list derives
// from it, adds its filters and buttons in its constructor, declares its columns and
// query, and calls frm_load() as the last step of its constructor:
//
//   FB_10::FB_10(AppContext& ctx) : ListForm(ctx, "FB_10", "all") {
//       addFilter({"전체보기", "매입입고", ...});
//       addSearchField({"거래처명", "기타항목"});
//       setColumns({{}, {"거래구분", ColWidth::setting(&AppContext::row_cst_gbn)}, ...});
//       frm_load();
//   }
//   Query listQuery() override {
//       return {"SELECT ... WHERE " + textmatch::like(db, "nam"), {like(searchText())}};
//   }
//
// Layout mode "all" places add, edit, delete and close buttons, "add" add and close,
// "ext" close only; any other text moves no button.
class ListForm : public QWidget, public Refreshable {
    Q_OBJECT
public:
    ListForm(AppContext& ctx, const QString& formName, const QString& mode, QWidget* parent = nullptr);
    ~ListForm() override;

    // Re-reads the list with the current filters. Reports only through la_inf and PB.
    void ms_list() override;
    // Lays the frame out for the form's size; run on every resize.
    void frm_resize(const QString& mode);
    // Closes the form (and the main window's sub-window that holds it).
    void frm_unload();

    AppContext& ctx() const { return m_ctx; }
    // Shows a dialog modal over the list: the list's caption, its mode in t_chk, this list
    // as the one to refresh, and in dialogs with a location box this list's location as
    // the only entry (those open maximised). The dialog is deleted when it closes.
    // A caption given replaces the list's.
    void openDialog(DialogFrame* dialog, const QString& mode, const QString& caption = QString());
    const QString& mode() const { return m_mode; }
    // "yyyy-mm-dd" texts of the period; empty without one.
    QString date1() const;
    QString date2() const;
    // The location the list shows; empty without a location bar.
    QString location() const;
    // The search text as the last refresh cleaned it.
    QString searchText() const;
    // The selected option button, -1 when the form has none.
    int option() const;
    // Rows of the last refresh the user sees: subtotal rows included, the appended total
    // row and rows a list hid (height 0) left out. The status line counts these.
    int dataRows() const { return m_dataRows; }

    // Button bar.
    QFrame* fm_mnu = nullptr;
    QToolButton* cmd_sub = nullptr;
    QFrame* Frame2 = nullptr;
    QProgressBar* PB = nullptr;
    QFrame* fm_sub = nullptr;
    QDateEdit* t_date1 = nullptr;
    QDateEdit* t_date2 = nullptr;
    QDateEdit* t_date = nullptr;
    QComboBox* t_gbn = nullptr;
    QComboBox* t_chk = nullptr;
    QLineEdit* t_ser = nullptr;
    QToolButton* cmd_fnd = nullptr;
    QToolButton* cmd_add = nullptr;
    QToolButton* cmd_edt = nullptr;
    QToolButton* cmd_del = nullptr;
    QToolButton* cmd_ext = nullptr;
    // Grid frame.
    QFrame* fm_grd = nullptr;
    QFrame* fm_inf = nullptr;
    QComboBox* t_location = nullptr;
    QLabel* la_not = nullptr;
    QFrame* fm_sum = nullptr;
    QLabel* la_inf = nullptr;
    QLabel* la_usr = nullptr;
    Grid* ms = nullptr;
    // Option panel (objectNames of the option buttons: "op_0", "op_1", ...).
    QFrame* pic_sub = nullptr;
    QFrame* pic_btm = nullptr;
    QGroupBox* fm1 = nullptr;
    QCheckBox* c_xls = nullptr;
    QCheckBox* c_stc = nullptr;
    QCheckBox* c_prt1 = nullptr;
    QGroupBox* fm2 = nullptr;
    QList<QRadioButton*> op;
    QPlainTextEdit* Text1 = nullptr;

    // 0 while the form loads, 100 once a refresh ran: filter changes list only then.
    int list_ready = 0;

protected:
    struct Query {
        Query() = default;
        Query(QString s, QVariantList p = {}) : sql(std::move(s)), params(std::move(p)) {}
        QString sql;
        QVariantList params;
        // Subtotal rows the fill adds (none without a key column).
        GridGroups groups;
    };

    // --- Parts a concrete form adds in its constructor, before frm_load() ---
    // Period pickers t_date1 ~ t_date2.
    void addPeriod();
    // Filter combo t_gbn with fixed entries (more may come in fillFilters).
    QComboBox* addFilter(const QStringList& entries = {}, int widthTwips = 1500);
    // Search-field combo t_chk.
    QComboBox* addSearchField(const QStringList& entries, int widthTwips = 1300);
    // A control of the form's own in the search bar, after the combos.
    void addSearchWidget(QWidget* widget, int widthTwips);
    // One date picker t_date before the filter, today at load, after its caption when one
    // is given. Named "t_date2" (a reference date) it is also t_date2, the list's date2().
    QDateEdit* addDate(const QString& caption = QString(), const char* name = "t_date");
    // How the location bar gets its entries.
    enum class LocationFill {
        Account, // the account's locations at load; a change refreshes the list
        Form,    // the form writes it (a location read from a file): locked, no refresh
    };
    // Location bar with t_location.
    void addLocationBar(LocationFill fill = LocationFill::Account);
    // Hidden copy of the last list query (Text1).
    void addQueryCopy();
    // Count-sheet export box c_stc in the option panel.
    QCheckBox* addCountSheetBox();
    // An option button op(i) in the option panel; the first is selected at load.
    QRadioButton* addOption(const QString& caption);
    void setPrintCaption(const QString& caption);

    void setColumns(const QList<ListColumn>& columns);
    const QList<ListColumn>& columns() const { return m_columns; }
    void setTotals(const ListTotals& totals) { m_totals = totals; }
    // The add, edit and delete buttons also need an account of every location.
    void requireAllLocations(bool add, bool edt, bool del);
    // Lists that test no rights on their buttons.
    void setRightsChecked(bool checked) { m_rightsChecked = checked; }
    // The right the add button needs ("add" unless a list names another, as the stock
    // lists' correction button does with "stc"); with `onItemRow` the button also does
    // nothing, silently, on an empty list or a row that is no record, before the
    // location test.
    void setAddRule(const QString& right, bool onItemRow);

    // Runs the load: wheel scrolling, account name, period, option panel, filters,
    // location, search field, first refresh. The last call of the concrete constructor.
    void frm_load();

    // --- Hooks ---
    // The list query; its first value lands in the hidden column 0.
    virtual Query listQuery() { return {}; }
    // Fills the grid (header row 0 and the data rows) and returns the number of data rows,
    // or -1 when it failed; the frame then shows the status, PB or the failure as for any
    // list. By default it runs listQuery(); a list that builds its rows itself (a pivot)
    // overrides it and calls showQuery() with the text it ran.
    virtual int fillList();
    // The decimal places a number column shows.
    int figurePlaces(NumFmt f) const;
    // Keeps the query text in the hidden Text1, for the support desk.
    void showQuery(const QString& sql);
    // Fills the filters that come from the database (t_gbn groups); run at load.
    virtual void fillFilters() {}
    // Rows the query marks as subtotals.
    virtual bool isSubtotalRow(int row) const;
    // After the grid is filled: alignments, headers, number formats, subtotal colours and
    // the total row. Forms with more to do call this first.
    virtual void ms_format();
    virtual void ms_width();
    void ms_clear();
    // Whether edit and delete act on this row (movement lists skip subtotal and total rows).
    virtual bool actionRow(int row) const;
    // The buttons, after the rights passed (and, for edit and delete, on an action row).
    virtual void openAdd() {}
    virtual void openEdit(int row) { Q_UNUSED(row); }
    virtual void deleteRow(int row) { Q_UNUSED(row); }
    // Search button and Enter in t_ser.
    virtual void findClicked();
    // Double-click on t_ser: empties it without a search.
    virtual void searchDoubleClicked();
    // Count-sheet box ticked with the right "xls": writes the count sheet.
    virtual void countSheetRequested();


    // A look-up that finds a use of a row's key (the key its one parameter), and what the
    // user is told when it does.
    struct UseCheck {
        QString sql;
        QString refusal;
    };
    // Before a delete: the connection, then each look-up, then the user's yes to deleting
    // [key]. True when the row may go; a use found, or a look-up that could not run,
    // keeps it.
    bool confirmDelete(const QString& key, const QList<UseCheck>& uses);
    // A master row's whole delete: confirmDelete, then, in one transaction that holds the
    // movement writers' lock, the look-ups once more (another workstation may have used the
    // row while the question stood open) and the statements in order, each bound to the key;
    // the last one deletes the row itself. A use found now refuses with its message and
    // writes nothing. True when the row is gone: deleted here, or found already deleted by
    // another workstation (the user is told so); the caller then refreshes the list.
    bool deleteChecked(const QString& key, const QList<UseCheck>& uses, const QStringList& statements);

    // "전체보기" followed by the first column of each row of the query.
    void fillFilterFromQuery(const QString& sql, const QVariantList& params = {});
    // "전체보기" followed by the item categories of the level, one per spelling without
    // letter case, in the order every list sorts them.
    void fillCategories(int level);
    // True when the account holds the right (and, when asked, every location); else tells
    // the user and returns false.
    bool allowed(const QString& right, bool allLocations = false);
    // A pattern matching texts that contain the search text (textmatch::contains), for
    // the searches written with textmatch::like.
    static QString like(const QString& text);

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFrame();
    void layoutSearchBar();
    // Tab walks the search bar as it reads, then the location bar, then the grid.
    void orderTabs();
    void layoutOptionPanel();
    void addClicked();
    void editClicked();
    void deleteClicked();
    void exportToggled(bool on);
    void countToggled(bool on);
    void filterChanged();
    void listFailed();

    AppContext& m_ctx;
    QString m_mode;
    QList<ListColumn> m_columns;
    ListTotals m_totals;
    // Set when the last fill showed the figures and took the totals as it read the rows.
    GridFigures m_figures;
    bool m_figuresAtFill = false;
    QList<QPair<QWidget*, int>> m_searchWidgets;
    QLabel* m_tilde = nullptr;
    OptionPanel* m_panel = nullptr;
    QLabel* m_dateCaption = nullptr;
    QString m_searchText;
    int m_dataRows = 0;
    bool m_rightsChecked = true;
    bool m_locationByForm = false;
    QString m_addRight = QStringLiteral("add");
    bool m_addOnItemRow = false;
    bool m_allAdd = false;
    bool m_allEdt = false;
    bool m_allDel = false;
    bool m_loaded = false;
};
