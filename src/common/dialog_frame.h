#pragma once

#include <QColor>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStyle>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

class AppContext;
class Db;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class Refreshable;
struct RuleCheck;

// Where the pending-line counter "처리대기건수: N 건" of an entry dialog sits in its frame,
// in twips, and the colour of its figure.
struct PendingCountPlace {
    int top;
    int captionWidth;
    int countLeft;
    int countWidth;
    int unitLeft;
    int unitWidth;
    QColor color;
};
// Puts the caption, the count (bold, right-aligned, starting at "0") and the unit on one
// line of frame; returns the count label, named la_cnt.
QLabel* addPendingCount(QWidget* frame, const PendingCountPlace& at);


// What every add and edit dialog shares: the hidden mode box t_chk ("add" or "edt",
// written by the opener before the show; dialogs that have no mode go without it), the flag `saved`, Esc and the close button
// closing, Enter walking through the boxes, and on closing the opener's list refreshed
// once when something was saved.
class DialogFrame : public QDialog {
    Q_OBJECT
public:
    DialogFrame(AppContext& ctx, const QString& formName, QWidget* parent = nullptr);
    ~DialogFrame() override;

    AppContext& ctx() const { return m_ctx; }
    Db& db() const;
    QString modeText() const;

    // The list to refresh when the dialog closes after saving.
    void setOpener(Refreshable* list);
    // Dialogs that work on one location return their location box; the list that opens
    // them puts its own location there as the only entry.
    virtual QComboBox* locationBox() const { return nullptr; }

    // Null in dialogs made without it (withoutModeBox).
    QLineEdit* t_chk = nullptr;
    // The bar's confirm (or save) and close buttons, once addBarButtons made them.
    QToolButton* cmd_chk = nullptr;
    QToolButton* cmd_can = nullptr;
    // 0 from load; a successful save sets it above 0.
    int saved = 0;

    // Closes the dialog: refreshes the opener when saved (see refreshOnClose) and runs
    // closing(), once, whichever way the dialog is closed.
    void done(int result) override;

protected:
    // For dialogs that have no mode and a control of their own named t_chk: drops the
    // hidden mode box, so that name finds one control. Call first in the constructor.
    void withoutModeBox();

    // Whether closing refreshes the opener; by default after any save.
    virtual bool refreshOnClose() const { return saved > 0; }
    // Runs on closing, after the opener's refresh.
    virtual void closing() {}

    // cmd_chk (with its icon and tip) and cmd_can at the right of the top bar, which
    // also takes the hidden mode box; the close button rejects.
    void addBarButtons(QWidget* bar, QStyle::StandardPixmap icon, const QString& tip);

    // Enter moves from each box to the next enabled one and from the last to `last`
    // (the save button), where Enter saves as on any focused button.
    void setEnterChain(const QList<QWidget*>& boxes, QToolButton* last);
    // A box that opens holding a value most entries keep (the in-house partner): while it
    // holds that value Enter passes over it and Enter in it moves on; Tab still reaches
    // it, for the entries that change it.
    void setChainPreset(QLineEdit* box, const QString& preset);
    // Enter in a box of the chain; moves on unless a dialog does more there.
    virtual void enterPressed(QWidget* box);
    void focusNextInChain(QWidget* from);
    // The first box of the chain that Enter would stop at (else the chain's end).
    void focusFirstInChain();

    // Shows a refused check's message and puts the focus into its box; a check whose
    // look-up failed shows msg_err with failureText() and the error instead. False when
    // refused.
    bool passes(const RuleCheck& check);
    // The word a failed write or look-up is reported under: "수정실패!" in mode "edt",
    // "등록실패!" otherwise; a dialog whose save is no add or edit (the closing) says its own.
    virtual QString failureText() const;
    // Shows the message and focuses the box (when enabled); false, for one-line refusals.
    bool refuse(const QString& message, QWidget* focus = nullptr);
    // Confirms the connection, else tells the user.
    bool checkConnection();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // On the first show, a dialog that chose no box of its own opens in its chain's first box.
    void showEvent(QShowEvent* event) override;

    QList<QWidget*> m_chain;
    QPointer<QToolButton> m_chainEnd;

private:
    // Whether Enter stops at w: enabled, shown, focusable, and not holding its preset.
    bool stopsInChain(const QWidget* w) const;

    QList<QPair<QLineEdit*, QString>> m_presets;
    bool m_shown = false;
    AppContext& m_ctx;
    Refreshable* m_opener = nullptr;
    QPointer<QObject> m_openerGuard;
    bool m_openerIsObject = false;
    bool m_closed = false;
};

// The master-data dialogs (partners, materials, accounts, ...): labelled boxes in Frame1,
// save and close in Frame2. The save cleans every text box (and writes the cleaned text
// back) before its checks, converts the number boxes, checks the connection and in mode
// "add" the new key, asks, then inserts (empties the boxes and stays open) or updates
// (closes). A concrete dialog adds its boxes, then overrides the checks and the writes:
//
//   t_nam = addTextBox("t_nam", "거래처명");  ...  setKeyBox(t_nam); finishLayout();
//   bool checkBoxes() override { return requireText(t_nam, "거래처명이 비어있습니다!"); }
//   bool checkNewKey() override { return refuseIfExists("select nam from TB1 where nam=?", ...); }
//   bool insertRow(QString* error) override { ... db().exec(...) ... }
class MasterDialog : public DialogFrame {
    Q_OBJECT
public:
    MasterDialog(AppContext& ctx, const QString& formName, QWidget* parent = nullptr);
    ~MasterDialog() override;

    QFrame* Frame1 = nullptr;
    QFrame* Frame2 = nullptr;

    // The save button's work; also reachable by Enter on the last box.
    void save();

protected:
    // A free-text box, cleaned at save.
    QLineEdit* addTextBox(const char* name, const QString& caption);
    // A number box (right-aligned): a text that is no number or is negative becomes "0".
    QLineEdit* addNumberBox(const char* name, const QString& caption);
    // A row holding a control of the dialog's own (a combo): not in the Enter chain.
    void addRow(QWidget* control, const QString& caption);
    // The box that identifies the row: disabled when editing, and kept as handed over.
    void setKeyBox(QLineEdit* box) { m_keyBox = box; }
    // The box that gets the focus after an insert (default: the first enabled box).
    void setInsertFocus(QWidget* box) { m_insertFocus = box; }
    // Sizes the dialog to its rows and sets the Enter chain; the constructor's last call.
    void finishLayout();

    // --- Hooks, in the order the save runs them ---
    // The dialog's own checks of the cleaned boxes.
    virtual bool checkBoxes() { return true; }
    // Mode "add" only: reserved and duplicate keys.
    virtual bool checkNewKey() { return true; }
    // Mode "edt" only: checks of the edited row that need the database.
    virtual bool checkEdit() { return true; }
    // The writes; false with *error (or the connection's last error) on failure, or
    // false after writeStopped.
    virtual bool insertRow(QString* error) = 0;
    virtual bool updateRow(QString* error) = 0;
    // For a write that looks again inside its transaction, under the lock the deletes take,
    // at what another workstation may have changed while the question was open: true when
    // `check` stops it (refused, or its look-up could not run). The write then rolls back
    // and returns false, and the save shows the check as the checks before the question
    // show theirs (passes), not as a failed write; the boxes keep what was typed.
    bool writeStopped(const RuleCheck& check);
    // Writes the dialog's one row (`sql`: an INSERT, or an UPDATE of the row `key`) in one
    // transaction. With `confirm`, the transaction takes the movement lock and the write
    // goes ahead only when the check passes (writeStopped). An UPDATE that changes no row
    // was deleted meanwhile: "[key]항목이 존재하지 않습니다!".
    bool writeRow(const QString& sql, const QVariantList& params, const QString& key, QString* error,
                  const std::function<RuleCheck()>& confirm = {});
    // The question before the write; by default the mode's ("작성된 내용을 등록하시겠습니까?").
    virtual QString askText() const;
    // The value `saved` takes after an insert.
    virtual int savedAfterInsert() const { return 1; }
    // Dialogs that do one insert per opening close after it instead of emptying the boxes.
    virtual bool closesAfterInsert() const { return false; }
    // After a successful insert, boxes emptied.
    virtual void afterInsert() {}
    // When the dialog is first shown, mode applied.
    virtual void activated() {}

    // Refuses an empty box with the message, focusing it when enabled.
    bool requireText(QLineEdit* box, const QString& message);
    // Refuses when the query finds a row; a failed query refuses too (never "free").
    bool refuseIfExists(const QString& sql, const QVariantList& params, const QString& message, QWidget* focus);
    // The number a number box holds after the save's conversion.
    static double numberOf(const QLineEdit* box);

    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* addBox(const char* name, const QString& caption, bool number);
    // Reports a write that returned false: what stopped it, else `failure` with the error.
    void writeFailed(const QString& failure, const QString& error);

    QList<QLineEdit*> m_textBoxes;
    QList<QLineEdit*> m_numberBoxes;
    QList<QWidget*> m_boxes;
    QLineEdit* m_keyBox = nullptr;
    QWidget* m_insertFocus = nullptr;
    // What stopped the running write, when writeStopped did.
    std::unique_ptr<RuleCheck> m_writeStop;
    int m_rows = 0;
    bool m_activated = false;
};

class Grid;

// The dialogs that gather lines: a bar on top (pending count, save, close), a column of
// captioned boxes below it on the left, and a grid on the right. A concrete dialog adds
// its boxes with addStrip, then whatever stands above its grid, then calls addGrid, so
// Tab reaches the boxes before the grid.
class ColumnGridDialog : public DialogFrame {
    Q_OBJECT
public:
    // `columnHeight` is the box column's height in twips before the first resize;
    // `gridGap` what the grid side leaves of the width beside the top bar.
    ColumnGridDialog(AppContext& ctx, const QString& formName, int columnHeight, int gridGap,
                     QWidget* parent = nullptr);

    // Top bar.
    QFrame* fm_mnu = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* la_cnt = nullptr;
    // Box column and grid side.
    QFrame* fm_dat = nullptr;
    QFrame* fm_grd = nullptr;
    Grid* ms = nullptr;

protected:
    // A grey strip at `top` in the box column with its caption on the left; the caller
    // puts its control at 1560 twips.
    QFrame* addStripBar(const QString& caption, int top, QLabel** label = nullptr);
    // A strip holding a text box; a box that is not `typed` is written by the dialog only.
    QLineEdit* addStrip(const char* name, const QString& caption, int top, bool typed = true,
                        QLabel** label = nullptr);
    // The grid ms in fm_grd below its 615-twip bar.
    void addGrid();

    void resizeEvent(QResizeEvent* event) override;

private:
    int m_gridGap;
};
