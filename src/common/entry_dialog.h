#pragma once

#include "common/dialog_frame.h"
#include "common/pickers.h"
#include "data/movement_rules.h"

#include <QVector>

// The movement entry dialogs (receipts, issues and their edits): the box column on the
// left (date, partner, item search, item boxes, quantity, price, amount, remark), the
// pending-line grid on the right under the location bar, and the save with its fixed
// order of checks. A concrete dialog only says what it is:
//
//   FC_10_add1(AppContext& ctx) : EntryDialog(ctx, "FC_10_add1", Direction::In, 0, Kind::Batch) {}
//
// Batch dialogs collect up to 100 pending lines (Enter in t_big adds one, a double-click
// on the grid removes one) and save them in one transaction, then reset for the next
// batch; edit dialogs update the movement in t_idx and close. Closing after a save
// refreshes the opener's list unless the home screen opened the dialog (t_act "Y").
class EntryDialog : public ColumnGridDialog, public PartnerTarget, public ItemTarget {
    Q_OBJECT
public:
    enum class Kind {
        Batch,  // pending lines, saved together
        Edit,   // one movement, t_idx
        Single, // one line with a grid of the dialog's own (the product receipt)
        Correction, // one stock correction of the item the opener filled in; partner fixed,
                    // no search, closes after the save
    };
    static constexpr int kMaxLines = 100;

    EntryDialog(AppContext& ctx, const QString& formName, Direction dir, int itemLevel, Kind kind,
                QWidget* parent = nullptr);

    QComboBox* locationBox() const override { return t_location; }
    QString location() const;
    Direction direction() const { return m_dir; }
    int itemLevel() const { return m_level; }
    Kind kind() const { return m_kind; }

    // The number of pending lines, as la_cnt shows it.
    int pendingCount() const;
    // The pending lines as the save stores them (grid order).
    QVector<MovementLine> pendingLines() const;

    // A fresh pending-line grid: header and 100 empty lines.
    void ms_init();
    void ms_clear();
    // Empties the item search and every line box (double-click on t_ser).
    virtual void clearLineBoxes();
    // Checks the line boxes and adds them as a pending line; false when refused or full.
    bool addLine();
    // Asks, then removes the pending line of that grid row.
    void removeLine(int row);
    // The save button.
    void save();

    // Edit dialogs: fills the boxes with the stored movement of that number (a row of the
    // dialog's direction) and its item, as the list's edit button opens it. The stored
    // figures are kept, so a quantity, price or amount box left as loaded saves exactly
    // what was stored, not its rounded text.
    Found loadMovement(qint64 idx);

    // The pickers' hand-back.
    QString formName() const override { return objectName(); }
    void takePartner(const QString& name) override;
    void takeItem(const PickedItem& item) override;

    // Top bar.
    QLineEdit* t_idx = nullptr;
    QLineEdit* t_act = nullptr;
    // Box column.
    QLabel* la_dat = nullptr;
    QLineEdit* t_dat = nullptr;
    QLineEdit* t_cst = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* t_ser = nullptr;
    QLabel* la_now = nullptr;
    QLineEdit* t_now = nullptr;
    QLineEdit* t_gbn = nullptr;
    QLineEdit* t_cod = nullptr;
    QLineEdit* t_nam = nullptr;
    QLineEdit* t_kyu = nullptr;
    QLineEdit* t_dan = nullptr;
    QLabel* la_cnta = nullptr;
    QLineEdit* t_cnt = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* t_mon = nullptr;
    QLineEdit* t_tot = nullptr;
    QLineEdit* t_big = nullptr;
    // Grid side.
    QFrame* fm_inf = nullptr;
    QLabel* Picture1_15 = nullptr;
    QComboBox* t_location = nullptr;

protected:
    // The rules the checks apply; set from the direction and kind, a dialog may change them.
    DateFamily m_dateFamily;
    PartnerUse m_partnerUse;
    LineRule m_lineRule;
    // What the last partner check found (its spelling, and whether it is a location).
    PartnerCheck m_partner;

    // Enter in t_cst and t_ser: cleans the box and searches.
    virtual void partnerSearch();
    virtual void itemSearch();
    // After the item picker filled the item boxes, before the focus goes to t_cnt.
    virtual void itemTaken() {}
    // The save's checks in their fixed order; each refusal tells the user.
    virtual bool saveChecks();
    // Checks of the dialog's own, after the common ones.
    virtual bool extraChecks() { return true; }
    virtual QString confirmText() const;
    // The write: batch dialogs store the pending lines, edit dialogs update t_idx.
    virtual MovementWrite writeSave();
    // After a successful write: batch dialogs start a new batch, edit dialogs close.
    virtual void afterSave();
    // After the write refused what another workstation's change made wrong, and its message
    // was shown: a dialog shows what it rests on as it is now.
    virtual void writeRefused() {}
    virtual void ms_width();

    // Shows a refused check and focuses the given box; a check whose look-up failed is
    // shown with msg_err under failureText() and leaves the focus. False when refused.
    bool refuseAt(const RuleCheck& check, QWidget* focus);
    // "수정실패!" for an edit dialog, "등록실패!" for the others, whatever t_chk holds.
    QString failureText() const override;
    // "입고", "출고" or "수정": the word of the date, quantity and price captions.
    QString figureWord() const;
    bool checkPendingLines();
    bool checkDate();
    bool checkPartnerBox();
    bool checkItemBox(QWidget* focus);
    bool checkQuantityBox(double* value = nullptr);
    bool checkPriceBox(double* value = nullptr);
    // The amount the quantity and price form stays within what a figure holds.
    bool checkAmountBox();

    bool refreshOnClose() const override;
    void enterPressed(QWidget* box) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // The number to write for a figure box (t_cnt, t_mon, t_tot): the stored value while
    // the box still shows it as loaded, else the box read as a number.
    double figure(QLineEdit* box, bool* ok = nullptr) const;
    // The text the checks read for a figure box: the stored value while untouched.
    QString figureText(QLineEdit* box) const;
    // The box still shows the figure loadMovement put there, and nothing was changed since.
    bool untouched(QLineEdit* box) const;

private:
    struct LoadedFigure {
        QLineEdit* box = nullptr;
        double stored = 0;
        QString shown;
    };

    void build();
    void updateAmount();
    void setPendingCount(int n);

    Direction m_dir;
    int m_level;
    Kind m_kind;
    QVector<LoadedFigure> m_loaded;
    bool m_loading = false;
};
