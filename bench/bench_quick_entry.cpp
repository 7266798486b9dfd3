// The quick-entry forms on the large generated database: a 10,000-row receipt workbook read
// and checked, then saved; 100-line scan batches saved as receipts and as transfer pairs.
// Each figure is set beside the bare SQL that feeds it, run through the engine's C
// library, and the saves against their goals (10,000 lines < 1 s, 100 lines < 20 ms).
//   bench_quick_entry [program folder]    (without a folder a database is generated first)
// An embedded database is copied first, since the saves write; a server database gets
// back what each run wrote.
#include "bare_query.h"
#include "bench_cases.h"
#include "bench_db.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/movement_rules.h"
#include "quick_entry/fq_10_add_xls.h"
#include "quick_entry/fq_20_add_bar.h"
#include "quick_entry/fq_40_add_bar.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <tuple>
#include <xlsxwriter.h>

namespace {

constexpr int kRuns = 3;
constexpr int kSheetRows = 10000;
constexpr int kScanLines = 100;

// Suppliers (and partners of both kinds) as the generator makes them.
QString supplier(int i)
{
    for (int k = i;; ++k)
        if (k % 5 == 4 || k % 2 == 0)
            return benchPartner(k % 200);
}

bool writeWorkbook(const QString& path)
{
    return writeBenchBook(path, [](lxw_worksheet* sheet) {
        worksheet_write_string(sheet, 0, 0, "자재입고", nullptr);
        worksheet_write_string(sheet, 1, 0, "입고일자", nullptr);
        for (int i = 0; i < kSheetRows; ++i) {
            const lxw_row_t r = lxw_row_t(i + 2);
            worksheet_write_string(sheet, r, 0, i % 2 ? "2024/3/5" : "2024-03-05", nullptr);
            worksheet_write_string(sheet, r, 1, supplier(i % 40).toUtf8().constData(), nullptr);
            worksheet_write_string(sheet, r, 2, benchMaterial(i % 1000).toUtf8().constData(), nullptr);
            worksheet_write_number(sheet, r, 4, 1 + i % 7, nullptr);
            worksheet_write_number(sheet, r, 5, 100 + i % 13 * 25, nullptr);
            worksheet_write_string(sheet, r, 6, "벤치", nullptr);
        }
    });
}

double timed(const std::function<bool()>& run, bool* ok)
{
    double best = 1e18;
    *ok = true;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        const bool good = run();
        best = std::min(best, t.nsecsElapsed() / 1e6);
        *ok = *ok && good;
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    preferOffscreen();
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    QTemporaryDir copy;
    // The saves write: an embedded database is worked on as a copy.
    const QString dir = writableBenchFolder(app.arguments(), tmp, copy);
    if (dir.isEmpty())
        return 1;
    YesUi ui;
    AppContext ctx(dir, &ui);
    ctx.usr_nam = QStringLiteral("bench");
    ctx.usr_grp = QStringLiteral("통합관리");
    ctx.cfg_dot_cnt = 2;
    Db& db = ctx.db();
    GenOptions opt;
    if (!openBenchDb(db, opt))
        return 1;
    const QString location = benchLocation(0);
    const QString book = QDir(tmp.path()).filePath(QStringLiteral("bench_receipts.xlsx"));
    if (!writeWorkbook(book)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(book));
        return 1;
    }

    BareQuery bare(db);
    if (!bareReady(bare))
        return 1;
    bool ok = true;
    bool good = false;
    // The bare look-ups a read needs, in the shape the form sends them: the distinct
    // partners and codes joined to their tables a hundred keys to a statement, matched
    // exactly (the cheapest compare there is).
    const auto bareKeys = [&](const QString& table, const QString& key, const QString& columns, const QStringList& keys) {
        int found = 0;
        for (int at = 0; at < keys.size(); at += 100) {
            const int n = std::min(100, int(keys.size()) - at);
            QVariantList params;
            for (int i = 0; i < n; ++i)
                params << keys[at + i];
            QString values = QStringLiteral("(?),").repeated(n);
            values.chop(1);
            const int rows = bare.runPrepared(QStringLiteral("SELECT v.column1, %1 FROM (VALUES %2) AS v JOIN %3 t ON t.%4 = v.column1")
                                                  .arg(columns, values, table, key),
                                              params);
            if (rows < 0)
                return -1;
            found += rows;
        }
        return found;
    };
    QStringList partnerKeys, codeKeys;
    for (int i = 0; i < 40; ++i)
        partnerKeys << supplier(i);
    partnerKeys.removeDuplicates();
    for (int i = 0; i < 1000; ++i)
        codeKeys << benchMaterial(i);
    const double bareRead = timed([&] {
        return bareKeys(QStringLiteral("TB1"), QStringLiteral("nam"), QStringLiteral("t.gbn, t.nam"), partnerKeys)
                   == partnerKeys.size()
               && bareKeys(QStringLiteral("TB2"), QStringLiteral("cod"),
                           QStringLiteral("t.gbn, t.cod, t.nam, t.kyu, t.dan, t.ipt"), codeKeys)
                      == codeKeys.size();
    }, &good);
    ok = ok && good;

    FQ_10_add_xls wbForm(ctx);
    wbForm.t_location->addItem(location);
    wbForm.resize(1400, 800);
    const double read = timed([&] {
        wbForm.loadFrom(book);
        return wbForm.pendingCount() == kSheetRows;
    }, &good);
    ok = ok && good;
    int marked = 0;
    for (int r = 1; r < wbForm.ms->rows(); ++r)
        marked += !wbForm.ms->text(r, WorkbookEntry::kErr).isEmpty();
    // Every save's rows are deleted again outside the timing, so each run posts a workbook
    // the database has not seen (the usual case, and the one whose duplicate question has
    // to look furthest) and a server database is left as it was.
    Recordset top;
    if (db.query(QStringLiteral("SELECT COALESCE(MAX(idx), 0) FROM TC1"), {}, &top) != Found::Row) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError()));
        return 1;
    }
    const QVariant highest = top.value(0);
    const auto putBack = [&] {
        return db.exec(QStringLiteral("DELETE FROM TC1 WHERE idx > ?"), {highest}) >= 0;
    };
    double save = 1e18;
    for (int i = 0; i < kRuns; ++i) {
        wbForm.loadFrom(book);
        QElapsedTimer t;
        t.start();
        wbForm.save();
        save = std::min(save, t.nsecsElapsed() / 1e6);
        ok = ok && ui.last == QStringLiteral("등록완료!") && putBack();
    }

    // Scan batches of 100 distinct materials; the save alone is timed.
    FQ_20_add_bar receipts(ctx);
    receipts.t_location->addItem(location);
    FQ_40_add_bar transfers(ctx);
    transfers.t_location->addItem(location);
    double scanReceipt = 1e18, scanTransfer = 1e18;
    for (int i = 0; i < kRuns; ++i) {
        for (auto [form, partner, best] : {std::tuple{static_cast<ScanEntry*>(&receipts), supplier(0), &scanReceipt},
                                           std::tuple{static_cast<ScanEntry*>(&transfers), benchLocation(1), &scanTransfer}}) {
            for (int k = 0; k < kScanLines; ++k) {
                form->t_ser->setText(benchMaterial(k));
                form->scan();
            }
            form->t_cst->setText(partner);
            QElapsedTimer t;
            t.start();
            form->save();
            *best = std::min(*best, t.nsecsElapsed() / 1e6);
            ok = ok && form->ms->rows() == 0 && putBack();
        }
    }
    // The bare write of 100 rows in one committed transaction, for the scale of the scan
    // saves; each run's rows are deleted again outside the timing.
    QVector<MovementLine> hundred;
    for (int k = 0; k < kScanLines; ++k)
        hundred.push_back(MovementLine{benchMaterial(k), 1, 1, 1, QString()});
    const QString bareDay = QStringLiteral("2099-12-31");
    const double bareInsert = timed([&] {
        const bool written = bareReceipts(bare, db.engine(), location, supplier(0), bareDay, hundred) == kScanLines;
        return db.exec(QStringLiteral("DELETE FROM TC1 WHERE dat = ?"), {bareDay}) >= 0 && written;
    }, &good);
    ok = ok && good;

    std::printf("%s, location %s, best of %d\n", qPrintable(db.db_str()), qPrintable(location), kRuns);
    std::printf("%-44s %9.2f ms\n", "bare look-ups, partners and 1,000 codes (C)", bareRead);
    std::printf("%-44s %9.2f ms\n", "bare insert of 100 rows, committed (C)", bareInsert);
    std::printf("%-44s %9.2f ms  %6.2fx bare look-ups (%d marked)\n", "read and check 10,000 rows", read,
                read / bareRead, marked);
    std::printf("%-44s %9.2f ms  %6.2fx bare insert\n", "scan batch save, 100 receipts", scanReceipt,
                scanReceipt / bareInsert);
    std::printf("%-44s %9.2f ms  %6.2fx bare insert\n", "scan batch save, 100 transfer pairs", scanTransfer,
                scanTransfer / bareInsert);
    bool met = printLimit("read and check 10,000 rows", read, 2000);
    met = printLimit("save 10,000 rows", save, 1000) && met;
    met = printLimit("scan batch save, 100 receipts", scanReceipt, 20) && met;
    met = printLimit("scan batch save, 100 transfer pairs", scanTransfer, 20) && met;
    if (!ok)
        std::fprintf(stderr, "a case failed: %s\n", qPrintable(ui.last));
    return ok ? (met ? 0 : 3) : 1;
}
