/*
 * Opens one master data form in a state ready to save, for tests that check what a save attempt
 * does. Each case creates the form and shows it the way a list would, or as a plain window for
 * FB_50. It then fills or loads the fields and hands back through out the form, its save button
 * and a kept function. kept joins texts whose change or stability after the save the caller
 * compares. A failed check inside a case returns at once, so out->form is filled right after the
 * form is made.
 */
#include "master_forms.h"

#include "administration/fa_10_add_edt.h"
#include "common/app_context.h"
#include "common/grid.h"
#include "form_helpers.h"
#include "master/fb_10_add_edt.h"
#include "master/fb_30_add2.h"
#include "master/fb_30_add_edt.h"
#include "master/fb_50.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

void readyMasterForm(AppContext& at, MasterForm form, const QString& name, const QString& cod, ReadyForm* out)
{
    switch (form) {
    case MasterForm::KindToPartner:
    case MasterForm::KindToLocation: {
        Recordset r;
        // The stored gbn is read by name and passed to setRow, so the edit starts from the kind on
        // record; no matching row fails here.
        QCOMPARE(at.db().query(QStringLiteral("SELECT gbn FROM TB1 WHERE nam = ?"), {name}, &r), Found::Row);
        auto* d = new FB_10_add_edt(at);
        out->form = d;
        d->setRow(r.value(0).toString(), name, QStringLiteral("김"), QString(), QString(), QString());
        showDialog(d, QString(), QStringLiteral("edt"));
        // Then the kind is switched to the entry that the case names.
        d->t_gbn->setCurrentText(form == MasterForm::KindToPartner ? QStringLiteral("매입입고")
                                                                   : QStringLiteral("관리그룹"));
        out->save = d->cmd_chk;
        // Visibility is part of kept, so a dialog that closes on saving reads differently.
        out->kept = [d] { return d->t_gbn->currentText() + d->t_dam->text() + QString::number(d->isVisible()); };
        return;
    }
    case MasterForm::Account: {
        auto* d = new FA_10_add_edt(at);
        out->form = d;
        showDialog(d, QString(), QStringLiteral("add"));
        // Index above 0: the group must be present and must not be the first entry.
        QVERIFY(d->t_grp->findText(name) > 0);
        d->t_grp->setCurrentText(name);
        d->t_nam->setText(QStringLiteral("lee"));
        d->t_pas->setText(QStringLiteral("pw-1234"));
        out->save = d->cmd_chk;
        out->kept = [d] { return d->t_grp->currentText() + d->t_nam->text() + d->t_pas->text(); };
        return;
    }
    case MasterForm::BillNew:
    case MasterForm::BillEdit: {
        auto* d = new FB_30_add_edt(at);
        out->form = d;
        // Editing loads the stored item and its lines before the dialog is shown in edt mode.
        if (form == MasterForm::BillEdit) {
            QCOMPARE(d->loadItem(name), Found::Row);
            QString error;
            QVERIFY2(d->loadLines(name, &error), qPrintable(error));
        }
        showDialog(d, QString(), form == MasterForm::BillNew ? QStringLiteral("add") : QStringLiteral("edt"));
        // A new bill gets a header and an M1 line with quantity 1. Both cases then put cod with
        // quantity 2.
        if (form == MasterForm::BillNew) {
            d->t_gbn->setText(QStringLiteral("완제품"));
            d->t_cod->setText(name);
            d->t_nam->setText(QStringLiteral("조립품 3"));
            d->t_dan->setText(QStringLiteral("EA"));
            QVERIFY(d->putLine(QStringLiteral("M1"), QStringLiteral("볼트"), 1));
        }
        QVERIFY(d->putLine(cod, QStringLiteral("너트"), 2));
        out->save = d->cmd_chk;
        out->kept = [d] { return d->t_cod->text() + d->la_cnt->text() + QString::number(d->isVisible()); };
        return;
    }
    case MasterForm::BillWorkbook: {
        auto* d = showDialog(new FB_30_add2(at), QString(), QStringLiteral("add"));
        out->form = d;
        d->loadFrom(fixture(QStringLiteral("product/product.xlsx")));
        // The fixture workbook yields 3 lines.
        QCOMPARE(d->la_cnt->text(), QStringLiteral("3"));
        out->save = d->cmd_chk;
        out->kept = [d] { return d->t_cod->text() + d->la_cnt->text(); };
        return;
    }
    case MasterForm::BillImport: {
        auto* f = new FB_50(at);
        out->form = f;
        // FB_50 is a plain window: it is sized and shown directly rather than through showDialog,
        // and it saves with cmd_add.
        f->resize(1400, 800);
        f->show();
        f->loadFrom(fixture(QStringLiteral("product/product.xlsx")));
        QCOMPARE(f->la_inf->text(), QStringLiteral("검색건수: 3건"));
        out->save = f->cmd_add;
        out->kept = [f] { return f->t_cod->text() + QString::number(f->ms->rows()); };
        return;
    }
    }
}
