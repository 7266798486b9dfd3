#pragma once

#include "common/pickers.h"

// The partner picker's window: one row per partner, the name handed back.
class POP01_cst : public PickerWindow {
    Q_OBJECT
public:
    POP01_cst(AppContext& ctx, PartnerTarget& caller, QWidget* parent = nullptr);

    // Fills the grid with the partners of the group whose name contains `text`, never
    // the location. The number of rows, or -1 when the query failed.
    int search(PartnerGroup group, const QString& text, const QString& location);

protected:
    void takeRow(int row) override;
    void ms_width() override;

private:
    PartnerTarget& m_caller;
};
