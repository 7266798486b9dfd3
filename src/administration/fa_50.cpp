#include "administration/fa_50.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/messages.h"
#include "common/text.h"
#include "common/twips.h"
#include "common/workbook_reader.h"
#include "data/movement_rules.h"
#include "data/recordset.h"
#include "data/text_match.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace {

const QString kWaiting = QStringLiteral("대기중...");
const QString kLocationKind = QStringLiteral("관리그룹");

// Grid columns.
enum Col {
    ColItem = 0, // hidden: the code as the item table spells it, empty when no item matched
    ColErr = 1,
    ColGbn = 2,
    ColCod = 3,
    ColNam = 4,
    ColKyu = 5,
    ColDan = 6,
    ColIpt = 7,
    ColCount = 8,
    ColStock = 9,
    ColDiff = 10,
    ColBig = 11,
};

// Sheet columns.
constexpr int kSheetCod = 2;   // B
constexpr int kSheetCount = 6; // F

} // namespace

FA_50::FA_50(AppContext& ctx, int level, QWidget* parent)
    : ImportForm(ctx, level == 1 ? QStringLiteral("FA_51") : QStringLiteral("FA_50"), parent), m_level(level)
{
    addDate();
    addLocationBar(LocationFill::Form);
    t_location->addItem(kWaiting);
    setColumns({
        {},
        {QStringLiteral("ERR"), ColWidth::setting(&AppContext::row_no), Qt::AlignCenter},
        {QStringLiteral("구    분"), ColWidth::setting(&AppContext::row_gbn)},
        {QStringLiteral("코    드"), ColWidth::setting(&AppContext::row_cod)},
        {QStringLiteral("명    칭"), ColWidth::setting(&AppContext::row_nam)},
        {QStringLiteral("규    격"), ColWidth::setting(&AppContext::row_kyu)},
        {QStringLiteral("단위"), ColWidth::setting(&AppContext::row_dan)},
        {QStringLiteral("입고단가"), ColWidth::setting(&AppContext::row_mon), Qt::AlignRight},
        {QStringLiteral("실사재고"), ColWidth::setting(&AppContext::row_cnt), Qt::AlignRight},
        {QStringLiteral("전산재고"), ColWidth::setting(&AppContext::row_cnt), Qt::AlignRight},
        {QStringLiteral("오차수량"), ColWidth::setting(&AppContext::row_cnt), Qt::AlignRight},
        {QStringLiteral("비    고"), ColWidth::setting(&AppContext::row_nam)},
    });
    // The stock shown is the stock on the adjustment date, so another date shows other
    // figures; the rows stay as read.
    connect(t_date, &QDateEdit::dateChanged, this, [this] {
        if (m_loaded)
            recompute();
    });
    frm_load();
}

QString FA_50::adjustmentDate() const
{
    return t_date->date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString FA_50::duplicateText() const
{
    return QStringLiteral("]중복된 품목코드가 존재합니다!");
}

void FA_50::loadStarting()
{
    m_loaded = false;
    m_items.clear();
    m_keyOf.clear();
    m_stock.clear();
    m_lookupError.clear();
    t_location->clear();
    t_location->addItem(kWaiting);
}

bool FA_50::readItems(const QStringList& sheetCodes)
{
    Db& db = ctx().db();
    Recordset rs;
    const Found f =
        db.query(QStringLiteral("SELECT gbn, cod, nam, kyu, dan, ipt, big FROM TB2 WHERE lev = ?"), {m_level}, &rs);
    if (f == Found::Failed) {
        m_lookupError = db.lastError();
        return false;
    }
    std::vector<Item> items;
    items.reserve(size_t(rs.count()));
    QStringList codes;
    for (; f == Found::Row && !rs.eof(); rs.next()) {
        Item it;
        it.gbn = rs.value(0).toString();
        it.cod = rs.value(1).toString();
        it.nam = rs.value(2).toString();
        it.kyu = rs.value(3).toString();
        it.dan = rs.value(4).toString();
        it.ipt = rs.value(5).toDouble();
        it.big = rs.value(6).toString();
        codes << it.cod;
        items.push_back(std::move(it));
    }
    // A sheet's code names the item whose code the database holds as the same key; the
    // keys of both are asked at once.
    const QStringList all = codes + sheetCodes;
    QStringList keys;
    if (!textmatch::keys(db, all, &keys)) {
        m_lookupError = db.lastError();
        return false;
    }
    // The table holds no two codes under one key; were it to, the first would stand.
    for (size_t i = 0; i < items.size(); ++i)
        if (!m_items.contains(keys[qsizetype(i)]))
            m_items.insert(keys[qsizetype(i)], std::move(items[i]));
    for (qsizetype i = 0; i < all.size(); ++i)
        m_keyOf.insert(all[i], keys[i]);
    return true;
}

Found FA_50::stockSums(Db& db, const QString& location, const QString& date, Recordset* out)
{
    // Movements carry the location as the partner table spells it, so the sum compares
    // that spelling exactly and reads the location's index; a letter-case-blind compare
    // of the movements themselves would read every movement on a server. A name not on
    // file is still compared as typed, without letter case.
    Recordset found;
    const Found f = db.query(QStringLiteral("SELECT nam FROM TB1 WHERE ") + textmatch::eq(db, QStringLiteral("nam")),
                             {location}, &found);
    if (f == Found::Failed)
        return f;
    const bool onFile = f == Found::Row;
    return db.query(QStringLiteral("SELECT cod, SUM(ipt_cnt - cht_cnt) FROM TC1 WHERE ")
                        + (onFile ? QStringLiteral("grp = ?") : textmatch::eq(db, QStringLiteral("grp")))
                        + QStringLiteral(" AND dat <= ? GROUP BY cod"),
                    {onFile ? found.value(0).toString() : location, date}, out);
}

bool FA_50::sumStock(QHash<QString, double>* out)
{
    out->clear();
    Db& db = ctx().db();
    Recordset rs;
    // One sum per item over the location's movements up to and including the date; a
    // movement dated later is not yet in the stock the count is compared with.
    const Found f = stockSums(db, t_location->currentText(), adjustmentDate(), &rs);
    if (f == Found::Failed) {
        m_lookupError = db.lastError();
        return false;
    }
    // A movement's code counts for the item it is one key with, as the database holds
    // them: the code as the item table spells it, or another spelling of the same key.
    // The keys of spellings not met before are asked at once.
    std::vector<std::pair<QString, double>> sums;
    sums.reserve(size_t(rs.count()));
    QStringList unknown;
    for (; f == Found::Row && !rs.eof(); rs.next()) {
        sums.emplace_back(rs.value(0).toString(), rs.value(1).toDouble());
        if (!m_keyOf.contains(sums.back().first))
            unknown << sums.back().first;
    }
    QStringList keys;
    if (!textmatch::keys(db, unknown, &keys)) {
        m_lookupError = db.lastError();
        return false;
    }
    for (qsizetype i = 0; i < unknown.size(); ++i)
        m_keyOf.insert(unknown[i], keys[i]);
    m_lookupError.clear();
    for (const auto& [cod, sum] : sums)
        (*out)[m_keyOf.value(cod)] += sum;
    return true;
}

bool FA_50::readStock()
{
    // The load and the recompute after a date change both come here: a server connection
    // that no longer answers is opened again first, as every load does, instead of
    // failing every recompute until the next load.
    ctx().db().db_open();
    return sumStock(&m_stock);
}

void FA_50::workbookRead(const Workbook& wb)
{
    t_location->clear();
    t_location->addItem(wb.cell(1, 7));
    QStringList sheetCodes;
    for (int r = firstSheetRow(); r <= wb.lastRow; ++r)
        if (rowTaken(wb, r))
            sheetCodes << sheetCode(wb, r);
    if (readItems(sheetCodes))
        readStock();
    m_loaded = true;
}

QString FA_50::sheetCode(const Workbook& wb, int sheetRow)
{
    // Only trimmed: a character that cleaning would drop is part of the code the sheet
    // names, and dropping it could name another item.
    return wb.cell(sheetRow, kSheetCod).trimmed();
}

bool FA_50::rowTaken(const Workbook& wb, int sheetRow) const
{
    return wb.filled(sheetRow, kSheetCod);
}

void FA_50::fillRow(const Workbook& wb, int sheetRow, int row)
{
    const int dotCnt = ctx().cfg_dot_cnt;
    const QString cod = sheetCode(wb, sheetRow);
    ms->setText(row, ColCod, cod);
    const QString count = wb.cell(sheetRow, kSheetCount);
    bool numeric = false;
    const double cnt = parseNum(count, &numeric);
    // A count past what a figure holds stands as the sheet wrote it, and is marked.
    numeric = numeric && figureInRange(cnt);
    ms->setText(row, ColCount, numeric ? fmtNum(cnt, dotCnt) : count);
    const auto sheetKey = m_keyOf.constFind(cod);
    const auto it = sheetKey == m_keyOf.constEnd() ? m_items.constEnd() : m_items.constFind(*sheetKey);
    if (it != m_items.constEnd()) {
        ms->setText(row, ColItem, it->cod);
        ms->setText(row, ColCod, it->cod);
        ms->setText(row, ColGbn, it->gbn);
        ms->setText(row, ColNam, it->nam);
        ms->setText(row, ColKyu, it->kyu);
        ms->setText(row, ColDan, it->dan);
        ms->setText(row, ColIpt, fmtNum(it->ipt, ctx().cfg_dot_mon));
        ms->setText(row, ColBig, it->big);
    }
    showFigures(row);
}

void FA_50::showFigures(int row)
{
    const int dotCnt = ctx().cfg_dot_cnt;
    const QString item = ms->text(row, ColItem);
    bool numeric = false;
    const double shownCount = parseNum(ms->text(row, ColCount), &numeric);
    numeric = numeric && figureInRange(shownCount);
    const bool lookupFailed = !m_lookupError.isEmpty();
    ms->setText(row, ColStock, QString());
    ms->setText(row, ColDiff, QString());
    // A row is marked for a count that is no number, a code that is no item of the
    // level, or a stock that could not be read (never a stock of 0).
    ms->setText(row, ColErr, !numeric || item.isEmpty() || lookupFailed ? kMark : QString());
    if (item.isEmpty() || lookupFailed)
        return;
    const QString stock = fmtNum(m_stock.value(m_keyOf.value(item), 0.0), dotCnt);
    ms->setText(row, ColStock, stock);
    if (!numeric)
        return;
    // The difference is taken between the two figures as shown.
    const double diff = roundHalfAway(shownCount - parseNum(stock, nullptr), dotCnt);
    ms->setText(row, ColDiff, fmtNum(diff == 0 ? 0.0 : diff, dotCnt));
    // The correction's amount is the difference at the receipt price; one past what a
    // figure holds cannot be written.
    if (!figureInRange(diff) || !figureInRange(diff * parseNum(ms->text(row, ColIpt), nullptr)))
        ms->setText(row, ColErr, kMark);
}

void FA_50::loadFinished()
{
    if (!m_lookupError.isEmpty())
        la_inf->setText(la_inf->text() + QStringLiteral(" - ") + m_lookupError);
}

void FA_50::recompute()
{
    readStock();
    const int rows = ms->rows();
    for (int r = 1; r < rows; ++r)
        if (!ms->text(r, ColCod).isEmpty())
            showFigures(r);
    if (!m_lookupError.isEmpty())
        la_inf->setText(QStringLiteral("재고를 계산하지 못하였습니다! - ") + m_lookupError);
}

void FA_50::saveCommitted()
{
    // What was written is now in the stock: read again, each written row shows a
    // difference of 0, and a second save finds nothing left to correct.
    recompute();
    if (m_lookupError.isEmpty())
        la_inf->setText(QStringLiteral("프로그램으로 처리완료!"));
}

bool FA_50::saveChecks()
{
    Db& db = ctx().db();
    const RuleCheck date = checkEntryDate(db, DateFamily::Adjustment, adjustmentDate());
    if (!date.ok) {
        if (date.failed) {
            msg_err(ctx(), QStringLiteral("처리실패!"), date.error);
        } else {
            msg_info(ctx(), date.message);
            if (!date.focus.isEmpty())
                t_date->setFocus();
        }
        return false;
    }
    Recordset rs;
    const Found f = db.query(QStringLiteral("SELECT nam FROM TB1 WHERE gbn = ? AND ")
                                 + textmatch::eq(db, QStringLiteral("nam")),
                             {kLocationKind, t_location->currentText()}, &rs);
    if (f == Found::Failed) {
        msg_err(ctx(), QStringLiteral("처리실패!"), db.lastError());
        return false;
    }
    if (f == Found::NoRow) {
        msg_info(ctx(), QStringLiteral("관리그룹이 존재하지 않습니다!"));
        return false;
    }
    m_location = rs.value(0).toString();
    return true;
}

RuleCheck FA_50::checkBeforeWrite()
{
    // Under the movement lock nothing changes from here to the commit, but much may have
    // since the question and the load: a closing, or movements of the counted items.
    Db& db = ctx().db();
    const RuleCheck date = checkEntryDate(db, DateFamily::Adjustment, adjustmentDate());
    if (!date.ok)
        return date;
    // The location and the counted items may have been deleted on another workstation:
    // a correction of either would be shown by no list.
    QVector<MovementEntry> corrections;
    for (int r = 1; r < ms->rows(); ++r) {
        MovementEntry e;
        QString error;
        if (!isMarked(r) && !ms->text(r, ColItem).isEmpty() && rowWanted(r) && correctionOf(r, &e, &error))
            corrections.push_back(e);
    }
    const RuleCheck onFile = checkMastersOnFile(db, corrections);
    if (!onFile.ok)
        return onFile;
    QHash<QString, double> now;
    if (!sumStock(&now)) {
        RuleCheck c;
        c.ok = false;
        c.failed = true;
        c.error = m_lookupError;
        return c;
    }
    // The differences shown were taken against the stock of the load; written against
    // another stock they would not bring it to the count.
    const int rows = ms->rows();
    for (int r = 1; r < rows; ++r) {
        const QString item = ms->text(r, ColItem);
        if (item.isEmpty())
            continue;
        const QString key = m_keyOf.value(item);
        const double was = m_stock.value(key, 0.0);
        const double is = now.value(key, 0.0);
        if (std::fabs(is - was) > 1e-9 * std::max(1.0, std::fabs(was))) {
            RuleCheck c;
            c.ok = false;
            c.message = QStringLiteral("재고가 변경되었습니다. 차이를 다시 계산하였습니다. 확인 후 다시 저장하세요!");
            return c;
        }
    }
    return {};
}

void FA_50::saveRefused()
{
    // The user confirms the differences against the stock as it is now before saving again.
    recompute();
}

bool FA_50::rowWanted(int row) const
{
    bool ok = false;
    const double diff = parseNum(ms->text(row, ColDiff), &ok);
    return ok && diff != 0;
}

bool FA_50::correctionOf(int row, MovementEntry* e, QString* error) const
{
    bool okCnt = false;
    bool okMon = false;
    const double diff = parseNum(ms->text(row, ColDiff), &okCnt);
    const double mon = parseNum(ms->text(row, ColIpt), &okMon);
    if (!okCnt || !okMon) {
        *error = QStringLiteral("수량 또는 단가가 숫자가 아닙니다.");
        return false;
    }
    e->kind = EntryKind::Correction;
    e->grp = m_location;
    e->dat = adjustmentDate();
    e->cst = kCorrectionPartner;
    e->line.cod = ms->text(row, ColItem);
    e->line.cnt = diff;
    e->line.mon = mon;
    e->line.tot = mon * diff;
    e->line.big = kBulkAdjustRemark;
    return true;
}

bool FA_50::writeRow(int row, QString* error)
{
    MovementEntry e;
    if (!correctionOf(row, &e, error))
        return false;
    return insertMovement(ctx().db(), takeIdx(), MovementKind::Correction, e, ctx().usr_nam, QString());
}

bool FA_50::writeRows(const QVector<int>& rows)
{
    // A row refused here fails the run; the frame then writes the rows one by one and
    // names it with its own message.
    QVector<MovementEntry> entries;
    entries.reserve(rows.size());
    for (int r : rows) {
        MovementEntry e;
        QString error;
        if (!correctionOf(r, &e, &error))
            return false;
        entries.push_back(e);
    }
    const qint64 first = takeIdx();
    for (int i = 1; i < entries.size(); ++i)
        takeIdx();
    return insertMovements(ctx().db(), first, MovementKind::Correction, entries, ctx().usr_nam, QString());
}

void FA_50::resizeEvent(QResizeEvent* event)
{
    ImportForm::resizeEvent(event);
    if (!fm_inf)
        return;
    const int notWidth = pxToTw(la_not->width());
    placeTw(fm_inf, 120, 120, std::max(0, pxToTw(fm_grd->width()) - 240), 615);
    placeTw(la_not, std::max(6600, pxToTw(fm_sum->width()) - notWidth - 120), 200, notWidth, 300);
}
