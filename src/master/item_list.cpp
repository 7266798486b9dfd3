/*
 * Builds the list shared by materials and products. The constructor adds the group filter, the
 * three-way search, the count-sheet box and one option, then sets ten columns whose widths come
 * from the context's row settings. fillFilters loads the groups of this list's level. listQuery
 * joins the level test to the condition built from the chosen group, the check box index and the
 * search text, and sorts the rows by group, code and name.
 */
#include "master/item_list.h"

#include "common/app_context.h"
#include "common/item_filter.h"
#include "data/text_match.h"

#include <QCheckBox>
#include <QComboBox>

ItemList::ItemList(AppContext& ctx, const QString& formName, int level, QWidget* parent)
    : ListForm(ctx, formName, QStringLiteral("all"), parent), m_level(level)
{
    addFilter();
    addSearchField({QStringLiteral("코    드"), QStringLiteral("명    칭"), QStringLiteral("기타항목")});
    addCountSheetBox();
    // These lists print nothing; their panel offers the two workbooks only.
    c_prt1->hide();
    addOption(QStringLiteral("전체데이터내역보기"));
    // The first column spec is empty and takes lev, the first selected field; the other nine
    // follow the SELECT order.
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
}

void ItemList::fillFilters()
{
    fillCategories(m_level);
}

ListForm::Query ItemList::listQuery()
{
    const ItemCondition c = itemCondition(ctx().db(), QString(), chosenCategory(t_gbn),
                                          t_chk->currentIndex(), searchText());
    Query q;
    // The level's placeholder comes before the condition's, so the order of the parameters must
    // match the order of the SQL.
    q.sql = QStringLiteral("SELECT lev, gbn, cod, nam, kyu, dan, ipt, cht, stc, big FROM TB2 WHERE lev = ? AND ") + c.sql
        + QStringLiteral(" ORDER BY ") + textmatch::orderKeys(ctx().db(), {QStringLiteral("gbn"), QStringLiteral("cod"), QStringLiteral("nam")});
    // For materials the parameters are [0, then each parameter of the condition], in the order its
    // SQL uses them.
    q.params << m_level << c.params;
    return q;
}
