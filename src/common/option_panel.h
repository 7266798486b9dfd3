#pragma once

#include <QList>
#include <QObject>

class Grid;
class QCheckBox;
class QFrame;
class QGroupBox;
class QRadioButton;
class QToolButton;
class QWidget;

// The panel that a list's down-arrow button shows over its grid: an output box with the
// export and print ticks, an options box with the form's own choices, and the line under
// it. The button shows and hides it; any press on the grid, its empty area or its header
// puts it away.
class OptionPanel : public QObject {
public:
    // Builds the panel, hidden, on owner. The two boxes take the object names the form
    // gives them.
    OptionPanel(QWidget* owner, QToolButton* toggle, const char* outputName, const char* optionsName);

    void closeOnGridPress(Grid* grid);
    // Stacks the ticks in the output box and the options in the options box, one text
    // line each, and sizes the panel to them. Tab reaches the options at the checked one.
    void layout(const QList<QCheckBox*>& ticks, const QList<QRadioButton*>& options);

    QFrame* pic_sub = nullptr;
    QGroupBox* output = nullptr;
    QCheckBox* c_xls = nullptr;
    QCheckBox* c_prt1 = nullptr;
    QGroupBox* options = nullptr;
    QFrame* pic_btm = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setShown(bool shown);
    // The options are one Tab stop, their checked one: the others take the focus only by
    // a click or the arrows (which check what they reach).
    void tabToChecked();

    QList<QRadioButton*> m_choices;
};
