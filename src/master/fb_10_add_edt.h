#pragma once

#include "common/dialog_frame.h"

class QComboBox;
struct RuleCheck;

// Adds a partner or storage location, or edits one; the name is the key and stays fixed.
class FB_10_add_edt : public MasterDialog {
    Q_OBJECT
public:
    explicit FB_10_add_edt(AppContext& ctx, QWidget* parent = nullptr);

    // The kinds in list order, each with the letter the lists sort by.
    static QString kindLetter(const QString& kind);

    // Fills the boxes with the row to edit; `name` is the stored key the update goes by.
    void setRow(const QString& kind, const QString& name, const QString& dam, const QString& tel,
                const QString& fax, const QString& big);

    QComboBox* t_gbn = nullptr;
    QLineEdit* t_nam = nullptr;
    QLineEdit* t_dam = nullptr;
    QLineEdit* t_tel = nullptr;
    QLineEdit* t_fax = nullptr;
    QLineEdit* t_big = nullptr;
    // Kind of the row being edited, as the list showed it.
    QLineEdit* t_tmp_gbn = nullptr;

protected:
    bool checkBoxes() override;
    bool checkNewKey() override;
    bool checkEdit() override;
    bool insertRow(QString* error) override;
    bool updateRow(QString* error) override;
    int savedAfterInsert() const override;
    void afterInsert() override;
    void activated() override;
    void closing() override;

private:
    // Refuses a change from the kind `from` to the chosen one across "관리그룹" while a
    // movement or an account names the row (focus t_gbn), worded after the kind being
    // left; `failed` when a look-up could not run. Before the question against the kind
    // the list showed, and again under the lock against the kind on file.
    RuleCheck kindChangeCheck(const QString& from);
    // kindChangeCheck from the kind on file; passes a row deleted meanwhile, which the
    // update then reports.
    RuleCheck storedKindCheck();

    QString m_key;
};
