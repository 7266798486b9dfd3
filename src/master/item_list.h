#pragma once

#include "common/list_form.h"

// What the material and product lists share: the items of one level of TB2 with their
// group filter, the search by code, name or the other texts, the two workbooks and the
// same columns (the count sheet reads group and code from the first two visible ones).
class ItemList : public ListForm {
    Q_OBJECT
public:
    // `level` is the item level listed: 0 the materials, 1 the products.
    ItemList(AppContext& ctx, const QString& formName, int level, QWidget* parent = nullptr);

protected:
    Query listQuery() override;
    // Read once: a group first typed in a dialog is offered when the list opens again.
    void fillFilters() override;

private:
    int m_level;
};
