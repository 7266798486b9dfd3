#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// The list forms that are open. Every list form registers itself when it is made, so
// closing them all needs no list of form names.
class FormRegistry {
public:
    void add(QWidget* form);
    // Closes every registered form that is still open and deletes it once control is
    // back in the event loop; open() no longer lists them at once.
    void closeAll();
    QList<QWidget*> open() const;

private:
    QList<QPointer<QWidget>> m_forms;
};
