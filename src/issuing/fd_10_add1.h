#pragma once

#include "common/entry_dialog.h"

// "수동모드출고등록" of materials: a batch of issues to customers, or of transfers to
// another location when the partner is a storage location.
class FD_10_add1 : public EntryDialog {
    Q_OBJECT
public:
    explicit FD_10_add1(AppContext& ctx, QWidget* parent = nullptr);
};
