/*
 * Lists one account's stock movements for a period. Each movement of TC1 is joined to its item in
 * TB2 and read twice, once for its receipt columns and once for its issue columns, and the two
 * halves are stacked with UNION ALL. fillFilters fills the account choice; listQuery builds the
 * SQL together with its parameters. The fifteen columns set in the constructor match the fifteen
 * columns of the outer SELECT, in the same order.
 */
#include "stock/fe_20.h"

#include "common/app_context.h"
#include "data/movement_rules.h"
#include "data/text_match.h"

#include <QCheckBox>
#include <QComboBox>

FE_20::FE_20(AppContext& ctx, QWidget* parent) : ListForm(ctx, QStringLiteral("FE_20"), QStringLiteral("ext"), parent)
{
    addPeriod();
    addFilter();
    addSearchField({QStringLiteral("거래처명"), QStringLiteral("품목정보"), QStringLiteral("비    고")});
    addQueryCopy();
    // The panel offers the workbook only: this history prints nothing.
    c_prt1->hide();
    // The order of these options is the index that listQuery's switch on option() tests: 0 all, 1
    // receipts only, 2 issues only, 3 the two minus kinds.
    for (const char* caption : {"전체데이터내역보기", "입고처리수불내역만", "출고처리수불내역만", "마이너스처리내역만"})
        addOption(QString::fromUtf8(caption));
    // The three narrow flag columns share the row_no width.
    const ColWidth no = ColWidth::setting(&AppContext::row_no);
    setColumns({{QStringLiteral("일련번호")},
                {QStringLiteral("수불"), no, Qt::AlignCenter},
                {QStringLiteral("마감"), no, Qt::AlignCenter},
                {QStringLiteral("구분"), no, Qt::AlignCenter},
                {QStringLiteral("수불일자"), ColWidth::setting(&AppContext::row_dat), Qt::AlignCenter},
                {QStringLiteral("거래처명"), ColWidth::setting(&AppContext::row_cst_nam)},
                {QStringLiteral("품목구분"), ColWidth::setting(&AppContext::row_gbn)},
                {QStringLiteral("품목코드"), ColWidth::setting(&AppContext::row_cod)},
                {QStringLiteral("품 목 명"), ColWidth::setting(&AppContext::row_nam)},
                {QStringLiteral("규    격"), ColWidth::setting(&AppContext::row_kyu)},
                {QStringLiteral("단위"), ColWidth::setting(&AppContext::row_dan)},
                {QStringLiteral("수불수량"), ColWidth::setting(&AppContext::row_cnt), Qt::AlignRight, NumFmt::Cnt},
                {QStringLiteral("수불단가"), ColWidth::setting(&AppContext::row_mon), Qt::AlignRight, NumFmt::Mon},
                {QStringLiteral("합계금액"), ColWidth::setting(&AppContext::row_mon), Qt::AlignRight, NumFmt::Mon},
                {QStringLiteral("비    고"), ColWidth::setting(&AppContext::row_nam)}});
    frm_load();
}

// An account sees its own movements; the administrator (the exact name, as the menus
// test it) gets every account, himself first and once.
void FE_20::fillFilters()
{
    // Clearing first keeps a refill from adding the names again.
    t_gbn->clear();
    t_gbn->addItem(ctx().usr_nam);
    if (ctx().usr_nam != kAdminAccount)
        return;
    Recordset r;
    // Leaving out the administrator's own name means he appears only once, as the first entry
    // added above. The other accounts follow in the order textmatch gives for the database.
    ctx().db().query(QStringLiteral("SELECT nam FROM TA2 WHERE nam <> ? ORDER BY ")
                         + textmatch::orderKey(ctx().db(), QStringLiteral("nam")),
                     {kAdminAccount}, &r);
    for (; !r.eof(); r.next())
        t_gbn->addItem(r.value(0).toString());
}

ListForm::Query FE_20::listQuery()
{
    const Db& db = ctx().db();
    // Each half rides TC1(usr, dat); the item's own remark is carried as ibig so the item
    // search can find it, the movement's remark as zbig for its own field.
    const QString half = QStringLiteral(
        "SELECT z.idx, z.chk, z.mgm, z.gbn, z.dat, z.cst, p.gbn AS pgbn, p.cod, p.nam, p.kyu, p.dan,"
        " z.%1_cnt AS cnt, z.%1_mon AS mon, z.%1_tot AS tot, z.big AS zbig, p.big AS ibig"
        " FROM TC1 z JOIN TB2 p ON p.cod = z.cod WHERE z.usr = ? AND z.chk = ? AND z.dat >= ? AND z.dat <= ?");
    // The same account is bound to both halves, so receipts and issues come from one account.
    const QString account = t_gbn->currentText();
    Query q;
    // %1 becomes "ipt" or "cht", which picks each half's quantity, price and total columns. The
    // aliases cnt, mon and tot let both halves line up for UNION ALL. The search and option
    // conditions then apply to the combined rows in TM.
    q.sql = QStringLiteral("SELECT idx, chk, mgm, gbn, dat, cst, pgbn, cod, nam, kyu, dan, cnt, mon, tot, zbig FROM (")
        + half.arg(QStringLiteral("ipt")) + QStringLiteral(" UNION ALL ") + half.arg(QStringLiteral("cht"))
        + QStringLiteral(") TM WHERE ");
    // Parameters follow the placeholders in order: account, chk, start date and end date for the
    // receipt half, then the same four for the issue half. The search and option values are
    // appended after them, in the order their clauses are added below.
    q.params << account << kChkIn << date1() << date2() << account << kChkOut << date1() << date2();
    const QString pattern = textmatch::contains(searchText());
    // Search field 0 tests the partner name and field 2 the movement's remark. Field 1, or any
    // other index, tests five item columns joined by OR. Those are wrapped in parentheses so the
    // AND added by an option applies to the whole OR group.
    switch (t_chk->currentIndex()) {
    case 0:
        q.sql += textmatch::like(db, QStringLiteral("cst"));
        q.params << pattern;
        break;
    case 2:
        q.sql += textmatch::like(db, QStringLiteral("zbig"));
        q.params << pattern;
        break;
    default: {
        QStringList terms;
        for (const char* c : {"cod", "nam", "kyu", "dan", "ibig"}) {
            terms << textmatch::like(db, QLatin1String(c));
            q.params << pattern;
        }
        q.sql += QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        break;
    }
    }
    // Each half already fixes chk, so options 1 and 2 simply keep one half. Option 3 keeps the two
    // minus kinds from either half.
    switch (option()) {
    case 1:
        q.sql += QStringLiteral(" AND chk = ?");
        q.params << kChkIn;
        break;
    case 2:
        q.sql += QStringLiteral(" AND chk = ?");
        q.params << kChkOut;
        break;
    case 3:
        q.sql += QStringLiteral(" AND gbn IN (?, ?)");
        q.params << kGbnSentBack << kGbnTakenBack;
        break;
    default:
        break;
    }
    // Rows sort by date and then by idx, so movements entered on the same day keep their entry
    // order.
    q.sql += QStringLiteral(" ORDER BY dat, idx");
    return q;
}
