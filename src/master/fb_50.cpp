#include "master/fb_50.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/messages.h"
#include "common/text.h"
#include "common/workbook_reader.h"
#include "master/item_boxes.h"
#include "master/product_workbook.h"
#include "common/twips.h"
#include "data/movement_rules.h"
#include "data/text_match.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace pw = product_workbook;

namespace {

constexpr int kHeaderTop = 840;
constexpr int kRowStep = 420;
constexpr int kHeaderHeight = 240 + 5 * kRowStep;
constexpr int kColumnWidth = 5400;

// A header price or stock as the workbook gives it: a number above 0, anything else 0.
// One past what the program holds is kept as read, for the save to refuse.
double headerNumber(const QString& text)
{
    double v = 0;
    return readFigure(text, &v) != FigureText::NoNumber && v > 0 ? v : 0;
}

} // namespace

FB_50::FB_50(AppContext& ctx, QWidget* parent) : ImportForm(ctx, QStringLiteral("FB_50"), parent)
{
    setColumns({
        {},
        {QStringLiteral("ERR"), ColWidth::setting(&AppContext::row_no), Qt::AlignCenter},
        {QStringLiteral("자품목코드"), ColWidth::setting(&AppContext::row_cod, 500)},
        {QStringLiteral("소요수량"), ColWidth::setting(&AppContext::row_cnt, 100), Qt::AlignRight},
        {QStringLiteral("자품목명칭"), ColWidth::setting(&AppContext::row_nam, 500)},
        {QStringLiteral("비    고"), ColWidth::setting(&AppContext::row_nam)},
    });

    Frame1 = new QFrame(fm_grd);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    placeTw(Frame1, 120, kHeaderTop, 11415, kHeaderHeight);
    t_pdt_gbn = headerBox("t_pdt_gbn", QStringLiteral("구    분"), 0, 0, false);
    t_cod = headerBox("t_cod", QStringLiteral("코    드"), 0, 1, false);
    t_nam = headerBox("t_nam", QStringLiteral("명    칭"), 0, 2, false);
    t_kyu = headerBox("t_kyu", QStringLiteral("규    격"), 0, 3, false);
    t_dan = headerBox("t_dan", QStringLiteral("단    위"), 0, 4, false);
    t_ipt = headerBox("t_ipt", QStringLiteral("입고단가"), 1, 0, true);
    t_cht = headerBox("t_cht", QStringLiteral("출고단가"), 1, 1, true);
    t_stc = headerBox("t_stc", QStringLiteral("적정재고"), 1, 2, true);
    t_big = headerBox("t_big", QStringLiteral("비    고"), 1, 3, false);
    // The header is what the workbook says; corrections belong in the workbook. The
    // boxes stay readable while out of reach.
    Frame1->setEnabled(false);
    Frame1->setStyleSheet(QStringLiteral("QLineEdit:disabled { color: rgb(64,64,64); background: white; }"));

    // The grid moves below the header.
    const int msTop = kHeaderTop + kHeaderHeight + 120;
    placeTw(ms, 120, msTop, 11415, std::max(600, fm_grd->height() * 15 - msTop - 120));

    frm_load();
}

QLineEdit* FB_50::headerBox(const char* name, const QString& caption, int column, int row, bool number)
{
    const int left = 120 + column * (kColumnWidth + 120);
    const int top = 120 + row * kRowStep;
    auto* label = new QLabel(caption, Frame1);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: rgb(0,64,64); font-weight: bold; background: rgb(224,224,224);"));
    placeTw(label, left, top, 1215, 345);
    auto* box = new QLineEdit(Frame1);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    if (number)
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTw(box, left + 1275, top, kColumnWidth - 1275, 345);
    m_header << box;
    return box;
}

void FB_50::clearHeader()
{
    for (QLineEdit* box : std::as_const(m_header))
        box->clear();
    m_ipt = m_cht = m_stc = 0;
}

int FB_50::firstSheetRow() const
{
    return pw::kFirstLineRow;
}

bool FB_50::rowTaken(const Workbook& wb, int sheetRow) const
{
    return pw::isLine(wb, sheetRow);
}

void FB_50::fillRow(const Workbook& wb, int sheetRow, int row)
{
    const QString cod = pw::cellText(wb, sheetRow, pw::kCodeCol);
    const QString cnt = pw::cellText(wb, sheetRow, pw::kQuantityCol);
    ms->setText(row, 2, cod);
    ms->setText(row, 3, cnt);
    ms->setText(row, 4, txt_clean(pw::cellText(wb, sheetRow, pw::kNameCol)));
    if (!pw::quantityOk(cnt))
        markError(row);
    QString nam;
    QString spelled;
    if (pw::materialName(ctx().db(), cod, &nam, &spelled) == Found::Row) {
        ms->setText(row, 2, spelled);
        ms->setText(row, 4, nam);
    } else
        markError(row);
}

void FB_50::workbookRead(const Workbook& wb)
{
    const pw::Header h = pw::readHeader(wb);
    t_pdt_gbn->setText(h.gbn);
    t_cod->setText(h.cod);
    t_nam->setText(h.nam);
    t_kyu->setText(h.kyu);
    t_dan->setText(h.dan);
    // The boxes show the figures rounded to the configured places; the save stores them
    // as the workbook has them, as every other product save does.
    m_ipt = headerNumber(h.ipt);
    m_cht = headerNumber(h.cht);
    m_stc = headerNumber(h.stc);
    // A figure that is no number above 0 shows as a plain "0", whatever the places.
    auto shown = [](double v, int places) { return v > 0 ? fmtNum(v, places) : QStringLiteral("0"); };
    t_ipt->setText(shown(m_ipt, ctx().cfg_dot_mon));
    t_cht->setText(shown(m_cht, ctx().cfg_dot_mon));
    t_stc->setText(shown(m_stc, ctx().cfg_dot_cnt));
    t_big->setText(h.big);
}

// The checks the frame's save leaves to this form come first, on a fresh connection:
// the header, then whether the product code is still free. A look-up that fails stops
// the save; it never passes for "free".
void FB_50::openAdd()
{
    if (ms->rows() == 0) {
        ImportForm::openAdd(); // tells the user to load (or that the workbook was unreadable)
        return;
    }
    for (QLineEdit* box : {t_pdt_gbn, t_cod, t_nam, t_kyu, t_dan, t_big})
        box->setText(txt_clean(box->text()));
    QString message;
    if (firstRefusedItemName(t_pdt_gbn, t_cod, t_nam, t_dan, &message)) {
        msg_info(ctx(), message);
        return;
    }
    // The save stores the workbook's figures as read: one past what the program holds
    // cannot be saved.
    const double figures[] = {m_ipt, m_cht, m_stc};
    for (int i = 0; i < 3; ++i)
        if (!figureInRange(figures[i])) {
            msg_info(ctx(), itemFigureRefusal(i));
            return;
        }
    Db& db = ctx().db();
    if (!db.db_open()) {
        msg_no_connection(ctx());
        return;
    }
    switch (pw::codeOnFile(db, t_cod->text())) {
    case Found::NoRow:
        break;
    case Found::Row:
        msg_info(ctx(), QStringLiteral("동일한 코드가 존재합니다!"));
        return;
    case Found::Failed:
        msg_err(ctx(), QStringLiteral("프로그램이 자료를 처리하지 못하였습니다!"), db.lastError());
        return;
    }
    // The marked lines and the line count are told before the save reconnects, so a
    // workbook that cannot be saved says why even when the server is away.
    for (int r = 1; r < ms->rows(); ++r)
        if (isMarked(r)) {
            msg_info(ctx(), QStringLiteral("오류 데이터가 존재합니다!"));
            return;
        }
    if (!saveChecks())
        return;
    ImportForm::openAdd();
}

// A product is made of at least two materials; a workbook without lines, or with one,
// is refused.
bool FB_50::saveChecks()
{
    int lines = 0;
    for (int r = 1; r < ms->rows(); ++r)
        if (!ms->text(r, keyColumn()).isEmpty())
            ++lines;
    if (lines >= 2)
        return true;
    msg_info(ctx(), QStringLiteral("자품목코드는 최소 2개 이상입니다!"));
    return false;
}

QString FB_50::duplicateText() const
{
    return QStringLiteral("]중복된 자품목코드가 존재합니다!");
}

RuleCheck FB_50::checkBeforeWrite()
{
    return checkBomOnFile(ctx().db(), QString(), ms->filledTexts(keyColumn()));
}

bool FB_50::writeHeader(QString* error)
{
    Q_UNUSED(error);
    pw::Product p;
    p.gbn = t_pdt_gbn->text();
    p.cod = t_cod->text();
    p.nam = t_nam->text();
    p.kyu = t_kyu->text();
    p.dan = t_dan->text();
    p.big = t_big->text();
    p.ipt = m_ipt;
    p.cht = m_cht;
    p.stc = m_stc;
    return pw::insertProduct(ctx().db(), p);
}

bool FB_50::writeRow(int row, QString* error)
{
    bool ok = false;
    const double cnt = parseNum(ms->text(row, 3), &ok);
    if (!ok) {
        *error = QStringLiteral("수량이 숫자가 아닙니다.");
        return false;
    }
    return pw::insertLine(ctx().db(), t_cod->text(), ms->text(row, 2), cnt);
}

bool FB_50::writeRows(const QVector<int>& rows)
{
    QVariantList values{t_cod->text()};
    for (int r : rows) {
        bool ok = false;
        const double cnt = parseNum(ms->text(r, 3), &ok);
        // writeRow reports it.
        if (!ok)
            return false;
        values << ms->text(r, 2) << cnt;
    }
    // As a line's own insert: the material code as the item list spells it. A code no
    // longer on file adds no line, and writeRow names it.
    Db& db = ctx().db();
    const int n = db.execMany(QStringLiteral("INSERT INTO LK1 (mcod, scod, cnt) SELECT ?, t.cod, v.column2 FROM (VALUES ")
                                  + valueRows(int(rows.size()), QStringLiteral("(?, CAST(? AS DOUBLE PRECISION))"))
                                  + QStringLiteral(") AS v JOIN TB2 t ON t.lev = 0 AND ")
                                  + textmatch::eqTo(db, QStringLiteral("t.cod"), QStringLiteral("v.column1")),
                              values);
    return n == rows.size();
}

void FB_50::findClicked()
{
    clearHeader();
    ImportForm::findClicked();
}

void FB_50::searchDoubleClicked()
{
    clearHeader();
    ImportForm::searchDoubleClicked();
}

void FB_50::resizeEvent(QResizeEvent* event)
{
    ImportForm::resizeEvent(event);
    if (fm_sum->width() > 0)
        Frame1->resize(fm_sum->width(), Frame1->height());
}
