#pragma once

#include "data/db.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

// The rules every movement form shares: what each kind of movement row looks like, which
// quantities, prices, partners and dates are accepted, how a save numbers and writes its
// rows, the closing, the stock sums and price defaults, and the refusals of edits and
// deletes. The checks are pure (or read only) and hand back the message and the box to
// focus, so dialogs, barcode forms and workbook imports all show the same texts; the
// writers do each save in one transaction and report refusals and failures as data.

// Texts the movement rows carry.
inline const QString kChkIn = QStringLiteral("입고");
inline const QString kChkOut = QStringLiteral("출고");
inline const QString kGbnNormal = QStringLiteral("정상");
inline const QString kGbnSentBack = QStringLiteral("반출");  // a receipt with a negative quantity
inline const QString kGbnTakenBack = QStringLiteral("반입"); // an issue with a negative quantity
inline const QString kGbnTransfer = QStringLiteral("이동");
inline const QString kGbnCorrection = QStringLiteral("수정");
inline const QString kInHouse = QStringLiteral("제품생산");           // partner of in-house production
inline const QString kCorrectionPartner = QStringLiteral("재고수정"); // partner of stock corrections
inline const QString kBulkAdjustRemark = QStringLiteral("재고일괄조정처리");
inline const QString kAdminAccount = QStringLiteral("chief");

enum class Direction { In, Out }; // "입고" / "출고"
const QString& chkText(Direction dir);

// ---------------------------------------------------------------------------------------
// The seven kinds of movement row.

enum class MovementKind { Receipt, ProductReceipt, ComponentIssue, Issue, TransferOut, TransferIn, Correction };

enum class MovementLink {
    None,
    Components, // the product receipt that component issues point to through pdx
    Pdx,        // a component issue: pdx = idx of its product receipt
    Rdx,        // a transfer's receipt half: rdx = idx of its issue half
};

struct MovementKindRule {
    MovementKind kind;
    Direction dir;       // which trio holds quantity, price and amount
    QString gbnUp;       // kind written for a positive quantity
    QString gbnDown;     // kind written for a negative one; empty: the quantity is never negative
    QString fixedCst;    // partner text the row always carries; empty: the partner or location given
    MovementLink link;
};

const MovementKindRule& movementRule(MovementKind kind);
// "정상", "반출", "반입", "이동" or "수정" for a row of that kind and quantity.
QString movementGbn(MovementKind kind, double cnt);
// The remark of a component issue: "제품생산(" product code ")".
QString componentRemark(const QString& productCod);

// ---------------------------------------------------------------------------------------
// Checks. ok false means refused: message is the text for msg_info (empty where the form
// marks the row instead), focus the objectName of the box that gets the focus (empty: the
// focus stays where it is). A check whose look-up could not run is `failed`: it refuses
// with no message and no focus, and error holds the database's description, which the
// caller shows with msg_err under its own failure text ("등록실패!", "수정실패!",
// "처리실패!"); it never reads as "not found".

struct RuleCheck {
    bool ok = true;
    bool failed = false;
    QString message;
    QString focus;
    QString error;
};

// The check of a look-up that could not run, with the connection's last error.
RuleCheck lookupFailed(Db& db);

// A date text of the form yyyy-mm-dd that names a real day.
bool isDateText(const QString& text);
// The latest closing date in TA3.
Found latestClosingDate(Db& db, QString* dat);

// Which form family dates the entry; it picks the date and closing messages.
enum class DateFamily { Receipt, Issue, Correction, Adjustment };
// A valid date, a closing date on record, and not before the latest one (that day passes).
RuleCheck checkEntryDate(Db& db, DateFamily family, const QString& dat);
// The rule a dated form's write applies once more under the movement lock, named by the
// form's date family (its refusal is the form's own message): another workstation may have
// closed the books while the form's question was open. Workbook imports pass none.
using ClosingRule = std::optional<DateFamily>;

enum class PartnerUse {
    Receipt,        // suppliers and partners of both kinds
    ProductReceipt, // the same, or "제품생산" without a look-up
    Issue,          // customers, both kinds, or another location (a transfer); never `location` itself
    IssueEdit,      // customers and both kinds only: an issue cannot become a transfer by editing
};
// The kinds of TB1 row a use takes as its partner ("매입입고", "매출출고", "매입매출",
// "관리그룹"): the form's check before its question and the save's under the movement lock
// both go by it.
const QStringList& partnerKinds(PartnerUse use);
struct PartnerCheck : RuleCheck {
    bool transfer = false; // the partner is a storage location
    QString name;          // the name as TB1 spells it (what the rows should carry)
    QString gbn;           // its kind ("매입입고", "매출출고", "매입매출", "관리그룹")
};
PartnerCheck checkPartner(Db& db, PartnerUse use, const QString& partner, const QString& location = QString());
// checkPartner for many typed names at once, kLookupChunk names to a statement: *out maps
// each name to the check checkPartner gives it. False with db.lastError() and nothing in
// *out when a look-up could not run.
bool checkPartners(Db& db, PartnerUse use, const QStringList& partners, const QString& location,
                   QHash<QString, PartnerCheck>* out);
// How many typed keys a set-based look-up sends to one statement.
inline constexpr int kLookupChunk = 100;
// Runs `look` once per `chunk` keys, in order: `values` is the statement's list of
// rows "(?),(?),…" and `params` holds the chunk's keys, to which `look` adds its own
// values. Stops at the first look that returns false and returns false.
bool eachKeyChunk(const QStringList& keys,
                  const std::function<bool(const QString& values, QVariantList& params)>& look,
                  int chunk = kLookupChunk);
// The item is on file at that level (0 materials, 1 products), the code in any letter case;
// *spelled gets the code as TB2 spells it (what the rows should carry).
RuleCheck checkItem(Db& db, const QString& cod, int lev, QString* spelled = nullptr);

enum class LineRule {
    Receipt,        // receipt dialogs and their edit: not 0
    Issue,          // issue dialogs and their edit: not 0
    ProductReceipt, // above 0
    Correction,     // not 0
    Scan,           // an edited scan quantity: above 0
    Workbook,       // above 0; the form marks the row, no message
};
// The typed quantity or price; *value gets the number when it reads as one. Either must
// lie within ±kFigureLimit. A movement's quantity must also not round to 0 at `dotCnt`
// places, the places its lists show it with: a line shown as 0 would be stored with an
// amount and a kind that nothing on screen explains. kUnrounded skips that test (a
// bill-of-materials quantity, or a figure the row already stores).
inline constexpr int kUnrounded = -1;
RuleCheck checkQuantity(LineRule rule, const QString& text, int dotCnt, double* value = nullptr);
RuleCheck checkPrice(LineRule rule, const QString& text, double* value = nullptr);
// The amount quantity × price forms, rounded to `dotMon`, must lie within ±kFigureLimit;
// refused with the price's message (a scan, which only types its quantity: the quantity's).
RuleCheck checkAmount(LineRule rule, double cnt, double mon, int dotMon, double* tot = nullptr);
// A product receipt may not exceed what the component stock allows (equal passes).
RuleCheck checkPossible(double cnt, double possible);
// Every line of a transfer batch must be positive.
RuleCheck checkTransferLines(const QVector<double>& quantities);

// ---------------------------------------------------------------------------------------
// Lines and amounts.

struct MovementLine {
    QString cod;
    double cnt = 0;
    double mon = 0;
    double tot = 0;
    QString big;
};

// Amount of a line as the dialogs show it: quantity × price, rounded to the money places.
double lineAmount(double cnt, double mon, int dotMon);
// A pending line as the grid shows and the batch save stores it: quantity and price rounded
// to their places, the amount computed from the values as typed and rounded.
MovementLine pendingLine(const QString& cod, double cnt, double mon, const QString& big, int dotCnt, int dotMon);

// ---------------------------------------------------------------------------------------
// Bill of materials of a product receipt.

struct BomComponent {
    QString gbn, cod, nam, kyu, dan, big;
    double cht = 0;     // the component's issue price
    double perUnit = 0; // quantity per unit of the product
    double stock = 0;   // stock at the location
    double possible = 0;
};

// Whole products the stock allows: stock ÷ per unit cut toward zero (7/2 → 3, −5/2 → −2),
// 0 when the stock is 0. False when it cannot be computed (no per-unit quantity, or a
// result past ±kFigureLimit).
bool possibleQuantity(double stock, double perUnit, double* out);
// The smallest possible quantity over the components, never above 99,999,999.
double smallestPossible(const QVector<BomComponent>& bom);
// The product's components with their stock at the location, in group, code, name order.
// NoRow when it has no bill of materials or a possible quantity cannot be computed;
// Failed only when the query failed (*error says why).
// The query loadBom runs (parameters: the location, then the product code).
QString bomQuery(const Db& db);
Found loadBom(Db& db, const QString& product, const QString& location, QVector<BomComponent>* out,
              QString* error = nullptr);

struct ComponentIssue {
    QString cod;
    double cnt = 0;
    double mon = 0;
    double tot = 0;
};
// The issues a product receipt of `productCnt` makes: quantity = productCnt × the stored
// per-unit quantity (dotCnt, the places the grid shows it with, does not round it), price =
// the component's issue price, amount = price × quantity unrounded.
QVector<ComponentIssue> componentIssues(double productCnt, const QVector<BomComponent>& bom, int dotCnt);

// ---------------------------------------------------------------------------------------
// Writers. Each save, edit, delete and closing runs in one transaction that holds the
// movement lock; the numbers of a save are taken, and its closing rule read again, inside it.
// A save, edit or closing that another workstation's write would make wrong is refused, not
// written.

struct MovementWrite {
    enum Status { Done, Refused, Failed };
    Status status = Failed;
    QString message; // Refused: the text for msg_info
    QString error;   // Failed: the description for msg_err
    qint64 firstIdx = 0;
    qint64 lastIdx = 0;
    bool ok() const { return status == Done; }
};

// What a caller asks to write; a transfer writes a pair, a product receipt from in-house
// production also its component issues.
enum class EntryKind { Receipt, ProductReceipt, Issue, Transfer, Correction };

struct MovementEntry {
    EntryKind kind = EntryKind::Receipt;
    QString grp; // the location the form works on (a transfer's source)
    QString dat;
    QString cst; // partner; a transfer's target location; ignored for corrections
    MovementLine line;
    QVector<ComponentIssue> components; // product receipt from "제품생산" only
};

// What a save must find still on file once it holds the movement lock: another workstation
// may have deleted an item, partner or location, or changed a partner's kind, since the form
// checked it, and a row that names one no longer there is shown by no list. For each entry
// in order: its location (a "관리그룹" row of TB1), its partner (a TB1 row of a kind the
// entry's partner check takes: partnerKinds of its use, an issue that is no transfer taking
// no location; a transfer's target a location; not for corrections nor for in-house
// production, whose partners are no TB1 rows), its item in TB2 (a product for a product
// receipt, a material for each component; otherwise any level), each spelled exactly as the
// rows carry it. The first one missing refuses the save with its message, a partner of
// another kind with the partner check's; a look-up that could not run is `failed`.
// Set-based, so a workbook of thousands of lines takes a few statements.
RuleCheck checkMastersOnFile(Db& db, const QVector<MovementEntry>& entries);
// What a bill-of-materials write must find on file once it holds the movement lock, which
// a material's delete takes too: the product a product (unless `product` is empty, for a
// write that makes the product itself) and each material a material, spelled as TB2 spells
// them. The first one missing refuses with "[code]품목이 존재하지 않습니다!"; a look-up that
// could not run is `failed`.
RuleCheck checkBomOnFile(Db& db, const QString& product, const QStringList& materials);
// The same for a row that names a storage location (an account's): a "관리그룹" row of
// TB1 spelled as given, else "[name]관리그룹이 존재하지 않습니다!", under the lock a
// location's delete and kind change take.
RuleCheck checkLocationOnFile(Db& db, const QString& location);

// Numbers the rows from the highest idx + 1 in entry order: one per receipt, issue or
// correction; a transfer n (issue half) and n + 1 (receipt half, rdx n); a product receipt
// n and its components n + 1, n + 2, … (pdx n).
MovementWrite saveMovements(Db& db, const QVector<MovementEntry>& entries, const QString& usr,
                            const QString& fle = QString(), const ClosingRule& closing = std::nullopt);
// One row of `kind` numbered `idx`, written inside a transaction of the caller's that took
// the numbers (Transaction::TakeMovementNumbers), with the insert every save uses; for
// imports that write their rows one by one and name the row that failed. False with
// db.lastError() on failure.
bool insertMovement(Db& db, qint64 idx, MovementKind kind, const MovementEntry& entry, const QString& usr,
                    const QString& fle = QString());
// Rows of `kind` numbered from `firstIdx` in entry order, written inside the caller's
// transaction as insertMovement writes each, but many to a statement: for imports that
// write their rows in runs. False with db.lastError() on failure; what was written stays
// for the caller to roll back.
bool insertMovements(Db& db, qint64 firstIdx, MovementKind kind, const QVector<MovementEntry>& entries,
                     const QString& usr, const QString& fle = QString());
// One date, location and partner for every line (the dialogs, the bulk adjustment).
MovementWrite saveBatch(Db& db, EntryKind kind, const QString& grp, const QString& dat, const QString& cst,
                        const QVector<MovementLine>& lines, const QString& usr, const QString& fle = QString(),
                        const ClosingRule& closing = std::nullopt);
// A product receipt; from "제품생산" it also issues the components of `bom`. `heldToStock`
// refuses it under the movement lock when the product's bill of materials is no longer
// `bom` or the component stock at `grp` no longer allows the quantity.
MovementWrite saveProductReceipt(Db& db, const QString& grp, const QString& dat, const QString& cst,
                                 const MovementLine& product, const QVector<BomComponent>& bom, int dotCnt,
                                 const QString& usr, const ClosingRule& closing = std::nullopt,
                                 bool heldToStock = false);

// A valid date that is not yet closed (the closing dialog's own checks).
RuleCheck checkClosingDate(Db& db, const QString& dat);
// Records the closing date and closes every movement dated on or before it.
MovementWrite closeBooks(Db& db, const QString& dat, const QString& remark);

// ---------------------------------------------------------------------------------------
// Stock and prices.

// Receipts minus issues of the item at the location, every kind and closed or not; all
// dates, or up to and including `upToDate`. Empty when the query failed.
std::optional<double> stockAt(Db& db, const QString& cod, const QString& grp, const QString& upToDate = QString());
// The item over every location and date; 0 also when the query failed (display only).
double stc_all(Db& db, const QString& cod);
// Unit price of the item's latest receipt (issue) at any location, by date then number
// (the code as TB2 spells it, as the rows carry it);
// `def` when there is none or the look-up failed.
double ipt_last(Db& db, const QString& cod, double def);
double cht_last(Db& db, const QString& cod, double def);

// ---------------------------------------------------------------------------------------
// Edits and deletes.

struct MovementState {
    QString mgm;
    QString gbn;
    qint64 pdx = 0;
    qint64 rdx = 0;
};
// The refusal of an edit from a list of that direction, or empty when allowed.
QString editRefusal(const MovementState& row, Direction list);
QString deleteRefusal(const MovementState& row, const QString& usrNam);

struct MovementEdit {
    qint64 idx = 0;
    Direction dir = Direction::In;
    QString dat, cst, cod;
    double cnt = 0, mon = 0, tot = 0;
    QString big, usr;
};
// Rewrites one open receipt or issue; the kind follows the sign. A row that is closed,
// linked, a correction or a transfer (or gone) by now is refused, not reported as saved,
// and so is a new date the closing rule refuses by now.
MovementWrite updateMovement(Db& db, const MovementEdit& edit, const ClosingRule& closing = std::nullopt);
// Deletes one open movement and the rows linked to it (a product receipt's component
// issues, a transfer's receipt half); refused like an edit, corrections only by chief.
MovementWrite deleteMovement(Db& db, qint64 idx, Direction dir, const QString& usrNam);
