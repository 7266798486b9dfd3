/*
 * Keeps list and dialog factories by form name and builds a new form on request; registering a
 * name again replaces its earlier factory.
 */
#include "common/form_catalog.h"

#include <QDialog>
#include <QWidget>

void FormCatalog::addList(const QString& name, ListFactory make)
{
    m_lists.insert(name, std::move(make));
}

void FormCatalog::addDialog(const QString& name, DialogFactory make)
{
    m_dialogs.insert(name, std::move(make));
}

QWidget* FormCatalog::makeList(const QString& name, AppContext& ctx) const
{
    const auto it = m_lists.constFind(name);
    // An unknown name and an empty factory both give nullptr instead of a call.
    return it == m_lists.constEnd() || !*it ? nullptr : (*it)(ctx);
}

QDialog* FormCatalog::makeDialog(const QString& name, AppContext& ctx) const
{
    const auto it = m_dialogs.constFind(name);
    return it == m_dialogs.constEnd() || !*it ? nullptr : (*it)(ctx);
}
