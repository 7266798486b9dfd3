#include "common/form_registry.h"

#include <QMdiSubWindow>

void FormRegistry::add(QWidget* form)
{
    m_forms.append(form);
}

void FormRegistry::closeAll()
{
    const auto forms = m_forms;
    m_forms.clear();
    for (const QPointer<QWidget>& f : forms) {
        if (!f)
            continue;
        // A form shown inside the main window lives in a sub-window: close that too.
        QWidget* w = f;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget()))
            w = sub;
        w->close();
        delete w;
    }
}

QList<QWidget*> FormRegistry::open() const
{
    QList<QWidget*> r;
    for (const QPointer<QWidget>& f : m_forms)
        if (f)
            r << f.data();
    return r;
}
