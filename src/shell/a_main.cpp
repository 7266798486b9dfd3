#include "shell/a_main.h"

#include "common/app_context.h"
#include "common/form_catalog.h"
#include "common/form_registry.h"
#include "common/menu_back.h"
#include "common/messages.h"
#include "common/text.h"
#include "data/password.h"
#include "shell/a_menu.h"
#include "shell/shell_art.h"
#include "common/look.h"
#include "data/text_match.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace {

const QString kAdministrator = QStringLiteral("chief");

// One line of the menu bar. A line without a form and of kind Menu starts a top-level
// menu; a caption of "-" is a separator carrying its own name.
struct MenuLine {
    enum Kind { Menu, Separator, Item };
    Kind kind;
    const char* caption;
    const char* name; // objectName where it differs from the caption
    QKeyCombination key;
    bool shown;
    A_main::Guard guard;
    A_main::Opens opens;
    const char* form;
};

using G = A_main::Guard;
using O = A_main::Opens;
constexpr QKeyCombination kNoKey = QKeyCombination(Qt::Key_unknown);

MenuLine menu(const char* caption, const char* name)
{
    return {MenuLine::Menu, caption, name, kNoKey, true, G::LoggedIn, O::List, nullptr};
}
MenuLine sep(const char* name, bool shown = true)
{
    return {MenuLine::Separator, "-", name, kNoKey, shown, G::LoggedIn, O::List, nullptr};
}
MenuLine dialog(const char* caption, const char* form)
{
    return {MenuLine::Item, caption, nullptr, kNoKey, true, G::StartScreen, O::Dialog, form};
}
MenuLine admin(const char* caption, const char* form, bool shown = true)
{
    return {MenuLine::Item, caption, nullptr, kNoKey, shown, G::Administrator, O::List, form};
}
MenuLine list(const char* caption, const char* form, QKeyCombination key = kNoKey, bool shown = true)
{
    return {MenuLine::Item, caption, nullptr, key, shown, G::LoggedIn, O::List, form};
}

const QList<MenuLine>& menuLines()
{
    static const QList<MenuLine> lines = {
        menu("프로그램환경관리(&A)", "프로그램환경관리"),
        dialog("데이터베이스연결설정", "FA_01"),
        sep("serof"),
        dialog("관리자용비밀번호변경", "FA_03"),
        dialog("열너비값및소수점설정", "FA_02"),
        sep("sdkaj29883"),
        admin("접속계정관리권한설정", "FA_10"),
        admin("업무내역마감처리설정", "FA_20"),
        admin("주거래처엑셀파일이체", "FA_30"),
        admin("전체자재엑셀파일이체", "FA_40"),
        admin("전체제품엑셀파일이체", "FA_41", false),
        sep("dkfjdjew388"),
        admin("전체자재재고일괄조정", "FA_50"),
        admin("전체제품재고일괄조정", "FA_51"),
        sep("as21"),
        {MenuLine::Item, "프로그램처음화면으로", nullptr, kNoKey, true, G::LoggedIn, O::StartScreen, nullptr},

        menu("프로그램기본정보(&B)", "프로그램기본정보"),
        list("주거래처정보관리", "FB_10", Qt::CTRL | Qt::Key_F1),
        list("전체자재정보관리", "FB_20", Qt::CTRL | Qt::Key_F2),
        list("전체제품정보관리", "FB_30", Qt::CTRL | Qt::Key_F3),
        list("자재총소요량산출", "FB_40", Qt::CTRL | Qt::Key_F4),
        sep("ghg4545", false),
        // Hidden, and a hidden action's shortcut does not fire either.
        list("엑셀파일제품등록", "FB_50", Qt::CTRL | Qt::Key_F5, false),

        menu("입고내역정보관리(F1~F2)", "입고내역정보관리"),
        list("자재입고내역관리", "FC_10", QKeyCombination(Qt::Key_F1)),
        list("제품입고내역관리", "FC_11", QKeyCombination(Qt::Key_F2)),
        sep("sdj2auhsh"),
        list("기간자재입고집계", "FC_20"),
        list("기간제품입고집계", "FC_21"),

        menu("출고내역정보관리(F3~F4)", "출고내역정보관리"),
        list("자재출고내역관리", "FD_10", QKeyCombination(Qt::Key_F3)),
        list("제품출고내역관리", "FD_11", QKeyCombination(Qt::Key_F4)),
        sep("sd1938snd"),
        list("기간자재출고집계", "FD_20"),
        list("기간제품출고집계", "FD_21"),

        menu("품목재고정보관리(F5~F8)", "품목재고정보관리"),
        list("전체자재재고현황", "FE_10", QKeyCombination(Qt::Key_F5)),
        list("전체제품재고현황", "FE_11", QKeyCombination(Qt::Key_F6)),
        sep("iwoe2123a"),
        list("통합자재재고현황", "FE_12", QKeyCombination(Qt::Key_F7)),
        list("통합제품재고현황", "FE_13", QKeyCombination(Qt::Key_F8)),
        sep("fjgjhaisiew"),
        list("접속계정히스토리", "FE_20"),
    };
    return lines;
}

// A settings value as the whole number it is kept as: rounded, halves to the even one.
// False for an empty value, a text that is no number, or one outside [lo, hi].
bool settingValue(const QVariant& v, qint64 lo, qint64 hi, qint64* out)
{
    if (!v.isValid() || v.isNull())
        return false;
    bool ok = false;
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    if (!ok || !std::isfinite(d) || d < double(lo) - 0.5 || d > double(hi) + 0.5)
        return false;
    const qint64 r = roundHalfEven(d);
    if (r < lo || r > hi)
        return false;
    *out = r;
    return true;
}

// Places a control of the login panel by its twips rectangle.
void placeTw(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(twipsToPx(left), twipsToPx(top), twipsToPx(width), twipsToPx(height));
}

QLabel* panelLabel(QWidget* parent, const QString& text, const QColor& color, bool bold)
{
    auto* l = new QLabel(text, parent);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    QFont f = l->font();
    f.setBold(bold);
    l->setFont(f);
    return l;
}

} // namespace

A_main::A_main(AppContext& ctx, QWidget* parent) : QMainWindow(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("A_main"));
    m_ctx.mainWindow = this;

    m_ctx.pgm_title = QStringLiteral("벨트레인(Veltrane)");
    setWindowTitle(m_ctx.pgm_title);
    setWindowIcon(logoIcon());
    resize(1024, 720);

    m_central = new QWidget(this);
    auto* lay = new QVBoxLayout(m_central);
    lay->setContentsMargins(0, 0, 0, 0);
    m_mdi = new QMdiArea(m_central);
    m_mdi->setObjectName(QStringLiteral("mdi"));
    // A list form opened over the home screen is maximised; activating the home screen
    // must not maximise it in turn.
    m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    lay->addWidget(m_mdi);
    setCentralWidget(m_central);
    m_central->installEventFilter(this);
    m_mdi->viewport()->installEventFilter(this);

    buildStartScreen();
    buildMenus();
    menu_back(menuBar());

    la_inf->setText(m_ctx.db().db_open() ? QStringLiteral("접속계정정보를 입력하세요!")
                                         : QStringLiteral("데이터베이스 연결이 올바르지 않습니다!"));
    m_ctx.resetLayoutSettings();
    relayout();
    t_nam->setFocus();
}

A_main::~A_main()
{
    if (m_ctx.mainWindow == this)
        m_ctx.mainWindow = nullptr;
}

void A_main::buildStartScreen()
{
    pic_bac = new StartScreen(m_central);
    pic_bac->setObjectName(QStringLiteral("pic_bac"));

    pic_con = new LoginPanel(pic_bac);
    pic_con->resize(twipsToPx(7050), twipsToPx(3900));

    const QColor darkGrey(64, 64, 64);
    auto* title = panelLabel(pic_con, QStringLiteral("[연결정보]"), darkGrey, true);
    placeTw(title, 0, 180, 1095, 255);
    title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    la_inf = panelLabel(pic_con, QString(), darkGrey, false);
    la_inf->setObjectName(QStringLiteral("la_inf"));
    placeTw(la_inf, 1080, 180, 3375 + 1500, 255);
    la_inf->setIndent(twipsToPx(60));

    auto* hint = panelLabel(pic_con, QStringLiteral("처음 아이디 / 비밀번호는 모두 chief 입니다."), QColor(192, 0, 0), false);
    hint->setObjectName(QStringLiteral("la_hint"));
    placeTw(hint, 1920, 1040, 3735 + 900, 375);

    // The two account rows: a grey field with an orange caption and a borderless box.
    auto field = [this](int top, const QString& caption, const QString& boxName) {
        auto* f = new QWidget(pic_con);
        f->setObjectName(QStringLiteral("fm_") + boxName);
        placeTw(f, 280, top, 4200, 375);
        fillBackground(f, QColor(0xd9, 0xdd, 0xe2));
        auto* l = panelLabel(f, caption, QColor(255, 128, 0), true);
        placeTw(l, 0, 0, 1215, 375);
        l->setAlignment(Qt::AlignCenter);
        auto* box = new QLineEdit(f);
        box->setObjectName(boxName);
        placeTw(box, 1560, 60, 2535, 250 + 30);
        box->setFrame(false);
        box->setMaxLength(20);
        // The password shows every character as "*". The style sheet is set once only: a
        // second one would not reach the password character of a box not yet shown.
        const bool password = boxName == QLatin1String("t_pas");
        if (password)
            box->setEchoMode(QLineEdit::Password);
        box->setStyleSheet(QStringLiteral("QLineEdit { background: #ffffff; padding: 0 3px;%1 }")
                               .arg(password ? QStringLiteral(" lineedit-password-character: 42;") : QString()));
        return box;
    };
    t_nam = field(2760, QStringLiteral("접속계정"), QStringLiteral("t_nam"));
    t_pas = field(3240, QStringLiteral("비밀번호"), QStringLiteral("t_pas"));

    auto button = [this](const QString& name, ButtonFace face, int left, const QString& tip) {
        auto* b = new QPushButton(pic_con);
        b->setObjectName(name);
        placeTw(b, left, 2760, 1095, 850);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setIcon(QIcon(buttonFace(face, b->size() - QSize(8, 6), 2)));
        b->setIconSize(b->size() - QSize(8, 6));
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral(
            "QPushButton { border: 1px solid #c9d3de; border-radius: 6px;"
            " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #eef2f6); }"
            "QPushButton:hover { border-color: #8fb3d6; background: #f4f8fc; }"
            "QPushButton:pressed { background: #e1eaf3; }"
            "QPushButton:focus { border: 1px solid #2b7bb9; }"));
        return b;
    };
    cmd_chk = button(QStringLiteral("cmd_chk"), ButtonFace::Ok, 4600, QStringLiteral("확인"));
    cmd_can = button(QStringLiteral("cmd_can"), ButtonFace::Cancel, 5680, QStringLiteral("취소"));

    connect(t_nam, &QLineEdit::returnPressed, t_pas, [this] { t_pas->setFocus(); });
    connect(t_pas, &QLineEdit::returnPressed, cmd_chk, [this] { cmd_chk->setFocus(); });
    connect(cmd_chk, &QPushButton::clicked, this, &A_main::login);
    connect(cmd_can, &QPushButton::clicked, this, &A_main::close);

    setTabOrder(t_nam, t_pas);
    setTabOrder(t_pas, cmd_chk);
    setTabOrder(cmd_chk, cmd_can);
    pic_bac->raise();
}

void A_main::buildMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* current = nullptr;
    for (const MenuLine& line : menuLines()) {
        const QString caption = QString::fromUtf8(line.caption);
        const QString name = line.name ? QString::fromUtf8(line.name) : caption;
        if (line.kind == MenuLine::Menu) {
            current = bar->addMenu(caption);
            current->setObjectName(name);
            current->menuAction()->setObjectName(name);
            continue;
        }
        if (line.kind == MenuLine::Separator) {
            QAction* s = current->addSeparator();
            s->setObjectName(name);
            s->setVisible(line.shown);
            continue;
        }
        QAction* a = current->addAction(caption);
        a->setObjectName(name);
        if (line.key != kNoKey)
            a->setShortcut(QKeySequence(line.key));
        a->setVisible(line.shown);
        const Guard guard = line.guard;
        const Opens opens = line.opens;
        const QString form = line.form ? QString::fromUtf8(line.form) : QString();
        connect(a, &QAction::triggered, this, [this, guard, opens, form, caption] {
            runItem(guard, opens, form, caption);
        });
    }
}

bool A_main::onStartScreen() const
{
    return !pic_bac->isHidden();
}

A_menu* A_main::home() const
{
    return m_homeSub ? qobject_cast<A_menu*>(m_homeSub->widget()) : nullptr;
}

void A_main::runItem(Guard guard, Opens opens, const QString& form, const QString& caption)
{
    switch (guard) {
    case Guard::StartScreen:
        if (!onStartScreen()) {
            msg_info(m_ctx, QStringLiteral("이 메뉴는 처음화면에서만 실행가능합니다!"));
            return;
        }
        break;
    case Guard::Administrator:
        // Exact and case-sensitive: the stored name of the administrator account.
        if (onStartScreen() || m_ctx.usr_nam != kAdministrator)
            return;
        break;
    case Guard::LoggedIn:
        if (onStartScreen())
            return;
        break;
    }
    switch (opens) {
    case Opens::Dialog:
        openDialog(form, caption);
        break;
    case Opens::List:
        openList(form, caption);
        break;
    case Opens::StartScreen:
        backToStart();
        break;
    }
}

void A_main::openList(const QString& form, const QString& caption)
{
    FormCatalog& catalog = m_ctx.catalog();
    if (!catalog.hasList(form))
        return;
    // One list form at a time: the one asked for again is opened afresh too.
    m_ctx.forms().closeAll();
    QWidget* f = catalog.makeList(form, m_ctx);
    if (!f)
        return;
    f->setWindowTitle(caption);
    // A list covers the area as the home screen under it does: no frame, no window
    // buttons and no system menu, so no keyboard close, restore or move either (Ctrl+F4
    // stays the requirement list's key). Only its own close button, or opening another
    // list, closes it.
    QMdiSubWindow* sub = m_mdi->addSubWindow(f, Qt::FramelessWindowHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setSystemMenu(nullptr);
    sub->showMaximized();
    // The home screen steps aside while a list is open, so the window-switching keys
    // have nothing to bring up over the list; it comes back when the last list is gone.
    if (m_homeSub)
        m_homeSub->hide();
    connect(sub, &QObject::destroyed, this, [this](QObject* gone) { homeAfterList(gone); });
    if (!m_ctx.forms().open().contains(f))
        m_ctx.forms().add(f);
    showListCaption();
}

void A_main::showListCaption(QObject* gone)
{
    QString title = m_ctx.pgm_title;
    if (!onStartScreen()) {
        const QList<QMdiSubWindow*> subs = m_mdi->subWindowList(QMdiArea::StackingOrder);
        for (auto it = subs.crbegin(); it != subs.crend(); ++it) {
            QMdiSubWindow* s = *it;
            if (s == m_homeSub || static_cast<QObject*>(s) == gone || s->isHidden() || !s->widget())
                continue;
            title += QStringLiteral(" - [") + s->widget()->windowTitle() + QLatin1Char(']');
            break;
        }
    }
    setWindowTitle(title);
}

void A_main::homeAfterList(QObject* gone)
{
    showListCaption(gone);
    if (!m_homeSub || onStartScreen())
        return;
    for (QMdiSubWindow* s : m_mdi->subWindowList())
        if (s != m_homeSub && static_cast<QObject*>(s) != gone)
            return;
    m_homeSub->show();
    m_mdi->setActiveSubWindow(m_homeSub);
}

void A_main::openDialog(const QString& form, const QString& caption)
{
    QDialog* d = m_ctx.catalog().makeDialog(form, m_ctx);
    if (!d)
        return;
    d->setParent(this, d->windowFlags() | Qt::Dialog);
    d->setWindowTitle(caption);
    d->move(twipsToPx(100), twipsToPx(800));
    execAndDispose(m_ctx.ui(), d);
}

bool A_main::takeSettings()
{
    const Recordset& rs = m_ctx.db().rs();
    static const char* const widths[] = {"row_cst_nam", "row_gbn", "row_cod", "row_nam",
                                         "row_kyu",     "row_dan", "row_cnt", "row_mon"};
    qint64 w[8];
    qint64 dotCnt = 0;
    qint64 dotMon = 0;
    const qint64 i32lo = std::numeric_limits<qint32>::min();
    const qint64 i32hi = std::numeric_limits<qint32>::max();
    const qint64 i16lo = std::numeric_limits<qint16>::min();
    const qint64 i16hi = std::numeric_limits<qint16>::max();
    for (int i = 0; i < 8; ++i)
        if (!settingValue(rs.value(QLatin1String(widths[i])), i32lo, i32hi, &w[i]))
            return false;
    if (!settingValue(rs.value(QStringLiteral("cfg_dot_cnt")), i16lo, i16hi, &dotCnt)
        || !settingValue(rs.value(QStringLiteral("cfg_dot_mon")), i16lo, i16hi, &dotMon))
        return false;
    m_ctx.row_cst_nam = int(w[0]);
    m_ctx.row_gbn = int(w[1]);
    m_ctx.row_cod = int(w[2]);
    m_ctx.row_nam = int(w[3]);
    m_ctx.row_kyu = int(w[4]);
    m_ctx.row_dan = int(w[5]);
    m_ctx.row_cnt = int(w[6]);
    m_ctx.row_mon = int(w[7]);
    m_ctx.cfg_dot_cnt = int(dotCnt);
    m_ctx.cfg_dot_mon = int(dotMon);
    return true;
}

void A_main::login()
{
    t_nam->setText(txt_clean(t_nam->text()));
    t_pas->setText(txt_clean(t_pas->text()));
    const QString name = t_nam->text();
    const QString password = t_pas->text();

    Db& db = m_ctx.db();
    if (!db.db_open()) {
        msg_no_connection(m_ctx);
        return;
    }
    if (!db.rs_open(QStringLiteral("SELECT * FROM TA1")) || !takeSettings()) {
        msg_info(m_ctx, QStringLiteral("열너비설정값을 확인할 수 없습니다!"));
        return;
    }

    // The name compares without letter case; the password is checked against its salted
    // hash, exactly. The account's own spelling is what the movements then carry.
    Recordset account;
    const Found found = db.query(QStringLiteral("SELECT * FROM TA2 WHERE ") + textmatch::eq(db, QStringLiteral("nam")),
                                 {name}, &account);
    if (found == Found::Failed) {
        // The accounts could not be read: not a wrong password, so the boxes stay for a retry.
        msg_err(m_ctx, QStringLiteral("(서버)데이터베이스연결실패!"), db.lastError());
        return;
    }
    const bool usable = found == Found::Row && !account.text(QStringLiteral("nam")).isEmpty()
        && !account.text(QStringLiteral("grp")).isEmpty()
        && verifyPassword(password, account.text(QStringLiteral("pas")));
    if (!usable) {
        msg_info(m_ctx, QStringLiteral("접속계정정보를 확인할 수 없습니다!"));
        t_nam->clear();
        t_pas->clear();
        t_nam->setFocus();
        return;
    }

    m_ctx.usr_grp = account.text(QStringLiteral("grp"));
    m_ctx.usr_nam = account.text(QStringLiteral("nam"));
    QString rights;
    for (const char* column : {"m_xls", "m_add", "m_edt", "m_del", "m_stc"}) {
        // An empty right counts as not granted and keeps the later rights in their places.
        const QString r = account.text(QLatin1String(column));
        rights += r.isEmpty() ? QStringLiteral("0") : r;
    }
    m_ctx.usr_right = rights.left(5).leftJustified(5, QLatin1Char(' '));

    auto* menu = new A_menu(m_ctx);
    m_homeSub = m_mdi->addSubWindow(menu, Qt::FramelessWindowHint);
    m_homeSub->setAttribute(Qt::WA_DeleteOnClose);
    // The home screen stays put: no system menu, so no keyboard close or move either.
    m_homeSub->setSystemMenu(nullptr);
    m_homeSub->setGeometry(m_mdi->viewport()->rect());
    m_homeSub->show();
    pic_bac->hide();
    menu->setFocus();
}

void A_main::backToStart()
{
    if (m_homeSub) {
        m_homeSub->close();
        delete m_homeSub.data();
    }
    pic_bac->show();
    pic_bac->raise();
    m_ctx.forms().closeAll();
    showListCaption();
    t_nam->clear();
    t_pas->clear();
    t_nam->setFocus();
}

void A_main::relayout()
{
    const QRect area = m_central->rect();
    pic_bac->setGeometry(area);
    // Centred across, at a quarter of the window's height less 200 twips; never above
    // the top, so a small window still shows the boxes.
    const double left = width() / 2.0 - pic_con->width() / 2.0;
    const double top = height() / 4.0 - twipsToPx(200);
    pic_con->move(int(std::lround(std::max(0.0, left))), int(std::lround(std::max(0.0, top))));
    if (onStartScreen())
        return;
    if (m_homeSub)
        m_homeSub->setGeometry(m_mdi->viewport()->rect());
}

bool A_main::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && (watched == m_central || watched == m_mdi->viewport()))
        relayout();
    return QMainWindow::eventFilter(watched, event);
}

void A_main::closeEvent(QCloseEvent* event)
{
    if (m_ended) {
        event->accept();
        return;
    }
    m_ended = true;
    // The child windows go first, each with its own unload; then the shared recordset
    // and the connection.
    m_ctx.forms().closeAll();
    m_mdi->closeAllSubWindows();
    m_ctx.db().rs_close();
    m_ctx.db().db_close();
    event->accept();
    emit ended();
}
