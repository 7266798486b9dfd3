/*
 * Works out how much of each material a list of products needs, against the stock at one location.
 * Products land in ms_tmp through takeItem, each with quantity 1, and POP05_chk, opened on a
 * double-click, can change a quantity through setQuantity or drop an entry through removeEntry.
 * calculate writes the list into LK_TMP under this form's own session key m_ses, runs
 * requirementQuery into ms, and fillResult formats it and adds the shortage. The destructor
 * deletes the session's LK_TMP rows.
 */
#include "master/fb_40.h"

#include "common/app_context.h"
#include "common/form_registry.h"
#include "common/grid.h"
#include "common/keys.h"
#include "common/list_form.h"
#include "common/location.h"
#include "common/messages.h"
#include "common/text.h"
#include "common/wheel_hook.h"
#include "common/xls_export.h"
#include "master/pop05_chk.h"
#include "common/twips.h"
#include "common/look.h"
#include "data/text_match.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QUuid>
#include <cmath>

namespace {

const QString kWaiting = QStringLiteral("검색대기중...");
// searchProducts compares the location box's text with this and then refuses to search.
const QString kNoLocation = QStringLiteral("관리그룹없음");
const QString kLoadFailed = QStringLiteral("프로그램이 BOM정보를 로드하지 못하였습니다!");
const QString kNothingFound = QStringLiteral("프로그램에서 데이터를 검색하지 못하였습니다!");

// Captions all get a fixed height of 300 twips.
QLabel* caption(QWidget* parent, const QString& text, int left, int top, int width)
{
    auto* l = new QLabel(text, parent);
    placeTw(l, left, top, width, 300);
    return l;
}

// Product list columns: hidden, quantity, code, name.
enum TmpCol { kTmpCnt = 1, kTmpCod = 2, kTmpNam = 3, kTmpCols = 4 };
// Result columns: hidden, need, stock, shortage, group (hidden), code, name, spec, unit, remark.
enum ResCol { kNeed = 1, kStock = 2, kShort = 3, kResCols = 10 };

} // namespace

FB_40::FB_40(AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_ses(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    setObjectName(QStringLiteral("FB_40"));
    setWindowTitle(QStringLiteral("자재총소요량산출"));
    setAttribute(Qt::WA_DeleteOnClose);
    fillBackground(this, QColor(0xF5, 0xF5, 0xF5));

    fm_mnu = new QFrame(this);
    fm_mnu->setObjectName(QStringLiteral("fm_mnu"));
    placeTw(fm_mnu, 120, 0, 5655, 735);
    Frame3 = new QFrame(fm_mnu);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    placeTw(Frame3, 0, 100, 3300, 600);
    caption(Frame3, QStringLiteral("대상제품건수:"), 120, 180, 1400);
    la_cnt = new QLabel(QStringLiteral("0"), Frame3);
    la_cnt->setObjectName(QStringLiteral("la_cnt"));
    la_cnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    la_cnt->setStyleSheet(QStringLiteral("color: rgb(255,128,0); font-weight: bold;"));
    placeTw(la_cnt, 1560, 180, 1100, 300);
    caption(Frame3, QStringLiteral("건"), 2700, 180, 400);
    cmd_add = pictureButton(fm_mnu, "cmd_add", QStyle::SP_MediaPlay, QStringLiteral("소요량산출"));
    placeTw(cmd_add, 3420, 180, 1020, 450);
    cmd_ext = pictureButton(fm_mnu, "cmd_ext", QStyle::SP_DialogCloseButton, QStringLiteral("닫기"));
    placeTw(cmd_ext, 4500, 180, 1020, 450);

    fm_grd = new QFrame(this);
    fm_grd->setObjectName(QStringLiteral("fm_grd"));
    fm_grd->setFrameShape(QFrame::StyledPanel);
    placeTw(fm_grd, 120, 720, 5655, 7000);
    auto* loc = new QLabel(QStringLiteral("LOCATION INF"), fm_grd);
    loc->setObjectName(QStringLiteral("Picture1"));
    loc->setStyleSheet(QStringLiteral("color: rgb(192,64,0); font-weight: bold;"));
    placeTw(loc, 120, 240, 1800, 360);
    t_location = new QComboBox(fm_grd);
    t_location->setObjectName(QStringLiteral("t_location"));
    QFont bold = t_location->font();
    bold.setPointSize(12);
    bold.setBold(true);
    t_location->setFont(bold);
    placeTw(t_location, 2040, 200, 3480, 360);
    Frame4 = new QFrame(fm_grd);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    Frame4->setFrameShape(QFrame::StyledPanel);
    placeTw(Frame4, 120, 600, 5415, 615);
    caption(Frame4, QStringLiteral("제품검색하기"), 120, 150, 1300);
    t_ser = new QLineEdit(Frame4);
    t_ser->setObjectName(QStringLiteral("t_ser"));
    t_ser->setToolTip(QStringLiteral("제품의 코드/명칭/규격으로 검색합니다 (Enter)"));
    // The filter lets eventFilter start a product search from the box's keys.
    t_ser->installEventFilter(this);
    placeTw(t_ser, 1440, 135, 3100, 345);
    cmd_fnd = pictureButton(Frame4, "cmd_fnd", QStyle::SP_BrowserReload, QStringLiteral("초기화"));
    placeTw(cmd_fnd, 4680, 150, 615, 315);
    ms_tmp = new Grid(fm_grd);
    ms_tmp->setObjectName(QStringLiteral("ms_tmp"));
    placeTw(ms_tmp, 120, 1320, 5415, 5560);

    fm_det = new QFrame(this);
    fm_det->setObjectName(QStringLiteral("fm_det"));
    fm_det->setFrameShape(QFrame::StyledPanel);
    placeTw(fm_det, 5880, 0, 9000, 7720);
    c_xls = new QCheckBox(QStringLiteral("(변환)엑셀파일생성하기"), fm_det);
    c_xls->setObjectName(QStringLiteral("c_xls"));
    placeTw(c_xls, 120, 180, 2300, 300);
    la_inf = new QLabel(kWaiting, fm_det);
    la_inf->setObjectName(QStringLiteral("la_inf"));
    la_inf->setStyleSheet(QStringLiteral("color: rgb(0,64,64);"));
    placeTw(la_inf, 2520, 180, 6000, 300);
    Line1 = new QFrame(fm_det);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setStyleSheet(QStringLiteral("#Line1 { border-top: 1px dotted rgb(128,128,128); }"));
    placeTw(Line1, 120, 480, 5760, 15);
    ms = new Grid(fm_det);
    ms->setObjectName(QStringLiteral("ms"));
    placeTw(ms, 120, 600, 5415, 7000);

    connect(cmd_add, &QToolButton::clicked, this, &FB_40::calculate);
    connect(cmd_ext, &QToolButton::clicked, this, &FB_40::frm_unload);
    connect(cmd_fnd, &QToolButton::clicked, this, &FB_40::resetForm);
    connect(c_xls, &QCheckBox::toggled, this, &FB_40::exportToggled);
    connect(ms_tmp, &Grid::cellDoubleClicked, this, [this](int row, int) { editEntry(row); });

    // Load: wheel scrolling, the account's locations, an empty list and result.
    wheel_hook(ms);
    location_fill(m_ctx, t_location);
    ms_tmp_init();
    ms_clear();
    ctx.forms().add(this);
}

FB_40::~FB_40()
{
    wheel_unhook(ms);
    // Nobody else can read this form's entries; they go with it rather than pile up.
    Db& db = m_ctx.db();
    // A delete run inside a transaction that is still open would join that transaction's commit or
    // rollback, so it is skipped then, as it is when the database is closed.
    if (db.isOpen() && !db.inTransaction())
        db.exec(QStringLiteral("DELETE FROM LK_TMP WHERE ses = ?"), {m_ses});
}

void FB_40::frm_unload()
{
    closeFormWindow(this);
}

void FB_40::ms_tmp_init()
{
    ms_tmp->clearAll();
    ms_tmp->setCols(kTmpCols);
    // The list has a fixed kMaxEntries rows below the header; removeEntry keeps that number.
    ms_tmp->setRows(kMaxEntries + 1);
    ms_tmp->setAllAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ms_tmp->setColAlignment(kTmpCnt, Qt::AlignRight | Qt::AlignVCenter);
    for (int r = 1; r <= kMaxEntries; ++r)
        ms_tmp->setRowHeight(r, 400);
    ms_tmp->setHeaderHeight(500);
    const char* const headers[kTmpCols] = {"", "수 량", "코 드", "명 칭"};
    const int widths[kTmpCols] = {0, m_ctx.row_cnt - 200, m_ctx.row_cod, m_ctx.row_nam};
    for (int c = 0; c < kTmpCols; ++c) {
        ms_tmp->setText(0, c, QString::fromUtf8(headers[c]));
        // A negative configured width becomes 0.
        ms_tmp->setColWidth(c, std::max(0, widths[c]));
    }
}

void FB_40::ms_clear()
{
    ms->clearAll();
}

void FB_40::ms_width()
{
    if (ms->rows() == 0)
        return;
    const AppContext& c = m_ctx;
    // Columns 0 and 4 (group) are hidden; column 9, the remark, gets what col_rest returns.
    const int widths[9] = {0, c.row_cnt, c.row_cnt, c.row_cnt, 0, c.row_cod, c.row_nam, c.row_kyu, c.row_dan};
    for (int col = 0; col < 9 && col < ms->cols(); ++col)
        ms->setColWidth(col, widths[col]);
    if (ms->cols() > 9)
        ms->setColWidth(9, int(std::lround(col_rest(ms, 9))));
}

int FB_40::entryCount() const
{
    int n = 0;
    // Every filled row anywhere in the list is counted, not only a leading run.
    for (int r = 1; r < ms_tmp->rows(); ++r)
        if (!ms_tmp->text(r, kTmpCod).isEmpty())
            ++n;
    return n;
}

void FB_40::takeItem(const PickedItem& item)
{
    // The scan stops at the first empty row or at a duplicate; when all kMaxEntries rows hold
    // other products, nothing is added.
    for (int r = 1; r <= kMaxEntries && r < ms_tmp->rows(); ++r) {
        const QString cod = ms_tmp->text(r, kTmpCod);
        if (cod.isEmpty()) {
            // A new entry starts with quantity 1.
            ms_tmp->setText(r, kTmpCnt, QStringLiteral("1"));
            ms_tmp->setText(r, kTmpCod, item.cod);
            ms_tmp->setText(r, kTmpNam, item.nam);
            la_cnt->setText(QString::number(entryCount()));
            return;
        }
        // Both codes are as the item table spells them: one spelling is one product, and
        // two products never share one.
        if (cod == item.cod)
            return;
    }
}

void FB_40::searchProducts()
{
    if (t_location->currentText() == kNoLocation) {
        msg_info(m_ctx, QStringLiteral("관리그룹이 존재하지 않습니다!"));
        return;
    }
    t_ser->setText(txt_clean(t_ser->text()));
    pop_pdt(m_ctx, *this, t_ser->text(), 1, t_location->currentText());
}

void FB_40::editEntry(int row)
{
    // Empty rows open nothing.
    if (row < 1 || row >= ms_tmp->rows() || ms_tmp->text(row, kTmpCod).isEmpty())
        return;
    auto* d = new POP05_chk(m_ctx, *this, this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    // t_row carries the list row the popup works on.
    d->t_row->setText(QString::number(row));
    d->t_cod->setText(ms_tmp->text(row, kTmpCod));
    d->t_nam->setText(ms_tmp->text(row, kTmpNam));
    d->t_cnt->setText(ms_tmp->text(row, kTmpCnt));
    m_ctx.ui().execModal(d);
}

void FB_40::setQuantity(int row, const QString& text)
{
    // The text is stored as given; writeEntries checks it before use.
    if (row >= 1 && row < ms_tmp->rows())
        ms_tmp->setText(row, kTmpCnt, text);
}

// The entries below move up and the list keeps its hundred rows.
void FB_40::removeEntry(int row)
{
    if (row < 1 || row >= ms_tmp->rows())
        return;
    // The rows below move up and a blank row is added at the end.
    ms_tmp->removeRow(row);
    const int r = ms_tmp->addRow({});
    ms_tmp->setRowHeight(r, 400);
    la_cnt->setText(QString::number(entryCount()));
}

void FB_40::resetForm()
{
    t_ser->clear();
    // LK_TMP is not touched here; writeEntries clears the session's rows before each calculation.
    ms_tmp_init();
    ms_clear();
    c_xls->setChecked(false);
    la_inf->setText(kWaiting);
    la_cnt->setText(QStringLiteral("0"));
}

FB_40::Query FB_40::requirementQuery(const Db& db, const QString& session, const QString& location)
{
    // Qsub01 gives each component of the session's products once; per component the
    // need sums the session's lines, and the stock is one sum over the (grp, cod, ...)
    // index that covers the quantities, so no movement row is read from the table.
    return {QStringLiteral(
                "SELECT '' AS x0,"
                " (SELECT SUM(k.cnt * q.cnt) FROM LK1 k INNER JOIN LK_TMP q ON q.cod = k.mcod"
                "  WHERE q.ses = s.ses AND k.scod = s.cod) AS need,"
                " COALESCE((SELECT SUM(z.ipt_cnt - z.cht_cnt) FROM TC1 z WHERE z.grp = ? AND z.cod = p.cod), 0)"
                " AS stc,"
                " 0 AS sho, p.gbn, p.cod, p.nam, p.kyu, p.dan, p.big"
                " FROM Qsub01 s INNER JOIN TB2 p ON p.cod = s.cod"
                " WHERE s.ses = ?"
                " ORDER BY ")
                + textmatch::orderKeys(db, {QStringLiteral("p.gbn"), QStringLiteral("p.cod")}),
            {location, session}};
}

bool FB_40::writeEntries(QString* error)
{
    Db& db = m_ctx.db();
    // The old session rows go and the new ones come in under one transaction, so a failure commits
    // neither step.
    Transaction tx(db);
    if (!tx.ok()) {
        *error = tx.error();
        return false;
    }
    if (db.exec(QStringLiteral("DELETE FROM LK_TMP WHERE ses = ?"), {m_ses}) < 0) {
        *error = db.lastError();
        return false;
    }
    // The quantity is the one the list shows, rounded as shown. The entries go in one
    // statement: on a server each statement is a round trip the user waits for.
    QVariantList values;
    int entries = 0;
    for (int r = 1; r <= kMaxEntries && r < ms_tmp->rows(); ++r) {
        const QString cod = ms_tmp->text(r, kTmpCod);
        if (cod.isEmpty())
            continue;
        bool ok = false;
        const double cnt = parseNum(ms_tmp->text(r, kTmpCnt), &ok);
        // !(cnt > 0) refuses zero, negative values and NaN alike; one bad entry stops the whole
        // write and names its code.
        if (!ok || !(cnt > 0)) {
            *error = QStringLiteral("[") + cod + QStringLiteral("] 수량을 확인하세요!");
            return false;
        }
        // Four values per entry, in the placeholder order cod, nam, cnt, ses.
        values << cod << ms_tmp->text(r, kTmpNam) << cnt << m_ses;
        ++entries;
    }
    if (entries > 0) {
        // For example 3 entries give one VALUES group plus two more, twelve placeholders for
        // twelve values.
        QString sql = QStringLiteral("INSERT INTO LK_TMP (cod, nam, cnt, ses) VALUES (?, ?, ?, ?)");
        for (int i = 1; i < entries; ++i)
            sql += QStringLiteral(", (?, ?, ?, ?)");
        if (db.exec(sql, values) < 0) {
            *error = db.lastError();
            return false;
        }
    }
    if (!tx.commit()) {
        *error = tx.error();
        return false;
    }
    return true;
}

bool FB_40::fillResult(QString* error)
{
    // The headers and alignment are set after fillFromQuery has filled the grid.
    ms->setAllAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ms->setHeaderHeight(500);
    for (int c : {kNeed, kStock, kShort})
        ms->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    const char* const headers[kResCols] = {"",         "소요량",   "현재고",   "과부족",   "품목구분",
                                           "코    드", "명    칭", "규    격", "단    위", "비    고"};
    for (int c = 0; c < kResCols && c < ms->cols(); ++c)
        ms->setText(0, c, QString::fromUtf8(headers[c]));
    const int dot = m_ctx.cfg_dot_cnt;
    bool good = true;
    ms->setRedraw(false);
    // Shortage is stock minus need, for example need 4 and stock 2.5 give -1.5; a negative figure
    // means too little is in stock.
    for (int r = 1; r < ms->rows(); ++r) {
        bool needOk = false;
        bool stockOk = false;
        const double need = parseNum(ms->text(r, kNeed), &needOk);
        const double stock = parseNum(ms->text(r, kStock), &stockOk);
        // The first row that is not numeric stops the formatting and is named by its code in
        // column 5.
        if (!needOk || !stockOk) {
            *error = QStringLiteral("[") + ms->text(r, 5) + QStringLiteral("] 수량이 숫자가 아닙니다.");
            good = false;
            break;
        }
        ms->setText(r, kNeed, fmtNum(need, dot));
        ms->setText(r, kStock, fmtNum(stock, dot));
        ms->setText(r, kShort, fmtNum(stock - need, dot));
        ms->setRowHeight(r, 400);
    }
    ms->setRedraw(true);
    return good;
}

void FB_40::calculate()
{
    // Nothing is written when no product is listed.
    if (entryCount() == 0) {
        msg_info(m_ctx, QStringLiteral("처리할 대상제품이 없습니다!"));
        return;
    }
    Db& db = m_ctx.db();
    if (!db.db_open()) {
        msg_no_connection(m_ctx);
        return;
    }
    QString error;
    // The rows must be in LK_TMP before the query, which reads them through the session key.
    if (!writeEntries(&error)) {
        msg_err(m_ctx, kLoadFailed, error);
        return;
    }
    const Query q = requirementQuery(m_ctx.db(), m_ses, t_location->currentText());
    const int n = ms->fillFromQuery(db, q.sql, q.params);
    if (n < 0) {
        // A query that failed must not pass for "no material needed".
        const QString why = ms->lastError();
        ms_clear();
        la_inf->setText(kLoadFailed);
        msg_err(m_ctx, kLoadFailed, why);
        return;
    }
    if (n == 0) {
        // A result left from an earlier list would read as this list's.
        ms_clear();
        la_inf->setText(kNothingFound);
        return;
    }
    // The count of materials found is shown before formatting, so a formatting failure still
    // clears the grid afterwards.
    la_inf->setText(QStringLiteral("검색건수: ") + fmtNum(n, 0) + QStringLiteral("건"));
    if (!fillResult(&error)) {
        ms_clear();
        msg_err(m_ctx, kLoadFailed, error);
        return;
    }
    ms_width();
}

void FB_40::exportToggled(bool on)
{
    runTickedExport(m_ctx, c_xls, on, [this] { xls_list(m_ctx, this, objectName()); });
}

void FB_40::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int W = pxToTw(width());
    const int H = pxToTw(height());
    // Left side first: fm_grd follows the window height and ms_tmp follows fm_grd; then the right
    // panel takes the width left beside fm_mnu.
    setHeightTw(fm_grd, H - pxToTw(fm_grd->y()) - 80);
    setHeightTw(ms_tmp, pxToTw(fm_grd->height()) - pxToTw(ms_tmp->y()) - 120);
    setWidthTw(fm_det, W - pxToTw(fm_mnu->width()) - 310);
    setHeightTw(fm_det, H - 80);
    setWidthTw(ms, pxToTw(fm_det->width()) - 240);
    setHeightTw(ms, pxToTw(fm_det->height()) - pxToTw(ms->y()) - 120);
    // la_inf fills the panel to the right of the checkbox, which takes 2500 twips plus a margin.
    setWidthTw(la_inf, pxToTw(fm_det->width()) - 2500 - 120);
    setWidthTw(Line1, pxToTw(ms->width()) + 80 - 120);
    ms_width();
}

bool FB_40::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == t_ser && searchBoxHandled(event, t_ser, [this] { searchProducts(); }))
        return true;
    return QWidget::eventFilter(watched, event);
}
