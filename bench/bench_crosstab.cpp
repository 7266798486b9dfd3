// The stock cross-tab over every location (FE_12, FE_13) and the movements of one account
// (FE_20) on the large generated database. The cross-tab's refresh as the user sees it
// (sums, pivot, grid, formats) of both levels on the last generated date, against the bare
// grouped sum per item and location read through the engine's C library; the account's
// history over one month of the busiest account, printed without a goal.
//   bench_crosstab [program folder]    (without a folder a database is generated first)
#include "bare_query.h"
#include "bench_cases.h"
#include "bench_db.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/item_filter.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/movement_rules.h"
#include "data/recordset.h"
#include "data/text_match.h"
#include "stock/fe_20.h"
#include "stock/stock_cross_tab.h"

#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kRuns = 7;

// The stock of every item of the level at every location where it moved up to the date.
const QString kBareSum = QStringLiteral(
    "SELECT z.cod, z.grp, SUM(z.ipt_cnt - z.cht_cnt) FROM TC1 z JOIN TB2 p ON p.cod = z.cod"
    " WHERE p.lev = ? AND z.dat <= ? GROUP BY z.cod, z.grp");

} // namespace

int main(int argc, char** argv)
{
    preferOffscreen();
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString dir = benchFolder(app.arguments(), tmp);
    DesktopUi ui;
    AppContext ctx(dir, &ui);
    benchAdministrator(ctx);
    Db& db = ctx.db();
    GenOptions opt;
    if (!openBenchDb(db, opt))
        return 1;

    const QString usr = busiest(db, "usr");
    if (usr.isEmpty())
        return 1;
    const int lastYear = opt.firstYear + opt.years - 1;
    const QDate refDate(lastYear, 12, 31);
    const QString ref = refDate.toString(QStringLiteral("yyyy-MM-dd"));
    const QDate monthFrom(lastYear, 6, 1);
    const QDate monthTo(lastYear, 6, 30);

    StockCrossTab materials(ctx, 0);
    StockCrossTab products(ctx, 1);
    for (StockCrossTab* f : {&materials, &products}) {
        f->resize(1400, 800);
        f->t_date2->setDate(refDate);
    }
    auto list = [](ListForm& f) {
        f.ms_list();
        return f.ms->rows() > 0 || f.la_inf->text() != QStringLiteral("프로그램 검색오류!") ? f.ms->rows() : -1;
    };
    FE_20 history(ctx);
    history.resize(1400, 800);
    history.t_gbn->setCurrentText(usr);
    history.t_date1->setDate(monthFrom);
    history.t_date2->setDate(monthTo);
    if (history.t_gbn->currentText() != usr) {
        std::fprintf(stderr, "account %s not offered\n", qPrintable(usr));
        return 1;
    }

    BareQuery bareDb(db);
    if (!bareReady(bareDb))
        return 1;
    // The lists' own queries and values, as a refresh with no category and no search binds
    // them: the sums per item and location, and the items they are pivoted onto.
    materials.ms_list();
    const QString sumsSql = materials.Text1->toPlainText();
    const ItemCondition all =
        itemCondition(db, QStringLiteral("p."), std::nullopt, materials.t_chk->currentIndex(), QString());
    const QString itemsSql = QStringLiteral("SELECT p.cod, p.gbn, p.nam, p.kyu, p.dan, p.ipt, p.stc, p.big FROM TB2 p"
                                            " WHERE p.lev = ? AND ")
        + all.sql + QStringLiteral(" ORDER BY p.gbn, p.cod, p.nam");
    auto sumsParams = [&](int level) { return QVariantList{ref, level} + all.params; };
    // Every row the cross-tab reads, through the C library.
    auto bareLists = [&](int level) {
        const int sums = bareDb.run(sumsSql, sumsParams(level));
        const int items = bareDb.run(itemsSql, QVariantList{level} + all.params);
        return sums < 0 || items < 0 ? -1 : sums + items;
    };
    history.ms_list();
    const QString historySql = history.Text1->toPlainText();
    const QString from = monthFrom.toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = monthTo.toString(QStringLiteral("yyyy-MM-dd"));
    QVariantList historyParams{usr, kChkIn, from, to, usr, kChkOut, from, to};
    historyParams << textmatch::contains(QString());

    QList<Case> cases = {
        {"FE_12 bare grouped sum (C library)", [&] { return bareDb.run(kBareSum, {0, ref}); }},
        {"FE_12 ms_list", [&] { return list(materials); }},
        {"FE_12 sums + items queries (C library)", [&] { return bareLists(0); }},
        {"FE_12 sums query (Qt, reference)", [&] { return readAll(db, sumsSql, sumsParams(0)); }},
        {"FE_13 bare grouped sum (C library)", [&] { return bareDb.run(kBareSum, {1, ref}); }},
        {"FE_13 ms_list", [&] { return list(products); }},
        {"FE_13 sums + items queries (C library)", [&] { return bareLists(1); }},
        {"FE_13 sums query (Qt, reference)", [&] { return readAll(db, sumsSql, sumsParams(1)); }},
        {"FE_20 list query, one month (C library)", [&] { return bareDb.run(historySql, historyParams); }},
        {"FE_20 ms_list, one month", [&] { return list(history); }},
        {"FE_20 list query (Qt, reference)", [&] { return readAll(db, historySql, historyParams); }},
    };
    if (!runCases(cases, kRuns, db))
        return 1;

    std::printf("%s, reference date %s, account %s, best of %d\n", qPrintable(db.db_str()), qPrintable(ref),
                qPrintable(usr), kRuns);
    // Each case against the first case of its screen.
    const Case* base = nullptr;
    for (int i = 0; i < cases.size(); ++i) {
        if (i == 0 || i == 4 || i == 8)
            base = &cases[i];
        const Case& c = cases[i];
        std::printf("%-44s %7d rows %9.2f ms %7.2fx first\n", c.label, c.rows, c.best, c.best / base->best);
    }
    // The cross-tab within a ratio of the bare grouped sum per item and location; and, as
    // every screen with a large result, within 1.5x of reading the rows it reads (its own
    // two queries) through the C library.
    const Goal own{db.engine() == Engine::Postgres ? 1.5 : 1.3, 0};
    bool met = true;
    for (int i : {0, 4}) {
        const Case& screen = cases[i + 1];
        const QByteArray form = QByteArray(screen.label).left(5);
        met = printGoal((form + " ms_list vs grouped sum").constData(), screen.best, cases[i].best, own) && met;
        met = printGoal((form + " ms_list vs its queries").constData(), screen.best, cases[i + 2].best, screenGoal(cases[i + 2].rows))
            && met;
    }
    return met ? 0 : 3;
}
