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
        // Deleted once control is back in the event loop: closeAll may run from a click
        // handled while a form's own handler is still on the stack (an export letting
        // pending events through), and that handler must not find its form gone.
        w->deleteLater();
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
