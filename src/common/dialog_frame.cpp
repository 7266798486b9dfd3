/*
 * Provides the common base for add and edit dialogs and two layouts built on it. DialogFrame opens
 * the connection when it is constructed and holds the hidden mode box. Its event filter walks
 * Enter through a chain of boxes, and it refreshes the opener once when it closes. MasterDialog
 * stacks labelled rows in twips. Its save() runs cleaning, the dialog's check hooks, number
 * conversion, the connection check, a question and then the insert or update hook. writeRow wraps
 * a one-row write in a Transaction, and writeStopped keeps a refused check so writeFailed can show
 * it. ColumnGridDialog places a bar, a box column and a grid, and resizes them with the window.
 */
#include "common/dialog_frame.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/keys.h"
#include "common/messages.h"
#include "common/refreshable.h"
#include "common/text.h"
#include "data/movement_rules.h"
#include "common/twips.h"
#include "common/wheel_hook.h"
#include "common/look.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

DialogFrame::DialogFrame(AppContext& ctx, const QString& formName, QWidget* parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(formName);
    // The mode box starts as a hidden child of the dialog, so the opener can write "add" or "edt"
    // into it before the first show; addBarButtons later moves it onto the bar.
    t_chk = new QLineEdit(this);
    t_chk->setObjectName(QStringLiteral("t_chk"));
    t_chk->hide();
    // Whatever the dialog reads as it loads comes through a connection that answers: one
    // the server ended since the last action is opened again here. One that cannot be
    // opened fails those reads, which say so as each dialog does.
    m_ctx.db().db_open();
}

DialogFrame::~DialogFrame() = default;

Db& DialogFrame::db() const
{
    return m_ctx.db();
}

void DialogFrame::withoutModeBox()
{
    // With t_chk null, modeText() returns an empty string and addBarButtons skips the reparenting.
    delete t_chk;
    t_chk = nullptr;
}

QString DialogFrame::modeText() const
{
    // Without a mode box neither "add" nor "edt" matches, so MasterDialog::save does nothing after
    // its connection check.
    return t_chk ? t_chk->text() : QString();
}

void DialogFrame::setOpener(Refreshable* list)
{
    m_opener = list;
    // A list that is a QObject is watched, so a list closed meanwhile is never called.
    if (auto* o = dynamic_cast<QObject*>(list)) {
        // The QPointer becomes null when the list is destroyed; done() tests it before calling
        // ms_list(). A list that is not a QObject is called without that test.
        m_openerGuard = o;
        m_openerIsObject = true;
    } else {
        m_openerGuard = nullptr;
        m_openerIsObject = false;
    }
}

void DialogFrame::done(int result)
{
    // m_closed makes the refresh and closing() run only on the first done(), even when accept and
    // reject both reach it; QDialog::done still runs every time.
    if (!m_closed) {
        m_closed = true;
        if (refreshOnClose() && m_opener && (!m_openerIsObject || m_openerGuard))
            m_opener->ms_list();
        closing();
    }
    QDialog::done(result);
}

void DialogFrame::addBarButtons(QWidget* bar, QStyle::StandardPixmap icon, const QString& tip)
{
    cmd_chk = new QToolButton(bar);
    cmd_chk->setObjectName(QStringLiteral("cmd_chk"));
    cmd_chk->setIcon(standardIcon(this, icon));
    cmd_chk->setToolTip(tip);
    // Save sits at 3420 and close at 4500, each 1020 twips wide, so 3420+1020 = 4440 leaves a
    // 60-twip gap and close ends at 5520.
    placeTw(cmd_chk, 3420, 180, 1020, 450);
    cmd_can = new QToolButton(bar);
    cmd_can->setObjectName(QStringLiteral("cmd_can"));
    cmd_can->setIcon(standardIcon(this, QStyle::SP_DialogCloseButton));
    cmd_can->setToolTip(QStringLiteral("닫기"));
    placeTw(cmd_can, 4500, 180, 1020, 450);
    if (t_chk) {
        // After this, t_chk is a child of the bar rather than of the dialog; it stays hidden.
        t_chk->setParent(bar);
        t_chk->hide();
    }
    // Only the close button is wired here; each subclass connects cmd_chk itself, as MasterDialog
    // does to save().
    connect(cmd_can, &QToolButton::clicked, this, &QDialog::reject);
}

void DialogFrame::setEnterChain(const QList<QWidget*>& boxes, QToolButton* last)
{
    // The filters of a previous chain are removed first, so calling this again leaves no box
    // reacting to Enter twice.
    for (QWidget* w : std::as_const(m_chain))
        w->removeEventFilter(this);
    m_chain = boxes;
    for (QWidget* w : boxes)
        w->installEventFilter(this);
    m_chainEnd = last;
}

void DialogFrame::enterPressed(QWidget* box)
{
    focusNextInChain(box);
}

void DialogFrame::setChainPreset(QLineEdit* box, const QString& preset)
{
    m_presets.append({box, preset});
}

bool DialogFrame::stopsInChain(const QWidget* w) const
{
    // Locked boxes (written by the dialog only) are passed over like disabled ones.
    if (!w->isEnabled() || w->isHidden() || w->focusPolicy() == Qt::NoFocus)
        return false;
    // A box stops being skipped as soon as its text differs from its preset; a box given several
    // presets is skipped while it holds any of them.
    for (const auto& [box, preset] : m_presets)
        if (box == w && box->text() == preset)
            return false;
    return true;
}

void DialogFrame::focusNextInChain(QWidget* from)
{
    // indexOf returns -1 for nullptr or for a widget outside the chain, so the search starts at
    // index 0. For example, with chain [a, b, c] and from = b, only c is tried, and if c is
    // disabled the focus goes to m_chainEnd.
    for (qsizetype i = m_chain.indexOf(from) + 1; i < m_chain.size(); ++i) {
        QWidget* w = m_chain[i];
        if (stopsInChain(w)) {
            focusByKey(w);
            return;
        }
    }
    // No later box stops, so the chain's end (the save button) takes the focus, and the next Enter
    // there saves.
    focusByKey(m_chainEnd);
}

void DialogFrame::focusFirstInChain()
{
    focusNextInChain(nullptr);
}

void DialogFrame::showEvent(QShowEvent* event)
{
    // Only the first show adjusts the focus; later shows keep whatever box the user left.
    if (!m_shown) {
        m_shown = true;
        // Without a box of its own the focus would land on the first button of the bar,
        // where Enter saves at once. A box the dialog chose stays, unless it was
        // disabled since (the key box of an edit).
        QWidget* chosen = focusWidget();
        if (!m_chain.isEmpty() && (!chosen || !chosen->isEnabled() || chosen == cmd_chk || chosen == cmd_can
                                   || chosen == m_chainEnd))
            focusFirstInChain();
    }
    QDialog::showEvent(event);
}

QString DialogFrame::failureText() const
{
    return modeText() == QLatin1String("edt") ? QStringLiteral("수정실패!") : QStringLiteral("등록실패!");
}

bool DialogFrame::passes(const RuleCheck& check)
{
    if (check.ok)
        return true;
    if (check.failed) {
        // The look-up did not run: the box is not at fault, so the focus stays.
        msg_err(m_ctx, failureText(), check.error);
        return false;
    }
    if (!check.message.isEmpty())
        msg_info(m_ctx, check.message);
    if (!check.focus.isEmpty()) {
        // findChild searches every descendant by object name, so check.focus must name a widget
        // such as "t_nam"; a name that matches nothing, or a disabled widget, leaves the focus
        // where it is.
        QWidget* w = findChild<QWidget*>(check.focus);
        if (w && w->isEnabled())
            w->setFocus();
    }
    return false;
}

bool DialogFrame::refuse(const QString& message, QWidget* focus)
{
    msg_info(m_ctx, message);
    if (focus && focus->isEnabled())
        focus->setFocus();
    return false;
}

bool DialogFrame::checkConnection()
{
    // db_open() is called again here, so a connection dropped since the constructor is reopened
    // before any write.
    if (db().db_open())
        return true;
    msg_no_connection(m_ctx);
    return false;
}

bool DialogFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (isEnterKey(event)) {
        if (auto* w = qobject_cast<QWidget*>(watched); w && m_chain.contains(w)) {
            // A box holding its preset reached by Tab does not run enterPressed; Enter just moves
            // on from it.
            if (stopsInChain(w))
                enterPressed(w);
            else
                focusNextInChain(w);
            // Returning true consumes the key, so neither the box nor the dialog handles this
            // Enter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DialogFrame::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape goes through reject(), and so through done(), which gives the opener refresh and
        // closing() like any other close.
        reject();
        return;
    }
    // Enter that no box took does not close the dialog (there is no default button).
    if (isEnterKey(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------

MasterDialog::MasterDialog(AppContext& ctx, const QString& formName, QWidget* parent)
    : DialogFrame(ctx, formName, parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // White under the frames too: the fixed size is taller than the rows of most dialogs.
    fillBackground(this, Qt::white);
    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::StyledPanel);
    // The bar is 735 twips tall; Frame1 starts at 720, so the two frames overlap by 15 twips.
    placeTw(Frame2, 120, 0, 5655, 735);
    addBarButtons(Frame2, QStyle::SP_DialogSaveButton, QStringLiteral("저장"));

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    placeTw(Frame1, 120, 720, 5655, 600);

    connect(cmd_chk, &QToolButton::clicked, this, &MasterDialog::save);
}

void MasterDialog::addRow(QWidget* control, const QString& caption)
{
    // Rows are 480 twips apart starting at 240. For the third row (m_rows = 2), top = 240 + 960 =
    // 1200: the caption spans 120–1335 and the control spans 1560–5295.
    const int top = 240 + m_rows * 480;
    auto* label = new QLabel(caption, Frame1);
    label->setAlignment(Qt::AlignCenter);
    placeTw(label, 120, top, 1215, 375);
    // A control added only through addRow joins neither m_boxes nor the type lists. It is
    // therefore left out of the Enter chain, cleaning, conversion and the clearing after an
    // insert.
    control->setParent(Frame1);
    placeTw(control, 1560, top, 3735, 375);
    ++m_rows;
}

QLineEdit* MasterDialog::addBox(const char* name, const QString& caption, bool number)
{
    auto* box = new QLineEdit;
    box->setObjectName(QLatin1String(name));
    if (number)
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addRow(box, caption);
    m_boxes.append(box);
    (number ? m_numberBoxes : m_textBoxes).append(box);
    return box;
}

QLineEdit* MasterDialog::addTextBox(const char* name, const QString& caption)
{
    return addBox(name, caption, false);
}

QLineEdit* MasterDialog::addNumberBox(const char* name, const QString& caption)
{
    return addBox(name, caption, true);
}

void MasterDialog::finishLayout()
{
    // For 5 rows, 240 + 2400 + 120 = 2760, and the height is max(5760, 720 + 2760 + 240 = 3720) =
    // 5760 twips. For 12 rows the height is 720 + 6120 + 240 = 7080. The width 5895 is 120 + 5655
    // + 120.
    const int frame1 = 240 + m_rows * 480 + 120;
    placeTw(Frame1, 120, 720, 5655, frame1);
    setFixedSize(twipsToPx(5895), twipsToPx(std::max(5760, 720 + frame1 + 240)));
    setEnterChain(m_boxes, cmd_chk);
    // The bar is built first, but Tab walks the boxes first, then save, then close.
    QWidget* lastBox = nullptr;
    // The loop walks the dialog's focus chain once around, back to the dialog itself. The last
    // Tab-focusable widget inside Frame1, which may be an addRow control, becomes the box that
    // save follows.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (Frame1->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            lastBox = w;
    // With no focusable box in Frame1, the tab order stays as it was built.
    if (lastBox) {
        setTabOrder(lastBox, cmd_chk);
        setTabOrder(cmd_chk, cmd_can);
    }
}

void MasterDialog::showEvent(QShowEvent* event)
{
    if (!m_activated) {
        m_activated = true;
        // The key box is disabled before DialogFrame::showEvent runs, so that event finds the
        // focus on a disabled box and moves it into the chain.
        if (modeText() == QLatin1String("edt") && m_keyBox)
            m_keyBox->setEnabled(false);
        activated();
    }
    DialogFrame::showEvent(event);
}

MasterDialog::~MasterDialog() = default;

bool MasterDialog::writeStopped(const RuleCheck& check)
{
    if (check.ok)
        return false;
    // A copy of the check is kept until writeFailed shows it; save resets it before each write, so
    // an older stop is never shown for a new failure.
    m_writeStop = std::make_unique<RuleCheck>(check);
    return true;
}

bool MasterDialog::writeRow(const QString& sql, const QVariantList& params, const QString& key, QString* error,
                            const std::function<RuleCheck()>& confirm)
{
    // The check passed as `confirm` runs only after the transaction has begun. It therefore looks
    // at the data under the movement lock, not at what was read before the question.
    Transaction tx(db(), confirm ? Transaction::LockMovements : Transaction::Plain);
    if (!tx.ok()) {
        *error = tx.error();
        return false;
    }
    if (confirm && writeStopped(confirm()))
        return false;
    // n is the count of rows the statement changed. Zero sets the not-found message. A count of 2
    // returns false with *error untouched, so writeFailed falls back to the connection's last
    // error.
    const int n = db().exec(sql, params);
    if (n == 0)
        *error = QLatin1Char('[') + key + QStringLiteral("]항목이 존재하지 않습니다!");
    if (n != 1)
        return false;
    if (!tx.commit()) {
        *error = tx.error();
        return false;
    }
    return true;
}

bool MasterDialog::requireText(QLineEdit* box, const QString& message)
{
    if (!box->text().isEmpty())
        return true;
    return refuse(message, box);
}

bool MasterDialog::refuseIfExists(const QString& sql, const QVariantList& params, const QString& message,
                                  QWidget* focus)
{
    // A Failed look-up falls through to the error report below, so it returns false exactly as a
    // found duplicate does.
    switch (db().query(sql, params)) {
    case Found::NoRow:
        return true;
    case Found::Row:
        return refuse(message, focus);
    case Found::Failed:
        break;
    }
    // A check that could not run must not let a duplicate through.
    msg_err(ctx(), failureText(), db().lastError());
    return false;
}

QString MasterDialog::askText() const
{
    return modeText() == QLatin1String("edt") ? QStringLiteral("작성된 내용을 수정하시겠습니까?")
                                              : QStringLiteral("작성된 내용을 등록하시겠습니까?");
}

double MasterDialog::numberOf(const QLineEdit* box)
{
    bool ok = false;
    const double v = parseNum(box->text(), &ok);
    // A text that does not parse counts as 0, which matches the "0" that save writes into such a
    // box.
    return ok ? v : 0;
}

void MasterDialog::writeFailed(const QString& failure, const QString& error)
{
    if (m_writeStop) {
        // A stopped write is shown as a refusal, with its message and focus, rather than as a
        // failed write; the stop is then dropped.
        passes(*m_writeStop);
        m_writeStop.reset();
        return;
    }
    // When the hook gave no error text, the connection's last error is shown.
    msg_err(ctx(), failure, error.isEmpty() ? db().lastError() : error);
}

void MasterDialog::save()
{
    const QString mode = modeText();
    const bool edit = mode == QLatin1String("edt");
    for (QLineEdit* box : std::as_const(m_textBoxes)) {
        // The key of an edited row stays as the list handed it over, so the update finds
        // exactly that row even when the stored key would not survive cleaning.
        if (edit && box == m_keyBox)
            continue;
        // The cleaned text is written back, so the checks, the write and the screen all use the
        // same text.
        box->setText(txt_clean(box->text()));
    }
    if (!checkBoxes())
        return;
    // Conversion runs after checkBoxes, so those checks still see the number boxes as typed; "abc"
    // or "-5" become "0" here.
    for (QLineEdit* box : std::as_const(m_numberBoxes)) {
        bool ok = false;
        const double v = parseNum(box->text(), &ok);
        if (!ok || v < 0)
            box->setText(QStringLiteral("0"));
    }
    if (!checkConnection())
        return;
    QString error;
    // Any mode other than "add" or "edt" ends the save after the connection check.
    if (mode == QLatin1String("add")) {
        if (!checkNewKey())
            return;
        if (!msg_ask(ctx(), askText()))
            return;
        m_writeStop.reset();
        if (!insertRow(&error)) {
            writeFailed(failureText(), error);
            return;
        }
        saved = savedAfterInsert();
        if (closesAfterInsert()) {
            accept();
            return;
        }
        // Only the text and number boxes are emptied; controls added through addRow keep their
        // values for the next row.
        for (QLineEdit* box : std::as_const(m_textBoxes))
            box->clear();
        for (QLineEdit* box : std::as_const(m_numberBoxes))
            box->clear();
        QWidget* focus = m_insertFocus;
        if (!focus)
            for (QWidget* w : std::as_const(m_boxes))
                if (w->isEnabled()) {
                    focus = w;
                    break;
                }
        if (focus)
            focus->setFocus();
        afterInsert();
    } else if (edit) {
        if (!checkEdit())
            return;
        if (!msg_ask(ctx(), askText()))
            return;
        m_writeStop.reset();
        if (!updateRow(&error)) {
            writeFailed(QStringLiteral("수정실패!"), error);
            return;
        }
        // An update always sets saved to 1, whatever savedAfterInsert returns, and accept() then
        // leads done() to refresh the opener.
        saved = 1;
        accept();
    }
}

// ---------------------------------------------------------------------------------------

ColumnGridDialog::ColumnGridDialog(AppContext& ctx, const QString& formName, int columnHeight, int gridGap,
                                   QWidget* parent)
    : DialogFrame(ctx, formName, parent), m_gridGap(gridGap)
{
    fillBackground(this, Qt::white);

    fm_mnu = new QFrame(this);
    fm_mnu->setObjectName(QStringLiteral("fm_mnu"));
    // The bar is as wide as the box column (5655 twips); the grid side starts at 5880, leaving a
    // 105-twip gap.
    placeTw(fm_mnu, 120, 0, 5655, 735);
    Frame1 = new QFrame(fm_mnu);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeTw(Frame1, 0, 100, 3300, 600);
    la_cnt = addPendingCount(Frame1, {180, 1400, 1560, 1100, 2700, 400, QColor(255, 128, 0)});

    addBarButtons(fm_mnu, QStyle::SP_DialogSaveButton, QStringLiteral("저장"));

    fm_dat = new QFrame(this);
    fm_dat->setObjectName(QStringLiteral("fm_dat"));
    // columnHeight applies only until the first resizeEvent, which sets fm_dat's height from the
    // window.
    placeTw(fm_dat, 120, 720, 5655, columnHeight);
    fm_grd = new QFrame(this);
    fm_grd->setObjectName(QStringLiteral("fm_grd"));
    placeTw(fm_grd, 5880, 0, 9000, 8600);

    resize(twipsToPx(15000), twipsToPx(9200));
}

QFrame* ColumnGridDialog::addStripBar(const QString& caption, int top, QLabel** label)
{
    auto* bar = new QFrame(fm_dat);
    // QLabel derives from QFrame, so this rule would grey the caption too; the caption's own style
    // sheet gives it its lighter background.
    bar->setStyleSheet(QStringLiteral("QFrame { background: rgb(128,128,128); }"));
    placeTw(bar, 120, top, 5400, 375);
    auto* l = new QLabel(caption, bar);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: rgb(0,64,64); font-weight: bold; background: rgb(224,224,224);"));
    placeTw(l, 30, 30, 1215, 315);
    if (label)
        *label = l;
    return bar;
}

QLineEdit* ColumnGridDialog::addStrip(const char* name, const QString& caption, int top, bool typed, QLabel** label)
{
    QFrame* bar = addStripBar(caption, top, label);
    auto* box = new QLineEdit(bar);
    box->setObjectName(QLatin1String(name));
    box->setFrame(false);
    box->setStyleSheet(QStringLiteral("background: white; color: rgb(64,64,64);"));
    placeTw(box, 1560, 30, 3735, 315);
    // NoFocus also makes stopsInChain skip the box, so Enter and Tab pass over it.
    if (!typed) {
        // Written by the dialog only (pickers, computed figures).
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
    }
    return box;
}

void ColumnGridDialog::addGrid()
{
    ms = new Grid(fm_grd);
    ms->setObjectName(QStringLiteral("ms"));
    // The grid starts 840 twips down in fm_grd and is resized by resizeEvent to fill the frame's
    // width and height.
    placeTw(ms, 120, 840, 8760, 7640);
    wheel_hook(ms);
}

void ColumnGridDialog::resizeEvent(QResizeEvent* event)
{
    DialogFrame::resizeEvent(event);
    // At the initial 15000×9200 twips with a gap of 580 (before pixel rounding): fm_dat gets 9200
    // − 0 − 735 − 600 = 7865, and fm_grd gets a width of 15000 − 5655 − 580 = 8765 and a height of
    // 8580. ms then gets 8525 × 7620.
    const int W = pxToTw(width());
    const int H = pxToTw(height());
    setHeightTw(fm_dat, H - pxToTw(fm_mnu->y()) - pxToTw(fm_mnu->height()) - 600);
    setWidthTw(fm_grd, W - pxToTw(fm_mnu->width()) - m_gridGap);
    setHeightTw(fm_grd, H - 620);
    // Until addGrid has run, only the frames are resized.
    if (!ms)
        return;
    setWidthTw(ms, pxToTw(fm_grd->width()) - 240);
    setHeightTw(ms, pxToTw(fm_grd->height()) - pxToTw(ms->y()) - 120);
}

QLabel* addPendingCount(QWidget* frame, const PendingCountPlace& at)
{
    auto* caption = new QLabel(QStringLiteral("처리대기건수:"), frame);
    caption->setObjectName(QStringLiteral("Label2"));
    // The caption is always at left 120 and every part is 300 twips high; the object names Label2,
    // la_cnt and Label4 are the same in every frame that calls this.
    placeTw(caption, 120, at.top, at.captionWidth, 300);
    auto* count = new QLabel(QStringLiteral("0"), frame);
    count->setObjectName(QStringLiteral("la_cnt"));
    count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    count->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(at.color.name()));
    placeTw(count, at.countLeft, at.top, at.countWidth, 300);
    auto* unit = new QLabel(QStringLiteral("건"), frame);
    unit->setObjectName(QStringLiteral("Label4"));
    placeTw(unit, at.unitLeft, at.top, at.unitWidth, 300);
    return count;
}
