#include "common/workbook_reader.h"

#include "common/app_context.h"
#include "common/messages.h"
#include "common/text.h"
#include "common/xml_scanner.h"
#include "data/db.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTime>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>
#include <memory>
#include <system_error>

// ---------------------------------------------------------------------------------------
// Workbook

namespace {
bool before(int row, int col, int row2, int col2)
{
    return row < row2 || (row == row2 && col < col2);
}
} // namespace

const Workbook::Cell* Workbook::find(int row, int col) const
{
    if (!m_sorted) {
        // Only while reading, before finish(): the last cell given counts.
        for (auto c = m_cells.rbegin(); c != m_cells.rend(); ++c)
            if (c->row == row && c->col == col)
                return &*c;
        return nullptr;
    }
    const auto it = std::lower_bound(m_cells.begin(), m_cells.end(), std::pair(row, col),
                                     [](const Cell& c, const std::pair<int, int>& at) {
                                         return before(c.row, c.col, at.first, at.second);
                                     });
    return it != m_cells.end() && it->row == row && it->col == col ? &*it : nullptr;
}

QString Workbook::cell(int row, int col) const
{
    const Cell* c = find(row, col);
    return c ? c->text : QString();
}

bool Workbook::isError(int row, int col) const
{
    const Cell* c = find(row, col);
    return c && c->error;
}

bool Workbook::filled(int row, int col) const
{
    return find(row, col) != nullptr;
}

bool Workbook::setCell(int row, int col, const QString& text)
{
    if (text.isEmpty())
        return true;
    return addCell({row, col, text, false});
}

bool Workbook::setErrorCell(int row, int col)
{
    return addCell({row, col, QString(), true});
}

bool Workbook::addCell(Cell cell)
{
    if (cell.row < 1 || cell.col < 1)
        return true;
    if (qsizetype(m_cells.size()) >= kMaxCells)
        return false;
    const int row = cell.row;
    const int col = cell.col;
    if (m_sorted && !m_cells.empty() && !before(m_cells.back().row, m_cells.back().col, row, col))
        m_sorted = false;
    m_cells.push_back(std::move(cell));
    if (firstRow == 0 || row < firstRow)
        firstRow = row;
    if (row > lastRow)
        lastRow = row;
    if (col > lastCol)
        lastCol = col;
    return true;
}

void Workbook::finish()
{
    if (m_sorted)
        return;
    std::stable_sort(m_cells.begin(), m_cells.end(),
                     [](const Cell& a, const Cell& b) { return before(a.row, a.col, b.row, b.col); });
    // Of a cell given twice the last text counts: keep the last of each run.
    auto out = m_cells.begin();
    for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
        const auto next = it + 1;
        if (next != m_cells.end() && next->row == it->row && next->col == it->col)
            continue;
        if (out != it)
            *out = std::move(*it);
        ++out;
    }
    m_cells.erase(out, m_cells.end());
    m_sorted = true;
}

namespace {

// Sheet limits of the file formats; anything beyond is a damaged or hostile file.
constexpr int kMaxRow = 1048576;
constexpr int kMaxCol = 16384;
// A workbook part larger than this when unpacked is refused rather than unpacked: a small
// file must not be able to fill the memory (zip bomb).
constexpr qint64 kMaxPartBytes = 200LL * 1024 * 1024;
// The packed file itself is read into memory once.
constexpr qint64 kMaxFileBytes = 200LL * 1024 * 1024;

// Element nesting deeper than any workbook part uses (a cell's value sits some six levels
// down); a file nesting further is refused before the parser's bookkeeping grows with it.
constexpr int kMaxNesting = 256;
// Characters of text one part may bring, counted as they are gathered; far above a sheet
// of a million rows of 20 columns.
constexpr qint64 kMaxTextChars = 256LL * 1024 * 1024;

const char* const kReadFailed = "엑셀파일을 읽지 못하였습니다!";

Workbook failed(const QString& detail)
{
    Workbook wb;
    wb.ok = false;
    wb.error = QString::fromUtf8(kReadFailed) + QStringLiteral("\n") + detail;
    return wb;
}

// The file's bytes, read once; false with *error (the detail of `failed`) when it cannot
// be opened or is too large.
bool readWhole(const QString& path, QByteArray* bytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("파일을 열 수 없습니다: %1").arg(QFileInfo(path).fileName());
        return false;
    }
    if (file.size() > kMaxFileBytes) {
        *error = QStringLiteral("파일이 너무 큽니다.");
        return false;
    }
    *bytes = file.readAll();
    return true;
}

// ---------------------------------------------------------------------------------------
// Dates and numbers

enum class CellKind { Number, Date, DateTime, Time };

// Days from the sheet's epoch to a calendar date. The 1900 system counts a 29 February
// 1900 that never was (serial 60), so serials from 61 on are one day ahead of a plain count.
QString serialDate(qint64 days, bool date1904)
{
    if (date1904)
        return QDate(1904, 1, 1).addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    if (days == 60)
        return QStringLiteral("1900-02-29");
    if (days >= 1 && days < 60)
        return QDate(1899, 12, 31).addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    return QDate(1899, 12, 30).addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
}

QString numberText(double v, CellKind kind, bool date1904)
{
    if (!std::isfinite(v))
        return QString();
    // The last day a sheet can show is 9999-12-31; negative serials are no dates either.
    if (kind == CellKind::Number || v < 0 || v >= 2958466.0)
        return plainNum(v);
    qint64 days = qint64(std::floor(v));
    qint64 secs = std::llround((v - double(days)) * 86400.0);
    if (secs >= 86400) {
        ++days;
        secs -= 86400;
    }
    const QString time = QTime(0, 0).addSecs(int(secs)).toString(QStringLiteral("HH:mm:ss"));
    switch (kind) {
    case CellKind::Date:
        return serialDate(days, date1904);
    case CellKind::DateTime:
        return serialDate(days, date1904) + QLatin1Char(' ') + time;
    case CellKind::Time:
        return time;
    case CellKind::Number:
        break;
    }
    return plainNum(v);
}

QString numberText(const QString& raw, CellKind kind, bool date1904)
{
    // Whole numbers are mostly stored plainly already; they need no round trip.
    if (kind == CellKind::Number && !raw.isEmpty() && raw.size() <= 15) {
        bool plain = raw.size() == 1 || raw.at(0) != QLatin1Char('0');
        for (qsizetype i = 0; plain && i < raw.size(); ++i)
            plain = raw.at(i).isDigit() || (i == 0 && raw.at(i) == QLatin1Char('-') && raw.size() > 1 && raw.at(1) != QLatin1Char('0'));
        if (plain)
            return raw;
    }
    bool ok = false;
    const double v = raw.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return raw;
    return numberText(v, kind, date1904);
}

// What a number format shows: a date, a time, both, or a plain number. Quoted text,
// escaped characters, fills, colours and conditions are no date parts; elapsed-time
// brackets such as [h] are time.
CellKind formatKind(const QString& code)
{
    QString section = code;
    QString plain;
    bool inQuote = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (inQuote) {
            if (c == QLatin1Char('"'))
                inQuote = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            inQuote = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i; // the next character is literal text or padding
        } else if (c == QLatin1Char('[')) {
            const int end = section.indexOf(QLatin1Char(']'), i);
            if (end < 0)
                break;
            const QString inside = section.mid(i + 1, end - i - 1).toLower();
            static const QString elapsed = QStringLiteral("hms");
            bool isElapsed = !inside.isEmpty();
            for (QChar ch : inside)
                isElapsed = isElapsed && elapsed.contains(ch);
            if (isElapsed)
                plain += inside;
            i = end;
        } else if (c == QLatin1Char(';')) {
            break; // the first section decides
        } else {
            plain += c.toLower();
        }
    }
    plain.remove(QStringLiteral("general"));
    plain.remove(QStringLiteral("am/pm"));
    plain.remove(QStringLiteral("a/p"));
    const bool hasTime = plain.contains(QLatin1Char('h')) || plain.contains(QLatin1Char('s'));
    const bool hasDate = plain.contains(QLatin1Char('y')) || plain.contains(QLatin1Char('d'))
        || (plain.contains(QLatin1Char('m')) && !hasTime);
    if (hasDate && hasTime)
        return CellKind::DateTime;
    if (hasDate)
        return CellKind::Date;
    if (hasTime)
        return CellKind::Time;
    return CellKind::Number;
}

// The built-in formats that show dates or times, including the Korean locale's own ones,
// which files written there use without listing them.
CellKind builtinKind(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 54)
        || id == 57 || id == 58)
        return CellKind::Date;
    if (id == 22)
        return CellKind::DateTime;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47) || id == 32 || id == 33 || id == 55 || id == 56)
        return CellKind::Time;
    return CellKind::Number;
}

// ---------------------------------------------------------------------------------------
// .xlsx: a zip of XML parts

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};

class Package {
public:
    bool open(const QByteArray& bytes, QString* error)
    {
        zip_error_t err;
        zip_error_init(&err);
        zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err);
        if (!src) {
            zip_error_fini(&err);
            *error = QStringLiteral("메모리가 부족합니다.");
            return false;
        }
        zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &err);
        zip_error_fini(&err);
        if (!z) {
            zip_source_free(src);
            *error = QStringLiteral("파일이 손상되었거나 엑셀파일이 아닙니다.");
            return false;
        }
        m_zip.reset(z);
        return true;
    }

    bool has(const QString& name) const
    {
        return zip_name_locate(m_zip.get(), name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
    }

    // Unpacks one part, refusing anything that grows beyond the cap whatever its header says.
    bool read(const QString& name, QByteArray* out, QString* error) const
    {
        const zip_int64_t index = zip_name_locate(m_zip.get(), name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0) {
            *error = QStringLiteral("파일이 손상되었습니다 (%1 없음).").arg(name);
            return false;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip.get(), zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)
            && st.size > zip_uint64_t(kMaxPartBytes)) {
            *error = QStringLiteral("파일이 너무 큽니다.");
            return false;
        }
        zip_file_t* f = zip_fopen_index(m_zip.get(), zip_uint64_t(index), 0);
        if (!f) {
            *error = QStringLiteral("파일이 손상되었거나 암호가 걸려 있습니다.");
            return false;
        }
        out->clear();
        char buf[65536];
        bool good = true;
        for (;;) {
            const zip_int64_t n = zip_fread(f, buf, sizeof buf);
            if (n < 0) {
                *error = QStringLiteral("파일이 손상되었습니다.");
                good = false;
                break;
            }
            if (n == 0)
                break;
            if (out->size() + n > kMaxPartBytes) {
                *error = QStringLiteral("파일이 너무 큽니다.");
                good = false;
                break;
            }
            out->append(buf, qsizetype(n));
        }
        zip_fclose(f);
        if (!good)
            out->clear();
        return good;
    }

private:
    std::unique_ptr<zip_t, ZipCloser> m_zip;
};

// The XML reader of every workbook part: counts element depth as it goes and refuses a
// part nested deeper than kMaxNesting or carrying more text than kMaxTextChars. Texts are
// gathered in a loop, never by recursion, so a value nested a hundred thousand levels deep
// is a clear message and not a crash.
class XmlIn : public QXmlStreamReader {
public:
    explicit XmlIn(const QByteArray& xml)
        : QXmlStreamReader(xml)
    {
    }

    TokenType next()
    {
        const TokenType t = readNext();
        if (t == StartElement) {
            if (++m_depth > kMaxNesting) {
                m_limit = QStringLiteral("요소가 너무 깊게 중첩되어 있습니다.");
                raiseError(m_limit);
            }
        } else if (t == EndElement) {
            --m_depth;
        }
        return t;
    }

    int depth() const { return m_depth; }

    // The character data of the current element and of everything inside it.
    QString elementText()
    {
        QString text;
        const int depth = m_depth;
        while (!atEnd()) {
            const TokenType t = next();
            if (t == Characters || t == EntityReference) {
                m_textChars += this->text().size();
                if (m_textChars > kMaxTextChars) {
                    m_limit = QStringLiteral("글자 수가 너무 많습니다.");
                    raiseError(m_limit);
                    break;
                }
                text += this->text();
            } else if (t == EndElement && m_depth < depth) {
                break;
            }
        }
        return text;
    }

    // Skips the current element with all it holds, keeping the depth count right.
    void skipElement()
    {
        const int depth = m_depth;
        while (!atEnd())
            if (next() == EndElement && m_depth < depth)
                break;
    }

    // The detail of the reader's message for a part that did not parse.
    QString problem(const QString& part) const
    {
        return m_limit.isEmpty() ? QStringLiteral("파일이 손상되었습니다 (%1).").arg(part) : m_limit;
    }

private:
    int m_depth = 0;
    qint64 m_textChars = 0;
    QString m_limit;
};

struct Relationship {
    QString id;
    QString type;
    QString target;
};

// Reads a relationships part; targets are resolved against the folder of the part that
// owns them.
QList<Relationship> parseRels(const QByteArray& xml, const QString& baseDir)
{
    QList<Relationship> rels;
    XmlIn x(xml);
    while (!x.atEnd()) {
        x.next();
        if (x.isStartElement() && x.name() == QLatin1String("Relationship")) {
            const auto a = x.attributes();
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            Relationship r;
            r.id = a.value(QLatin1String("Id")).toString();
            r.type = a.value(QLatin1String("Type")).toString();
            QString target = a.value(QLatin1String("Target")).toString();
            QString full = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                                                               : (baseDir.isEmpty() ? target : baseDir + QLatin1Char('/') + target);
            // Fold "a/../b" and "./" so the name matches the zip entry.
            QStringList parts;
            for (const QString& p : full.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
                if (p == QLatin1String("."))
                    continue;
                if (p == QLatin1String("..")) {
                    if (!parts.isEmpty())
                        parts.removeLast();
                    continue;
                }
                parts << p;
            }
            r.target = parts.join(QLatin1Char('/'));
            rels << r;
        }
    }
    return rels;
}

QString relTarget(const QList<Relationship>& rels, const QString& typeSuffix)
{
    for (const auto& r : rels)
        if (r.type.endsWith(typeSuffix))
            return r.target;
    return QString();
}

QString folderOf(const QString& part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

QString relsOf(const QString& part)
{
    const QString dir = folderOf(part);
    const QString file = part.mid(dir.isEmpty() ? 0 : dir.size() + 1);
    return (dir.isEmpty() ? QString() : dir + QLatin1Char('/')) + QStringLiteral("_rels/") + file
        + QStringLiteral(".rels");
}

// Sheet texts escape control characters as _xHHHH_.
QString unescapeText(const QString& s)
{
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('_') && i + 6 < s.size() && s.at(i + 1) == QLatin1Char('x')
            && s.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const uint code = s.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += s.at(i);
    }
    return out;
}

// The text of a shared or inline string: its <t>, or the <t> of every rich-text run.
// Phonetic guides (<rPh>) repeat the reading of the text and are left out.
// The large parts are read by one body of code with either XML reader (see readPart).
template <class Xml>
QString readStringItem(Xml& x)
{
    QString text;
    const int depth = x.depth();
    while (!x.atEnd()) {
        x.next();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("rPh"))
                x.skipElement();
            else if (x.name() == QLatin1String("t"))
                text += x.elementText();
        } else if (x.isEndElement() && x.depth() < depth) {
            break;
        }
    }
    return unescapeText(text);
}

template <class Xml>
bool parseSharedStrings(Xml& x, QStringList* out, QString* error)
{
    // The list grows with the items present; the count the part states is not trusted. No
    // sheet can use more distinct texts than it may hold cells.
    while (!x.atEnd()) {
        x.next();
        if (x.isStartElement() && x.name() == QLatin1String("si")) {
            if (out->size() >= Workbook::kMaxCells) {
                *error = QStringLiteral("문자열이 너무 많습니다.");
                return false;
            }
            out->append(readStringItem(x));
        }
    }
    if (x.hasError()) {
        *error = x.problem(QStringLiteral("문자열 목록"));
        return false;
    }
    return true;
}

// The kind of every cell style (index into cellXfs).
bool parseStyles(const QByteArray& xml, std::vector<CellKind>* kinds, QString* error)
{
    QHash<int, CellKind> custom;
    QList<int> xfFormats;
    XmlIn x(xml);
    bool inCellXfs = false;
    while (!x.atEnd()) {
        x.next();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("numFmt")) {
                const auto a = x.attributes();
                custom.insert(a.value(QLatin1String("numFmtId")).toInt(),
                              formatKind(a.value(QLatin1String("formatCode")).toString()));
            } else if (x.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && x.name() == QLatin1String("xf")) {
                xfFormats << x.attributes().value(QLatin1String("numFmtId")).toInt();
            }
        } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    if (x.hasError()) {
        *error = x.problem(QStringLiteral("서식 목록"));
        return false;
    }
    kinds->clear();
    for (int id : xfFormats)
        kinds->push_back(custom.contains(id) ? custom.value(id) : builtinKind(id));
    return true;
}

// "AB12" -> row 12, column 28. False for anything a sheet cannot hold.
bool parseRef(QStringView ref, int* row, int* col)
{
    int c = 0;
    int i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        const char16_t ch = ref[i].toUpper().unicode();
        if (ch < u'A' || ch > u'Z' || i >= 3)
            return false;
        c = c * 26 + (ch - u'A' + 1);
    }
    qint64 r = 0;
    const int digitsFrom = i;
    for (; i < ref.size(); ++i) {
        if (!ref[i].isDigit() || i - digitsFrom >= 7)
            return false;
        r = r * 10 + ref[i].digitValue();
    }
    if (c < 1 || c > kMaxCol || r < 1 || r > kMaxRow)
        return false;
    *row = int(r);
    *col = c;
    return true;
}

template <class Xml>
bool parseSheet(Xml& x, const QStringList& shared, const std::vector<CellKind>& kinds, bool date1904, Workbook* wb,
                QString* error)
{
    int row = 0;
    int col = 0;
    auto bad = [error](const QString& what) {
        *error = QStringLiteral("파일이 손상되었습니다 (%1).").arg(what);
        return false;
    };
    while (!x.atEnd()) {
        x.next();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("row")) {
            const auto r = x.attributes().value(QLatin1String("r"));
            if (r.isEmpty()) {
                ++row;
            } else {
                bool ok = false;
                row = r.toInt(&ok);
                if (!ok || row < 1 || row > kMaxRow)
                    return bad(QStringLiteral("행 번호"));
            }
            col = 0;
            continue;
        }
        if (x.name() != QLatin1String("c"))
            continue;
        const auto a = x.attributes();
        const auto ref = a.value(QLatin1String("r"));
        int cellRow = row;
        if (ref.isEmpty()) {
            ++col;
            if (cellRow < 1 || col > kMaxCol)
                return bad(QStringLiteral("셀 위치"));
        } else if (!parseRef(ref, &cellRow, &col)) {
            return bad(QStringLiteral("셀 위치"));
        }
        const QStringView type = a.value(QLatin1String("t"));
        const int style = a.value(QLatin1String("s")).toInt();
        QString value;
        QString inlineText;
        bool hasInline = false;
        const int cellDepth = x.depth();
        while (!x.atEnd()) {
            x.next();
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("v")) {
                    value = x.elementText();
                } else if (x.name() == QLatin1String("is")) {
                    inlineText = readStringItem(x);
                    hasInline = true;
                } else {
                    x.skipElement(); // formula text and extensions: the cached value is what counts
                }
            } else if (x.isEndElement() && x.depth() < cellDepth) {
                break;
            }
        }
        if (x.hasError())
            break;
        QString text;
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = value.trimmed().toInt(&ok);
            if (value.isEmpty())
                continue;
            if (!ok || index < 0 || index >= shared.size())
                return bad(QStringLiteral("문자열 번호"));
            text = shared.at(index);
        } else if (type == QLatin1String("inlineStr")) {
            text = hasInline ? inlineText : unescapeText(value);
        } else if (type == QLatin1String("e")) {
            if (!wb->setErrorCell(cellRow, col)) {
                *error = QStringLiteral("셀이 너무 많습니다.");
                return false;
            }
            continue;
        } else if (type == QLatin1String("str")) {
            text = unescapeText(value);
        } else if (type == QLatin1String("b")) {
            if (!value.isEmpty())
                text = value.trimmed() == QLatin1String("0") ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
        } else if (type == QLatin1String("d")) {
            // An ISO date-time text: the date, with the time only when there is one.
            const QString v = value.trimmed();
            const QString time = v.mid(11, 8);
            text = v.left(10);
            if (!time.isEmpty() && time != QLatin1String("00:00:00"))
                text += QLatin1Char(' ') + time;
        } else if (!value.isEmpty()) {
            const CellKind kind = (style >= 0 && size_t(style) < kinds.size()) ? kinds[size_t(style)] : CellKind::Number;
            text = numberText(value, kind, date1904);
        }
        if (!wb->setCell(cellRow, col, text)) {
            *error = QStringLiteral("셀이 너무 많습니다.");
            return false;
        }
    }
    if (x.hasError()) {
        *error = x.problem(QStringLiteral("시트 내용"));
        return false;
    }
    wb->finish();
    return true;
}

// Reads one of the large parts (the sheet, the shared strings) with the quick scanner; a
// part the scanner declines is read again, from the start, by the general parser, whose
// reading and message count. `parse` starts its output afresh each time.
template <class Parse>
bool readPart(const QByteArray& xml, XmlReading reading, QString* error, Parse parse)
{
    if (reading != XmlReading::General) {
        XmlScanner scanner(xml, kMaxNesting, kMaxTextChars);
        const bool ok = parse(scanner);
        if (!scanner.declined())
            return ok;
        if (reading == XmlReading::QuickOnly) {
            *error = QString::fromLatin1(kDeclinedByScanner);
            return false;
        }
    }
    XmlIn x(xml);
    return parse(x);
}

Workbook readXlsx(const QString& path, XmlReading reading)
{
    QByteArray bytes;
    QString error;
    if (!readWhole(path, &bytes, &error))
        return failed(error);

    Package zip;
    if (!zip.open(bytes, &error))
        return failed(error);

    // The workbook part is found through the package's relationships, as other programs
    // may name it differently.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    QByteArray xml;
    if (zip.has(QStringLiteral("_rels/.rels"))) {
        if (!zip.read(QStringLiteral("_rels/.rels"), &xml, &error))
            return failed(error);
        const QString t = relTarget(parseRels(xml, QString()), QStringLiteral("/officeDocument"));
        if (!t.isEmpty())
            workbookPart = t;
    }
    if (!zip.read(workbookPart, &xml, &error))
        return failed(QStringLiteral("파일이 손상되었거나 엑셀파일이 아닙니다."));

    QStringList sheetIds;
    bool date1904 = false;
    {
        XmlIn x(xml);
        while (!x.atEnd()) {
            x.next();
            if (!x.isStartElement())
                continue;
            if (x.name() == QLatin1String("workbookPr")) {
                const auto v = x.attributes().value(QLatin1String("date1904"));
                date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (x.name() == QLatin1String("sheet")) {
                // r:id, whatever prefix the writer gave the relationships namespace
                for (const auto& attr : x.attributes())
                    if (attr.name() == QLatin1String("id") && !attr.namespaceUri().isEmpty())
                        sheetIds << attr.value().toString();
            }
        }
        if (x.hasError())
            return failed(x.problem(QStringLiteral("통합문서")));
    }
    if (sheetIds.isEmpty())
        return failed(QStringLiteral("시트가 없습니다."));

    QList<Relationship> rels;
    const QString relsPart = relsOf(workbookPart);
    if (!zip.read(relsPart, &xml, &error))
        return failed(error);
    rels = parseRels(xml, folderOf(workbookPart));
    // The first worksheet in the tab order; chart sheets hold no cells.
    QString sheetPart;
    for (const QString& id : sheetIds) {
        for (const auto& r : rels)
            if (r.id == id && r.type.endsWith(QLatin1String("/worksheet")))
                sheetPart = r.target;
        if (!sheetPart.isEmpty())
            break;
    }
    if (sheetPart.isEmpty())
        return failed(QStringLiteral("파일이 손상되었습니다 (첫 시트 없음)."));

    QStringList shared;
    const QString sharedPart = relTarget(rels, QStringLiteral("/sharedStrings"));
    if (!sharedPart.isEmpty() && zip.has(sharedPart)) {
        if (!zip.read(sharedPart, &xml, &error) || !readPart(xml, reading, &error, [&](auto& x) {
                shared.clear();
                return parseSharedStrings(x, &shared, &error);
            }))
            return failed(error);
    }
    std::vector<CellKind> kinds;
    const QString stylesPart = relTarget(rels, QStringLiteral("/styles"));
    if (!stylesPart.isEmpty() && zip.has(stylesPart)) {
        if (!zip.read(stylesPart, &xml, &error) || !parseStyles(xml, &kinds, &error))
            return failed(error);
    }

    if (!zip.read(sheetPart, &xml, &error))
        return failed(error);
    Workbook wb;
    if (!readPart(xml, reading, &error, [&](auto& x) {
            wb = Workbook();
            return parseSheet(x, shared, kinds, date1904, &wb, &error);
        }))
        return failed(error);
    wb.ok = true;
    return wb;
}

// ---------------------------------------------------------------------------------------
// .xls: the older binary format

// The cell reader of the library used for .xls skips formula cells and booleans: a sheet
// whose quantities are formulas would import as empty cells. These are read here, from
// the workbook stream of the compound file, and merged in.

quint16 le16(const QByteArray& b, qsizetype at)
{
    return quint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}

quint32 le32(const QByteArray& b, qsizetype at)
{
    return quint32(le16(b, at)) | (quint32(le16(b, at + 2)) << 16);
}

// The compound file that holds an .xls: sectors chained through an allocation table,
// small streams in a mini stream of their own.
class CompoundFile {
public:
    bool open(const QByteArray& data)
    {
        m_data = data;
        if (m_data.size() < 512 || !m_data.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")))
            return false;
        // The header as readers of the format take it for granted: little-endian marks, a
        // sector size matching the version, 64-byte mini sectors below 4096 bytes.
        const quint16 major = le16(m_data, 0x1A);
        const quint16 shift = le16(m_data, 0x1E);
        const quint16 miniShift = le16(m_data, 0x20);
        if (le16(m_data, 0x1C) != 0xFFFE || !((major == 3 && shift == 9) || (major == 4 && shift == 12))
            || miniShift != 6 || m_data.size() < (qsizetype(1) << shift))
            return false;
        m_sectorSize = 1u << shift;
        m_miniCutoff = le32(m_data, 0x38);
        if (m_miniCutoff != 4096)
            return false;

        // The allocation table's own sectors: 109 in the header, the rest in a chain.
        std::vector<quint32> fatSectors;
        const quint32 fatCount = le32(m_data, 0x2C);
        if (fatCount > quint32(m_data.size() / m_sectorSize) + 1)
            return false;
        for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(le32(m_data, 0x4C + 4 * i));
        quint32 difat = le32(m_data, 0x44);
        for (quint32 guard = 0; fatSectors.size() < fatCount; ++guard) {
            if (difat >= kMaxRegular || guard > fatCount || !sectorInFile(difat))
                return false;
            const qsizetype at = sectorOffset(difat);
            const quint32 perSector = m_sectorSize / 4 - 1;
            for (quint32 i = 0; i < perSector && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(le32(m_data, at + 4 * i));
            difat = le32(m_data, at + 4 * perSector);
        }
        for (quint32 sid : fatSectors) {
            if (!sectorInFile(sid))
                return false;
            const qsizetype at = sectorOffset(sid);
            for (quint32 i = 0; i < m_sectorSize / 4; ++i)
                m_fat.push_back(le32(m_data, at + 4 * i));
        }

        QByteArray dir;
        if (!chain(le32(m_data, 0x30), m_fat, false, kMaxPartBytes, &dir))
            return false;
        for (qsizetype at = 0; at + 128 <= dir.size(); at += 128) {
            Entry e;
            const int nameBytes = std::min<int>(le16(dir, at + 64), 64);
            e.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(dir.constData() + at),
                                        std::max(nameBytes / 2 - 1, 0));
            e.type = quint8(dir[at + 66]);
            e.start = le32(dir, at + 116);
            e.size = le32(dir, at + 120); // the high half is unreliable in 512-byte files
            m_entries.push_back(e);
        }
        if (m_entries.empty() || m_entries.front().type != 5)
            return false;
        const Entry& root = m_entries.front();
        if (root.size > 0) {
            QByteArray miniFat;
            if (!chain(le32(m_data, 0x3C), m_fat, false, kMaxPartBytes, &miniFat))
                return false;
            for (qsizetype at = 0; at + 4 <= miniFat.size(); at += 4)
                m_miniFat.push_back(le32(miniFat, at));
            if (!chain(root.start, m_fat, false, root.size, &m_mini))
                return false;
        }
        return true;
    }

    // A stream by name; false when it is missing or its chain is broken.
    bool stream(const QString& name, QByteArray* out) const
    {
        for (const Entry& e : m_entries) {
            if (e.type != 2 || e.name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (e.size > quint64(kMaxPartBytes))
                return false;
            return chain(e.start, e.size < m_miniCutoff ? m_miniFat : m_fat, e.size < m_miniCutoff, e.size, out);
        }
        return false;
    }

private:
    static constexpr quint32 kMaxRegular = 0xFFFFFFFA;
    static constexpr quint32 kEndOfChain = 0xFFFFFFFE;

    struct Entry {
        QString name;
        int type = 0;
        quint32 start = 0;
        quint64 size = 0;
    };

    qsizetype sectorOffset(quint32 sid) const { return qsizetype(sid + 1) * m_sectorSize; }
    bool sectorInFile(quint32 sid) const
    {
        return sid < kMaxRegular && sectorOffset(sid) + m_sectorSize <= m_data.size();
    }

    // Follows a chain of sectors (or mini sectors) up to `size` bytes; a loop or a link
    // outside the file is damage.
    bool chain(quint32 sid, const std::vector<quint32>& table, bool mini, quint64 size, QByteArray* out) const
    {
        out->clear();
        const quint32 unit = mini ? 64 : m_sectorSize;
        // A sector met twice is a loop, even one that would fill the stated size with the
        // same sectors over and over.
        std::vector<bool> seen(table.size());
        while (sid != kEndOfChain && quint64(out->size()) < size) {
            if (sid >= table.size() || seen[sid])
                return false;
            seen[sid] = true;
            if (mini) {
                const qsizetype at = qsizetype(sid) * 64;
                if (at + 64 > m_mini.size())
                    return false;
                out->append(m_mini.constData() + at, 64);
            } else {
                if (!sectorInFile(sid))
                    return false;
                out->append(m_data.constData() + sectorOffset(sid), unit);
            }
            sid = table[sid];
        }
        if (quint64(out->size()) < size && size != kMaxPartBytes)
            return false;
        if (quint64(out->size()) > size)
            out->truncate(qsizetype(size));
        return true;
    }

    QByteArray m_data;
    quint32 m_sectorSize = 512;
    quint32 m_miniCutoff = 4096;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    QByteArray m_mini;
    std::vector<Entry> m_entries;
};

struct XlsCell {
    int row;
    int col;
    QString text;
    bool error = false;
};

// A string of the record format: 8-bit (Latin-1) or UTF-16 characters by a flag byte.
QString biffString(const QByteArray& rec, qsizetype at, int chars, bool hasFlags)
{
    bool wide = false;
    if (hasFlags) {
        if (at >= rec.size())
            return QString();
        wide = quint8(rec[at]) & 0x01;
        ++at;
    }
    if (wide) {
        const int n = int(std::min<qsizetype>(chars, (rec.size() - at) / 2));
        QString s(n, Qt::Uninitialized);
        for (int i = 0; i < n; ++i)
            s[i] = QChar(le16(rec, at + 2 * i));
        return s;
    }
    const int n = int(std::min<qsizetype>(chars, rec.size() - at));
    return n > 0 ? QString::fromLatin1(rec.constData() + at, n) : QString();
}

// The used range a DIMENSIONS record states: its fields must all be there and within the
// 65536 rows and 256 columns the format can hold. The library trusts a second such record
// in a sheet and reads outside its cell table by it.
bool xlsDimensionsHold(const QByteArray& d, bool biff8)
{
    if (biff8)
        return d.size() >= 14 && le32(d, 4) <= 65536 && le16(d, 10) <= 256;
    return d.size() >= 10 && le16(d, 6) <= 256;
}

// Walks the workbook stream of the compound file, `s`, before the library gets the file:
// false when its records contradict themselves, which the library does not survive.
// Otherwise gives the formula results, booleans and errors of the first worksheet.
bool xlsRecords(const QByteArray& s, std::vector<XlsCell>* cells)
{

    struct Record {
        quint16 type;
        QByteArray data;
        qsizetype next;
    };
    auto record = [&s](qsizetype at, Record* r) {
        if (at + 4 > s.size())
            return false;
        const quint16 len = le16(s, at + 2);
        if (at + 4 + len > s.size())
            return false;
        r->type = le16(s, at);
        r->data = QByteArray::fromRawData(s.constData() + at + 4, len);
        r->next = at + 4 + len;
        return true;
    };

    // Every record up to the end of the stream, with the globals read on the way: format of
    // each cell style, the date system, where the first worksheet begins. A record running
    // past the end is damage; fewer bytes than a record header at the end are not a record.
    Record r;
    if (!record(0, &r) || r.type != 0x0809 || r.data.size() < 2)
        return false;
    const bool biff8 = le16(r.data, 0) == 0x0600;
    bool date1904 = false;
    QHash<int, CellKind> customFormats;
    std::vector<int> xfFormats;
    qsizetype sheetAt = -1;
    bool inGlobals = true;
    for (qsizetype at = r.next; at + 4 <= s.size(); at = r.next) {
        if (!record(at, &r))
            return false;
        if (r.type == 0x0200 && !xlsDimensionsHold(r.data, biff8))
            return false;
        if (!inGlobals)
            continue;
        if (r.type == 0x000A) {
            inGlobals = false;
        } else if (r.type == 0x0022 && r.data.size() >= 2) {
            date1904 = le16(r.data, 0) == 1;
        } else if (r.type == 0x041E && r.data.size() >= 3) {
            const int id = le16(r.data, 0);
            const QString code = biff8 ? biffString(r.data, 4, r.data.size() >= 4 ? le16(r.data, 2) : 0, true)
                                       : biffString(r.data, 3, quint8(r.data[2]), false);
            customFormats.insert(id, formatKind(code));
        } else if (r.type == 0x00E0 && r.data.size() >= 4) {
            xfFormats.push_back(biff8 ? le16(r.data, 2) : quint8(r.data[1]));
        } else if (r.type == 0x0085 && r.data.size() >= 8 && quint8(r.data[5]) == 0 && sheetAt < 0) {
            // The first worksheet: the library's first sheet, unless a chart or macro sheet
            // comes before it, which has no cells of its own to add to.
            sheetAt = le32(r.data, 0);
        }
    }
    if (sheetAt < 0 || !record(sheetAt, &r) || r.type != 0x0809)
        return false;

    auto kindOf = [&](int xf) {
        if (xf < 0 || size_t(xf) >= xfFormats.size())
            return CellKind::Number;
        const int id = xfFormats[size_t(xf)];
        return customFormats.contains(id) ? customFormats.value(id) : builtinKind(id);
    };
    int depth = 1; // charts embedded in the sheet bring sub-streams of their own
    int pendingRow = -1;
    int pendingCol = -1;
    for (qsizetype at = r.next; depth > 0 && record(at, &r); at = r.next) {
        if (r.type == 0x0809) {
            ++depth;
            continue;
        }
        if (r.type == 0x000A) {
            --depth;
            continue;
        }
        if (depth != 1)
            continue;
        if (r.type == 0x0006 && r.data.size() >= 14) {
            const int row = le16(r.data, 0) + 1;
            const int col = le16(r.data, 2) + 1;
            pendingRow = -1;
            if (le16(r.data, 12) == 0xFFFF) {
                switch (quint8(r.data[6])) {
                case 0: // the text follows in a record of its own
                    pendingRow = row;
                    pendingCol = col;
                    break;
                case 1:
                    cells->push_back({row, col, quint8(r.data[8]) ? QStringLiteral("TRUE") : QStringLiteral("FALSE")});
                    break;
                case 2:
                    cells->push_back({row, col, QString(), true});
                    break;
                default:
                    break;
                }
            } else {
                double v = 0;
                memcpy(&v, r.data.constData() + 6, sizeof v);
                cells->push_back({row, col, numberText(v, kindOf(le16(r.data, 4)), date1904)});
            }
        } else if (r.type == 0x0207 && pendingRow > 0 && r.data.size() >= 2) {
            cells->push_back({pendingRow, pendingCol, biffString(r.data, 2, le16(r.data, 0), biff8)});
            pendingRow = -1;
        } else if (r.type == 0x0205 && r.data.size() >= 8) {
            const int row = le16(r.data, 0) + 1;
            const int col = le16(r.data, 2) + 1;
            const int value = quint8(r.data[6]);
            if (quint8(r.data[7]))
                cells->push_back({row, col, QString(), true});
            else
                cells->push_back({row, col, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE")});
        }
    }
    return true;
}

struct XlsCloser {
    void operator()(const void* h) const { freexl_close(h); }
};

Workbook readXls(const QString& path)
{
    QByteArray bytes;
    QString error;
    if (!readWhole(path, &bytes, &error))
        return failed(error);

    // The library that reads the cells trusts the compound file's header, directory and
    // sector chains: a damaged one makes it read outside its own buffers. It only gets a
    // file whose structure holds up, with the workbook stream whole and inside the file.
    // The same for the records of the workbook stream, which are read here anyway for what
    // the library leaves out.
    std::vector<XlsCell> extra;
    {
        QByteArray stream;
        CompoundFile cf;
        if (!cf.open(bytes)
            || !(cf.stream(QStringLiteral("Workbook"), &stream) || cf.stream(QStringLiteral("Book"), &stream))
            || stream.isEmpty() || !xlsRecords(stream, &extra))
            return failed(QStringLiteral("파일이 손상되었거나 엑셀파일이 아닙니다."));
    }

    const void* raw = nullptr;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &raw);
    std::unique_ptr<const void, XlsCloser> handle(raw);
    if (rc != FREEXL_OK) {
        if (rc == FREEXL_FILE_NOT_FOUND)
            return failed(QStringLiteral("파일을 열 수 없습니다: %1").arg(QFileInfo(path).fileName()));
        if (rc == FREEXL_INSUFFICIENT_MEMORY)
            return failed(QStringLiteral("메모리가 부족합니다."));
        return failed(QStringLiteral("파일이 손상되었거나 엑셀파일이 아닙니다."));
    }
    unsigned int info = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return failed(QStringLiteral("암호가 걸린 파일입니다."));
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        return failed(QStringLiteral("시트가 없습니다."));
    if (freexl_select_active_worksheet(raw, 0) != FREEXL_OK)
        return failed(QStringLiteral("파일이 손상되었습니다 (첫 시트)."));
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(raw, &rows, &cols) != FREEXL_OK)
        return failed(QStringLiteral("파일이 손상되었습니다 (시트 크기)."));
    // The format holds at most 65536 rows of 256 columns; anything larger is damage.
    if (rows > 65536 || cols > 256)
        return failed(QStringLiteral("파일이 손상되었습니다 (시트 크기)."));

    Workbook wb;
    // Texts of the shared table come back as the same pointer for every cell using them:
    // such a text is converted once and shared, so a long text on many cells costs its
    // characters once. Every distinct text counts towards the cap.
    QHash<const char*, QString> sharedTexts;
    qint64 textChars = 0;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(raw, r, c, &v) != FREEXL_OK)
                return failed(QStringLiteral("파일이 손상되었습니다 (셀 %1행 %2열).").arg(r + 1).arg(c + 1));
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT:
                text = QString::number(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = std::isfinite(v.value.double_value) ? plainNum(v.value.double_value) : QString();
                break;
            case FREEXL_CELL_SST_TEXT:
                if (v.value.text_value) {
                    auto it = sharedTexts.find(v.value.text_value);
                    if (it == sharedTexts.end()) {
                        it = sharedTexts.insert(v.value.text_value, QString::fromUtf8(v.value.text_value));
                        textChars += it->size();
                    }
                    text = *it;
                }
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (v.value.text_value) {
                    text = QString::fromUtf8(v.value.text_value);
                    textChars += text.size();
                }
                break;
            default:
                break;
            }
            if (textChars > kMaxTextChars)
                return failed(QStringLiteral("글자 수가 너무 많습니다."));
            if (!wb.setCell(int(r) + 1, int(c) + 1, text))
                return failed(QStringLiteral("셀이 너무 많습니다."));
        }
    }
    // Looked up while the sheet is still in order, then added: formula results fill only
    // the cells the library left empty, while an error value replaces whatever the library
    // made of it (it gives an error cell as a number).
    std::erase_if(extra, [&wb](const XlsCell& c) { return !c.error && !wb.cell(c.row, c.col).isEmpty(); });
    for (const XlsCell& c : extra)
        if (!(c.error ? wb.setErrorCell(c.row, c.col) : wb.setCell(c.row, c.col, c.text)))
            return failed(QStringLiteral("셀이 너무 많습니다."));
    wb.finish();
    wb.ok = true;
    return wb;
}

} // namespace

namespace {
Workbook readFile(const QString& path, XmlReading reading)
{
    if (path.isEmpty())
        return failed(QStringLiteral("파일이 지정되지 않았습니다."));
    QFile file(path);
    if (!QFileInfo(path).isFile())
        return failed(QStringLiteral("파일이 없습니다: %1").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("파일을 열 수 없습니다: %1").arg(QFileInfo(path).fileName()));
    const QByteArray magic = file.read(8);
    file.close();
    // Told by content: a workbook saved under the other extension still opens.
    if (magic.startsWith("PK"))
        return readXlsx(path, reading);
    if (magic.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")))
        return readXls(path);
    return failed(QStringLiteral("엑셀파일 형식이 아닙니다."));
}
} // namespace

Workbook readFirstSheet(const QString& path, XmlReading reading)
{
    // Whatever a file makes the reader allocate within the caps may still not fit: the
    // program and the user's open work stay, the file is refused.
    try {
        return readFile(path, reading);
    } catch (const std::bad_alloc&) {
        return failed(QStringLiteral("메모리가 부족합니다."));
    }
}

QString workbookFilter()
{
    // The dialog takes its patterns from the last parentheses, separated by spaces; the
    // label in front keeps the wording users know from earlier versions.
    return QStringLiteral("엑셀파일(*.xls,*.xlsx) (*.xls *.xlsx)");
}

namespace {
// True when `path` names a file of the embedded database the program has open: the
// database or a file SQLite keeps beside it. Reading one as a workbook would open and close
// it in this process, which drops every lock the process holds on it: another workstation
// then takes itself for the database's last reader and removes the write-ahead log with
// what this one saves afterwards. Told without opening anything: by the file's identity
// (stat, through links and any spelling of the path), and by name in the database's folder
// for a file that is not there yet. A server database has no files here.
bool isOpenDatabaseFile(AppContext& ctx, const QString& path)
{
    Db& db = ctx.db();
    if (db.engine() != Engine::Sqlite || !db.isOpen())
        return false;
    const QFileInfo database(db.con().databaseName());
    const QFileInfo chosen(path);
    const QString chosenFolder = chosen.absoluteDir().canonicalPath();
    const std::filesystem::path chosenPath(QFile::encodeName(chosen.absoluteFilePath()).toStdString());
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString name = database.fileName() + QLatin1String(suffix);
        if (!chosenFolder.isEmpty() && chosenFolder == database.absoluteDir().canonicalPath()
            && chosen.fileName() == name)
            return true;
        std::error_code error;
        const std::filesystem::path file(QFile::encodeName(database.absoluteDir().filePath(name)).toStdString());
        if (std::filesystem::equivalent(chosenPath, file, error))
            return true;
    }
    return false;
}
} // namespace

QString chooseWorkbook(AppContext& ctx, QWidget* parent)
{
    const QString path = ctx.ui().chooseOpenFile(parent, QStringLiteral("열기"), workbookFilter());
    if (!path.isEmpty() && isOpenDatabaseFile(ctx, path)) {
        msg_info(ctx, QStringLiteral("[%1]은(는) 프로그램이 사용 중인 데이터베이스 파일이므로 열 수 없습니다!\n"
                                     "엑셀파일을 선택하십시오.")
                          .arg(QFileInfo(path).fileName()));
        return QString();
    }
    return path;
}
