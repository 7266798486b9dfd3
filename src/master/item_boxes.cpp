#include "master/item_boxes.h"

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
    if (keyTooLong(cod->text())) {
        *message = keyTooLongMessage(QStringLiteral("코드는"));
        return cod;
    }
    return nullptr;
}
