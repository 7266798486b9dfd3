#pragma once

#include "common/entry_dialog.h"

// A change to one product issue; the list's edit button loads the row with loadMovement.
class FD_11_edt : public EntryDialog {
    Q_OBJECT
public:
    explicit FD_11_edt(AppContext& ctx, QWidget* parent = nullptr);
};
