#pragma once

#include "common/dialog_frame.h"

class QCheckBox;
class QLineEdit;
class QToolButton;

// The column widths and decimal places of the settings row: one box per setting, saved
// into the row and into the running program's context at once. Opened from the start
// screen only.
class FA_02 : public DialogFrame {
    Q_OBJECT
public:
    explicit FA_02(AppContext& ctx, QWidget* parent = nullptr);

    QFrame* Frame1 = nullptr;
    QFrame* Frame2 = nullptr;
    QLineEdit* t_usr = nullptr;
    QLineEdit* t_cst_nam = nullptr;
    QLineEdit* t_gbn = nullptr;
    QLineEdit* t_cod = nullptr;
    QLineEdit* t_nam = nullptr;
    QLineEdit* t_kyu = nullptr;
    QLineEdit* t_dan = nullptr;
    QLineEdit* t_cnt = nullptr;
    QLineEdit* t_mon = nullptr;
    QLineEdit* t_dot_cnt = nullptr;
    QLineEdit* t_dot_mon = nullptr;
    // Ticked when the dialog opens; the save does not read it.
    QCheckBox* t_chk = nullptr;
    QToolButton* cmd_ok = nullptr;

    // Click of cmd_ok.
    void save();

private:
    struct Setting {
        QLineEdit* box;
        const char* column;
        QString message;
    };
    void load();

    QList<Setting> m_settings;
};
