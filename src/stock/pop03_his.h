#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>

class AppContext;
class Grid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QToolButton;

// The ledger of one item at one location: the stock before the period, then every
// movement of the period in date and number order with the running balance. It writes
// nothing; the dates may be changed and searched again.
class POP03_his : public QDialog {
    Q_OBJECT
public:
    POP03_his(AppContext& ctx, QWidget* parent = nullptr);
    ~POP03_his() override;

    // Fills the pop-up from a stock list's row (group, code, name, specification, unit),
    // location and period, lists, sizes it over the main window and shows it modal.
    void openFor(const QString& location, const QStringList& item, const QDate& date1, const QDate& date2);

    // Lists the item at t_location from date1 to date2 (both included, "yyyy-mm-dd").
    void ms_list(const QString& cod, const QString& date1, const QString& date2);

    // Top bar.
    QFrame* fm1 = nullptr;
    QToolButton* cmd_sub = nullptr;
    QProgressBar* PB = nullptr;
    QFrame* fm_sub = nullptr;
    QComboBox* t_location = nullptr;
    QDateEdit* t_date1 = nullptr;
    QDateEdit* t_date2 = nullptr;
    QLineEdit* t_ser = nullptr;
    QToolButton* cmd_fnd = nullptr;
    // Status bar.
    QFrame* fm2 = nullptr;
    QLabel* la_inf = nullptr;
    QLabel* la_usr = nullptr;
    QLabel* la_gbn = nullptr;
    QLabel* la_cod = nullptr;
    QLabel* la_nam = nullptr;
    QLabel* la_kyu = nullptr;
    QLabel* la_dan = nullptr;
    // Grid.
    QFrame* fm3 = nullptr;
    Grid* ms = nullptr;
    // Option panel.
    QFrame* pic_sub = nullptr;
    QFrame* pic_btm = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* c_xls = nullptr;
    QCheckBox* c_prt1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* op0 = nullptr;

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ms_width();
    void failed();

    AppContext& m_ctx;
};
