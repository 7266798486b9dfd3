#pragma once

#include "common/dialog_frame.h"

class QCheckBox;

// Changes the administrator's password on the start screen, given the current one.
class FA_03 : public DialogFrame {
    Q_OBJECT
public:
    explicit FA_03(AppContext& ctx, QWidget* parent = nullptr);

    QLineEdit* t_old = nullptr;
    QLineEdit* t_new = nullptr;
    QCheckBox* t_chk = nullptr;
    QToolButton* cmd_ok = nullptr;

    // The save button.
    void save();
};
