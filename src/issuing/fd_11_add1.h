#pragma once

#include "common/entry_dialog.h"

// A batch of product issues to customers, or of transfers to another location.
class FD_11_add1 : public EntryDialog {
    Q_OBJECT
public:
    explicit FD_11_add1(AppContext& ctx, QWidget* parent = nullptr);
};
