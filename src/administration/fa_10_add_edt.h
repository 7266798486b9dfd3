#pragma once

#include "common/dialog_frame.h"

class QCheckBox;
class QComboBox;

// Adds an account, or edits one: location, password, the five rights and a remark; the
// name is the key and stays fixed. Passwords are stored hashed and never shown.
class FA_10_add_edt : public MasterDialog {
    Q_OBJECT
public:
    explicit FA_10_add_edt(AppContext& ctx, QWidget* parent = nullptr);

    // The account to edit as the list shows it; `name` is the stored key the update goes by.
    void setRow(const QString& grp, const QString& name, const QList<bool>& rights, const QString& big);

    QComboBox* t_grp = nullptr;
    QLineEdit* t_nam = nullptr;
    QLineEdit* t_pas = nullptr;
    QCheckBox* ch1 = nullptr;
    QCheckBox* ch2 = nullptr;
    QCheckBox* ch3 = nullptr;
    QCheckBox* ch4 = nullptr;
    QCheckBox* ch5 = nullptr;
    QLineEdit* t_big = nullptr;
    // Group of the edited account, as the list showed it.
    QLineEdit* t_tmp_grp = nullptr;

protected:
    bool checkBoxes() override;
    bool checkNewKey() override;
    bool insertRow(QString* error) override;
    bool updateRow(QString* error) override;
    void afterInsert() override;
    void activated() override;

private:
    QList<QCheckBox*> rightBoxes() const { return {ch1, ch2, ch3, ch4, ch5}; }
    QVariantList rightValues() const;
    // Runs the account's INSERT or UPDATE once its location is confirmed.
    bool writeAccount(const QString& sql, const QVariantList& params, QString* error);

    QString m_key;
};
