#pragma once

#include "common/list_form.h"

// The accounts (TA2) other than the administrator's, with their location and five rights.
class FA_10 : public ListForm {
    Q_OBJECT
public:
    explicit FA_10(AppContext& ctx, QWidget* parent = nullptr);

protected:
    Query listQuery() override;
    void openAdd() override;
    void openEdit(int row) override;
    void deleteRow(int row) override;
};
