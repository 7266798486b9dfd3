#pragma once

#include "common/dialog_frame.h"
#include "master/item_boxes.h"

class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

// "엑셀파일로등록": a product and its bill of materials loaded from a product workbook.
// The header cells land in editable boxes, so the user can correct them before saving;
// the lines are shown, checked and marked but not edited. Each save adds one product
// and its lines in one transaction, then the dialog empties itself for the next
// workbook. Add only: the opener writes "add" into t_chk.
class FB_30_add2 : public ColumnGridDialog, public ItemBoxes {
    Q_OBJECT
public:
    explicit FB_30_add2(AppContext& ctx, QWidget* parent = nullptr);

    // Chooses a workbook and reads it (the browse button).
    void loadWorkbook();
    // Reads the workbook at the path: what loadWorkbook does after the file chooser.
    void loadFrom(const QString& path);
    // The save button.
    void save();
    // Nothing to list: the lines come from the workbook.
    void ms_list() {}
    // The lines read, as la_cnt shows them.
    int lineCount() const { return m_lines; }

    // The workbook chooser above the header boxes (ItemBoxes).
    QToolButton* cmd_xls = nullptr;
    // Lines.
    QFrame* Frame2 = nullptr;
    QLabel* la_chk_0 = nullptr;
    QLineEdit* t_ser = nullptr;

protected:
    void closing() override;
    void ms_clear();
    void ms_width();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setLineCount(int n);
    bool checkHeader();
    // The product and its lines in one transaction; false with *error on failure, or with
    // *onFile refused (or failed) when a material is no longer on file.
    bool writeProduct(QString* error, RuleCheck* onFile);
    void clearAfterSave();

    int m_lines = 0;
};
