#pragma once

#include "master/item_dialog.h"

class Grid;
class QFrame;
class QLabel;
class QLineEdit;

// The product editor: the product's header on the left with its bill of materials in
// the line grid ms_set below it, the material search on the right. A material goes in
// through POP04_con with its quantity per unit of the product; a double-click on a line
// takes it out. The save writes the product row and all its lines in one transaction.
//
// The frame's button bar and box panel are this window's fm_mnu and fm_dat; the Frame1
// and Frame2 declared here are the line-count strip in the bar and the search strip
// above the material grid.
class FB_30_add_edt : public ItemDialog {
    Q_OBJECT
public:
    // Line rows the grid offers at least; a product with more lines gets a row for each.
    static constexpr int kLineRows = 1000;

    explicit FB_30_add_edt(AppContext& ctx, QWidget* parent = nullptr);

    // Lays the line grid out empty, with `lines` line rows (never fewer than kLineRows).
    void ms_set_init(int lines = kLineRows);
    // Lays the line grid out and fills it with the product's lines, ordered by the
    // materials' group, code and name. False (*error set) when the read failed.
    bool loadLines(const QString& product, QString* error);
    // Puts a material in with its quantity: the row that already holds it gets the new
    // quantity, else the first empty row takes it. False when every row holds another
    // material.
    bool putLine(const QString& cod, const QString& nam, double cnt);
    // Takes the line of that grid row out; the rows below move up.
    void removeLine(int row);
    int lineCount() const { return m_lines; }
    // The quantity a line stores: as typed or as loaded, never the rounded display.
    double lineQuantity(int row, bool* ok = nullptr) const;

    // Lists the materials whose code, name or specification holds the text of t_ser.
    void ms_list();
    // Opens POP04_con for the current row of the material grid.
    void pickMaterial();

    // Top bar.
    QFrame* fm_mnu = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* la_cnt = nullptr;
    // Header and lines.
    QFrame* fm_dat = nullptr;
    QFrame* fm_set = nullptr;
    Grid* ms_set = nullptr;
    // Material search.
    QFrame* fm_grd = nullptr;
    QFrame* Frame2 = nullptr;
    QLabel* la_chk_0 = nullptr;
    QLineEdit* t_ser = nullptr;
    Grid* ms = nullptr;

protected:
    // The figures show as the list shows them.
    int shownDecimals(int figure, double stored) const override;
    bool checkBoxes() override;
    bool insertRow(QString* error) override;
    bool updateRow(QString* error) override;
    void afterInsert() override;
    void activated() override;
    void closing() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ms_clear();
    void ms_width();
    void ms_set_width();
    void setLineCount(int n);
    bool writeLines(const QString& product, QString* error);

    int m_lines = 0;
};
