// The quick-entry forms on the large generated database: a 10,000-row receipt workbook read
// and checked, then saved; 100-line scan batches saved as receipts and as transfer pairs.
// Each figure is set beside the bare SQL that feeds it.
//   bench_quick_entry [program folder]    (without a folder a database is generated first)
// An embedded database is copied first, since the saves write.
#include "bench_cases.h"
#include "bench_db.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/ui.h"
#include "data/db.h"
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

    bool ok = true;
    bool good = false;
    // The bare look-ups a read needs: each distinct partner and code once.
    const double bareRead = timed([&] {
        bool all = true;
        for (int i = 0; i < 40; ++i)
            all = all && db.query(QStringLiteral("SELECT gbn, nam FROM TB1 WHERE nam = ?"), {supplier(i)}) == Found::Row;
        for (int i = 0; i < 1000; ++i)
            all = all && db.query(QStringLiteral("SELECT gbn, cod, nam FROM TB2 WHERE cod = ?"), {benchMaterial(i)})
                             == Found::Row;
        return all;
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
    const double save = timed([&] {
        wbForm.loadFrom(book);
        wbForm.save();
        return ui.last == QStringLiteral("등록완료!");
    }, &good) - read;
    ok = ok && good;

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
            ok = ok && form->ms->rows() == 0;
        }
    }
    // The bare write of 100 rows in one committed transaction, for the scale of the scan
    // saves; each run's rows are deleted again outside the timing.
    qint64 bareFirst = 0;
    const double bareInsert = timed([&] {
        if (bareFirst > 0)
            db.exec(QStringLiteral("DELETE FROM TC1 WHERE idx >= ?"), {bareFirst});
        Transaction tx(db, Transaction::TakeMovementNumbers);
        bool all = tx.ok();
        qint64 n = tx.nextIdx();
        bareFirst = n;
        for (int k = 0; all && k < kScanLines; ++k)
            all = db.exec(QStringLiteral("INSERT INTO TC1 (idx, grp, chk, mgm, gbn, dat, cst, cod, ipt_cnt, ipt_mon,"
                                         " ipt_tot, big, usr, fle) VALUES (?, ?, '입고', 'N', '정상', '2024-03-05', ?,"
                                         " ?, 1, 1, 1, '', 'bench', '')"),
                          {n++, location, supplier(0), benchMaterial(k)})
                  == 1;
        return all && tx.commit();
    }, &good);
    ok = ok && good;

    std::printf("%s, location %s, best of %d\n", qPrintable(db.db_str()), qPrintable(location), kRuns);
    std::printf("%-48s %9.1f ms\n", "bare look-ups (40 partners, 1,000 codes)", bareRead);
    std::printf("%-48s %9.1f ms %7.1fx bare   target < 2000 ms  %s (%d marked)\n", "read and check 10,000 rows", read,
                read / bareRead, read < 2000 ? "met" : "MISSED", marked);
    std::printf("%-48s %9.1f ms                  target < 2000 ms  %s\n", "save 10,000 rows", save,
                save < 2000 ? "met" : "MISSED");
    std::printf("%-48s %9.1f ms\n", "bare insert of 100 rows, committed", bareInsert);
    std::printf("%-48s %9.1f ms %7.1fx bare   target < 50 ms    %s\n", "scan batch save, 100 receipts", scanReceipt,
                scanReceipt / bareInsert, scanReceipt < 50 ? "met" : "MISSED");
    std::printf("%-48s %9.1f ms %7.1fx bare   target < 50 ms    %s\n", "scan batch save, 100 transfer pairs",
                scanTransfer, scanTransfer / bareInsert, scanTransfer < 50 ? "met" : "MISSED");
    if (!ok)
        std::fprintf(stderr, "a case failed: %s\n", qPrintable(ui.last));
    return ok ? 0 : 1;
}
