#pragma once

#include "common/list_form.h"

// The closing dates (TA3), newest first; its add button closes the books up to a date.
class FA_20 : public ListForm {
    Q_OBJECT
public:
    explicit FA_20(AppContext& ctx, QWidget* parent = nullptr);

protected:
    Query listQuery() override;
    void openAdd() override;
};
