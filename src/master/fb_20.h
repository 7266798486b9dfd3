#pragma once

#include "common/list_form.h"

// The materials: items of level 0 in TB2.
class FB_20 : public ListForm {
    Q_OBJECT
public:
    explicit FB_20(AppContext& ctx, QWidget* parent = nullptr);

protected:
    Query listQuery() override;
    void fillFilters() override;
    void openAdd() override;
    void openEdit(int row) override;
    void deleteRow(int row) override;
};
