#pragma once

#include "common/ui.h"
#include "data/db.h"

#include <QPointer>
#include <QString>
#include <memory>

class QComboBox;
class QWidget;
class FormRegistry;
class FormCatalog;

// The program's shared state: made once in main and handed to every form; tests make
// a fresh one per test. Nothing else is global.
class AppContext {
public:
    AppContext(QString programDir, Ui* ui);
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    Db& db() { return *m_db; }
    Ui& ui() { return *m_ui; }
    void setUi(Ui* ui) { m_ui = ui; }
    const QString& programDir() const { return m_programDir; }
    FormRegistry& forms() { return *m_forms; }
    // The forms the menus and the home screen can open, by form name.
    FormCatalog& catalog() { return *m_catalog; }

    // Sets the widths and decimal places to their start-up values.
    void resetLayoutSettings();

    QString pgm_title = QStringLiteral("벨트레인(Veltrane)");
    QString usr_nam;
    QString usr_grp;
    QString usr_right = QString(5, QChar(0));

    int cfg_dot_cnt = 0;
    int cfg_dot_mon = 0;

    int row_no = 600;
    int row_dat = 1060;
    int row_usr = 1100;
    int row_cst_gbn = 1100;
    int row_cst_nam = 1600;
    int row_cst_dam = 1600;
    int row_cst_tel = 1600;
    int row_cst_fax = 1600;
    int row_gbn = 1500;
    int row_cod = 1300;
    int row_nam = 3000;
    int row_kyu = 2500;
    int row_dan = 800;
    int row_cnt = 1100;
    int row_mon = 1400;

    // The main window, from whose size pop-up windows size and place themselves.
    QPointer<QWidget> mainWindow;
    // The home screen's location box, which master data refills after changes.
    QPointer<QComboBox> homeLocation;

private:
    QString m_programDir;
    Ui* m_ui;
    std::unique_ptr<Db> m_db;
    std::unique_ptr<FormRegistry> m_forms;
    std::unique_ptr<FormCatalog> m_catalog;
};
