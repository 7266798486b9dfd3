#pragma once

#include <QMainWindow>
#include <QPointer>

class AppContext;
class A_menu;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;

// The main window: the frame of every other window. While nobody is logged in the start
// screen `pic_bac` with its login panel `pic_con` covers the whole client area; "logged
// in" means exactly that `pic_bac` is hidden, and every menu item tests that.
class A_main : public QMainWindow {
    Q_OBJECT
public:
    // Who may use a menu item.
    enum class Guard { StartScreen, Administrator, LoggedIn };
    // What a menu item does once its guard lets it through.
    enum class Opens { Dialog, List, StartScreen };

    explicit A_main(AppContext& ctx, QWidget* parent = nullptr);
    ~A_main() override;

    bool onStartScreen() const;
    QMdiArea* mdiArea() const { return m_mdi; }
    // The home screen while logged in, else nullptr.
    A_menu* home() const;

    // Click of `cmd_chk`.
    void login();
    // "프로그램처음화면으로".
    void backToStart();

signals:
    // The window has been unloaded: the program is to end.
    void ended();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildStartScreen();
    void buildMenus();
    void runItem(Guard guard, Opens opens, const QString& form, const QString& caption);
    void openList(const QString& form, const QString& caption);
    void openDialog(const QString& form, const QString& caption);
    // Shows the home screen again once no list window but `gone` (being deleted) is left.
    void homeAfterList(QObject* gone);
    // The caption of the open list form, shown in the window's title beside the program's
    // name the way a maximised child window's caption is; the plain name without one.
    void showListCaption(QObject* gone = nullptr);
    void relayout();
    // Takes the settings row of the shared recordset; false when a value is no number
    // within the range it is kept in (nothing is taken then).
    bool takeSettings();

    AppContext& m_ctx;
    QWidget* m_central = nullptr;
    QMdiArea* m_mdi = nullptr;
    QPointer<QMdiSubWindow> m_homeSub;

    QWidget* pic_bac = nullptr;
    QWidget* pic_con = nullptr;
    QLabel* la_inf = nullptr;
    QLineEdit* t_nam = nullptr;
    QLineEdit* t_pas = nullptr;
    QPushButton* cmd_chk = nullptr;
    QPushButton* cmd_can = nullptr;
    bool m_ended = false;
};
