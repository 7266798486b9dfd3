#include "common/look.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

void fillBackground(QWidget* w, const QColor& color)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    w->setPalette(pal);
}
