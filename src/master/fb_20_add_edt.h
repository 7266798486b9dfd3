#pragma once

#include "master/item_dialog.h"

// Adds a material or edits one; the code is the key and stays fixed.
class FB_20_add_edt : public ItemDialog {
    Q_OBJECT
public:
    explicit FB_20_add_edt(AppContext& ctx, QWidget* parent = nullptr);

protected:
    int shownDecimals(int figure, double stored) const override;
    bool checkBoxes() override;
    bool insertRow(QString* error) override;
    bool updateRow(QString* error) override;
};
