#pragma once

#include "common/dialog_frame.h"
#include "common/pickers.h"
#include "data/movement_rules.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
struct ItemRow;

// The barcode entry forms: a scanner working as a keyboard types an item code and Enter
// into the large scan box t_ser. A known item gets a line with quantity 1 at its receipt
// price, or 1 more on the line it has; an unknown code only beeps, since a message box
// would swallow the scans that follow. One date, partner and remark serve the whole
// batch; a line's quantity can be changed or the line dropped; the save writes every
// line in one transaction and empties the form for the next batch without a word.
// A form says only which way its stock moves, which items a scan takes and which partners
// the batch may name: receipts from suppliers, or issues to customers and transfers to
// another location.
class ScanEntry : public DialogFrame, public PartnerTarget {
    Q_OBJECT
public:
    // `level` 0 or 1 limits the scans to materials or products; negative takes either.
    ScanEntry(AppContext& ctx, const QString& formName, Direction dir, int level, PartnerUse use,
              QWidget* parent = nullptr);

    QComboBox* locationBox() const override { return t_location; }
    QString formName() const override { return objectName(); }
    void takePartner(const QString& name) override;

    // Enter in t_ser.
    void scan();
    // The save button.
    void save();
    // No rows and no columns: nothing pending.
    void ms_reset();
    // Numbers the lines 1..n and writes the count and the totals.
    void count_set();

    // Top bar.
    QFrame* fm_mnu = nullptr;
    QProgressBar* PB = nullptr;
    QLabel* la_cnt = nullptr;
    QFrame* Frame2 = nullptr;
    QComboBox* t_location = nullptr;
    // Batch boxes and the scan box.
    QFrame* fm_dat = nullptr;
    QLabel* la_dat = nullptr;
    QLineEdit* t_dat = nullptr;
    QLineEdit* t_cst = nullptr;
    QLineEdit* t_big = nullptr;
    QFrame* fm_ser = nullptr;
    QLineEdit* t_ser = nullptr;
    // Quantity editor, status line and lines.
    QFrame* fm_grd = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QFrame* fm_sub = nullptr;
    QLineEdit* t_inf = nullptr;
    Grid* ms = nullptr;

    enum Col { kNo = 1, kGbn, kCod, kNam, kKyu, kDan, kCnt, kMon, kTot, kBig, kCols };

protected:
    void closing() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* addStrip(const char* name, const QString& caption, int top, QLabel** label);
    void firstLine(const ItemRow& item);
    int appendLine(const ItemRow& item);
    // The amount of a line is always its quantity as shown times its price.
    void setQuantity(int row, double cnt);
    // The line's amount at that quantity, as setQuantity would show it, stays within
    // what a figure holds.
    RuleCheck quantityFits(int row, double cnt) const;
    void pickLine();
    void changeQuantity();
    void dropLine(int row);
    void emptyForm();
    void ms_width();

    Direction m_dir;
    int m_level;
    PartnerUse m_use;
};
