#pragma once

#include <QString>

class QApplication;
class QCoreApplication;
class QDialog;
class QMessageBox;
class QWidget;

// Every message box, question, modal show, file chooser, "open this file" and beep goes
// through this seam, so tests can read and answer them without a person at the screen.
class Ui {
public:
    virtual ~Ui() = default;

    // Information box (information icon, OK button).
    virtual void message(const QString& caption, const QString& text) = 0;
    // Question box with Yes and No; true unless No was chosen.
    virtual bool ask(const QString& caption, const QString& text) = 0;
    // Shows a dialog modal and returns its result code.
    virtual int execModal(QDialog* dialog) = 0;
    // File-open dialog; an empty string when the user cancelled.
    virtual QString chooseOpenFile(QWidget* parent, const QString& caption, const QString& filter) = 0;
    // Opens a written file in the desktop's program for it; false when that failed.
    virtual bool openFile(const QString& path) = 0;
    virtual void beep() = 0;
};

// Shows a dialog modal through the seam and disposes of it afterwards: at once when it
// has closed, or when it closes if it is still shown (a test host shows it without
// blocking). For dialogs made without WA_DeleteOnClose.
void execAndDispose(Ui& ui, QDialog* dialog);

// Loads Qt's Korean translation of its own texts (the file dialog, standard buttons);
// false when it is not installed, and Qt's texts stay English.
bool useKoreanQtTexts(QCoreApplication& app);

// The rules the users' desktop sets for every window, set once on the application: Enter
// presses the focused push or tool button; a held Enter or Space acts once (its repeats
// reach text boxes only); Qt's own dates and sizes are written in Korean.
void useDesktopConventions(QApplication& app);

// Gives a desktop message box the program's button texts ("확인", "예(&Y)", "아니오(&N)")
// and a width that shows its caption whole in the window's title bar.
void prepareMessageBox(QMessageBox& box);

// The seam for the real desktop.
class DesktopUi : public Ui {
public:
    void message(const QString& caption, const QString& text) override;
    bool ask(const QString& caption, const QString& text) override;
    int execModal(QDialog* dialog) override;
    QString chooseOpenFile(QWidget* parent, const QString& caption, const QString& filter) override;
    bool openFile(const QString& path) override;
    void beep() override;
};
