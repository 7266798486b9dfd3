#include "master/fb_20.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/messages.h"
#include "master/fb_20_add_edt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

FB_20::FB_20(AppContext& ctx, QWidget* parent) : ListForm(ctx, QStringLiteral("FB_20"), QStringLiteral("all"), parent)
{
    addFilter();
    addSearchField({QStringLiteral("코    드"), QStringLiteral("명    칭"), QStringLiteral("기타항목")});
    addCountSheetBox();
    // This list prints nothing; its panel offers the two workbooks only.
    c_prt1->hide();
    addOption(QStringLiteral("전체데이터내역보기"));
    // The count sheet reads group and code from the first two visible columns.
    setColumns({{},
                {QStringLiteral("구    분"), ColWidth::setting(&AppContext::row_gbn)},
                {QStringLiteral("코    드"), ColWidth::setting(&AppContext::row_cod)},
                {QStringLiteral("명    칭"), ColWidth::setting(&AppContext::row_nam)},
                {QStringLiteral("규    격"), ColWidth::setting(&AppContext::row_kyu)},
                {QStringLiteral("단위"), ColWidth::setting(&AppContext::row_dan)},
                {QStringLiteral("입고단가"), ColWidth::setting(&AppContext::row_mon), Qt::AlignRight, NumFmt::Mon},
                {QStringLiteral("출고단가"), ColWidth::setting(&AppContext::row_mon), Qt::AlignRight, NumFmt::Mon},
                {QStringLiteral("적정재고"), ColWidth::setting(&AppContext::row_cnt), Qt::AlignRight, NumFmt::Cnt},
                {QStringLiteral("비    고"), ColWidth::setting(&AppContext::row_nam)}});
    requireAllLocations(true, true, true);
    frm_load();
}

void FB_20::fillFilters()
{
    // Read once: a group first typed in the dialog is offered when the list opens again.
    fillFilterFromQuery(QStringLiteral("SELECT DISTINCT gbn FROM TB2 WHERE lev = 0 ORDER BY gbn"));
}

ListForm::Query FB_20::listQuery()
{
    const QString s = like(searchText());
    Query q;
    q.sql = QStringLiteral("SELECT 0 AS k, gbn, cod, nam, kyu, dan, ipt, cht, stc, big FROM TB2 WHERE ");
    if (t_gbn->currentIndex() > 0) {
        q.sql += QStringLiteral("gbn = ? AND ");
        q.params << t_gbn->currentText();
    }
    q.sql += QStringLiteral("lev = 0 AND ");
    switch (t_chk->currentIndex()) {
    case 0:
        q.sql += QStringLiteral("(cod LIKE ?)");
        q.params << s;
        break;
    case 1:
        q.sql += QStringLiteral("(nam LIKE ?)");
        q.params << s;
        break;
    default:
        q.sql += QStringLiteral("(kyu LIKE ? OR dan LIKE ? OR big LIKE ?)");
        q.params << s << s << s;
        break;
    }
    q.sql += QStringLiteral(" ORDER BY gbn, cod, nam");
    return q;
}

void FB_20::openAdd()
{
    openDialog(new FB_20_add_edt(ctx()), QStringLiteral("add"));
}

void FB_20::openEdit(int row)
{
    // The dialog starts from the stored figures: the list shows them rounded to the
    // configured places, and saving an unrelated change must not round them.
    auto* d = new FB_20_add_edt(ctx());
    const QString code = ms->text(row, 2);
    switch (d->loadItem(code)) {
    case Found::Row:
        openDialog(d, QStringLiteral("edt"));
        return;
    case Found::NoRow:
        msg_info(ctx(), QLatin1Char('[') + code + QStringLiteral("]항목이 존재하지 않습니다!"));
        delete d;
        ms_list();
        return;
    case Found::Failed:
        msg_err(ctx(), QStringLiteral("프로그램 검색오류!"), ctx().db().lastError());
        delete d;
        return;
    }
}

void FB_20::deleteRow(int row)
{
    AppContext& c = ctx();
    const QString code = ms->text(row, 2);
    if (!confirmDelete(code, {{QStringLiteral("SELECT scod FROM LK1 WHERE scod = ? LIMIT 1"),
                               QStringLiteral("BOM정보가 존재하므로 삭제할 수 없습니다!")},
                              {QStringLiteral("SELECT cod FROM TC1 WHERE cod = ? LIMIT 1"),
                               QLatin1Char('[') + code
                                   + QStringLiteral("]입출고내역이 존재하는 품목이므로 삭제할 수 없습니다!")}}))
        return;
    if (c.db().exec(QStringLiteral("DELETE FROM TB2 WHERE cod = ? AND lev = 0"), {code}) < 0) {
        msg_err(c, QStringLiteral("삭제실패!"), c.db().lastError());
        return;
    }
    ms_list();
}
