/*
 * Fills the form catalog with every form the menus and the quick-entry tree can open, each as a
 * name paired with a factory lambda. addList registers forms built as plain QWidget objects, and
 * addDialog registers forms built as QDialog objects; A_menu::nodeClick asks the catalog for
 * dialogs by the names in its kCommands table. Each factory call creates a new object on the
 * AppContext it receives, and each name appears only once here.
 */
#include "shell/form_catalog_setup.h"

#include "administration/fa_01.h"
#include "administration/fa_02.h"
#include "administration/fa_03.h"
#include "administration/fa_10.h"
#include "administration/fa_20.h"
#include "administration/fa_30.h"
#include "administration/fa_40.h"
#include "administration/fa_50.h"
#include "common/form_catalog.h"
#include "issuing/fd_10.h"
#include "issuing/fd_10_add1.h"
#include "issuing/fd_10_edt.h"
#include "issuing/fd_11.h"
#include "issuing/fd_20.h"
#include "issuing/fd_21.h"
#include "issuing/fd_11_add1.h"
#include "issuing/fd_11_edt.h"
#include "master/fb_10.h"
#include "master/fb_20.h"
#include "master/fb_30.h"
#include "master/fb_30_add2.h"
#include "master/fb_40.h"
#include "master/fb_50.h"
#include "quick_entry/fq_10_add_xls.h"
#include "quick_entry/fq_20_add_bar.h"
#include "quick_entry/fq_30_add_xls.h"
#include "quick_entry/fq_40_add_bar.h"
#include "receiving/fc_10.h"
#include "receiving/fc_10_add1.h"
#include "receiving/fc_10_edt.h"
#include "receiving/fc_11.h"
#include "receiving/fc_20.h"
#include "receiving/fc_21.h"
#include "receiving/fc_11_add1.h"
#include "stock/fe_20.h"
#include "stock/stock_cross_tab.h"
#include "stock/stock_list.h"

// One line per form, by the name the menus and the tree know it by:
//   catalog.addList(QStringLiteral("FB_10"), [](AppContext& ctx) -> QWidget* { return new FB_10(ctx); });
//   catalog.addDialog(QStringLiteral("FA_01"), [](AppContext& ctx) -> QDialog* { return new FA_01(ctx); });
// A menu item or tree node whose form is not registered passes its checks and opens nothing.
void registerForms(FormCatalog& catalog)
{
    (void)catalog;
    // Registered as dialogs so the catalog can build them as QDialog; the rest of the FA forms
    // below are lists.
    catalog.addDialog(QStringLiteral("FA_01"), [](AppContext& ctx) -> QDialog* { return new FA_01(ctx); });
    catalog.addDialog(QStringLiteral("FA_02"), [](AppContext& ctx) -> QDialog* { return new FA_02(ctx); });
    catalog.addDialog(QStringLiteral("FA_03"), [](AppContext& ctx) -> QDialog* { return new FA_03(ctx); });
    // List forms are returned as QWidget, not QDialog.
    catalog.addList(QStringLiteral("FA_10"), [](AppContext& ctx) -> QWidget* { return new FA_10(ctx); });
    catalog.addList(QStringLiteral("FA_20"), [](AppContext& ctx) -> QWidget* { return new FA_20(ctx); });
    catalog.addList(QStringLiteral("FA_30"), [](AppContext& ctx) -> QWidget* { return new FA_30(ctx); });
    catalog.addList(QStringLiteral("FA_40"), [](AppContext& ctx) -> QWidget* { return new FA_40(ctx); });
    catalog.addList(QStringLiteral("FA_41"), [](AppContext& ctx) -> QWidget* { return new FA_41(ctx); });
    catalog.addList(QStringLiteral("FA_50"), [](AppContext& ctx) -> QWidget* { return new FA_50(ctx); });
    // FA_51 builds the same class as FA_50 with a second argument of 1, so the name alone decides
    // which variant is made.
    catalog.addList(QStringLiteral("FA_51"), [](AppContext& ctx) -> QWidget* { return new FA_50(ctx, 1); });
    catalog.addList(QStringLiteral("FB_10"), [](AppContext& ctx) -> QWidget* { return new FB_10(ctx); });
    catalog.addList(QStringLiteral("FB_20"), [](AppContext& ctx) -> QWidget* { return new FB_20(ctx); });
    catalog.addList(QStringLiteral("FB_30"), [](AppContext& ctx) -> QWidget* { return new FB_30(ctx); });
    // The only FB form registered as a dialog.
    catalog.addDialog(QStringLiteral("FB_30_add2"), [](AppContext& ctx) -> QDialog* { return new FB_30_add2(ctx); });
    catalog.addList(QStringLiteral("FB_40"), [](AppContext& ctx) -> QWidget* { return new FB_40(ctx); });
    catalog.addList(QStringLiteral("FB_50"), [](AppContext& ctx) -> QWidget* { return new FB_50(ctx); });
    catalog.addList(QStringLiteral("FC_10"), [](AppContext& ctx) -> QWidget* { return new FC_10(ctx); });
    catalog.addList(QStringLiteral("FC_11"), [](AppContext& ctx) -> QWidget* { return new FC_11(ctx); });
    catalog.addList(QStringLiteral("FC_20"), [](AppContext& ctx) -> QWidget* { return new FC_20(ctx); });
    catalog.addList(QStringLiteral("FC_21"), [](AppContext& ctx) -> QWidget* { return new FC_21(ctx); });
    catalog.addList(QStringLiteral("FD_10"), [](AppContext& ctx) -> QWidget* { return new FD_10(ctx); });
    catalog.addList(QStringLiteral("FD_11"), [](AppContext& ctx) -> QWidget* { return new FD_11(ctx); });
    catalog.addList(QStringLiteral("FD_20"), [](AppContext& ctx) -> QWidget* { return new FD_20(ctx); });
    catalog.addList(QStringLiteral("FD_21"), [](AppContext& ctx) -> QWidget* { return new FD_21(ctx); });
    // FC_10_add1, FD_10_add1, FC_11_add1 and FD_11_add1 are the manual-entry dialogs that tree
    // nodes MNUA1, MNUB1, MNUC1 and MNUD1 open, setting their t_act box to Y.
    catalog.addDialog(QStringLiteral("FC_10_add1"), [](AppContext& ctx) -> QDialog* { return new FC_10_add1(ctx); });
    catalog.addDialog(QStringLiteral("FC_10_edt"), [](AppContext& ctx) -> QDialog* { return new FC_10_edt(ctx); });
    // Excel and barcode quick-entry dialogs for tree nodes MNUA2, MNUA3, MNUB2 and MNUB3, in that
    // order.
    catalog.addDialog(QStringLiteral("FQ_10_add_xls"), [](AppContext& ctx) -> QDialog* { return new FQ_10_add_xls(ctx); });
    catalog.addDialog(QStringLiteral("FQ_20_add_bar"), [](AppContext& ctx) -> QDialog* { return new FQ_20_add_bar(ctx); });
    catalog.addDialog(QStringLiteral("FQ_30_add_xls"), [](AppContext& ctx) -> QDialog* { return new FQ_30_add_xls(ctx); });
    catalog.addDialog(QStringLiteral("FQ_40_add_bar"), [](AppContext& ctx) -> QDialog* { return new FQ_40_add_bar(ctx); });
    // FR_40_add_bar and FR_30_add_xls reuse the FQ_40_add_bar and FQ_30_add_xls classes with an
    // argument of 1, and are what tree nodes MNUD3 and MNUD2 open.
    catalog.addDialog(QStringLiteral("FR_40_add_bar"), [](AppContext& ctx) -> QDialog* { return new FQ_40_add_bar(ctx, 1); });
    catalog.addDialog(QStringLiteral("FR_30_add_xls"), [](AppContext& ctx) -> QDialog* { return new FQ_30_add_xls(ctx, 1); });
    catalog.addDialog(QStringLiteral("FC_11_add1"), [](AppContext& ctx) -> QDialog* { return new FC_11_add1(ctx); });
    catalog.addDialog(QStringLiteral("FD_10_add1"), [](AppContext& ctx) -> QDialog* { return new FD_10_add1(ctx); });
    catalog.addDialog(QStringLiteral("FD_10_edt"), [](AppContext& ctx) -> QDialog* { return new FD_10_edt(ctx); });
    catalog.addDialog(QStringLiteral("FD_11_add1"), [](AppContext& ctx) -> QDialog* { return new FD_11_add1(ctx); });
    catalog.addDialog(QStringLiteral("FD_11_edt"), [](AppContext& ctx) -> QDialog* { return new FD_11_edt(ctx); });
    // Four names share two classes: StockList for FE_10 and FE_11, StockCrossTab for FE_12 and
    // FE_13, each pair told apart by the 0 or 1 passed in.
    catalog.addList(QStringLiteral("FE_10"), [](AppContext& ctx) -> QWidget* { return new StockList(ctx, 0); });
    catalog.addList(QStringLiteral("FE_11"), [](AppContext& ctx) -> QWidget* { return new StockList(ctx, 1); });
    catalog.addList(QStringLiteral("FE_12"), [](AppContext& ctx) -> QWidget* { return new StockCrossTab(ctx, 0); });
    catalog.addList(QStringLiteral("FE_13"), [](AppContext& ctx) -> QWidget* { return new StockCrossTab(ctx, 1); });
    catalog.addList(QStringLiteral("FE_20"), [](AppContext& ctx) -> QWidget* { return new FE_20(ctx); });
}
