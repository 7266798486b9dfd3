/*
 * Builds the receipt or issue list of one location from a MovementListSpec. The constructor adds
 * the frame's parts, columns and totals and runs the first load. listQuery writes the filtered
 * SQL, and the fill adds a subtotal row after each day's rows. Edit and delete first read the
 * row's state from the grid and let the movement rules refuse. Delete then writes through
 * deleteMovement, which can still refuse, and the list is re-read after a delete, a late refusal
 * or a vanished row.
 */
#include "common/movement_list.h"

#include "common/app_context.h"
#include "common/entry_dialog.h"
#include "common/form_catalog.h"
#include "common/grid.h"
#include "common/messages.h"
#include "common/text.h"
#include "data/text_match.h"

#include <QComboBox>
#include <QRadioButton>
#include <QToolButton>

namespace {

const QString kAllGroups = QStringLiteral("전체보기");
const QString kCrLf = QStringLiteral("\r\n");

} // namespace

MovementList::MovementList(AppContext& ctx, const QString& formName, const MovementListSpec& spec, QWidget* parent)
    : ListForm(ctx, formName, QStringLiteral("all"), parent), m_spec(spec)
{
    const bool in = spec.dir == Direction::In;
    const QString datHeader = in ? QStringLiteral("입고일자") : QStringLiteral("출고일자");
    addPeriod();
    addFilter();
    addSearchField({QStringLiteral("거래처명"), QStringLiteral("품목정보"), QStringLiteral("비    고")});
    addLocationBar();
    addQueryCopy();
    setPrintCaption(QStringLiteral("(인쇄)입고내역리스트"));
    for (const MovementListSpec::KindOption& o : spec.options)
        addOption(o.caption);
    // openEdit also returns on an empty dialog name, so the disabled button and the hook agree.
    if (spec.editDialog.isEmpty())
        cmd_edt->setEnabled(false);

    auto w = [](int AppContext::*role) { return ColWidth::setting(role); };
    const Qt::Alignment centre = Qt::AlignCenter;
    const Qt::Alignment right = Qt::AlignRight;
    // The columns follow the SELECT list of listQuery one for one: 20 in all, with column 0 (the
    // date the subtotals group on) and columns 15 to 19 hidden because they have no width.
    setColumns({
        {datHeader},
        {QStringLiteral("마감"), w(&AppContext::row_no), centre},
        {QStringLiteral("구분"), w(&AppContext::row_no), centre},
        {datHeader, w(&AppContext::row_dat), centre},
        {QStringLiteral("거래처명"), w(&AppContext::row_cst_nam)},
        {spec.gbnHeader, w(&AppContext::row_gbn)},
        {spec.codHeader, w(&AppContext::row_cod)},
        {spec.namHeader, w(&AppContext::row_nam)},
        {QStringLiteral("규    격"), w(&AppContext::row_kyu)},
        {QStringLiteral("단위"), w(&AppContext::row_dan)},
        {in ? QStringLiteral("입고수량") : QStringLiteral("출고수량"), w(&AppContext::row_cnt), right, NumFmt::Cnt},
        {in ? QStringLiteral("입고단가") : QStringLiteral("출고단가"), w(&AppContext::row_mon), right, NumFmt::Mon},
        {QStringLiteral("합계금액"), w(&AppContext::row_mon), right, NumFmt::Mon},
        {QStringLiteral("접속계정"), w(&AppContext::row_usr)},
        // The last shown column: it takes the rest of the grid's width.
        {QStringLiteral("비    고"), w(&AppContext::row_nam)},
        {QStringLiteral("파 일 명")},
        {QStringLiteral("일련번호")},
        {QStringLiteral("pdx")},
        {QStringLiteral("rdx")},
        {QStringLiteral("C")},
    });
    // Subtotal names go in the item name column. Quantity and amount are coloured and summed into
    // the total; the unit price column is left out. After a refresh the total row is current, so
    // edit and delete wait for a picked row.
    ListTotals totals;
    totals.nameCol = ColNam;
    totals.figureCols = {ColCnt, ColTot};
    totals.totalRow = true;
    totals.totalCurrent = true;
    setTotals(totals);
    // This runs last, as ListForm requires: columns, totals and options must exist before the load
    // fills the filters and runs the first refresh.
    frm_load();
}

void MovementList::fillFilters()
{
    // The group filter offers the categories of the spec's level, the same level the query's p.lev
    // condition keeps.
    fillCategories(m_spec.level);
}

ListForm::Query MovementList::listQuery()
{
    const Db& db = ctx().db();
    const bool in = m_spec.dir == Direction::In;
    const QString cnt = in ? QStringLiteral("ipt_cnt") : QStringLiteral("cht_cnt");
    const QString mon = in ? QStringLiteral("ipt_mon") : QStringLiteral("cht_mon");
    const QString tot = in ? QStringLiteral("ipt_tot") : QStringLiteral("cht_tot");

    // The location and the group come from the combos, which list them as stored. The
    // location is compared exactly, as every movement carries its location's spelling.
    QString where = QStringLiteral(" FROM TC1 z INNER JOIN TB2 p ON p.cod = z.cod"
                                   " WHERE z.grp = ? AND z.chk = ? AND z.dat >= ? AND z.dat <= ? AND p.lev = ?");
    // The values follow the placeholders in order: location, the direction's chk text, period
    // start and end, then level. Each optional clause below appends its own values in the order of
    // its text.
    QVariantList params{location(), chkText(m_spec.dir), date1(), date2(), m_spec.level};
    const QString group = t_gbn->currentText();
    // An empty combo or 전체보기 adds no group condition.
    if (!group.isEmpty() && group != kAllGroups) {
        where += QStringLiteral(" AND ") + textmatch::eq(db, QStringLiteral("p.gbn"));
        params << group;
    }
    // An empty search text would match every row; leaving it out gives the same rows.
    const QString text = searchText();
    if (!text.isEmpty()) {
        const QString pattern = textmatch::contains(text);
        // Index 1 (품목정보) matches any of five item columns, index 2 the movement remark z.big, and
        // index 0 or any other the partner name. For index 1 the pattern is bound five times, once
        // per column, so values stay in step with the placeholders.
        switch (t_chk->currentIndex()) {
        case 1: {
            QStringList any;
            for (const char* col : {"p.cod", "p.nam", "p.kyu", "p.dan", "p.big"}) {
                any << textmatch::like(db, QLatin1String(col));
                params << pattern;
            }
            where += QStringLiteral(" AND (") + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
            break;
        }
        case 2:
            where += QStringLiteral(" AND ") + textmatch::like(db, QStringLiteral("z.big"));
            params << pattern;
            break;
        default:
            where += QStringLiteral(" AND ") + textmatch::like(db, QStringLiteral("z.cst"));
            params << pattern;
            break;
        }
    }
    const int opt = option();
    // An option with an empty gbn, or no option at all (-1), keeps every kind.
    if (opt >= 0 && opt < m_spec.options.size() && !m_spec.options[opt].gbn.isEmpty()) {
        where += QStringLiteral(" AND z.gbn = ?");
        params << m_spec.options[opt].gbn;
    }

    Query q;
    // Sorting by date first keeps each day's rows together for its subtotal. Partner name, then
    // id, orders the rows within a day. cc is 0 on data rows.
    q.sql = QStringLiteral("SELECT z.dat AS mdat, z.mgm, z.gbn AS zgbn, z.dat, z.cst, p.gbn AS pgbn, p.cod, p.nam,"
                           " p.kyu, p.dan, z.%1, z.%2, z.%3, z.usr, z.big, z.fle, z.idx, z.pdx, z.rdx, 0 AS cc")
                .arg(cnt, mon, tot)
            + where + QStringLiteral(" ORDER BY z.dat, ") + textmatch::orderKey(db, QStringLiteral("z.cst"))
            + QStringLiteral(", z.idx");
    q.params = params;
    // A day's subtotal follows its rows, made in the pass that reads them rather than by
    // a second scan: the date in the name column, the day's quantity and amount, -1 as
    // its number and the price and links empty.
    q.groups.keyCol = 0;
    // sums[0] and sums[1] are placed in the quantity and amount columns, the order of sumCols.
    q.groups.sumCols = {ColCnt, ColTot};
    q.groups.row = [](const QString& day, const QList<double>& sums) {
        // There are twenty empty texts, one per column. Column 19 gets 1, where data rows carry cc
        // 0.
        QStringList t(20);
        t[0] = day;
        t[ColNam] = day;
        t[ColCnt] = exactNum(sums[0]);
        t[ColTot] = exactNum(sums[1]);
        // -1 in the id column is the mark isSubtotalRow looks for.
        t[ColIdx] = QStringLiteral("-1");
        t[19] = QStringLiteral("1");
        return t;
    };
    return q;
}

bool MovementList::isSubtotalRow(int row) const
{
    // An empty id counts as well as -1, so a row without a movement id is never taken for a
    // movement.
    const QStringView idx = ms->textView(row, ColIdx);
    return idx.isEmpty() || idx == QLatin1String("-1");
}

MovementState MovementList::rowState(int row) const
{
    MovementState s;
    s.mgm = ms->text(row, ColMgm);
    s.gbn = ms->text(row, ColGbn);
    // toLongLong yields 0 for an empty or non-numeric text.
    s.pdx = ms->text(row, ColPdx).toLongLong();
    s.rdx = ms->text(row, ColRdx).toLongLong();
    return s;
}

void MovementList::openAdd()
{
    // If the catalog makes nothing, or something that is not a DialogFrame, it is deleted and
    // nothing opens.
    QDialog* made = ctx().catalog().makeDialog(m_spec.addDialog, ctx());
    auto* dialog = qobject_cast<DialogFrame*>(made);
    if (!dialog) {
        delete made;
        return;
    }
    openDialog(dialog, QStringLiteral("add"));
}

void MovementList::openEdit(int row)
{
    if (m_spec.editDialog.isEmpty())
        return;
    // The row's 마감 mark, kind and links decide; with a refusal no dialog is built.
    const QString refusal = editRefusal(rowState(row), m_spec.dir);
    if (!refusal.isEmpty()) {
        msg_info(ctx(), refusal);
        return;
    }
    QDialog* made = ctx().catalog().makeDialog(m_spec.editDialog, ctx());
    auto* dialog = qobject_cast<EntryDialog*>(made);
    if (!dialog) {
        delete made;
        return;
    }
    // The dialog starts from the stored movement, not from the list's rounded texts, so
    // saving a changed remark does not round the figures.
    switch (dialog->loadMovement(ms->text(row, ColIdx).toLongLong())) {
    case Found::Row:
        openDialog(dialog, QStringLiteral("edt"));
        return;
    case Found::NoRow:
        delete dialog;
        msg_info(ctx(), QStringLiteral("수정할 자료가 존재하지 않습니다!"));
        ms_list();
        return;
    // A failed read leaves the list as it is.
    case Found::Failed:
        delete dialog;
        msg_err(ctx(), QStringLiteral("프로그램 검색오류!"), ctx().db().lastError());
        return;
    }
}

void MovementList::deleteRow(int row)
{
    AppContext& c = ctx();
    const QString refusal = deleteRefusal(rowState(row), c.usr_nam);
    if (!refusal.isEmpty()) {
        msg_info(c, refusal);
        return;
    }
    const bool in = m_spec.dir == Direction::In;
    // The question names the date and item code, separated by blank lines. Answering no changes
    // nothing.
    const QString question = (in ? QStringLiteral("[입고일자]") : QStringLiteral("[출고일자]")) + ms->text(row, ColDat)
                             + kCrLf + kCrLf + (in ? QStringLiteral("[입고품목]") : QStringLiteral("[출고품목]"))
                             + ms->text(row, ColCod) + kCrLf + kCrLf
                             + (in ? QStringLiteral("선택하신 입고내역을 정말로 삭제하시겠습니까?")
                                   : QStringLiteral("선택하신 출고내역을 정말로 삭제하시겠습니까?"));
    if (!msg_ask(c, question))
        return;
    // The connection is tested only after the yes, right before the write.
    if (!c.db().db_open()) {
        msg_no_connection(c);
        return;
    }
    // The id comes from hidden column 16; the account name goes with the write.
    const MovementWrite w = deleteMovement(c.db(), ms->text(row, ColIdx).toLongLong(), m_spec.dir, c.usr_nam);
    switch (w.status) {
    case MovementWrite::Done:
        ms_list();
        return;
    case MovementWrite::Refused:
        // The row changed since the list was read (closed, linked or gone meanwhile).
        msg_info(c, w.message);
        ms_list();
        return;
    // A failed write leaves the list unrefreshed, still showing the row.
    case MovementWrite::Failed:
        msg_err(c, QStringLiteral("삭제실패!"), w.error);
        return;
    }
}
