#include "administration/fa_30.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/messages.h"
#include "common/text.h"
#include "common/workbook_reader.h"
#include "data/movement_rules.h"
#include "data/text_match.h"

namespace {

const QString kLocationKind = QStringLiteral("관리그룹");

bool isPartnerKind(const QString& kind)
{
    return kind == QStringLiteral("매입입고") || kind == QStringLiteral("매출출고") || kind == QStringLiteral("매입매출");
}

// The letter the partner lists sort by.
QString kindLetter(const QString& kind)
{
    if (kind == QStringLiteral("매입입고"))
        return QStringLiteral("A");
    if (kind == QStringLiteral("매출출고"))
        return QStringLiteral("B");
    return QStringLiteral("C");
}

} // namespace

FA_30::FA_30(AppContext& ctx, QWidget* parent) : ImportForm(ctx, QStringLiteral("FA_30"), parent)
{
    setColumns({{},
                {QStringLiteral("ERR"), ColWidth::setting(&AppContext::row_no), Qt::AlignCenter},
                {QStringLiteral("거래구분"), ColWidth::setting(&AppContext::row_cst_gbn)},
                {QStringLiteral("거래처명"), ColWidth::setting(&AppContext::row_cst_nam)},
                {QStringLiteral("담당자명"), ColWidth::setting(&AppContext::row_cst_dam)},
                {QStringLiteral("전화번호"), ColWidth::setting(&AppContext::row_cst_tel)},
                {QStringLiteral("팩스번호"), ColWidth::setting(&AppContext::row_cst_fax)},
                {QStringLiteral("비    고"), ColWidth::setting(&AppContext::row_nam)}});
    frm_load();
}

bool FA_30::rowTaken(const Workbook& wb, int r) const
{
    return !wb.cell(r, 1).isEmpty() && !wb.cell(r, 2).isEmpty();
}

void FA_30::workbookRead(const Workbook&)
{
    m_locations.clear();
    Recordset rs;
    // Unreadable, the list stays empty: the save still keeps locations, through its update's
    // condition and the unique name.
    ctx().db().query(QStringLiteral("SELECT nam FROM TB1 WHERE gbn = ?"), {kLocationKind}, &rs);
    for (; !rs.eof(); rs.next())
        m_locations.insert(rs.value(0).toString().toLower());
}

void FA_30::fillRow(const Workbook& wb, int r, int row)
{
    for (int c = 1; c <= 6; ++c)
        ms->setText(row, c + 1, txt_clean(wb.cell(r, c)));
    const QString name = ms->text(row, 3);
    // A location turned into a partner would leave its movements and accounts without a
    // location; a name that cleans away names nothing.
    if (!isPartnerKind(ms->text(row, 2)) || name.isEmpty() || m_locations.contains(name.toLower()))
        markError(row);
}

bool FA_30::saveChecks()
{
    for (int r = 1; r < ms->rows(); ++r)
        if (ms->text(r, 3) == kCorrectionPartner) {
            msg_info(ctx(), QStringLiteral("(재고수정) 거래처명은 사용할 수 없는 명칭입니다!"));
            return false;
        }
    return true;
}

QString FA_30::duplicateText() const
{
    return QStringLiteral("]중복된 거래처명이 존재합니다!");
}

bool FA_30::writeRow(int row, QString* error)
{
    Db& db = ctx().db();
    const QString kind = ms->text(row, 2);
    const QString name = ms->text(row, 3);
    Recordset found;
    switch (db.lookup(QStringLiteral("SELECT nam, gbn FROM TB1 WHERE ") + textmatch::eq(db, QStringLiteral("nam")),
                     {name}, &found)) {
    case Found::Failed:
        return false;
    case Found::NoRow:
        return db.exec(QStringLiteral("INSERT INTO TB1 (chk, gbn, nam, dam, tel, fax, big) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {kindLetter(kind), kind, name, ms->text(row, 4), ms->text(row, 5), ms->text(row, 6),
                        ms->text(row, 7)})
               == 1;
    case Found::Row:
        break;
    }
    // The stored spelling is the key; a location stays a location.
    const QString stored = found.text(QStringLiteral("nam"));
    const int n = db.exec(QStringLiteral("UPDATE TB1 SET chk = ?, gbn = ?, dam = ?, tel = ?, fax = ?, big = ? "
                                         "WHERE nam = ? AND gbn <> ?"),
                          {kindLetter(kind), kind, ms->text(row, 4), ms->text(row, 5), ms->text(row, 6),
                           ms->text(row, 7), stored, kLocationKind});
    if (n == 0)
        *error = QLatin1Char('[') + stored
                 + (found.text(QStringLiteral("gbn")) == kLocationKind
                        ? QStringLiteral("]관리그룹이므로 거래구분을 변경할 수 없습니다!")
                        : QStringLiteral("]항목이 존재하지 않습니다!"));
    return n == 1;
}
