#pragma once

#include "common/dialog_frame.h"

class QCheckBox;
class QLineEdit;
class QToolButton;

// The connection setting CONPATH.txt: whether this computer holds the database itself or
// which server computer does. Saving rewrites the file and ends the program, which reads
// the new setting when it starts again. Opened from the start screen only.
class FA_01 : public DialogFrame {
    Q_OBJECT
public:
    explicit FA_01(AppContext& ctx, QWidget* parent = nullptr);

    QFrame* Frame1 = nullptr;
    QFrame* Frame2 = nullptr;
    QCheckBox* t_chk = nullptr;
    QLineEdit* t_num = nullptr;
    QToolButton* cmd_ok = nullptr;

    // Click of cmd_ok.
    void save();

private:
    QString conpath() const;
    void load();
};
