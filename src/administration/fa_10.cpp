/*
 * Lists the login accounts of TA2, except the administrator, filtered by a name search. Each row
 * shows group, name, a masked password, five right flags and a note. Add and edit open
 * `FA_10_add_edt`, with edit passing the row's values, and delete removes an account by name and
 * reloads the list.
 */
#include "administration/fa_10.h"

#include "administration/fa_10_add_edt.h"
#include "common/app_context.h"
#include "common/grid.h"
#include "common/messages.h"
#include "data/movement_rules.h"
#include "data/text_match.h"

#include <QToolButton>

FA_10::FA_10(AppContext& ctx, QWidget* parent) : ListForm(ctx, QStringLiteral("FA_10"), QStringLiteral("all"), parent)
{
    addFilter({QStringLiteral("전체보기")});
    addSearchField({QStringLiteral("접속계정")});
    // The empty first column matches the leading 0 of the query. Columns 1 to 9 are then grp, nam,
    // the mask, the five rights and big, which `openEdit` reads by those indexes.
    QList<ListColumn> cols = {{},
                              {QStringLiteral("관리그룹"), ColWidth::fixed(1500)},
                              {QStringLiteral("접속계정"), ColWidth::fixed(1500)},
                              {QStringLiteral("비밀번호"), ColWidth::fixed(1500)}};
    // The five right columns take their width from the `row_no` setting.
    for (const char* right : {"엑셀", "등록", "수정", "삭제", "재고"})
        cols.append({QString::fromUtf8(right), ColWidth::setting(&AppContext::row_no), Qt::AlignCenter});
    cols.append({QStringLiteral("비    고"), ColWidth::setting(&AppContext::row_nam)});
    setColumns(cols);
    // Only the administrator reaches the list; the option panel has nothing to offer here.
    setRightsChecked(false);
    cmd_sub->hide();
    frm_load();
}

// Parameters bind in order: the administrator's name for "nam <> ?", then the search pattern for
// the like clause.
ListForm::Query FA_10::listQuery()
{
    // Passwords are never read out: the column only says one is set.
    return {QStringLiteral("SELECT 0, grp, nam, '****', m_xls, m_add, m_edt, m_del, m_stc, big FROM TA2 "
                           "WHERE nam <> ? AND ")
                + textmatch::like(ctx().db(), QStringLiteral("nam")) + QStringLiteral(" ORDER BY ")
                + textmatch::orderKeys(ctx().db(), {QStringLiteral("grp"), QStringLiteral("nam")}),
            {kAdminAccount, textmatch::contains(searchText())}};
}

void FA_10::openAdd()
{
    openDialog(new FA_10_add_edt(ctx()), QStringLiteral("add"));
}

void FA_10::openEdit(int row)
{
    auto* d = new FA_10_add_edt(ctx());
    QList<bool> rights;
    // A right counts only when its text reads as the integer 1; empty or 0 gives false.
    for (int c = 4; c <= 8; ++c)
        rights << (ms->text(row, c).toInt() == 1);
    d->setRow(ms->text(row, 1), ms->text(row, 2), rights, ms->text(row, 9));
    openDialog(d, QStringLiteral("edt"));
}

void FA_10::deleteRow(int row)
{
    AppContext& c = ctx();
    const QString name = ms->text(row, 2);
    // The list never shows this account, but the check still refuses it by name.
    if (name == kAdminAccount) {
        msg_info(c, QStringLiteral("관리자계정은 삭제할 수 없습니다!"));
        return;
    }
    if (!confirmDelete(name, {}))
        return;
    // A delete that matches no row is not treated as a failure; only a negative count is.
    if (c.db().exec(QStringLiteral("DELETE FROM TA2 WHERE nam = ?"), {name}) < 0) {
        msg_err(c, QStringLiteral("삭제실패!"), c.db().lastError());
        return;
    }
    ms_list();
}
