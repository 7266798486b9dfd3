#pragma once

#include "common/entry_dialog.h"

// A change to one material issue; the list's edit button loads the row with loadMovement.
class FD_10_edt : public EntryDialog {
    Q_OBJECT
public:
    explicit FD_10_edt(AppContext& ctx, QWidget* parent = nullptr);
};
