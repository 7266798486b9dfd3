#pragma once

#include "common/list_form.h"

// Partners and storage locations (TB1): suppliers, customers, both, and the company's own
// locations, which are partners of the kind "관리그룹".
class FB_10 : public ListForm {
    Q_OBJECT
public:
    explicit FB_10(AppContext& ctx, QWidget* parent = nullptr);

protected:
    Query listQuery() override;
    void openAdd() override;
    void openEdit(int row) override;
    void deleteRow(int row) override;
};
