#include "common/look.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

void fillBackground(QWidget* w, const QColor& color)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    w->setPalette(pal);
}

void useProgramFont(QApplication& app)
{
    const QStringList families = QFontDatabase::families();
    for (const QString& f : {QStringLiteral("NanumGothic"), QStringLiteral("나눔고딕"),
                             QStringLiteral("Malgun Gothic"), QStringLiteral("맑은 고딕")}) {
        if (families.contains(f)) {
            QFont font(f);
            font.setPointSize(9);
            app.setFont(font);
            return;
        }
    }
}
