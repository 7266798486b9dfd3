#pragma once

#include <QDialog>

class AppContext;
class Grid;
class QFrame;
class QLabel;
class QPushButton;

// A product's bill of materials, read-only: one row per material with its quantity per
// unit as stored, and the export of the list to a workbook.
class POP06_bom : public QDialog {
    Q_OBJECT
public:
    POP06_bom(AppContext& ctx, QWidget* parent = nullptr);
    ~POP06_bom() override;

    // Lists the product's lines and writes the label; the number of lines, or -1 when
    // the read failed.
    int ms_list(const QString& code, const QString& name);
    // The export button: needs the right "xls" like every other export.
    void exportList();

    QFrame* fm = nullptr;
    QPushButton* Command1 = nullptr;
    QLabel* la_inf = nullptr;
    QFrame* fm_grd = nullptr;
    Grid* ms = nullptr;

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ms_width();

    AppContext& m_ctx;
};
