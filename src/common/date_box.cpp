#include "common/date_box.h"

#include <QDate>
#include <QDateEdit>
#include <QLineEdit>

void makeDateBox(QLineEdit* box)
{
    box->setInputMask(QStringLiteral("0000-00-00;_"));
    box->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

QDateEdit* makeDatePicker(QWidget* parent, const char* name)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    d->setMinimumWidth(d->sizeHint().width());
    return d;
}
