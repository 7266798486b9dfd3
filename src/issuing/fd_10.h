#pragma once

#include "common/movement_list.h"

// Material issues of one location over a period; deleting a transfer's issue half also
// takes its receipt half at the other location.
class FD_10 : public MovementList {
    Q_OBJECT
public:
    explicit FD_10(AppContext& ctx, QWidget* parent = nullptr);
};
