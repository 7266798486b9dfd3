/*
 * Helpers for the program's look: one background colour for a widget, the application font taken
 * from the Hangul families installed, and standard icons kept per style so that each one is made
 * only once.
 */
#include "common/look.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QPair>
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
    // The first family installed wins, in this order; when none of them is installed, the
    // application keeps its default font.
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

QIcon standardIcon(const QWidget* w, QStyle::StandardPixmap icon)
{
    // Never destroyed: pictures must not outlive the application object at exit.
    static auto* made = new QHash<QPair<const QStyle*, int>, QIcon>;
    const QStyle* style = w->style();
    // The key holds the style as well, so a widget with another style gets that style's own
    // picture.
    auto it = made->find({style, int(icon)});
    if (it == made->end())
        it = made->insert({style, int(icon)}, style->standardIcon(icon));
    return it.value();
}
