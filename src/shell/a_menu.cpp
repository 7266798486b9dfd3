/*
 * Builds the home screen shown after login and handles its three parts: a location combo box, a
 * quick-entry tree and a notice memo. The constructor places every widget by twipsToPx positions,
 * builds the tree from kNodes, fills the combo through location_fill, publishes it as the
 * context's homeLocation and loads the memo from table TA0. A click, Enter or Space on a command
 * node runs nodeClick, which maps the node key through kCommands to a form name, asks the catalog
 * for that dialog and binds it to the chosen location. saveMemo writes the memo back as HTML in
 * one transaction, and resizeEvent keeps the side bars and memo as tall as the window.
 */
#include "shell/a_menu.h"

#include "common/app_context.h"
#include "common/form_catalog.h"
#include "common/keys.h"
#include "common/location.h"
#include "common/messages.h"
#include "common/text.h"
#include "shell/shell_art.h"
#include "common/look.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <functional>

namespace {

// When the combo's current text equals this, nodeClick refuses every command with a message
// instead of opening a dialog.
const QString kNoLocation = QStringLiteral("관리그룹없음");
// Caption of every node whose text is nullptr; tv_set also greys those nodes.
const QString kSeparator = QStringLiteral("================");

// One tree node. The key goes into the item's kKeyRole data and its length decides what a click
// does: one character for a group, three for a separator, five for a command, and only
// five-character keys reach kCommands. parent names an earlier node's key; tv_set looks it up
// among the items already made, so a parent listed later would leave the item with no place in the
// tree.
struct Node {
    const char* key;
    const char* text; // nullptr: a separator line
    const char* parent;
};

// Added in this order; a child goes last under its parent.
const Node kNodes[] = {
    {"A", "빠른자재입고등록메뉴", nullptr},
    {"B", "빠른자재출고등록메뉴", nullptr},
    {"C", "빠른제품입고등록메뉴", nullptr},
    {"D", "빠른제품출고등록메뉴", nullptr},
    {"A01", nullptr, "A"},
    {"MNUA1", "수동모드입고등록", "A"},
    {"A02", nullptr, "A"},
    {"MNUA2", "엑셀파일입고등록", "A"},
    {"A03", nullptr, "A"},
    {"MNUA3", "바코드용입고등록", "A"},
    {"A04", nullptr, "A"},
    {"B01", nullptr, "B"},
    {"MNUB1", "수동모드출고등록", "B"},
    {"B02", nullptr, "B"},
    {"MNUB2", "엑셀파일출고등록", "B"},
    {"B03", nullptr, "B"},
    {"MNUB3", "바코드용출고등록", "B"},
    {"B04", nullptr, "B"},
    {"C01", nullptr, "C"},
    {"MNUC1", "수동모드입고등록", "C"},
    {"C02", nullptr, "C"},
    {"D01", nullptr, "D"},
    {"MNUD1", "수동모드출고등록", "D"},
    {"D02", nullptr, "D"},
    {"MNUD2", "엑셀파일출고등록", "D"},
    {"D03", nullptr, "D"},
    {"MNUD3", "바코드용출고등록", "D"},
    {"D04", nullptr, "D"},
};

// Links a command node's key to the catalog name of the dialog it opens.
struct Command {
    const char* key;
    const char* form;
    bool manual; // the manual entry dialogs learn through `t_act` that the home screen opened them
};

// Searched by node key; a command node without an entry here does nothing when clicked. MNUD2 and
// MNUD3 name FR_ forms, which registerForms builds from the same classes as FQ_30_add_xls and
// FQ_40_add_bar with an extra argument of 1.
const Command kCommands[] = {
    {"MNUA1", "FC_10_add1", true},     {"MNUA2", "FQ_10_add_xls", false}, {"MNUA3", "FQ_20_add_bar", false},
    {"MNUB1", "FD_10_add1", true},     {"MNUB2", "FQ_30_add_xls", false}, {"MNUB3", "FQ_40_add_bar", false},
    {"MNUC1", "FC_11_add1", true},     {"MNUD1", "FD_11_add1", true},     {"MNUD2", "FR_30_add_xls", false},
    {"MNUD3", "FR_40_add_bar", false},
};

// Data role holding a node's key in column 0, read back by node() and nodeClick.
constexpr int kKeyRole = Qt::UserRole;

// A label that works as a button: darker while pressed, clicked on release over it; Tab
// reaches it, Enter or Space presses it, and a focus frame shows it has the keyboard.
class ClickLabel : public QLabel {
public:
    ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
    {
        // TabFocus alone: Tab reaches the label, but a mouse click does not take focus away from
        // the memo or the tree.
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        // The margins leave room for the focus frame that paintEvent draws around the text.
        setContentsMargins(kFramePad, 1, kFramePad, 1);
        setColor(m_normal);
    }
    std::function<void()> onClick;
    // Callers placing the label subtract this from x, and 1 from y, so its text lands where it
    // would without margins, as la_save does in A_menu's constructor.
    static constexpr int kFramePad = 3;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        // Only darkens the text; whether a click happened is decided on release.
        if (e->button() == Qt::LeftButton)
            setColor(m_pressed);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        setColor(m_normal);
        // Released outside the label, the colour returns but no click fires, so a press can be
        // dragged off to cancel it.
        if (rect().contains(e->position().toPoint()) && onClick)
            onClick();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (isEnterKey(e) || e->key() == Qt::Key_Space) {
            // Accepted so the key goes no further up to the parent, even when onClick is unset.
            e->accept();
            if (onClick)
                onClick();
            return;
        }
        QLabel::keyPressEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QLabel::focusInEvent(e);
        // Repaints so paintEvent adds the focus frame.
        update();
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QLabel::focusOutEvent(e);
        // Repaints so paintEvent drops the focus frame.
        update();
    }
    void paintEvent(QPaintEvent* e) override
    {
        QLabel::paintEvent(e);
        if (!hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(palette().color(QPalette::Highlight), 1));
        // The half-pixel inset keeps the 1-pixel pen inside the widget rect, so no edge of the
        // frame is clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }

private:
    void setColor(const QColor& c)
    {
        // Changes only WindowText, the role a QLabel draws its text in, on a copy of the current
        // palette.
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, c);
        setPalette(pal);
    }
    const QColor m_normal = QColor(255, 128, 0);
    const QColor m_pressed = QColor(200, 100, 50);
};

void colorText(QWidget* w, const QColor& c)
{
    // Sets all three text roles so one call colours a label's text as well as a combo box's edit
    // and button text.
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    pal.setColor(QPalette::ButtonText, c);
    w->setPalette(pal);
}

QFont boldFont(const QFont& base, int points, bool bold = true)
{
    // Copy of base with the point size set; bold unless the caller passes false, as la_save does.
    QFont f = base;
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

void placeTw(QWidget* w, int left, int top, int width, int height)
{
    // All four numbers are in the units twipsToPx converts from, the unit of every layout number
    // in this file.
    w->setGeometry(twipsToPx(left), twipsToPx(top), twipsToPx(width), twipsToPx(height));
}

// The quick-entry tree drawn with dotted lines joining each node to its group and a
// plus or minus box on each group, the classic look the users know this menu by, in
// place of the style's arrows.
class LinedTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    // Enter (either key) or Space on the current node: what a click on it does.
    std::function<void(QTreeWidgetItem*)> onPress;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Only a plain Space counts, so Space with a modifier keeps the tree's own handling;
        // without onPress both keys fall through to QTreeWidget.
        const bool press = isEnterKey(e) || (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier);
        if (press && onPress) {
            e->accept();
            // With no current item the key is still consumed, but nothing happens.
            if (currentItem())
                onPress(currentItem());
            return;
        }
        QTreeWidget::keyPressEvent(e);
    }

    void drawBranches(QPainter* p, const QRect& rect, const QModelIndex& index) const override
    {
        // One column per level, indentation() wide, ending at rect's right edge. Example with
        // indentation 12 and a command node under group B: chain is {B, node} and n is 2. B's
        // column starts 24 px left of the edge and gets a full-height line because C follows B.
        // The node's own column starts 12 px left; its vertical line runs from the top to the
        // middle for the last child or to the bottom otherwise, and the stub runs from x = left +
        // 6 to left + 11.
        QList<QModelIndex> chain; // top-level ancestor first, the node itself last
        for (QModelIndex i = index; i.isValid(); i = i.parent())
            chain.prepend(i);
        const int ind = indentation();
        const int n = int(chain.size());
        // True when a later sibling exists under the same parent, so the line has to continue
        // below this row.
        auto hasNext = [this](const QModelIndex& i) { return i.row() + 1 < model()->rowCount(i.parent()); };
        p->save();
        p->setPen(QPen(QColor(0x90, 0x9c, 0xa8), 1, Qt::DotLine));
        const int midY = rect.top() + rect.height() / 2;
        for (int k = 0; k < n; ++k) {
            const int left = rect.right() + 1 - (n - k) * ind;
            const int x = left + ind / 2;
            const QModelIndex& i = chain[k];
            if (k < n - 1) {
                // An ancestor's line runs on past this row when more siblings follow it.
                if (hasNext(i))
                    p->drawLine(x, rect.top(), x, rect.bottom());
                continue;
            }
            // Only the very first top-level node has nothing above it, so its line starts at the
            // middle instead of the top.
            const bool first = i.row() == 0 && !i.parent().isValid();
            p->drawLine(x, first ? midY : rect.top(), x, hasNext(i) ? rect.bottom() : midY);
            p->drawLine(x, midY, left + ind - 1, midY);
            // Groups get an 8 by 8 box centred on the joint: the horizontal stroke is always drawn
            // and the vertical one only while collapsed, so an open group shows minus and a closed
            // one plus.
            if (model()->hasChildren(i)) {
                const QRect box(x - 4, midY - 4, 8, 8);
                p->setPen(QColor(0x80, 0x8c, 0x98));
                p->fillRect(box, Qt::white);
                p->drawRect(box);
                p->setPen(QColor(0x30, 0x30, 0x30));
                p->drawLine(box.left() + 2, midY, box.right() - 2, midY);
                if (!isExpanded(i))
                    p->drawLine(x, box.top() + 2, x, box.bottom() - 2);
            }
        }
        // Hands the painter back with its state as received, for the base class to paint the rows.
        p->restore();
    }
};

} // namespace

A_menu::A_menu(AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("A_menu"));
    fillBackground(this, Qt::white);
    // Starting size only; resizeEvent stretches the bars and the memo to whatever height the
    // window gets.
    resize(twipsToPx(14265), twipsToPx(9750));

    m_locationFrame = new QGroupBox(QStringLiteral("Location"), this);
    m_locationFrame->setObjectName(QStringLiteral("fm_location"));
    placeTw(m_locationFrame, 500, 120, 2535, 735);
    m_locationFrame->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid #c9d3de; border-radius: 4px; margin-top: 7px; background: #ffffff; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; color: rgb(0,128,128);"
        " font-weight: bold; }"));
    t_location = new QComboBox(m_locationFrame);
    t_location->setObjectName(QStringLiteral("t_location"));
    t_location->setEditable(false);
    placeTw(t_location, 140, 240, 2295, 360 + 15);
    t_location->setFont(boldFont(font(), 12));
    colorText(t_location, QColor(64, 64, 64));

    // Two black bars, one left of the location box and one between the tree and the memo;
    // resizeEvent keeps both full height.
    for (int i = 0; i < 2; ++i) {
        pic_ver[i] = new QWidget(this);
        pic_ver[i]->setObjectName(QStringLiteral("pic_ver_%1").arg(i));
        fillBackground(pic_ver[i], Qt::black);
    }
    placeTw(pic_ver[0], 360, 0, 50, 10335);
    placeTw(pic_ver[1], 3120, 0, 50, 10335);

    auto* tree = new LinedTree(this);
    tv = tree;
    tv->setObjectName(QStringLiteral("tv"));
    placeTw(tv, 720, 960, 2295, 7575);

    Label1 = new QLabel(QStringLiteral("간략한공지사항글"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(boldFont(font(), 9));
    colorText(Label1, QColor(64, 64, 64));
    Label1->move(twipsToPx(3360), twipsToPx(360));
    Label1->adjustSize();
    Label2 = new QLabel(QStringLiteral("(Mini Notoice Board)"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(boldFont(font(), 9));
    colorText(Label2, QColor(75, 130, 190));
    Label2->move(twipsToPx(4920), twipsToPx(360));
    Label2->adjustSize();
    auto* save = new ClickLabel(QStringLiteral("▶저장하기"), this);
    la_save = save;
    la_save->setObjectName(QStringLiteral("la_save"));
    la_save->setFont(boldFont(font(), 9, false));
    // Shifted left by kFramePad and up by 1 so the text, not the margin, lines up with Label1 and
    // Label2 on the same row.
    la_save->move(twipsToPx(9660) - ClickLabel::kFramePad, twipsToPx(360) - 1);
    la_save->adjustSize();
    // saveMemo checks the add right itself, so a click without it shows a message and changes
    // nothing.
    save->onClick = [this] { saveMemo(); };

    fm_mem = new QFrame(this);
    fm_mem->setObjectName(QStringLiteral("fm_mem"));
    placeTw(fm_mem, 3360, 600, 7215, 4815);
    fm_mem->setStyleSheet(QStringLiteral("QFrame#fm_mem { background: #ffffff; border: 1px solid #c9d3de;"
                                         " border-radius: 4px; }"));
    t_mem = new QTextEdit(fm_mem);
    t_mem->setObjectName(QStringLiteral("t_mem"));
    t_mem->setAcceptRichText(true);
    placeTw(t_mem, 120, 240, 6975, 4425);
    // Tab leaves the memo for the save label, as in every other box; Ctrl+Tab types a tab.
    t_mem->setTabChangesFocus(true);
    // Watched from the application: the window area takes Ctrl+Tab for switching
    // windows before the memo would see it.
    qApp->installEventFilter(this);
    // Tab walks tree, memo, save label in that order.
    setTabOrder(tv, t_mem);
    setTabOrder(t_mem, la_save);
    t_mem->setStyleSheet(QStringLiteral("QTextEdit { border: 1px solid #dfe5ec; background: #fffef8; }"
                                        "QTextEdit[readOnly=\"true\"] { background: #f7f8fa; }"));

    // The nodes exist before any click can arrive, and the combo is filled through location_fill
    // before the context receives a pointer to it as homeLocation.
    tv_set();
    location_fill(m_ctx, t_location);
    m_ctx.homeLocation = t_location;
    loadMemo();
    // Without the add right the memo can be read but not changed.
    if (!right_chk(m_ctx.usr_right, QStringLiteral("add")))
        t_mem->setReadOnly(true);

    // Mouse clicks and Enter or Space on the tree all end in nodeClick.
    connect(tv, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { nodeClick(item); });
    tree->onPress = [this](QTreeWidgetItem* item) { nodeClick(item); };
}

A_menu::~A_menu() = default;

void A_menu::tv_set()
{
    tv->setHeaderHidden(true);
    // Keeps a branch column for the top-level nodes too, where drawBranches draws the group boxes.
    tv->setRootIsDecorated(true);
    tv->setFrameShape(QFrame::NoFrame);
    // The column is narrow: compact rows and indentation keep every caption whole and
    // all 28 nodes in view without a scroll bar.
    tv->setIndentation(12);
    tv->setIconSize(QSize(14, 14));
    tv->setUniformRowHeights(true);
    tv->setTextElideMode(Qt::ElideNone);
    tv->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont plain = tv->font();
    // A fixed pixel size to match the 17 px item height in the style sheet below.
    plain.setPixelSize(11);
    tv->setFont(plain);
    QFont bold = plain;
    bold.setBold(true);
    tv->setStyleSheet(QStringLiteral(
        "QTreeWidget { background: #ffffff; outline: 0; }"
        "QTreeWidget::item { padding: 0; height: 17px; }"
        "QTreeWidget::item:hover { background: #eef5fb; }"
        "QTreeWidget::item:selected { background: #d6e7f5; color: #1d3d5c; }"));

    const QIcon group = treeGroupIcon();
    const QIcon command = treeCommandIcon();
    // Maps each key added so far to its item so a child finds its parent; this is why kNodes lists
    // every parent before its children.
    QHash<QString, QTreeWidgetItem*> byKey;
    for (const Node& n : kNodes) {
        const QString key = QString::fromLatin1(n.key);
        const QString text = n.text ? QString::fromUtf8(n.text) : kSeparator;
        QTreeWidgetItem* item = nullptr;
        if (n.parent) {
            // Children get the command icon, separators included.
            item = new QTreeWidgetItem(byKey.value(QString::fromLatin1(n.parent)));
            item->setIcon(0, command);
        } else {
            item = new QTreeWidgetItem(tv);
            item->setIcon(0, group);
            item->setFont(0, bold);
        }
        item->setText(0, text);
        item->setData(0, kKeyRole, key);
        // Separator lines are greyed so they read as dividers, not commands.
        if (!n.text)
            item->setForeground(0, QColor(0xb8, 0xc2, 0xcc));
        byKey.insert(key, item);
    }
    // Every group starts open, showing all command nodes at once.
    for (int i = 0; i < tv->topLevelItemCount(); ++i)
        tv->topLevelItem(i)->setExpanded(true);
}

QTreeWidgetItem* A_menu::node(const QString& key) const
{
    // Walks every item of the tree depth-first and returns the first whose key matches; kNodes
    // keys are unique, so at most one can match, and an unknown key gives nullptr.
    QTreeWidgetItemIterator it(tv);
    for (; *it; ++it)
        if ((*it)->data(0, kKeyRole).toString() == key)
            return *it;
    return nullptr;
}

void A_menu::loadMemo()
{
    // A connection the server ended is opened again; one that cannot be leaves the memo empty.
    m_ctx.db().db_open();
    Recordset r;
    // Only the first row's mem column is shown; saveMemo keeps the table at that one row.
    switch (m_ctx.db().query(QStringLiteral("SELECT * FROM TA0"), {}, &r)) {
    case Found::Row: {
        const QString mem = r.text(QStringLiteral("mem"));
        // mightBeRichText picks HTML or plain text; a memo saved by saveMemo is always HTML.
        if (Qt::mightBeRichText(mem))
            t_mem->setHtml(mem);
        else
            t_mem->setPlainText(mem);
        break;
    }
    case Found::NoRow:
        t_mem->setPlainText(QStringLiteral("내용이 없습니다!"));
        break;
    case Found::Failed:
        // Query failed, which includes a connection db_open could not reopen: the memo is left
        // empty.
        t_mem->clear();
        break;
    }
}

void A_menu::saveMemo()
{
    // Checked here as well as through the read-only memo, since the label can be clicked either
    // way.
    if (!right_chk(m_ctx.usr_right, QStringLiteral("add"))) {
        msg_info(m_ctx, QStringLiteral("프로그램에서 승인할 수 없는 사용자입니다!"));
        return;
    }
    Db& db = m_ctx.db();
    // Opened, and so checked, first as every save does: a write on a connection to a
    // database file that has gone would report success and lose the text.
    if (!db.db_open()) {
        msg_no_connection(m_ctx);
        return;
    }
    // Taken as HTML so the text's formatting is kept.
    const QString mem = t_mem->toHtml();
    // One transaction decides between the first save and an update, so the memo row is
    // written whole, with its formatting, or not at all.
    Transaction tx(db);
    if (!tx.ok()) {
        msg_err(m_ctx, QStringLiteral("저장실패!"), tx.error());
        return;
    }
    // The memo is one row. Where extra rows have crept in, they go, so the row shown
    // (the first) is the one written; an UPDATE alone would overwrite them all alike.
    Recordset count;
    int written = -1;
    // The row count picks the statement: 1 row is updated in place, 0 rows gets an INSERT, and 2
    // or more, say 3, are all deleted and one row inserted, leaving exactly 1. If the count query
    // or the DELETE fails, written stays -1.
    if (db.query(QStringLiteral("SELECT COUNT(*) FROM TA0"), {}, &count) == Found::Row) {
        const qint64 rows = count.value(0).toLongLong();
        if (rows == 1)
            written = db.exec(QStringLiteral("UPDATE TA0 SET mem = ?"), {mem});
        else if (rows == 0 || db.exec(QStringLiteral("DELETE FROM TA0")) >= 0)
            written = db.exec(QStringLiteral("INSERT INTO TA0 (mem) VALUES (?)"), {mem});
    }
    if (written < 0) {
        // Read before rollback so the message carries the failing statement's error rather than
        // anything the rollback leaves.
        const QString error = db.lastError();
        tx.rollback();
        msg_err(m_ctx, QStringLiteral("저장실패!"), error);
        return;
    }
    // A commit can still fail after every statement succeeded; nothing is reported as saved then.
    if (!tx.commit()) {
        msg_err(m_ctx, QStringLiteral("저장실패!"), tx.error());
        return;
    }
    msg_info(m_ctx, QStringLiteral("내용을 저장하였습니다!"));
}

void A_menu::nodeClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString key = item->data(0, kKeyRole).toString();
    // Only five-character keys are command nodes; groups and separators return quietly, before any
    // right or location check.
    if (key.size() != 5)
        return;
    // Checks run in order: the add right, then a real location; either failing shows a message and
    // opens nothing.
    if (!right_chk(m_ctx.usr_right, QStringLiteral("add"))) {
        msg_info(m_ctx, QStringLiteral("프로그램에서 승인할 수 없는 사용자입니다!"));
        return;
    }
    if (t_location->currentText() == kNoLocation) {
        msg_info(m_ctx, QStringLiteral("관리그룹이 존재하지 않습니다!"));
        return;
    }
    const Command* command = nullptr;
    // There is no break, but kCommands keys are unique, so the single match is the result.
    for (const Command& c : kCommands)
        if (key == QLatin1String(c.key))
            command = &c;
    if (!command)
        return;
    // A new dialog is built for each click under the form name from kCommands; a null result opens
    // nothing.
    QDialog* d = m_ctx.catalog().makeDialog(QString::fromLatin1(command->form), m_ctx);
    if (!d)
        return;
    // Bound to the home location alone, captioned with the node's text.
    if (auto* location = d->findChild<QComboBox*>(QStringLiteral("t_location"))) {
        // Whatever the dialog put in its own list is dropped and replaced by the one location
        // chosen here.
        location->clear();
        location->addItem(t_location->currentText());
        location->setCurrentIndex(0);
    }
    d->setWindowTitle(item->text(0));
    if (command->manual)
        if (auto* act = d->findChild<QLineEdit*>(QStringLiteral("t_act")))
            act->setText(QStringLiteral("Y"));
    // The context's main window while it holds one, else this widget's top-level window.
    QWidget* owner = m_ctx.mainWindow ? m_ctx.mainWindow.data() : window();
    // Passing the flags with Qt::Dialog keeps the dialog a separate window; setParent given a
    // parent alone would make it a child widget drawn inside the owner.
    d->setParent(owner, d->windowFlags() | Qt::Dialog);
    d->setWindowState(d->windowState() | Qt::WindowMaximized);
    execAndDispose(m_ctx.ui(), d);
}

bool A_menu::eventFilter(QObject* watched, QEvent* event)
{
    // Being installed on the application, the filter sees events of every object, but it acts only
    // on Ctrl+Tab presses sent to the memo. The key is swallowed even when the memo is read-only,
    // so Ctrl+Tab never switches windows while the memo has focus; plain Tab and every other event
    // go on to normal handling.
    if (watched == t_mem && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Tab && k->modifiers() == Qt::ControlModifier) {
            if (!t_mem->isReadOnly())
                t_mem->insertPlainText(QStringLiteral("\t"));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void A_menu::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Both bars always span the full height.
    for (QWidget* bar : pic_ver)
        bar->resize(bar->width(), height());
    // The memo frame takes the height less a fixed 800 + 1200 units; a window too small for that
    // keeps the old height instead of a zero or negative one.
    const int memHeight = height() - twipsToPx(800 + 1200);
    if (memHeight > 0)
        fm_mem->resize(fm_mem->width(), memHeight);
    // Uses the frame height just set, so the frame has to be resized first; the memo keeps a
    // 120-unit margin below it inside the frame.
    const int textHeight = fm_mem->height() - t_mem->y() - twipsToPx(120);
    if (textHeight > 0)
        t_mem->resize(t_mem->width(), textHeight);
}

void A_menu::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // A faint mark of the program in the free space right of the memo.
    const int free = width() - fm_mem->geometry().right();
    // Needs 320 px free right of the memo and a height of 300 px; a 1000 px wide screen whose memo
    // frame ends at x 700 leaves 300 px and draws nothing.
    if (free < 320 || height() < 300)
        return;
    QPainter p(this);
    p.setOpacity(0.16);
    // A 56 px square 220 px from the right edge and 150 px from the bottom; the program's name is
    // written in two lines just right of it.
    const QRectF mark(width() - 220, height() - 150, 56, 56);
    paintLogo(p, mark);
    p.setOpacity(0.22);
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(22);
    p.setFont(f);
    p.setPen(QColor(0x1f, 0x3b, 0x57));
    p.drawText(QRectF(mark.right() + 10, mark.top(), 200, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("벨트레인"));
    QFont s = font();
    s.setPixelSize(11);
    s.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    p.setFont(s);
    p.drawText(QRectF(mark.right() + 11, mark.top() + 30, 200, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("VELTRANE"));
}
