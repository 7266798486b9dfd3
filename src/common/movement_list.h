#pragma once

#include "common/list_form.h"
#include "data/movement_rules.h"

#include <QList>
#include <QString>

// What sets one movement list apart from the others: the direction it lists, the item
// level, its kind options and the dialogs its buttons open (by form name).
struct MovementListSpec {
    struct KindOption {
        QString caption;
        QString gbn; // the kind it keeps; empty: every kind
    };

    Direction dir = Direction::In;
    int level = 0;
    QList<KindOption> options;
    QString addDialog;
    // Empty: the list has no edit, its edit button is disabled.
    QString editDialog;
    // Headers of the item group, code and name columns.
    QString gbnHeader = QStringLiteral("품목구분");
    QString codHeader = QStringLiteral("품목코드");
    QString namHeader = QStringLiteral("품 목 명");
};

// The receipt and issue lists of one location over a period: one row per movement of
// the direction, a subtotal row after each day's rows (the date in the name column, the
// day's quantity and amount, column 16 "-1") and the total row at the end. Edit and delete
// act on movement rows only; what the movement's own state refuses is refused before the
// dialog or the question, and the delete itself re-checks the row in its statement.
class MovementList : public ListForm {
    Q_OBJECT
public:
    // Grid columns the buttons read.
    enum Col {
        ColMgm = 1,
        ColGbn = 2,
        ColDat = 3,
        ColCst = 4,
        ColCod = 6,
        ColNam = 7,
        ColCnt = 10,
        ColMon = 11,
        ColTot = 12,
        ColBig = 14,
        ColIdx = 16,
        ColPdx = 17,
        ColRdx = 18,
    };

    MovementList(AppContext& ctx, const QString& formName, const MovementListSpec& spec, QWidget* parent = nullptr);

    const MovementListSpec& spec() const { return m_spec; }

protected:
    Query listQuery() override;
    void fillFilters() override;
    bool isSubtotalRow(int row) const override;
    void openAdd() override;
    void openEdit(int row) override;
    void deleteRow(int row) override;

private:
    MovementState rowState(int row) const;

    MovementListSpec m_spec;
};
