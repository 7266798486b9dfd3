#pragma once

#include "data/db.h"

#include <QHash>
#include <QString>
#include <QStringList>

// An item as the quick-entry forms take it: what their lines show, and the receipt price
// a scanned line starts with.
struct ItemRow {
    QString gbn;
    QString cod; // as TB2 spells it, which every movement row carries
    QString nam;
    QString kyu;
    QString dan;
    double ipt = 0;
};

// The item whose code is `cod`, letter case ignored; `lev` 0 or 1 limits the look-up to
// materials or products, a negative `lev` takes either. Failed is a query that did not
// run, never "not found".
Found findItem(Db& db, const QString& cod, int lev, ItemRow* out);
// findItem for many codes at once, a statement per kLookupChunk distinct codes: *out maps
// each code found to its item, as findItem finds it; a code not on file has no entry.
// False with db.lastError() and nothing in *out when a look-up could not run.
bool findItems(Db& db, const QStringList& cods, int lev, QHash<QString, ItemRow>* out);
