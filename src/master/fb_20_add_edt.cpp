#include "master/fb_20_add_edt.h"

#include "common/text.h"

#include <QLineEdit>

FB_20_add_edt::FB_20_add_edt(AppContext& ctx, QWidget* parent)
    : ItemDialog(ctx, QStringLiteral("FB_20_add_edt"), 0, parent)
{
    finishLayout();
}

int FB_20_add_edt::shownDecimals(int, double stored) const
{
    // Every place the stored figure really has, so the box shows it whole.
    const QString plain = plainNum(stored);
    const qsizetype dot = plain.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(plain.size() - dot - 1);
}

bool FB_20_add_edt::checkBoxes()
{
    if (!requireNames())
        return false;
    // A price or target stock left empty is 0; anything else must be a number of at least
    // 0 that the program can hold, or the user would find a typing slip stored as 0, or
    // a figure no list can show, without a word.
    for (int i = 0; i < kFigures; ++i) {
        QLineEdit* box = figureBox(i);
        if (box->text().trimmed().isEmpty())
            continue;
        double v = 0;
        if (readFigure(box->text(), &v) != FigureText::Number || v < 0)
            return refuse(itemFigureRefusal(i), box);
    }
    return true;
}

bool FB_20_add_edt::insertRow(QString*)
{
    return insertItem();
}

bool FB_20_add_edt::updateRow(QString* error)
{
    const int n = updateItem(loadedKey());
    if (n == 0)
        *error = QStringLiteral("[") + loadedKey() + QStringLiteral("]항목이 존재하지 않습니다!");
    return n == 1;
}
