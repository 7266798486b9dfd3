/*
 * Handles single product receipts checked against a bill of materials. The constructor relabels
 * t_now, adds a hidden query box and presets the in-house partner. DATA_PRO runs whenever an item
 * is taken or a write is refused. It fills the ms grid with the components and stores m_bom and
 * m_possible. saveChecks caps the quantity at m_possible. writeSave hands the product line and
 * m_bom to saveProductReceipt, and afterSave restores the in-house partner for the next receipt.
 */
#include "receiving/fc_11_add1.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/list_form.h"
#include "common/messages.h"
#include "common/text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

FC_11_add1::FC_11_add1(AppContext& ctx, QWidget* parent)
    : EntryDialog(ctx, QStringLiteral("FC_11_add1"), Direction::In, 1, Kind::Single, parent)
{
    // t_now shows the possible quantity that DATA_PRO derives, not plain stock.
    la_now->setText(QStringLiteral("가능수량"));
    // Text1 stays hidden and only receives the text of the last bill query.
    Text1 = new QPlainTextEdit(fm_mnu);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();
    // Most products are made in house; a bought product takes a supplier instead.
    t_cst->setText(kInHouse);
    setChainPreset(t_cst, kInHouse);
}

void FC_11_add1::clearLineBoxes()
{
    EntryDialog::clearLineBoxes();
    ms_clear();
    la_cnt->setText(QStringLiteral("0"));
    // Drops the bill, so m_possible stays 0 until DATA_PRO loads a bill again.
    m_bom.clear();
    m_possible = 0;
}

void FC_11_add1::DATA_PRO()
{
    // The query text is stored before the load, whether or not the load succeeds.
    Text1->setPlainText(bomQuery(ctx().db()));
    QString error;
    QVector<BomComponent> bom;
    const Found found = loadBom(db(), t_cod->text(), location(), &bom, &error);
    if (found != Found::Row) {
        // The picker's own stock figure stays in t_now; nothing can be saved until a
        // product with a bill of materials is chosen.
        ms_clear();
        la_cnt->setText(QStringLiteral("0"));
        m_bom.clear();
        m_possible = 0;
        // A failed read shows the database error, while a product without a bill only gets an info
        // message.
        if (found == Found::Failed)
            msg_err(ctx(), QStringLiteral("BOM정보를 로드하지 못하였습니다!"), error);
        else
            msg_info(ctx(), QStringLiteral("BOM정보를 로드하지 못하였습니다!"));
        return;
    }
    m_bom = bom;
    // t_now shows this figure below, and saveChecks caps the quantity with it.
    m_possible = smallestPossible(bom);
    const int dotCnt = ctx().cfg_dot_cnt;
    // Redraw stays off while the grid is rebuilt, then comes back on.
    ms->setRedraw(false);
    ms_clear();
    ms->setCols(11);
    // One header row plus one row per component, so four components give five rows.
    ms->setRows(int(bom.size()) + 1);
    ms->setHeaderHeight(500);
    ms->setAllAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 1; c <= 3; ++c)
        ms->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    const QStringList headers{QString(),
                              QStringLiteral("현재재고"),
                              QStringLiteral("소 요 량"),
                              QStringLiteral("가능수량"),
                              QStringLiteral("구    분"),
                              QStringLiteral("코    드"),
                              QStringLiteral("명    칭"),
                              QStringLiteral("규    격"),
                              QStringLiteral("단위"),
                              QStringLiteral("비    고"),
                              QStringLiteral("출고단가")};
    for (int c = 0; c < headers.size(); ++c)
        ms->setText(0, c, headers[c]);
    for (int i = 0; i < bom.size(); ++i) {
        const BomComponent& b = bom[i];
        const int row = i + 1;
        ms->setRowHeight(row, 400);
        ms->setText(row, 1, fmtNum(b.stock, dotCnt));
        ms->setText(row, 2, fmtNum(b.perUnit, dotCnt));
        ms->setText(row, 3, fmtNum(b.possible, dotCnt));
        ms->setText(row, 4, b.gbn);
        ms->setText(row, 5, b.cod);
        ms->setText(row, 6, b.nam);
        ms->setText(row, 7, b.kyu);
        ms->setText(row, 8, b.dan);
        ms->setText(row, 9, b.big);
        // The price keeps full precision here, in a column that ms_width hides.
        ms->setText(row, 10, exactNum(b.cht));
    }
    ms->setRedraw(true);
    // la_cnt counts component lines, not quantities.
    la_cnt->setText(fmtNum(double(bom.size()), 0));
    t_now->setText(fmtNum(m_possible, dotCnt));
    ms_width();
}

void FC_11_add1::ms_width()
{
    if (ms->rows() == 0)
        return;
    const AppContext& c = ctx();
    // Column 0 gets width 0, which hides it. Columns 1 to 8 take the widths stored in the context.
    const int widths[] = {0, c.row_cnt, c.row_cnt, c.row_cnt, c.row_gbn, c.row_cod, c.row_nam, c.row_kyu, c.row_dan};
    for (int i = 0; i < 9 && i < ms->cols(); ++i)
        ms->setColWidth(i, widths[i]);
    // With all eleven columns present, the remark column takes the remaining width and the price
    // column is hidden.
    if (ms->cols() > 10) {
        ms->setColWidth(9, int(std::lround(col_rest(ms, 9))));
        ms->setColWidth(10, 0);
    }
}

bool FC_11_add1::saveChecks()
{
    // The remark is cleaned before the checks run, so the cleaned text is what gets saved.
    t_big->setText(txt_clean(t_big->text()));
    double cnt = 0;
    // The possible quantity limits every receipt, bought products too.
    return checkPendingLines() && checkConnection() && checkDate() && checkPartnerBox() && checkItemBox(t_ser)
           && checkQuantityBox(&cnt) && refuseAt(checkPossible(cnt, m_possible), t_cnt) && checkPriceBox()
           && checkAmountBox() && extraChecks();
}

MovementWrite FC_11_add1::writeSave()
{
    bool ok = false;
    MovementLine product;
    product.cod = t_cod->text();
    product.cnt = parseNum(t_cnt->text(), &ok);
    product.mon = parseNum(t_mon->text(), &ok);
    product.tot = parseNum(t_tot->text(), &ok);
    product.big = t_big->text();
    // A picked partner's name wins; otherwise the box text is used, such as the in-house preset.
    const QString partner = m_partner.name.isEmpty() ? t_cst->text() : m_partner.name;
    // The loaded bill travels with the product line, together with the dialog's location and date.
    return saveProductReceipt(db(), location(), t_dat->text(), partner, product, m_bom, ctx().cfg_dot_cnt,
                              ctx().usr_nam, m_dateFamily, true);
}

void FC_11_add1::afterSave()
{
    // The base clean-up runs first, then the in-house partner is preset again.
    EntryDialog::afterSave();
    t_cst->setText(kInHouse);
}
