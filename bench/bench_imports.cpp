// The master-data imports on the large generated database: a 10,000-row partner sheet
// (FA_30) and a 10,000-row material sheet (FA_40), each read into its form and saved
// (goal < 500 ms a save); and a count sheet of every material at the busiest location
// (FA_50): its stock query against the bare grouped sum through the engine's C library,
// the whole load and the save of its corrections. The saved rows are deleted again after
// each run, outside the timing.
//   bench_imports [program folder]    (without a folder a database is generated first)
// An embedded database is copied first, since the saves write.
#include "bare_query.h"
#include "bench_cases.h"
#include "bench_db.h"

#include "administration/fa_30.h"
#include "administration/fa_40.h"
#include "administration/fa_50.h"
#include "common/app_context.h"
#include "common/grid.h"
#include "data/db.h"
#include "data/recordset.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <cstdio>
#include <xlsxwriter.h>

namespace {

constexpr int kRuns = 5;
constexpr int kSheetRows = 10000;
// Sheet rows are written from the third on: a title and a header above.
constexpr lxw_row_t kFirst = 2;
const QString kSaved = QStringLiteral("프로그램이 자료를 처리하였습니다!");

void text(lxw_worksheet* s, lxw_row_t r, lxw_col_t c, const QString& t)
{
    worksheet_write_string(s, r, c, t.toUtf8().constData(), nullptr);
}

bool writePartners(const QString& path)
{
    static const QString kinds[] = {QStringLiteral("매입입고"), QStringLiteral("매출출고"), QStringLiteral("매입매출")};
    return writeBenchBook(path, [](lxw_worksheet* s) {
        text(s, 0, 0, QStringLiteral("거래처등록"));
        for (int i = 0; i < kSheetRows; ++i) {
            const lxw_row_t r = kFirst + lxw_row_t(i);
            text(s, r, 0, kinds[i % 3]);
            text(s, r, 1, QStringLiteral("벤치거래처%1").arg(i, 5, 10, QLatin1Char('0')));
            text(s, r, 2, QStringLiteral("담당%1").arg(i % 50));
            text(s, r, 3, QStringLiteral("02-555-%1").arg(i, 4, 10, QLatin1Char('0')));
            text(s, r, 4, QStringLiteral("02-556-%1").arg(i, 4, 10, QLatin1Char('0')));
            text(s, r, 5, i % 4 ? QString() : QStringLiteral("비고"));
        }
    });
}

bool writeMaterials(const QString& path)
{
    return writeBenchBook(path, [](lxw_worksheet* s) {
        text(s, 0, 0, QStringLiteral("자재등록"));
        for (int i = 0; i < kSheetRows; ++i) {
            const lxw_row_t r = kFirst + lxw_row_t(i);
            text(s, r, 0, QStringLiteral("원자재%1").arg(i % 12));
            text(s, r, 1, QStringLiteral("BX-%1").arg(i, 5, 10, QLatin1Char('0')));
            text(s, r, 2, QStringLiteral("벤치자재 %1").arg(i));
            text(s, r, 3, QStringLiteral("%1x%2").arg(10 + i % 90).arg(5 + i % 7));
            text(s, r, 4, QStringLiteral("EA"));
            worksheet_write_number(s, r, 5, 100 + i % 37 * 10, nullptr);
            worksheet_write_number(s, r, 6, 150 + i % 37 * 10, nullptr);
            worksheet_write_number(s, r, 7, i % 20, nullptr);
        }
    });
}

// Location in G1, the codes in B, the counted quantities in F.
bool writeCountSheet(const QString& path, const QString& location, const QStringList& codes)
{
    return writeBenchBook(path, [&](lxw_worksheet* s) {
        text(s, 0, 0, QStringLiteral("실사재고"));
        text(s, 0, 6, location);
        for (int i = 0; i < codes.size(); ++i) {
            const lxw_row_t r = kFirst + lxw_row_t(i);
            text(s, r, 1, codes[i]);
            worksheet_write_number(s, r, 5, i % 50, nullptr);
        }
    });
}

// Rows the form shows after a load, -1 when the load reported a failure instead.
int loaded(ImportForm& form, const QString& path, int expected)
{
    form.loadFrom(path);
    const int rows = form.ms->rows() - 1;
    return rows == expected ? rows : -1;
}

} // namespace

int main(int argc, char** argv)
{
    preferOffscreen();
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    QTemporaryDir copy;
    const QString dir = writableBenchFolder(app.arguments(), tmp, copy);
    if (dir.isEmpty())
        return 1;
    YesUi ui;
    AppContext ctx(dir, &ui);
    benchAdministrator(ctx);
    Db& db = ctx.db();
    GenOptions opt;
    if (!openBenchDb(db, opt))
        return 1;

    Recordset r;
    if (db.query(QStringLiteral("SELECT grp FROM TC1 GROUP BY grp ORDER BY COUNT(*) DESC LIMIT 1"), {}, &r)
        != Found::Row) {
        std::fprintf(stderr, "no movements: %s\n", qPrintable(db.lastError()));
        return 1;
    }
    const QString location = r.text(QStringLiteral("grp"));
    QStringList codes;
    if (db.query(QStringLiteral("SELECT cod FROM TB2 WHERE lev = 0 ORDER BY cod"), {}, &r) != Found::Row) {
        std::fprintf(stderr, "no materials: %s\n", qPrintable(db.lastError()));
        return 1;
    }
    for (; !r.eof(); r.next())
        codes << r.value(0).toString();
    const QDate countDay(opt.lastYear(), 12, 31);
    const QString day = countDay.toString(QStringLiteral("yyyy-MM-dd"));

    const QString partnerBook = QDir(tmp.path()).filePath(QStringLiteral("partners.xlsx"));
    const QString materialBook = QDir(tmp.path()).filePath(QStringLiteral("materials.xlsx"));
    const QString countBook = QDir(tmp.path()).filePath(QStringLiteral("count.xlsx"));
    if (!writePartners(partnerBook) || !writeMaterials(materialBook) || !writeCountSheet(countBook, location, codes)) {
        std::fprintf(stderr, "cannot write the workbooks in %s\n", qPrintable(tmp.path()));
        return 1;
    }
    BareQuery bare(db);
    if (!bareReady(bare))
        return 1;

    FA_30 partners(ctx);
    FA_40 materials(ctx);
    FA_50 count(ctx);
    for (ListForm* f : std::initializer_list<ListForm*>{&partners, &materials, &count})
        f->resize(1400, 800);
    count.t_date->setDate(countDay);
    const auto saved = [&](ImportForm& form) {
        ui.last.clear();
        form.saveClicked();
        if (ui.last != kSaved) {
            std::fprintf(stderr, "save: %s / %s\n", qPrintable(ui.last), qPrintable(form.la_inf->text()));
            return -1;
        }
        return form.ms->rows() - 1;
    };
    const auto removed = [&](const QString& sql) {
        return [&db, sql] { return db.exec(sql) >= 0; };
    };
    // The count sheet's save writes one correction per counted item; taking them out again
    // leaves the movements as they were.
    Recordset top;
    if (db.query(QStringLiteral("SELECT COALESCE(MAX(idx), 0) FROM TC1"), {}, &top) != Found::Row) {
        std::fprintf(stderr, "no movement numbers: %s\n", qPrintable(db.lastError()));
        return 1;
    }
    const qlonglong lastIdx = top.value(0).toLongLong();
    const QString bareStock =
        QStringLiteral("SELECT cod, SUM(ipt_cnt - cht_cnt) FROM TC1 WHERE grp = ? AND dat <= ? GROUP BY cod");
    QList<Case> cases = {
        {"FA_30 load 10,000 partners", [&] { return loaded(partners, partnerBook, kSheetRows); }},
        {"FA_30 save 10,000 partners", [&] { return saved(partners); },
         removed(QStringLiteral("DELETE FROM TB1 WHERE nam LIKE '벤치거래처%'"))},
        {"FA_40 load 10,000 materials", [&] { return loaded(materials, materialBook, kSheetRows); }},
        {"FA_40 save 10,000 materials", [&] { return saved(materials); },
         removed(QStringLiteral("DELETE FROM TB2 WHERE cod LIKE 'BX-%'"))},
        {"count sheet: bare stock query (C library)", [&] { return bare.run(bareStock, {location, day}); }},
        {"count sheet: FA_50 stock sums",
         [&] {
             Recordset rs;
             return FA_50::stockSums(db, location, day, &rs) == Found::Failed ? -1 : rs.count();
         }},
        {"count sheet: FA_50 whole load", [&] { return loaded(count, countBook, int(codes.size())); }},
        {"count sheet: FA_50 save", [&] { return saved(count); },
         [&] { return db.exec(QStringLiteral("DELETE FROM TC1 WHERE idx > ?"), {lastIdx}) >= 0; }},
    };
    if (!runCases(cases, kRuns, db))
        return 1;

    std::printf("%s, count sheet of %lld materials at %s on %s, best of %d\n", qPrintable(db.db_str()),
                qlonglong(codes.size()), qPrintable(location), qPrintable(day), kRuns);
    for (const Case& c : cases)
        std::printf("%-48s %6d rows %9.2f ms\n", c.label, c.rows, c.best);
    // The saves against their goal, the loads (reading the workbook into the form) against
    // the time a user would still accept for a sheet of this size.
    bool met = true;
    for (int i : {1, 3})
        met = printLimit(cases[i].label, cases[i].best, 500) && met;
    // Its corrections are movement lines, whose save of 10,000 takes less than a second.
    met = printLimit(cases[7].label, cases[7].best, 1000) && met;
    for (int i : {0, 2, 6})
        met = printLimit(cases[i].label, cases[i].best, 2000) && met;
    met = printGoal("count sheet: FA_50 stock sums", cases[5].best, cases[4].best, Goal{1.3, 0}) && met;
    return met ? 0 : 3;
}
