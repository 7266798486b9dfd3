#pragma once

#include "common/entry_dialog.h"

// "수동모드입고등록": a batch of material receipts at one location, typed line by line
// and saved together under one date and supplier.
class FC_10_add1 : public EntryDialog {
    Q_OBJECT
public:
    explicit FC_10_add1(AppContext& ctx, QWidget* parent = nullptr);
};
