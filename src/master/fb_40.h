#pragma once

#include "common/pickers.h"

#include <QString>
#include <QVariantList>
#include <QWidget>

class AppContext;
class Db;
class Grid;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

// "자재총소요량산출": how much of each material a list of products needs, against the
// stock of one location. The user lists up to 100 products through the item picker,
// sets their quantities (POP05_chk), and calculates: the list is written as requirement
// entries, the bills of materials are exploded one level and the need per material is
// set against its stock at the location.
//
// The entries table serves every workstation, so each form keeps its entries under a
// session key of its own: two calculations at the same moment never read or delete
// each other's entries.
class FB_40 : public QWidget, public ItemTarget {
    Q_OBJECT
public:
    static constexpr int kMaxEntries = 100;

    explicit FB_40(AppContext& ctx, QWidget* parent = nullptr);
    ~FB_40() override;

    // The picker's hand-back: the product goes into the first free row with quantity
    // "1", once per product.
    QString formName() const override { return objectName(); }
    void takeItem(const PickedItem& item) override;

    // Enter in t_ser: the product picker over the location's stock.
    void searchProducts();
    // The calculate button.
    void calculate();
    // The reset button: back to the loaded state, the location aside.
    void resetForm();
    // A double-click on a listed product: its quantity dialog.
    void editEntry(int row);
    // What the quantity dialog hands back.
    void setQuantity(int row, const QString& text);
    void removeEntry(int row);
    // The listed products, as la_cnt shows them.
    int entryCount() const;
    // Closes the form (and the main window's sub-window that holds it).
    void frm_unload();

    // The key this form's requirement entries carry.
    const QString& session() const { return m_ses; }

    // The requirement of one session's entries at one location: one row per component
    // material with the grid's columns (hidden, need, stock, a 0 for the shortage the
    // form computes, group, code, name, specification, unit, remark), by group and code.
    struct Query {
        QString sql;
        QVariantList params;
    };
    static Query requirementQuery(const Db& db, const QString& session, const QString& location);

    // Top bar.
    QFrame* fm_mnu = nullptr;
    QFrame* Frame3 = nullptr;
    QLabel* la_cnt = nullptr;
    QToolButton* cmd_add = nullptr;
    QToolButton* cmd_ext = nullptr;
    // Product list.
    QFrame* fm_grd = nullptr;
    QComboBox* t_location = nullptr;
    QFrame* Frame4 = nullptr;
    QLineEdit* t_ser = nullptr;
    QToolButton* cmd_fnd = nullptr;
    Grid* ms_tmp = nullptr;
    // Result.
    QFrame* fm_det = nullptr;
    QCheckBox* c_xls = nullptr;
    QLabel* la_inf = nullptr;
    QFrame* Line1 = nullptr;
    Grid* ms = nullptr;

protected:
    void ms_clear();
    void ms_width();
    void ms_tmp_init();

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool writeEntries(QString* error);
    bool fillResult(QString* error);
    void exportToggled(bool on);

    AppContext& m_ctx;
    QString m_ses;
};
