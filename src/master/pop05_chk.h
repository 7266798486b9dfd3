#pragma once

#include "common/dialog_frame.h"

class FB_40;
class QCheckBox;
class QFrame;
class QLineEdit;
class QToolButton;

// "제품수량설정": changes the quantity of one product listed in the requirement
// calculation, or removes it from the list.
class POP05_chk : public DialogFrame {
    Q_OBJECT
public:
    POP05_chk(AppContext& ctx, FB_40& list, QWidget* parent = nullptr);

    // OK: a number above 0 becomes the row's quantity, shown with the quantity places.
    void confirm();

    QFrame* Frame1 = nullptr;
    QCheckBox* Check1 = nullptr;
    QLineEdit* t_row = nullptr;
    QLineEdit* t_cod = nullptr;
    QLineEdit* t_nam = nullptr;
    QLineEdit* t_cnt = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FB_40& m_list;
};
