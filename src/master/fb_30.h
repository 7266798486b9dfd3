#pragma once

#include "master/item_list.h"

class QPushButton;

// The products: items of level 1 in TB2. Besides add, edit and delete the list copies a
// product's bill of materials into a new product, loads a product from a workbook, and
// shows a product's bill of materials on a double-click.
class FB_30 : public ItemList {
    Q_OBJECT
public:
    explicit FB_30(AppContext& ctx, QWidget* parent = nullptr);

    QPushButton* cmd_add1 = nullptr;
    QPushButton* cmd_add2 = nullptr;

    // "새이름으로저장": a new product that starts from the selected product's lines.
    void copyClicked();
    // "엑셀파일로등록": a new product from a product workbook.
    void workbookClicked();
    // The bill of materials of the product in that row, in its own window.
    void showBom(int row);

protected:
    void openAdd() override;
    void openEdit(int row) override;
    void deleteRow(int row) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Opening { New, Copy, Edit };
    void openEditor(Opening how, int row);
    // Every way of making a product asks the same of the account.
    bool mayCreate();
};
