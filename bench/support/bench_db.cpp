/*
 * Fills an empty database with a stock history for the benchmarks. openOrGenerate opens the
 * database and creates the schema if it is missing, and it runs Gen only while TC1 holds no rows.
 * Gen first writes the locations, partners, accounts, items, bills of materials and closings in
 * one transaction, keeping their names and codes in vectors for later. It then drops TC1's
 * indexes, writes the movements in transactions of about batchRows numbers each, packing 50 rows
 * into each INSERT, and builds the indexes again. Every random choice comes from the mt19937
 * seeded with opt.seed, so the same options give the same movements.
 */
#include "bench_db.h"

#include "data/db.h"
#include "data/password.h"
#include "data/schema.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

// Empty but not null: a null QString binds as NULL, and the text columns refuse it.
const QString kNone = QStringLiteral("");
const QString kIn = QStringLiteral("입고");
const QString kOut = QStringLiteral("출고");
const QString kNormal = QStringLiteral("정상");
const QString kSentBack = QStringLiteral("반출");
const QString kTakenBack = QStringLiteral("반입");
const QString kMove = QStringLiteral("이동");
const QString kFix = QStringLiteral("수정");
const QString kMade = QStringLiteral("제품생산");
const QString kCorrection = QStringLiteral("재고수정");

// Rows per INSERT statement: 19 values each stays below SQLite's oldest limit of 999
// bound values, and saves a round trip per row on the server.
constexpr int kRowsPerStatement = 50;
constexpr int kMovementCols = 19;

// ipt is the unit price that receipts and productions carry, and cht the one that issues carry.
struct Item {
    QString cod;
    double ipt = 0;
    double cht = 0;
};

// material indexes m_items, where materials come first; cnt is the amount used per unit of
// product.
struct BomLine {
    int material;
    double cnt;
};

// kind decides the lists: A partners can be bought from, B partners sold to, and C partners both.
struct Partner {
    QString nam;
    char kind; // A, B, C
};

// One TC1 row before it is written. grp, day and usr index m_locations, m_days and m_accounts, and
// gbn and cod point at the constants above or into m_items.
struct Movement {
    qint64 idx = 0;
    int grp = 0;
    bool in = true;
    const QString* gbn = &kNormal;
    int day = 0;
    QString cst;
    // This pointer into m_items stays valid only because m_items never grows once masterData has
    // finished.
    const QString* cod = nullptr;
    double cnt = 0;
    double mon = 0;
    QString big = kNone;
    int usr = 0;
    bool fle = false;
    // pdx links a component issue to the idx of its production receipt, and rdx links a transfer's
    // receipt to the idx of its issue.
    qint64 pdx = 0;
    qint64 rdx = 0;
};

class Gen {
public:
    Gen(Db& db, const GenOptions& opt, QString* error)
        : m_db(db)
        , m_opt(opt)
        , m_error(error)
        , m_rng(opt.seed)
    {
    }

    bool run();

private:
    // The modulo of a 32-bit draw gives a number from 0 to n-1; n must be positive.
    int rnd(int n) { return int(m_rng() % unsigned(n)); }
    double chance() { return double(m_rng()) / double(m_rng.max()); }
    // Both overloads set the error text and return false, so callers can write return fail(...).
    bool fail(const QString& what, const QSqlQuery& q)
    {
        *m_error = what + QStringLiteral(": ") + q.lastError().text();
        return false;
    }
    bool fail(const QString& what)
    {
        *m_error = what + QStringLiteral(": ") + m_db.lastError();
        return false;
    }
    bool masterData();
    bool movements();
    bool flush(bool all);
    int pickItem(bool productsToo);
    void add(Movement m) { m_pending.push_back(std::move(m)); }

    Db& m_db;
    const GenOptions& m_opt;
    QString* m_error;
    std::mt19937 m_rng;

    std::vector<QString> m_locations;
    std::vector<Partner> m_partners;
    std::vector<int> m_buyFrom; // partners of kind A or C
    std::vector<int> m_sellTo; // partners of kind B or C
    std::vector<QString> m_accounts;
    std::vector<Item> m_items; // materials first, then products
    std::vector<std::vector<BomLine>> m_bom; // per product
    std::vector<QString> m_days;
    QString m_lastClosing;
    std::vector<Movement> m_pending;
    std::vector<QString> m_remarks;
    std::vector<QString> m_files;
    std::unique_ptr<QSqlQuery> m_insert; // the full-size INSERT, prepared once
};

bool Gen::masterData()
{
    // All master rows go into one transaction, committed at the end of the method.
    Transaction tx(m_db);
    if (!tx.ok())
        return fail(QStringLiteral("begin"));

    for (int i = 0; i < m_opt.locations; ++i) {
        m_locations.push_back(benchLocation(i));
        if (m_db.exec(QStringLiteral("INSERT INTO TB1 (chk, gbn, nam, dam, tel, fax, big) VALUES (?,?,?,?,?,?,?)"),
                      {QStringLiteral("D"), QStringLiteral("관리그룹"), m_locations.back(),
                       QStringLiteral("담당%1").arg(i + 1), QStringLiteral("02-555-%1").arg(1000 + i, 4, 10, QLatin1Char('0')),
                       kNone, kNone}) < 0)
            return fail(QStringLiteral("TB1"));
    }
    static const char kinds[] = {'A', 'B', 'C'};
    static const char* const kindNames[] = {"매입입고", "매출출고", "매입매출"};
    for (int i = 0; i < m_opt.partners; ++i) {
        // Suppliers and customers in equal shares, one in five both.
        const int k = i % 5 == 4 ? 2 : i % 2;
        Partner p{benchPartner(i), kinds[k]};
        // A and C partners go into the buy list, B and C into the sell list, each stored by its
        // index into m_partners.
        if (k != 1)
            m_buyFrom.push_back(int(m_partners.size()));
        if (k != 0)
            m_sellTo.push_back(int(m_partners.size()));
        m_partners.push_back(p);
        if (m_db.exec(QStringLiteral("INSERT INTO TB1 (chk, gbn, nam, dam, tel, fax, big) VALUES (?,?,?,?,?,?,?)"),
                      {QString(QLatin1Char(kinds[k])), QString::fromUtf8(kindNames[k]), p.nam,
                       QStringLiteral("담당자%1").arg(rnd(90) + 10),
                       QStringLiteral("031-%1-%2").arg(rnd(900) + 100).arg(rnd(9000) + 1000),
                       QStringLiteral("031-%1-%2").arg(rnd(900) + 100).arg(rnd(9000) + 1000),
                       i % 7 == 0 ? QStringLiteral("주거래처") : kNone}) < 0)
            return fail(QStringLiteral("TB1"));
    }

    // The password is hashed once and shared by every account row.
    const QString pass = hashPassword(QStringLiteral("1234"));
    // chief is index 0 of m_accounts, so movements can name it, but no TA2 row is written for it
    // here.
    m_accounts.push_back(QStringLiteral("chief"));
    for (int i = 0; i < m_opt.accounts; ++i) {
        m_accounts.push_back(QStringLiteral("user%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        // The first account gets the same group text that benchAdministrator uses; the others
        // cycle through the locations.
        const QString grp = i == 0 ? QStringLiteral("통합관리") : m_locations[size_t(i) % m_locations.size()];
        if (m_db.exec(QStringLiteral("INSERT INTO TA2 (grp, nam, pas, m_xls, m_add, m_edt, m_del, m_stc, big)"
                                     " VALUES (?,?,?,?,?,?,?,?,?)"),
                      {grp, m_accounts.back(), pass, 1, 1, 1, i % 2, i % 3 == 0 ? 1 : 0, kNone}) < 0)
            return fail(QStringLiteral("TA2"));
    }

    static const char* const units[] = {"EA", "KG", "M", "BOX", "SET", "L"};
    // The statement is prepared once and then bound and run again for each item.
    QSqlQuery item(m_db.con());
    if (!item.prepare(QStringLiteral("INSERT INTO TB2 (lev, gbn, cod, nam, kyu, dan, ipt, cht, stc, big)"
                                     " VALUES (?,?,?,?,?,?,?,?,?,?)")))
        return fail(QStringLiteral("TB2"), item);
    const int total = m_opt.materials + m_opt.products;
    for (int i = 0; i < total; ++i) {
        const bool product = i >= m_opt.materials;
        const int n = product ? i - m_opt.materials : i;
        Item it;
        it.cod = product ? benchProduct(n) : benchMaterial(n);
        // Whole prices mostly, a few with cents.
        it.ipt = double(rnd(500) * 100 + 100) + (rnd(10) == 0 ? 0.5 : 0.0);
        // A price of 1,200 gives a selling price of 1,800 for a product and 1,440 for a material.
        it.cht = std::round(it.ipt * (product ? 1.5 : 1.2));
        const QVariantList values{product ? 1 : 0,
                                  product ? QStringLiteral("제품군%1").arg(n % 15 + 1, 2, 10, QLatin1Char('0'))
                                          : QStringLiteral("원자재%1").arg(n % 25 + 1, 2, 10, QLatin1Char('0')),
                                  it.cod,
                                  (product ? QStringLiteral("완제품 ") : QStringLiteral("자재 ")) + QString::number(n + 1),
                                  rnd(3) == 0 ? kNone : QStringLiteral("%1x%2").arg(rnd(90) + 10).arg(rnd(90) + 10),
                                  QString::fromLatin1(units[rnd(6)]),
                                  it.ipt,
                                  it.cht,
                                  double(rnd(20) * 10),
                                  rnd(10) == 0 ? QStringLiteral("비고 %1").arg(n) : kNone};
        for (int v = 0; v < values.size(); ++v)
            item.bindValue(v, values[v]);
        if (!item.exec())
            return fail(QStringLiteral("TB2"), item);
        m_items.push_back(std::move(it));
    }

    QSqlQuery line(m_db.con());
    if (!line.prepare(QStringLiteral("INSERT INTO LK1 (mcod, scod, cnt) VALUES (?,?,?)")))
        return fail(QStringLiteral("LK1"), line);
    m_bom.resize(size_t(m_opt.products));
    for (int p = 0; p < m_opt.products; ++p) {
        // Each product gets between 3 and 8 distinct materials.
        const int lines = 3 + rnd(6);
        std::vector<BomLine>& bom = m_bom[size_t(p)];
        while (int(bom.size()) < lines) {
            const int m = rnd(m_opt.materials);
            // A material that is already listed is drawn again, so no product names a component
            // twice.
            if (std::any_of(bom.begin(), bom.end(), [m](const BomLine& b) { return b.material == m; }))
                continue;
            // A quarter of the lines use half units from 0.5 to 2.5, and the rest use whole
            // amounts from 1 to 5.
            const double cnt = rnd(4) == 0 ? 0.5 * (rnd(5) + 1) : double(rnd(5) + 1);
            bom.push_back({m, cnt});
            // mcod is the product's code and scod the material's code.
            line.bindValue(0, m_items[size_t(m_opt.materials + p)].cod);
            line.bindValue(1, m_items[size_t(m)].cod);
            line.bindValue(2, cnt);
            if (!line.exec())
                return fail(QStringLiteral("LK1"), line);
        }
    }

    const QDate first(m_opt.firstYear, 1, 1);
    const QDate last(m_opt.lastYear(), 12, 31);
    // Every day of the span is stored as yyyy-MM-dd text, so comparing the texts orders the dates.
    for (QDate d = first; d <= last; d = d.addDays(1))
        m_days.push_back(d.toString(QStringLiteral("yyyy-MM-dd")));
    // Half-year closings, the last half-year still open.
    for (int y = 0; y < m_opt.years; ++y) {
        for (const char* md : {"-06-30", "-12-31"}) {
            const QString dat = QString::number(m_opt.firstYear + y) + QLatin1String(md);
            // In the last year, the day 183 days before its end is the first of July, so the
            // mid-year closing is kept and the year-end one is skipped.
            if (QDate::fromString(dat, QStringLiteral("yyyy-MM-dd")) > last.addDays(-183))
                continue;
            if (m_db.exec(QStringLiteral("INSERT INTO TA3 (dat, big) VALUES (?,?)"),
                          {dat, QStringLiteral("반기마감")}) < 0)
                return fail(QStringLiteral("TA3"));
            // The loops run forward in time, so this ends as the latest closing; flush compares
            // dates against it to set mgm.
            m_lastClosing = dat;
        }
    }
    if (m_db.exec(QStringLiteral("INSERT INTO TA0 (mem) VALUES (?)"),
                  {QStringLiteral("월말 재고실사 예정")}) < 0)
        return fail(QStringLiteral("TA0"));
    if (!tx.commit())
        return fail(QStringLiteral("commit"));
    return true;
}

int Gen::pickItem(bool productsToo)
{
    // Without products, the range covers only the materials, since they occupy the front of
    // m_items.
    const int total = productsToo ? int(m_items.size()) : m_opt.materials;
    // Half of the movements fall on the busiest tenth of the items, as in a real stock.
    if (rnd(2) == 0)
        return rnd(std::max(1, total / 10));
    // With 1,000 items, half the draws fall on indexes 0 to 99 and the other half spread over all
    // of them; max(1, ...) keeps the range valid when there are fewer than 10 items.
    return rnd(total);
}

QString movementInsert(int rows)
{
    // One placeholder group of 19 is added per row, joined by commas, so 2 rows give (...),(...).
    QString sql = QStringLiteral("INSERT INTO TC1 (idx, grp, chk, mgm, gbn, dat, cst, cod, ipt_cnt, ipt_mon, ipt_tot,"
                                 " cht_cnt, cht_mon, cht_tot, big, usr, fle, pdx, rdx) VALUES ");
    const QString one = QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int r = 0; r < rows; ++r) {
        if (r)
            sql += QLatin1Char(',');
        sql += one;
    }
    return sql;
}

bool Gen::flush(bool all)
{
    // The full 50-row statement is prepared on the first flush and kept for every later one.
    if (!m_insert) {
        m_insert = std::make_unique<QSqlQuery>(m_db.con());
        if (!m_insert->prepare(movementInsert(kRowsPerStatement)))
            return fail(QStringLiteral("TC1"), *m_insert);
    }
    size_t done = 0;
    // Without all, only whole groups of 50 are written: from 130 pending rows, two statements go
    // and 30 stay; with all, a third statement takes those 30.
    while (m_pending.size() - done >= size_t(kRowsPerStatement) || (all && done < m_pending.size())) {
        const int rows = int(std::min<size_t>(kRowsPerStatement, m_pending.size() - done));
        QSqlQuery partial(m_db.con());
        // A shorter remainder gets a statement prepared fresh for its own row count.
        QSqlQuery& q = rows == kRowsPerStatement ? *m_insert : partial;
        if (rows != kRowsPerStatement && !q.prepare(movementInsert(rows)))
            return fail(QStringLiteral("TC1"), q);
        // v counts placeholders across the rows, so row r fills positions 19r to 19r+18.
        int v = 0;
        for (int r = 0; r < rows; ++r) {
            const Movement& m = m_pending[done + size_t(r)];
            const QString& dat = m_days[size_t(m.day)];
            const double tot = m.cnt * m.mon;
            q.bindValue(v++, m.idx);
            q.bindValue(v++, m_locations[size_t(m.grp)]);
            q.bindValue(v++, m.in ? kIn : kOut);
            // mgm is Y for dates on or before the last closing, found by comparing the yyyy-MM-dd
            // texts.
            q.bindValue(v++, dat <= m_lastClosing ? QStringLiteral("Y") : QStringLiteral("N"));
            q.bindValue(v++, *m.gbn);
            q.bindValue(v++, dat);
            q.bindValue(v++, m.cst);
            q.bindValue(v++, *m.cod);
            // A receipt fills the three ipt columns and an issue the three cht columns; the other
            // three are zero.
            q.bindValue(v++, m.in ? m.cnt : 0.0);
            q.bindValue(v++, m.in ? m.mon : 0.0);
            q.bindValue(v++, m.in ? tot : 0.0);
            q.bindValue(v++, m.in ? 0.0 : m.cnt);
            q.bindValue(v++, m.in ? 0.0 : m.mon);
            q.bindValue(v++, m.in ? 0.0 : tot);
            q.bindValue(v++, m.big);
            q.bindValue(v++, m_accounts[size_t(m.usr)]);
            // A row with a file gets one of the 12 names, picked by its day modulo 12.
            q.bindValue(v++, m.fle ? m_files[size_t(m.day) % m_files.size()] : kNone);
            q.bindValue(v++, m.pdx);
            q.bindValue(v++, m.rdx);
        }
        if (!q.exec())
            return fail(QStringLiteral("TC1"), q);
        done += size_t(rows);
    }
    // Rows are erased only after the loop, so the positions done + r stay valid while binding.
    m_pending.erase(m_pending.begin(), m_pending.begin() + ptrdiff_t(done));
    return true;
}

bool Gen::movements()
{
    // Four of the eight entries are empty, so about half the movements have no remark.
    m_remarks = {kNone, kNone, kNone, kNone, QStringLiteral("긴급"), QStringLiteral("샘플"),
                 QStringLiteral("월말정산"), QStringLiteral("반품처리")};
    for (int i = 1; i <= 12; ++i)
        m_files.push_back(QStringLiteral("입출고%1월.xlsx").arg(i, 2, 10, QLatin1Char('0')));

    const qint64 total = m_opt.movements;
    const int days = int(m_days.size());
    qint64 idx = 1;
    qint64 committed = 0;
    // Each pass is one transaction. With 10,000 movements and batchRows 3,000 there are four
    // passes, and a multi-row event begun before end is finished in the same pass.
    while (idx <= total) {
        Transaction tx(m_db);
        if (!tx.ok())
            return fail(QStringLiteral("begin"));
        const qint64 end = std::min(total, idx + m_opt.batchRows - 1);
        while (idx <= end) {
            const qint64 left = total - idx + 1;
            Movement m;
            // Numbers grow with the date, as they do when movements are entered day by day.
            m.day = int((idx - 1) * days / total);
            m.grp = rnd(int(m_locations.size()));
            m.usr = rnd(int(m_accounts.size()));
            m.big = m_remarks[size_t(rnd(int(m_remarks.size())))];
            m.fle = rnd(20) == 0;
            // Shares of the events; a production writes its receipt and 3 to 8 component issues.
            const int kind = rnd(100);
            if (kind < 38) {
                const int item = pickItem(true);
                const Partner& p = m_partners[size_t(m_buyFrom[size_t(rnd(int(m_buyFrom.size())))])];
                m.idx = idx++;
                m.in = true;
                m.cnt = double(rnd(200) + 1);
                // One purchase in ten is negated and marked kSentBack, one sale in twenty is
                // negated and marked kTakenBack.
                if (rnd(10) == 0) {
                    m.cnt = -m.cnt;
                    m.gbn = &kSentBack;
                }
                m.cst = p.nam;
                m.cod = &m_items[size_t(item)].cod;
                m.mon = m_items[size_t(item)].ipt;
                add(std::move(m));
            } else if (kind < 80) {
                const int item = pickItem(true);
                const Partner& p = m_partners[size_t(m_sellTo[size_t(rnd(int(m_sellTo.size())))])];
                m.idx = idx++;
                m.in = false;
                m.cnt = double(rnd(150) + 1);
                if (rnd(20) == 0) {
                    m.cnt = -m.cnt;
                    m.gbn = &kTakenBack;
                }
                m.cst = p.nam;
                m.cod = &m_items[size_t(item)].cod;
                m.mon = m_items[size_t(item)].cht;
                add(std::move(m));
            } else if (kind < 90 && left >= 2 && m_locations.size() > 1) {
                const int item = pickItem(true);
                // The target is drawn from the other locations: with 4 locations and grp 1, a draw
                // of 0 stays 0, and 1 and 2 become 2 and 3.
                int target = rnd(int(m_locations.size()) - 1);
                if (target >= m.grp)
                    ++target;
                m.in = false;
                m.gbn = &kMove;
                m.cnt = double(rnd(100) + 1);
                m.cod = &m_items[size_t(item)].cod;
                m.mon = m_items[size_t(item)].cht;
                // back is copied before idx and cst are set, so it shares the item, quantity and
                // price and then gets its own number and the reverse location.
                Movement back = m;
                m.idx = idx++;
                m.cst = m_locations[size_t(target)];
                back.idx = idx++;
                back.in = true;
                back.grp = target;
                back.cst = m_locations[size_t(m.grp)];
                back.rdx = m.idx;
                add(std::move(m));
                add(std::move(back));
            } else if (kind < 93) {
                const int item = pickItem(true);
                m.idx = idx++;
                m.in = true;
                m.gbn = &kFix;
                // The amount runs from -20 to 19, and a 0 becomes 1 so that every correction
                // changes the stock.
                m.cnt = double(rnd(40) - 20);
                if (m.cnt == 0)
                    m.cnt = 1;
                m.cst = kCorrection;
                m.cod = &m_items[size_t(item)].cod;
                m.mon = m_items[size_t(item)].ipt;
                m.big = rnd(4) == 0 ? QStringLiteral("재고일괄조정처리") : QStringLiteral("실사 차이 조정");
                m.fle = false;
                add(std::move(m));
            } else {
                const int product = rnd(m_opt.products);
                const std::vector<BomLine>& bom = m_bom[size_t(product)];
                // left counts the numbers remaining up to total; if the receipt and its components
                // would not fit, a single plain receipt is written instead.
                if (left < qint64(bom.size()) + 1) {
                    // No room for the whole production in this batch: a plain receipt instead.
                    m.idx = idx++;
                    m.cst = m_partners[size_t(m_buyFrom.front())].nam;
                    m.cod = &m_items[size_t(pickItem(false))].cod;
                    m.cnt = double(rnd(50) + 1);
                    m.mon = m_items[size_t(rnd(m_opt.materials))].ipt;
                    add(std::move(m));
                    continue;
                }
                const Item& it = m_items[size_t(m_opt.materials + product)];
                m.idx = idx++;
                m.in = true;
                m.cst = kMade;
                m.cod = &it.cod;
                m.cnt = double(rnd(30) + 1);
                m.mon = it.ipt;
                m.fle = false;
                const Movement head = m;
                add(std::move(m));
                for (const BomLine& b : bom) {
                    Movement c;
                    c.idx = idx++;
                    c.grp = head.grp;
                    c.in = false;
                    c.day = head.day;
                    c.cst = kMade;
                    c.cod = &m_items[size_t(b.material)].cod;
                    // A component's issue is the produced count times the amount per unit, so 4
                    // units with a line of 2.5 give 10.
                    c.cnt = head.cnt * b.cnt;
                    c.mon = m_items[size_t(b.material)].cht;
                    c.big = QStringLiteral("제품생산(") + it.cod + QLatin1Char(')');
                    c.usr = head.usr;
                    c.pdx = head.idx;
                    add(std::move(c));
                }
            }
            // Whole 50-row groups are written as soon as they exist, which keeps m_pending small.
            if (m_pending.size() >= size_t(kRowsPerStatement) && !flush(false))
                return false;
        }
        // The remainder is flushed before the commit, so every row of the pass belongs to its
        // transaction.
        if (!flush(true))
            return false;
        if (!tx.commit())
            return fail(QStringLiteral("commit"));
        committed = idx - 1;
        if (m_opt.progress)
            m_opt.progress(committed, total);
    }
    return true;
}

// The movement table's indexes are dropped during the load and built again afterwards
// from their own definitions: building once is many times faster than growing seven
// indexes row by row.
bool tc1Indexes(Db& db, QStringList* names, QStringList* definitions)
{
    // On SQLite, sql IS NOT NULL leaves out the automatic indexes that have no definition; on the
    // server, the primary key index is left out by its name.
    const QString sql = db.engine() == Engine::Sqlite
        ? QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND lower(tbl_name) = 'tc1'"
                         " AND sql IS NOT NULL")
        : QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = current_schema()"
                         " AND tablename = 'tc1' AND indexname NOT LIKE '%pkey'");
    QSqlQuery q(db.con());
    if (!q.exec(sql))
        return false;
    while (q.next()) {
        *names << q.value(0).toString();
        *definitions << q.value(1).toString();
    }
    // An error while stepping through the rows counts as a failure, even if some rows were already
    // read.
    return !q.lastError().isValid();
}

bool Gen::run()
{
    // At least five partners make partner 4 a C kind, so both the buy list and the sell list have
    // members to draw from.
    if (m_opt.materials < 1 || m_opt.products < 1 || m_opt.locations < 1 || m_opt.partners < 5) {
        *m_error = QStringLiteral("options too small");
        return false;
    }
    const bool sqlite = m_db.engine() == Engine::Sqlite;
    if (sqlite) {
        // Only the generator's own connection writes; a crash half-way spoils the file anyway.
        m_db.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        // A negative cache_size is in KiB, so -262144 gives a 256 MiB page cache.
        m_db.exec(QStringLiteral("PRAGMA cache_size=-262144"));
    }
    if (!masterData())
        return false;
    QStringList names;
    QStringList defs;
    if (!tc1Indexes(m_db, &names, &defs)) {
        *m_error = QStringLiteral("TC1 indexes: ") + m_db.lastError();
        return false;
    }
    // The indexes are dropped only after masterData, because their names and definitions were read
    // from the finished schema.
    for (const QString& n : names) {
        if (m_db.exec(QStringLiteral("DROP INDEX ") + n) < 0)
            return fail(QStringLiteral("drop index"));
    }
    if (!movements())
        return false;
    // The indexes are built again from the saved definitions, in the order they were read.
    for (const QString& d : defs) {
        if (m_db.exec(d) < 0)
            return fail(QStringLiteral("create index"));
    }
    // The prepared statement is released once the load is done.
    m_insert.reset();
    // ANALYZE refreshes the planner's statistics for the newly filled tables.
    m_db.exec(QStringLiteral("ANALYZE"));
    if (sqlite)
        m_db.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    return true;
}

} // namespace

QString benchLocation(int i)
{
    // i is zero-based and padded to two digits, so 0 gives the suffix 01.
    return QStringLiteral("창고%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

QString benchMaterial(int i)
{
    // Padded to five digits: 0 gives M00001.
    return QStringLiteral("M%1").arg(i + 1, 5, 10, QLatin1Char('0'));
}

QString benchProduct(int i)
{
    // Padded to five digits: 0 gives P00001.
    return QStringLiteral("P%1").arg(i + 1, 5, 10, QLatin1Char('0'));
}

QString benchPartner(int i)
{
    // Padded to three digits: 0 gives the suffix 001.
    return QStringLiteral("거래처%1").arg(i + 1, 3, 10, QLatin1Char('0'));
}

bool generateLargeDb(Db& db, const GenOptions& opt, QString* error)
{
    Gen g(db, opt, error);
    return g.run();
}

bool openOrGenerate(Db& db, const GenOptions& opt, QString* error)
{
    const QDir dir(db.programDir());
    QFile conpath(dir.filePath(QStringLiteral("CONPATH.txt")));
    if (!conpath.exists()) {
        // A CONPATH.txt holding S is written only when none exists; an existing file is left as it
        // is.
        if (!conpath.open(QIODevice::WriteOnly) || conpath.write("S") != 1) {
            *error = QStringLiteral("cannot write ") + conpath.fileName();
            return false;
        }
        conpath.close();
    }
    db.setAllowCreate(true);
    if (!db.db_open()) {
        *error = QStringLiteral("open: ") + db.lastError();
        return false;
    }
    bool failed = false;
    // failed separates a check that could not run from a schema that is simply missing; only a
    // missing schema is created.
    if (!schemaHasTables(db, &failed)) {
        // When createSchema fails, it has already written error, which is kept as it is.
        if (failed || !createSchema(db, error)) {
            if (failed)
                *error = QStringLiteral("schema check: ") + db.lastError();
            return false;
        }
    }
    Recordset r;
    if (db.query(QStringLiteral("SELECT COUNT(*) AS n FROM TC1"), {}, &r) != Found::Row) {
        *error = QStringLiteral("count: ") + db.lastError();
        return false;
    }
    const qint64 have = r.value(0).toLongLong();
    // Any existing movement means no generation at all, even if the options ask for a different
    // size.
    if (have > 0) {
        std::fprintf(stderr, "using the existing database (%lld movements)\n", have);
        return true;
    }
    QElapsedTimer t;
    t.start();
    std::fprintf(stderr, "generating %lld movements into %s\n", qint64(opt.movements), qPrintable(db.db_str()));
    if (!generateLargeDb(db, opt, error))
        return false;
    std::fprintf(stderr, "generated in %.1f s\n", t.elapsed() / 1000.0);
    return true;
}
