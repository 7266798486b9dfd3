#include "common/import_form.h"

#include "common/progress_steps.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/messages.h"
#include "common/text.h"
#include "common/workbook_reader.h"
#include "data/db.h"
#include "data/movement_rules.h"
#include "data/text_match.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QSet>
#include <algorithm>
#include <numeric>
#include <unordered_map>

const QString ImportForm::kMark = QStringLiteral("●");

namespace {
const QString kWaiting = QStringLiteral("대기중...");
const QString kUnreadable = QStringLiteral("엑셀파일을 읽지 못하였습니다!");
} // namespace

ImportForm::ImportForm(AppContext& ctx, const QString& formName, QWidget* parent)
    : ListForm(ctx, formName, QStringLiteral("add"), parent)
{
    addFilter({QStringLiteral("처리할 엑셀파일을 엽니다!")}, 2895);
    // The path comes from the file chooser only.
    t_ser->setReadOnly(true);
    // Only the administrator reaches these forms; the save tests no right of its own.
    setRightsChecked(false);
    // The option panel has nothing to offer here.
    disconnect(cmd_sub, nullptr, nullptr, nullptr);
    ms_clear();
    la_inf->setText(kWaiting);
}

void ImportForm::findClicked()
{
    loadWorkbook();
}

void ImportForm::searchDoubleClicked()
{
    reset();
}

void ImportForm::openAdd()
{
    saveClicked();
}

void ImportForm::reset()
{
    t_ser->clear();
    ms_clear();
    m_readFailed = false;
    m_rowsRead = 0;
    la_inf->setText(kWaiting);
}

QString ImportForm::valueRows(int rows, const QString& row)
{
    QString sql;
    sql.reserve(rows * (row.size() + 1));
    for (int i = 0; i < rows; ++i) {
        if (i)
            sql += QLatin1Char(',');
        sql += row;
    }
    return sql;
}

bool ImportForm::lookUpKeys(const QVector<int>& rows, const std::function<QString(const QString&)>& sql,
                            const QVariantList& extra, const std::function<void(const Recordset&)>& take)
{
    Db& db = ctx().db();
    const int key = keyColumn();
    QStringList keys;
    keys.reserve(rows.size());
    for (const int row : rows)
        keys << ms->text(row, key);
    return eachKeyChunk(
        keys,
        [&](const QString& values, QVariantList& params) {
            params << extra;
            Recordset found;
            if (db.lookupMany(sql(values), params, &found) == Found::Failed)
                return false;
            for (; !found.eof(); found.next())
                take(found);
            return true;
        },
        kLookUpRows);
}

QSet<QString> ImportForm::sheetKeysOnFile(Db& db, const QStringList& texts, qsizetype onFile)
{
    QSet<QString> found;
    QStringList keys;
    if (!textmatch::keys(db, texts, &keys))
        return found;
    const QSet<QString> fileKeys(keys.cbegin(), keys.cbegin() + onFile);
    for (qsizetype i = onFile; i < texts.size(); ++i)
        if (fileKeys.contains(keys[i]))
            found.insert(texts[i]);
    return found;
}

void ImportForm::markError(int row)
{
    ms->setText(row, 1, kMark);
}

bool ImportForm::isMarked(int row) const
{
    return !ms->text(row, 1).isEmpty();
}

void ImportForm::layoutGrid()
{
    ms_clear();
    ms->setCols(int(columns().size()));
    ms->setRows(2);
    ms->setAllAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ms->setHeaderHeight(500);
    for (int c = 0; c < columns().size(); ++c) {
        ms->setText(0, c, columns()[c].header);
        if (columns()[c].align)
            ms->setColAlignment(c, columns()[c].align | Qt::AlignVCenter);
    }
    ms->setText(0, 1, QStringLiteral("ERR"));
    ms->setColAlignment(1, Qt::AlignCenter);
}

void ImportForm::loadWorkbook()
{
    reset();
    loadStarting();
    const QString path = chooseWorkbook(ctx(), this);
    if (path.isEmpty())
        return;
    loadFrom(path);
}

void ImportForm::loadFrom(const QString& path)
{
    // A server connection that no longer answers is opened again before the forms read
    // what they check the rows against; one that cannot be opened fails those reads, which
    // mark the rows and say why.
    ctx().db().db_open();
    reset();
    loadStarting();
    t_ser->setText(path);
    const Workbook wb = readFirstSheet(path);
    if (!wb.ok) {
        // Nothing of an unreadable workbook reaches the grid, so nothing of it can be saved.
        m_readFailed = true;
        la_inf->setText(kUnreadable);
        // The reader's message already opens with the sentence and says why.
        msg_info(ctx(), wb.error);
        return;
    }
    layoutGrid();
    const int first = firstSheetRow();
    const int last = wb.lastRow;
    const int n = std::max(0, last - first + 1);
    ProgressSteps progress(PB, std::max(1, n));
    workbookRead(wb);
    la_inf->setText(QStringLiteral("데이터로딩중..."));
    ms->setRedraw(false);
    int taken = 0;
    for (int r = first; r <= last; ++r) {
        progress.step();
        if (!rowTaken(wb, r))
            continue;
        ++taken;
        const int row = taken == 1 ? 1 : ms->addRow({});
        ms->setText(row, 1, QString());
        fillRow(wb, r, row);
        ms->setRowHeight(row, 400);
    }
    ms->setRedraw(true);
    m_rowsRead = taken;
    sortByKey();
    // The count names the rows taken; a sheet without one leaves the laid-out empty row,
    // which is no record.
    la_inf->setText(QStringLiteral("검색건수: ") + fmtNum(taken, 0) + QStringLiteral("건"));
    ms->setCurrent(std::max(1, ms->row()), 0);
    ms_width();
    loadFinished();
}

void ImportForm::sortByKey()
{
    sortRowsByKey(ms, keyColumn());
}

// Ascending by the key in name order; rows with equal keys keep their sheet order, so of a
// pair the first stands above the second.
void sortRowsByKey(Grid* ms, int key)
{
    const int rows = ms->rows();
    const int cols = ms->cols();
    if (rows < 3 || key >= cols)
        return;
    std::vector<int> order(rows - 1);
    std::iota(order.begin(), order.end(), 1);
    GridModel* m = ms->gridModel();
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return textmatch::compareInOrder(m->textView(a, key), m->textView(b, key)) < 0;
    });
    ms->gridModel()->reorderRows(order);
}

// Keys compare as the database compares them: two rows whose keys it holds as one would
// name the same record, and two it holds apart are two records however alike they look.
// The rows are counted by key in one pass and the first row of a repeated key found in a
// second, so a sheet of tens of thousands of rows is checked at once.
QString selectFirstDuplicate(Grid* ms, int key, const QStringList& rowKeys)
{
    const int rows = ms->rows();
    GridModel* m = ms->gridModel();
    std::unordered_map<QString, int> seen;
    seen.reserve(size_t(std::max(0, rows - 1)));
    for (int r = 1; r < rows && r <= rowKeys.size(); ++r)
        if (!m->textView(r, key).isEmpty())
            ++seen[rowKeys[r - 1]];
    for (int r = 1; r < rows && r <= rowKeys.size(); ++r) {
        if (m->textView(r, key).isEmpty() || seen[rowKeys[r - 1]] < 2)
            continue;
        ms->setCurrent(r, 0);
        ms->setTopRow(r);
        return m->textView(r, key).toString();
    }
    return QString();
}

bool selectFirstDuplicate(Db& db, Grid* ms, int key, QString* repeated)
{
    repeated->clear();
    QStringList texts;
    texts.reserve(std::max(0, ms->rows() - 1));
    GridModel* m = ms->gridModel();
    for (int r = 1; r < ms->rows(); ++r)
        texts << m->textView(r, key).toString();
    QStringList rowKeys;
    if (!textmatch::keys(db, texts, &rowKeys))
        return false;
    *repeated = selectFirstDuplicate(ms, key, rowKeys);
    return true;
}

void ImportForm::saveClicked()
{
    if (m_readFailed) {
        msg_info(ctx(), QStringLiteral("엑셀파일을 읽지 못하였으므로 처리할 수 없습니다!"));
        return;
    }
    const int rows = ms->rows();
    if (rows == 0) {
        msg_info(ctx(), QStringLiteral("처리할 엑셀파일을 호출하세요!"));
        return;
    }
    for (int r = 1; r < rows; ++r)
        if (isMarked(r)) {
            msg_info(ctx(), QStringLiteral("오류 데이터가 존재합니다!"));
            return;
        }
    if (!ctx().db().db_open()) {
        msg_no_connection(ctx());
        return;
    }
    if (!saveChecks())
        return;
    // A sheet without a usable row leaves the laid-out empty row, which is no record:
    // there is nothing to write, and a save would report success for nothing. Tested
    // after the form's own checks, which may say more precisely what the sheet lacks.
    if (m_rowsRead == 0) {
        msg_info(ctx(), QStringLiteral("처리할 엑셀파일을 호출하세요!"));
        return;
    }
    QString k;
    if (!selectFirstDuplicate(ctx().db(), ms, keyColumn(), &k)) {
        msg_err(ctx(), QStringLiteral("처리실패!"), ctx().db().lastError());
        return;
    }
    if (!k.isEmpty()) {
        msg_info(ctx(), QStringLiteral("[") + k + duplicateText());
        return;
    }
    if (!msg_ask(ctx(), QStringLiteral("자료를 일괄처리하시겠습니까?")))
        return;
    if (data_save()) {
        msg_info(ctx(), QStringLiteral("프로그램이 자료를 처리하였습니다!"));
    } else if (!m_refusal.isEmpty()) {
        saveRefused();
        msg_info(ctx(), m_refusal);
    } else if (isOwnFailureText(m_failure)) {
        // Nothing is wrong with the sheet, which stays for another try: another
        // workstation's save held the lock, or the connection was lost.
        msg_info(ctx(), m_failure);
    } else {
        // The line and the engine's words are on the form.
        msg_info(ctx(), QStringLiteral("프로그램이 자료를 처리하지 못하였습니다!"));
    }
}

bool ImportForm::data_save()
{
    la_inf->setText(QStringLiteral("프로그램으로 처리중..."));
    m_refusal.clear();
    m_failure.clear();
    Db& db = ctx().db();
    const int rows = ms->rows();
    auto fail = [&](int r, const QString& error) {
        m_failure = error;
        la_inf->setText(isOwnFailureText(error) ? error
                                                : QStringLiteral("(") + QString::number(r)
                                                      + QStringLiteral(")라인에서 오류가 발생하였습니다!") + error);
        return false;
    };
    ProgressSteps progress(PB, std::max(1, rows - 1));
    Transaction tx(db, transactionMode());
    if (!tx.ok())
        return fail(0, tx.error());
    m_nextIdx = tx.nextIdx();
    {
        const RuleCheck now = checkBeforeWrite();
        if (now.failed) {
            tx.rollback();
            return fail(0, now.error);
        }
        if (!now.ok) {
            tx.rollback();
            m_refusal = now.message;
            la_inf->setText(now.message);
            return false;
        }
    }
    {
        QString error;
        if (!writeHeader(&error)) {
            const QString why = error.isEmpty() ? db.lastError() : error;
            tx.rollback();
            return fail(0, why);
        }
    }
    const int key = keyColumn();
    // A row without its key (the empty row of a sheet that had none) is nothing to write.
    auto toWrite = [&](int r) { return !isMarked(r) && !ms->text(r, key).isEmpty() && rowWanted(r); };
    if (writesRuns()) {
        QVector<int> all;
        for (int r = 1; r < rows; ++r)
            if (toWrite(r))
                all.push_back(r);
        runsStarting(all);
    }
    // Rows one by one, the first failure reported with its line.
    auto writeEach = [&](const QVector<int>& run, int* failed, QString* why) {
        for (int r : run) {
            QString error;
            if (!writeRow(r, &error)) {
                *failed = r;
                *why = error.isEmpty() ? db.lastError() : error;
                return false;
            }
        }
        return true;
    };
    static const QString kSavepoint = QStringLiteral("import_run");
    QVector<int> run;
    int visited = 0;
    for (int r = 1; r < rows; ++r) {
        ++visited;
        if (toWrite(r))
            run.push_back(r);
        if (run.size() < (writesRuns() ? kRunRows : 1) && r + 1 < rows)
            continue;
        if (!run.isEmpty()) {
            int failed = 0;
            QString why;
            bool written = false;
            if (writesRuns()) {
                // A run that fails as a whole is undone and written again row by row, so the
                // line and the reason reported are those of the row that fails. The movement
                // numbers the run took are given back with it: the rows then carry the numbers
                // a row-by-row save gives them.
                const qint64 runIdx = m_nextIdx;
                if (db.exec(QStringLiteral("SAVEPOINT ") + kSavepoint) < 0) {
                    failed = run.first();
                    why = db.lastError();
                } else if (writeRows(run)) {
                    written = db.exec(QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint) >= 0;
                    if (!written) {
                        failed = run.first();
                        why = db.lastError();
                    }
                } else if (db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSavepoint) < 0) {
                    failed = run.first();
                    why = db.lastError();
                } else {
                    m_nextIdx = runIdx;
                    written = writeEach(run, &failed, &why);
                }
            } else {
                written = writeEach(run, &failed, &why);
            }
            if (!written) {
                tx.rollback();
                return fail(failed, why);
            }
        }
        for (; visited > 0; --visited)
            progress.step();
        run.clear();
    }
    // A failed commit belongs to no row: it is reported as line 0, like a failed begin.
    if (!tx.commit())
        return fail(0, tx.error());
    la_inf->setText(QStringLiteral("프로그램으로 처리완료!"));
    saveCommitted();
    return true;
}
