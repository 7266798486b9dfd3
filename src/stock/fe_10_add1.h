#pragma once

#include "common/entry_dialog.h"

#include <QStringList>

class ListForm;

// "품목재고를 수정합니다!": one stock correction of one item at the opening stock list's
// location. The item, location and partner come from the list and stay fixed; the user
// types the date, the signed quantity, the price and the remark the correction needs.
class FE_10_add1 : public EntryDialog {
    Q_OBJECT
public:
    // `itemLevel`: 0 from the material list, 1 from the product list.
    explicit FE_10_add1(AppContext& ctx, int itemLevel = 0, QWidget* parent = nullptr);

    // What the stock lists' correction button does once its own checks passed: fills the
    // dialog from the list's row (group, code, name, specification, unit and the receipt
    // price as shown) and shows it over the list, which it refreshes after a save.
    // `mode` is "add1" from the material list, "add2" from the product list.
    static void openFrom(ListForm& list, const QStringList& item, const QString& price, const QString& mode);
};
