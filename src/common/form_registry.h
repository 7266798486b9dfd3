#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// The list forms that are open. Every list form registers itself when it is made, so
// closing them all needs no list of form names.
class FormRegistry {
public:
    void add(QWidget* form);
    // Closes and deletes every registered form that is still open.
    void closeAll();
    QList<QWidget*> open() const;

private:
    QList<QPointer<QWidget>> m_forms;
};
