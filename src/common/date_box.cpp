#include "common/date_box.h"

#include <QDate>
#include <QLineEdit>

void makeDateBox(QLineEdit* box)
{
    box->setInputMask(QStringLiteral("0000-00-00;_"));
    box->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}
