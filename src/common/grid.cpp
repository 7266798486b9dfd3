#include "common/grid.h"

#include "common/keys.h"
#include "common/text.h"
#include "data/decimal_sum.h"
#include "data/db.h"
#include "data/row_reader.h"

#include <QApplication>
#include <QCollator>
#include <QEvent>
#include <QHeaderView>
#include <QImage>
#include <QLocale>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStyleOptionViewItem>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>

namespace {

int viewRows(int flexRows)
{
    return flexRows > 1 ? flexRows - 1 : 0;
}

// Writes a whole number's digits backwards from end; returns the first character.
char16_t* formatInt(qint64 value, char16_t* end)
{
    quint64 u = value < 0 ? 0 - quint64(value) : quint64(value);
    char16_t* p = end;
    do {
        *--p = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u);
    if (value < 0)
        *--p = u'-';
    return p;
}

// A hash of a text's bytes as the engine holds them, eight bytes at a step.
quint64 hashBytes(const char* p, int n)
{
    quint64 h = 0x9E3779B97F4A7C15ULL ^ quint64(n);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
        h ^= h >> 32;
    }
    if (i < n) {
        quint64 w = 0;
        std::memcpy(&w, p + i, size_t(n - i));
        h = (h ^ w) * 0xC4CEB9FE1A85EC53ULL;
        h ^= h >> 29;
    }
    return h;
}

// FNV-1a over the UTF-16 units: short texts, so this beats the general string hash.
quint64 hashText(QStringView s)
{
    quint64 h = 1469598103934665603ULL;
    const char16_t* p = s.utf16();
    for (qsizetype i = 0, n = s.size(); i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ULL;
    }
    return h;
}

// The room a cell gives its text. A text keeps kTextGap pixels from the grid line on the
// side it is aligned to (both sides when centred), so a right-aligned figure and the
// left-aligned text of the next column never read as one; the other side keeps one pixel.
// A text that would fit with one pixel on each side but not with the gap (a date at the
// configured date width) takes what room there is instead of being cut.
constexpr int kTextGap = 3;
constexpr int kTextMinMargin = 1;

QRect textRoom(const QRect& cell, Qt::Alignment align, int textWidth)
{
    const Qt::Alignment h = align & Qt::AlignHorizontal_Mask;
    const bool centred = h & Qt::AlignHCenter;
    const bool right = h & (Qt::AlignRight | Qt::AlignTrailing);
    int left = centred || !right ? kTextGap : kTextMinMargin;
    int rightMargin = centred || right ? kTextGap : kTextMinMargin;
    const int spare = cell.width() - textWidth;
    if (spare < left + rightMargin && spare >= 2 * kTextMinMargin) {
        // Fits only with less than the gap: share the spare room as the wanted margins would.
        const int extra = spare - 2 * kTextMinMargin;
        if (centred) {
            left = kTextMinMargin + extra / 2;
            rightMargin = kTextMinMargin + extra - extra / 2;
        } else if (right) {
            left = kTextMinMargin;
            rightMargin = kTextMinMargin + extra;
        } else {
            left = kTextMinMargin + extra;
            rightMargin = kTextMinMargin;
        }
    }
    return cell.adjusted(left, 0, -rightMargin, 0);
}

// The current row of the grid that has the keyboard. A grid without it keeps the style's
// selection, so which grid the arrows move is told at a glance; a deeper blue than the
// style's keeps white text easy to read.
constexpr QRgb kKeyedRow = qRgb(0, 70, 160);

// Draws the cells as the style does (background, selection, focus) but places the text
// itself, in textRoom. The current row of a focused grid it fills itself (see kKeyedRow).
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(const GridModel* model, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_model(model)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        const bool selected = opt.state & QStyle::State_Selected;
        const bool keyed = selected && w && w->hasFocus();
        if (keyed) {
            // A totals row, whose figures carry a colour of their own, is filled in that
            // colour: still plainly current, and still plainly a total.
            const QColor own = m_model->rowForeColor(index.row() + 1);
            painter->fillRect(opt.rect, own.isValid() ? own : QColor(kKeyedRow));
        } else if (!plainCell(opt) || !drawsNothingPlain(style, opt, w)) {
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        }
        if (text.isEmpty())
            return;
        // Measuring a text costs about as much as drawing it. A short plain text in a wide
        // cell fits with the full gaps whatever its exact advance, so an upper bound of it
        // places the text as well as the advance would.
        const int bound = plainAdvanceBound(opt.fontMetrics, opt.font, text);
        const int advance = bound >= 0 && bound + 1 < opt.rect.width() - 2 * kTextGap
            ? bound
            : opt.fontMetrics.horizontalAdvance(text);
        const QRect room = textRoom(opt.rect, opt.displayAlignment, advance);
        // Most texts fit with room to spare and are drawn as they stand: measuring them again
        // for elision costs as much as drawing them. The advance is rounded to a pixel, so a
        // text within a pixel of the edge, and one holding length variants, are elided as usual.
        const bool fits = advance + 1 < room.width() && !text.contains(QChar(0x9C));
        const QString shown = fits ? text : opt.fontMetrics.elidedText(text, opt.textElideMode, room.width());
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (opt.state & QStyle::State_Active)                              ? QPalette::Normal
                                                                               : QPalette::Inactive;
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(keyed ? QColor(Qt::white)
                              : opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(room, int(opt.displayAlignment) | Qt::TextSingleLine, shown);
        painter->restore();
    }

private:
    // A cell that is not selected, current or hovered, has no background of its own, no
    // check box and no picture: most of a list.
    static bool plainCell(const QStyleOptionViewItem& opt)
    {
        constexpr QStyle::State marked = QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver;
        return !(opt.state & marked) && opt.backgroundBrush.style() == Qt::NoBrush
            && !(opt.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration));
    }

    // Whether the style draws nothing at all for a plain cell without text, which the grid
    // then leaves out: laying a cell out costs the style as much as its text costs to draw.
    // Asked once per style, by drawing one such cell on a picture of a colour no style uses.
    bool drawsNothingPlain(const QStyle* style, const QStyleOptionViewItem& cell, const QWidget* w) const
    {
        if (style != m_probed) {
            QImage probe(24, 12, QImage::Format_ARGB32_Premultiplied);
            const QRgb sentinel = qRgba(1, 2, 3, 255);
            probe.fill(sentinel);
            QStyleOptionViewItem opt = cell;
            opt.rect = probe.rect();
            {
                QPainter p(&probe);
                style->drawControl(QStyle::CE_ItemViewItem, &opt, &p, w);
            }
            const QImage blank = [&] {
                QImage b(probe.size(), probe.format());
                b.fill(sentinel);
                return b;
            }();
            m_probed = style;
            m_plainDrawsNothing = probe == blank;
        }
        return m_plainDrawsNothing;
    }

    const GridModel* m_model;
    mutable const QStyle* m_probed = nullptr;
    mutable bool m_plainDrawsNothing = false;
};

} // namespace

// A kerned pair can come closer, rarely further apart, than its characters' advances: a
// pixel per character covers that and the rounding of each advance. Printable ASCII and
// Hangul syllables are drawn one glyph per character, with no shaping that changes widths;
// a character the font lacks comes from a fallback font, so its text is measured. Each
// character is measured once per font.
int plainAdvanceBound(const QFontMetrics& fm, const QFont& font, QStringView text)
{
    if (font.letterSpacing() != 0 || font.wordSpacing() != 0)
        return -1;
    struct Widths {
        QFont font;
        std::array<qint16, 95> ascii;
        QHash<char16_t, qint16> hangul; // -1: not in the font
    };
    // Never destroyed: fonts must not outlive the application object at exit.
    static auto* fonts = new std::vector<Widths>;
    Widths* widths = nullptr;
    for (Widths& w : *fonts)
        if (w.font == font) {
            widths = &w;
            break;
        }
    int bound = 2;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ascii = u >= 0x20 && u <= 0x7E;
        if (!ascii && (u < 0xAC00 || u > 0xD7A3))
            return -1;
        if (!widths) {
            if (fonts->size() >= 8)
                fonts->erase(fonts->begin());
            fonts->push_back({font, {}, {}});
            widths = &fonts->back();
            widths->ascii.fill(-1);
        }
        qint16 a = -1;
        if (ascii) {
            qint16& known = widths->ascii[u - 0x20];
            if (known < 0)
                known = qint16(fm.horizontalAdvance(c));
            a = known;
        } else {
            auto it = widths->hangul.constFind(u);
            if (it == widths->hangul.cend())
                it = widths->hangul.insert(u, fm.inFont(c) ? qint16(fm.horizontalAdvance(c)) : qint16(-1));
            a = it.value();
            if (a < 0)
                return -1;
        }
        bound += a + 1;
    }
    return bound;
}

// ---------------------------------------------------------------------------
// GridModel

GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    resetText();
}

void GridModel::resetText()
{
    // Keeps the buffer's capacity for the next fill.
    m_text.resize(1);
    m_text[0] = QChar(0);
    m_garbage = 0;
}

quint32 GridModel::store(const QChar* chars, qsizetype size)
{
    if (size <= 0)
        return 0;
    const qsizetype offset = m_text.size();
    const qsizetype head = size < 0xFFFF ? 1 : 3;
    const qsizetype end = offset + head + size;
    // Doubling: a fill stores hundreds of thousands of short texts one after another.
    if (end > m_text.capacity())
        m_text.reserve(std::max(end, m_text.capacity() * 2));
    m_text.resize(end);
    char16_t* p = reinterpret_cast<char16_t*>(m_text.data()) + offset;
    if (head == 1) {
        *p++ = char16_t(size);
    } else {
        *p++ = char16_t(0xFFFF);
        *p++ = char16_t(quint32(size) & 0xFFFF);
        *p++ = char16_t(quint32(size) >> 16);
    }
    std::memcpy(p, chars, size_t(size) * sizeof(char16_t));
    return quint32(offset);
}

QStringView GridModel::textView(int row, int col) const
{
    return valid(row, col) ? textAt(m_cells[at(row, col)]) : QStringView();
}

QStringView GridModel::textAt(quint32 offset) const
{
    const char16_t* p = reinterpret_cast<const char16_t*>(m_text.constData()) + offset;
    if (p[0] != 0xFFFF)
        return QStringView(p + 1, qsizetype(p[0]));
    return QStringView(p + 3, qsizetype(quint32(p[1]) | (quint32(p[2]) << 16)));
}

size_t GridModel::entrySize(quint32 offset) const
{
    if (offset == 0)
        return 0;
    const char16_t* p = reinterpret_cast<const char16_t*>(m_text.constData()) + offset;
    if (p[0] != 0xFFFF)
        return 1 + size_t(p[0]);
    return 3 + size_t(quint32(p[1]) | (quint32(p[2]) << 16));
}

void GridModel::compactIfWasteful()
{
    // Texts replaced one by one leave their old copies behind; once they are the larger
    // part of the buffer, the live texts are copied into a fresh one. Shared copies are
    // counted as garbage once per cell, so this may also run a little early: harmless.
    const size_t waste = std::max({size_t(65536), size_t(m_text.size()) / 2, size_t(m_cells.size()) * 4});
    if (m_garbage < waste)
        return;
    QString text;
    text.reserve(m_text.size() - qsizetype(std::min(m_garbage, size_t(m_text.size() - 1))));
    text.append(QChar(0));
    QHash<quint32, quint32> moved; // keeps shared texts shared
    for (quint32& o : m_cells) {
        if (o == 0)
            continue;
        auto it = moved.constFind(o);
        if (it != moved.constEnd()) {
            o = it.value();
            continue;
        }
        const quint32 to = quint32(text.size());
        text.append(m_text.constData() + o, qsizetype(entrySize(o)));
        moved.insert(o, to);
        o = to;
    }
    m_text = std::move(text);
    m_garbage = 0;
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : viewRows(m_rows);
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row() + 1;
    const int col = index.column();
    if (!index.isValid() || !valid(row, col))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return textView(row, col).toString();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_colAlign[col]);
    case Qt::ForegroundRole:
        if (const CellStyle* s = style(row, col); s && s->fore.isValid())
            return s->fore;
        return QVariant();
    case Qt::BackgroundRole:
        if (const CellStyle* s = style(row, col); s && s->back.isValid())
            return s->back;
        return QVariant();
    case Qt::FontRole:
        if (const CellStyle* s = style(row, col); s && s->bold)
            return m_boldFont;
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !valid(0, section))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return textView(0, section).toString();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::ForegroundRole:
        if (const CellStyle* s = style(0, section); s && s->fore.isValid())
            return s->fore;
        return QVariant();
    case Qt::FontRole:
        if (const CellStyle* s = style(0, section); s && s->bold)
            return m_boldFont;
        return QVariant();
    default:
        return QVariant();
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    // Texts are only ever set by the program, never typed into the grid.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void GridModel::startReset()
{
    if (!m_inReset) {
        beginResetModel();
        m_inReset = true;
    }
}

void GridModel::finishReset()
{
    // While batching the views stay in their reset until the batch ends.
    if (m_inReset && !m_batch) {
        m_inReset = false;
        endResetModel();
    }
}

void GridModel::beginBatch()
{
    m_batch = true;
}

bool GridModel::endBatch()
{
    m_batch = false;
    const bool was = m_inReset;
    finishReset();
    return was;
}

void GridModel::cellChanged(int row, int col)
{
    if (m_batch) {
        startReset();
        return;
    }
    if (m_inReset)
        return;
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
    } else {
        const QModelIndex i = index(row - 1, col);
        emit dataChanged(i, i);
    }
}

void GridModel::setText(int row, int col, const QString& text)
{
    if (!valid(row, col) || textView(row, col) == text)
        return;
    quint32& cell = m_cells[at(row, col)];
    release(cell);
    cell = store(text); // may move the buffer, so the old view above is not used again
    compactIfWasteful();
    cellChanged(row, col);
}

void GridModel::rewriteCells(const QList<int>& cols, const std::function<QString(int col, QStringView text)>& rewrite,
                             const std::vector<int>* rows)
{
    // A direct-mapped memory per column of the texts lately rewritten: lists repeat their
    // figures, and each is formatted once. The old texts stay in the buffer until the
    // end, so a remembered offset still reads its text.
    struct Slot {
        quint64 key = 0;
        quint32 from = 0;
        quint32 to = 0;
    };
    constexpr int kSlotBits = 10;
    const auto slotOf = [](quint64 key) { return size_t((key * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits)); };
    std::vector<Slot> memory(size_t(1) << kSlotBits);
    bool changed = false;
    for (int c : cols) {
        if (c < 0 || c >= m_cols)
            continue;
        std::fill(memory.begin(), memory.end(), Slot());
        const int n = rows ? int(rows->size()) : m_rows - 1;
        for (int i = 0; i < n; ++i) {
            const int r = rows ? (*rows)[size_t(i)] : i + 1;
            if (r < 1 || r >= m_rows)
                continue;
            quint32& cell = m_cells[at(r, c)];
            if (cell == 0)
                continue;
            const QStringView old = textAt(cell);
            const quint64 h = hashText(old);
            Slot& slot = memory[slotOf(h)];
            quint32 to = cell;
            if (slot.from != 0 && slot.key == h && textAt(slot.from) == old) {
                to = slot.to;
            } else {
                const QString text = rewrite(c, old);
                if (!text.isNull() && text != old)
                    to = store(text); // may move the buffer: `old` is not read again
                slot = {h, cell, to};
            }
            if (to != cell) {
                m_garbage += entrySize(cell);
                cell = to;
                changed = true;
            }
        }
    }
    if (!changed)
        return;
    compactIfWasteful();
    if (m_batch)
        startReset();
    else if (!m_inReset && m_rows > 1)
        for (int c : cols)
            if (c >= 0 && c < m_cols)
                emit dataChanged(index(0, c), index(m_rows - 2, c));
}

void GridModel::setRows(int rows)
{
    rows = std::max(rows, 0);
    if (rows == m_rows)
        return;
    const int oldView = viewRows(m_rows);
    const int newView = viewRows(rows);
    const bool signal = !m_batch && !m_inReset;
    if (m_batch)
        startReset();
    if (signal && newView > oldView)
        beginInsertRows(QModelIndex(), oldView, newView - 1);
    else if (signal && newView < oldView)
        beginRemoveRows(QModelIndex(), newView, oldView - 1);
    const bool hadHeader = m_rows > 0;
    for (qsizetype i = qsizetype(rows) * m_cols; i < m_cells.size(); ++i)
        release(m_cells[i]);
    m_cells.resize(qsizetype(rows) * m_cols, 0);
    if (!m_rowTwips.empty())
        m_rowTwips.resize(size_t(rows), kDefaultRowTwips);
    if (!m_styles.empty())
        m_styles.resize(size_t(rows));
    m_rows = rows;
    compactIfWasteful();
    if (signal && newView > oldView)
        endInsertRows();
    else if (signal && newView < oldView)
        endRemoveRows();
    if (signal && hadHeader != (rows > 0) && m_cols > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
}

void GridModel::setCols(int cols)
{
    cols = std::max(cols, 0);
    if (cols == m_cols)
        return;
    startReset();
    QList<quint32> cells(qsizetype(m_rows) * cols, 0);
    const int keep = std::min(cols, m_cols);
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            if (c < keep)
                cells[qsizetype(r) * cols + c] = m_cells[at(r, c)];
            else
                release(m_cells[at(r, c)]);
        }
        if (cols < m_cols && !m_styles.empty()) {
            for (auto it = m_styles[r].begin(); it != m_styles[r].end();) {
                if (it.key() >= cols)
                    it = m_styles[r].erase(it);
                else
                    ++it;
            }
        }
    }
    m_cells = std::move(cells);
    const int oldCols = m_cols;
    m_colTwips.resize(size_t(cols), kDefaultColTwips);
    m_colAlign.resize(size_t(cols), m_defaultAlign);
    // Column 0 holds the query's first value, which is never shown.
    if (oldCols == 0 && cols > 0)
        m_colTwips[0] = 0;
    m_cols = cols;
    compactIfWasteful();
    finishReset();
}

int GridModel::insertRow(int at, const QStringList& texts)
{
    if (m_rows == 0)
        setRows(1);
    if (at < 1 || at > m_rows)
        at = m_rows;
    const bool signal = !m_batch && !m_inReset;
    if (m_batch)
        startReset();
    if (signal)
        beginInsertRows(QModelIndex(), at - 1, at - 1);
    m_cells.insert(qsizetype(at) * m_cols, m_cols, 0);
    for (int c = 0; c < m_cols && c < texts.size(); ++c)
        m_cells[qsizetype(at) * m_cols + c] = store(texts[c]);
    if (!m_rowTwips.empty())
        m_rowTwips.insert(m_rowTwips.begin() + at, kDefaultRowTwips);
    if (!m_styles.empty())
        m_styles.insert(m_styles.begin() + at, RowStyles());
    ++m_rows;
    if (signal)
        endInsertRows();
    return at;
}

void GridModel::removeRowAt(int row)
{
    if (row < 1 || row >= m_rows)
        return;
    const bool signal = !m_batch && !m_inReset;
    if (m_batch)
        startReset();
    if (signal)
        beginRemoveRows(QModelIndex(), row - 1, row - 1);
    for (int c = 0; c < m_cols; ++c)
        release(m_cells[at(row, c)]);
    m_cells.remove(at(row, 0), m_cols);
    if (!m_rowTwips.empty())
        m_rowTwips.erase(m_rowTwips.begin() + row);
    if (!m_styles.empty())
        m_styles.erase(m_styles.begin() + row);
    --m_rows;
    compactIfWasteful();
    if (signal)
        endRemoveRows();
}

void GridModel::clearAll()
{
    startReset();
    m_rows = 0;
    m_cols = 0;
    m_cells = {};
    resetText();
    m_text.squeeze();
    m_rowTwips = {};
    m_styles = {};
    m_colTwips.clear();
    m_colAlign.clear();
    finishReset();
}

int GridModel::fill(QSqlQuery& q, const GridGroups* groups, GridFigures* figures)
{
    RowReader rows(q);
    return fill(rows, groups, figures);
}

int GridModel::fill(RowReader& rows, const GridGroups* groups, GridFigures* figures)
{
    return rows.ok() ? fillRows(rows, groups, figures) : -1;
}

template <class Rows>
int GridModel::fillRows(Rows& source, const GridGroups* groups, GridFigures* figures)
{
    startReset();
    const int cols = source.cols();
    const int oldCols = m_cols;
    m_cols = cols;
    m_colTwips.resize(size_t(cols), kDefaultColTwips);
    m_colAlign.resize(size_t(cols), m_defaultAlign);
    if (oldCols == 0 && cols > 0)
        m_colTwips[0] = 0;

    // The old texts go at once: the views are already in their reset. A new grid starts
    // with room for a good share of a large list, and every grid room for as much as its
    // last fill held, so a fill does not grow its buffers step by step.
    m_cells.clear();
    resetText();
    m_cells.reserve(std::max<qsizetype>({m_cells.capacity(), m_lastFillCells, qsizetype(cols) * 4096}));
    m_text.reserve(std::max<qsizetype>({m_text.capacity(), m_lastFillText, 65536}));
    for (int c = 0; c < cols; ++c)
        m_cells.push_back(store(source.name(c)));

    // A small direct-mapped memory per column of the values lately stored: a repeated
    // value takes the earlier copy's offset, and a repeated figure is not formatted again.
    // A text the engine holds as UTF-8 is remembered by its bytes (Bytes), so a repeated
    // text is not even decoded; texts that come decoded are remembered as such (Text).
    enum Kind : quint32 { None, Text, Bytes, Whole, Real };
    struct Slot {
        quint64 key = 0;
        quint32 offset = 0;
        Kind kind = None;
        double figure = 0; // in a figure column: the value shown and summed
        bool isFigure = false; // ... when it is a figure at all
        quint32 bytesAt = 0; // Bytes: where the text's bytes are kept, and how many
        quint32 byteCount = 0;
    };
    // The bytes of the texts remembered; long texts (remarks) are rarely repeated and are
    // not kept.
    constexpr int kKeptBytesMax = 96;
    std::string keptBytes;
    constexpr int kSlotBits = 10;
    constexpr quint64 kSlots = quint64(1) << kSlotBits;
    // Fibonacci hashing: the top bits of the product depend on every bit of the key (a
    // double's low bits are mostly zero).
    const auto slotOf = [](quint64 key) { return size_t((key * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits)); };
    std::vector<Slot> memory(size_t(cols) * kSlots);
    char16_t digits[24];
    char16_t* const digitsEnd = digits + 24;
    const auto storeWhole = [&](qint64 n) {
        const char16_t* p = formatInt(n, digitsEnd);
        return store(reinterpret_cast<const QChar*>(p), digitsEnd - p);
    };
    // Figure columns: their places (-1 elsewhere), and the running sums by column.
    std::vector<int> places(size_t(cols), -1);
    std::vector<int> sumAt(size_t(cols), -1);
    if (figures) {
        for (int c = 0; c < cols && c < int(figures->places.size()); ++c)
            places[size_t(c)] = figures->places[size_t(c)];
        figures->sums.assign(size_t(figures->sumCols.size()), DecimalSum());
        for (int i = 0; i < figures->sumCols.size(); ++i)
            if (figures->sumCols[i] >= 0 && figures->sumCols[i] < cols)
                sumAt[size_t(figures->sumCols[i])] = i;
    }
    const auto addFigure = [&](int c, double value) {
        const int i = sumAt[size_t(c)];
        if (i >= 0)
            figures->sums[size_t(i)].add(figures->sumShown && places[size_t(c)] >= 0
                                             ? roundHalfAway(value, places[size_t(c)])
                                             : value);
    };
    // A number in a figure column: shown at the column's places, the text the dialogs give
    // the same value.
    const auto storeFigure = [&](int c, double plain) {
        QChar shown[kFmtNumRoom];
        const int n = fmtNumInto(plain, places[size_t(c)], shown);
        if (n >= 0)
            return store(shown, n);
        const QString text = fmtNum(plain, places[size_t(c)]);
        return store(text.constData(), text.size());
    };
    int rows = 1;
    m_groupRows.clear();
    const bool grouped = groups && groups->keyCol >= 0 && groups->keyCol < cols && groups->row;
    QString groupKey;
    bool inGroup = false;
    // Added as decimals, so a subtotal is the one its rows make, in whatever order they come.
    std::vector<DecimalSum> sums(grouped ? size_t(groups->sumCols.size()) : 0);
    const auto closeGroup = [&] {
        QList<double> totals;
        for (const DecimalSum& sum : sums)
            totals << sum.value();
        const QStringList texts = groups->row(groupKey, totals);
        for (int c = 0; c < cols; ++c)
            m_cells.push_back(c < texts.size() && !texts[c].isEmpty() ? store(texts[c]) : 0);
        m_groupRows.push_back(rows);
        ++rows;
    };
    while (source.next()) {
        if (grouped) {
            const QString key = source.value(groups->keyCol).keyText();
            if (!inGroup || key != groupKey) {
                if (inGroup)
                    closeGroup();
                groupKey = key;
                sums.assign(sums.size(), DecimalSum());
                inGroup = true;
            }
            for (size_t i = 0; i < sums.size(); ++i)
                sums[i].add(source.value(groups->sumCols[int(i)]).number());
        }
        if (m_cells.size() + cols > m_cells.capacity())
            m_cells.reserve(m_cells.capacity() * 2);
        Slot* colMemory = memory.data();
        for (int c = 0; c < cols; ++c, colMemory += kSlots) {
            CellValue v = source.value(c, false);
            quint32 cell = 0;
            if (v.kind == CellValue::Text && v.utf8) {
                if (places[size_t(c)] < 0 && v.utf8Size > 0 && v.utf8Size <= kKeptBytesMax) {
                    const quint64 h = hashBytes(v.utf8, v.utf8Size);
                    Slot& slot = colMemory[slotOf(h)];
                    if (slot.kind == Bytes && slot.key == h && slot.byteCount == quint32(v.utf8Size)
                        && std::memcmp(keptBytes.data() + slot.bytesAt, v.utf8, size_t(v.utf8Size)) == 0) {
                        cell = slot.offset;
                    } else {
                        const QStringView text = source.decodeText(c, v);
                        if (!text.isEmpty())
                            cell = store(text.data(), text.size());
                        slot = {h, cell, Bytes};
                        slot.bytesAt = quint32(keptBytes.size());
                        slot.byteCount = quint32(v.utf8Size);
                        keptBytes.append(v.utf8, size_t(v.utf8Size));
                    }
                    m_cells.push_back(cell);
                    continue;
                }
                v.text = source.decodeText(c, v);
            }
            switch (v.kind) {
            case CellValue::Null:
                break;
            case CellValue::Text:
                if (!v.text.isEmpty() && places[size_t(c)] >= 0) {
                    // Rare (a server's text for a number): no memory, the text decides.
                    bool ok = false;
                    const double plain = parseNum(v.text, &ok);
                    cell = ok ? storeFigure(c, plain) : store(v.text.data(), v.text.size());
                    if (ok)
                        addFigure(c, plain);
                } else if (!v.text.isEmpty()) {
                    const quint64 h = hashText(v.text);
                    Slot& slot = colMemory[slotOf(h)];
                    if (slot.kind == Text && slot.key == h && textAt(slot.offset) == v.text) {
                        cell = slot.offset;
                    } else {
                        cell = store(v.text.data(), v.text.size());
                        slot = {h, cell, Text};
                    }
                }
                break;
            case CellValue::Whole: {
                const qint64 n = v.whole;
                Slot& slot = colMemory[slotOf(quint64(n))];
                if (slot.kind == Whole && slot.key == quint64(n)) {
                    cell = slot.offset;
                } else if (places[size_t(c)] >= 0) {
                    cell = storeFigure(c, double(n));
                    slot = {quint64(n), cell, Whole, double(n), true};
                } else {
                    cell = storeWhole(n);
                    slot = {quint64(n), cell, Whole};
                }
                if (slot.isFigure)
                    addFigure(c, slot.figure);
                break;
            }
            case CellValue::Real: {
                const double d = v.real;
                quint64 bits;
                std::memcpy(&bits, &d, sizeof bits);
                Slot& slot = colMemory[slotOf(bits)];
                if (slot.kind == Real && slot.key == bits) {
                    cell = slot.offset;
                } else if (places[size_t(c)] >= 0) {
                    // Shown from the stored double itself, as the dialogs show it; only a
                    // value that is no figure at all (infinite) keeps its general text.
                    const bool figure = std::isfinite(d);
                    cell = figure ? storeFigure(c, d) : store(exactNum(d));
                    slot = {bits, cell, Real, d, figure};
                } else {
                    // Figures keep their own plain decimal, which reads back as the value
                    // stored (a list formats it later); the default conversion would write
                    // 1e+06. Whole numbers skip the general path.
                    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
                        cell = storeWhole(qint64(d));
                    else
                        cell = store(exactNum(d));
                    slot = {bits, cell, Real};
                }
                if (slot.isFigure)
                    addFigure(c, slot.figure);
                break;
            }
            }
            m_cells.push_back(cell);
        }
        ++rows;
    }
    if (source.failed()) {
        clearAll();
        return -1;
    }
    if (inGroup)
        closeGroup();
    m_rows = rows;
    m_rowTwips = {};
    m_styles = {};
    m_lastFillCells = m_cells.size();
    m_lastFillText = m_text.size();
    finishReset();
    return rows - 1;
}

int GridModel::colWidth(int col) const
{
    return col >= 0 && col < m_cols ? m_colTwips[col] : 0;
}

void GridModel::setColWidth(int col, int twips)
{
    if (col >= 0 && col < m_cols)
        m_colTwips[col] = std::max(twips, 0);
}

Qt::Alignment GridModel::colAlignment(int col) const
{
    return col >= 0 && col < m_cols ? m_colAlign[col] : m_defaultAlign;
}

void GridModel::setColAlignment(int col, Qt::Alignment a)
{
    if (col < 0 || col >= m_cols)
        return;
    if (!(a & Qt::AlignVertical_Mask))
        a |= Qt::AlignVCenter;
    m_colAlign[col] = a;
    if (m_batch)
        startReset();
    else if (!m_inReset && m_rows > 1)
        emit dataChanged(index(0, col), index(m_rows - 2, col), {Qt::TextAlignmentRole});
}

void GridModel::setAllAlignment(Qt::Alignment a)
{
    if (!(a & Qt::AlignVertical_Mask))
        a |= Qt::AlignVCenter;
    m_defaultAlign = a;
    std::fill(m_colAlign.begin(), m_colAlign.end(), a);
    if (m_batch)
        startReset();
    else if (!m_inReset && m_rows > 1 && m_cols > 0)
        emit dataChanged(index(0, 0), index(m_rows - 2, m_cols - 1), {Qt::TextAlignmentRole});
}

int GridModel::rowHeight(int row) const
{
    if (row == 0)
        return m_headerTwips;
    if (row <= 0 || row >= m_rows)
        return 0;
    return m_rowTwips.empty() ? kDefaultRowTwips : m_rowTwips[size_t(row)];
}

void GridModel::setRowHeight(int row, int twips)
{
    if (row == 0) {
        m_headerTwips = std::max(twips, 0);
        return;
    }
    if (row < 0 || row >= m_rows || (m_rowTwips.empty() && twips == kDefaultRowTwips))
        return;
    if (m_rowTwips.empty())
        m_rowTwips.assign(size_t(m_rows), kDefaultRowTwips);
    m_rowTwips[size_t(row)] = std::max(twips, 0);
}

const GridModel::CellStyle* GridModel::style(int row, int col) const
{
    if (m_styles.empty())
        return nullptr;
    const RowStyles& s = m_styles[size_t(row)];
    if (s.isEmpty())
        return nullptr;
    auto it = s.constFind(col);
    return it == s.constEnd() ? nullptr : &it.value();
}

GridModel::CellStyle& GridModel::styleRef(int row, int col)
{
    if (m_styles.empty())
        m_styles.resize(size_t(m_rows));
    return m_styles[size_t(row)][col];
}

QColor GridModel::foreColor(int row, int col) const
{
    const CellStyle* s = valid(row, col) ? style(row, col) : nullptr;
    return s ? s->fore : QColor();
}

QColor GridModel::backColor(int row, int col) const
{
    const CellStyle* s = valid(row, col) ? style(row, col) : nullptr;
    return s ? s->back : QColor();
}

bool GridModel::isBold(int row, int col) const
{
    const CellStyle* s = valid(row, col) ? style(row, col) : nullptr;
    return s && s->bold;
}

QColor GridModel::rowForeColor(int row) const
{
    if (m_styles.empty() || row < 0 || row >= m_rows)
        return QColor();
    for (const CellStyle& s : m_styles[size_t(row)])
        if (s.fore.isValid())
            return s.fore;
    return QColor();
}

void GridModel::setForeColor(int row, int col, const QColor& c)
{
    if (!valid(row, col))
        return;
    styleRef(row, col).fore = c;
    cellChanged(row, col);
}

void GridModel::setBackColor(int row, int col, const QColor& c)
{
    if (!valid(row, col))
        return;
    styleRef(row, col).back = c;
    cellChanged(row, col);
}

void GridModel::setBold(int row, int col, bool bold)
{
    if (!valid(row, col))
        return;
    styleRef(row, col).bold = bold;
    cellChanged(row, col);
}

void GridModel::setBaseFont(const QFont& font)
{
    m_boldFont = font;
    m_boldFont.setBold(true);
}

void GridModel::sort(int col, Qt::SortOrder order)
{
    if (col < 0 || col >= m_cols || m_rows < 3)
        return;
    const int n = m_rows - 1;
    std::vector<int> perm(static_cast<size_t>(n));
    std::iota(perm.begin(), perm.end(), 1);
    const bool desc = order == Qt::DescendingOrder;

    // Numeric when every non-empty text reads as a number; empty cells count as lowest.
    std::vector<double> nums(static_cast<size_t>(m_rows));
    std::vector<char> empty(static_cast<size_t>(m_rows));
    bool numeric = true;
    for (int r = 1; r < m_rows && numeric; ++r) {
        const QString t = text(r, col);
        empty[r] = t.trimmed().isEmpty();
        if (!empty[r]) {
            bool ok = false;
            nums[r] = parseNum(t, &ok);
            numeric = ok;
        }
    }
    if (numeric) {
        auto less = [&](int a, int b) {
            if (empty[a] || empty[b])
                return empty[a] && !empty[b];
            return nums[a] < nums[b];
        };
        if (desc)
            std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) { return less(b, a); });
        else
            std::stable_sort(perm.begin(), perm.end(), less);
    } else {
        // Korean collation whatever the machine's locale, as every other figure and text.
        QCollator coll(QLocale(QLocale::Korean, QLocale::SouthKorea));
        std::vector<QCollatorSortKey> keys;
        keys.reserve(size_t(n));
        for (int r = 1; r < m_rows; ++r)
            keys.push_back(coll.sortKey(text(r, col)));
        auto key = [&](int r) -> const QCollatorSortKey& { return keys[size_t(r) - 1]; };
        if (desc)
            std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) { return key(b).compare(key(a)) < 0; });
        else
            std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) { return key(a).compare(key(b)) < 0; });
    }

    reorderRows(perm);
}

void GridModel::reorderRows(const std::vector<int>& perm)
{
    const int n = m_rows - 1;
    if (n < 1 || int(perm.size()) != n)
        return;
    startReset();
    QList<quint32> cells(m_cells.size());
    // Row heights and styles travel with their rows (when any row has its own).
    std::vector<int> heights(m_rowTwips.size());
    std::vector<RowStyles> styles(m_styles.size());
    std::copy(m_cells.begin(), m_cells.begin() + m_cols, cells.begin());
    if (!heights.empty())
        heights[0] = m_rowTwips[0];
    if (!styles.empty())
        styles[0] = std::move(m_styles[0]);
    for (int i = 0; i < n; ++i) {
        const int from = perm[size_t(i)];
        const int to = i + 1;
        std::copy(m_cells.begin() + ptrdiff_t(from) * m_cols, m_cells.begin() + ptrdiff_t(from + 1) * m_cols,
                  cells.begin() + ptrdiff_t(to) * m_cols);
        if (!heights.empty())
            heights[size_t(to)] = m_rowTwips[size_t(from)];
        if (!styles.empty())
            styles[size_t(to)] = std::move(m_styles[size_t(from)]);
    }
    m_cells = std::move(cells);
    m_rowTwips = std::move(heights);
    m_styles = std::move(styles);
    finishReset();
}

// ---------------------------------------------------------------------------
// Grid

Grid::Grid(QWidget* parent)
    : QTableView(parent)
    , m_model(new GridModel(this))
{
    setItemDelegate(new GridDelegate(m_model, this));
    // The view strokes its grid lines a pixel at a time; paintEvent fills them instead.
    setGridStyle(Qt::NoPen);
    // Connected before the view's own handlers so the current cell is read before the
    // selection model drops it.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &Grid::saveViewState);
    setModel(m_model);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        applyRows();
        restoreViewState();
    });
    m_tabFocus = focusPolicy();
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &Grid::followRowCount);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &Grid::followRowCount);
    connect(m_model, &QAbstractItemModel::modelReset, this, &Grid::followRowCount);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &Grid::followRowCount);
    // A slot filled or emptied changes only texts.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
        if (m_keyCol >= 0)
            followRowCount();
    });
    followRowCount();
    m_model->setBaseFont(font());

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSortingEnabled(false);
    // Tab leaves the grid for the next control (a list's buttons) and keeps the row the
    // arrows chose; the arrows move inside it.
    setTabKeyNavigation(false);

    QHeaderView* v = verticalHeader();
    v->hide();
    v->setMinimumSectionSize(1);
    v->setSectionResizeMode(QHeaderView::Fixed);
    v->setDefaultSectionSize(twipsToPx(GridModel::kDefaultRowTwips));

    QHeaderView* h = horizontalHeader();
    h->setMinimumSectionSize(1);
    h->setHighlightSections(false);
    h->setDefaultAlignment(Qt::AlignCenter);
    h->setDefaultSectionSize(twipsToPx(GridModel::kDefaultColTwips));
    h->setFixedHeight(twipsToPx(GridModel::kDefaultHeaderTwips));
    // A column the user widens keeps its width when the program reads it back.
    connect(h, &QHeaderView::sectionResized, this, [this](int col, int, int px) {
        if (px > 0 && twipsToPx(m_model->colWidth(col)) != px)
            m_model->setColWidth(col, px * 15);
    });

    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid())
            emit cellDoubleClicked(i.row() + 1, i.column());
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur, const QModelIndex&) {
                if (m_model->resetting())
                    return;
                if (cur.isValid())
                    emit currentCellChanged(cur.row() + 1, cur.column());
                else
                    emit currentCellChanged(0, 0);
            });
}

int Grid::rows() const
{
    return m_model->rows();
}

void Grid::setRows(int rows)
{
    m_model->setRows(rows);
}

int Grid::cols() const
{
    return m_model->cols();
}

void Grid::setCols(int cols)
{
    m_model->setCols(cols);
}

QString Grid::text(int row, int col) const
{
    return m_model->text(row, col);
}

QStringList Grid::filledTexts(int col) const
{
    QStringList texts;
    for (int r = 1; r < m_model->rows(); ++r) {
        const QString t = m_model->text(r, col);
        if (!t.isEmpty())
            texts << t;
    }
    return texts;
}

QStringView Grid::textView(int row, int col) const
{
    return m_model->textView(row, col);
}

void Grid::setText(int row, int col, const QString& text)
{
    m_model->setText(row, col, text);
}

int Grid::addRow(const QStringList& texts, int at)
{
    return m_model->insertRow(at, texts);
}

void Grid::removeRow(int row)
{
    m_model->removeRowAt(row);
}

void Grid::clearRows()
{
    m_model->setRows(1);
}

void Grid::clearAll()
{
    m_model->clearAll();
}

void Grid::rewriteCells(const QList<int>& cols, const std::function<QString(int col, QStringView text)>& rewrite,
                        const std::vector<int>* rows)
{
    m_model->rewriteCells(cols, rewrite, rows);
}

const std::vector<int>& Grid::groupRows() const
{
    return m_model->groupRows();
}

int Grid::fillFromQuery(Db& db, const QString& sql, const QVariantList& params, const GridGroups* groups,
                        GridFigures* figures)
{
    m_lastError.clear();
    int n = -1;
    {
        RowReader rows(db, sql, params);
        m_lastPath = rows.path();
        n = m_model->fill(rows, groups, figures);
        if (n < 0)
            m_lastError = rows.error();
    }
    if (n < 0) {
        m_model->clearAll();
        return -1;
    }
    // A new list starts at its top, on its first row.
    const int cur = m_model->rows() > 1 ? 1 : 0;
    if (m_model->resetting()) {
        m_savedRow = cur;
        m_savedCol = 0;
        m_savedScroll = 0;
    } else {
        setCurrent(cur, 0);
        verticalScrollBar()->setValue(0);
    }
    return n;
}

void Grid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= m_model->cols())
        return;
    m_model->setColWidth(col, twips);
    if (m_model->resetting())
        return;
    const int w = m_model->colWidth(col);
    setColumnHidden(col, w == 0);
    if (w > 0)
        setColumnWidth(col, twipsToPx(w));
    else
        leaveHiddenCol();
}

int Grid::colWidth(int col) const
{
    return m_model->colWidth(col);
}

void Grid::setColAlignment(int col, Qt::Alignment alignment)
{
    m_model->setColAlignment(col, alignment);
}

Qt::Alignment Grid::colAlignment(int col) const
{
    return m_model->colAlignment(col);
}

void Grid::setAllAlignment(Qt::Alignment alignment)
{
    m_model->setAllAlignment(alignment);
}

void Grid::setRowHeight(int row, int twips)
{
    if (row == 0) {
        setHeaderHeight(twips);
        return;
    }
    if (row < 0 || row >= m_model->rows())
        return;
    m_model->setRowHeight(row, twips);
    if (!m_redraw || m_model->resetting())
        m_rowsPending = true;
    else
        applyRow(row);
}

int Grid::rowHeightTwips(int row) const
{
    return m_model->rowHeight(row);
}

void Grid::setHeaderHeight(int twips)
{
    m_model->setRowHeight(0, twips);
    horizontalHeader()->setFixedHeight(twipsToPx(m_model->headerHeight()));
}

void Grid::setListLook()
{
    setAllAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const int n = rows();
    for (int r = 1; r < n; ++r)
        if (rowHeightTwips(r) != 400)
            setRowHeight(r, 400);
    setHeaderHeight(500);
}

void Grid::setCellBackColor(int row, int col, const QColor& color)
{
    m_model->setBackColor(row, col, color);
}

void Grid::setCellForeColor(int row, int col, const QColor& color)
{
    m_model->setForeColor(row, col, color);
}

QColor Grid::cellForeColor(int row, int col) const
{
    return m_model->foreColor(row, col);
}

QColor Grid::cellBackColor(int row, int col) const
{
    return m_model->backColor(row, col);
}

void Grid::setRowForeColor(int row, const QColor& color)
{
    for (int c = 0; c < m_model->cols(); ++c)
        m_model->setForeColor(row, c, color);
}

void Grid::setCellBold(int row, int col, bool bold)
{
    m_model->setBold(row, col, bold);
}

void Grid::sortByColumn(int col, Qt::SortOrder order)
{
    m_model->sort(col, order);
}

void Grid::setRedraw(bool on)
{
    if (on == m_redraw)
        return;
    m_redraw = on;
    if (!on) {
        setUpdatesEnabled(false);
        m_model->beginBatch();
        return;
    }
    const bool reset = m_model->endBatch(); // a reset puts every height back itself
    if (!reset && m_rowsPending)
        applyRows();
    m_rowsPending = false;
    setUpdatesEnabled(true);
    viewport()->update();
}

int Grid::row() const
{
    if (m_model->resetting())
        return m_savedRow;
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

int Grid::col() const
{
    if (m_model->resetting())
        return m_savedCol;
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : 0;
}

void Grid::setCurrent(int row, int col)
{
    if (m_model->resetting()) {
        m_savedRow = row;
        m_savedCol = col;
        return;
    }
    if (row < 1 || row >= m_model->rows() || m_model->cols() == 0) {
        selectionModel()->clearCurrentIndex();
        clearSelection();
        return;
    }
    col = shownCol(std::clamp(col, 0, m_model->cols() - 1));
    setCurrentIndex(m_model->index(row - 1, col));
}

void Grid::setTopRow(int row)
{
    if (row < 1 || row >= m_model->rows())
        return;
    const int col = firstShownCol();
    if (col < 0)
        return;
    scrollTo(m_model->index(row - 1, col), QAbstractItemView::PositionAtTop);
}

int Grid::topRow() const
{
    const int r = rowAt(0);
    return r >= 0 ? r + 1 : 0;
}

int Grid::visibleRowCount() const
{
    const int top = rowAt(0);
    if (top < 0)
        return 0;
    const int h = viewport()->height();
    int count = 0;
    for (int r = top; r < m_model->rowCount(); ++r) {
        if (QTableView::isRowHidden(r))
            continue;
        if (rowViewportPosition(r) + QTableView::rowHeight(r) > h)
            break;
        ++count;
    }
    return count;
}

bool Grid::textShownWhole(int row, int col) const
{
    if (row < 0 || row >= m_model->rows() || col < 0 || col >= m_model->cols())
        return false;
    const QString t = m_model->text(row, col);
    QFont f = font();
    if (m_model->isBold(row, col))
        f.setBold(true);
    const int advance = QFontMetrics(f).horizontalAdvance(t);
    // The cell's rectangle leaves out the grid line, as the view paints it.
    const int gridLine = showGrid() ? 1 : 0;
    const QRect cell(0, 0, twipsToPx(m_model->colWidth(col)) - gridLine, 1);
    return advance <= textRoom(cell, m_model->colAlignment(col), advance).width();
}

void Grid::keyPressEvent(QKeyEvent* event)
{
    // Enter is the keyboard's double-click: the same signal for the current row, so each
    // grid's row action (with its question) runs the same from either. A grid without
    // one does nothing with Enter, and Enter never falls through to a dialog's button.
    if (isEnterKey(event)) {
        const QModelIndex cur = currentIndex();
        if (cur.isValid() && !QTableView::isRowHidden(cur.row()))
            emit cellDoubleClicked(cur.row() + 1, shownCol(cur.column()));
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex Grid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // The view finds no cell to move to from a hidden column, so the row would not move:
    // every move starts from a shown column of the current row.
    const QModelIndex cur = currentIndex();
    if (cur.isValid() && isColumnHidden(cur.column())) {
        const int shown = firstShownCol();
        if (shown >= 0)
            selectionModel()->setCurrentIndex(m_model->index(cur.row(), shown), QItemSelectionModel::NoUpdate);
    }
    // The lists are chosen by row: Home and End go to the first and the last row.
    if (action == MoveHome || action == MoveEnd)
        modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(action, modifiers);
}

void Grid::setKeyCol(int col)
{
    m_keyCol = col;
    followRowCount();
}

bool Grid::holdsRows() const
{
    if (m_model->rowCount() == 0)
        return false;
    if (m_keyCol < 0)
        return true;
    // Slots are filled from the top, so a filled one is found at once.
    for (int r = 1; r < m_model->rows(); ++r)
        if (!m_model->textView(r, m_keyCol).isEmpty())
            return true;
    return false;
}

void Grid::followRowCount()
{
    // An empty grid has nothing to show or act on, so Tab passes it by; a click may still
    // focus it. Rows arriving (a list refilled) make it a stop again.
    const Qt::FocusPolicy policy = holdsRows() ? m_tabFocus : Qt::ClickFocus;
    if (focusPolicy() != policy)
        setFocusPolicy(policy);
}

void Grid::focusInEvent(QFocusEvent* event)
{
    // The view itself makes the first cell current without selecting it, which the row's
    // colour then does not show, and only once in the grid's life: a list filled cell by
    // cell, reached by Tab, showed no row and its first Down went to the second row. The
    // keyboard arriving finds a current row, selected; a click chooses its own.
    if (event->reason() != Qt::MouseFocusReason && m_model->cols() > 0 && !m_model->resetting()) {
        const QModelIndex cur = currentIndex();
        if (!cur.isValid() || QTableView::isRowHidden(cur.row())) {
            for (int r = 1; r < m_model->rows(); ++r)
                if (!QTableView::isRowHidden(r - 1)) {
                    setCurrent(r, cur.isValid() ? cur.column() : 0);
                    break;
                }
        } else if (!selectionModel()->isRowSelected(cur.row(), QModelIndex())) {
            selectionModel()->select(cur, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }
    QTableView::focusInEvent(event);
}

void Grid::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        m_model->setBaseFont(font());
    QTableView::changeEvent(event);
}

void Grid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    const QHeaderView* hh = horizontalHeader();
    const QHeaderView* vh = verticalHeader();
    if (!showGrid() || hh->count() == 0 || vh->count() == 0)
        return;
    // The lines the view would draw with its solid pen, at the same places: below each
    // shown row and right of each shown column, within each dirty rectangle that holds cells.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor color = QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const int lastX = hh->length() - hh->offset() - 1;
    const int lastY = vh->length() - vh->offset() - 1;
    QPainter painter(viewport());
    for (QRect dirty : event->region()) {
        dirty.setBottom(std::min(dirty.bottom(), lastY));
        dirty.setRight(std::min(dirty.right(), lastX));
        if (!dirty.isValid())
            continue;
        int left = hh->visualIndexAt(dirty.left());
        int right = hh->visualIndexAt(dirty.right());
        if (left < 0)
            left = 0;
        if (right < 0)
            right = hh->count() - 1;
        int bottom = vh->visualIndexAt(dirty.bottom());
        if (bottom < 0)
            bottom = vh->count() - 1;
        const int top = vh->visualIndexAt(dirty.top());
        if (top < 0 || top > bottom)
            continue;
        while (bottom > top && vh->isSectionHidden(vh->logicalIndex(bottom)))
            --bottom;
        // A line the rectangle makes a single point is not drawn, as a pen draws none.
        for (int v = top; v <= bottom && dirty.width() > 1; ++v) {
            const int r = vh->logicalIndex(v);
            if (vh->isSectionHidden(r))
                continue;
            const int y = rowViewportPosition(r) + QTableView::rowHeight(r) - 1;
            painter.fillRect(QRect(dirty.left(), y, dirty.width(), 1), color);
        }
        for (int v = left; v <= right && dirty.height() > 1; ++v) {
            const int c = hh->logicalIndex(v);
            if (hh->isSectionHidden(c))
                continue;
            const int x = columnViewportPosition(c) + columnWidth(c) - 1;
            painter.fillRect(QRect(x, dirty.top(), 1, dirty.height()), color);
        }
    }
}

void Grid::applyColumns()
{
    for (int c = 0; c < m_model->cols(); ++c) {
        const int w = m_model->colWidth(c);
        setColumnHidden(c, w == 0);
        if (w > 0)
            setColumnWidth(c, twipsToPx(w));
    }
}

void Grid::applyRow(int row)
{
    const int v = row - 1;
    const int twips = m_model->rowHeight(row);
    const bool hide = twips == 0;
    if (QTableView::isRowHidden(v) != hide)
        setRowHidden(v, hide);
    if (!hide) {
        const int px = twipsToPx(twips);
        if (QTableView::rowHeight(v) != px)
            QTableView::setRowHeight(v, px);
    }
}

void Grid::applyRows()
{
    // A reset keeps the header's sections as they were (sizes and hidden flags included),
    // so every row is compared, not only those with a height of their own.
    for (int r = 1; r < m_model->rows(); ++r)
        applyRow(r);
}

int Grid::firstShownCol() const
{
    for (int c = 0; c < m_model->cols(); ++c) {
        if (!isColumnHidden(c))
            return c;
    }
    return -1;
}

int Grid::shownCol(int col) const
{
    if (col >= 0 && col < m_model->cols() && !isColumnHidden(col))
        return col;
    const int shown = firstShownCol();
    return shown >= 0 ? shown : col;
}

void Grid::leaveHiddenCol()
{
    const QModelIndex cur = currentIndex();
    if (!cur.isValid() || !isColumnHidden(cur.column()))
        return;
    const int col = shownCol(cur.column());
    if (col != cur.column())
        setCurrentIndex(m_model->index(cur.row(), col));
}

void Grid::saveViewState()
{
    const QModelIndex i = currentIndex();
    m_savedRow = i.isValid() ? i.row() + 1 : 0;
    m_savedCol = i.isValid() ? i.column() : 0;
    m_savedScroll = verticalScrollBar()->value();
}

void Grid::restoreViewState()
{
    const int row = m_savedRow;
    const int col = m_savedCol;
    if (row >= 1 && row < m_model->rows())
        setCurrent(row, col);
    else
        emit currentCellChanged(0, 0);
    updateGeometries();
    verticalScrollBar()->setValue(m_savedScroll);
}
