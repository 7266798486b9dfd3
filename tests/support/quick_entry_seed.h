#pragma once

#include <QString>
#include <Qt>

class DialogFrame;
class FC_10_add1;
class ScanEntry;
class TestDb;

// The partners and items the quick-entry tests and their workbooks name: materials M1
// (볼트, 1,500) and M2 (너트, 2,000), product P1 (완제품, 3,000); the supplier 공급사, the
// customer 고객사, 양방 of both kinds, the home location 본사창고 and the location 제2창고.
void seedQuickEntry(TestDb& t);

// The materials the product workbooks name: M1 (볼트 M8), M2 (너트 M8) and M3 (와셔), and
// the product P-OLD already on file.
void seedProductWorkbooks(TestDb& t);

// Puts one pending line into a receipt dialog shown at 본사창고: 3 of M1 (부품, 볼트) from
// 공급사 at 1,500 on 2026-02-10. False when the dialog did not take it.
bool addSeededReceiptLine(FC_10_add1* d);

// Shows a quick-entry form the way the menu does, at the home location 본사창고, without
// blocking. The test deletes the form.
void showAtHome(DialogFrame* f);

// Shows a scanning form at home, waits until it is the active window (keys go to the
// focused box) and puts the focus in the scan box.
void showForScanning(ScanEntry* f);

// As a keyboard-wedge scanner sends it: the code's keys, then Enter.
void scanCode(ScanEntry* f, const QString& code, Qt::Key enter = Qt::Key_Return);
