/*
 * Imports partners from a workbook into TB1: a name already on file is updated and any other is
 * inserted. workbookRead collects the location names on file together with the sheet's names, and
 * keeps the sheet names that share a key with a location. fillRow copies six cleaned cells into
 * the grid and marks rows that cannot be saved. saveChecks refuses the correction partner's name.
 * For the save, runsStarting looks up the stored spelling and kind of each name once, and
 * writeRows sends one multi-row INSERT and one multi-row UPDATE. When writeRows returns false, the
 * rows go through writeRow one by one, each with its own message.
 */
#include "administration/fa_30.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/messages.h"
#include "common/text.h"
#include "common/workbook_reader.h"
#include "data/movement_rules.h"
#include "data/schema.h"
#include "data/text_match.h"

#include <QHash>

namespace {

const QString kLocationKind = QStringLiteral("관리그룹");

// Only these three kinds are partners; the location kind and any other text are not.
bool isPartnerKind(const QString& kind)
{
    return kind == QStringLiteral("매입입고") || kind == QStringLiteral("매출출고") || kind == QStringLiteral("매입매출");
}

// The letter the partner lists sort by.
QString kindLetter(const QString& kind)
{
    // Example: "매입입고" gives "A", "매출출고" gives "B", and "매입매출" or any other kind gives "C".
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

// Sheet column 1 is the kind and column 2 is the name; a row is read only when both are filled.
bool FA_30::rowTaken(const Workbook& wb, int r) const
{
    // An error value counts as filled here and arrives empty, so the row gets its mark.
    return wb.filled(r, 1) && wb.filled(r, 2);
}

void FA_30::workbookRead(const Workbook& wb)
{
    m_locations.clear();
    Db& db = ctx().db();
    Recordset rs;
    // Unreadable, no row is marked for it: the save still keeps locations, through its
    // update's condition and the unique name.
    if (db.query(QStringLiteral("SELECT nam FROM TB1 WHERE gbn = ?"), {kLocationKind}, &rs) == Found::Failed)
        return;
    QStringList names;
    for (; !rs.eof(); rs.next())
        names << rs.value(0).toString();
    // The first `locations` entries are names on file and the rest come from the sheet;
    // sheetKeysOnFile is given this split.
    const qsizetype locations = names.size();
    for (int r = firstSheetRow(); r <= wb.lastRow; ++r)
        if (rowTaken(wb, r))
            names << txt_clean(wb.cell(r, 2));
    m_locations = sheetKeysOnFile(db, names, locations);
}

void FA_30::fillRow(const Workbook& wb, int r, int row)
{
    // Sheet columns 1..6 go to grid columns 2..7: kind, name, contact, phone, fax and remark.
    for (int c = 1; c <= 6; ++c)
        ms->setText(row, c + 1, txt_clean(wb.cell(r, c)));
    const QString name = ms->text(row, 3);
    // A location turned into a partner would leave its movements and accounts without a
    // location; a name that cleans away names nothing.
    if (!isPartnerKind(ms->text(row, 2)) || name.isEmpty() || keyTooLong(name) || m_locations.contains(name))
        markError(row);
}

bool FA_30::saveChecks()
{
    // Every grid row from 1 is checked; one row with the correction partner's name stops the whole
    // save.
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
    // No name matches, so the row is inserted with its kind letter in chk; success means exactly
    // one row was written.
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
    // The condition gbn <> location kind makes the update touch nothing when the stored row is a
    // location, so n is 0 rather than the kind being changed.
    const int n = db.exec(QStringLiteral("UPDATE TB1 SET chk = ?, gbn = ?, dam = ?, tel = ?, fax = ?, big = ? "
                                         "WHERE nam = ? AND gbn <> ?"),
                          {kindLetter(kind), kind, ms->text(row, 4), ms->text(row, 5), ms->text(row, 6),
                           ms->text(row, 7), stored, kLocationKind});
    // n of 0 has two causes, told apart by the kind read at the look-up: the row is a location, or
    // it was gone by the time of the update.
    if (n == 0)
        *error = QLatin1Char('[') + stored
                 + (found.text(QStringLiteral("gbn")) == kLocationKind
                        ? QStringLiteral("]관리그룹이므로 거래구분을 변경할 수 없습니다!")
                        : QStringLiteral("]항목이 존재하지 않습니다!"));
    return n == 1;
}

void FA_30::runsStarting(const QVector<int>& rows)
{
    Db& db = ctx().db();
    // The names on file among the sheet's: each typed name with the stored spelling and
    // kind of the partner it names.
    m_stored.clear();
    // m_storedRead records whether the look-up succeeded; writeRows declines the run when it did
    // not.
    m_storedRead = lookUpKeys(
        rows,
        [&](const QString& values) {
            return QStringLiteral("SELECT v.column1, t.nam, t.gbn FROM (VALUES ") + values
                   + QStringLiteral(") AS v JOIN TB1 t ON ")
                   + textmatch::eqTo(db, QStringLiteral("t.nam"), QStringLiteral("v.column1"));
        },
        {}, [&](const Recordset& found) {
            // Column 1 is the name as typed on the sheet, which becomes the hash key; the value is
            // the stored spelling and kind.
            m_stored.insert(found.value(0).toString(), {found.value(1).toString(), found.value(2).toString()});
        });
}

bool FA_30::writeRows(const QVector<int>& rows)
{
    Db& db = ctx().db();
    // The look-up failed: the rows go one by one, each with its own.
    if (!m_storedRead)
        return false;
    const QHash<QString, std::pair<QString, QString>>& stored = m_stored;
    QVariantList inserts;
    QVariantList updates;
    int inserted = 0;
    int updated = 0;
    for (int r : rows) {
        const QString kind = ms->text(r, 2);
        // A typed name missing from the look-up means nothing on file shares its key, so the row
        // becomes an insert.
        const auto it = stored.constFind(ms->text(r, 3));
        if (it == stored.constEnd()) {
            inserts << kindLetter(kind) << kind << ms->text(r, 3) << ms->text(r, 4) << ms->text(r, 5)
                    << ms->text(r, 6) << ms->text(r, 7);
            ++inserted;
            continue;
        }
        // A location stays a location: writeRow reports it.
        if (it->second == kLocationKind)
            return false;
        updates << kindLetter(kind) << kind << ms->text(r, 4) << ms->text(r, 5) << ms->text(r, 6) << ms->text(r, 7)
                << it->first;
        ++updated;
    }
    // Each insert binds seven values; the run fails unless the affected count equals the number of
    // insert rows.
    if (inserted
        && db.execMany(QStringLiteral("INSERT INTO TB1 (chk, gbn, nam, dam, tel, fax, big) VALUES ")
                       + valueRows(inserted, QStringLiteral("(?, ?, ?, ?, ?, ?, ?)")),
                   inserts)
               != inserted)
        return false;
    if (updated) {
        // The location kind is bound once, after all seven-value tuples, for the final ? in WHERE;
        // for example, two updates bind 14 values and then this one.
        updates << kLocationKind;
        // The stored spelling is the key.
        if (db.execMany(QStringLiteral("UPDATE TB1 SET chk = v.column1, gbn = v.column2, dam = v.column3, tel = v.column4,"
                                   " fax = v.column5, big = v.column6 FROM (VALUES ")
                        + valueRows(updated, QStringLiteral("(?, ?, ?, ?, ?, ?, ?)"))
                        + QStringLiteral(") AS v WHERE TB1.nam = v.column7 AND TB1.gbn <> ?"),
                    updates)
            != updated)
            return false;
    }
    // Both statements affected exactly one row per grid row.
    return true;
}
