/*
 * Refusal checks for an item's header boxes. The name boxes are tested in the order group, code,
 * name, unit, stopping at the first empty one. The figure boxes share itemFigureRefusal's messages
 * by index 0 to 2, so that index order must match receipt price, issue price, target stock.
 */
#include "master/item_boxes.h"

#include "data/numbers.h"
#include "data/schema.h"

#include <QLineEdit>

QLineEdit* firstRefusedItemName(QLineEdit* gbn, QLineEdit* cod, QLineEdit* nam, QLineEdit* dan, QString* message)
{
    const struct {
        QLineEdit* box;
        const char* refusal;
    } required[] = {
        {gbn, "구분이 비어있습니다!"},
        {cod, "코드가 비어있습니다!"},
        {nam, "명칭이 비어있습니다!"},
        {dan, "단위가 비어있습니다!"},
    };
    for (const auto& r : required)
        if (r.box->text().isEmpty()) {
            *message = QString::fromUtf8(r.refusal);
            return r.box;
        }
    // Reached only when all four boxes are filled, so an empty code is reported as empty rather
    // than as too long.
    if (keyTooLong(cod->text())) {
        *message = keyTooLongMessage(QStringLiteral("코드는"));
        return cod;
    }
    return nullptr;
}

QString itemFigureRefusal(int figure)
{
    static const char* const refusals[] = {"입고단가가 올바르지 않습니다!", "출고단가가 올바르지 않습니다!",
                                           "적정재고가 올바르지 않습니다!"};
    return QString::fromUtf8(refusals[figure]);
}

QLineEdit* firstItemFigurePastLimit(QLineEdit* ipt, QLineEdit* cht, QLineEdit* stc, QString* message)
{
    QLineEdit* const boxes[] = {ipt, cht, stc};
    for (int i = 0; i < 3; ++i)
        if (readFigure(boxes[i]->text()) == FigureText::PastLimit) {
            *message = itemFigureRefusal(i);
            return boxes[i];
        }
    return nullptr;
}
