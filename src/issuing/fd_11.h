#pragma once

#include "common/movement_list.h"

// Product issues of one location over a period, the material issue list for products.
class FD_11 : public MovementList {
    Q_OBJECT
public:
    explicit FD_11(AppContext& ctx, QWidget* parent = nullptr);
};
