#include "common/entry_dialog.h"

#include "common/app_context.h"
#include "common/date_box.h"
#include "common/grid.h"
#include "common/list_form.h"
#include "common/messages.h"
#include "common/text.h"
#include "common/twips.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

EntryDialog::EntryDialog(AppContext& ctx, const QString& formName, Direction dir, int itemLevel, Kind kind,
                         QWidget* parent)
    // The correction's grid side reaches 120 twips further right than the batch dialogs'.
    : ColumnGridDialog(ctx, formName, 7800, kind == Kind::Correction ? 460 : 580, parent), m_dir(dir),
      m_level(itemLevel), m_kind(kind)
{
    const bool in = dir == Direction::In;
    m_dateFamily = kind == Kind::Correction ? DateFamily::Correction : in ? DateFamily::Receipt : DateFamily::Issue;
    if (in)
        m_partnerUse = m_level == 1 && kind == Kind::Single ? PartnerUse::ProductReceipt : PartnerUse::Receipt;
    else
        m_partnerUse = kind == Kind::Edit ? PartnerUse::IssueEdit : PartnerUse::Issue;
    m_lineRule = in ? (kind == Kind::Single ? LineRule::ProductReceipt : LineRule::Receipt) : LineRule::Issue;
    if (kind == Kind::Correction)
        m_lineRule = LineRule::Correction;
    build();

    // Load: a fresh dialog dated today with an empty pending-line grid.
    saved = 0;
    t_dat->setText(today());
    if (m_kind == Kind::Single)
        ms_clear();
    else
        ms_init();
    la_cnt->setText(QStringLiteral("0"));
    t_cst->clear();
    clearLineBoxes();
    if (m_kind == Kind::Correction)
        t_cst->setText(kCorrectionPartner);
}

QString EntryDialog::figureWord() const
{
    if (m_kind == Kind::Correction)
        return QStringLiteral("수정");
    return m_dir == Direction::In ? QStringLiteral("입고") : QStringLiteral("출고");
}

void EntryDialog::build()
{
    const bool correction = m_kind == Kind::Correction;
    const QString word = figureWord();
    t_idx = new QLineEdit(fm_mnu);
    t_idx->setObjectName(QStringLiteral("t_idx"));
    t_idx->hide();
    t_act = new QLineEdit(fm_mnu);
    t_act->setObjectName(QStringLiteral("t_act"));
    t_act->hide();

    t_dat = addStrip("t_dat", word + QStringLiteral("일자"), 240, true, &la_dat);
    la_dat->setObjectName(QStringLiteral("la_dat"));
    makeDateBox(t_dat);
    // A correction's partner is fixed and it searches no item: both stay locked.
    t_cst = addStrip("t_cst", QStringLiteral("거래처명"), 720, !correction);

    auto* panel = new QFrame(fm_dat);
    panel->setObjectName(QStringLiteral("Picture2"));
    panel->setStyleSheet(QStringLiteral("#Picture2 { background: rgb(128,128,128); }"));
    placeTw(panel, 120, 1200, 5400, 1500);
    Label9 = new QLabel(correction ? QStringLiteral("품목을 검색하세요! (품목코드/품목명/규격으로 검색)")
                                   : QStringLiteral("품목을 검색하세요! (코드/명칭/규격으로 검색)"),
                        panel);
    Label9->setObjectName(QStringLiteral("Label9"));
    Label9->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    placeTw(Label9, 240, 180, 5000, 300);
    t_ser = new QLineEdit(panel);
    t_ser->setObjectName(QStringLiteral("t_ser"));
    QFont big = t_ser->font();
    big.setPointSizeF(14.25);
    big.setBold(true);
    t_ser->setFont(big);
    placeTw(t_ser, 360, 600, 4695, 600);
    if (correction) {
        t_ser->setEnabled(false);
        t_ser->setFocusPolicy(Qt::NoFocus);
    }

    t_now = addStrip("t_now", QStringLiteral("현재재고"), 2880, false, &la_now);
    la_now->setObjectName(QStringLiteral("la_now"));
    t_gbn = addStrip("t_gbn", QStringLiteral("구    분"), 3360, false);
    t_cod = addStrip("t_cod", QStringLiteral("코    드"), 3840, false);
    t_nam = addStrip("t_nam", QStringLiteral("명    칭"), 4320, false);
    t_kyu = addStrip("t_kyu", QStringLiteral("규    격"), 4800, false);
    t_dan = addStrip("t_dan", QStringLiteral("단    위"), 5280, false);
    t_cnt = addStrip("t_cnt", word + QStringLiteral("수량"), 5760, true, &la_cnta);
    la_cnta->setObjectName(QStringLiteral("la_cnta"));
    t_mon = addStrip("t_mon", word + QStringLiteral("단가"), 6240, true, &Label3);
    Label3->setObjectName(QStringLiteral("Label3"));
    t_tot = addStrip("t_tot", QStringLiteral("합계금액"), 6720, false);
    t_big = addStrip("t_big", QStringLiteral("비    고"), 7200);
    for (QLineEdit* e : {t_now, t_cnt, t_mon, t_tot})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The strip's style sheet sets the text colour, and a style sheet wins over the
    // palette: the figures the user types get their orange the same way.
    for (QLineEdit* e : {t_cnt, t_mon})
        e->setStyleSheet(QStringLiteral("background: white; color: rgb(255,128,0);"));

    fm_inf = new QFrame(fm_grd);
    fm_inf->setObjectName(QStringLiteral("fm_inf"));
    placeTw(fm_inf, 120, 120, 8760, 615);
    Picture1_15 = new QLabel(QStringLiteral("LOCATION INF"), fm_inf);
    Picture1_15->setObjectName(QStringLiteral("Picture1_15"));
    Picture1_15->setStyleSheet(QStringLiteral("color: rgb(192,64,0); font-weight: bold;"));
    placeTw(Picture1_15, 120, 120, 1800, 375);
    t_location = new QComboBox(fm_inf);
    t_location->setObjectName(QStringLiteral("t_location"));
    QFont lf = t_location->font();
    lf.setPointSize(12);
    lf.setBold(true);
    t_location->setFont(lf);
    placeTw(t_location, 2040, 120, 6000, 375);
    addGrid();
    // The hundred lines are slots: the grid is a Tab stop only while a pending line is in
    // it (an edit dialog's never holds one).
    if (m_kind != Kind::Single)
        ms->setKeyCol(6);

    setEnterChain({t_dat, t_cst, t_ser, t_cnt, t_mon, t_big}, cmd_chk);
    // Tab walks the same way as Enter, and the dialog opens in the date box.
    QWidget* tabs[] = {t_dat, t_cst, t_ser, t_cnt, t_mon, t_big, cmd_chk, cmd_can};
    for (size_t i = 1; i < std::size(tabs); ++i)
        setTabOrder(tabs[i - 1], tabs[i]);
    t_dat->setFocus();
    for (QLineEdit* e : {t_cst, t_ser})
        e->installEventFilter(this);
    connect(t_cnt, &QLineEdit::textChanged, this, &EntryDialog::updateAmount);
    connect(t_mon, &QLineEdit::textChanged, this, &EntryDialog::updateAmount);
    connect(cmd_chk, &QToolButton::clicked, this, &EntryDialog::save);
    connect(ms, &Grid::cellDoubleClicked, this, [this](int row, int) {
        if (m_kind == Kind::Batch)
            removeLine(row);
    });
}

QString EntryDialog::location() const
{
    return t_location->currentText();
}

int EntryDialog::pendingCount() const
{
    bool ok = false;
    const double n = parseNum(la_cnt->text(), &ok);
    return ok ? int(n) : 0;
}

void EntryDialog::setPendingCount(int n)
{
    la_cnt->setText(fmtNum(n, 0));
}

QVector<MovementLine> EntryDialog::pendingLines() const
{
    QVector<MovementLine> lines;
    for (int r = 1; r < ms->rows(); ++r) {
        if (ms->text(r, 6).isEmpty())
            continue;
        MovementLine l;
        bool ok = false;
        l.cod = ms->text(r, 6);
        l.cnt = parseNum(ms->text(r, 2), &ok);
        l.mon = parseNum(ms->text(r, 3), &ok);
        l.tot = parseNum(ms->text(r, 4), &ok);
        l.big = ms->text(r, 10);
        lines.append(l);
    }
    return lines;
}

void EntryDialog::ms_clear()
{
    ms->clearAll();
}

void EntryDialog::ms_init()
{
    const QString word = figureWord();
    ms_clear();
    ms->setCols(11);
    ms->setRows(kMaxLines + 1);
    for (int r = 1; r <= kMaxLines; ++r)
        ms->setRowHeight(r, 400);
    ms->setHeaderHeight(500);
    ms->setAllAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ms->setColAlignment(1, Qt::AlignCenter);
    for (int c = 2; c <= 4; ++c)
        ms->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    const QStringList headers{QString(),
                              QStringLiteral("구분"),
                              word + QStringLiteral("수량"),
                              word + QStringLiteral("단가"),
                              QStringLiteral("합계금액"),
                              QStringLiteral("구    분"),
                              QStringLiteral("코    드"),
                              QStringLiteral("명    칭"),
                              QStringLiteral("규    격"),
                              QStringLiteral("단위"),
                              QStringLiteral("비    고")};
    for (int c = 0; c < headers.size(); ++c)
        ms->setText(0, c, headers[c]);
    ms_width();
}

void EntryDialog::ms_width()
{
    if (ms->rows() == 0)
        return;
    const AppContext& c = ctx();
    const int widths[] = {0, c.row_no, c.row_cnt, c.row_mon, c.row_mon, c.row_gbn, c.row_cod, c.row_nam, c.row_kyu, c.row_dan};
    for (int i = 0; i < 10 && i < ms->cols(); ++i)
        ms->setColWidth(i, widths[i]);
    if (ms->cols() > 10)
        ms->setColWidth(10, int(std::lround(col_rest(ms, 10))));
}

void EntryDialog::clearLineBoxes()
{
    for (QLineEdit* e : {t_ser, t_now, t_gbn, t_cod, t_nam, t_kyu, t_dan, t_cnt, t_mon, t_tot, t_big})
        e->clear();
}

double EntryDialog::figure(QLineEdit* box, bool* ok) const
{
    for (const LoadedFigure& f : m_loaded)
        if (f.box == box && box->text() == f.shown) {
            if (ok)
                *ok = true;
            return f.stored;
        }
    bool read = false;
    const double v = parseNum(box->text(), &read);
    if (ok)
        *ok = read;
    return v;
}

Found EntryDialog::loadMovement(qint64 idx)
{
    const bool in = m_dir == Direction::In;
    const QString sql = in ? QStringLiteral("SELECT m.idx, m.dat, m.cst, m.cod, m.ipt_cnt AS cnt, m.ipt_mon AS mon,"
                                            " m.ipt_tot AS tot, m.big, i.gbn, i.nam, i.kyu, i.dan")
                           : QStringLiteral("SELECT m.idx, m.dat, m.cst, m.cod, m.cht_cnt AS cnt, m.cht_mon AS mon,"
                                            " m.cht_tot AS tot, m.big, i.gbn, i.nam, i.kyu, i.dan");
    Recordset r;
    const Found found = db().query(sql + QStringLiteral(" FROM TC1 m LEFT JOIN TB2 i ON i.cod = m.cod"
                                                        " WHERE m.idx = ? AND m.chk = ?"),
                                   {QVariant(qlonglong(idx)), chkText(m_dir)}, &r);
    if (found != Found::Row)
        return found;
    const int dotCnt = ctx().cfg_dot_cnt;
    const int dotMon = ctx().cfg_dot_mon;
    m_loaded.clear();
    m_loading = true;
    t_idx->setText(QString::number(idx));
    t_dat->setText(r.text(QStringLiteral("dat")));
    t_cst->setText(r.text(QStringLiteral("cst")));
    t_ser->clear();
    t_gbn->setText(r.text(QStringLiteral("gbn")));
    t_cod->setText(r.text(QStringLiteral("cod")));
    t_nam->setText(r.text(QStringLiteral("nam")));
    t_kyu->setText(r.text(QStringLiteral("kyu")));
    t_dan->setText(r.text(QStringLiteral("dan")));
    // The amount box is written last: filling quantity and price recomputes it.
    const struct {
        QLineEdit* box;
        const char* column;
        int decimals;
    } figures[] = {{t_cnt, "cnt", dotCnt}, {t_mon, "mon", dotMon}, {t_tot, "tot", dotMon}};
    for (const auto& f : figures) {
        LoadedFigure l;
        l.box = f.box;
        l.stored = r.number(QLatin1String(f.column));
        l.shown = fmtNum(l.stored, f.decimals);
        f.box->setText(l.shown);
        m_loaded.append(l);
    }
    m_loading = false;
    t_big->setText(r.text(QStringLiteral("big")));
    t_now->setText(fmtNum(stc_all(db(), t_cod->text()), dotCnt));
    la_cnt->setText(QStringLiteral("1"));
    return found;
}

void EntryDialog::updateAmount()
{
    if (m_loading)
        return;
    // The stored figures hold only while nothing is changed (a remark-only edit keeps
    // them exactly). Once the quantity or the price is typed, the figures on screen rule,
    // the untouched one included, so the stored price and amount are the ones shown and
    // agree with each other, as in a new line.
    if (!untouched(t_cnt) || !untouched(t_mon))
        m_loaded.clear();
    bool okCnt = false;
    bool okMon = false;
    const double cnt = figure(t_cnt, &okCnt);
    const double mon = figure(t_mon, &okMon);
    // While either box holds no number, or the amount would pass what a figure holds,
    // the amount keeps its last text; the save refuses it.
    if (!okCnt || !okMon)
        return;
    const double tot = lineAmount(cnt, mon, ctx().cfg_dot_mon);
    if (!figureInRange(tot))
        return;
    t_tot->setText(fmtNum(tot, ctx().cfg_dot_mon));
}

QString EntryDialog::failureText() const
{
    return m_kind == Kind::Edit ? QStringLiteral("수정실패!") : QStringLiteral("등록실패!");
}

bool EntryDialog::refuseAt(const RuleCheck& check, QWidget* focus)
{
    if (check.ok)
        return true;
    if (check.failed) {
        // The look-up did not run: the box is not at fault, so the focus stays.
        msg_err(ctx(), failureText(), check.error);
        return false;
    }
    if (!check.message.isEmpty())
        msg_info(ctx(), check.message);
    if (focus && focus->isEnabled())
        focus->setFocus();
    return false;
}

bool EntryDialog::checkPendingLines()
{
    if (pendingCount() > 0)
        return true;
    msg_info(ctx(), QStringLiteral("등록할 내용이 존재하지 않습니다!"));
    return false;
}

bool EntryDialog::checkDate()
{
    // A date that is no date sends the user to the box; a closed period leaves the focus.
    return refuseAt(checkEntryDate(db(), m_dateFamily, t_dat->text()), isDateText(t_dat->text()) ? nullptr : t_dat);
}

bool EntryDialog::checkPartnerBox()
{
    m_partner = checkPartner(db(), m_partnerUse, t_cst->text(), location());
    return refuseAt(m_partner, t_cst);
}

bool EntryDialog::checkItemBox(QWidget* focus)
{
    // The lines carry the code as the item list spells it, whatever letter case reached the box.
    QString spelled;
    const RuleCheck c = checkItem(db(), t_cod->text(), m_level, &spelled);
    if (c.ok && !spelled.isEmpty())
        t_cod->setText(spelled);
    return refuseAt(c, focus);
}

bool EntryDialog::untouched(QLineEdit* box) const
{
    for (const LoadedFigure& f : m_loaded)
        if (f.box == box && box->text() == f.shown)
            return true;
    return false;
}

QString EntryDialog::figureText(QLineEdit* box) const
{
    // A loaded figure is checked as stored: 0.004 shown as "0.00" is still a quantity.
    for (const LoadedFigure& f : m_loaded)
        if (f.box == box && box->text() == f.shown)
            return QString::number(f.stored, 'g', 17);
    return box->text();
}

bool EntryDialog::checkQuantityBox(double* value)
{
    // A stored quantity left as loaded is the row's own and is not judged by its rounding.
    const int places = untouched(t_cnt) ? kUnrounded : ctx().cfg_dot_cnt;
    return refuseAt(checkQuantity(m_lineRule, figureText(t_cnt), places, value), t_cnt);
}

bool EntryDialog::checkPriceBox(double* value)
{
    return refuseAt(checkPrice(m_lineRule, figureText(t_mon), value), t_mon);
}

bool EntryDialog::checkAmountBox()
{
    return refuseAt(checkAmount(m_lineRule, figure(t_cnt), figure(t_mon), ctx().cfg_dot_mon), t_mon);
}

bool EntryDialog::addLine()
{
    t_big->setText(txt_clean(t_big->text()));
    double cnt = 0;
    double mon = 0;
    if (!checkItemBox(t_ser) || !checkQuantityBox(&cnt) || !checkPriceBox(&mon)
        || !refuseAt(checkAmount(m_lineRule, cnt, mon, ctx().cfg_dot_mon), t_mon))
        return false;
    int row = -1;
    for (int r = 1; r < ms->rows(); ++r)
        if (ms->text(r, 6).isEmpty()) {
            row = r;
            break;
        }
    // A full grid takes no further line; the user saves or removes one first.
    if (row < 0)
        return false;
    const int dotCnt = ctx().cfg_dot_cnt;
    const int dotMon = ctx().cfg_dot_mon;
    const MovementLine line = pendingLine(t_cod->text(), cnt, mon, t_big->text(), dotCnt, dotMon);
    const MovementKind kind = m_dir == Direction::In ? MovementKind::Receipt : MovementKind::Issue;
    // The kind follows the quantity the grid shows and the save stores.
    ms->setText(row, 1, movementGbn(kind, line.cnt));
    ms->setText(row, 2, fmtNum(line.cnt, dotCnt));
    ms->setText(row, 3, fmtNum(line.mon, dotMon));
    ms->setText(row, 4, fmtNum(line.tot, dotMon));
    ms->setText(row, 5, t_gbn->text());
    ms->setText(row, 6, t_cod->text());
    ms->setText(row, 7, t_nam->text());
    ms->setText(row, 8, t_kyu->text());
    ms->setText(row, 9, t_dan->text());
    ms->setText(row, 10, t_big->text());
    clearLineBoxes();
    setPendingCount(pendingCount() + 1);
    t_ser->setFocus();
    return true;
}

void EntryDialog::removeLine(int row)
{
    if (ms->rows() == 0 || row < 1 || row >= ms->rows())
        return;
    const QString cod = ms->text(row, 6);
    if (cod.isEmpty())
        return;
    if (!msg_ask(ctx(), QStringLiteral("[") + cod + QStringLiteral("]항목을 삭제하시겠습니까?")))
        return;
    ms->removeRow(row);
    // The grid keeps its hundred lines.
    const int added = ms->addRow({});
    ms->setRowHeight(added, 400);
    setPendingCount(std::max(0, pendingCount() - 1));
    t_ser->setFocus();
}

void EntryDialog::partnerSearch()
{
    t_cst->setText(txt_clean(t_cst->text()));
    pop_cst(ctx(), *this, t_cst->text(), location());
}

void EntryDialog::itemSearch()
{
    t_ser->setText(txt_clean(t_ser->text()));
    pop_pdt(ctx(), *this, t_ser->text(), m_level, location());
}

void EntryDialog::takePartner(const QString& name)
{
    t_cst->setText(name);
    t_ser->setFocus();
}

void EntryDialog::takeItem(const PickedItem& item)
{
    t_now->setText(item.now);
    t_gbn->setText(item.gbn);
    t_cod->setText(item.cod);
    t_nam->setText(item.nam);
    t_kyu->setText(item.kyu);
    t_dan->setText(item.dan);
    t_mon->setText(item.mon);
    // Another item is a change even when its price reads like the loaded one.
    m_loaded.clear();
    updateAmount();
    itemTaken();
    t_cnt->setFocus();
}

bool EntryDialog::saveChecks()
{
    switch (m_kind) {
    case Kind::Batch: {
        if (!checkPendingLines() || !checkConnection() || !checkDate() || !checkPartnerBox())
            return false;
        if (m_dir == Direction::Out && m_partner.transfer) {
            QVector<double> quantities;
            for (const MovementLine& l : pendingLines())
                quantities.append(l.cnt);
            if (!refuseAt(checkTransferLines(quantities), nullptr))
                return false;
        }
        return extraChecks();
    }
    case Kind::Edit:
        t_big->setText(txt_clean(t_big->text()));
        return checkConnection() && checkDate() && checkPartnerBox() && checkItemBox(t_ser) && checkQuantityBox()
               && checkPriceBox() && checkAmountBox() && extraChecks();
    case Kind::Single:
        return checkConnection() && checkDate() && checkPartnerBox() && checkItemBox(t_ser) && checkQuantityBox()
               && checkPriceBox() && checkAmountBox() && extraChecks();
    case Kind::Correction:
        // The item came from the opener's list; a failed check leaves the focus, there is
        // no box to mend it in. A correction must say why.
        t_big->setText(txt_clean(t_big->text()));
        if (!checkConnection() || !checkDate() || !checkItemBox(nullptr) || !checkQuantityBox() || !checkPriceBox()
            || !checkAmountBox())
            return false;
        if (t_big->text().isEmpty()) {
            msg_info(ctx(), QStringLiteral("재고수정시에는 비고란에 코멘트를 달아주세요!"));
            t_big->setFocus();
            return false;
        }
        return extraChecks();
    }
    return false;
}

QString EntryDialog::confirmText() const
{
    const QString n = fmtNum(m_kind == Kind::Batch ? pendingCount() : std::max(1, pendingCount()), 0);
    if (m_kind == Kind::Edit)
        return QStringLiteral("작성된 [") + n + QStringLiteral("]건의 품목을 수정하시겠습니까?");
    return QStringLiteral("작성된 [") + n + QStringLiteral("]건의 품목을 등록하시겠습니까?");
}

MovementWrite EntryDialog::writeSave()
{
    const QString partner = m_partner.name.isEmpty() ? t_cst->text() : m_partner.name;
    if (m_kind == Kind::Edit) {
        MovementEdit e;
        e.idx = t_idx->text().toLongLong();
        e.dir = m_dir;
        e.dat = t_dat->text();
        e.cst = partner;
        e.cod = t_cod->text();
        e.cnt = figure(t_cnt);
        e.mon = figure(t_mon);
        e.tot = figure(t_tot);
        e.big = t_big->text();
        e.usr = ctx().usr_nam;
        return updateMovement(db(), e, m_dateFamily);
    }
    if (m_kind == Kind::Correction) {
        MovementLine line;
        line.cod = t_cod->text();
        line.cnt = figure(t_cnt);
        line.mon = figure(t_mon);
        line.tot = figure(t_tot);
        line.big = t_big->text();
        return saveBatch(db(), EntryKind::Correction, location(), t_dat->text(), kCorrectionPartner, {line},
                         ctx().usr_nam, QString(), m_dateFamily);
    }
    if (m_kind == Kind::Batch) {
        EntryKind kind = EntryKind::Receipt;
        if (m_dir == Direction::Out)
            kind = m_partner.transfer ? EntryKind::Transfer : EntryKind::Issue;
        return saveBatch(db(), kind, location(), t_dat->text(), partner, pendingLines(), ctx().usr_nam, QString(),
                         m_dateFamily);
    }
    MovementWrite w;
    w.status = MovementWrite::Failed;
    w.error = QStringLiteral("no write for this dialog");
    return w;
}

void EntryDialog::save()
{
    if (!saveChecks())
        return;
    if (!msg_ask(ctx(), confirmText()))
        return;
    const MovementWrite w = writeSave();
    switch (w.status) {
    case MovementWrite::Done:
        saved = 1;
        afterSave();
        return;
    case MovementWrite::Refused:
        // The reason first: what the dialog shows afterwards may raise a message of its own
        // (a product deleted meanwhile has no bill of materials left to show).
        msg_info(ctx(), w.message);
        writeRefused();
        return;
    case MovementWrite::Failed:
        // Nothing of the batch was stored; the lines stay for another try.
        msg_err(ctx(), failureText(), w.error);
        return;
    }
}

void EntryDialog::afterSave()
{
    if (m_kind == Kind::Edit || m_kind == Kind::Correction) {
        accept();
        return;
    }
    t_dat->setText(today());
    if (m_kind == Kind::Batch)
        ms_init();
    else
        ms_clear();
    la_cnt->setText(QStringLiteral("0"));
    t_cst->clear();
    clearLineBoxes();
    t_dat->setFocus();
}

bool EntryDialog::refreshOnClose() const
{
    // A dialog the home screen opened has no list behind it.
    return saved > 0 && t_act->text().isEmpty();
}

void EntryDialog::enterPressed(QWidget* box)
{
    if (box == t_cst) {
        partnerSearch();
    } else if (box == t_ser) {
        itemSearch();
    } else if (box == t_big) {
        if (m_kind == Kind::Batch)
            addLine();
        else
            focusNextInChain(box);
    } else {
        focusNextInChain(box);
    }
}

bool EntryDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == t_cst) {
            t_cst->clear();
            return true;
        }
        if (watched == t_ser) {
            clearLineBoxes();
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn && (watched == t_cnt || watched == t_mon)) {
        // Typing replaces the figure rather than adding to it. Selected after the events
        // in hand, since the mouse press of a click that gave the focus would otherwise
        // put the cursor down and undo the selection.
        auto* box = static_cast<QLineEdit*>(watched);
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    return ColumnGridDialog::eventFilter(watched, event);
}

void EntryDialog::resizeEvent(QResizeEvent* event)
{
    ColumnGridDialog::resizeEvent(event);
    setWidthTw(fm_inf, pxToTw(ms->width()));
    setWidthTw(t_location, pxToTw(fm_inf->width()) - 120 - pxToTw(Picture1_15->width()) - 240);
    ms_width();
}
