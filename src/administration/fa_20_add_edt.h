#pragma once

#include "common/dialog_frame.h"

// Closes the books up to a date: records the date and marks every movement dated on or
// before it closed, in one transaction. One closing per opening.
class FA_20_add_edt : public MasterDialog {
    Q_OBJECT
public:
    explicit FA_20_add_edt(AppContext& ctx, QWidget* parent = nullptr);

    QLineEdit* t_dat = nullptr;
    QLineEdit* t_big = nullptr;

protected:
    bool checkBoxes() override;
    bool checkNewKey() override;
    QString askText() const override;
    bool insertRow(QString* error) override;
    bool updateRow(QString* error) override;
    bool closesAfterInsert() const override { return true; }
    QString failureText() const override { return QStringLiteral("처리실패!"); }
};
