// The stock cross-tab over every location (FE_12, FE_13) and the movements of one account
// (FE_20) on the large generated database. The cross-tab's refresh as the user sees it
// (sums, pivot, grid, formats, the form shown and painted) of both levels on the last
// generated date, against its own two queries (sums per item and location, the items)
// read through the engine's C library; the account's history over one month of the
// busiest account against its list query read the same way.
//   bench_crosstab [program folder]    (without a folder a database is generated first)
#include "bare_query.h"
#include "bench_cases.h"
#include "bench_db.h"
#include "screen_bench.h"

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

} // namespace

int main(int argc, char** argv)
{
    preferOffscreen();
    QApplication app(argc, argv);
    ScreenBench bench(app.arguments());
    if (!bench.ok)
        return 1;
    AppContext& ctx = bench.ctx;
    Db& db = ctx.db();
    const GenOptions& opt = bench.opt;

    const QString usr = busiest(db, "usr");
    if (usr.isEmpty())
        return 1;
    const int lastYear = opt.lastYear();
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
    // The list read into the hidden form, then shown and painted, as opening it does.
    auto list = [](ListForm& f) {
        f.ms_list();
        if (!showAndPaint(f))
            return -1;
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
        + all.sql + QStringLiteral(" ORDER BY ")
        + textmatch::orderKeys(db, {QStringLiteral("p.gbn"), QStringLiteral("p.cod"), QStringLiteral("p.nam")});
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

    auto hide = [](ListForm& f) {
        return [&f] {
            f.hide();
            return true;
        };
    };
    QList<Case> cases = {
        {"FE_12 bare sums + items queries (C library)", [&] { return bareLists(0); }},
        {"FE_12 ms_list + paint", [&] { return list(materials); }, hide(materials)},
        {"FE_12 sums query (Qt, reference)", [&] { return readAll(db, sumsSql, sumsParams(0)); }},
        {"FE_13 bare sums + items queries (C library)", [&] { return bareLists(1); }},
        {"FE_13 ms_list + paint", [&] { return list(products); }, hide(products)},
        {"FE_13 sums query (Qt, reference)", [&] { return readAll(db, sumsSql, sumsParams(1)); }},
        {"FE_20 bare list query, one month (C library)", [&] { return bareDb.run(historySql, historyParams); }},
        {"FE_20 ms_list + paint, one month", [&] { return list(history); }, hide(history)},
        {"FE_20 list query (Qt, reference)", [&] { return readAll(db, historySql, historyParams); }},
    };
    if (!runCases(cases, kRuns, db))
        return 1;

    std::printf("%s, reference date %s, account %s, best of %d\n", qPrintable(db.db_str()), qPrintable(ref),
                qPrintable(usr), kRuns);
    // Each case against the bare case of its screen.
    const Case* base = nullptr;
    for (const Case& c : cases) {
        if (QString::fromLatin1(c.label).contains(QLatin1String("bare")))
            base = &c;
        std::printf("%-44s %7d rows %9.2f ms %7.2fx bare\n", c.label, c.rows, c.best, c.best / base->best);
    }
    // A screen as the user waits for it, against the same rows read bare.
    bool met = true;
    for (int i : {0, 3, 6}) {
        const Case& screen = cases[i + 1];
        met = printGoal(screen.label, screen.best, cases[i].best, screenGoal(cases[i].best)) && met;
    }
    return met ? 0 : 3;
}
