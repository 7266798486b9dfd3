#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class AppContext;
class Grid;
class QFrame;
class QLineEdit;

// The partner and item pickers: a form hands over its search text, the picker lists
// what matches in a modal window, and the row the user chooses is handed back to the
// form through one of the two small interfaces below, which the asking form implements.
//
// What a form is offered, and which price an item starts with, follows from the form's
// name (one table in pickers.cpp), so every form of a kind sees the same lists.

// A form that asks the partner picker.
class PartnerTarget {
public:
    virtual ~PartnerTarget();
    // The form's name ("FC_10_add1", ...); it decides which partner kinds are offered.
    virtual QString formName() const = 0;
    // The chosen partner's name as TB1 spells it. The form writes it into t_cst and puts
    // the focus on t_ser; it runs while the picker is still open, which closes right
    // after, so the focus set here is the one the form gets back.
    virtual void takePartner(const QString& name) = 0;
};

// The chosen item, every text exactly as the picker's grid shows it.
struct PickedItem {
    QString now; // stock at the location, with the quantity decimals and digit grouping
    QString gbn;
    QString cod;
    QString nam;
    QString kyu;
    QString dan;
    // Starting unit price as a plain number ("1200", "12.5"): the item's latest receipt
    // (issue) price at any location, else its listed price as shown. Empty for forms
    // that take no price.
    QString mon;
};

// A form that asks the item picker.
class ItemTarget {
public:
    virtual ~ItemTarget();
    // The form's name; it decides which price the item starts with.
    virtual QString formName() const = 0;
    // Runs while the picker is still open; the picker closes right after. A movement
    // dialog writes t_now, t_gbn, t_cod, t_nam, t_kyu, t_dan and t_mon in that order,
    // then runs whatever the item needs (the product receipt loads the bill of
    // materials here), then puts the focus on t_cnt. The requirement calculation lists
    // the product in its own grid instead.
    virtual void takeItem(const PickedItem& item) = 0;
};

enum class PartnerGroup {
    Receipt, // suppliers and partners of both kinds
    Issue,   // customers, partners of both kinds and the other storage locations
};
// The group of a form that may ask the partner picker; empty for any other form.
std::optional<PartnerGroup> partnerGroup(const QString& formName);

enum class ItemPrice {
    None,    // the form takes no price
    Receipt, // latest receipt price, else the listed receipt price
    Issue,   // latest issue price, else the listed issue price
};
// The starting price of a form that may ask the item picker; empty for any other form.
std::optional<ItemPrice> itemPrice(const QString& formName);

// Lists the partners of the caller's group whose name contains `text`, never the
// location itself, and shows the picker modal. Returns when the picker has closed, or
// at once after a message when nothing matched or the search failed.
void pop_cst(AppContext& ctx, PartnerTarget& caller, const QString& text, const QString& location);

// Lists the items of the level (0 materials, 1 products) whose code, name or
// specification contains `text`, each with its stock at the location, and shows the
// picker modal. Returns like pop_cst.
void pop_pdt(AppContext& ctx, ItemTarget& caller, const QString& text, int level, const QString& location);

// 90 % of the main window's width and 85 % of its height (the screen's without a main
// window), centred over it: the size of the pickers and of the other pop-up lists.
void sizeToMainWindow(AppContext& ctx, QWidget* window);

// What the two picker windows share: the hidden caller name t_chk, the grid ms in its
// white frame fm_grd, the size taken from the main window, the layout on resize, the
// wheel scrolling while shown, and the keys: Enter in the grid or a double-click hands
// the current row back, Esc closes without a choice.
class PickerWindow : public QDialog {
    Q_OBJECT
public:
    PickerWindow(AppContext& ctx, const QString& formName, const QString& caption, QWidget* parent);
    ~PickerWindow() override;

    // 90 % of the main window's width and 85 % of its height (the screen's without a
    // main window), centred over it.
    void sizeToMain();
    // Hands the current row back and closes; nothing when the grid has no data row.
    void handBack();

    void done(int result) override;

    QLineEdit* t_chk = nullptr;
    QFrame* fm_grd = nullptr;
    Grid* ms = nullptr;

protected:
    AppContext& ctx() const { return m_ctx; }
    // Hands data row `row` to the caller (the window closes afterwards).
    virtual void takeRow(int row) = 0;
    // Column widths; runs on every resize once the grid has rows.
    virtual void ms_width() = 0;
    // The fixed display settings and row heights every bound grid gets.
    void gridReady();

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutGrid();

    AppContext& m_ctx;
};
