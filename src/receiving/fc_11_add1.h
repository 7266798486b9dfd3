#pragma once

#include "common/entry_dialog.h"

class QPlainTextEdit;

// "수동모드입고등록" of products: one product received at a time. When the partner is the
// in-house production ("제품생산") the save also issues the product's components from
// the same location; whatever the partner, the quantity may not exceed what the
// components' stock there allows (t_now, "가능수량").
class FC_11_add1 : public EntryDialog {
    Q_OBJECT
public:
    explicit FC_11_add1(AppContext& ctx, QWidget* parent = nullptr);

    // Loads the bill of materials of the product in t_cod with each component's stock at
    // the dialog's location, and the possible quantity into t_now. The item picker runs
    // it when it hands a product over.
    void DATA_PRO();
    // Emptying the line boxes also drops the loaded bill of materials.
    void clearLineBoxes() override;

    // Receives the text of the last bill-of-materials query.
    QPlainTextEdit* Text1 = nullptr;

protected:
    void itemTaken() override { DATA_PRO(); }
    // The bill of materials and the stock again, as the refusal found them.
    void writeRefused() override { DATA_PRO(); }
    bool saveChecks() override;
    MovementWrite writeSave() override;
    void afterSave() override;
    void ms_width() override;

private:
    QVector<BomComponent> m_bom;
    double m_possible = 0;
};
