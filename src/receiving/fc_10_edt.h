#pragma once

#include "common/entry_dialog.h"

// A change to one material receipt: the list's edit button loads the row with
// loadMovement and shows the dialog; a successful update closes it.
class FC_10_edt : public EntryDialog {
    Q_OBJECT
public:
    explicit FC_10_edt(AppContext& ctx, QWidget* parent = nullptr);
};
