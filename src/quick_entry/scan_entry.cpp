/*
 * Builds the barcode entry dialog and runs its batches. Enter in the scan box calls scan, which
 * looks the code up with findItem. A known item either starts the grid through firstLine, adds 1
 * to the line with the same code, or appends a new line. The grid ms is the only store of pending
 * lines: row 0 is the header, rows 1..rows()-1 are lines, and rows()==0 means nothing is pending.
 * count_set renumbers the lines and refreshes the count and totals after each change. save checks
 * the connection, date and partner, writes every line through saveBatch and empties the form.
 */
#include "quick_entry/scan_entry.h"

#include "common/app_context.h"
#include "common/date_box.h"
#include "common/grid.h"
#include "common/keys.h"
#include "common/list_form.h"
#include "common/look.h"
#include "common/messages.h"
#include "common/text.h"
#include "common/twips.h"
#include "common/wheel_hook.h"
#include "quick_entry/item_lookup.h"

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {

// Status text while the grid is empty: set at construction, after the last line is dropped and
// after a save.
const QString kWaiting = QStringLiteral("바코드를 스캔하세요...");
// Prefix of the status line when the lookup itself fails; scan appends the database's last error
// to it.
const QString kLookupFailed = QStringLiteral("프로그램 검색오류!");

QString today()
{
    // Uses the yyyy-MM-dd form that t_dat holds and that save passes to checkEntryDate.
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// Lets every widget take its font as family, fractional point size and weight in one call, e.g.
// 9.75 bold for t_inf.
QFont namedFont(const QString& family, double points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace

// Stacks three frames from top to bottom, all placed in twips. fm_mnu holds the progress bar,
// pending count, location and buttons. fm_dat holds the date, partner and remark strips and the
// scan box. fm_grd holds the quantity editor, status line and grid. The constructor then routes
// key events through eventFilter and leaves an empty grid with focus in the scan box.
ScanEntry::ScanEntry(AppContext& ctx, const QString& formName, Direction dir, int level, PartnerUse use,
                     QWidget* parent)
    : DialogFrame(ctx, formName, parent), m_dir(dir), m_level(level), m_use(use)
{
    fillBackground(this, Qt::white);
    const QFont box = namedFont(QStringLiteral("굴림체"), 9, false);

    fm_mnu = new QFrame(this);
    fm_mnu->setObjectName(QStringLiteral("fm_mnu"));
    placeTw(fm_mnu, 120, 0, 13575, 735);
    auto* frame222 = new QFrame(fm_mnu);
    frame222->setObjectName(QStringLiteral("Frame222"));
    placeTw(frame222, 720, 100, 1335, 520);
    PB = new QProgressBar(frame222);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setTextVisible(false);
    // At rest the range is 0..1 with value 0; save widens it to 0..n for a batch and sets n once
    // the write succeeds.
    PB->setRange(0, 1);
    PB->setValue(0);
    placeTw(PB, 60, 150, 1215, 300);
    auto* frame1 = new QFrame(fm_mnu);
    frame1->setObjectName(QStringLiteral("Frame1"));
    placeTw(frame1, 2100, 100, 3255, 520);
    // The strip's texts take the dialog's box font.
    frame1->setFont(box);
    // Only count_set, dropLine and emptyForm write this label afterwards.
    la_cnt = addPendingCount(frame1, {150, 1400, 1520, 1335, 2920, 300, QColor(255, 128, 0)});

    Frame2 = new QFrame(fm_mnu);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    placeTw(Frame2, 5400, 100, 5775, 520);
    auto* locationLabel = new QLabel(QStringLiteral("LOCATION INF"), Frame2);
    locationLabel->setObjectName(QStringLiteral("Label1_1"));
    locationLabel->setAlignment(Qt::AlignCenter);
    locationLabel->setFont(namedFont(QStringLiteral("굴림체"), 9, true));
    locationLabel->setStyleSheet(QStringLiteral("color: rgb(192,64,0); background: rgb(245,245,245);"));
    placeTw(locationLabel, 60, 80, 1800, 405);
    t_location = new QComboBox(Frame2);
    t_location->setObjectName(QStringLiteral("t_location"));
    t_location->setEditable(false);
    t_location->setFont(namedFont(QStringLiteral("굴림"), 12, true));
    placeTw(t_location, 1920, 60, 3540, 420);

    // cmd_chk and cmd_can are dereferenced just below, so this call must come before their sizing;
    // resizeEvent later pins them to the right edge.
    addBarButtons(fm_mnu, QStyle::SP_DialogSaveButton, QStringLiteral("저장"));
    cmd_chk->setIconSize(QSize(20, 20));
    cmd_can->setIconSize(QSize(20, 20));
    placeTw(cmd_chk, 11340, 140, 1020, 450);
    placeTw(cmd_can, 12420, 140, 1020, 450);

    fm_dat = new QFrame(this);
    fm_dat->setObjectName(QStringLiteral("fm_dat"));
    placeTw(fm_dat, 120, 720, 13575, 1695);
    // The date caption follows the direction. The caption label comes back through the out
    // parameter so that it can be named.
    t_dat = addStrip("t_dat", dir == Direction::In ? QStringLiteral("입고일자") : QStringLiteral("출고일자"), 240,
                     &la_dat);
    la_dat->setObjectName(QStringLiteral("la_dat"));
    makeDateBox(t_dat);
    // Strip tops 240, 720 and 1200 twips space the three 375-twip bars 480 twips apart inside
    // fm_dat.
    t_cst = addStrip("t_cst", QStringLiteral("거래처명"), 720, nullptr);
    t_big = addStrip("t_big", QStringLiteral("비    고"), 1200, nullptr);

    fm_ser = new QFrame(fm_dat);
    fm_ser->setObjectName(QStringLiteral("fm_ser"));
    fm_ser->setFrameShape(QFrame::StyledPanel);
    placeTw(fm_ser, 5640, 150, 7815, 1440);
    auto* picture3 = new QLabel(fm_ser);
    picture3->setObjectName(QStringLiteral("Picture3"));
    picture3->setAlignment(Qt::AlignCenter);
    picture3->setPixmap(standardIcon(this, QStyle::SP_ArrowRight).pixmap(40, 40));
    placeTw(picture3, 120, 190, 900, 1125);
    // The scan box has no frame and a 48-point font, so the typed code is readable from a
    // distance; Enter in it is caught by eventFilter.
    t_ser = new QLineEdit(fm_ser);
    t_ser->setObjectName(QStringLiteral("t_ser"));
    t_ser->setFrame(false);
    t_ser->setFont(namedFont(QStringLiteral("굴림"), 48, true));
    // A scanner types Latin letters and digits; a Hangul input mode must not compose them.
    t_ser->setAttribute(Qt::WA_InputMethodEnabled, false);
    placeTw(t_ser, 1080, 280, 5655, 960);

    fm_grd = new QFrame(this);
    fm_grd->setObjectName(QStringLiteral("fm_grd"));
    placeTw(fm_grd, 120, 2400, 13575, 3135);
    auto* label3 = new QLabel(QStringLiteral("수량수정"), fm_grd);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setAlignment(Qt::AlignCenter);
    label3->setFont(namedFont(QStringLiteral("굴림체"), 9, true));
    label3->setStyleSheet(QStringLiteral("color: rgb(192,0,0); background: rgb(245,245,245);"));
    placeTw(label3, 120, 240, 1455, 375);
    Text1 = new QLineEdit(fm_grd);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setEnabled(false);
    placeTw(Text1, 1680, 240, 735, 375);
    Text2 = new QLineEdit(fm_grd);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTw(Text2, 2520, 240, 3015, 375);
    fm_sub = new QFrame(fm_grd);
    fm_sub->setObjectName(QStringLiteral("fm_sub"));
    fm_sub->setFrameShape(QFrame::StyledPanel);
    placeTw(fm_sub, 5640, 120, 7815, 520);
    t_inf = new QLineEdit(fm_sub);
    t_inf->setObjectName(QStringLiteral("t_inf"));
    t_inf->setFrame(false);
    t_inf->setReadOnly(true);
    t_inf->setFocusPolicy(Qt::NoFocus);
    t_inf->setFont(namedFont(QStringLiteral("굴림체"), 9.75, true));
    t_inf->setStyleSheet(QStringLiteral("color: rgb(64,64,64); background: transparent;"));
    placeTw(t_inf, 120, 100, 5535, 330);
    ms = new Grid(fm_grd);
    ms->setObjectName(QStringLiteral("ms"));
    placeTw(ms, 120, 720, 13335, 2295);
    // Paired with wheel_unhook in closing.
    wheel_hook(ms);

    // These four boxes are watched by eventFilter: Enter on the scan, date and quantity boxes, and
    // the search keys on the partner box.
    for (QWidget* w : {static_cast<QWidget*>(t_ser), static_cast<QWidget*>(t_dat), static_cast<QWidget*>(t_cst),
                       static_cast<QWidget*>(Text2)})
        w->installEventFilter(this);
    connect(cmd_chk, &QToolButton::clicked, this, &ScanEntry::save);
    // A single click loads the clicked line into the quantity editor; a double click offers to
    // drop that line.
    connect(ms, &QAbstractItemView::clicked, this, [this] { pickLine(); });
    connect(ms, &Grid::cellDoubleClicked, this, [this](int row, int) { dropLine(row); });
    // Tab runs date, partner, remark and then the scan box, so filling in the batch fields ends
    // where scanning starts.
    setTabOrder(t_dat, t_cst);
    setTabOrder(t_cst, t_big);
    setTabOrder(t_big, t_ser);

    // Starts at 16905×7305 twips and then maximises; resizeEvent stretches the frames to whatever
    // width results.
    resize(twipsToPx(16905), twipsToPx(7305));
    setWindowState(windowState() | Qt::WindowMaximized);

    // saved stays 0 until a batch has been written.
    saved = 0;
    t_dat->setText(today());
    la_cnt->setText(QStringLiteral("0"));
    ms_reset();
    t_inf->setText(kWaiting);
    t_ser->setFocus();
}

// Adds a grey 5400×375-twip bar at the given top inside fm_dat, with a caption on the left and an
// unframed edit on the right. It returns the edit and, when label is not null, hands back the
// caption.
QLineEdit* ScanEntry::addStrip(const char* name, const QString& caption, int top, QLabel** label)
{
    auto* bar = new QFrame(fm_dat);
    bar->setStyleSheet(QStringLiteral("QFrame { background: rgb(128,128,128); }"));
    placeTw(bar, 120, top, 5400, 375);
    auto* l = new QLabel(caption, bar);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(namedFont(QStringLiteral("굴림체"), 9, true));
    l->setStyleSheet(QStringLiteral("color: rgb(0,64,64); background: rgb(224,224,224);"));
    placeTw(l, 30, 30, 1215, 315);
    auto* box = new QLineEdit(bar);
    box->setObjectName(QLatin1String(name));
    box->setFrame(false);
    box->setFont(namedFont(QStringLiteral("굴림체"), 9, false));
    box->setStyleSheet(QStringLiteral("background: white; color: rgb(64,64,64);"));
    placeTw(box, 1560, 30, 3735, 315);
    if (label)
        *label = l;
    return box;
}

void ScanEntry::closing()
{
    // Removes the hook installed in the constructor.
    wheel_unhook(ms);
}

// Receives the name picked in the partner search. Focus then returns to the scan box, so scanning
// goes on without a click.
void ScanEntry::takePartner(const QString& name)
{
    t_cst->setText(name);
    t_ser->setFocus();
}

void ScanEntry::ms_reset()
{
    ms->clearAll();
}

// Column 0 gets width 0, which hides it. Columns 1..9 take the per-column sizes held in the
// context, and the remark column kBig takes whatever width is left. On an empty grid there are no
// columns to size, so nothing is done.
void ScanEntry::ms_width()
{
    if (ms->rows() == 0)
        return;
    const AppContext& c = ctx();
    const int widths[kBig] = {0, c.row_no, c.row_no, c.row_cod, c.row_nam, c.row_kyu, c.row_dan, c.row_cnt, c.row_mon, c.row_mon};
    for (int col = 0; col < kBig; ++col)
        ms->setColWidth(col, widths[col]);
    ms->setColWidth(kBig, int(col_rest(ms, kBig)));
}

// The line count is rows()-1 because row 0 is the header. On an empty grid n is -1, the loop does
// nothing and max shows 0. The totals add the text each cell shows, so they agree with the grid.
// Example: two lines with quantities 2 and 3 and amounts 1000 and 1500 give 5 and 2500, formatted
// to cfg_dot_cnt and cfg_dot_mon decimals.
void ScanEntry::count_set()
{
    const AppContext& c = ctx();
    const int n = ms->rows() - 1;
    double cnt = 0;
    double tot = 0;
    for (int r = 1; r <= n; ++r) {
        ms->setText(r, kNo, QString::number(r));
        cnt += parseNum(ms->text(r, kCnt), nullptr);
        tot += parseNum(ms->text(r, kTot), nullptr);
    }
    la_cnt->setText(QString::number(std::max(n, 0)));
    t_inf->setText(QStringLiteral("수량합계: ") + fmtNum(cnt, c.cfg_dot_cnt) + QStringLiteral("    금액합계: ")
                   + fmtNum(tot, c.cfg_dot_mon));
}

// Runs only for the first scan into an empty grid. It builds the columns and header row 0, appends
// the item as row 1, then numbers it and sizes the columns.
void ScanEntry::firstLine(const ItemRow& item)
{
    ms_reset();
    ms->setCols(kCols);
    ms->setRows(1);
    ms->setAllAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ms->setHeaderHeight(600);
    const char* const headers[kCols] = {"",         "NO",       "구분",     "품목코드", "품 목 명",  "규 격",
                                        "단위",     "입고수량", "입고단가", "합계금액", "비    고"};
    for (int c = 0; c < kCols; ++c)
        ms->setText(0, c, QString::fromUtf8(headers[c]));
    ms->setColAlignment(kNo, Qt::AlignCenter);
    ms->setColAlignment(kGbn, Qt::AlignCenter);
    // Quantity, price and amount read right-aligned; the number and type columns are centred.
    for (int c : {kCnt, kMon, kTot})
        ms->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    appendLine(item);
    count_set();
    ms_width();
}

// The item's price ipt serves as both price and amount, since 1 × price = price. The number column
// is left empty for count_set to fill. Returns the index of the new row.
int ScanEntry::appendLine(const ItemRow& item)
{
    const QString price = fmtNum(item.ipt, ctx().cfg_dot_mon);
    // A new line shows its quantity as the plain "1"; later changes format it.
    const int row = ms->addRow({QString(), QString(), kGbnNormal, item.cod, item.nam, item.kyu, item.dan,
                                QStringLiteral("1"), price, price, QString()});
    ms->setRowHeight(row, 600);
    return row;
}

// The amount is computed from the quantity parsed back from its formatted text, so it uses the
// quantity as shown. Example: quantity 3 at price 500 writes 3 and an amount of 1500 at
// cfg_dot_mon decimals.
void ScanEntry::setQuantity(int row, double cnt)
{
    const AppContext& c = ctx();
    ms->setText(row, kCnt, fmtNum(cnt, c.cfg_dot_cnt));
    const double shown = parseNum(ms->text(row, kCnt), nullptr);
    ms->setText(row, kTot, fmtNum(shown * parseNum(ms->text(row, kMon), nullptr), c.cfg_dot_mon));
}

// Rounds cnt half away from zero to cfg_dot_cnt decimals, as the shown quantity would be. It then
// checks that quantity under the Scan rule together with the line's shown price.
RuleCheck ScanEntry::quantityFits(int row, double cnt) const
{
    const AppContext& c = ctx();
    return checkAmount(LineRule::Scan, roundHalfAway(cnt, c.cfg_dot_cnt), parseNum(ms->text(row, kMon), nullptr),
                       c.cfg_dot_mon);
}

void ScanEntry::scan()
{
    // The code goes in exactly as the scanner typed it.
    const QString code = t_ser->text();
    // Clearing before the lookup readies the box for the next code, even when this one fails or
    // only beeps.
    t_ser->clear();
    t_ser->setFocus();
    Db& db = ctx().db();
    // A connection the server ended since the last scan is opened again; without that
    // every scan after it would fail until the save.
    db.db_open();
    ItemRow item;
    // m_level limits which items match. The outcome is a failed lookup, no row, or a row filled
    // into item.
    const Found f = findItem(db, code, m_level, &item);
    if (f == Found::Failed) {
        // Not "unknown code": the scanner goes on typing, so the status line says it.
        t_inf->setText(kLookupFailed + QStringLiteral(" - ") + db.lastError());
        return;
    }
    if (f == Found::NoRow) {
        ctx().ui().beep();
        return;
    }
    int row = 0;
    // The first line also builds the header, so it lands in row 1; firstLine has already run
    // count_set.
    if (ms->rows() == 0) {
        firstLine(item);
        row = 1;
    } else {
        // Searches from row 1 to skip the header. A repeated scan adds to the first line with that
        // code instead of opening a new line.
        for (int r = 1; r < ms->rows(); ++r)
            if (ms->text(r, kCod) == item.cod) {
                row = r;
                break;
            }
        if (row > 0) {
            // Example: a line showing 4 becomes 5, provided that 5 and its amount at the line's
            // price stay within range.
            const double next = parseNum(ms->text(row, kCnt), nullptr) + 1;
            // A scan that would take the line past what a figure holds is not counted,
            // and the scanner is told the way it is told of an unknown code.
            if (!figureInRange(next) || !quantityFits(row, next).ok) {
                ctx().ui().beep();
                return;
            }
            setQuantity(row, next);
        } else {
            row = appendLine(item);
        }
        count_set();
    }
    // Scrolls to and selects the touched line. selectRow is given row - 1, while setTopRow and
    // setCurrent are given row.
    ms->setTopRow(row);
    ms->setCurrent(row, kNo);
    ms->selectRow(row - 1);
}

// Copies the clicked line's number into the disabled Text1 and its shown quantity into Text2,
// where Enter calls changeQuantity. Clicks on the header or on a line with no code are ignored.
void ScanEntry::pickLine()
{
    const int row = ms->row();
    if (ms->rows() == 0 || row < 1 || ms->text(row, kCod).isEmpty())
        return;
    Text1->setText(QString::number(row));
    Text2->setText(ms->text(row, kCnt));
}

// Text1 must hold a number naming an existing line. dropLine and emptyForm clear it, so it cannot
// outlive its line through them.
void ScanEntry::changeQuantity()
{
    bool picked = false;
    const int row = Text1->text().toInt(&picked);
    if (!picked || row < 1 || row >= ms->rows()) {
        msg_info(ctx(), QStringLiteral("수량 변경할 항목이 선택되지 않았습니다!"));
        return;
    }
    double cnt = 0;
    // Text2 is parsed and checked under the Scan rule; only a valid quantity goes on to the amount
    // check. Either failure shows its message and leaves the line unchanged.
    RuleCheck check = checkQuantity(LineRule::Scan, Text2->text(), ctx().cfg_dot_cnt, &cnt);
    if (check.ok)
        check = quantityFits(row, cnt);
    if (!check.ok) {
        msg_info(ctx(), check.message);
        return;
    }
    setQuantity(row, cnt);
    Text1->clear();
    Text2->clear();
    count_set();
}

// Asks before removing a line. With only the header and one line left (rows()==2) the whole grid
// is reset instead of keeping a lone header, so the next scan goes through firstLine again.
void ScanEntry::dropLine(int row)
{
    if (ms->rows() == 0 || row < 1 || ms->text(row, kCod).isEmpty())
        return;
    if (!msg_ask(ctx(), QStringLiteral("[") + ms->text(row, kCod) + QStringLiteral("]항목을 삭제하시겠습니까?")))
        return;
    Text1->clear();
    Text2->clear();
    if (ms->rows() == 2) {
        ms_reset();
        la_cnt->setText(QStringLiteral("0"));
        t_inf->setText(kWaiting);
    } else {
        ms->removeRow(row);
        count_set();
        // Scrolls to the last line after the removal.
        ms->setTopRow(ms->rows() - 1);
    }
    t_ser->clear();
    t_ser->setFocus();
}

// The checks run in this order: something to save, the connection, the entry date, then the
// partner, then the user's confirmation. Each refusal returns with the form intact.
void ScanEntry::save()
{
    // max keeps an empty grid (rows()==0) at n=0 rather than -1.
    const int n = std::max(ms->rows() - 1, 0);
    if (n == 0) {
        msg_info(ctx(), QStringLiteral("등록할 내용이 존재하지 않습니다!"));
        return;
    }
    if (!checkConnection())
        return;
    Db& db = ctx().db();
    // Both directions speak of the receipt date, as the forms always have.
    const DateFamily family = DateFamily::Receipt;
    if (!passes(checkEntryDate(db, family, t_dat->text())))
        return;
    const QString location = t_location->currentText();
    // The partner is checked against the chosen location. The result supplies the stored name that
    // is written, and for issues whether the batch is a transfer.
    const PartnerCheck partner = checkPartner(db, m_use, t_cst->text(), location);
    if (!passes(partner))
        return;
    if (!msg_ask(ctx(), QStringLiteral("작성된 [") + fmtNum(n, 0) + QStringLiteral("]건의 품목을 등록하시겠습니까?")))
        return;

    // Every line carries the batch remark from t_big; lines with an empty code are skipped.
    QVector<MovementLine> lines;
    lines.reserve(n);
    for (int r = 1; r <= n; ++r) {
        if (ms->text(r, kCod).isEmpty())
            continue;
        MovementLine l;
        l.cod = ms->text(r, kCod);
        l.cnt = parseNum(ms->text(r, kCnt), nullptr);
        l.mon = parseNum(ms->text(r, kMon), nullptr);
        l.tot = parseNum(ms->text(r, kTot), nullptr);
        l.big = t_big->text();
        lines.push_back(l);
    }
    // Receipt forms always write receipts. Issue forms write a transfer when the partner check
    // marked the partner as one, and an issue otherwise.
    EntryKind kind = EntryKind::Receipt;
    if (m_dir == Direction::Out)
        kind = partner.transfer ? EntryKind::Transfer : EntryKind::Issue;
    PB->setRange(0, n);
    PB->setValue(0);
    const MovementWrite w =
        saveBatch(db, kind, location, t_dat->text(), partner.name, lines, ctx().usr_nam, QString(), family);
    // Refused shows the write's own message; any other failure shows its error under a generic
    // title. Either way the lines stay for another try.
    if (!w.ok()) {
        if (w.status == MovementWrite::Refused)
            msg_info(ctx(), w.message);
        else
            msg_err(ctx(), QStringLiteral("등록실패!"), w.error);
        return;
    }
    PB->setValue(n);
    // Marks that something was written, then empties the form without a message so the next batch
    // can start.
    saved = 1;
    emptyForm();
}

// Returns to the start of a batch with today's date and empty fields. The location choice is kept,
// and focus goes to the date box rather than the scan box.
void ScanEntry::emptyForm()
{
    t_dat->setText(today());
    la_cnt->setText(QStringLiteral("0"));
    ms_reset();
    t_cst->clear();
    t_big->clear();
    t_ser->clear();
    t_inf->setText(kWaiting);
    t_dat->setFocus();
    PB->setValue(0);
    Text1->clear();
    Text2->clear();
}

// Events on the partner box go to searchBoxHandled. When it triggers the search, the text is
// cleaned and the partner picker opens, filtered by location; its answer arrives through
// takePartner. Enter on the other watched boxes scans, moves from date to partner, or applies the
// edited quantity. Everything else falls through to the base.
bool ScanEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == t_cst) {
        if (searchBoxHandled(event, t_cst, [this] {
                t_cst->setText(txt_clean(t_cst->text()));
                pop_cst(ctx(), *this, t_cst->text(), t_location->currentText());
            }))
            return true;
    } else if (isEnterKey(event)) {
        if (watched == t_ser) {
            scan();
            return true;
        }
        if (watched == t_dat) {
            t_cst->setFocus();
            return true;
        }
        if (watched == Text2) {
            changeQuantity();
            return true;
        }
    } else if (watched == Text2 && event->type() == QEvent::FocusIn) {
        // After the click that focused it, so the click does not undo the selection.
        QTimer::singleShot(0, Text2, &QLineEdit::selectAll);
    }
    return DialogFrame::eventFilter(watched, event);
}

// Works in twips: the three frames take the dialog width less 460. Frame2 stops before the two
// buttons, and the scan box, status line and grid fill their frames less margins. mnu is read
// after fm_mnu is resized, so cancel sits 150 twips from its right edge and save 60 twips left of
// cancel.
void ScanEntry::resizeEvent(QResizeEvent* event)
{
    DialogFrame::resizeEvent(event);
    const int W = pxToTw(width());
    const int H = pxToTw(height());
    for (QFrame* f : {fm_grd, fm_dat, fm_mnu})
        setWidthTw(f, W - 460);
    const int mnu = pxToTw(fm_mnu->width());
    setWidthTw(Frame2, mnu - pxToTw(Frame2->x()) - 240 - 2 * pxToTw(cmd_chk->width()));
    setWidthTw(t_location, pxToTw(Frame2->width()) - pxToTw(t_location->x()) - 120);
    setWidthTw(fm_ser, pxToTw(fm_grd->width()) - pxToTw(fm_ser->x()) - 120);
    setWidthTw(t_inf, pxToTw(fm_ser->width()) - 240);
    setWidthTw(t_ser, pxToTw(fm_ser->width()) - 1200);
    setHeightTw(fm_grd, H - pxToTw(fm_grd->y()) - 600);
    setWidthTw(fm_sub, pxToTw(fm_grd->width()) - pxToTw(fm_sub->x()) - 120);
    setWidthTw(ms, pxToTw(fm_grd->width()) - 240);
    setHeightTw(ms, pxToTw(fm_grd->height()) - pxToTw(ms->y()) - 120);
    setLeftTw(cmd_can, mnu - pxToTw(cmd_can->width()) - 150);
    setLeftTw(cmd_chk, pxToTw(cmd_can->x()) - pxToTw(cmd_chk->width()) - 60);
}
