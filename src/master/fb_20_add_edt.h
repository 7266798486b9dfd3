#pragma once

#include "common/dialog_frame.h"
#include "data/db.h"

// Adds a material or edits one; the code is the key and stays fixed.
class FB_20_add_edt : public MasterDialog {
    Q_OBJECT
public:
    explicit FB_20_add_edt(AppContext& ctx, QWidget* parent = nullptr);

    // Fills the boxes with the stored material of that code, to edit it.
    Found loadRow(const QString& code);

    QLineEdit* t_gbn = nullptr;
    QLineEdit* t_cod = nullptr;
    QLineEdit* t_nam = nullptr;
    QLineEdit* t_kyu = nullptr;
    QLineEdit* t_dan = nullptr;
    QLineEdit* t_ipt = nullptr;
    QLineEdit* t_cht = nullptr;
    QLineEdit* t_stc = nullptr;
    QLineEdit* t_big = nullptr;

protected:
    bool checkBoxes() override;
    bool checkNewKey() override;
    bool insertRow(QString* error) override;
    bool updateRow(QString* error) override;

private:
    struct Figure {
        QLineEdit* box;
        const char* refusal;
        double stored = 0;
        QString shown;
    };
    // The number to write: the stored value while its box still shows it as loaded.
    double figure(int i) const;

    QString m_key;
    bool m_loaded = false;
    Figure m_figures[3];
};
