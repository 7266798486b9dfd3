#pragma once

#include "common/list_form.h"

// The movements one account entered (or last edited) in a period, receipts and issues
// alike, in date and number order. An account sees its own; the administrator may pick
// any account.
class FE_20 : public ListForm {
    Q_OBJECT
public:
    explicit FE_20(AppContext& ctx, QWidget* parent = nullptr);

protected:
    Query listQuery() override;
    void fillFilters() override;
};
