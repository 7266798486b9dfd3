#pragma once

#include "common/movement_list.h"

// Material receipts of one location over a period, with their add and edit dialogs.
class FC_10 : public MovementList {
    Q_OBJECT
public:
    explicit FC_10(AppContext& ctx, QWidget* parent = nullptr);
};
