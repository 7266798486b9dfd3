#pragma once

#include "common/dialog_frame.h"

class FB_30_add_edt;
class QLabel;
class QLineEdit;
class QToolButton;

// The small quantity dialog of the product editor: shows the picked material and takes
// its quantity per unit of the product. OK puts the line into the editor (replacing the
// quantity of a material that is already a line); Esc or close changes nothing.
class POP04_con : public DialogFrame {
    Q_OBJECT
public:
    POP04_con(AppContext& ctx, FB_30_add_edt& editor, QWidget* parent = nullptr);

    QLineEdit* t_cod = nullptr;
    QLineEdit* t_nam = nullptr;
    QLineEdit* t_cnt = nullptr;

    // The OK button: a quantity above 0, else the dialog stays open.
    void take();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FB_30_add_edt& m_editor;
};
