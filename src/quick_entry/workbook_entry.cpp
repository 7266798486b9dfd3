/*
 * Loads a workbook's first sheet into the grid and posts its rows as stock movements. loadFrom
 * keeps the sheet rows from row 3 on whose column A is not empty. It looks up all their partners
 * and item codes in two batched calls, then writes one grid line per kept row, marking the ERR
 * column of any row whose cells fail a check. save refuses while any row is marked, warns when a
 * workbook of the same file name was posted before, and writes all lines through saveMovements.
 * m_count holds the line count that save tests; reset clears it with the grid and file fields.
 */
#include "quick_entry/workbook_entry.h"
#include "common/look.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/list_form.h"
#include "common/messages.h"
#include "common/text.h"
#include "common/twips.h"
#include "common/wheel_hook.h"
#include "common/workbook_reader.h"
#include "data/text_match.h"
#include "quick_entry/item_lookup.h"

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTime>
#include <QToolButton>

namespace {

// Marks written to the ERR column: one for a bad date, one for an unknown partner, and the plain
// mark for quantity, price, amount or item errors. Each failing check overwrites the mark, so a
// row shows only its last failure.
const QString kMarkDate = QStringLiteral("●1");
const QString kMarkPartner = QStringLiteral("●2");
const QString kMark = QStringLiteral("●");
// A partner kind equal to this text turns an outgoing row into a transfer in save.
const QString kLocationKind = QStringLiteral("관리그룹");
const QString kLookupFailed = QStringLiteral("프로그램 검색오류!");

// Rows 1 and 2 of the sheet hold its headings.
constexpr int kFirstRow = 3;
// Sheet columns read: A date, B partner, C item code, E quantity, F price, G remark.
enum Sheet { kA = 1, kB = 2, kC = 3, kE = 5, kF = 6, kG = 7 };

} // namespace

// The base dialog supplies the buttons, count label and grid frame. The constructor adds the file
// strip with its open button, a hidden t_fle holding just the file name, and the location box
// above the grid, then starts from reset.
WorkbookEntry::WorkbookEntry(AppContext& ctx, const QString& formName, Direction dir, int level, PartnerUse use,
                             QWidget* parent)
    : ColumnGridDialog(ctx, formName, 1200, 580, parent), m_dir(dir), m_level(level), m_use(use)
{
    cmd_chk->setIconSize(QSize(20, 20));
    cmd_can->setIconSize(QSize(20, 20));

    QFrame* file = addStripBar(QStringLiteral("엑셀파일"), 240);
    t_xls = new QLineEdit(file);
    t_xls->setObjectName(QStringLiteral("t_xls"));
    t_xls->setReadOnly(true);
    t_xls->setFrame(false);
    t_xls->setFont(QFont(QStringLiteral("굴림체"), 9));
    t_xls->setStyleSheet(QStringLiteral("background: white; color: rgb(64,64,64);"));
    // A double click on the path clears the loaded workbook; see eventFilter.
    t_xls->installEventFilter(this);
    placeTw(t_xls, 1560, 30, 3375, 315);
    cmd_xls = new QToolButton(file);
    cmd_xls->setObjectName(QStringLiteral("cmd_xls"));
    cmd_xls->setIcon(standardIcon(this, QStyle::SP_DialogOpenButton));
    cmd_xls->setToolTip(QStringLiteral("엑셀파일 열기"));
    cmd_xls->setFocusPolicy(Qt::StrongFocus);
    cmd_xls->setStyleSheet(QStringLiteral("QToolButton { background: white; }"));
    placeTw(cmd_xls, 4965, 30, 390, 315);
    // Holds only the file name, which save compares with earlier postings and passes to
    // saveMovements.
    t_fle = new QLineEdit(this);
    t_fle->setObjectName(QStringLiteral("t_fle"));
    t_fle->hide();

    fm_inf = new QFrame(fm_grd);
    fm_inf->setObjectName(QStringLiteral("fm_inf"));
    fm_inf->setFrameShape(QFrame::StyledPanel);
    placeTw(fm_inf, 120, 120, 8760, 615);
    Picture1_15 = new QLabel(QStringLiteral("LOCATION INF"), fm_inf);
    Picture1_15->setObjectName(QStringLiteral("Label1_12"));
    Picture1_15->setAlignment(Qt::AlignCenter);
    Picture1_15->setStyleSheet(
        QStringLiteral("color: rgb(192,64,0); font-weight: bold; background: rgb(245,245,245);"));
    placeTw(Picture1_15, 60, 120, 1800, 375);
    t_location = new QComboBox(fm_inf);
    t_location->setObjectName(QStringLiteral("t_location"));
    t_location->setEditable(false);
    QFont big(QStringLiteral("굴림"), 12);
    big.setBold(true);
    t_location->setFont(big);
    placeTw(t_location, 1920, 105, 8760 - 1920 - 120, 405);
    addGrid();

    setWindowState(windowState() | Qt::WindowMaximized);
    connect(cmd_chk, &QToolButton::clicked, this, &WorkbookEntry::save);
    connect(cmd_xls, &QToolButton::clicked, this, &WorkbookEntry::loadWorkbook);
    connect(ms, &Grid::cellDoubleClicked, this, [this](int row, int) { dropRow(row); });

    saved = 0;
    reset();
}

void WorkbookEntry::closing()
{
    wheel_unhook(ms);
}

// m_count is what save tests. grouped chooses fmtNum with 0 decimals, used by loads and reset;
// dropRow shows plain digits.
void WorkbookEntry::setCount(int n, bool grouped)
{
    m_count = n;
    la_cnt->setText(grouped ? fmtNum(n, 0) : QString::number(n));
}

void WorkbookEntry::reset()
{
    t_fle->clear();
    t_xls->clear();
    setCount(0, true);
    ms->clearAll();
    t_xls->setFocus();
}

// Accepts a four-digit year, month and day of one or two digits, with -, / or . as the separator.
// The backreference requires the same separator both times. Returns the date as yyyy-MM-dd, or an
// empty string for any other form or a day that does not exist. A 19-character text with a valid
// HH:mm:ss after a space at index 10 is cut to its first 10 characters first.
QString WorkbookEntry::workbookDate(const QString& cell)
{
    QString t = cell.trimmed();
    // A date cell formatted with its time: the day is what a movement is dated.
    if (t.size() == 19 && t.at(10) == QLatin1Char(' ')
        && QTime::fromString(t.mid(11), QStringLiteral("HH:mm:ss")).isValid())
        t.truncate(10);
    static const QRegularExpression re(QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})$"));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        return {};
    const QDate d(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

void WorkbookEntry::loadWorkbook()
{
    // Clears first, so cancelling the file chooser leaves an empty form.
    reset();
    const QString path = chooseWorkbook(ctx(), this);
    if (path.isEmpty())
        return;
    loadFrom(path);
}

void WorkbookEntry::layoutGrid(int lines)
{
    ms->clearAll();
    ms->setCols(kCols);
    // One row per kept sheet row plus the header, and at least two. A sheet with no kept rows
    // shows one empty body row, whose empty code keeps it out of save and dropRow.
    ms->setRows(std::max(2, lines + 1));
    ms->setAllAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ms->setHeaderHeight(500);
    const char* const headers[kCols] = {"",         "ERR",      "구분",     "입고일자", "거래처명",
                                        "입고수량", "입고단가", "합계금액", "품목구분", "품목코드",
                                        "품 목 명", "규    격", "단위",     "비    고"};
    for (int c = 0; c < kCols; ++c)
        ms->setText(0, c, QString::fromUtf8(headers[c]));
    ms->setColAlignment(kErr, Qt::AlignCenter);
    ms->setColAlignment(kGbn, Qt::AlignCenter);
    for (int c : {kCnt, kMon, kTot})
        ms->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

void WorkbookEntry::loadFrom(const QString& path)
{
    // Clears before reading, so a failed load leaves nothing of the previous workbook.
    reset();
    t_xls->setText(path);
    t_fle->setText(QFileInfo(path).fileName());
    const Workbook wb = readFirstSheet(path);
    if (!wb.ok) {
        // Nothing of an unreadable workbook reaches the grid, so nothing of it is saved.
        reset();
        // The reader's message already opens with the sentence and says why.
        msg_info(ctx(), wb.error);
        return;
    }
    Db& db = ctx().db();
    if (!db.db_open()) {
        reset();
        msg_no_connection(ctx());
        return;
    }

    QVector<int> sheetRows;
    // Rows whose date cell is empty are skipped, not marked.
    for (int r = kFirstRow; r <= wb.lastRow; ++r)
        if (!wb.cell(r, kA).isEmpty())
            sheetRows.push_back(r);

    const AppContext& c = ctx();
    const QString location = t_location->currentText();
    // Every distinct partner and code is looked up before the lines are built, many to a
    // statement: a round trip per row is what a large sheet on a server would wait on.
    QStringList partnerKeys;
    QStringList codeKeys;
    partnerKeys.reserve(sheetRows.size());
    codeKeys.reserve(sheetRows.size());
    for (int r : std::as_const(sheetRows)) {
        partnerKeys << wb.cell(r, kB);
        // Only trimmed: a cleaned code could name another item than the sheet meant.
        codeKeys << wb.cell(r, kC).trimmed();
    }
    QHash<QString, PartnerCheck> partners;
    QHash<QString, ItemRow> items;
    // Partners are keyed by the raw column-B text and items by the trimmed code, which is how the
    // loop below looks them up.
    if (!checkPartners(db, m_use, partnerKeys, location, &partners) || !findItems(db, codeKeys, m_level, &items)) {
        // A look-up that did not run says nothing about the rows: nothing of them is kept.
        const QString failure = db.lastError();
        reset();
        msg_err(ctx(), kLookupFailed, failure);
        return;
    }

    // Redraw stays off while every cell is filled, and is turned back on once the loop is done.
    ms->setRedraw(false);
    layoutGrid(int(sheetRows.size()));
    int n = 0;
    for (int r : std::as_const(sheetRows)) {
        // Grid row n matches the nth kept sheet row, so codeKeys[row - 1] is that row's code.
        const int row = ++n;
        QString mark;

        const QString datCell = wb.cell(r, kA);
        const QString dat = workbookDate(datCell);
        // A date that cannot be read is shown as typed and marks the row.
        ms->setText(row, kDat, dat.isEmpty() ? datCell : dat);
        if (dat.isEmpty())
            mark = kMarkDate;

        const QString cst = wb.cell(r, kB);
        const auto p = partners.constFind(cst);
        // A known partner shows its stored name; on issue forms its kind also goes to kKind, which
        // save tests.
        ms->setText(row, kCst, p->ok ? p->name : cst);
        if (p->ok) {
            if (m_dir == Direction::Out)
                ms->setText(row, kKind, p->gbn);
        } else {
            mark = kMarkPartner;
        }

        const QString cntCell = wb.cell(r, kE);
        double cnt = 0;
        // A quantity that would show as 0 marks the row like one that is 0.
        const bool cntOk = checkQuantity(LineRule::Workbook, cntCell, c.cfg_dot_cnt, &cnt).ok;
        // A valid quantity also sets the type column to normal; an invalid one is shown as typed
        // and marked.
        if (cntOk) {
            ms->setText(row, kGbn, kGbnNormal);
            ms->setText(row, kCnt, fmtNum(cnt, c.cfg_dot_cnt));
        } else {
            ms->setText(row, kCnt, cntCell);
            mark = kMark;
        }

        const QString monCell = wb.cell(r, kF);
        double mon = 0;
        if (checkPrice(LineRule::Workbook, monCell, &mon).ok) {
            ms->setText(row, kMon, fmtNum(mon, c.cfg_dot_mon));
            // The amount is what the shown figures give, so the stored numbers agree; one
            // past what a figure holds marks the row.
            if (cntOk && mark.isEmpty()) {
                const double shownCnt = parseNum(ms->text(row, kCnt), nullptr);
                const double shownMon = parseNum(ms->text(row, kMon), nullptr);
                double tot = 0;
                // Example: a shown quantity of 3 and price of 250 give an amount of 750 at
                // cfg_dot_mon decimals.
                if (checkAmount(LineRule::Workbook, shownCnt, shownMon, c.cfg_dot_mon, &tot).ok)
                    ms->setText(row, kTot, fmtNum(tot, c.cfg_dot_mon));
                else
                    mark = kMark;
            }
        } else {
            ms->setText(row, kMon, monCell);
            mark = kMark;
        }

        const QString cod = codeKeys[row - 1];
        const auto it = items.constFind(cod);
        if (it != items.constEnd()) {
            ms->setText(row, kItemGbn, it->gbn);
            ms->setText(row, kCod, it->cod);
            ms->setText(row, kNam, it->nam);
            ms->setText(row, kKyu, it->kyu);
            ms->setText(row, kDan, it->dan);
        } else {
            ms->setText(row, kCod, cod);
            mark = kMark;
        }

        ms->setText(row, kBig, wb.cell(r, kG));
        // The mark is written last, after every check on the row has had its say.
        ms->setText(row, kErr, mark);
    }
    ms->setRedraw(true);

    ms->setCurrent(1, 0);
    // The count includes marked rows; save refuses them until they are dropped or the sheet is
    // fixed and loaded again.
    setCount(n, true);
    ms_width();
}

// Columns 0, 8 and 11 get width 0, which hides them; kBig takes whatever width remains.
void WorkbookEntry::ms_width()
{
    if (ms->rows() == 0)
        return;
    const AppContext& c = ctx();
    const int widths[kCols - 1] = {0,         c.row_no, c.row_no,  c.row_dat, c.row_cst_nam, c.row_cnt, c.row_mon,
                                   c.row_mon, 0,        c.row_cod, c.row_nam, 0,              c.row_dan};
    for (int col = 0; col < kCols - 1; ++col)
        ms->setColWidth(col, widths[col]);
    ms->setColWidth(kBig, int(col_rest(ms, kBig)));
}

void WorkbookEntry::dropRow(int row)
{
    if (ms->rows() == 0 || row < 1 || ms->text(row, kCod).isEmpty())
        return;
    if (!msg_ask(ctx(), QStringLiteral("[") + ms->text(row, kCod) + QStringLiteral("]항목을 삭제하시겠습니까?")))
        return;
    // Dropping the only line resets the whole form, including the file name, rather than leaving a
    // lone header.
    if (ms->rows() == 2) {
        reset();
        return;
    }
    ms->removeRow(row);
    // Counts down from m_count instead of recounting the grid, and shows plain digits.
    setCount(m_count - 1, false);
}

// The checks run in this order: lines to save, the connection, an earlier posting under the same
// file name, marked rows, then the user's confirmation. Only a successful write clears the form.
void WorkbookEntry::save()
{
    if (m_count == 0) {
        msg_info(ctx(), QStringLiteral("등록할 내용이 존재하지 않습니다!"));
        return;
    }
    if (!checkConnection())
        return;
    Db& db = ctx().db();
    const QString fle = t_fle->text();
    // File names are compared as the desktop's file systems compare them, without letter case;
    // only rows a workbook wrote carry one, and the index of file names holds just those.
    switch (db.query(QStringLiteral("SELECT fle FROM TC1 WHERE fle <> '' AND ") + textmatch::eq(db, QStringLiteral("fle"))
                         + QStringLiteral(" LIMIT 1"),
                     {fle})) {
    // A row found means an earlier posting used this file name; the user may still go on.
    case Found::Row:
        if (!msg_ask(ctx(), QStringLiteral("동일한 이름의 엑셀파일로 등록한 내역이 있습니다! 진행하시겠습니까?")))
            return;
        break;
    case Found::NoRow:
        break;
    case Found::Failed:
        // The warning could not be looked up; going on could post the workbook twice.
        msg_err(ctx(), QStringLiteral("등록실패!"), db.lastError());
        return;
    }
    // Any row with a mark blocks the whole save; no partial posting is made.
    for (int r = 1; r < ms->rows(); ++r)
        if (!ms->text(r, kErr).isEmpty()) {
            msg_info(ctx(), QStringLiteral("오류 데이터가 존재합니다!"));
            return;
        }
    if (!msg_ask(ctx(), QStringLiteral("작성된 [") + fmtNum(m_count, 0) + QStringLiteral("]건의 품목을 등록하시겠습니까?")))
        return;

    const QString location = t_location->currentText();
    QVector<MovementEntry> entries;
    entries.reserve(ms->rows() - 1);
    // Each row carries its own date, partner and remark, unlike the scan form's single batch
    // values. Rows with an empty code are skipped.
    for (int r = 1; r < ms->rows(); ++r) {
        if (ms->text(r, kCod).isEmpty())
            continue;
        MovementEntry e;
        if (m_dir == Direction::In)
            e.kind = EntryKind::Receipt;
        else
            e.kind = ms->text(r, kKind) == kLocationKind ? EntryKind::Transfer : EntryKind::Issue;
        e.grp = location;
        e.dat = ms->text(r, kDat);
        e.cst = ms->text(r, kCst);
        e.line.cod = ms->text(r, kCod);
        e.line.cnt = parseNum(ms->text(r, kCnt), nullptr);
        e.line.mon = parseNum(ms->text(r, kMon), nullptr);
        e.line.tot = parseNum(ms->text(r, kTot), nullptr);
        e.line.big = ms->text(r, kBig);
        entries.push_back(e);
    }
    // The user's name and the file name go with the entries.
    const MovementWrite w = saveMovements(db, entries, ctx().usr_nam, fle);
    // Refused and Failed leave the grid as it is, so the lines can be corrected or the save
    // retried.
    switch (w.status) {
    case MovementWrite::Done:
        saved = 1;
        msg_info(ctx(), QStringLiteral("등록완료!"));
        reset();
        break;
    case MovementWrite::Refused:
        msg_info(ctx(), w.message);
        break;
    case MovementWrite::Failed:
        msg_err(ctx(), QStringLiteral("등록실패!"), w.error);
        break;
    }
}

bool WorkbookEntry::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on the path box clears the loaded workbook and swallows the event.
    if (watched == t_xls && event->type() == QEvent::MouseButtonDblClick) {
        reset();
        return true;
    }
    return ColumnGridDialog::eventFilter(watched, event);
}

void WorkbookEntry::resizeEvent(QResizeEvent* event)
{
    // The base lays out the grid first; fm_inf then takes the grid's width. The location box fills
    // fm_inf less the 1800-twip label and 360 twips of margins, and the columns are sized again so
    // that kBig takes the new width.
    ColumnGridDialog::resizeEvent(event);
    setWidthTw(fm_inf, pxToTw(ms->width()));
    setWidthTw(t_location, pxToTw(fm_inf->width()) - 120 - 1800 - 240);
    ms_width();
}
