#pragma once

#include <QHash>
#include <QString>
#include <functional>

class AppContext;
class QDialog;
class QWidget;

// The forms that the menus and the home screen's tree can open, by form name
// ("FB_10", "FA_01", "FC_10_add1", ...). The shell opens forms only through here, so a
// new form is plugged in by one registration line (src/shell/form_catalog_setup.cpp)
// and the menus and the tree need no change.
//
// A list form is made parentless; the opener captions it, puts it into the main window
// maximised and registers it with the context's FormRegistry (a form that registers
// itself is not registered twice). A dialog is made parentless too; the opener
// reparents, captions and places it and shows it modal through the Ui seam, and deletes
// it once it is closed. The home screen's tree finds the dialog's location combo and
// hidden mode box by objectName ("t_location", "t_act") and fills them before the show.
class FormCatalog {
public:
    using ListFactory = std::function<QWidget*(AppContext&)>;
    using DialogFactory = std::function<QDialog*(AppContext&)>;

    void addList(const QString& name, ListFactory make);
    void addDialog(const QString& name, DialogFactory make);

    bool hasList(const QString& name) const { return m_lists.contains(name); }
    bool hasDialog(const QString& name) const { return m_dialogs.contains(name); }

    // A new form, or nullptr when none is registered under the name.
    QWidget* makeList(const QString& name, AppContext& ctx) const;
    QDialog* makeDialog(const QString& name, AppContext& ctx) const;

private:
    QHash<QString, ListFactory> m_lists;
    QHash<QString, DialogFactory> m_dialogs;
};
