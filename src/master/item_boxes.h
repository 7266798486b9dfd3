#pragma once

#include <QList>
#include <QString>

class QLineEdit;

// Group, code, name and unit of an item must be filled, and the code no longer than a key
// may be: the first box that fails, with the refusal that names it in *message; nullptr
// when all pass.
QLineEdit* firstRefusedItemName(QLineEdit* gbn, QLineEdit* cod, QLineEdit* nam, QLineEdit* dan, QString* message);

// The refusal that names an item's figure box: 0 the receipt price, 1 the issue price,
// 2 the target stock.
QString itemFigureRefusal(int figure);
// The first of the receipt price, issue price and target stock boxes whose text reads as
// a figure past what the program stores (readFigure), with its refusal in *message;
// nullptr when none does. A text that is no number is left to each form's own rule.
QLineEdit* firstItemFigurePastLimit(QLineEdit* ipt, QLineEdit* cht, QLineEdit* stc, QString* message);

// The boxes of an item's header, wherever a material or product is written from boxes:
// group, code, name, specification, unit, the two prices, the target stock and the remark.
struct ItemBoxes {
    QLineEdit* t_gbn = nullptr;
    QLineEdit* t_cod = nullptr;
    QLineEdit* t_nam = nullptr;
    QLineEdit* t_kyu = nullptr;
    QLineEdit* t_dan = nullptr;
    QLineEdit* t_ipt = nullptr;
    QLineEdit* t_cht = nullptr;
    QLineEdit* t_stc = nullptr;
    QLineEdit* t_big = nullptr;

    QLineEdit* firstRefusedName(QString* message) const
    {
        return firstRefusedItemName(t_gbn, t_cod, t_nam, t_dan, message);
    }
    QLineEdit* firstFigurePastLimit(QString* message) const
    {
        return firstItemFigurePastLimit(t_ipt, t_cht, t_stc, message);
    }
};
