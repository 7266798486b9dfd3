#pragma once

#include "common/dialog_frame.h"
#include "data/movement_rules.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

// The quick-entry forms that take a batch of movements from a workbook: every data row
// of the first sheet (from row 3; A date, B partner, C item code, E quantity, F price,
// G remark) becomes a grid line, checked at once and marked in "ERR" when it fails;
// lines can be dropped by double-click; a save without marks writes every line in one
// transaction with the workbook's file name, then the form empties itself for the next
// workbook. A form says only which way its stock moves, which items and partners it
// takes: receipts from suppliers, or issues to customers and transfers to another
// location (the partner's kind, kept in column 0, decides).
class WorkbookEntry : public ColumnGridDialog {
    Q_OBJECT
public:
    WorkbookEntry(AppContext& ctx, const QString& formName, Direction dir, int level, PartnerUse use,
                  QWidget* parent = nullptr);

    QComboBox* locationBox() const override { return t_location; }

    // The chooser button: reset, then the chosen workbook read.
    void loadWorkbook();
    // What loadWorkbook does once a file is chosen.
    void loadFrom(const QString& path);
    // The save button.
    void save();
    // Empty form: no lines, no path, count 0.
    void reset();
    // The pending lines as la_cnt counts them.
    int pendingCount() const { return m_count; }

    // A sheet's date cell as every movement stores it, yyyy-mm-dd: a date-time keeps its
    // day, a typed date in another common form ("2024/3/5", "2024.03.05") is rewritten
    // when it names a real day. Empty when the cell holds no date.
    static QString workbookDate(const QString& cell);

    QToolButton* cmd_xls = nullptr;
    QLineEdit* t_xls = nullptr;
    QLineEdit* t_fle = nullptr;
    QFrame* fm_inf = nullptr;
    QLabel* Picture1_15 = nullptr;
    QComboBox* t_location = nullptr;

    // Grid columns.
    enum Col {
        kKind = 0, kErr, kGbn, kDat, kCst, kCnt, kMon, kTot, kItemGbn, kCod, kNam, kKyu, kDan, kBig, kCols
    };

protected:
    void closing() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutGrid(int lines);
    void ms_width();
    void dropRow(int row);
    void setCount(int n, bool grouped);

    Direction m_dir;
    int m_level;
    PartnerUse m_use;
    int m_count = 0;
};
