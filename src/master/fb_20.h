#pragma once

#include "master/item_list.h"

// The materials: items of level 0 in TB2.
class FB_20 : public ItemList {
    Q_OBJECT
public:
    explicit FB_20(AppContext& ctx, QWidget* parent = nullptr);

protected:
    void openAdd() override;
    void openEdit(int row) override;
    void deleteRow(int row) override;
};
