#pragma once

#include <QString>
#include <functional>

class AppContext;
class QToolButton;
class QWidget;

// The master and administration forms that name a partner, location or item, opened and
// filled as their user leaves them before the save (nothing asked yet).
enum class MasterForm {
    KindToPartner,  // the partner or location named, edited into a supplier
    KindToLocation, // the partner named, edited into a location
    Account,        // a new account "lee" at the location named
    BillNew,        // a new product, coded as named, of 1 M1 and 2 of the material `cod`
    BillEdit,       // the product named given 2 of the material `cod` as a further line
    BillWorkbook,   // product P-100 of M1, M2 and M3 from its workbook, in the dialog
    BillImport,     // the same through the import form
};

struct ReadyForm {
    QWidget* form = nullptr;     // the caller deletes it
    QToolButton* save = nullptr; // null when the form could not be made ready
    std::function<QString()> kept; // what the form holds for another try
};

// Opens `form` at workstation `at` without blocking (a dialog the way its list opens it);
// fails the running test when it cannot be made ready.
void readyMasterForm(AppContext& at, MasterForm form, const QString& name, const QString& cod, ReadyForm* out);
