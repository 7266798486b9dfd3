// The material requirement of 20 products at one location on the large generated
// database: the requirement query, the whole calculation of the form (entries written,
// query, result grid, the form shown and painted), each against the requirement query run bare through the engine's
// C library (the same rows); the union derived table and the plain stock sum of the
// location are printed for reference.
//   bench_requirement [program folder]    (without a folder a database is generated first)
#include "bare_query.h"
#include "bench_cases.h"
#include "bench_db.h"

#include "common/app_context.h"
#include "common/grid.h"
#include "common/pickers.h"
#include "common/ui.h"
#include "data/db.h"
#include "master/fb_40.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kRuns = 7;
constexpr int kProducts = 20;

const QString kBare = QStringLiteral("SELECT cod, SUM(ipt_cnt - cht_cnt) FROM TC1 WHERE grp = ? GROUP BY cod");

// The same result as need rows and stock rows in one derived table, summed again outside.
const QString kUnion = QStringLiteral(
    "SELECT '' AS x0, SUM(cnt1), SUM(cnt2), 0, gbn, cod, nam, kyu, dan, big FROM ("
    "SELECT k.cnt * q.cnt AS cnt1, 0 AS cnt2, p.gbn, p.cod, p.nam, p.kyu, p.dan, p.big"
    " FROM LK1 k, LK_TMP q, TB2 p WHERE k.mcod = q.cod AND k.scod = p.cod AND q.ses = ? "
    "UNION ALL "
    "SELECT 0 AS cnt1, SUM(z.ipt_cnt - z.cht_cnt) AS cnt2, p.gbn, p.cod, p.nam, p.kyu, p.dan, p.big"
    " FROM Qsub01 k, TB2 p, TC1 z WHERE k.cod = p.cod AND k.cod = z.cod AND z.grp = ? AND k.ses = ?"
    " GROUP BY p.gbn, p.cod, p.nam, p.kyu, p.dan, p.big) AS TM "
    "GROUP BY gbn, cod, nam, kyu, dan, big ORDER BY gbn, cod");

// Runs a query and reads every value; the rows as texts of need|stock|code, or empty on
// failure (*ok false).
QStringList readAll(Db& db, const QString& sql, const QVariantList& params, bool* ok, int need = -1, int stock = -1,
                    int cod = -1)
{
    *ok = false;
    QSqlQuery q(db.con());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return {};
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    if (!q.exec())
        return {};
    const int cols = q.record().count();
    QStringList rows;
    long long sink = 0;
    while (q.next()) {
        for (int c = 0; c < cols; ++c)
            sink += q.value(c).toString().size();
        rows << (cod < 0 ? QString()
                         : QStringLiteral("%1|%2|%3")
                               .arg(q.value(cod).toString())
                               .arg(q.value(need).toDouble())
                               .arg(q.value(stock).toDouble()));
    }
    *ok = sink >= 0;
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    preferOffscreen();
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString dir = benchFolder(app.arguments(), tmp);
    DesktopUi ui;
    AppContext ctx(dir, &ui);
    ctx.cfg_dot_cnt = 2;
    Db& db = ctx.db();
    GenOptions opt;
    if (!openBenchDb(db, opt))
        return 1;

    // The account of one location: the form's location box holds just that one.
    const QString grp = benchLocation(0);
    ctx.usr_grp = grp;
    ctx.usr_right = QStringLiteral("11111");
    FB_40 form(ctx);
    form.resize(1400, 800);
    for (int i = 0; i < kProducts; ++i) {
        PickedItem item;
        item.cod = benchProduct(i * 37 % opt.products);
        item.nam = item.cod;
        form.takeItem(item);
        form.setQuantity(i + 1, QString::number(1 + i % 5));
    }
    // The entries the query reads.
    form.calculate();
    if (form.ms->rows() < 2) {
        std::fprintf(stderr, "calculation failed: %s\n", qPrintable(form.la_inf->text()));
        return 1;
    }
    const QString ses = form.session();
    const FB_40::Query req = FB_40::requirementQuery(db, ses, grp);

    bool ok = false;
    const QStringList mine = readAll(db, req.sql, req.params, &ok, 1, 2, 5);
    const QStringList reference = readAll(db, kUnion, {ses, grp, ses}, &ok, 1, 2, 5);
    const bool agree = ok && mine == reference;

    BareQuery bareDb(db);
    if (!bareReady(bareDb))
        return 1;
    QList<Case> cases = {
        {"bare requirement query (C library)", [&] { return bareDb.run(req.sql, req.params); }},
        {"bare sum per item at one location (reference)", [&] {
             bool good = false;
             const int n = int(readAll(db, kBare, {grp}, &good).size());
             return good ? n : -1;
         }},
        {"requirement query, 20 products", [&] {
             bool good = false;
             const int n = int(readAll(db, req.sql, req.params, &good).size());
             return good ? n : -1;
         }},
        {"calculation + paint (entries, query, grid)", [&] {
             form.calculate();
             if (!showAndPaint(form))
                 return -1;
             return form.ms->rows() > 1 ? form.ms->rows() - 1 : -1;
         }, [&] {
             form.hide();
             return true;
         }},
        {"union derived table (reference)", [&] {
             bool good = false;
             const int n = int(readAll(db, kUnion, {ses, grp, ses}, &good).size());
             return good ? n : -1;
         }},
    };

    if (!runCases(cases, kRuns, db))
        return 1;

    const double bare = cases.first().best;
    std::printf("%s, location %s, %d products, best of %d\n", qPrintable(db.db_str()), qPrintable(grp), kProducts,
                kRuns);
    for (const Case& c : cases)
        std::printf("%-48s %6d rows %9.3f ms %8.3fx bare\n", c.label, c.rows, c.best, c.best / bare);
    // The calculation as the user waits for it, against the bare query with the same rows.
    bool met = cases[2].rows == cases[0].rows && cases[3].rows == cases[0].rows;
    met = printGoal(cases[3].label, cases[3].best, bare, screenGoal(bare)) && met;
    std::printf("requirement query and union reference agree: %s (%lld rows)\n", agree ? "yes" : "NO",
                qlonglong(mine.size()));
    return agree ? (met ? 0 : 3) : 1;
}
