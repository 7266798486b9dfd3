#include "common/list_form.h"

#include "data/text_match.h"

#include "common/app_context.h"
#include "common/dialog_frame.h"
#include "common/form_registry.h"
#include "common/date_box.h"
#include "common/grid.h"
#include "common/keys.h"
#include "common/location.h"
#include "common/messages.h"
#include "common/text.h"
#include "common/wheel_hook.h"
#include "common/xls_export.h"
#include "common/twips.h"
#include "common/look.h"
#include "common/option_panel.h"
#include "data/decimal_sum.h"
#include "data/text_match.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace {

const QString kNotAllowed = QStringLiteral("프로그램에서 승인할 수 없는 사용자입니다!");
const QString kNoLocation = QStringLiteral("관리그룹없음");
const QColor kSubtotalColor(30, 130, 100);
const QColor kTotalColor(10, 60, 110);

int widthTw(const QWidget* w)
{
    return w ? pxToTw(w->width()) : 0;
}

int leftTw(const QWidget* w)
{
    return w ? pxToTw(w->x()) : 0;
}

} // namespace

int ColWidth::twips(const AppContext& ctx) const
{
    if (m_fixed)
        return m_twips;
    if (m_role)
        return ctx.*m_role + m_twips;
    return 0;
}

double col_rest(const Grid* grid, int n)
{
    double sum = 0;
    for (int c = 0; c < n && c < grid->cols(); ++c)
        sum += grid->colWidth(c);
    const double d = pxToTw(grid->width()) - sum - 330;
    return d >= 2500 ? d : 2500;
}

void frm_close_all(AppContext& ctx)
{
    ctx.forms().closeAll();
}

QToolButton* pictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(standardIcon(parent, icon));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(tip);
    b->setAutoRaise(false);
    b->setStyleSheet(QStringLiteral("QToolButton { background: white; }"));
    return b;
}

void closeFormWindow(QWidget* form)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->close();
    } else {
        form->close();
    }
}

void runTickedExport(AppContext& ctx, QCheckBox* box, bool on, const std::function<void()>& write)
{
    if (!on)
        return;
    if (!right_chk(ctx.usr_right, QStringLiteral("xls"))) {
        msg_info(ctx, kNotAllowed);
        box->setChecked(false);
        return;
    }
    // Let the tick show before the export, which takes a while on long lists. What runs
    // meanwhile may close the form (a menu click opens another list): a form that is
    // closed, or already gone with its box, has nothing left to export.
    const QPointer<QCheckBox> alive(box);
    QCoreApplication::processEvents();
    if (!alive)
        return;
    const QList<QWidget*> open = ctx.forms().open();
    const bool inOpenForm = std::any_of(open.begin(), open.end(), [&](QWidget* f) { return f->isAncestorOf(alive); });
    // A pop-up window of a list (a ledger) is its own window, open while it is shown.
    QWidget* window = alive->window();
    const bool inOpenPopup = qobject_cast<QDialog*>(window) && window->isVisible();
    if (!inOpenForm && !inOpenPopup)
        return;
    write();
    if (alive)
        alive->setChecked(false);
}

ListForm::ListForm(AppContext& ctx, const QString& formName, const QString& mode, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_mode(mode)
{
    setObjectName(formName);
    setAttribute(Qt::WA_DeleteOnClose);
    fillBackground(this, QColor(0xF5, 0xF5, 0xF5));
    buildFrame();
    ctx.forms().add(this);
}

ListForm::~ListForm() = default;

void ListForm::buildFrame()
{
    fm_mnu = new QFrame(this);
    fm_mnu->setObjectName(QStringLiteral("fm_mnu"));
    placeTw(fm_mnu, 120, 0, 11655, 735);

    cmd_sub = pictureButton(fm_mnu, "cmd_sub", QStyle::SP_ArrowDown, QStringLiteral("출력 및 검색옵션"));
    placeTw(cmd_sub, 120, 180, 495, 430);

    Frame2 = new QFrame(fm_mnu);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::StyledPanel);
    placeTw(Frame2, 720, 100, 1335, 520);
    PB = new QProgressBar(Frame2);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setTextVisible(false);
    PB->setRange(0, 100);
    PB->setValue(0);
    placeTw(PB, 60, 150, 1215, 300);

    fm_sub = new QFrame(fm_mnu);
    fm_sub->setObjectName(QStringLiteral("fm_sub"));
    fm_sub->setFrameShape(QFrame::StyledPanel);
    placeTw(fm_sub, 2160, 100, 7095, 520);

    t_ser = new QLineEdit(fm_sub);
    t_ser->setObjectName(QStringLiteral("t_ser"));
    t_ser->installEventFilter(this);
    cmd_fnd = pictureButton(fm_sub, "cmd_fnd", QStyle::SP_FileDialogContentsView, QStringLiteral("검색"));
    placeTw(cmd_fnd, 4440, 140, 615, 300);

    cmd_add = pictureButton(fm_mnu, "cmd_add", QStyle::SP_FileDialogNewFolder, QStringLiteral("등록"));
    cmd_edt = pictureButton(fm_mnu, "cmd_edt", QStyle::SP_FileDialogDetailedView, QStringLiteral("수정"));
    cmd_del = pictureButton(fm_mnu, "cmd_del", QStyle::SP_TrashIcon, QStringLiteral("삭제"));
    cmd_ext = pictureButton(fm_mnu, "cmd_ext", QStyle::SP_DialogCloseButton, QStringLiteral("닫기"));
    int left = 7200;
    for (QToolButton* b : {cmd_add, cmd_edt, cmd_del, cmd_ext}) {
        placeTw(b, left, 180, 1020, 450);
        left += 1080;
    }
    // The mode decides which buttons the bar carries.
    if (m_mode == QLatin1String("add")) {
        cmd_edt->hide();
        cmd_del->hide();
    } else if (m_mode == QLatin1String("ext")) {
        cmd_add->hide();
        cmd_edt->hide();
        cmd_del->hide();
    }

    fm_grd = new QFrame(this);
    fm_grd->setObjectName(QStringLiteral("fm_grd"));
    fm_grd->setFrameShape(QFrame::StyledPanel);
    placeTw(fm_grd, 120, 720, 11655, 6615);

    fm_sum = new QFrame(fm_grd);
    fm_sum->setObjectName(QStringLiteral("fm_sum"));
    fm_sum->setFrameShape(QFrame::StyledPanel);
    placeTw(fm_sum, 120, 120, 11415, 615);
    la_inf = new QLabel(fm_sum);
    la_inf->setObjectName(QStringLiteral("la_inf"));
    la_inf->setStyleSheet(QStringLiteral("color: rgb(0,64,64);"));
    placeTw(la_inf, 120, 180, 7000, 300);
    la_usr = new QLabel(fm_sum);
    la_usr->setObjectName(QStringLiteral("la_usr"));
    la_usr->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    la_usr->setStyleSheet(QStringLiteral("color: rgb(128,128,128);"));
    placeTw(la_usr, 8300, 180, 3000, 300);

    ms = new Grid(fm_grd);
    ms->setObjectName(QStringLiteral("ms"));
    placeTw(ms, 120, 840, 11415, 5655);
    // The buttons that act on the row come next after the grid, so a row chosen with the
    // arrows is edited or deleted with Tab and Space.
    setTabOrder(ms, cmd_add);
    setTabOrder(cmd_add, cmd_edt);
    setTabOrder(cmd_edt, cmd_del);
    setTabOrder(cmd_del, cmd_ext);

    m_panel = new OptionPanel(this, cmd_sub, "fm1", "fm2");
    m_panel->closeOnGridPress(ms);
    pic_sub = m_panel->pic_sub;
    pic_btm = m_panel->pic_btm;
    fm1 = m_panel->output;
    c_xls = m_panel->c_xls;
    c_prt1 = m_panel->c_prt1;
    fm2 = m_panel->options;

    connect(cmd_ext, &QToolButton::clicked, this, &ListForm::frm_unload);
    connect(cmd_fnd, &QToolButton::clicked, this, [this] { findClicked(); });
    connect(cmd_add, &QToolButton::clicked, this, &ListForm::addClicked);
    connect(cmd_edt, &QToolButton::clicked, this, &ListForm::editClicked);
    connect(cmd_del, &QToolButton::clicked, this, &ListForm::deleteClicked);
    connect(c_xls, &QCheckBox::toggled, this, &ListForm::exportToggled);
    layoutSearchBar();
}

void ListForm::addPeriod()
{
    t_date1 = makeDatePicker(fm_sub, "t_date1");
    m_tilde = new QLabel(QStringLiteral("~"), fm_sub);
    m_tilde->setAlignment(Qt::AlignCenter);
    t_date2 = makeDatePicker(fm_sub, "t_date2");
    layoutSearchBar();
}

QDateEdit* ListForm::addDate(const QString& caption, const char* name)
{
    if (!caption.isEmpty()) {
        m_dateCaption = new QLabel(caption, fm_sub);
        m_dateCaption->setObjectName(QStringLiteral("Label2"));
        m_dateCaption->setAlignment(Qt::AlignCenter);
    }
    t_date = makeDatePicker(fm_sub, name);
    // A reference date named t_date2 is the list's date2(), which the export's info line reads.
    if (qstrcmp(name, "t_date2") == 0)
        t_date2 = t_date;
    layoutSearchBar();
    return t_date;
}

QComboBox* ListForm::addFilter(const QStringList& entries, int widthTwips)
{
    t_gbn = new QComboBox(fm_sub);
    t_gbn->setObjectName(QStringLiteral("t_gbn"));
    t_gbn->addItems(entries);
    t_gbn->setProperty("widthTwips", widthTwips);
    connect(t_gbn, &QComboBox::currentIndexChanged, this, &ListForm::filterChanged);
    layoutSearchBar();
    return t_gbn;
}

QComboBox* ListForm::addSearchField(const QStringList& entries, int widthTwips)
{
    t_chk = new QComboBox(fm_sub);
    t_chk->setObjectName(QStringLiteral("t_chk"));
    t_chk->addItems(entries);
    t_chk->setProperty("widthTwips", widthTwips);
    layoutSearchBar();
    return t_chk;
}

void ListForm::addSearchWidget(QWidget* widget, int widthTwips)
{
    widget->setParent(fm_sub);
    m_searchWidgets.append({widget, widthTwips});
    layoutSearchBar();
}

// Left to right: period, filter, search field, the form's own controls, then the search
// text, which the resize stretches up to the search button.
void ListForm::layoutSearchBar()
{
    int left = 120;
    auto put = [&left](QWidget* w, int width) {
        if (!w)
            return;
        // A box wider than its share (a date in a larger font) pushes the rest along.
        width = std::max(width, pxToTw(w->minimumWidth()));
        placeTw(w, left, 150, width, 300);
        left += width + 60;
    };
    if (t_date) {
        // The caption's width follows its text, so any caption fits in full.
        if (m_dateCaption)
            put(m_dateCaption, pxToTw(m_dateCaption->sizeHint().width()) + 120);
        put(t_date, 1335);
    } else {
        put(t_date1, 1335);
        put(m_tilde, 200);
        put(t_date2, 1335);
    }
    if (t_gbn)
        put(t_gbn, t_gbn->property("widthTwips").toInt());
    if (t_chk)
        put(t_chk, t_chk->property("widthTwips").toInt());
    for (const auto& [w, width] : m_searchWidgets)
        put(w, width);
    placeTw(t_ser, left, 150, std::max(600, widthTw(fm_sub) - left - 615 - 180), 300);
    orderTabs();
}

void ListForm::orderTabs()
{
    // The bar's own controls are added after the frame is built, which would put them after
    // the close button: a user typing a period would then Tab round the whole form to reach
    // the search button and the list. The option panel's boxes follow its button, so Tab
    // walks into the panel the button opened and on to the bar; shut, Tab passes them.
    QWidget* prev = cmd_sub;
    auto next = [&prev](QWidget* w) {
        if (!w || w == prev)
            return;
        setTabOrder(prev, w);
        prev = w;
    };
    next(c_xls);
    next(c_stc);
    next(c_prt1);
    for (QRadioButton* b : std::as_const(op))
        next(b);
    next(t_date);
    next(t_date1);
    next(t_date2);
    next(t_gbn);
    next(t_chk);
    for (const auto& [w, width] : m_searchWidgets)
        next(w);
    next(t_ser);
    next(cmd_fnd);
    next(t_location);
    next(ms);
}

void ListForm::addLocationBar(LocationFill fill)
{
    m_locationByForm = fill == LocationFill::Form;
    fm_inf = new QFrame(fm_grd);
    fm_inf->setObjectName(QStringLiteral("fm_inf"));
    fm_inf->setFrameShape(QFrame::StyledPanel);
    placeTw(fm_inf, 120, 120, 11415, 615);
    auto* pic = new QLabel(QStringLiteral("LOCATION INF"), fm_inf);
    pic->setObjectName(QStringLiteral("Picture1"));
    pic->setStyleSheet(QStringLiteral("color: rgb(192,64,0); font-weight: bold;"));
    placeTw(pic, 120, 160, 1800, 360);
    t_location = new QComboBox(fm_inf);
    t_location->setObjectName(QStringLiteral("t_location"));
    QFont f = t_location->font();
    f.setPointSize(12);
    f.setBold(true);
    t_location->setFont(f);
    placeTw(t_location, 2040, 160, 4320, 360);
    la_not = new QLabel(QStringLiteral("해당 위치의 데이터를 처리합니다!!"), fm_inf);
    la_not->setObjectName(QStringLiteral("la_not"));
    la_not->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    la_not->setStyleSheet(QStringLiteral("color: rgb(128,128,128);"));
    placeTw(la_not, 6600, 200, 4700, 300);
    if (m_locationByForm)
        t_location->setEnabled(false);
    else
        connect(t_location, &QComboBox::currentIndexChanged, this, &ListForm::filterChanged);
    // The status bar and the grid move down below the location bar.
    placeTw(fm_sum, 120, 720, widthTw(fm_sum), 615);
    placeTw(ms, 120, 1440, widthTw(ms), std::max(0, pxToTw(ms->height()) - 600));
    orderTabs();
}

void ListForm::addQueryCopy()
{
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->hide();
}

QCheckBox* ListForm::addCountSheetBox()
{
    c_stc = new QCheckBox(QStringLiteral("(변환)실사재고처리용도"), fm1);
    c_stc->setObjectName(QStringLiteral("c_stc"));
    connect(c_stc, &QCheckBox::toggled, this, &ListForm::countToggled);
    return c_stc;
}

QRadioButton* ListForm::addOption(const QString& caption)
{
    auto* b = new QRadioButton(caption, fm2);
    b->setObjectName(QStringLiteral("op_%1").arg(op.size()));
    op.append(b);
    connect(b, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            filterChanged();
    });
    return b;
}

void ListForm::setPrintCaption(const QString& caption)
{
    c_prt1->setText(caption);
}

void ListForm::setColumns(const QList<ListColumn>& columns)
{
    m_columns = columns;
}

void ListForm::requireAllLocations(bool add, bool edt, bool del)
{
    m_allAdd = add;
    m_allEdt = edt;
    m_allDel = del;
}

void ListForm::layoutOptionPanel()
{
    QList<QCheckBox*> boxes{c_xls};
    if (c_stc)
        boxes << c_stc;
    // A list without a print box hides it before its load.
    if (!c_prt1->isHidden())
        boxes << c_prt1;
    m_panel->layout(boxes, op);
    orderTabs();
}

void ListForm::frm_load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    wheel_hook(ms);
    la_usr->setText(m_ctx.usr_nam);
    list_ready = 0;
    if (t_date1) {
        const QDate today = QDate::currentDate();
        t_date1->setDate(QDate(today.year(), today.month(), 1));
        t_date2->setDate(today);
    }
    if (t_date)
        t_date->setDate(QDate::currentDate());
    layoutOptionPanel();
    // The filters are read before the list: a connection the server ended is opened again
    // first (the list's own db_open reports one that cannot be).
    m_ctx.db().db_open();
    fillFilters();
    if (t_gbn && t_gbn->count() > 0)
        t_gbn->setCurrentIndex(0);
    if (t_location && !m_locationByForm) {
        location_fill(m_ctx, t_location);
        la_not->setText(QStringLiteral("해당 관리그룹의 데이터를 표시합니다!"));
    }
    if (t_chk && t_chk->count() > 0)
        t_chk->setCurrentIndex(0);
    if (!op.isEmpty())
        op.first()->setChecked(true);
    ms_list();
}

void ListForm::showEvent(QShowEvent* event)
{
    // A form whose constructor forgot the load still comes up loaded.
    frm_load();
    QWidget::showEvent(event);
}

void ListForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    frm_resize(m_mode);
    if (fm_inf) {
        setWidthTw(fm_inf, widthTw(fm_grd) - 240);
        setLeftTw(la_not, widthTw(fm_inf) - widthTw(la_not) - 120);
    }
    ms_width();
}

void ListForm::frm_resize(const QString& mode)
{
    const int W = pxToTw(width());
    const int H = pxToTw(height());
    setWidthTw(fm_mnu, W - 210);
    setWidthTw(fm_grd, W - 210);
    setHeightTw(fm_grd, H - pxToTw(fm_mnu->y()) - pxToTw(fm_mnu->height()) - 60);
    setWidthTw(fm_sum, widthTw(fm_grd) - 240);
    setWidthTw(ms, widthTw(fm_grd) - 240);
    setHeightTw(ms, pxToTw(fm_grd->height()) - pxToTw(ms->y()) - 120);
    setLeftTw(la_usr, widthTw(fm_sum) - widthTw(la_usr) - 120);

    int n = 0;
    const int extWidth = widthTw(cmd_ext);
    if (mode == QLatin1String("all") || mode == QLatin1String("add") || mode == QLatin1String("ext")) {
        setLeftTw(cmd_ext, widthTw(fm_mnu) - extWidth - 150);
        n = 1;
        QList<QToolButton*> chain;
        if (mode == QLatin1String("all"))
            chain = {cmd_del, cmd_edt, cmd_add};
        else if (mode == QLatin1String("add"))
            chain = {cmd_add};
        QToolButton* before = cmd_ext;
        for (QToolButton* b : chain) {
            setLeftTw(b, leftTw(before) - widthTw(b) - 60);
            before = b;
            ++n;
        }
    }
    setWidthTw(fm_sub, widthTw(fm_mnu) - (leftTw(fm_sub) + n * extWidth + (n - 1) * 60) - 220);
    setLeftTw(cmd_fnd, widthTw(fm_sub) - widthTw(cmd_fnd) - 120);
    setWidthTw(t_ser, widthTw(fm_sub) - leftTw(t_ser) - widthTw(cmd_fnd) - 180);
}

void ListForm::frm_unload()
{
    closeFormWindow(this);
}

QString ListForm::date1() const
{
    return t_date1 ? t_date1->date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString ListForm::date2() const
{
    return t_date2 ? t_date2->date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString ListForm::location() const
{
    return t_location ? t_location->currentText() : QString();
}

QString ListForm::searchText() const
{
    return t_ser->text();
}

int ListForm::option() const
{
    for (int i = 0; i < op.size(); ++i)
        if (op[i]->isChecked())
            return i;
    return -1;
}

QString ListForm::like(const QString& text)
{
    return textmatch::contains(text);
}

void ListForm::ms_clear()
{
    ms->clearAll();
}

void ListForm::listFailed()
{
    ms_clear();
    m_dataRows = 0;
    PB->setValue(0);
    la_inf->setText(QStringLiteral("프로그램 검색오류!"));
}

void ListForm::ms_list()
{
    list_ready = 100;
    ms_clear();
    m_dataRows = 0;
    t_ser->setText(txt_clean(t_ser->text()));
    if (!m_ctx.db().db_open()) {
        listFailed();
        return;
    }
    m_figuresAtFill = false;
    const int n = fillList();
    if (n < 0) {
        listFailed();
        return;
    }
    if (n == 0) {
        ms_clear();
        PB->setValue(0);
        la_inf->setText(QStringLiteral("검색 또는 등록된 자료가 존재하지 않습니다!"));
        return;
    }
    PB->setRange(0, 100);
    PB->setValue(100);
    ms_format();
    for (int r = 1; r < ms->rows(); ++r)
        if (ms->isRowHidden(r) && actionRow(r))
            --m_dataRows;
    // The count names the rows found, the subtotal rows among them; the total row is added
    // for reading and is not counted.
    la_inf->setText(QStringLiteral("검색건수: ") + fmtNum(m_dataRows, 0) + QStringLiteral("건"));
    ms_width();
}

int ListForm::fillList()
{
    const Query q = listQuery();
    showQuery(q.sql);
    if (q.sql.isEmpty())
        return -1;
    const bool grouped = q.groups.keyCol >= 0;
    // The fill shows the figures of the rows it reads when the total never reads them back
    // from the grid: a total of the data rows as shown the fill takes itself, a total of
    // subtotal rows reads only the rows the groups add, which keep their plain figures.
    const bool sumsData = m_totals.totalRow && m_totals.sumDataRows;
    m_figuresAtFill = !m_totals.totalRow || (sumsData ? m_totals.sumShown && !grouped : grouped);
    if (m_figuresAtFill) {
        m_figures = GridFigures();
        m_figures.places.assign(size_t(m_columns.size()), -1);
        for (int c = 0; c < m_columns.size(); ++c)
            if (m_columns[c].num != NumFmt::None)
                m_figures.places[size_t(c)] = figurePlaces(m_columns[c].num);
        if (sumsData)
            m_figures.sumCols = m_totals.figureCols;
        m_figures.sumShown = m_totals.sumShown;
    }
    return ms->fillFromQuery(m_ctx.db(), q.sql, q.params, grouped ? &q.groups : nullptr,
                             m_figuresAtFill ? &m_figures : nullptr);
}

int ListForm::figurePlaces(NumFmt f) const
{
    return f == NumFmt::Cnt ? m_ctx.cfg_dot_cnt : m_ctx.cfg_dot_mon;
}

void ListForm::showQuery(const QString& sql)
{
    // A failed list keeps its text here but never shows it: query texts are no message.
    // A refresh mostly runs the same text again (its values are bound), and laying a
    // document out anew costs more than a small list's rows.
    if (Text1) {
        if (Text1->toPlainText() != sql)
            Text1->setPlainText(sql);
        Text1->hide();
    }
}

bool ListForm::isSubtotalRow(int) const
{
    return false;
}

void ListForm::ms_format()
{
    ms->setListLook();
    const int rows = ms->rows();
    const int cols = std::min(ms->cols(), int(m_columns.size()));
    for (int c = 0; c < cols; ++c) {
        if (m_columns[c].align)
            ms->setColAlignment(c, m_columns[c].align | Qt::AlignVCenter);
        ms->setText(0, c, m_columns[c].header);
    }

    auto decimals = [this](NumFmt f) { return figurePlaces(f); };
    auto formatted = [&](int c, double value) {
        const NumFmt f = c < m_columns.size() ? m_columns[c].num : NumFmt::None;
        return f == NumFmt::None ? exactNum(value) : fmtNum(value, decimals(f));
    };
    QList<int> numCols;
    for (int c = 0; c < cols; ++c)
        if (m_columns[c].num != NumFmt::None)
            numCols << c;
    const bool colourSubtotals = m_totals.nameCol >= 0;
    std::vector<DecimalSum> sums(size_t(m_totals.figureCols.size()));

    ms->setRedraw(false);
    for (int r = 1; r < rows; ++r) {
        const bool sub = isSubtotalRow(r);
        if (sub) {
            if (colourSubtotals) {
                ms->setCellForeColor(r, m_totals.nameCol, kSubtotalColor);
                for (int c : m_totals.figureCols)
                    ms->setCellForeColor(r, c, kSubtotalColor);
            }
        }
        // Rows the fill showed are never read back: it took their sums itself.
        if (m_totals.totalRow && sub != m_totals.sumDataRows && !(m_figuresAtFill && m_totals.sumDataRows)) {
            for (int i = 0; i < m_totals.figureCols.size(); ++i) {
                const int c = m_totals.figureCols[i];
                bool ok = false;
                const double v = parseNum(ms->textView(r, c), &ok);
                if (!ok)
                    continue;
                const NumFmt f = c < m_columns.size() ? m_columns[c].num : NumFmt::None;
                sums[size_t(i)].add(m_totals.sumShown && f != NumFmt::None ? roundHalfAway(v, decimals(f)) : v);
            }
        }
    }
    if (m_figuresAtFill && m_totals.totalRow && m_totals.sumDataRows)
        sums = m_figures.sums;
    // Every figure in its column's decimals; a text that is no figure stays as it is. The
    // rows the fill showed already are left alone.
    if (!m_figuresAtFill || !ms->groupRows().empty())
        ms->rewriteCells(numCols, [&](int c, QStringView text) {
            bool ok = false;
            const double v = parseNum(text, &ok);
            return ok ? fmtNum(v, decimals(m_columns[c].num)) : QString();
        }, m_figuresAtFill ? &ms->groupRows() : nullptr);
    ms->setRedraw(true);
    m_dataRows = rows - 1;

    if (m_totals.totalRow && m_totals.nameCol >= 0) {
        // The user stays on the row he was on (the first after a fill), not on the total
        // row, which edit and delete refuse; only the current column goes back to 0.
        const int current = ms->row();
        const int r = ms->addRow({});
        ms->setRowHeight(r, 400);
        ms->setText(r, m_totals.nameCol, QStringLiteral("전체집계(Data Total)"));
        ms->setCellForeColor(r, m_totals.nameCol, kTotalColor);
        for (int i = 0; i < m_totals.figureCols.size(); ++i) {
            const int c = m_totals.figureCols[i];
            ms->setText(r, c, formatted(c, sums[size_t(i)].value()));
            ms->setCellForeColor(r, c, kTotalColor);
        }
        if (m_totals.totalCurrent) {
            // The list stays at its top: making the total row current must not scroll to it.
            const bool scrolls = ms->hasAutoScroll();
            ms->setAutoScroll(false);
            ms->setCurrent(r, 0);
            ms->setAutoScroll(scrolls);
        } else {
            ms->setCurrent(std::max(1, current), 0);
        }
    }
}

void ListForm::ms_width()
{
    if (ms->rows() == 0)
        return;
    ms->setColWidth(0, 0);
    const int cols = ms->cols();
    int last = -1;
    for (int c = 1; c < cols && c < m_columns.size(); ++c)
        if (!m_columns[c].width.isHidden())
            last = c;
    for (int c = 1; c < cols && c < m_columns.size(); ++c) {
        if (c == last)
            ms->setColWidth(c, int(std::lround(col_rest(ms, c))));
        else
            ms->setColWidth(c, m_columns[c].width.twips(m_ctx));
    }
}

bool ListForm::actionRow(int row) const
{
    if (row < 1 || row >= ms->rows() || isSubtotalRow(row))
        return false;
    // The appended total row is no record either.
    return !(m_totals.totalRow && row == ms->rows() - 1
             && ms->text(row, m_totals.nameCol) == QStringLiteral("전체집계(Data Total)"));
}

void ListForm::findClicked()
{
    ms_list();
}

void ListForm::searchDoubleClicked()
{
    t_ser->clear();
}

bool ListForm::allowed(const QString& right, bool allLocations)
{
    if (right_chk(m_ctx.usr_right, right) && (!allLocations || m_ctx.usr_grp == QStringLiteral("통합관리")))
        return true;
    msg_info(m_ctx, kNotAllowed);
    return false;
}

void ListForm::setAddRule(const QString& right, bool onItemRow)
{
    m_addRight = right;
    m_addOnItemRow = onItemRow;
}

void ListForm::addClicked()
{
    if (m_rightsChecked && !allowed(m_addRight, m_allAdd))
        return;
    if (m_addOnItemRow && (ms->rows() < 2 || !actionRow(ms->row())))
        return;
    if (t_location && t_location->currentText() == kNoLocation) {
        msg_info(m_ctx, QStringLiteral("관리그룹이 존재하지 않습니다!"));
        return;
    }
    openAdd();
}

void ListForm::editClicked()
{
    if (m_rightsChecked && !allowed(QStringLiteral("edt"), m_allEdt))
        return;
    if (ms->rows() < 2 || !actionRow(ms->row()))
        return;
    openEdit(ms->row());
}

void ListForm::deleteClicked()
{
    if (m_rightsChecked && !allowed(QStringLiteral("del"), m_allDel))
        return;
    if (ms->rows() < 2 || !actionRow(ms->row()))
        return;
    deleteRow(ms->row());
}

void ListForm::exportToggled(bool on)
{
    runTickedExport(m_ctx, c_xls, on, [this] { xls_list(m_ctx, this, objectName()); });
}

void ListForm::countSheetRequested()
{
    xls_count(m_ctx, this, objectName());
}

void ListForm::countToggled(bool on)
{
    runTickedExport(m_ctx, c_stc, on, [this] { countSheetRequested(); });
}

void ListForm::filterChanged()
{
    if (list_ready > 0)
        ms_list();
}

void ListForm::fillFilterFromQuery(const QString& sql, const QVariantList& params)
{
    if (!t_gbn)
        return;
    t_gbn->clear();
    t_gbn->addItem(QStringLiteral("전체보기"));
    Recordset r;
    m_ctx.db().query(sql, params, &r);
    for (; !r.eof(); r.next())
        t_gbn->addItem(r.value(0).toString());
}

void ListForm::fillCategories(int level)
{
    fillFilterFromQuery(textmatch::distinctValues(m_ctx.db(), QStringLiteral("gbn"), QStringLiteral("TB2 WHERE lev = ?")),
                        {level});
}

bool ListForm::confirmDelete(const QString& key, const QList<UseCheck>& uses)
{
    Db& db = m_ctx.db();
    if (!db.db_open()) {
        msg_no_connection(m_ctx);
        return false;
    }
    for (const UseCheck& use : uses) {
        switch (db.query(use.sql, {key})) {
        case Found::NoRow:
            continue;
        case Found::Row:
            msg_info(m_ctx, use.refusal);
            return false;
        case Found::Failed:
            // A look-up that could not run must not let a row in use go.
            msg_err(m_ctx, QStringLiteral("삭제실패!"), db.lastError());
            return false;
        }
    }
    return msg_ask(m_ctx, QLatin1Char('[') + key + QStringLiteral("]항목을 삭제하시겠습니까?"));
}

bool ListForm::deleteChecked(const QString& key, const QList<UseCheck>& uses, const QStringList& statements)
{
    if (!confirmDelete(key, uses))
        return false;
    Db& db = m_ctx.db();
    auto fail = [this](const QString& error) {
        msg_err(m_ctx, QStringLiteral("삭제실패!"), error);
        return false;
    };
    // Under the lock no movement can be written between the look-ups and the delete, and a
    // save waiting for it finds the row gone and refuses.
    Transaction tx(db, Transaction::LockMovements);
    if (!tx.ok())
        return fail(tx.error());
    for (const UseCheck& use : uses) {
        switch (db.query(use.sql, {key})) {
        case Found::NoRow:
            continue;
        case Found::Row:
            tx.rollback();
            msg_info(m_ctx, use.refusal);
            return false;
        case Found::Failed: {
            const QString error = db.lastError();
            tx.rollback();
            return fail(error);
        }
        }
    }
    int changed = 0;
    for (const QString& sql : statements) {
        changed = db.exec(sql, {key});
        if (changed < 0) {
            const QString error = db.lastError();
            tx.rollback();
            return fail(error);
        }
    }
    if (changed == 0) {
        // Deleted on another workstation meanwhile: not this user's delete to report as done.
        tx.rollback();
        msg_info(m_ctx, QLatin1Char('[') + key + QStringLiteral("]항목이 존재하지 않습니다!"));
        return true;
    }
    if (!tx.commit())
        return fail(tx.error());
    return true;
}

void ListForm::openDialog(DialogFrame* dialog, const QString& mode, const QString& caption)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(caption.isEmpty() ? windowTitle() : caption);
    dialog->setOpener(this);
    if (QComboBox* loc = dialog->locationBox()) {
        loc->clear();
        loc->addItem(location());
        loc->setCurrentIndex(0);
        dialog->setWindowState(dialog->windowState() | Qt::WindowMaximized);
    }
    if (dialog->t_chk)
        dialog->t_chk->setText(mode);
    m_ctx.ui().execModal(dialog);
}

bool ListForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == t_ser) {
        switch (searchBoxEvent(event)) {
        case SearchBoxEvent::Search:
            findClicked();
            return true;
        case SearchBoxEvent::Clear:
            searchDoubleClicked();
            return true;
        case SearchBoxEvent::Other:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
