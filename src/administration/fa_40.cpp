#include "administration/fa_40.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/text.h"
#include "common/workbook_reader.h"
#include "data/schema.h"
#include "data/text_match.h"

#include <QHash>

namespace {

// Grid columns of the three figures, and the hidden columns that keep them as read, so
// they follow the sort and are stored unrounded.
constexpr int kFigureCol = 7;
constexpr int kReadCol = 11;

} // namespace

FA_40::FA_40(AppContext& ctx, const QString& formName, int level, QWidget* parent)
    : ImportForm(ctx, formName, parent), m_level(level)
{
    setColumns({{},
                {QStringLiteral("ERR"), ColWidth::setting(&AppContext::row_no), Qt::AlignCenter},
                {QStringLiteral("구    분"), ColWidth::setting(&AppContext::row_gbn)},
                {QStringLiteral("코    드"), ColWidth::setting(&AppContext::row_cod)},
                {QStringLiteral("명    칭"), ColWidth::setting(&AppContext::row_nam)},
                {QStringLiteral("규    격"), ColWidth::setting(&AppContext::row_kyu)},
                {QStringLiteral("단위"), ColWidth::setting(&AppContext::row_dan)},
                {QStringLiteral("입고단가"), ColWidth::setting(&AppContext::row_mon), Qt::AlignRight},
                {QStringLiteral("출고단가"), ColWidth::setting(&AppContext::row_mon), Qt::AlignRight},
                {QStringLiteral("적정재고"), ColWidth::setting(&AppContext::row_cnt), Qt::AlignRight},
                {QStringLiteral("비    고"), ColWidth::setting(&AppContext::row_nam)},
                {QString(), ColWidth::hidden()},
                {QString(), ColWidth::hidden()},
                {QString(), ColWidth::hidden()}});
    frm_load();
}

bool FA_40::rowTaken(const Workbook& wb, int r) const
{
    // An error value is no text, but the cell is not empty: the row is taken and then
    // marked as a row with an empty field.
    for (int c : {1, 2, 3, 5})
        if (!wb.filled(r, c))
            return false;
    return true;
}

void FA_40::workbookRead(const Workbook& wb)
{
    m_otherLevel.clear();
    Db& db = ctx().db();
    Recordset rs;
    // Unreadable, no row is marked for it: the unique code still refuses such a row at the
    // save.
    if (db.query(QStringLiteral("SELECT cod FROM TB2 WHERE lev <> ?"), {m_level}, &rs) == Found::Failed)
        return;
    QStringList codes;
    for (; !rs.eof(); rs.next())
        codes << rs.value(0).toString();
    const qsizetype others = codes.size();
    for (int r = firstSheetRow(); r <= wb.lastRow; ++r)
        if (rowTaken(wb, r))
            codes << txt_clean(wb.cell(r, 2));
    m_otherLevel = sheetKeysOnFile(db, codes, others);
}

void FA_40::fillRow(const Workbook& wb, int r, int row)
{
    for (int c : {1, 2, 3, 4, 5})
        ms->setText(row, c + 1, txt_clean(wb.cell(r, c)));
    ms->setText(row, 10, txt_clean(wb.cell(r, 9)));
    bool bad = ms->text(row, 3).isEmpty() || ms->text(row, 4).isEmpty() || ms->text(row, 6).isEmpty()
               || keyTooLong(ms->text(row, 3)) || m_otherLevel.contains(ms->text(row, 3));
    // Figures are only trimmed: cleaning would drop a leading minus and pass -5 as 5. They
    // are refused as the item dialogs refuse them, and stored as read.
    for (int i = 0; i < 3; ++i) {
        const QString text = wb.cell(r, 6 + i).trimmed();
        double v = 0;
        // A figure past what the lists and the movements can hold is marked as well.
        if ((!text.isEmpty() && readFigure(text, &v) != FigureText::Number) || v < 0) {
            ms->setText(row, kFigureCol + i, text);
            bad = true;
            continue;
        }
        ms->setText(row, kFigureCol + i, fmtNum(v, i < 2 ? ctx().cfg_dot_mon : ctx().cfg_dot_cnt));
        ms->setText(row, kReadCol + i, plainNum(v));
    }
    if (bad)
        markError(row);
}

QString FA_40::duplicateText() const
{
    return QStringLiteral("]중복된 품목코드가 존재합니다!");
}

bool FA_40::writeRow(int row, QString* error)
{
    Db& db = ctx().db();
    const QString cod = ms->text(row, 3);
    QVariantList figures;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const double v = parseNum(ms->text(row, kReadCol + i), &ok);
        if (!ok) {
            *error = QStringLiteral("숫자가 아닌 값이 있습니다.");
            return false;
        }
        figures << v;
    }
    Recordset found;
    switch (db.lookup(QStringLiteral("SELECT cod FROM TB2 WHERE lev = ? AND ") + textmatch::eq(db, QStringLiteral("cod")),
                     {m_level, cod}, &found)) {
    case Found::Failed:
        return false;
    case Found::NoRow: {
        QVariantList params = {m_level, ms->text(row, 2), cod, ms->text(row, 4), ms->text(row, 5), ms->text(row, 6)};
        params << figures << ms->text(row, 10);
        return db.exec(QStringLiteral("INSERT INTO TB2 (lev, gbn, cod, nam, kyu, dan, ipt, cht, stc, big) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       params)
               == 1;
    }
    case Found::Row:
        break;
    }
    const QString stored = found.text(QStringLiteral("cod"));
    QVariantList params = {ms->text(row, 2), ms->text(row, 4), ms->text(row, 5), ms->text(row, 6)};
    params << figures << ms->text(row, 10) << m_level << stored;
    const int n = db.exec(QStringLiteral("UPDATE TB2 SET gbn = ?, nam = ?, kyu = ?, dan = ?, ipt = ?, cht = ?, stc = ?, "
                                         "big = ? WHERE lev = ? AND cod = ?"),
                          params);
    if (n == 0)
        *error = QLatin1Char('[') + stored + QStringLiteral("]항목이 존재하지 않습니다!");
    return n == 1;
}

void FA_40::runsStarting(const QVector<int>& rows)
{
    Db& db = ctx().db();
    // The codes on file at the level among the sheet's: each typed code with its stored
    // spelling.
    m_stored.clear();
    m_storedRead = lookUpKeys(
        rows,
        [&](const QString& values) {
            return QStringLiteral("SELECT v.column1, t.cod FROM (VALUES ") + values
                   + QStringLiteral(") AS v JOIN TB2 t ON t.lev = ? AND ")
                   + textmatch::eqTo(db, QStringLiteral("t.cod"), QStringLiteral("v.column1"));
        },
        {m_level}, [&](const Recordset& found) { m_stored.insert(found.value(0).toString(), found.value(1).toString()); });
}

bool FA_40::writeRows(const QVector<int>& rows)
{
    Db& db = ctx().db();
    // The look-up failed: the rows go one by one, each with its own.
    if (!m_storedRead)
        return false;
    const QHash<QString, QString>& stored = m_stored;
    QVariantList inserts;
    QVariantList updates;
    int inserted = 0;
    int updated = 0;
    for (int r : rows) {
        QVariantList figures;
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            const double v = parseNum(ms->text(r, kReadCol + i), &ok);
            // writeRow reports it.
            if (!ok)
                return false;
            figures << v;
        }
        const auto it = stored.constFind(ms->text(r, 3));
        if (it == stored.constEnd()) {
            inserts << m_level << ms->text(r, 2) << ms->text(r, 3) << ms->text(r, 4) << ms->text(r, 5)
                    << ms->text(r, 6) << figures << ms->text(r, 10);
            ++inserted;
        } else {
            updates << ms->text(r, 2) << ms->text(r, 4) << ms->text(r, 5) << ms->text(r, 6) << figures
                    << ms->text(r, 10) << *it;
            ++updated;
        }
    }
    if (inserted
        && db.execMany(QStringLiteral("INSERT INTO TB2 (lev, gbn, cod, nam, kyu, dan, ipt, cht, stc, big) VALUES ")
                       + valueRows(inserted, QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")),
                   inserts)
               != inserted)
        return false;
    if (updated) {
        updates << m_level;
        // The figures are typed where they are bound, so they reach the table as the numbers
        // bound, as in a row's own UPDATE; the stored spelling is the key.
        const QString row = QStringLiteral("(?, ?, ?, ?, CAST(? AS DOUBLE PRECISION), CAST(? AS DOUBLE PRECISION),"
                                           " CAST(? AS DOUBLE PRECISION), ?, ?)");
        if (db.execMany(QStringLiteral("UPDATE TB2 SET gbn = v.column1, nam = v.column2, kyu = v.column3, dan = v.column4,"
                                   " ipt = v.column5, cht = v.column6, stc = v.column7, big = v.column8 FROM (VALUES ")
                        + valueRows(updated, row) + QStringLiteral(") AS v WHERE TB2.lev = ? AND TB2.cod = v.column9"),
                    updates)
            != updated)
            return false;
    }
    return true;
}
