#include "data/movement_rules.h"

#include "data/numbers.h"
#include "data/text_match.h"

#include <QDate>
#include <QSet>
#include <algorithm>
#include <functional>
#include <cmath>

namespace {

const QString kPartnerSupplier = QStringLiteral("매입입고");
const QString kPartnerCustomer = QStringLiteral("매출출고");
const QString kPartnerBoth = QStringLiteral("매입매출");
const QString kPartnerLocation = QStringLiteral("관리그룹");

const QString kPartnerUnknown = QStringLiteral("등록된 거래처정보를 확인하지 못하였습니다!");
const QString kItemUnknown = QStringLiteral("등록된 품목정보를 확인하지 못하였습니다!");
const QString kNoClosingDate = QStringLiteral("프로그램에서 일자유효성을 확인하지 못하였습니다!");
const QString kTransferMinus = QStringLiteral("관리그룹간의 이동은 수량이 마이너스가 될 수 없습니다!");
const QString kNothingToSave = QStringLiteral("등록할 내용이 존재하지 않습니다!");

// Above this the possible quantity is not worth showing; it also bounds a product without limit.
constexpr double kPossibleCap = 99999999;

RuleCheck refuse(const QString& message, const QString& focus = QString())
{
    RuleCheck c;
    c.ok = false;
    c.message = message;
    c.focus = focus;
    return c;
}

// A typed figure refused, named after the dialog's kind ("입고수량이 ...", "출고단가가 ...");
// the rules whose lines are not typed in such a dialog refuse without a word.
RuleCheck refuseTyped(LineRule rule, const QString& figure, const QString& focus)
{
    const QString tail = figure + QStringLiteral(" 올바르지 않습니다!");
    switch (rule) {
    case LineRule::Receipt:
    case LineRule::ProductReceipt:
        return refuse(QStringLiteral("입고") + tail, focus);
    case LineRule::Issue:
        return refuse(QStringLiteral("출고") + tail, focus);
    case LineRule::Correction:
        return refuse(QStringLiteral("수정") + tail, focus);
    case LineRule::Scan:
    case LineRule::Workbook:
        break;
    }
    return refuse(QString());
}

RuleCheck quantityRefusal(LineRule rule)
{
    if (rule == LineRule::Scan)
        return refuse(QStringLiteral("수량이 올바르지 않습니다!"), QStringLiteral("Text2"));
    return refuseTyped(rule, QStringLiteral("수량이"), QStringLiteral("t_cnt"));
}

RuleCheck priceRefusal(LineRule rule)
{
    return refuseTyped(rule, QStringLiteral("단가가"), QStringLiteral("t_mon"));
}

// What no save may write, whichever form built the line: a figure that is not finite or
// lies past what the columns and the lists hold exactly, or a quantity of 0 that still
// carries an amount. The refusal speaks the entry's own words; empty when the line is sound.
QString lineFault(const MovementEntry& e)
{
    LineRule rule = LineRule::Receipt;
    switch (e.kind) {
    case EntryKind::Receipt:
        break;
    case EntryKind::ProductReceipt:
        rule = LineRule::ProductReceipt;
        break;
    case EntryKind::Issue:
    case EntryKind::Transfer:
        rule = LineRule::Issue;
        break;
    case EntryKind::Correction:
        rule = LineRule::Correction;
        break;
    }
    auto quantityFault = [](double cnt, double tot) {
        return !figureInRange(cnt) || (cnt == 0 && tot != 0);
    };
    if (quantityFault(e.line.cnt, e.line.tot))
        return quantityRefusal(rule).message;
    if (!figureInRange(e.line.mon) || !figureInRange(e.line.tot))
        return priceRefusal(rule).message;
    // A component issue follows from the product's quantity.
    for (const ComponentIssue& c : e.components)
        if (quantityFault(c.cnt, c.tot) || !figureInRange(c.mon) || !figureInRange(c.tot))
            return quantityRefusal(rule).message;
    return QString();
}

MovementWrite refused(const QString& message)
{
    MovementWrite w;
    w.status = MovementWrite::Refused;
    w.message = message;
    return w;
}

MovementWrite failed(const QString& error)
{
    MovementWrite w;
    w.status = MovementWrite::Failed;
    w.error = error;
    return w;
}

// What a save tests again under the movement lock besides the closing rule: a refusal or
// failure, or nothing when the save may go on.
using LockedCheck = std::function<std::optional<MovementWrite>()>;

// A check's refusal or failure as the write's outcome; nothing when it passed.
std::optional<MovementWrite> writeStop(const RuleCheck& c)
{
    if (c.failed)
        return failed(c.error);
    if (!c.ok)
        return refused(c.message);
    return std::nullopt;
}

// A null QString binds as SQL NULL, which the NOT NULL text columns refuse; an absent
// remark or file title is the empty text.
QString text(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

struct Row {
    qint64 idx = 0;
    MovementKind kind = MovementKind::Receipt;
    QString grp, dat, cst, cod;
    double cnt = 0, mon = 0, tot = 0;
    QString big;
    qint64 pdx = 0, rdx = 0;
};

// The values of one row in column order. Every column is named and the unused trio
// written as 0, so a row never depends on the table's defaults.
void appendValues(QVariantList* params, const Row& r, const QString& usr, const QString& fle)
{
    const MovementKindRule& rule = movementRule(r.kind);
    const bool in = rule.dir == Direction::In;
    const QString cst = rule.fixedCst.isEmpty() ? text(r.cst) : rule.fixedCst;
    *params << QVariant(qlonglong(r.idx)) << text(r.grp) << chkText(rule.dir) << movementGbn(r.kind, r.cnt)
            << text(r.dat) << cst << text(r.cod) << (in ? r.cnt : 0.0) << (in ? r.mon : 0.0) << (in ? r.tot : 0.0)
            << (in ? 0.0 : r.cnt) << (in ? 0.0 : r.mon) << (in ? 0.0 : r.tot) << text(r.big) << text(usr)
            << text(fle) << QVariant(qlonglong(r.pdx)) << QVariant(qlonglong(r.rdx));
}

// An INSERT of `rows` rows in one statement.
QString insertSql(int rows)
{
    QString sql = QStringLiteral("INSERT INTO TC1 (idx, grp, chk, mgm, gbn, dat, cst, cod, ipt_cnt, ipt_mon, ipt_tot,"
                                 " cht_cnt, cht_mon, cht_tot, big, usr, fle, pdx, rdx) VALUES ");
    for (int i = 0; i < rows; ++i)
        sql += (i ? QStringLiteral(",") : QString())
            + QStringLiteral("(?, ?, ?, 'N', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    return sql;
}

bool insertRow(Db& db, const Row& r, const QString& usr, const QString& fle)
{
    // One text for every row: the connection prepares it once.
    static const QString sql = insertSql(1);
    QVariantList params;
    params.reserve(18);
    appendValues(&params, r, usr, fle);
    return db.exec(sql, params) == 1;
}

// One element of a PostgreSQL array literal: always quoted, with the quote and the
// backslash escaped, so no text can end its element or the array early.
void appendArrayText(QString* array, const QString& s)
{
    array->append(QLatin1Char('"'));
    for (const QChar c : s) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            array->append(QLatin1Char('\\'));
        array->append(c);
    }
    array->append(QLatin1Char('"'));
}

// The rows of a save as one statement of column arrays on a server: its values go as 18
// bound arrays instead of 18 values a row, which the driver would otherwise format one by
// one and the server parse one by one. A figure is written in the shortest text that reads
// back as the same double, as the driver writes a bound double.
bool insertRowsAsArrays(Db& db, const QVector<Row>& rows, int at, int n, const QString& usr, const QString& fle)
{
    static const QString sql = QStringLiteral(
        "INSERT INTO TC1 (idx, grp, chk, mgm, gbn, dat, cst, cod, ipt_cnt, ipt_mon, ipt_tot,"
        " cht_cnt, cht_mon, cht_tot, big, usr, fle, pdx, rdx)"
        " SELECT v.idx, v.grp, v.chk, 'N', v.gbn, v.dat, v.cst, v.cod, v.ipt_cnt, v.ipt_mon, v.ipt_tot,"
        " v.cht_cnt, v.cht_mon, v.cht_tot, v.big, ?::text, ?::text, v.pdx, v.rdx"
        " FROM unnest(?::bigint[], ?::text[], ?::text[], ?::text[], ?::text[], ?::text[], ?::text[],"
        " ?::float8[], ?::float8[], ?::float8[], ?::float8[], ?::float8[], ?::float8[], ?::text[],"
        " ?::bigint[], ?::bigint[])"
        " AS v(idx, grp, chk, gbn, dat, cst, cod, ipt_cnt, ipt_mon, ipt_tot, cht_cnt, cht_mon, cht_tot, big,"
        " pdx, rdx)");
    enum { kIdx, kGrp, kChk, kGbn, kDat, kCst, kCod, kIptCnt, kIptMon, kIptTot, kChtCnt, kChtMon, kChtTot, kBig,
           kPdx, kRdx, kColumns };
    QString cols[kColumns];
    for (QString& c : cols) {
        c.reserve(n * 12 + 2);
        c.append(QLatin1Char('{'));
    }
    const auto number = [](double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); };
    for (int i = 0; i < n; ++i) {
        const Row& r = rows[at + i];
        if (i > 0)
            for (QString& c : cols)
                c.append(QLatin1Char(','));
        const MovementKindRule& rule = movementRule(r.kind);
        const bool in = rule.dir == Direction::In;
        cols[kIdx] += QString::number(r.idx);
        appendArrayText(&cols[kGrp], r.grp);
        appendArrayText(&cols[kChk], chkText(rule.dir));
        appendArrayText(&cols[kGbn], movementGbn(r.kind, r.cnt));
        appendArrayText(&cols[kDat], r.dat);
        appendArrayText(&cols[kCst], rule.fixedCst.isEmpty() ? r.cst : rule.fixedCst);
        appendArrayText(&cols[kCod], r.cod);
        cols[kIptCnt] += number(in ? r.cnt : 0.0);
        cols[kIptMon] += number(in ? r.mon : 0.0);
        cols[kIptTot] += number(in ? r.tot : 0.0);
        cols[kChtCnt] += number(in ? 0.0 : r.cnt);
        cols[kChtMon] += number(in ? 0.0 : r.mon);
        cols[kChtTot] += number(in ? 0.0 : r.tot);
        appendArrayText(&cols[kBig], r.big);
        cols[kPdx] += QString::number(r.pdx);
        cols[kRdx] += QString::number(r.rdx);
    }
    QVariantList params;
    params.reserve(kColumns + 2);
    params << text(usr) << text(fle);
    for (QString& c : cols) {
        c.append(QLatin1Char('}'));
        params << c;
    }
    return db.exec(sql, params) == n;
}

// Writes the rows of a save, many to a statement: a round trip to a server per row is
// what a large save would otherwise wait on. Full chunks share one prepared statement.
bool insertRows(Db& db, const QVector<Row>& rows, const QString& usr, const QString& fle)
{
    if (db.engine() == Engine::Postgres) {
        // Large enough that a save of a workbook takes a handful of statements, small
        // enough that no statement's text grows without bound.
        constexpr int kArrayChunk = 2000;
        for (int at = 0; at < rows.size(); at += kArrayChunk)
            if (!insertRowsAsArrays(db, rows, at, std::min(kArrayChunk, int(rows.size()) - at), usr, fle))
                return false;
        return true;
    }
    constexpr int kChunk = 100;
    static const QString full = insertSql(kChunk);
    for (int at = 0; at < rows.size(); at += kChunk) {
        const int n = std::min(kChunk, int(rows.size()) - at);
        QVariantList params;
        params.reserve(n * 18);
        for (int i = 0; i < n; ++i)
            appendValues(&params, rows[at + i], usr, fle);
        if (db.exec(n == kChunk ? full : insertSql(n), params) != n)
            return false;
    }
    return true;
}

Row rowOf(MovementKind kind, const MovementEntry& e)
{
    Row r;
    r.kind = kind;
    r.grp = e.grp;
    r.dat = e.dat;
    r.cst = e.cst;
    r.cod = e.line.cod;
    r.cnt = e.line.cnt;
    r.mon = e.line.mon;
    r.tot = e.line.tot;
    r.big = e.line.big;
    return r;
}

const QString& dateMessage(DateFamily family)
{
    static const QString texts[] = {
        QStringLiteral("입고일자가 올바르지 않습니다!"),
        QStringLiteral("출고일자가 올바르지 않습니다!"),
        QStringLiteral("수정일자가 올바르지 않습니다!"),
        QStringLiteral("처리일자가 올바르지 않습니다!"),
    };
    return texts[int(family)];
}

const QString& closedMessage(DateFamily family)
{
    static const QString texts[] = {
        QStringLiteral("입고일자는 마감처리일자보다 이후로 설정되어야 합니다!"),
        QStringLiteral("출고일자는 마감처리일자보다 이후로 설정되어야 합니다!"),
        QStringLiteral("수정일자는 마감처리일자보다 이후로 설정되어야 합니다!"),
        QStringLiteral("처리일자는 마감처리일자보다 이후로 설정되어야 합니다!"),
    };
    return texts[int(family)];
}

double sumQuery(Db& db, const QString& sql, const QVariantList& params, bool* ok)
{
    Recordset r;
    const Found f = db.query(sql, params, &r);
    *ok = f != Found::Failed;
    return f == Found::Row ? r.value(0).toDouble() : 0.0;
}

double lastPrice(Db& db, Direction dir, const QString& cod, double def)
{
    const QString sql = dir == Direction::In
        ? QStringLiteral("SELECT ipt_mon FROM TC1 WHERE chk = ? AND cod = ? ORDER BY dat DESC, idx DESC LIMIT 1")
        : QStringLiteral("SELECT cht_mon FROM TC1 WHERE chk = ? AND cod = ? ORDER BY dat DESC, idx DESC LIMIT 1");
    Recordset r;
    if (db.query(sql, {chkText(dir), cod}, &r) != Found::Row)
        return def;
    bool ok = false;
    const double v = r.value(0).toDouble(&ok);
    return ok ? v : def;
}

// The closing rule of a dated write, read again inside its locked transaction: a refusal or
// failure when one of the dates lies before a closing recorded since the form checked it.
std::optional<MovementWrite> closedSince(Db& db, const ClosingRule& closing, const QStringList& dates)
{
    if (!closing)
        return std::nullopt;
    QString checked;
    for (const QString& dat : dates) {
        if (dat == checked)
            continue;
        checked = dat;
        const RuleCheck c = checkEntryDate(db, *closing, dat);
        if (c.failed)
            return failed(c.error);
        if (!c.ok)
            return refused(c.message);
    }
    return std::nullopt;
}

// Reads the row again after a guarded UPDATE or DELETE changed nothing, to say why.
MovementWrite refusalAfterGuard(Db& db, qint64 idx, Direction dir, bool edit, const QString& usrNam)
{
    Recordset r;
    const Found f = db.query(QStringLiteral("SELECT mgm, gbn, pdx, rdx, chk FROM TC1 WHERE idx = ?"),
                             {QVariant(qlonglong(idx))}, &r);
    if (f == Found::Failed)
        return failed(db.lastError());
    const QString gone = edit ? QStringLiteral("수정할 자료가 존재하지 않습니다!")
                              : QStringLiteral("삭제할 자료가 존재하지 않습니다!");
    if (f == Found::NoRow || r.text(QStringLiteral("chk")) != chkText(dir))
        return refused(gone);
    MovementState s;
    s.mgm = r.text(QStringLiteral("mgm"));
    s.gbn = r.text(QStringLiteral("gbn"));
    s.pdx = r.value(QStringLiteral("pdx")).toLongLong();
    s.rdx = r.value(QStringLiteral("rdx")).toLongLong();
    const QString why = edit ? editRefusal(s, dir) : deleteRefusal(s, usrNam);
    return refused(why.isEmpty() ? gone : why);
}

// An UPDATE or DELETE of movement idx whose statement carries the refusals, in one
// transaction with `more` (the writes that go with it; false on failure). No row
// changed means refused, and the row is read again to say why.
MovementWrite guardedWrite(Db& db, const QString& sql, const QVariantList& params, qint64 idx, Direction dir,
                           bool edit, const QString& usrNam, const std::function<bool()>& more = {},
                           const ClosingRule& closing = std::nullopt, const QString& dat = QString(),
                           const LockedCheck& locked = {})
{
    // Under the movement lock a closing can neither slip in between the closing rule and
    // the write nor close a linked row while it is deleted.
    Transaction tx(db, Transaction::LockMovements);
    if (!tx.ok())
        return failed(tx.error());
    if (const auto no = closedSince(db, closing, {dat}))
        return *no;
    if (locked) {
        if (const auto no = locked())
            return *no;
    }
    const int n = db.exec(sql, params);
    if (n < 0)
        return failed(db.lastError());
    if (n == 0)
        return refusalAfterGuard(db, idx, dir, edit, usrNam);
    if (more && !more())
        return failed(db.lastError());
    if (!tx.commit())
        return failed(tx.error());
    MovementWrite w;
    w.status = MovementWrite::Done;
    w.firstIdx = w.lastIdx = idx;
    return w;
}

} // namespace

// A look-up that could not run refuses as a failure, never as "not found".
RuleCheck lookupFailed(Db& db)
{
    RuleCheck c;
    c.ok = false;
    c.failed = true;
    c.error = db.lastError();
    return c;
}

const QString& chkText(Direction dir)
{
    return dir == Direction::In ? kChkIn : kChkOut;
}

const MovementKindRule& movementRule(MovementKind kind)
{
    static const MovementKindRule rules[] = {
        {MovementKind::Receipt, Direction::In, kGbnNormal, kGbnSentBack, QString(), MovementLink::None},
        {MovementKind::ProductReceipt, Direction::In, kGbnNormal, QString(), QString(), MovementLink::Components},
        {MovementKind::ComponentIssue, Direction::Out, kGbnNormal, QString(), kInHouse, MovementLink::Pdx},
        {MovementKind::Issue, Direction::Out, kGbnNormal, kGbnTakenBack, QString(), MovementLink::None},
        {MovementKind::TransferOut, Direction::Out, kGbnTransfer, QString(), QString(), MovementLink::None},
        {MovementKind::TransferIn, Direction::In, kGbnTransfer, QString(), QString(), MovementLink::Rdx},
        // A correction's quantity is the signed change; its kind is the same either way.
        {MovementKind::Correction, Direction::In, kGbnCorrection, kGbnCorrection, kCorrectionPartner,
         MovementLink::None},
    };
    return rules[int(kind)];
}

QString movementGbn(MovementKind kind, double cnt)
{
    const MovementKindRule& rule = movementRule(kind);
    return cnt < 0 && !rule.gbnDown.isEmpty() ? rule.gbnDown : rule.gbnUp;
}

QString componentRemark(const QString& productCod)
{
    return kInHouse + QLatin1Char('(') + productCod + QLatin1Char(')');
}

// ---------------------------------------------------------------------------------------

bool isDateText(const QString& text)
{
    return text.size() == 10 && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

Found latestClosingDate(Db& db, QString* dat)
{
    Recordset r;
    const Found f = db.query(QStringLiteral("SELECT dat FROM TA3 ORDER BY dat DESC LIMIT 1"), {}, &r);
    if (dat)
        *dat = f == Found::Row ? r.value(0).toString() : QString();
    return f;
}

RuleCheck checkEntryDate(Db& db, DateFamily family, const QString& dat)
{
    if (!isDateText(dat))
        return refuse(dateMessage(family), QStringLiteral("t_dat"));
    QString latest;
    const Found f = latestClosingDate(db, &latest);
    if (f == Found::Failed)
        return lookupFailed(db);
    if (f == Found::NoRow)
        return refuse(kNoClosingDate);
    const QDate closed = QDate::fromString(latest, QStringLiteral("yyyy-MM-dd"));
    const QDate entry = QDate::fromString(dat, QStringLiteral("yyyy-MM-dd"));
    const bool before = closed.isValid() ? entry < closed : dat < latest;
    if (before)
        return refuse(closedMessage(family));
    return {};
}

const QStringList& partnerKinds(PartnerUse use)
{
    static const QStringList supplied = {kPartnerSupplier, kPartnerBoth};
    static const QStringList issued = {kPartnerCustomer, kPartnerBoth, kPartnerLocation};
    static const QStringList sold = {kPartnerCustomer, kPartnerBoth};
    switch (use) {
    case PartnerUse::Receipt:
    case PartnerUse::ProductReceipt:
        break;
    case PartnerUse::Issue:
        return issued;
    case PartnerUse::IssueEdit:
        return sold;
    }
    return supplied;
}

namespace {

// The partners a use takes, as a condition on TB1 t; `named` matches t.nam against the
// typed name. The values go into *params in the condition's order.
QString partnerCondition(const Db& db, PartnerUse use, const QString& location, const QString& typed,
                         QVariantList* params)
{
    QStringList kinds;
    for (const QString& kind : partnerKinds(use)) {
        kinds << QStringLiteral("t.gbn = ?");
        *params << kind;
    }
    QString where = QLatin1Char('(') + kinds.join(QStringLiteral(" OR ")) + QStringLiteral(") AND ");
    if (use == PartnerUse::Issue) {
        // The form's own location is never a partner: a transfer to itself would only
        // write a pair that cancels out.
        where += QStringLiteral("t.nam <> ? AND ");
        *params << text(location);
    }
    // The typed name is found in any letter case; the rows then carry it as TB1 spells it.
    return where + textmatch::eqTo(db, QStringLiteral("t.nam"), typed);
}

PartnerCheck partnerFound(const QString& gbn, const QString& nam)
{
    PartnerCheck c;
    c.gbn = gbn;
    c.transfer = c.gbn == kPartnerLocation;
    c.name = nam;
    return c;
}

PartnerCheck partnerUnknown()
{
    PartnerCheck c;
    static_cast<RuleCheck&>(c) = refuse(kPartnerUnknown, QStringLiteral("t_cst"));
    return c;
}

} // namespace

PartnerCheck checkPartner(Db& db, PartnerUse use, const QString& partner, const QString& location)
{
    PartnerCheck c;
    if (use == PartnerUse::ProductReceipt && partner == kInHouse) {
        c.name = partner;
        return c;
    }
    QVariantList params;
    const QString where = partnerCondition(db, use, location, QStringLiteral("?"), &params);
    params << partner;
    Recordset r;
    // Prepared once per connection: a form asks again at every save, and on a server a
    // fresh preparation is two more round trips each time.
    const Found f = db.lookup(QStringLiteral("SELECT t.gbn, t.nam FROM TB1 t WHERE ") + where, params, &r);
    if (f == Found::Failed) {
        static_cast<RuleCheck&>(c) = lookupFailed(db);
        return c;
    }
    if (f == Found::NoRow)
        return partnerUnknown();
    return partnerFound(r.text(QStringLiteral("gbn")), r.text(QStringLiteral("nam")));
}

bool checkPartners(Db& db, PartnerUse use, const QStringList& partners, const QString& location,
                   QHash<QString, PartnerCheck>* out)
{
    out->clear();
    QStringList typed;
    for (const QString& p : partners) {
        if (out->contains(p))
            continue;
        if (use == PartnerUse::ProductReceipt && p == kInHouse) {
            PartnerCheck c;
            c.name = p;
            out->insert(p, c);
            continue;
        }
        out->insert(p, partnerUnknown());
        typed << p;
    }
    const bool ran = eachKeyChunk(typed, [&](const QString& values, QVariantList& params) {
        const QString where = partnerCondition(db, use, location, QStringLiteral("v.column1"), &params);
        Recordset r;
        if (db.lookup(QStringLiteral("SELECT v.column1, t.gbn, t.nam FROM (VALUES ") + values
                          + QStringLiteral(") AS v JOIN TB1 t ON ") + where,
                      params, &r)
            == Found::Failed)
            return false;
        for (; !r.eof(); r.next())
            (*out)[r.value(0).toString()] = partnerFound(r.value(1).toString(), r.value(2).toString());
        return true;
    });
    if (!ran)
        out->clear();
    return ran;
}

bool eachKeyChunk(const QStringList& keys,
                  const std::function<bool(const QString& values, QVariantList& params)>& look, int chunk)
{
    for (qsizetype at = 0; at < keys.size(); at += chunk) {
        const qsizetype n = std::min<qsizetype>(chunk, keys.size() - at);
        QVariantList params;
        params.reserve(n + 8);
        for (qsizetype i = 0; i < n; ++i)
            params << keys[at + i];
        QString values = QStringLiteral("(?),").repeated(int(n));
        values.chop(1);
        if (!look(values, params))
            return false;
    }
    return true;
}

RuleCheck checkItem(Db& db, const QString& cod, int lev, QString* spelled)
{
    Recordset r;
    const Found f = db.lookup(QStringLiteral("SELECT cod FROM TB2 WHERE lev = ? AND ") + textmatch::eq(db, QStringLiteral("cod")),
                              {lev, cod}, &r);
    if (f == Found::Failed)
        return lookupFailed(db);
    if (f == Found::NoRow)
        return refuse(kItemUnknown, QStringLiteral("t_ser"));
    if (spelled)
        *spelled = r.value(0).toString();
    return {};
}

namespace {

// What a write finds missing under the movement lock, named as its master list names it.
RuleCheck noLocation(const QString& nam)
{
    return refuse(QLatin1Char('[') + nam + QStringLiteral("]관리그룹이 존재하지 않습니다!"));
}

RuleCheck noItem(const QString& cod)
{
    return refuse(QLatin1Char('[') + cod + QStringLiteral("]품목이 존재하지 않습니다!"));
}

// The rows of `table` whose `column` matches one of `keys`, found in any letter case so the
// key's index serves: *found maps each spelling on file to that row's `other` column.
bool spellingsOnFile(Db& db, const QString& table, const QString& column, const QString& other,
                     const QStringList& keys, QHash<QString, QString>* found)
{
    const QString head = QStringLiteral("SELECT t.") + column + QStringLiteral(", t.") + other
        + QStringLiteral(" FROM (VALUES ");
    const QString tail = QStringLiteral(") AS v JOIN ") + table + QStringLiteral(" t ON ")
        + textmatch::eqTo(db, QStringLiteral("t.") + column, QStringLiteral("v.column1"));
    return eachKeyChunk(keys, [&](const QString& values, QVariantList& params) {
        Recordset r;
        if (db.lookup(head + values + tail, params, &r) == Found::Failed)
            return false;
        for (; !r.eof(); r.next())
            found->insert(r.value(0).toString(), r.value(1).toString());
        return true;
    });
}

} // namespace

RuleCheck checkMastersOnFile(Db& db, const QVector<MovementEntry>& entries)
{
    QStringList codes;
    QStringList names;
    QSet<QString> seenCodes;
    QSet<QString> seenNames;
    auto take = [](QStringList* list, QSet<QString>* seen, const QString& key) {
        if (!seen->contains(key)) {
            seen->insert(key);
            list->append(key);
        }
    };
    // The partners that are no TB1 rows: a correction's and in-house production's.
    auto partnerOnFile = [](const MovementEntry& e) {
        return e.kind != EntryKind::Correction && !(e.kind == EntryKind::ProductReceipt && e.cst == kInHouse);
    };
    // The kinds the form's own partner check took the partner for; an issue that is no
    // transfer takes no location, which would make it a transfer without its receipt half.
    auto partnerUse = [](EntryKind kind) {
        switch (kind) {
        case EntryKind::ProductReceipt:
            return PartnerUse::ProductReceipt;
        case EntryKind::Issue:
            return PartnerUse::IssueEdit;
        default:
            return PartnerUse::Receipt;
        }
    };
    for (const MovementEntry& e : entries) {
        take(&names, &seenNames, e.grp);
        if (partnerOnFile(e))
            take(&names, &seenNames, e.cst);
        take(&codes, &seenCodes, e.line.cod);
        for (const ComponentIssue& c : e.components)
            take(&codes, &seenCodes, c.cod);
    }
    QHash<QString, QString> levels;   // code as TB2 spells it -> lev
    QHash<QString, QString> partners; // name as TB1 spells it -> gbn
    if (!spellingsOnFile(db, QStringLiteral("TB2"), QStringLiteral("cod"), QStringLiteral("lev"), codes, &levels)
        || !spellingsOnFile(db, QStringLiteral("TB1"), QStringLiteral("nam"), QStringLiteral("gbn"), names, &partners))
        return lookupFailed(db);

    // The rows carry the spelling the master row has; another spelling would join nothing
    // where names compare exactly.
    auto itemGone = [&levels](const QString& cod, int lev) {
        const auto it = levels.constFind(cod);
        return it == levels.constEnd() || (lev >= 0 && it->toInt() != lev);
    };
    auto locationGone = [&partners](const QString& nam) {
        return partners.value(nam) != kPartnerLocation;
    };
    for (const MovementEntry& e : entries) {
        if (locationGone(e.grp))
            return noLocation(e.grp);
        if (e.kind == EntryKind::Transfer) {
            if (locationGone(e.cst))
                return noLocation(e.cst);
        } else if (partnerOnFile(e)) {
            const auto p = partners.constFind(e.cst);
            if (p == partners.constEnd())
                return refuse(QLatin1Char('[') + e.cst + QStringLiteral("]거래처가 존재하지 않습니다!"));
            // Its kind may have changed since the form's check, as the form would now say.
            if (!partnerKinds(partnerUse(e.kind)).contains(*p))
                return refuse(kPartnerUnknown);
        }
        if (itemGone(e.line.cod, e.kind == EntryKind::ProductReceipt ? 1 : -1))
            return noItem(e.line.cod);
        for (const ComponentIssue& c : e.components)
            if (itemGone(c.cod, 0))
                return noItem(c.cod);
    }
    return {};
}

RuleCheck checkBomOnFile(Db& db, const QString& product, const QStringList& materials)
{
    QStringList codes = materials;
    if (!product.isEmpty())
        codes.prepend(product);
    codes.removeDuplicates();
    QHash<QString, QString> levels; // code as TB2 spells it -> lev
    if (!spellingsOnFile(db, QStringLiteral("TB2"), QStringLiteral("cod"), QStringLiteral("lev"), codes, &levels))
        return lookupFailed(db);
    auto gone = [&levels](const QString& cod, int lev) {
        const auto it = levels.constFind(cod);
        return it == levels.constEnd() || it->toInt() != lev;
    };
    if (!product.isEmpty() && gone(product, 1))
        return noItem(product);
    for (const QString& m : materials)
        if (gone(m, 0))
            return noItem(m);
    return {};
}

RuleCheck checkLocationOnFile(Db& db, const QString& location)
{
    QHash<QString, QString> kinds; // name as TB1 spells it -> gbn
    if (!spellingsOnFile(db, QStringLiteral("TB1"), QStringLiteral("nam"), QStringLiteral("gbn"), {location}, &kinds))
        return lookupFailed(db);
    if (kinds.value(location) != kPartnerLocation)
        return noLocation(location);
    return {};
}

RuleCheck checkQuantity(LineRule rule, const QString& t, int dotCnt, double* value)
{
    bool ok = false;
    const double v = parseNum(t, &ok);
    if (value)
        *value = v;
    const bool positiveOnly = rule == LineRule::ProductReceipt || rule == LineRule::Scan || rule == LineRule::Workbook;
    // The sign and the zero test read the figure as it will be shown and stored.
    const double shown = dotCnt == kUnrounded ? v : roundHalfAway(v, dotCnt);
    const bool accepted = ok && figureInRange(v) && (positiveOnly ? shown > 0 : shown != 0);
    if (accepted)
        return {};
    return quantityRefusal(rule);
}

RuleCheck checkPrice(LineRule rule, const QString& t, double* value)
{
    bool ok = false;
    const double v = parseNum(t, &ok);
    if (value)
        *value = v;
    if (ok && v >= 0 && figureInRange(v))
        return {};
    return priceRefusal(rule);
}

RuleCheck checkAmount(LineRule rule, double cnt, double mon, int dotMon, double* tot)
{
    const double amount = lineAmount(cnt, mon, dotMon);
    if (tot)
        *tot = amount;
    if (figureInRange(amount))
        return {};
    return rule == LineRule::Scan ? quantityRefusal(rule) : priceRefusal(rule);
}

RuleCheck checkPossible(double cnt, double possible)
{
    if (cnt > possible)
        return refuse(QStringLiteral("입고수량이 가능수량보다 큽니다!"), QStringLiteral("t_cnt"));
    return {};
}

RuleCheck checkTransferLines(const QVector<double>& quantities)
{
    for (double q : quantities)
        if (!(q > 0))
            return refuse(kTransferMinus);
    return {};
}

// ---------------------------------------------------------------------------------------

double lineAmount(double cnt, double mon, int dotMon)
{
    return roundHalfAway(cnt * mon, dotMon);
}

MovementLine pendingLine(const QString& cod, double cnt, double mon, const QString& big, int dotCnt, int dotMon)
{
    MovementLine l;
    l.cod = cod;
    l.cnt = roundHalfAway(cnt, dotCnt);
    l.mon = roundHalfAway(mon, dotMon);
    l.tot = lineAmount(cnt, mon, dotMon);
    l.big = big;
    return l;
}

// ---------------------------------------------------------------------------------------

bool possibleQuantity(double stock, double perUnit, double* out)
{
    double q = 0;
    // A sum of decimal quantities carries binary residue, and so does the quotient
    // (0.7 / 0.1 is 6.999…): both are judged at 9 places, as the stock lists judge stock,
    // before the cut, so 0.7 at 0.1 per unit allows 7 on either engine.
    if (roundHalfAway(stock, 9) != 0) {
        if (perUnit == 0)
            return false;
        q = std::trunc(roundHalfAway(stock / perUnit, 9));
        if (!figureInRange(q))
            return false;
    }
    if (out)
        *out = q;
    return true;
}

double smallestPossible(const QVector<BomComponent>& bom)
{
    double least = kPossibleCap;
    for (const BomComponent& c : bom)
        least = std::min(least, c.possible);
    return least;
}

QString bomQuery(const Db& db)
{
    // One row per line of the product; the stock is a sum per component over the
    // covering (cod, grp, …) index.
    return QStringLiteral(
        "SELECT p.gbn, p.cod, p.nam, p.kyu, p.dan, p.big, p.cht, k.cnt,"
        " COALESCE((SELECT SUM(z.ipt_cnt - z.cht_cnt) FROM TC1 z WHERE z.cod = k.scod AND z.grp = ?), 0) AS stc"
        " FROM LK1 k INNER JOIN TB2 p ON p.cod = k.scod"
        " WHERE k.mcod = ? ORDER BY ")
        + textmatch::orderKeys(db, {QStringLiteral("p.gbn"), QStringLiteral("p.cod"), QStringLiteral("p.nam")});
}

Found loadBom(Db& db, const QString& product, const QString& location, QVector<BomComponent>* out, QString* error)
{
    out->clear();
    Recordset r;
    const Found f = db.query(bomQuery(db), {text(location), product}, &r);
    if (f != Found::Row) {
        if (error)
            *error = f == Found::Failed ? db.lastError() : QString();
        return f;
    }
    for (; !r.eof(); r.next()) {
        BomComponent c;
        c.gbn = r.text(QStringLiteral("gbn"));
        c.cod = r.text(QStringLiteral("cod"));
        c.nam = r.text(QStringLiteral("nam"));
        c.kyu = r.text(QStringLiteral("kyu"));
        c.dan = r.text(QStringLiteral("dan"));
        c.big = r.text(QStringLiteral("big"));
        c.cht = r.number(QStringLiteral("cht"));
        c.perUnit = r.number(QStringLiteral("cnt"));
        c.stock = r.number(QStringLiteral("stc"));
        // A line that allows no figure (no per-unit quantity with stock on hand, or more
        // products than a figure holds) leaves nothing to receive against.
        if (!possibleQuantity(c.stock, c.perUnit, &c.possible)) {
            out->clear();
            if (error)
                error->clear();
            return Found::NoRow;
        }
        out->push_back(c);
    }
    return Found::Row;
}

QVector<ComponentIssue> componentIssues(double productCnt, const QVector<BomComponent>& bom, int /*dotCnt*/)
{
    QVector<ComponentIssue> issues;
    issues.reserve(bom.size());
    for (const BomComponent& c : bom) {
        ComponentIssue i;
        i.cod = c.cod;
        // The stored per-unit quantity, not the one the grid rounds for display: 0.25 per
        // unit shown as "0" must still take 0.75 for three products out of stock.
        i.cnt = productCnt * c.perUnit;
        i.mon = c.cht;
        i.tot = i.mon * i.cnt;
        issues.push_back(i);
    }
    return issues;
}

// ---------------------------------------------------------------------------------------

namespace {

MovementWrite writeEntries(Db& db, const QVector<MovementEntry>& entries, const QString& usr, const QString& fle,
                           const ClosingRule& closing, const LockedCheck& locked)
{
    if (entries.isEmpty())
        return refused(kNothingToSave);
    // Checked again here because a pair with a negative or self-cancelling quantity would
    // corrupt both locations' stock, whichever form built it. A transfer's two locations
    // are one when the database holds their names as one key.
    QStringList transferNames;
    for (const MovementEntry& e : entries) {
        const QString fault = lineFault(e);
        if (!fault.isEmpty())
            return refused(fault);
        if (e.kind != EntryKind::Transfer)
            continue;
        if (!(e.line.cnt > 0))
            return refused(kTransferMinus);
        if (e.cst == e.grp)
            return refused(kPartnerUnknown);
        transferNames << e.cst << e.grp;
    }
    QStringList nameKeys;
    if (!textmatch::keys(db, transferNames, &nameKeys))
        return failed(db.lastError());
    for (qsizetype i = 0; i + 1 < nameKeys.size(); i += 2)
        if (nameKeys[i] == nameKeys[i + 1])
            return refused(kPartnerUnknown);

    Transaction tx(db, Transaction::TakeMovementNumbers);
    if (!tx.ok())
        return failed(tx.error());
    if (closing) {
        QStringList dates;
        for (const MovementEntry& e : entries)
            dates << e.dat;
        dates.sort();
        if (const auto no = closedSince(db, closing, dates))
            return *no;
    }
    // Before the form's own checks: a product gone also reads as a changed bill of materials.
    if (const auto no = writeStop(checkMastersOnFile(db, entries)))
        return *no;
    if (locked) {
        if (const auto no = locked())
            return *no;
    }
    const qint64 first = tx.nextIdx();
    qint64 n = first;
    // The rows are numbered and checked here, and written together at the end.
    QVector<Row> rows;
    rows.reserve(entries.size());
    auto put = [&](Row r) {
        r.idx = n++;
        rows.push_back(std::move(r));
        return true;
    };
    for (const MovementEntry& e : entries) {
        bool ok = true;
        switch (e.kind) {
        case EntryKind::Receipt:
            ok = put(rowOf(MovementKind::Receipt, e));
            break;
        case EntryKind::Issue:
            ok = put(rowOf(MovementKind::Issue, e));
            break;
        case EntryKind::Correction:
            ok = put(rowOf(MovementKind::Correction, e));
            break;
        case EntryKind::Transfer: {
            const qint64 out = n;
            ok = put(rowOf(MovementKind::TransferOut, e));
            if (ok) {
                Row in = rowOf(MovementKind::TransferIn, e);
                in.grp = e.cst;
                in.cst = e.grp;
                in.rdx = out;
                ok = put(in);
            }
            break;
        }
        case EntryKind::ProductReceipt: {
            const qint64 head = n;
            ok = put(rowOf(MovementKind::ProductReceipt, e));
            if (e.cst != kInHouse)
                break;
            for (int i = 0; ok && i < e.components.size(); ++i) {
                const ComponentIssue& c = e.components[i];
                Row r;
                r.kind = MovementKind::ComponentIssue;
                r.grp = e.grp;
                r.dat = e.dat;
                r.cod = c.cod;
                r.cnt = c.cnt;
                r.mon = c.mon;
                r.tot = c.tot;
                r.big = componentRemark(e.line.cod);
                r.pdx = head;
                ok = put(r);
            }
            break;
        }
        }
        if (!ok) {
            const QString why = db.lastError();
            tx.rollback();
            return failed(why);
        }
    }
    if (!insertRows(db, rows, usr, fle)) {
        const QString why = db.lastError();
        tx.rollback();
        return failed(why);
    }
    if (!tx.commit())
        return failed(tx.error());
    MovementWrite w;
    w.status = MovementWrite::Done;
    w.firstIdx = first;
    w.lastIdx = n - 1;
    return w;
}

} // namespace

MovementWrite saveMovements(Db& db, const QVector<MovementEntry>& entries, const QString& usr, const QString& fle,
                            const ClosingRule& closing)
{
    return writeEntries(db, entries, usr, fle, closing, {});
}

bool insertMovement(Db& db, qint64 idx, MovementKind kind, const MovementEntry& entry, const QString& usr,
                    const QString& fle)
{
    Row r = rowOf(kind, entry);
    r.idx = idx;
    return insertRow(db, r, usr, fle);
}

bool insertMovements(Db& db, qint64 firstIdx, MovementKind kind, const QVector<MovementEntry>& entries,
                     const QString& usr, const QString& fle)
{
    QVector<Row> rows;
    rows.reserve(entries.size());
    for (const MovementEntry& e : entries) {
        Row r = rowOf(kind, e);
        r.idx = firstIdx + rows.size();
        rows.push_back(r);
    }
    return insertRows(db, rows, usr, fle);
}

MovementWrite saveBatch(Db& db, EntryKind kind, const QString& grp, const QString& dat, const QString& cst,
                        const QVector<MovementLine>& lines, const QString& usr, const QString& fle,
                        const ClosingRule& closing)
{
    QVector<MovementEntry> entries;
    entries.reserve(lines.size());
    for (const MovementLine& l : lines) {
        MovementEntry e;
        e.kind = kind;
        e.grp = grp;
        e.dat = dat;
        e.cst = cst;
        e.line = l;
        entries.push_back(e);
    }
    return saveMovements(db, entries, usr, fle, closing);
}

MovementWrite saveProductReceipt(Db& db, const QString& grp, const QString& dat, const QString& cst,
                                 const MovementLine& product, const QVector<BomComponent>& bom, int dotCnt,
                                 const QString& usr, const ClosingRule& closing, bool heldToStock)
{
    MovementEntry e;
    e.kind = EntryKind::ProductReceipt;
    e.grp = grp;
    e.dat = dat;
    e.cst = cst;
    e.line = product;
    if (cst == kInHouse)
        e.components = componentIssues(product.cnt, bom, dotCnt);
    LockedCheck locked;
    if (heldToStock) {
        // The bill of materials and the component stock as they are now: another
        // workstation may have issued components or changed the bill since the dialog read
        // them, and the issues written here follow the bill it showed.
        locked = [&]() -> std::optional<MovementWrite> {
            QVector<BomComponent> now;
            QString error;
            const Found f = loadBom(db, product.cod, grp, &now, &error);
            if (f == Found::Failed)
                return failed(error);
            bool same = now.size() == bom.size();
            for (int i = 0; same && i < now.size(); ++i)
                same = now[i].cod == bom[i].cod && now[i].perUnit == bom[i].perUnit;
            if (!same)
                return refused(QStringLiteral("BOM정보가 변경되었습니다! 확인 후 다시 등록하세요!"));
            const RuleCheck c = checkPossible(product.cnt, smallestPossible(now));
            if (!c.ok)
                return refused(c.message);
            return std::nullopt;
        };
    }
    return writeEntries(db, {e}, usr, QString(), closing, locked);
}

// ---------------------------------------------------------------------------------------

RuleCheck checkClosingDate(Db& db, const QString& dat)
{
    if (!isDateText(dat))
        return refuse(QStringLiteral("마감일자가 올바르지 않습니다!"), QStringLiteral("t_dat"));
    const Found f = db.query(QStringLiteral("SELECT dat FROM TA3 WHERE dat = ?"), {dat});
    // A look-up that failed must not let the closing go ahead as if the date were free.
    if (f == Found::Failed)
        return lookupFailed(db);
    if (f == Found::Row)
        return refuse(QStringLiteral("동일한 날짜로 처리된 내역이 존재합니다!"));
    return {};
}

MovementWrite closeBooks(Db& db, const QString& dat, const QString& remark)
{
    if (!isDateText(dat))
        return refused(QStringLiteral("마감일자가 올바르지 않습니다!"));
    // The writers' own lock: a save that read the closing rule before this closing holds it
    // until its rows are in, so they are closed here; one that reads it after sees this date.
    Transaction tx(db, Transaction::LockMovements);
    if (!tx.ok())
        return failed(tx.error());
    // Tested again inside the write transaction: another workstation may have closed the
    // same date since the dialog's own check.
    const Found f = db.query(QStringLiteral("SELECT dat FROM TA3 WHERE dat = ?"), {dat});
    if (f == Found::Failed)
        return failed(db.lastError());
    if (f == Found::Row)
        return refused(QStringLiteral("동일한 날짜로 처리된 내역이 존재합니다!"));
    if (db.exec(QStringLiteral("INSERT INTO TA3 (dat, big) VALUES (?, ?)"), {dat, text(remark)}) != 1
        || db.exec(QStringLiteral("UPDATE TC1 SET mgm = 'Y' WHERE dat <= ? AND mgm = 'N'"), {dat}) < 0)
        return failed(db.lastError());
    if (!tx.commit())
        return failed(tx.error());
    MovementWrite w;
    w.status = MovementWrite::Done;
    return w;
}

// ---------------------------------------------------------------------------------------

std::optional<double> stockAt(Db& db, const QString& cod, const QString& grp, const QString& upToDate)
{
    bool ok = false;
    const double v = upToDate.isEmpty()
        ? sumQuery(db, QStringLiteral("SELECT COALESCE(SUM(ipt_cnt - cht_cnt), 0) FROM TC1 WHERE cod = ? AND grp = ?"),
                   {cod, grp}, &ok)
        : sumQuery(db,
                   QStringLiteral("SELECT COALESCE(SUM(ipt_cnt - cht_cnt), 0) FROM TC1"
                                  " WHERE cod = ? AND grp = ? AND dat <= ?"),
                   {cod, grp, upToDate}, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

double stc_all(Db& db, const QString& cod)
{
    bool ok = false;
    return sumQuery(db, QStringLiteral("SELECT COALESCE(SUM(ipt_cnt - cht_cnt), 0) FROM TC1 WHERE cod = ?"), {cod},
                    &ok);
}

double ipt_last(Db& db, const QString& cod, double def)
{
    return lastPrice(db, Direction::In, cod, def);
}

double cht_last(Db& db, const QString& cod, double def)
{
    return lastPrice(db, Direction::Out, cod, def);
}

// ---------------------------------------------------------------------------------------

QString editRefusal(const MovementState& row, Direction list)
{
    if (row.mgm == QLatin1String("Y"))
        return QStringLiteral("마감된 자료는 수정할 수 없습니다!");
    if (row.gbn == kGbnCorrection)
        return QStringLiteral("수정된 자료는 수정할 수 없습니다!");
    if (list == Direction::Out && row.gbn == kGbnTransfer)
        return QStringLiteral("이동된 자료는 수정할 수 없습니다!");
    if (row.pdx != 0 || row.rdx != 0)
        return QStringLiteral("프로그램에서 등록한 자료는 수정할 수 없습니다!");
    return QString();
}

QString deleteRefusal(const MovementState& row, const QString& usrNam)
{
    if (row.mgm == QLatin1String("Y"))
        return QStringLiteral("마감된 자료는 삭제할 수 없습니다!");
    if (row.gbn == kGbnCorrection && usrNam != kAdminAccount)
        return QStringLiteral("수정된 자료는 삭제할 수 없습니다!");
    if (row.pdx != 0 || row.rdx != 0)
        return QStringLiteral("프로그램에서 등록한 자료는 삭제할 수 없습니다!");
    return QString();
}

MovementWrite updateMovement(Db& db, const MovementEdit& edit, const ClosingRule& closing)
{
    const bool in = edit.dir == Direction::In;
    // The refusals are part of the statement, so a row closed or changed by another
    // workstation since it was listed is not overwritten.
    QString sql = in ? QStringLiteral("UPDATE TC1 SET gbn = ?, dat = ?, cst = ?, cod = ?, ipt_cnt = ?, ipt_mon = ?,"
                                      " ipt_tot = ?, usr = ?, big = ?")
                     : QStringLiteral("UPDATE TC1 SET gbn = ?, dat = ?, cst = ?, cod = ?, cht_cnt = ?, cht_mon = ?,"
                                      " cht_tot = ?, usr = ?, big = ?");
    sql += QStringLiteral(" WHERE idx = ? AND chk = ? AND mgm = 'N' AND gbn <> ? AND pdx = 0 AND rdx = 0");
    QVariantList params = {
        movementGbn(in ? MovementKind::Receipt : MovementKind::Issue, edit.cnt),
        text(edit.dat), text(edit.cst), text(edit.cod), edit.cnt, edit.mon, edit.tot, text(edit.usr), text(edit.big),
        QVariant(qlonglong(edit.idx)), chkText(edit.dir), kGbnCorrection,
    };
    if (!in) {
        sql += QStringLiteral(" AND gbn <> ?");
        params << kGbnTransfer;
    }
    // The row keeps its location; its partner and item are the edited ones.
    const LockedCheck onFile = [&]() -> std::optional<MovementWrite> {
        Recordset r;
        const Found f = db.query(QStringLiteral("SELECT grp FROM TC1 WHERE idx = ?"), {QVariant(qlonglong(edit.idx))}, &r);
        if (f == Found::Failed)
            return failed(db.lastError());
        if (f == Found::NoRow)
            return std::nullopt; // the guarded statement says the row is gone
        MovementEntry e;
        e.kind = in ? EntryKind::Receipt : EntryKind::Issue;
        e.grp = r.text(QStringLiteral("grp"));
        e.cst = edit.cst;
        e.line.cod = edit.cod;
        return writeStop(checkMastersOnFile(db, {e}));
    };
    return guardedWrite(db, sql, params, edit.idx, edit.dir, true, QString(), {}, closing, edit.dat, onFile);
}

MovementWrite deleteMovement(Db& db, qint64 idx, Direction dir, const QString& usrNam)
{
    const QVariant key = QVariant(qlonglong(idx));
    QString sql = QStringLiteral("DELETE FROM TC1 WHERE idx = ? AND chk = ? AND mgm = 'N' AND pdx = 0 AND rdx = 0");
    QVariantList params = {key, chkText(dir)};
    if (usrNam != kAdminAccount) {
        sql += QStringLiteral(" AND gbn <> ?");
        params << kGbnCorrection;
    }
    // The rows the program wrote with this one go with it: a product receipt's component
    // issues and a transfer's receipt half.
    return guardedWrite(db, sql, params, idx, dir, false, usrNam, [&db, &key] {
        return db.exec(QStringLiteral("DELETE FROM TC1 WHERE pdx = ?"), {key}) >= 0
               && db.exec(QStringLiteral("DELETE FROM TC1 WHERE rdx = ?"), {key}) >= 0;
    });
}
