/*
 * Test helpers for the quick-entry forms. They seed partners and items through TestDb, show a form
 * at the home location through the context's Ui, type scanner input into the scan box, and fill a
 * receipt dialog before adding a line. Call showForScanning before scanCode, because the keys
 * reach the scan box only once the form is active and focused.
 */
#include "quick_entry_seed.h"

#include "common/app_context.h"
#include "common/ui.h"
#include "quick_entry/scan_entry.h"
#include "receiving/fc_10_add1.h"
#include "test_db.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

void seedQuickEntry(TestDb& t)
{
    t.addPartners({{"A", "매입입고", "공급사"},
                   {"B", "매출출고", "고객사"},
                   {"C", "매입매출", "양방"},
                   {"D", "관리그룹", "본사창고"},
                   {"D", "관리그룹", "제2창고"}});
    t.addItems({{0, "부품", "M1", "볼트", "S", "EA", 1500},
                {0, "부품", "M2", "너트", "S", "EA", 2000},
                {1, "완제품", "P1", "조립품", "S", "EA", 3000}});
}

void seedProductWorkbooks(TestDb& t)
{
    t.addItems({{.gbn = "부품", .cod = "M1", .nam = "볼트 M8", .dan = "EA"},
                {.gbn = "부품", .cod = "M2", .nam = "너트 M8", .dan = "EA"},
                {.gbn = "부품", .cod = "M3", .nam = "와셔", .dan = "EA"},
                {.lev = 1, .gbn = "완제품", .cod = "P-OLD", .nam = "기존", .dan = "EA"}});
}

void showAtHome(DialogFrame* f)
{
    // The location is added to the box before the form is shown, so the box already holds it when
    // the form appears.
    f->locationBox()->addItem(QStringLiteral("본사창고"));
    f->ctx().ui().execModal(f);
}

void showForScanning(ScanEntry* f)
{
    showAtHome(f);
    // This only warns, so the test goes on even when the form never becomes active, and its
    // keystrokes may then miss the scan box.
    if (!QTest::qWaitForWindowActive(f))
        qWarning("form not active");
    f->t_ser->setFocus();
}

void scanCode(ScanEntry* f, const QString& code, Qt::Key enter)
{
    QTest::keyClicks(f->t_ser, code);
    QTest::keyClick(f->t_ser, enter);
}

bool addSeededReceiptLine(FC_10_add1* d)
{
    d->t_dat->setText(QStringLiteral("2026-02-10"));
    d->t_cst->setText(QStringLiteral("공급사"));
    d->t_gbn->setText(QStringLiteral("부품"));
    d->t_cod->setText(QStringLiteral("M1"));
    d->t_nam->setText(QStringLiteral("볼트"));
    d->t_cnt->setText(QStringLiteral("3"));
    d->t_mon->setText(QStringLiteral("1500"));
    return d->addLine();
}
