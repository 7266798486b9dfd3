/*
 * Lists partners and storage locations from TB1. One combo box filters by kind. A second chooses
 * whether the search text matches the name or the other four text fields. Add and edit both open
 * FB_10_add_edt, with the selected row copied in for edit. Delete is refused while a movement or
 * an account names the row. After deleting a location, the location choices are filled again.
 */
#include "master/fb_10.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/location.h"
#include "common/messages.h"
#include "master/fb_10_add_edt.h"
#include "data/text_match.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// This kind text marks a row as a storage location. FB_10_add_edt uses the same text.
const QString kLocationKind = QStringLiteral("관리그룹");

} // namespace

FB_10::FB_10(AppContext& ctx, QWidget* parent) : ListForm(ctx, QStringLiteral("FB_10"), QStringLiteral("all"), parent)
{
    // Index 0 shows every kind. Any other choice is compared as text with gbn in listQuery.
    addFilter({QStringLiteral("전체보기"), QStringLiteral("매입입고"), QStringLiteral("매출출고"),
               QStringLiteral("매입매출"), kLocationKind});
    addSearchField({QStringLiteral("거래처명"), QStringLiteral("기타항목")});
    setPrintCaption(QStringLiteral("(인쇄)주거래처리스트"));
    addOption(QStringLiteral("전체데이터내역보기"));
    // The columns follow the SELECT order, so column 0 holds chk with no caption. That makes grid
    // text 1 the kind and 2 the name, which is how openEdit and deleteRow read them.
    setColumns({{},
                {QStringLiteral("거래구분"), ColWidth::setting(&AppContext::row_cst_gbn)},
                {QStringLiteral("거래처명"), ColWidth::setting(&AppContext::row_cst_nam)},
                {QStringLiteral("담당자명"), ColWidth::setting(&AppContext::row_cst_dam)},
                {QStringLiteral("전화번호"), ColWidth::setting(&AppContext::row_cst_tel)},
                {QStringLiteral("팩스번호"), ColWidth::setting(&AppContext::row_cst_fax)},
                {QStringLiteral("비    고"), ColWidth::setting(&AppContext::row_nam)}});
    requireAllLocations(true, true, true);
    frm_load();
}

ListForm::Query FB_10::listQuery()
{
    // The search text becomes one contains-pattern, bound once for each LIKE placeholder. The name
    // search uses it once; the other-fields search uses it four times.
    const QString s = textmatch::contains(searchText());
    Db& db = ctx().db();
    auto like = [&db](const char* col) { return textmatch::like(db, QString::fromLatin1(col)); };
    Query q;
    q.sql = QStringLiteral("SELECT chk, gbn, nam, dam, tel, fax, big FROM TB1 WHERE ");
    if (t_gbn->currentIndex() > 0) {
        q.sql += QStringLiteral("gbn = ? AND ");
        q.params << t_gbn->currentText();
    }
    // Choice 0 searches the name only. Any other choice searches the contact, phone, fax and
    // remark fields.
    if (t_chk->currentIndex() == 0) {
        q.sql += QLatin1Char('(') + like("nam") + QLatin1Char(')');
        q.params << s;
    } else {
        q.sql += QStringLiteral("(%1 OR %2 OR %3 OR %4)").arg(like("dam"), like("tel"), like("fax"), like("big"));
        q.params << s << s << s << s;
    }
    // Sorting by chk first groups the rows by the kind's letter. Within each kind, rows are
    // ordered by name.
    q.sql += QStringLiteral(" ORDER BY chk, ") + textmatch::orderKey(ctx().db(), QStringLiteral("nam"));
    return q;
}

void FB_10::openAdd()
{
    openDialog(new FB_10_add_edt(ctx()), QStringLiteral("add"));
}

void FB_10::openEdit(int row)
{
    auto* d = new FB_10_add_edt(ctx());
    d->setRow(ms->text(row, 1), ms->text(row, 2), ms->text(row, 3), ms->text(row, 4), ms->text(row, 5),
              ms->text(row, 6));
    openDialog(d, QStringLiteral("edt"));
}

void FB_10::deleteRow(int row)
{
    AppContext& c = ctx();
    const QString n = ms->text(row, 2);
    // The kind is read from the grid before deleting, because ms_list refills the grid afterwards.
    const bool location = ms->text(row, 1) == kLocationKind;
    // Movements name a partner as theirs and a location as where their stock lies;
    // accounts work in a location. Any of them keeps the row.
    const QString key = QLatin1Char('[') + n;
    // Each look-up is paired with the refusal worded for it. All three are run with the row's
    // name.
    if (!deleteChecked(n, {{QStringLiteral("SELECT cst FROM TC1 WHERE cst = ? LIMIT 1"),
                            key + QStringLiteral("]입출고내역이 존재하는 거래처이므로 삭제할 수 없습니다!")},
                           {QStringLiteral("SELECT grp FROM TC1 WHERE grp = ? LIMIT 1"),
                            key + QStringLiteral("]입출고내역이 존재하는 관리그룹이므로 삭제할 수 없습니다!")},
                           {QStringLiteral("SELECT grp FROM TA2 WHERE grp = ? LIMIT 1"),
                            key + QStringLiteral("]접속계정이 존재하는 거래처이므로 삭제할 수 없습니다!")}},
                       {QStringLiteral("DELETE FROM TB1 WHERE nam = ?")}))
        return;
    // Only removing a location changes the location choices, so only then are they filled again
    // from the home location.
    if (location)
        location_fill(c, c.homeLocation);
    ms_list();
}
