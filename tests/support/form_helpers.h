#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class Grid;
class QComboBox;

// Small helpers the widget tests share for reading and driving forms.

// Texts of a combo's entries, in order.
QStringList comboItems(const QComboBox* c);

// Texts of one grid column over the data rows first..last (last < 0: to the end).
QStringList column(const Grid* g, int col, int first = 1, int last = -1);
inline QStringList column(const Grid& g, int col) { return column(&g, col); }

// Every data row as the texts of columns firstCol..lastCol joined by '|'.
QStringList rowTexts(const Grid* g, int firstCol, int lastCol);

// Makes current the data row whose text in col is value; fails the running test when no
// row has it.
void selectRow(Grid* g, int col, const QString& value);

// A file in the tests' fixtures folder ("product/one_line.xlsx").
QString fixture(const QString& name);

// Runs the deleteLater calls of closed forms and dialogs.
void flushDeletes();

// The named control of w, or nullptr with a warning naming it.
template <class T>
T* child(QWidget* w, const QString& name)
{
    T* c = w->findChild<T*>(name);
    if (!c)
        qWarning("no control %s", qPrintable(name));
    return c;
}
