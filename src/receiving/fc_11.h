#pragma once

#include "common/movement_list.h"

// Product receipts of one location over a period; no edit, and a delete also takes the
// component issues a production receipt wrote.
class FC_11 : public MovementList {
    Q_OBJECT
public:
    explicit FC_11(AppContext& ctx, QWidget* parent = nullptr);
};
