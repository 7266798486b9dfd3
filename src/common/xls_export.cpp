#include "common/xls_export.h"

#include "common/progress_steps.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/messages.h"
#include "common/text.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStandardPaths>

#include <xlsxwriter.h>

namespace {

const char* const kNothingToExport = "엑셀로 변환할 내용이 없습니다!";
const char* const kSaveFailed = "엑셀파일을 저장하지 못하였습니다!";

// A sheet cell holds at most this many characters.
constexpr int kMaxCellText = 32767;
// Rows a sheet can hold.
constexpr int kMaxSheetRows = 1048576;

// General leaves the sheet's own default (texts left, numbers right).
enum class Align { General, Left, Center, Right };

Align alignOf(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return Align::Center;
    if (a & Qt::AlignRight)
        return Align::Right;
    return Align::Left;
}

// Grid widths are twips; the sheet counts characters of its standard font, about 150 twips each.
double sheetWidth(int twips)
{
    return double(roundHalfEven(double(twips) / 150.0));
}

QString dateText(QWidget* form, const char* name)
{
    auto* edit = form->findChild<QDateEdit*>(QLatin1String(name));
    return edit ? edit->date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString labelText(QWidget* form, const char* name)
{
    auto* label = form->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QString();
}

void untick(QWidget* form, const char* name)
{
    if (auto* box = form->findChild<QCheckBox*>(QLatin1String(name)))
        box->setChecked(false);
}

// The line beside the title tells what the list shows: its count text, and the reference
// date or the searched period where the list has one.
QString infoLine(QWidget* form, const QString& name)
{
    const QString inf = labelText(form, "la_inf");
    if (name.startsWith(QLatin1String("FB")) || name.startsWith(QLatin1String("POP06")))
        return inf;
    if (name == QLatin1String("FE_12") || name == QLatin1String("FE_13"))
        return inf + QStringLiteral("  기준일자: ") + dateText(form, "t_date2");
    return inf + QStringLiteral("  검색기간: ") + dateText(form, "t_date1") + QStringLiteral(" ~ ")
        + dateText(form, "t_date2");
}

QString safeFileName(QString s)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar& c : s)
        if (c.unicode() < 0x20 || forbidden.contains(c))
            c = QLatin1Char('_');
    s = s.trimmed();
    while (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s.isEmpty() ? QStringLiteral("엑셀") : s.left(100);
}

// A new name in the folder: caption and time, numbered when an export of the same second
// is already there, so no earlier export is ever overwritten.
QString targetPath(const QString& folder, const QString& caption, const QString& suffix)
{
    const QString base = folder + QLatin1Char('/') + safeFileName(caption) + suffix + QLatin1Char('_')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString path = base + QStringLiteral(".xlsx");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QStringLiteral("_%1.xlsx").arg(n);
    return path;
}

// How a displayed figure is written: as a number keeping the decimals and grouping shown.
// Only the shapes the grid's own number format produces qualify, so codes such as "00123"
// and long digit strings stay exact texts.
bool numberShape(const QString& text, double* value, int* decimals, bool* grouped)
{
    static const QRegularExpression shape(
        QStringLiteral("^-?(0|[1-9][0-9]{0,2}(?<groups>(,[0-9]{3})+)|[1-9][0-9]*)(\\.(?<decimals>[0-9]+))?$"));
    const auto m = shape.match(text);
    if (!m.hasMatch())
        return false;
    QString digits = text;
    digits.remove(QLatin1Char(',')).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    if (digits.size() > 15) // beyond what a sheet number holds exactly
        return false;
    bool ok = false;
    *value = parseNum(text, &ok);
    *decimals = int(m.captured(u"decimals").size());
    *grouped = !m.captured(u"groups").isEmpty();
    return ok;
}

// One workbook being written; every failure is kept so that nothing is reported as
// exported when it was not.
class SheetWriter {
public:
    explicit SheetWriter(const QString& path)
        : m_path(path)
    {
        lxw_workbook_options options = {};
        // Rows are written in order, so the sheet can stream to disk: long lists stay
        // flat in memory.
        options.constant_memory = LXW_TRUE;
        const QByteArray name = QFile::encodeName(path);
        m_book = workbook_new_opt(name.constData(), &options);
        if (m_book)
            m_sheet = workbook_add_worksheet(m_book, nullptr);
        if (!m_book || !m_sheet)
            m_error = QStringLiteral("통합문서를 만들 수 없습니다.");
    }
    ~SheetWriter()
    {
        // Never closed: nothing is written.
        if (m_book)
            lxw_workbook_free(m_book);
    }

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    lxw_format* format(Align align, int decimals = -1, bool grouped = false)
    {
        const int key = (int(align) * 64 + (decimals + 1)) * 2 + (grouped ? 1 : 0);
        if (lxw_format* f = m_formats.value(key))
            return f;
        if (!m_book)
            return nullptr;
        lxw_format* f = workbook_add_format(m_book);
        if (align != Align::General)
            format_set_align(f, align == Align::Center ? LXW_ALIGN_CENTER
                                 : align == Align::Right ? LXW_ALIGN_RIGHT
                                                         : LXW_ALIGN_LEFT);
        if (decimals >= 0) {
            QString code = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
            if (decimals > 0)
                code += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
            format_set_num_format(f, code.toLatin1().constData());
        }
        m_formats.insert(key, f);
        return f;
    }

    // Column c of the sheet, counted from 1 like the grid's columns.
    void column(int c, double width, Align align)
    {
        if (!ok())
            return;
        lxw_row_col_options opt = {};
        opt.hidden = width <= 0 ? 1 : 0;
        check(worksheet_set_column_opt(m_sheet, lxw_col_t(c - 1), lxw_col_t(c - 1), width, format(align), &opt));
    }

    void text(int row, int col, const QString& s, Align align)
    {
        if (!ok() || s.isEmpty())
            return;
        if (!inSheet(row))
            return;
        const QByteArray utf8 = s.left(kMaxCellText).toUtf8();
        check(worksheet_write_string(m_sheet, lxw_row_t(row - 1), lxw_col_t(col - 1), utf8.constData(),
                                     format(align)));
    }

    // A grid text: right-aligned figures become numbers, the rest stays text.
    void cell(int row, int col, const QString& s, Align align)
    {
        double value = 0;
        int decimals = 0;
        bool grouped = false;
        if (align == Align::Right && numberShape(s, &value, &decimals, &grouped)) {
            if (!ok() || !inSheet(row))
                return;
            check(worksheet_write_number(m_sheet, lxw_row_t(row - 1), lxw_col_t(col - 1), value,
                                         format(align, decimals, grouped)));
            return;
        }
        text(row, col, s, align);
    }

    // Writes the file; false (with the reason in error()) when it could not be saved.
    bool close()
    {
        if (!m_book)
            return false;
        lxw_workbook* book = m_book;
        m_book = nullptr;
        if (!ok()) {
            lxw_workbook_free(book);
            return false;
        }
        const lxw_error err = workbook_close(book);
        if (err != LXW_NO_ERROR) {
            m_error = describe(err);
            QFile::remove(m_path);
            return false;
        }
        return true;
    }

private:
    bool inSheet(int row)
    {
        if (row <= kMaxSheetRows)
            return true;
        m_error = QStringLiteral("행이 너무 많습니다 (최대 %1행).").arg(kMaxSheetRows);
        return false;
    }
    void check(lxw_error err)
    {
        if (err != LXW_NO_ERROR && m_error.isEmpty())
            m_error = describe(err);
    }
    static QString describe(lxw_error err)
    {
        switch (err) {
        case LXW_ERROR_CREATING_XLSX_FILE:
            return QStringLiteral("파일을 만들 수 없습니다. 폴더의 쓰기 권한을 확인하십시오.");
        case LXW_ERROR_CREATING_TMPFILE:
            return QStringLiteral("임시 파일을 만들 수 없습니다.");
        case LXW_ERROR_MEMORY_MALLOC_FAILED:
            return QStringLiteral("메모리가 부족합니다.");
        default:
            return QString::fromUtf8(lxw_strerror(err));
        }
    }

    QString m_path;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    QHash<int, lxw_format*> m_formats;
    QString m_error;
};

// The folder, created when missing; empty with a reason when that is not possible.
QString exportFolder(QString* error)
{
    const QString folder = xlsExportFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        *error = QStringLiteral("문서 폴더를 만들 수 없습니다: %1").arg(folder);
        return QString();
    }
    return folder;
}

// Closes the workbook, reports a failure, and opens a written file for the user.
bool finish(AppContext& ctx, SheetWriter& out, const QString& path)
{
    if (!out.close()) {
        msg_err(ctx, QString::fromUtf8(kSaveFailed), out.error() + QStringLiteral(" (") + path + QLatin1Char(')'));
        return false;
    }
    if (!ctx.ui().openFile(path))
        msg_info(ctx, QStringLiteral("엑셀파일을 열지 못하였습니다! 저장된 파일: ") + path);
    return true;
}

// The form's list grid and the file to write it to; nullptr, after telling the user and
// unticking the box named `tick`, when the list is empty or there is no folder.
Grid* exportSource(AppContext& ctx, QWidget* form, const char* tick, const QString& suffix, QString* path)
{
    auto* ms = form->findChild<Grid*>(QStringLiteral("ms"));
    if (!ms || ms->rows() == 0) {
        msg_info(ctx, QString::fromUtf8(kNothingToExport));
        untick(form, tick);
        return nullptr;
    }
    QString error;
    const QString folder = exportFolder(&error);
    if (folder.isEmpty()) {
        msg_err(ctx, QString::fromUtf8(kSaveFailed), error);
        untick(form, tick);
        return nullptr;
    }
    *path = targetPath(folder, form->windowTitle(), suffix);
    return ms;
}

} // namespace

QString xlsExportFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

bool xls_list(AppContext& ctx, QWidget* form, const QString& name)
{
    QString path;
    Grid* ms = exportSource(ctx, form, "c_xls", QString(), &path);
    if (!ms)
        return false;
    const QString caption = form->windowTitle();
    SheetWriter out(path);
    const int rows = ms->rows();
    const int cols = ms->cols();
    ProgressSteps progress(form->findChild<QProgressBar*>(QStringLiteral("PB")), rows - 1);

    std::vector<Align> align(size_t(std::max(cols, 1)), Align::Left);
    for (int c = 1; c < cols; ++c) {
        align[size_t(c)] = alignOf(ms->colAlignment(c));
        out.column(c, sheetWidth(ms->colWidth(c)), align[size_t(c)]);
    }
    // Title and info line are left whatever their columns are; the header row is centred.
    out.text(1, 1, QStringLiteral("[") + caption + QStringLiteral("]"), Align::Left);
    out.text(1, 4, infoLine(form, name), Align::Left);
    int sheetRow = 1;
    for (int r = 0; r < rows && out.ok(); ++r) {
        if (!ms->isRowHidden(r)) {
            ++sheetRow;
            for (int c = 1; c < cols; ++c) {
                if (r == 0)
                    out.text(sheetRow, c, ms->text(r, c), Align::Center);
                else
                    out.cell(sheetRow, c, ms->text(r, c), align[size_t(c)]);
            }
        }
        progress.step();
    }
    const bool written = finish(ctx, out, path);
    untick(form, "c_xls");
    return written;
}

bool xls_count(AppContext& ctx, QWidget* form, const QString& /*name*/)
{
    QString path;
    Grid* ms = exportSource(ctx, form, "c_stc", QStringLiteral("_실사재고"), &path);
    if (!ms)
        return false;
    const QString caption = form->windowTitle();
    SheetWriter out(path);
    const int rows = ms->rows();
    const int cols = std::min(ms->cols(), 6); // item group, code, name, specification, unit
    ProgressSteps progress(form->findChild<QProgressBar*>(QStringLiteral("PB")), rows - 1);

    Align align[6] = {Align::Left, Align::Left, Align::Left, Align::Left, Align::Left, Align::Left};
    for (int c = 1; c <= 5; ++c) {
        align[c] = c < cols ? alignOf(ms->colAlignment(c)) : Align::Left;
        out.column(c, sheetWidth(ms->colWidth(c)), align[c]);
    }
    // The counted-quantity column keeps the exact count width, unrounded.
    out.column(6, double(ctx.row_cnt) / 150.0, Align::General);

    out.text(1, 1, QStringLiteral("[") + caption + QStringLiteral("] ") + QStringLiteral("실사재고및전산재고조정용"),
             Align::Left);
    out.text(1, 4, labelText(form, "la_inf"), Align::Left);
    // A placeholder the user overwrites with the counted storage location.
    out.text(1, 7, QStringLiteral("(관리그룹)"), Align::General);
    for (int r = 0; r < rows && out.ok(); ++r) {
        progress.step();
        for (int c = 1; c < cols; ++c) {
            // Codes and names are texts here: the adjustment reads the code back exactly.
            out.text(r + 2, c, ms->text(r, c), r == 0 ? Align::Center : align[c]);
        }
        if (r == 0)
            out.text(2, 6, QStringLiteral("실사재고"), Align::Center);
    }
    const bool written = finish(ctx, out, path);
    untick(form, "c_stc");
    return written;
}
