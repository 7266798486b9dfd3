/*
 * Tests the stock-movement rules: line rounding, quantity, price and amount checks, possible
 * quantities from a bill of materials, and edit and delete refusals. They also cover numbering and
 * linking of saved rows, rollback on failure, master and partner look-ups, closing dates, stock
 * sums and latest prices, and edits and deletes of saved rows. Each database test builds a fresh
 * TestDb, seeds partners and items through the helpers in the anonymous namespace, then reads TC1
 * back through row() or ledger(). The same executable also runs as a child process with
 * --save-rounds, so that two workstations can save at once against one database.
 */
#include "data/movement_rules.h"
#include "test_db.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

namespace {

// kA is the location most saves are made at and whose stock the bill tests read; kB is the second
// location and the usual transfer target. Both are added as partners of the fourth kind in
// addPartners, which is what lets location checks find them.
const QString kA = QStringLiteral("본사창고");
const QString kB = QStringLiteral("제2공장");

// Partners of every kind and two storage locations.
void addPartners(TestDb& t)
{
    // Per partnerTests, receipts accept the first and third rows and issues the second and third.
    // The two rows of the fourth kind are the locations kA and kB, which transfers and issues can
    // name as targets.
    t.addPartners({{"A", "매입입고", "공급사"},
                   {"B", "매출출고", "고객사"},
                   {"C", "매입매출", "거래처"},
                   {"D", "관리그룹", "본사창고"},
                   {"D", "관리그룹", "제2공장"}});
}

// In these tests lev 0 marks a material and lev 1 a product. cht becomes a component issue's price
// (1500 for M1 in productReceiptIssuesItsComponents), and gbn is the group that loadBom orders
// components by.
void addItem(TestDb& t, int lev, const QString& cod, double ipt = 0, double cht = 0, const QString& gbn = "g")
{
    // Name and code are set the same, so a look-up that returns the spelling on file returns the
    // code itself.
    t.addItems({{.lev = lev, .gbn = gbn, .cod = cod, .nam = cod, .dan = "ea", .ipt = ipt, .cht = cht}});
}

// What the saves below name: the partners and locations, the materials M1 to M3 and BAD
// (whose every insert some tests make fail) and the product P1. A save refuses a line
// whose item, partner or location is not on file.
void addMasters(TestDb& t)
{
    addPartners(t);
    // BAD is on file so that a save passes its master checks and reaches the insert, where
    // refuseWrites makes it fail.
    for (const char* m : {"M1", "M2", "M3", "BAD"})
        addItem(t, 0, QString::fromLatin1(m));
    // P1 is the only product, so product receipts and bills in these tests name it.
    addItem(t, 1, "P1");
}

MovementLine line(const QString& cod, double cnt, double mon = 0, const QString& big = QString())
{
    // tot is the plain product of the typed figures, unrounded; 3 at 10 gives 30. Tests that need
    // another total build MovementLine directly.
    return MovementLine{cod, cnt, mon, cnt * mon, big};
}

Recordset row(TestDb& t, qint64 idx)
{
    Recordset r;
    // The idx is bound as a qlonglong parameter. A missing row leaves the recordset at its end, so
    // text() callers see whatever an empty Recordset gives.
    t.db().query("SELECT * FROM TC1 WHERE idx = ?", {QVariant(qlonglong(idx))}, &r);
    return r;
}

// idx, chk, gbn, grp, cst and the links of every row, in number order, as one text.
QString ledger(TestDb& t)
{
    Recordset r;
    // Ordering by idx makes the text follow the numbering, so expected strings can be compared
    // whole or cut with section().
    t.db().query("SELECT idx, chk, gbn, grp, cst, cod, ipt_cnt, cht_cnt, pdx, rdx FROM TC1 ORDER BY idx", {}, &r);
    QStringList out;
    for (; !r.eof(); r.next())
        out << QStringLiteral("%1 %2 %3 %4>%5 %6 +%7-%8 p%9 r%10")
                   .arg(r.text("idx"), r.text("chk"), r.text("gbn"), r.text("grp"), r.text("cst"), r.text("cod"))
                   .arg(r.number("ipt_cnt"))
                   .arg(r.number("cht_cnt"))
                   .arg(r.text("pdx"), r.text("rdx"));
    // Joined with newlines and no trailing one, so section('\n', n) drops the first n rows.
    return out.join(QLatin1Char('\n'));
}

// What one workstation saves per round in the two-process test: a transfer batch of two
// lines and a product receipt with two component issues (seven rows).
bool saveRound(Db& db, const QString& usr, QString* error)
{
    // Two transfer lines write four rows (an issue half and a receipt half each). With the product
    // receipt's three rows that makes seven per round, the figure concurrentSavesNeverCollide
    // multiplies by.
    const MovementWrite tr = saveBatch(db, EntryKind::Transfer, kA, "2026-03-02", kB,
                                       {line("M1", 1, 10), line("M2", 2, 10)}, usr);
    // Components are built by hand with only cod and perUnit, so the round needs no bill on file
    // and no stock look-up.
    BomComponent c1, c2;
    c1.cod = "M1";
    c1.perUnit = 2;
    c2.cod = "M2";
    c2.perUnit = 1;
    // One unit of P1 at 100 issues 2 of M1 and 1 of M2 against kInHouse, writing a product row and
    // two component rows.
    const MovementWrite pr = saveProductReceipt(db, kA, "2026-03-02", kInHouse, line("P1", 1, 100), {c1, c2}, 0, usr);
    *error = tr.error + pr.error + tr.message + pr.message;
    // A round succeeds only if both saves do; the child stops at the first failing round.
    return tr.ok() && pr.ok();
}

} // namespace

// Test object run by QTest::qExec in main; every private slot is one test, and the slots ending in
// _data feed the slot of the same name row by row.
class TstMovementRules : public QObject {
    Q_OBJECT
private slots:
    // Columns: the decimal places for quantity and price, the typed figures, then the quantity,
    // price and amount the grid is expected to show.
    void pendingLineStoresWhatTheGridShows_data()
    {
        QTest::addColumn<int>("dotCnt");
        QTest::addColumn<int>("dotMon");
        QTest::addColumn<double>("cnt");
        QTest::addColumn<double>("mon");
        QTest::addColumn<double>("shownCnt");
        QTest::addColumn<double>("shownMon");
        QTest::addColumn<double>("shownTot");
        // The amount comes from the typed figures, not from the rounded ones.
        QTest::newRow("quantity rounded, amount from typed") << 1 << 0 << 1.26 << 1000.0 << 1.3 << 1000.0 << 1260.0;
        // 0.5 at 0 places shows as 1. The amount is 3 × 0.5 = 1.5, which rounds to 2 at 0 places,
        // not the 3 × 1 = 3 the shown figures would give.
        QTest::newRow("price rounded, amount from typed") << 0 << 0 << 3.0 << 0.5 << 3.0 << 1.0 << 2.0;
        // -2.5 rounds to -3, away from zero; the amount -2.5 × 1 also rounds to -3.
        QTest::newRow("negative halves away from zero") << 0 << 0 << -2.5 << 1.0 << -3.0 << 1.0 << -3.0;
    }
    void pendingLineStoresWhatTheGridShows()
    {
        QFETCH(int, dotCnt);
        QFETCH(int, dotMon);
        QFETCH(double, cnt);
        QFETCH(double, mon);
        // pendingLine takes the code, typed figures, remark and the two place counts, and returns
        // a line already rounded for display.
        const MovementLine l = pendingLine("X", cnt, mon, "r", dotCnt, dotMon);
        QTEST(l.cnt, "shownCnt");
        QTEST(l.mon, "shownMon");
        QTEST(l.tot, "shownTot");
    }

    void quantityAndPriceChecks_data()
    {
        // Columns: the LineRule as an int, whether the text is a price rather than a quantity, the
        // typed text, and the expected message and focus field (both empty when it passes).
        QTest::addColumn<int>("rule");
        QTest::addColumn<bool>("price");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const int receipt = int(LineRule::Receipt), issue = int(LineRule::Issue);
        const int product = int(LineRule::ProductReceipt), correction = int(LineRule::Correction);
        const int scan = int(LineRule::Scan), workbook = int(LineRule::Workbook);
        // Receipts refuse 0 but let a negative quantity through (a return). Grouping commas such
        // as "1,234.5" are parsed as a number.
        QTest::newRow("receipt 0") << receipt << false << "0" << "입고수량이 올바르지 않습니다!" << "t_cnt";
        QTest::newRow("receipt negative passes") << receipt << false << "-2" << "" << "";
        QTest::newRow("receipt grouped passes") << receipt << false << "1,234.5" << "" << "";
        QTest::newRow("issue letters") << issue << false << "abc" << "출고수량이 올바르지 않습니다!" << "t_cnt";
        QTest::newRow("issue empty") << issue << false << "" << "출고수량이 올바르지 않습니다!" << "t_cnt";
        QTest::newRow("product negative") << product << false << "-1" << "입고수량이 올바르지 않습니다!" << "t_cnt";
        QTest::newRow("correction 0.0") << correction << false << "0.0" << "수정수량이 올바르지 않습니다!" << "t_cnt";
        QTest::newRow("correction negative passes") << correction << false << "-3" << "" << "";
        // The scan rule refuses negatives and names focus Text2 rather than t_cnt.
        QTest::newRow("scan negative") << scan << false << "-2" << "수량이 올바르지 않습니다!" << "Text2";
        // A workbook refusal carries no message; quantityAndPriceChecks expects ok to be false for
        // this row regardless.
        QTest::newRow("workbook 0 marks without message") << workbook << false << "0" << "" << "";
        // A quantity is judged as shown: one that rounds to 0 at the places is refused like
        // 0, in each form's own words (the places are 0 in this table).
        QTest::newRow("receipt -0.3 shows 0") << receipt << false << "-0.3" << "입고수량이 올바르지 않습니다!" << "t_cnt";
        QTest::newRow("issue 0.4 shows 0") << issue << false << "0.4" << "출고수량이 올바르지 않습니다!" << "t_cnt";
        // -0.5 at 0 places rounds away from zero to -1, which is not 0, so the issue passes.
        QTest::newRow("issue -0.5 shows -1") << issue << false << "-0.5" << "" << "";
        QTest::newRow("product 0.3 shows 0") << product << false << "0.3" << "입고수량이 올바르지 않습니다!" << "t_cnt";
        QTest::newRow("correction -0.2 shows 0") << correction << false << "-0.2" << "수정수량이 올바르지 않습니다!" << "t_cnt";
        QTest::newRow("scan 0.4 shows 0") << scan << false << "0.4" << "수량이 올바르지 않습니다!" << "Text2";
        QTest::newRow("workbook 0.4 marks") << workbook << false << "0.4" << "" << "";
        // Figures past what the columns and lists hold exactly.
        QTest::newRow("receipt at the limit") << receipt << false << "999,999,999,999" << "" << "";
        QTest::newRow("receipt past the limit") << receipt << false << "1,000,000,000,000" << "입고수량이 올바르지 않습니다!"
                                                << "t_cnt";
        // -1e200 is past the negative limit as well, so the range is checked on both sides.
        QTest::newRow("issue far negative") << issue << false << "-1e200" << "출고수량이 올바르지 않습니다!" << "t_cnt";
        // 1e400 overflows a double to infinity; the workbook rule refuses it with no message, per
        // refusedWithoutMessage below.
        QTest::newRow("workbook overflowing") << workbook << false << "1e400" << "" << "";
        QTest::newRow("issue price past the limit") << issue << true << "1000000000000" << "출고단가가 올바르지 않습니다!"
                                                    << "t_mon";
        // A receipt price of 0 passes while -1 is refused: prices may be 0 but not negative.
        QTest::newRow("receipt price 0 passes") << receipt << true << "0" << "" << "";
        QTest::newRow("receipt price -1") << receipt << true << "-1" << "입고단가가 올바르지 않습니다!" << "t_mon";
        QTest::newRow("issue price letters") << issue << true << "x" << "출고단가가 올바르지 않습니다!" << "t_mon";
        QTest::newRow("correction price -1") << correction << true << "-1" << "수정단가가 올바르지 않습니다!" << "t_mon";
    }
    void quantityAndPriceChecks()
    {
        QFETCH(int, rule);
        QFETCH(bool, price);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Quantities are checked at 0 decimal places, which is why 0.4 counts as 0 and -0.5 as -1
        // in the rows above.
        const RuleCheck c = price ? checkPrice(LineRule(rule), text) : checkQuantity(LineRule(rule), text, 0);
        // Workbook rows that refuse without a message; for them ok must be false although the
        // message column is empty.
        const bool refusedWithoutMessage = rule == int(LineRule::Workbook) && QStringList{"0", "0.4", "1e400"}.contains(text);
        QCOMPARE(c.ok, message.isEmpty() && !refusedWithoutMessage);
        QCOMPARE(c.message, message);
        QCOMPARE(c.focus, focus);
    }

    void amountWithinTheLimit()
    {
        double tot = 0;
        // 999999 × 999999 = 999998000001 is under the 999,999,999,999 limit; the computed amount
        // is handed back through the last argument.
        QVERIFY(checkAmount(LineRule::Receipt, 999999.0, 999999.0, 0, &tot).ok);
        QCOMPARE(tot, 999998000001.0);
        // 1000000 × 1000000 = 1e12 is one past the limit; the issue refusal names the price and
        // focuses t_mon.
        const RuleCheck over = checkAmount(LineRule::Issue, 1000000.0, 1000000.0, 0);
        QCOMPARE(over.message, QString("출고단가가 올바르지 않습니다!"));
        QCOMPARE(over.focus, QString("t_mon"));
        // For the scan rule an overflowing amount is reported with the scan quantity text instead.
        QCOMPARE(checkAmount(LineRule::Scan, 1e200, 1e200, 0).message, QString("수량이 올바르지 않습니다!"));
        // -1e7 × 1e6 = -1e13 is past the negative limit, refused at 2 decimal places as well.
        QVERIFY(!checkAmount(LineRule::Workbook, -1e7, 1e6, 2).ok);
    }

    void transferAndPossibleLimits()
    {
        // Transfer lines may be fractional; one negative quantity refuses the whole set.
        QVERIFY(checkTransferLines({1, 2.5}).ok);
        QCOMPARE(checkTransferLines({1, -2}).message, QString("관리그룹간의 이동은 수량이 마이너스가 될 수 없습니다!"));
        QVERIFY(checkPossible(5, 5).ok);
        // Receiving 5.5 where 5 are possible is refused with focus t_cnt, while exactly 5 passes.
        const RuleCheck over = checkPossible(5.5, 5);
        QCOMPARE(over.message, QString("입고수량이 가능수량보다 큽니다!"));
        QCOMPARE(over.focus, QString("t_cnt"));
    }

    void possibleQuantity_data()
    {
        // Columns: stock at the location, component quantity per product unit, whether a possible
        // quantity can be computed, and its value.
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("perUnit");
        QTest::addColumn<bool>("computable");
        QTest::addColumn<double>("possible");
        // 7 / 2 = 3.5 is cut toward zero to 3; -5 / 2 = -2.5 becomes -2, not -3.
        QTest::newRow("cut toward zero") << 7.0 << 2.0 << true << 3.0;
        QTest::newRow("negative stock cut toward zero") << -5.0 << 2.0 << true << -2.0;
        QTest::newRow("fractional per unit") << 1.0 << 0.25 << true << 4.0;
        QTest::newRow("no stock") << 0.0 << 2.0 << true << 0.0;
        // No stock and no per-unit figure gives 0 rather than a division failure.
        QTest::newRow("no stock, no per unit") << 0.0 << 0.0 << true << 0.0;
        // Stock with a per-unit of 0 has no finite quotient, so the result is not computable.
        QTest::newRow("stock but no per unit") << 5.0 << 0.0 << false << 0.0;
        // Decimal stock divides with binary residue; the cut must not lose a whole product.
        QTest::newRow("0.7 at 0.1") << 0.7 << 0.1 << true << 7.0;
        QTest::newRow("2.3 at 0.1") << 2.3 << 0.1 << true << 23.0;
        QTest::newRow("-0.7 at 0.1") << -0.7 << 0.1 << true << -7.0;
        // 0.1 + 0.2 is 0.30000000000000004, a hair over 0.3; the quotient is still expected to be
        // exactly 1.
        QTest::newRow("summed 0.1 + 0.2 at 0.3") << 0.1 + 0.2 << 0.3 << true << 1.0;
        // 0.1 + 0.2 - 0.3 is about 5.55e-17, not 0. It is expected to count as empty stock, so a
        // per-unit of 0 still gives 0 rather than "not computable".
        QTest::newRow("residue of an empty stock, no per unit") << 0.1 + 0.2 - 0.3 << 0.0 << true << 0.0;
        // 2 / 1e-12 = 2e12 exceeds 999,999,999,999, so the result is reported as not computable.
        QTest::newRow("past what a figure holds") << 2.0 << 1e-12 << false << 0.0;
    }
    void possibleQuantity()
    {
        QFETCH(double, stock);
        QFETCH(double, perUnit);
        // got starts at -99 so a computable row is shown to write it; for a non-computable row its
        // value is not checked.
        double got = -99;
        QTEST(::possibleQuantity(stock, perUnit, &got), "computable");
        QFETCH(bool, computable);
        if (computable)
            QTEST(got, "possible");
    }

    void smallestPossibleIsCapped()
    {
        // Builds components that carry only a possible quantity, as smallestPossible reads them.
        auto bom = [](std::initializer_list<double> ps) {
            QVector<BomComponent> v;
            for (double p : ps) {
                BomComponent c;
                c.possible = p;
                v << c;
            }
            return v;
        };
        // The smallest of 12, 5 and 9 is 5.
        QCOMPARE(smallestPossible(bom({12, 5, 9})), 5.0);
        // Negative possible quantities take part: -2 is below 3.
        QCOMPARE(smallestPossible(bom({-2, 3})), -2.0);
        // Both values are at least 99999999, and 99999999 is expected.
        QCOMPARE(smallestPossible(bom({123456789, 99999999})), 99999999.0);
    }

    void refusalOrder_data()
    {
        // Columns: closed flag mgm, row kind gbn, product link pdx, transfer link rdx, whether the
        // row is viewed in the issue list, the user, and the expected edit and delete refusal
        // texts.
        QTest::addColumn<QString>("mgm");
        QTest::addColumn<QString>("gbn");
        QTest::addColumn<int>("pdx");
        QTest::addColumn<int>("rdx");
        QTest::addColumn<bool>("issueList");
        QTest::addColumn<QString>("usr");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("remove");
        const QString closedE = "마감된 자료는 수정할 수 없습니다!", closedD = "마감된 자료는 삭제할 수 없습니다!";
        const QString corrE = "수정된 자료는 수정할 수 없습니다!", corrD = "수정된 자료는 삭제할 수 없습니다!";
        const QString linkE = "프로그램에서 등록한 자료는 수정할 수 없습니다!";
        const QString linkD = "프로그램에서 등록한 자료는 삭제할 수 없습니다!";
        QTest::newRow("open plain") << "N" << "정상" << 0 << 0 << false << "kim" << "" << "";
        // A closed row is refused as closed before its correction kind is looked at, and even for
        // chief.
        QTest::newRow("closed before kind") << "Y" << "수정" << 0 << 0 << false << "chief" << closedE << closedD;
        // Closed also comes before the product link.
        QTest::newRow("closed before link") << "Y" << "정상" << 5 << 0 << true << "kim" << closedE << closedD;
        QTest::newRow("correction") << "N" << "수정" << 0 << 0 << false << "kim" << corrE << corrD;
        // Only the user "chief" may delete a correction, and editing it stays refused even for
        // chief.
        QTest::newRow("correction, chief deletes") << "N" << "수정" << 0 << 0 << false << "chief" << corrE << "";
        // The user match is case-sensitive: "CHIEF" is refused.
        QTest::newRow("correction, CHIEF is not chief") << "N" << "수정" << 0 << 0 << false << "CHIEF" << corrE << corrD;
        // The issue half of a transfer (in the issue list, no links) refuses edits with its own
        // text but may be deleted; deleting it takes its receipt half, per
        // deletesTakeTheirLinkedRows.
        QTest::newRow("transfer issue half") << "N" << "이동" << 0 << 0 << true << "kim" << "이동된 자료는 수정할 수 없습니다!"
                                             << "";
        // The receipt half (rdx 4) is treated as a row the program wrote, so neither edit nor
        // delete is allowed.
        QTest::newRow("transfer receipt half") << "N" << "이동" << 0 << 4 << false << "kim" << linkE << linkD;
        // A component issue, linked by pdx to its product receipt, is refused as a program row
        // even for chief.
        QTest::newRow("component issue") << "N" << "정상" << 4 << 0 << true << "chief" << linkE << linkD;
    }
    void refusalOrder()
    {
        QFETCH(QString, mgm);
        QFETCH(QString, gbn);
        QFETCH(int, pdx);
        QFETCH(int, rdx);
        QFETCH(bool, issueList);
        QFETCH(QString, usr);
        // Built with mgm, gbn, pdx and rdx in that order.
        const MovementState s{mgm, gbn, pdx, rdx};
        // The edit refusal also depends on the list the row is viewed from, while the delete
        // refusal depends on the user.
        QTEST(editRefusal(s, issueList ? Direction::Out : Direction::In), "edit");
        QTEST(deleteRefusal(s, usr), "remove");
    }

    void numberingAndTransferPairs()
    {
        TestDb t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        addMasters(t);
        // Two transfer lines with remarks r1 and r2 from kA to kB.
        MovementWrite w = saveBatch(t.db(), EntryKind::Transfer, kA, "2026-03-02", kB,
                                    {line("M1", 3, 10, "r1"), line("M2", 4, 20, "r2")}, "kim");
        QVERIFY2(w.ok(), qPrintable(w.error + w.message));
        // Numbering starts at 1 in an empty TC1, and one batch covers rows 1 through 4.
        QCOMPARE(w.firstIdx, qint64(1));
        QCOMPARE(w.lastIdx, qint64(4));
        // For each line the issue half comes first, then the receipt half with location and
        // partner swapped and rdx set to the issue half's idx (r1, r3).
        QCOMPARE(ledger(t), QString("1 출고 이동 본사창고>제2공장 M1 +0-3 p0 r0\n"
                                    "2 입고 이동 제2공장>본사창고 M1 +3-0 p0 r1\n"
                                    "3 출고 이동 본사창고>제2공장 M2 +0-4 p0 r0\n"
                                    "4 입고 이동 제2공장>본사창고 M2 +4-0 p0 r3"));
        // Both halves carry the same price, amount, remark, writer and date; rows are open.
        Recordset in = row(t, 2);
        QCOMPARE(in.number("ipt_mon"), 10.0);
        QCOMPARE(in.number("ipt_tot"), 30.0);
        QCOMPARE(in.number("cht_tot"), 0.0);
        QCOMPARE(in.text("big"), QString("r1"));
        QCOMPARE(in.text("usr"), QString("kim"));
        QCOMPARE(in.text("dat"), QString("2026-03-02"));
        QCOMPARE(in.text("mgm"), QString("N"));

        // A workbook mixes issues and transfers; each row keeps its own partner and kind.
        auto entry = [](EntryKind k, const QString& cst, double cnt) {
            MovementEntry e;
            e.kind = k;
            e.grp = kA;
            e.dat = "2026-03-03";
            e.cst = cst;
            e.line = line("M1", cnt, 5);
            return e;
        };
        // Three entries become four rows because the transfer writes two; every row gets writer
        // lee and file book.xlsx.
        w = saveMovements(t.db(),
                          {entry(EntryKind::Issue, "고객사", 2), entry(EntryKind::Transfer, kB, 1),
                           entry(EntryKind::Issue, "고객사", -3)},
                          "lee", "book.xlsx");
        QVERIFY(w.ok());
        // Numbering continues at 5 after the four rows of the first batch.
        QCOMPARE(w.firstIdx, qint64(5));
        QCOMPARE(w.lastIdx, qint64(8));
        // section('\n', 4) skips rows 1 to 4. Row 8 is an issue of -3, written with kind 반입
        // instead of 정상 because of its sign.
        QCOMPARE(ledger(t).section('\n', 4),
                 QString("5 출고 정상 본사창고>고객사 M1 +0-2 p0 r0\n"
                         "6 출고 이동 본사창고>제2공장 M1 +0-1 p0 r0\n"
                         "7 입고 이동 제2공장>본사창고 M1 +1-0 p0 r6\n"
                         "8 출고 반입 본사창고>고객사 M1 +0--3 p0 r0"));
        // Both transfer halves carry the file name, so all four rows of this save count.
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TC1 WHERE fle = 'book.xlsx'").toInt(), 4);

        // Receipts take the kind from the sign; corrections always carry their own partner.
        w = saveBatch(t.db(), EntryKind::Receipt, kA, "2026-03-04", "공급사", {line("M1", 5), line("M1", -2)}, "kim");
        QCOMPARE(w.firstIdx, qint64(9));
        // The correction is given no partner and is still written with the correction partner 재고수정
        // shown in row 11.
        w = saveBatch(t.db(), EntryKind::Correction, kA, "2026-03-04", QString(), {line("M1", -3, 7, "재고실사")}, "kim");
        QCOMPARE(ledger(t).section('\n', 8),
                 QString("9 입고 정상 본사창고>공급사 M1 +5-0 p0 r0\n"
                         "10 입고 반출 본사창고>공급사 M1 +-2-0 p0 r0\n"
                         "11 입고 수정 본사창고>재고수정 M1 +-3-0 p0 r0"));
    }

    void transferGuardsWriteNothing()
    {
        TestDb t;
        QVERIFY(t.ok());
        // No masters exist here, yet the refusal is the negative-transfer text, so this guard runs
        // before any on-file look-up.
        MovementWrite w = saveBatch(t.db(), EntryKind::Transfer, kA, "2026-03-02", kB,
                                    {line("M1", 3), line("M2", -1)}, "kim");
        QCOMPARE(w.status, MovementWrite::Refused);
        QCOMPARE(w.message, QString("관리그룹간의 이동은 수량이 마이너스가 될 수 없습니다!"));
        // A transfer whose target is its own source location is refused.
        w = saveBatch(t.db(), EntryKind::Transfer, kA, "2026-03-02", kA, {line("M1", 3)}, "kim");
        QCOMPARE(w.status, MovementWrite::Refused);
        // An empty line list is refused with the nothing-to-register text.
        w = saveBatch(t.db(), EntryKind::Receipt, kA, "2026-03-02", "공급사", {}, "kim");
        QCOMPARE(w.message, QString("등록할 내용이 존재하지 않습니다!"));
        // Whatever form built them: no quantity of 0 with an amount, and no figure past
        // what the columns hold, is written; the refusal speaks the entry's words.
        w = saveBatch(t.db(), EntryKind::Issue, kA, "2026-03-02", "고객사", {line("M1", 2, 5), {"M2", 0, 10, -30, ""}},
                      "kim");
        QCOMPARE(w.message, QString("출고수량이 올바르지 않습니다!"));
        // An amount of 1e13 is past the limit; the refusal names the receipt price, as checkAmount
        // does for an overflow.
        w = saveBatch(t.db(), EntryKind::Receipt, kA, "2026-03-02", "공급사", {{"M1", 1e6, 1e7, 1e13, ""}}, "kim");
        QCOMPARE(w.message, QString("입고단가가 올바르지 않습니다!"));
        // An infinite quantity is refused in the correction's own words.
        w = saveBatch(t.db(), EntryKind::Correction, kA, "2026-03-02", QString(), {{"M1", qInf(), 1, 1, ""}}, "kim");
        QCOMPARE(w.message, QString("수정수량이 올바르지 않습니다!"));
        BomComponent huge;
        huge.cod = "M1";
        huge.perUnit = 1e9;
        huge.cht = 10;
        // 5000 units × 1e9 per unit = 5e12 for the component, past the limit; the refusal uses the
        // receipt-quantity text.
        w = saveProductReceipt(t.db(), kA, "2026-03-02", kInHouse, line("P1", 5000), {huge}, 0, "kim");
        QCOMPARE(w.message, QString("입고수량이 올바르지 않습니다!"));
        // None of the refused saves left a row.
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TC1").toInt(), 0);
    }

    void productReceiptIssuesItsComponents()
    {
        TestDb t;
        QVERIFY(t.ok());
        addPartners(t);
        addItem(t, 1, "P1");
        addItem(t, 0, "M1", 0, 1500, "b");
        addItem(t, 0, "M2", 0, 30, "a");
        addItem(t, 0, "M3", 0, 10, "c");
        addItem(t, 1, "P2");
        addItem(t, 1, "P3");
        // P3's only component has per-unit 0; P2 has no bill at all.
        t.addBom({{"P1", "M1", 2}, {"P1", "M2", 0.25}, {"P1", "M3", 3}, {"P3", "M1", 0}});
        // Stock setup: M1 7 at kA and 100 at kB, M3 -5 at kA (an issue with no receipt). These
        // saves take rows 1 to 3.
        QVERIFY(saveBatch(t.db(), EntryKind::Receipt, kA, "2026-03-01", "공급사", {line("M1", 7)}, "kim").ok());
        QVERIFY(saveBatch(t.db(), EntryKind::Receipt, kB, "2026-03-01", "공급사", {line("M1", 100)}, "kim").ok());
        QVERIFY(saveBatch(t.db(), EntryKind::Issue, kA, "2026-03-01", "고객사", {line("M3", 5)}, "kim").ok());

        QVector<BomComponent> bom;
        QCOMPARE(loadBom(t.db(), "P1", kA, &bom), Found::Row);
        // Only P1's three components are loaded; the P3 row does not belong to this bill.
        QCOMPARE(bom.size(), 3);
        // Group order; stock only at the location; a component never moved there has 0.
        QCOMPARE(bom[0].cod, QString("M2"));
        // M2 was never moved at kA, so its stock and possible quantity are both 0.
        QCOMPARE(bom[0].stock, 0.0);
        QCOMPARE(bom[0].possible, 0.0);
        QCOMPARE(bom[1].cod, QString("M1"));
        // Only kA's stock is summed: 7, not 107. 7 / 2 = 3.5 cuts to 3.
        QCOMPARE(bom[1].stock, 7.0);
        QCOMPARE(bom[1].possible, 3.0);
        QCOMPARE(bom[1].cht, 1500.0);
        // M3 has -5 / 3 = -1.67, cut toward zero to -1, which is the smallest of 0, 3 and -1.
        QCOMPARE(bom[2].possible, -1.0);
        QCOMPARE(smallestPossible(bom), -1.0);
        QCOMPARE(loadBom(t.db(), "P2", kA, &bom), Found::NoRow);
        // Per unit 0 with stock on hand: nothing to receive against, though the query ran.
        QString error = QStringLiteral("x");
        // At kB M1 has stock 100 with per-unit 0, which is not computable; the bill reads as NoRow
        // and the error text is cleared rather than left as "x".
        QCOMPARE(loadBom(t.db(), "P3", kB, &bom, &error), Found::NoRow);
        QVERIFY(error.isEmpty());

        // Reloads P1 at kA; the earlier P2 and P3 calls wrote to the same vector.
        QVERIFY(loadBom(t.db(), "P1", kA, &bom) == Found::Row);
        // Three units of P1 with remark 생산; the product row gets idx 4 after the three setup rows.
        const MovementWrite w = saveProductReceipt(t.db(), kA, "2026-03-05", kInHouse, line("P1", 3, 100, "생산"),
                                                   bom, 0, "kim");
        QVERIFY2(w.ok(), qPrintable(w.error));
        QCOMPARE(w.firstIdx, qint64(4));
        QCOMPARE(w.lastIdx, qint64(7));
        // Each component issues units × per-unit (3 × 0.25, 3 × 2, 3 × 3) and points back by pdx 4
        // to the product row.
        QCOMPARE(ledger(t).section('\n', 3),
                 QString("4 입고 정상 본사창고>제품생산 P1 +3-0 p0 r0\n"
                         "5 출고 정상 본사창고>제품생산 M2 +0-0.75 p4 r0\n" // 0.25 per unit, shown as 0
                         "6 출고 정상 본사창고>제품생산 M1 +0-6 p4 r0\n"
                         "7 출고 정상 본사창고>제품생산 M3 +0-9 p4 r0"));
        const Recordset m1 = row(t, 6);
        QCOMPARE(m1.number("cht_mon"), 1500.0);
        // The price is M1's cht of 1500, and the amount is 6 × 1500 = 9000.
        QCOMPARE(m1.number("cht_tot"), 9000.0);
        QCOMPARE(m1.text("big"), QString("제품생산(P1)"));

        // From a supplier only the product receipt is written.
        const MovementWrite s = saveProductReceipt(t.db(), kA, "2026-03-05", "공급사", line("P1", 1), bom, 0, "kim");
        QCOMPARE(s.firstIdx, s.lastIdx);
        // 7 earlier rows plus the one bought-product row.
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TC1").toInt(), 8);
    }

    // A caller that writes its rows one by one numbers them in its own locked transaction;
    // its rollback takes them back.
    void oneRowInTheCallersTransaction()
    {
        TestDb t;
        QVERIFY(t.ok());
        MovementEntry e;
        e.grp = kA;
        e.dat = "2026-03-04";
        // The partner given here is replaced on write: the ledger below shows the correction
        // partner for a correction row.
        e.cst = "ignored";
        e.line = line("M1", -3, 7, "조정");
        {
            Transaction tx(t.db(), Transaction::TakeMovementNumbers);
            QVERIFY(tx.ok());
            // tx.nextIdx() hands out the next movement number within the caller's transaction.
            QVERIFY(insertMovement(t.db(), tx.nextIdx(), MovementKind::Correction, e, "chief"));
            tx.rollback();
        }
        // After the rollback the row is gone.
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TC1").toInt(), 0);
        Transaction tx(t.db(), Transaction::TakeMovementNumbers);
        // The committed transaction numbers its row 1 again; the rolled-back number was not used
        // up.
        QVERIFY(insertMovement(t.db(), tx.nextIdx(), MovementKind::Correction, e, "chief"));
        QVERIFY(tx.commit());
        QCOMPARE(ledger(t), QString("1 입고 수정 본사창고>재고수정 M1 +-3-0 p0 r0"));
        // A row written this way has an empty file name.
        QCOMPARE(row(t, 1).text("fle"), QString(""));
    }

    void failedInsertLeavesNothing()
    {
        TestDb t;
        QVERIFY(t.ok());
        addMasters(t);
        // Every insert of the item code BAD fails.
        t.refuseWrites("INSERT", "TC1", "NEW.cod = 'BAD'", "refused");
        // BAD is the third of four lines, so two rows are inserted before the failure and must be
        // taken back.
        MovementWrite w = saveBatch(t.db(), EntryKind::Transfer, kA, "2026-03-02", kB,
                                    {line("M1", 1), line("M2", 1), line("BAD", 1), line("M3", 1)}, "kim");
        // A failed insert reports Failed with the database text, unlike the Refused status of a
        // rule check.
        QCOMPARE(w.status, MovementWrite::Failed);
        QVERIFY(w.error.contains("refused"));
        BomComponent bad;
        bad.cod = "BAD";
        bad.perUnit = 1;
        // The product row inserts before the failing component, so its rollback is checked too.
        w = saveProductReceipt(t.db(), kA, "2026-03-02", kInHouse, line("P1", 1), {bad}, 0, "kim");
        QCOMPARE(w.status, MovementWrite::Failed);
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TC1").toInt(), 0);
        // The next try numbers afresh and the connection is usable again.
        w = saveBatch(t.db(), EntryKind::Receipt, kA, "2026-03-02", "공급사", {line("M1", 1)}, "kim");
        QVERIFY2(w.ok(), qPrintable(w.error));
        // The new save is numbered 1: failed batches left no row and used up no number.
        QCOMPARE(w.firstIdx, qint64(1));

        // The insert is prepared once and reused; a long batch failing on its very last
        // row still takes every earlier row back, and the statement stays usable.
        QVector<MovementLine> lines(300, line("M1", 2));
        lines.last() = line("BAD", 2);
        w = saveBatch(t.db(), EntryKind::Receipt, kA, "2026-03-03", "공급사", lines, "kim");
        QCOMPARE(w.status, MovementWrite::Failed);
        // Only the single receipt saved above remains.
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TC1").toInt(), 1);
        lines.last() = line("M2", 2);
        w = saveBatch(t.db(), EntryKind::Receipt, kA, "2026-03-03", "공급사", lines, "kim");
        QVERIFY2(w.ok(), qPrintable(w.error));
        // 1 + 300 rows once the last line is an item that inserts.
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TC1").toInt(), 301);
    }

    // Texts with the characters that quote, separate or end a list of values, and figures
    // whose decimal text is easy to round, come back exactly as saved; a batch longer than
    // one statement that fails in its last statement keeps nothing.
    void oddTextsAndFiguresStoredExactly()
    {
        TestDb t;
        QVERIFY(t.ok());
        addMasters(t);
        // Texts with quotes, backslashes, braces, commas, the word NULL, an empty string, a
        // leading space and apostrophes, each added as an item code below.
        const QStringList texts = {"a\"b", "a\\b", "{x,y}", "NULL", "", " lead", "쉼표,포함", "'q'", "\\\"", "}"};
        // Names and codes like these are on file as they are.
        t.addLocations({"창고 \"1\""});
        t.addPartners({{"B", "매출출고", "고객\\사"}});
        for (const QString& c : texts)
            addItem(t, 0, c);
        // 0.1 + 0.2 and 1.0 / 3 have no short exact decimal form, so a round trip through decimal
        // text could change them.
        const QList<double> figures = {0.1, 1.0 / 3, -0.5, 1e-9, 99999999.99, 0.1 + 0.2, -1234.5678};
        QVector<MovementLine> lines;
        for (int i = 0; i < texts.size(); ++i) {
            const double f = figures[i % figures.size()];
            // Quantity is figure i and price figure i + 1, while tot is f × 3, not quantity ×
            // price; the reads below expect that given tot to be stored unchanged.
            lines.push_back(MovementLine{texts[i], f, figures[(i + 1) % figures.size()], f * 3, texts[i]});
        }
        // The location, partner, user and file name also contain a quote, backslash, comma or
        // braces.
        MovementWrite w = saveBatch(t.db(), EntryKind::Issue, "창고 \"1\"", "2026-03-02", "고객\\사", lines, "u\"s", "f,{}.xlsx");
        QVERIFY2(w.ok(), qPrintable(w.error + w.message));
        for (int i = 0; i < lines.size(); ++i) {
            // Rows are numbered consecutively from firstIdx in line order.
            const Recordset r = row(t, w.firstIdx + i);
            QCOMPARE(r.text("cod"), texts[i]);
            QCOMPARE(r.text("big"), texts[i]);
            QCOMPARE(r.text("grp"), QString("창고 \"1\""));
            QCOMPARE(r.text("cst"), QString("고객\\사"));
            QCOMPARE(r.text("usr"), QString("u\"s"));
            QCOMPARE(r.text("fle"), QString("f,{}.xlsx"));
            // Compared bit for bit: the stored double must be the one saved.
            QVERIFY(r.number("cht_cnt") == lines[i].cnt);
            QVERIFY(r.number("cht_mon") == lines[i].mon);
            QVERIFY(r.number("cht_tot") == lines[i].tot);
            QCOMPARE(r.number("ipt_cnt"), 0.0);
        }

        // From here every insert of code BAD fails.
        t.refuseWrites("INSERT", "TC1", "NEW.cod = 'BAD'", "refused");
        const int before = t.scalar("SELECT COUNT(*) FROM TC1").toInt();
        // 4100 lines; the last fails, and every row written before it must be undone.
        QVector<MovementLine> many(4100, line("M1", 1));
        many.last() = line("BAD", 1);
        w = saveBatch(t.db(), EntryKind::Receipt, kA, "2026-03-03", "공급사", many, "kim");
        QCOMPARE(w.status, MovementWrite::Failed);
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TC1").toInt(), before);
        many.last() = line("M2", 1);
        w = saveBatch(t.db(), EntryKind::Receipt, kA, "2026-03-03", "공급사", many, "kim");
        QVERIFY2(w.ok(), qPrintable(w.error));
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TC1").toInt(), before + 4100);
        // Only the second 4100-line batch is dated 03-03; a spread of 4099 shows its numbers run
        // without gaps.
        QCOMPARE(t.scalar("SELECT MAX(idx) - MIN(idx) FROM TC1 WHERE dat = '2026-03-03'").toInt(), 4099);
    }

    void concurrentSavesNeverCollide()
    {
        TestDb t;
        QVERIFY(t.ok());
        addMasters(t);
        // Each child saves 12 rounds of 7 rows.
        const int rounds = 12;
        QProcess children[2];
        for (int i = 0; i < 2; ++i) {
            children[i].setProgram(QCoreApplication::applicationFilePath());
            // The child receives the database directory, the server database name, the round count
            // and a distinct user, ws0 or ws1.
            children[i].setArguments({"--save-rounds", t.dir(), t.db().serverDatabase(), QString::number(rounds),
                                      QStringLiteral("ws%1").arg(i)});
            // Merged channels let readAll show the child's stderr if it exits non-zero.
            children[i].setProcessChannelMode(QProcess::MergedChannels);
            children[i].start();
        }
        for (QProcess& c : children) {
            // Each child gets up to 120000 ms (two minutes) to finish.
            QVERIFY(c.waitForFinished(120000));
            QVERIFY2(c.exitCode() == 0, c.readAll().constData());
        }
        // 2 children × 12 rounds × 7 rows = 168.
        const int expected = 2 * rounds * 7;
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TC1").toInt(), expected);
        // A count of 168 running from 1 to 168 means the two writers left no gaps in the
        // numbering.
        QCOMPARE(t.scalar("SELECT MIN(idx) FROM TC1").toInt(), 1);
        QCOMPARE(t.scalar("SELECT MAX(idx) FROM TC1").toInt(), expected);
        // Each pair and each product receipt stands in one unbroken run of its own writer.
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TC1 r WHERE r.chk = '입고' AND r.gbn = '이동' AND NOT EXISTS ("
                          " SELECT 1 FROM TC1 o WHERE o.idx = r.rdx AND o.idx = r.idx - 1 AND o.chk = '출고'"
                          " AND o.usr = r.usr AND o.cod = r.cod)")
                     .toInt(),
                 0);
        // Counts component rows whose pdx does not point to a product receipt by the same writer
        // one or two rows earlier.
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TC1 c WHERE c.pdx <> 0 AND NOT EXISTS ("
                          " SELECT 1 FROM TC1 h WHERE h.idx = c.pdx AND c.idx - h.idx BETWEEN 1 AND 2"
                          " AND h.usr = c.usr AND h.cst = '제품생산' AND h.chk = '입고')")
                     .toInt(),
                 0);
        // Two components per round: 2 × 12 × 2 = 48 rows carry a pdx.
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TC1 WHERE pdx <> 0").toInt(), 2 * rounds * 2);
    }

    void entryDateRule_data()
    {
        // Columns: closing dates to record first, the date family, the entered date, and the
        // expected message and focus.
        QTest::addColumn<QStringList>("closings");
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("dat");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QStringList two = {"2026-03-31", "2026-01-31"}; // the later one recorded first
        const int receipt = int(DateFamily::Receipt), issue = int(DateFamily::Issue);
        const int correction = int(DateFamily::Correction), adjustment = int(DateFamily::Adjustment);
        QTest::newRow("no closing date") << QStringList() << receipt << "2026-03-01"
                                         << "프로그램에서 일자유효성을 확인하지 못하였습니다!" << "";
        // A day that does not exist is refused even with no closing on file, so the date itself is
        // checked first.
        QTest::newRow("no such day, checked first") << QStringList() << issue << "2026-02-30"
                                                    << "출고일자가 올바르지 않습니다!" << "t_dat";
        // Underscores left by an input mask count as an invalid date.
        QTest::newRow("unfilled mask") << two << correction << "2026-__-01" << "수정일자가 올바르지 않습니다!"
                                       << "t_dat";
        // Compared with the latest closing (03-31), not the last recorded one; 03-30 is refused.
        QTest::newRow("day before the latest") << two << receipt << "2026-03-30"
                                               << "입고일자는 마감처리일자보다 이후로 설정되어야 합니다!" << "";
        // 02-15 falls after the earlier closing but before the latest, so it is refused.
        QTest::newRow("between two closings") << two << adjustment << "2026-02-15"
                                              << "처리일자는 마감처리일자보다 이후로 설정되어야 합니다!" << "";
        // The latest closing date itself is accepted.
        QTest::newRow("the latest itself") << two << issue << "2026-03-31" << "" << "";
        QTest::newRow("after the latest") << two << correction << "2026-04-01" << "" << "";
    }
    void entryDateRule()
    {
        QFETCH(QStringList, closings);
        QFETCH(int, family);
        QFETCH(QString, dat);
        QFETCH(QString, message);
        TestDb t;
        QVERIFY(t.ok());
        // Emptied so that only this row's closings exist.
        t.exec("DELETE FROM TA3"); // only the closings of the row
        for (const QString& d : closings)
            QVERIFY(closeBooks(t.db(), d, QString()).ok());
        // The family only selects which word appears in the refusal.
        const RuleCheck c = checkEntryDate(t.db(), DateFamily(family), dat);
        QCOMPARE(c.ok, message.isEmpty());
        QCOMPARE(c.message, message);
        QTEST(c.focus, "focus");
    }

    void closingMarksUpToAndIncludingTheDate()
    {
        TestDb t;
        QVERIFY(t.ok());
        addMasters(t);
        t.exec("DELETE FROM TA3");
        // Rows 1 to 3 at kA dated 03-30, 03-31 and 04-01; row 4 at kB dated 03-31.
        for (const char* d : {"2026-03-30", "2026-03-31", "2026-04-01"})
            QVERIFY(saveBatch(t.db(), EntryKind::Receipt, kA, d, "공급사", {line("M1", 1)}, "kim").ok());
        QVERIFY(saveBatch(t.db(), EntryKind::Receipt, kB, "2026-03-31", "공급사", {line("M1", 1)}, "kim").ok());

        // 03-31 has not been closed yet, so it may be closed.
        QVERIFY(checkClosingDate(t.db(), "2026-03-31").ok);
        QVERIFY(closeBooks(t.db(), "2026-03-31", "3월 마감").ok());
        // Rows 1, 2 and 4 are dated on or before 03-31 and are closed, at both locations.
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TC1 WHERE mgm = 'Y'").toInt(), 3);
        // Row 3 is dated 04-01, after the closing, and stays open.
        QCOMPARE(row(t, 3).text("mgm"), QString("N"));
        // The remark is stored with the closing date in TA3.
        QCOMPARE(t.scalar("SELECT big FROM TA3 WHERE dat = '2026-03-31'").toString(), QString("3월 마감"));

        const QString same = "동일한 날짜로 처리된 내역이 존재합니다!";
        QCOMPARE(checkClosingDate(t.db(), "2026-03-31").message, same);
        // Closing an already closed date again is refused with the same text, and nothing changes.
        const MovementWrite again = closeBooks(t.db(), "2026-03-31", QString());
        QCOMPARE(again.status, MovementWrite::Refused);
        QCOMPARE(again.message, same);
        // Month 13 is an invalid date, refused with focus t_dat.
        const RuleCheck bad = checkClosingDate(t.db(), "2026-13-01");
        QCOMPARE(bad.message, QString("마감일자가 올바르지 않습니다!"));
        QCOMPARE(bad.focus, QString("t_dat"));

        // An earlier closing is recorded but leaves the latest where it was.
        QVERIFY(closeBooks(t.db(), "2026-01-31", QString()).ok());
        QString latest;
        // The latest stays 03-31 after the earlier 01-31 is recorded.
        QCOMPARE(latestClosingDate(t.db(), &latest), Found::Row);
        QCOMPARE(latest, QString("2026-03-31"));
        // Both closings are kept; TA3 was emptied above.
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TA3").toInt(), 2);

        // Entered on the closing date after the closing, a row stays open.
        QVERIFY(checkEntryDate(t.db(), DateFamily::Receipt, "2026-03-31").ok);
        // The row saved on the closing date after the closing stays open: closing marks rows at
        // the time it runs.
        const MovementWrite w = saveBatch(t.db(), EntryKind::Receipt, kA, "2026-03-31", "공급사", {line("M1", 1)}, "kim");
        QCOMPARE(row(t, w.firstIdx).text("mgm"), QString("N"));
    }

    void partnerTests_data()
    {
        // Columns: the PartnerUse as an int, the name entered, whether it passes, whether it makes
        // a transfer, and the name returned.
        QTest::addColumn<int>("use");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("transfer");
        QTest::addColumn<QString>("name");
        const int receipt = int(PartnerUse::Receipt), product = int(PartnerUse::ProductReceipt);
        const int issue = int(PartnerUse::Issue), edit = int(PartnerUse::IssueEdit);
        QTest::newRow("receipt from supplier") << receipt << "공급사" << true << false << "공급사";
        QTest::newRow("receipt from both kinds") << receipt << "거래처" << true << false << "거래처";
        QTest::newRow("receipt from customer") << receipt << "고객사" << false << false << "";
        QTest::newRow("receipt from a location") << receipt << kB << false << false << "";
        QTest::newRow("receipt from nobody") << receipt << "없는곳" << false << false << "";
        // kInHouse is accepted only for a product receipt; a plain receipt refuses it.
        QTest::newRow("receipt names no production") << receipt << kInHouse << false << false << "";
        // In-house production needs no partner row on file and returns kInHouse as the name.
        QTest::newRow("production needs no row") << product << kInHouse << true << false << kInHouse;
        QTest::newRow("product from supplier") << product << "공급사" << true << false << "공급사";
        QTest::newRow("product from empty") << product << "" << false << false << "";
        QTest::newRow("issue to customer") << issue << "고객사" << true << false << "고객사";
        QTest::newRow("issue to both kinds") << issue << "거래처" << true << false << "거래처";
        // An issue to another location passes as a transfer.
        QTest::newRow("issue to another location") << issue << kB << true << true << kB;
        QTest::newRow("issue to its own location") << issue << kA << false << false << "";
        QTest::newRow("issue to supplier") << issue << "공급사" << false << false << "";
        // An issue edit refuses a location, so an existing issue cannot be turned into a transfer.
        QTest::newRow("issue edit to a location") << edit << kB << false << false << "";
        QTest::newRow("issue edit to customer") << edit << "고객사" << true << false << "고객사";
        // The quoted text is looked up as one whole name and not found.
        QTest::newRow("apostrophe is only a name") << issue << "고객사' OR '1'='1" << false << false << "";
    }
    void partnerTests()
    {
        QFETCH(int, use);
        QFETCH(QString, partner);
        QFETCH(bool, ok);
        TestDb t;
        QVERIFY(t.ok());
        addPartners(t);
        const PartnerCheck c = checkPartner(t.db(), PartnerUse(use), partner, kA);
        QCOMPARE(c.ok, ok);
        QTEST(c.transfer, "transfer");
        QTEST(c.name, "name");
        // All refusals share one text and focus t_cst, and are not failures.
        if (!ok) {
            QCOMPARE(c.message, QString("등록된 거래처정보를 확인하지 못하였습니다!"));
            QCOMPARE(c.focus, QString("t_cst"));
            QVERIFY(!c.failed);
        }
    }

    // Checked many at once, each name gets what it gets alone, wherever it falls in a list
    // longer than one statement, in any letter case; a look-up that cannot run is a failure.
    void partnersManyAtOnce()
    {
        TestDb t;
        QVERIFY(t.ok());
        addPartners(t);
        t.addPartners({{"A", "매입입고", "Supplier Ltd"}, {"B", "매출출고", "Client Co"}});
        // The mixed-case spellings test that matching ignores letter case.
        QStringList names = {"supplier LTD", "client co"};
        // 230 unknown names make the list longer than a single look-up statement, per the comment
        // above.
        for (int i = 0; i < 230; ++i)
            names << QStringLiteral("없는곳%1").arg(i);
        // The last "supplier LTD" repeats the first; the empty name and the quoted text are also
        // included.
        names << "공급사" << "거래처" << "고객사" << kB << kA << kInHouse << "" << "SUPPLIER ltd" << "Client CO"
              << "고객사' OR '1'='1" << "supplier LTD";
        for (PartnerUse use : {PartnerUse::Receipt, PartnerUse::ProductReceipt, PartnerUse::Issue, PartnerUse::IssueEdit}) {
            QHash<QString, PartnerCheck> many;
            // All names are checked in one call; the result maps each entered name to its check.
            QVERIFY(checkPartners(t.db(), use, names, kA, &many));
            // "supplier LTD" appears twice and a hash keeps one key, hence one fewer entry than
            // names.
            QCOMPARE(many.size(), names.size() - 1);
            for (const QString& n : names) {
                const PartnerCheck one = checkPartner(t.db(), use, n, kA);
                QVERIFY2(many.contains(n), qPrintable(n));
                const PartnerCheck& got = many[n];
                QCOMPARE(got.ok, one.ok);
                QCOMPARE(got.failed, false);
                QCOMPARE(got.name, one.name);
                QCOMPARE(got.gbn, one.gbn);
                QCOMPARE(got.transfer, one.transfer);
                QCOMPARE(got.message, one.message);
                QCOMPARE(got.focus, one.focus);
            }
            const bool receipt = use == PartnerUse::Receipt || use == PartnerUse::ProductReceipt;
            // Only receipt uses find the supplier, returning it as spelled on file; issue uses
            // return no name for it.
            QCOMPARE(many["SUPPLIER ltd"].name, receipt ? QString("Supplier Ltd") : QString());
            QCOMPARE(many["Client CO"].name, receipt ? QString() : QString("Client Co"));
            // kB is a transfer only for a new issue; issue edits refuse locations.
            QCOMPARE(many[kB].transfer, use == PartnerUse::Issue);
        }
        // Renaming the partner table makes every look-up fail.
        t.exec("ALTER TABLE TB1 RENAME TO TB1_gone");
        QHash<QString, PartnerCheck> none;
        QVERIFY(!checkPartners(t.db(), PartnerUse::Receipt, names, kA, &none));
        // On failure the hash is left empty and the error is reported by the database.
        QVERIFY(none.isEmpty());
        QVERIFY(!t.db().lastError().isEmpty());
    }

    // A look-up that cannot run refuses as a failure with the database's description,
    // never with the "not found" or "no closing date" text the user would act on.
    void failedLookUpsAreFailuresNotRefusals_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("check");
        QTest::newRow("closing date of an entry") << "TA3" << "entry date";
        QTest::newRow("date to close") << "TA3" << "closing date";
        QTest::newRow("partner") << "TB1" << "partner";
        QTest::newRow("item") << "TB2" << "item";
    }
    void failedLookUpsAreFailuresNotRefusals()
    {
        QFETCH(QString, table);
        QFETCH(QString, check);
        TestDb t;
        QVERIFY(t.ok());
        addPartners(t);
        addItem(t, 0, "M1");
        // A closing is recorded before the rename so the entry-date check has something to read
        // while TA3 still exists.
        QVERIFY(closeBooks(t.db(), "2026-01-31", QString()).ok());
        // Each row breaks the one table its check reads.
        t.exec("ALTER TABLE " + table + " RENAME TO gone");
        RuleCheck c;
        if (check == QLatin1String("entry date"))
            c = checkEntryDate(t.db(), DateFamily::Receipt, "2026-03-01");
        else if (check == QLatin1String("closing date"))
            c = checkClosingDate(t.db(), "2026-03-31");
        else if (check == QLatin1String("partner"))
            c = checkPartner(t.db(), PartnerUse::Receipt, "공급사");
        else
            c = checkItem(t.db(), "M1", 0);
        QVERIFY(!c.ok);
        QVERIFY(c.failed);
        QVERIFY(!c.error.isEmpty());
        QCOMPARE(c.message, QString());
        QCOMPARE(c.focus, QString());
    }

    void partnerAndItemNamesIgnoreLetterCase()
    {
        TestDb t;
        QVERIFY(t.ok());
        t.addLocations({"East", "West"});
        addItem(t, 0, "AB-1");
        // Issuing from West to "east" is a transfer to the location East, returned as spelled on
        // file.
        const PartnerCheck c = checkPartner(t.db(), PartnerUse::Issue, "east", "West");
        QVERIFY(c.ok && c.transfer);
        QCOMPARE(c.name, QString("East"));
        // "west" matches the source West regardless of case, so it counts as its own location and
        // is refused.
        QVERIFY(!checkPartner(t.db(), PartnerUse::Issue, "west", "West").ok);
        QVERIFY(checkItem(t.db(), "ab-1", 0).ok);
        // AB-1 is a material (lev 0); asked for as a product (level 1), it is refused with focus
        // t_ser.
        const RuleCheck product = checkItem(t.db(), "AB-1", 1);
        QCOMPARE(product.message, QString("등록된 품목정보를 확인하지 못하였습니다!"));
        QCOMPARE(product.focus, QString("t_ser"));
    }

    // What a save finds on file under its lock, line by line in entry order: the location,
    // then the partner (of a kind the entry takes: a receipt's a supplier or both, an
    // issue's a customer or both, a transfer's target a location; none for corrections and
    // in-house production), then the item at the level the kind needs, each spelled as on
    // file.
    void mastersOnFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("grp");
        QTest::addColumn<QString>("cst");
        QTest::addColumn<QString>("cod");
        QTest::addColumn<QString>("component"); // empty: none
        QTest::addColumn<QString>("message");   // empty: passes
        QTest::addColumn<int>("rows");          // what it writes after a line of one row
        const int receipt = int(EntryKind::Receipt), issue = int(EntryKind::Issue);
        const int transfer = int(EntryKind::Transfer), product = int(EntryKind::ProductReceipt);
        const int correction = int(EntryKind::Correction);
        QTest::newRow("all on file") << receipt << kA << "공급사" << "M1" << "" << "" << 2;
        // On a save, item codes must match the file exactly, unlike checkItem above: "m1" is not
        // M1.
        QTest::newRow("item not on file") << receipt << kA << "공급사" << "M9" << "" << "[M9]품목이 존재하지 않습니다!" << 0;
        QTest::newRow("item spelled otherwise") << issue << kA << "고객사" << "m1" << ""
                                                << "[m1]품목이 존재하지 않습니다!" << 0;
        QTest::newRow("partner not on file") << issue << kA << "없는곳" << "M1" << ""
                                             << "[없는곳]거래처가 존재하지 않습니다!" << 0;
        QTest::newRow("location not on file") << receipt << "없는창고" << "공급사" << "M1" << ""
                                              << "[없는창고]관리그룹이 존재하지 않습니다!" << 0;
        // A partner's name is not accepted as a location.
        QTest::newRow("location that is a partner") << receipt << "공급사" << "공급사" << "M1" << ""
                                                    << "[공급사]관리그룹이 존재하지 않습니다!" << 0;
        // With location, partner and item all missing, only the location is named: the first
        // failing check stops the rest.
        QTest::newRow("location named before partner and item") << receipt << "없는창고" << "없는곳" << "M9" << ""
                                                                << "[없는창고]관리그룹이 존재하지 않습니다!" << 0;
        QTest::newRow("partner named before item") << receipt << kA << "없는곳" << "M9" << ""
                                                   << "[없는곳]거래처가 존재하지 않습니다!" << 0;
        QTest::newRow("transfer to a location") << transfer << kA << kB << "M1" << "" << "" << 3;
        // A transfer target must be a location; a customer is reported as a missing location.
        QTest::newRow("transfer to a customer") << transfer << kA << "고객사" << "M1" << ""
                                                << "[고객사]관리그룹이 존재하지 않습니다!" << 0;
        QTest::newRow("correction names no partner row") << correction << kA << kCorrectionPartner << "M1" << ""
                                                         << "" << 2;
        // In-house production needs no partner row; its component is checked as a material.
        QTest::newRow("in-house production names no partner row") << product << kA << kInHouse << "P1" << "M1"
                                                                  << "" << 3;
        QTest::newRow("bought product") << product << kA << "공급사" << "P1" << "" << "" << 2;
        // A product receipt needs a product, so a material is reported as missing.
        QTest::newRow("product receipt of a material") << product << kA << "공급사" << "M1" << ""
                                                       << "[M1]품목이 존재하지 않습니다!" << 0;
        QTest::newRow("component that is a product") << product << kA << kInHouse << "P1" << "P1"
                                                     << "[P1]품목이 존재하지 않습니다!" << 0;
        QTest::newRow("component not on file") << product << kA << kInHouse << "P1" << "M9"
                                               << "[M9]품목이 존재하지 않습니다!" << 0;
        // Only product receipts accept the production partner, so a receipt is refused with the
        // partner's name.
        QTest::newRow("the production partner is no receipt's") << receipt << kA << kInHouse << "M1" << ""
                                                                << "[제품생산]거래처가 존재하지 않습니다!" << 0;
        // A partner whose kind changed since the form's own check.
        const QString unknown = QStringLiteral("등록된 거래처정보를 확인하지 못하였습니다!");
        QTest::newRow("receipt from both kinds") << receipt << kA << "거래처" << "M1" << "" << "" << 2;
        QTest::newRow("receipt from a customer") << receipt << kA << "고객사" << "M1" << "" << unknown << 0;
        QTest::newRow("receipt from a location") << receipt << kA << kB << "M1" << "" << unknown << 0;
        QTest::newRow("bought product from a customer") << product << kA << "고객사" << "P1" << "" << unknown << 0;
        QTest::newRow("bought product from a location") << product << kA << kB << "P1" << "" << unknown << 0;
        QTest::newRow("issue to both kinds") << issue << kA << "거래처" << "M1" << "" << "" << 2;
        QTest::newRow("issue to a supplier") << issue << kA << "공급사" << "M1" << "" << unknown << 0;
        QTest::newRow("issue to a location, not as a transfer") << issue << kA << kB << "M1" << "" << unknown << 0;
        // The partner's kind is checked before the item, so the missing M9 is not named.
        QTest::newRow("partner's kind named before the item") << issue << kA << "공급사" << "M9" << "" << unknown << 0;
    }
    void mastersOnFile()
    {
        QFETCH(int, kind);
        QFETCH(QString, component);
        QFETCH(QString, message);
        TestDb t;
        QVERIFY(t.ok());
        addMasters(t);
        MovementEntry e;
        e.kind = EntryKind(kind);
        QFETCH(QString, grp);
        QFETCH(QString, cst);
        QFETCH(QString, cod);
        e.grp = grp;
        e.cst = cst;
        e.dat = "2026-03-02";
        e.line = line(cod, 1);
        // The component issues one unit per product unit.
        if (!component.isEmpty())
            e.components.push_back(ComponentIssue{component, 1, 0, 0});
        // A line on file ahead of it changes nothing.
        MovementEntry first;
        first.grp = kA;
        first.cst = "공급사";
        first.line = line("M2", 1);
        // first is valid, so any message comes from e.
        const RuleCheck c = checkMastersOnFile(t.db(), {first, e});
        QCOMPARE(c.ok, message.isEmpty());
        QVERIFY(!c.failed);
        QCOMPARE(c.message, message);
        QCOMPARE(c.focus, QString());

        // The writer refuses with it and writes nothing.
        const MovementWrite w = saveMovements(t.db(), {first, e}, "kim");
        // A refused save writes nothing at all, not even the valid first entry, hence rows 0.
        QCOMPARE(w.status, message.isEmpty() ? MovementWrite::Done : MovementWrite::Refused);
        QCOMPARE(w.message, message);
        // rows counts first's row plus e's: 2 for a one-row entry, 3 for a transfer pair or for a
        // product with one component.
        QTEST(t.scalar("SELECT COUNT(*) FROM TC1").toInt(), "rows");
    }

    // Lines past one statement's worth of keys are checked as the first ones are; a look-up
    // that cannot run is a failure, not a missing row.
    void mastersOnFileManyLines()
    {
        TestDb t;
        QVERIFY(t.ok());
        addMasters(t);
        QVector<MovementLine> lines;
        for (int i = 0; i < 250; ++i) {
            const QString cod = QStringLiteral("X%1").arg(i);
            // X231 is left off file, placed late in the list past the first statement's keys.
            if (i != 231)
                addItem(t, 0, cod);
            lines.push_back(line(cod, 1));
        }
        MovementWrite w = saveBatch(t.db(), EntryKind::Receipt, kA, "2026-03-02", "공급사", lines, "kim");
        QCOMPARE(w.status, MovementWrite::Refused);
        // Only the first missing code is named.
        QCOMPARE(w.message, QString("[X231]품목이 존재하지 않습니다!"));
        addItem(t, 0, "X231");
        // With X231 on file the same 250 lines all save.
        w = saveBatch(t.db(), EntryKind::Receipt, kA, "2026-03-02", "공급사", lines, "kim");
        QVERIFY2(w.ok(), qPrintable(w.message + w.error));
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TC1").toInt(), 250);

        // With the item table renamed, the look-up fails and the save reports Failed rather than a
        // missing item.
        t.exec("ALTER TABLE TB2 RENAME TO TB2_gone");
        w = saveBatch(t.db(), EntryKind::Receipt, kA, "2026-03-03", "공급사", {line("M1", 1)}, "kim");
        QCOMPARE(w.status, MovementWrite::Failed);
        QVERIFY(!w.error.isEmpty());
        // Still 250: the failed save wrote nothing.
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TC1").toInt(), 250);
    }

    // What a bill-of-materials write and an account save find on file under the lock: the
    // product a product (none to find when the write makes it), each material a material,
    // an account's location a location, each spelled as on file.
    void namedRowsOnFile_data()
    {
        // Columns: the product (empty when the write creates it), the material codes, a location
        // for an account check (empty for a bill), and the expected message.
        QTest::addColumn<QString>("product");
        QTest::addColumn<QStringList>("materials");
        QTest::addColumn<QString>("location"); // empty: a bill
        QTest::addColumn<QString>("message");  // empty: passes
        QTest::newRow("new product") << "" << QStringList{"M1", "M2"} << "" << "";
        QTest::newRow("product on file") << "P1" << QStringList{"M1", "M2"} << "" << "";
        QTest::newRow("product gone") << "P9" << QStringList{"M1"} << "" << "[P9]품목이 존재하지 않습니다!";
        QTest::newRow("product that is a material") << "M3" << QStringList{"M1"} << ""
                                                    << "[M3]품목이 존재하지 않습니다!";
        // The first missing material in list order is named, M9 before M8.
        QTest::newRow("material gone") << "P1" << QStringList{"M1", "M9", "M8"} << "" << "[M9]품목이 존재하지 않습니다!";
        QTest::newRow("material that is a product") << "" << QStringList{"M1", "P1"} << ""
                                                    << "[P1]품목이 존재하지 않습니다!";
        QTest::newRow("material spelled otherwise") << "" << QStringList{"m1"} << "" << "[m1]품목이 존재하지 않습니다!";
        QTest::newRow("location") << "" << QStringList{} << kB << "";
        QTest::newRow("location that is a partner") << "" << QStringList{} << "거래처" << "[거래처]관리그룹이 존재하지 않습니다!";
        QTest::newRow("location gone") << "" << QStringList{} << "없는창고" << "[없는창고]관리그룹이 존재하지 않습니다!";
        // Location names must match exactly here: "east" does not find East.
        QTest::newRow("location spelled otherwise") << "" << QStringList{} << "east" << "[east]관리그룹이 존재하지 않습니다!";
    }
    void namedRowsOnFile()
    {
        QFETCH(QString, product);
        QFETCH(QStringList, materials);
        QFETCH(QString, location);
        QFETCH(QString, message);
        TestDb t;
        QVERIFY(t.ok());
        addMasters(t);
        t.addLocations({"East"});
        // The same check runs before and after the table rename below.
        auto check = [&] {
            return location.isEmpty() ? checkBomOnFile(t.db(), product, materials)
                                      : checkLocationOnFile(t.db(), location);
        };
        const RuleCheck c = check();
        QCOMPARE(c.ok, message.isEmpty());
        QVERIFY(!c.failed);
        QCOMPARE(c.message, message);

        // A look-up that cannot run is a failure, never a row not found.
        t.exec(location.isEmpty() ? "ALTER TABLE TB2 RENAME TO TB2_gone" : "ALTER TABLE TB1 RENAME TO TB1_gone");
        const RuleCheck gone = check();
        QVERIFY(!gone.ok);
        QVERIFY(gone.failed);
        QVERIFY(!gone.error.isEmpty());
    }

    void stockSums()
    {
        TestDb t;
        QVERIFY(t.ok());
        addMasters(t);
        Db& db = t.db();
        QVERIFY(saveBatch(db, EntryKind::Receipt, kA, "2026-03-01", "공급사", {line("M1", 10)}, "kim").ok());
        QVERIFY(saveBatch(db, EntryKind::Issue, kA, "2026-03-02", "고객사", {line("M1", 3)}, "kim").ok());
        QVERIFY(saveBatch(db, EntryKind::Receipt, kB, "2026-03-01", "공급사", {line("M1", 5)}, "kim").ok());
        // At kA: 10 received minus 3 issued = 7.
        QCOMPARE(stockAt(db, "M1", kA).value(), 7.0);
        QCOMPARE(stockAt(db, "M1", kB).value(), 5.0);
        // stc_all sums every location: 7 + 5 = 12.
        QCOMPARE(stc_all(db, "M1"), 12.0);

        // Returns, transfers and corrections all count, closed or not.
        QVERIFY(saveBatch(db, EntryKind::Receipt, kA, "2026-03-03", "공급사", {line("M1", -2)}, "kim").ok());
        QVERIFY(saveBatch(db, EntryKind::Transfer, kA, "2026-03-04", kB, {line("M1", 1)}, "kim").ok());
        QVERIFY(saveBatch(db, EntryKind::Correction, kA, "2026-03-05", QString(), {line("M1", -3)}, "kim").ok());
        QVERIFY(closeBooks(db, "2026-03-02", QString()).ok());
        // At kA: 7 - 2 (return) - 1 (transferred out) - 3 (correction) = 1; at kB: 5 + 1
        // transferred in = 6.
        QCOMPARE(stockAt(db, "M1", kA).value(), 1.0);
        QCOMPARE(stockAt(db, "M1", kB).value(), 6.0);
        // With a date, only rows on or before it count: 10 - 3 on 03-01 and 03-02 give 7; before
        // 03-01 nothing was saved.
        QCOMPARE(stockAt(db, "M1", kA, "2026-03-02").value(), 7.0);
        QCOMPARE(stockAt(db, "M1", kA, "2026-02-28").value(), 0.0);
        // 1 + 6 = 7 across locations, closed rows included.
        QCOMPARE(stc_all(db, "M1"), 7.0);
        // An item never moved has stock 0, not a missing value.
        QCOMPARE(stockAt(db, "M9", kA).value(), 0.0);
        QCOMPARE(stc_all(db, "M9"), 0.0);

        // A failed sum is no stock of 0.
        db.db_close();
        QVERIFY(!stockAt(db, "M1", kA).has_value());
        QCOMPARE(stc_all(db, "M1"), 0.0);
    }

    void latestPrices()
    {
        TestDb t;
        QVERIFY(t.ok());
        addMasters(t);
        Db& db = t.db();
        auto receipt = [&](const char* d, double mon) {
            return saveBatch(db, EntryKind::Receipt, kA, d, "공급사", {line("M1", 1, mon)}, "kim").ok();
        };
        // With no receipts, the second argument is returned as a default.
        QCOMPARE(ipt_last(db, "M1", 13), 13.0);
        QVERIFY(receipt("2026-03-10", 90));
        // Rows 2 and 3 are dated earlier than row 1 but numbered later.
        QVERIFY(receipt("2026-03-05", 100));
        QVERIFY(receipt("2026-03-05", 120));
        QCOMPARE(ipt_last(db, "M1", 13), 90.0); // a later date beats a higher number
        QVERIFY(receipt("2026-03-10", 95));
        QCOMPARE(ipt_last(db, "M1", 13), 95.0); // on one date the higher number wins
        // With no issues yet, cht_last returns its default; receipt prices are not used.
        QCOMPARE(cht_last(db, "M1", 14), 14.0); // receipts are not issue prices

        // A transfer's halves count as a receipt and an issue, at any location.
        QVERIFY(saveBatch(db, EntryKind::Transfer, kB, "2026-03-11", kA, {line("M1", 1, 80)}, "kim").ok());
        QCOMPARE(ipt_last(db, "M1", 13), 80.0);
        QCOMPARE(cht_last(db, "M1", 14), 80.0);
        db.db_close();
        // With the connection closed, the default comes back.
        QCOMPARE(ipt_last(db, "M1", 13), 13.0);
    }

    void editsRecheckTheRow()
    {
        TestDb t;
        QVERIFY(t.ok());
        addMasters(t);
        Db& db = t.db();
        QVERIFY(saveBatch(db, EntryKind::Receipt, kA, "2026-03-01", "공급사", {line("M1", 1)}, "kim", "a.xlsx").ok()); // 1
        QVERIFY(saveBatch(db, EntryKind::Correction, kA, "2026-03-05", QString(), {line("M1", 1)}, "kim").ok());      // 2
        QVERIFY(saveBatch(db, EntryKind::Transfer, kA, "2026-03-05", kB, {line("M1", 1)}, "kim").ok());                // 3, 4
        BomComponent c;
        c.cod = "M1";
        c.perUnit = 1;
        QVERIFY(saveProductReceipt(db, kA, "2026-03-05", kInHouse, line("P1", 1), {c}, 0, "kim").ok());               // 5, 6
        QVERIFY(saveBatch(db, EntryKind::Issue, kA, "2026-03-05", "고객사", {line("M1", 1)}, "kim").ok());            // 7

        // Every edit names partner 거래처 (a partner of both kinds, accepted on both sides), price
        // 10, amount cnt × 10 and editor lee.
        auto edit = [](qint64 idx, Direction dir, double cnt, const char* dat = "2026-03-06") {
            MovementEdit e;
            e.idx = idx;
            e.dir = dir;
            e.dat = QString::fromUtf8(dat);
            e.cst = "거래처";
            e.cod = "M1";
            e.cnt = cnt;
            e.mon = 10;
            e.tot = cnt * 10;
            e.big = "고침";
            e.usr = "lee";
            return e;
        };
        // Row 1 becomes a receipt of -2 dated 02-27 and is re-kinded as a return.
        MovementWrite w = updateMovement(db, edit(1, Direction::In, -2, "2026-02-27"));
        QVERIFY2(w.ok(), qPrintable(w.error + w.message));
        Recordset r = row(t, 1);
        QCOMPARE(r.text("gbn"), QString("반출"));
        QCOMPARE(r.number("ipt_cnt"), -2.0);
        QCOMPARE(r.number("ipt_tot"), -20.0);
        QCOMPARE(r.text("usr"), QString("lee"));
        QCOMPARE(r.text("dat"), QString("2026-02-27"));
        // Location and file name are not part of an edit and keep their saved values.
        QCOMPARE(r.text("grp"), kA);
        QCOMPARE(r.text("fle"), QString("a.xlsx"));
        QCOMPARE(r.number("cht_cnt"), 0.0);
        // Editing issue row 7 to 4 keeps its kind 정상.
        QVERIFY(updateMovement(db, edit(7, Direction::Out, 4)).ok());
        QCOMPARE(row(t, 7).text("gbn"), QString("정상"));
        QCOMPARE(row(t, 7).number("cht_cnt"), 4.0);

        // Row 1, now dated 02-27, falls within this closing.
        QVERIFY(closeBooks(db, "2026-03-01", QString()).ok());
        const struct {
            qint64 idx;
            Direction dir;
            const char* message;
        } refusals[] = {
            {1, Direction::In, "마감된 자료는 수정할 수 없습니다!"},
            {2, Direction::In, "수정된 자료는 수정할 수 없습니다!"},
            {3, Direction::Out, "이동된 자료는 수정할 수 없습니다!"},
            {4, Direction::In, "프로그램에서 등록한 자료는 수정할 수 없습니다!"},
            {6, Direction::Out, "프로그램에서 등록한 자료는 수정할 수 없습니다!"},
            {7, Direction::In, "수정할 자료가 존재하지 않습니다!"}, // an issue is no receipt
            {99, Direction::In, "수정할 자료가 존재하지 않습니다!"},
        };
        // Each refused edit must leave its row untouched.
        for (const auto& c : refusals) {
            w = updateMovement(db, edit(c.idx, c.dir, 5));
            QCOMPARE(w.status, MovementWrite::Refused);
            QCOMPARE(w.message, QString::fromUtf8(c.message));
        }
        // No refused edit wrote anything: only the two edits that passed carry the editor.
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TC1 WHERE usr = 'lee'").toInt(), 2);
    }

    void deletesTakeTheirLinkedRows()
    {
        TestDb t;
        QVERIFY(t.ok());
        addMasters(t);
        Db& db = t.db();
        QVERIFY(saveBatch(db, EntryKind::Transfer, kA, "2026-03-05", kB, {line("M1", 1), line("M2", 1)}, "kim").ok()); // 1-4
        BomComponent c1, c2;
        c1.cod = "M1";
        c1.perUnit = 1;
        c2.cod = "M2";
        c2.perUnit = 2;
        // Rows 5 to 7: the product receipt and its two component issues.
        QVERIFY(saveProductReceipt(db, kA, "2026-03-05", kInHouse, line("P1", 1), {c1, c2}, 0, "kim").ok()); // 5-7
        QVERIFY(saveBatch(db, EntryKind::Correction, kA, "2026-03-05", QString(), {line("M1", 1)}, "kim").ok()); // 8
        QVERIFY(saveBatch(db, EntryKind::Receipt, kA, "2026-03-01", "공급사", {line("M1", 1)}, "kim").ok());   // 9
        // Closes only row 9, dated 03-01; the other rows are dated 03-05.
        QVERIFY(closeBooks(db, "2026-03-01", QString()).ok());

        const struct {
            qint64 idx;
            Direction dir;
            const char* usr;
            const char* message;
        } refusals[] = {
            {2, Direction::In, "chief", "프로그램에서 등록한 자료는 삭제할 수 없습니다!"},
            {6, Direction::Out, "chief", "프로그램에서 등록한 자료는 삭제할 수 없습니다!"},
            {8, Direction::In, "kim", "수정된 자료는 삭제할 수 없습니다!"},
            {8, Direction::In, "CHIEF", "수정된 자료는 삭제할 수 없습니다!"},
            {9, Direction::In, "chief", "마감된 자료는 삭제할 수 없습니다!"},
            {99, Direction::Out, "chief", "삭제할 자료가 존재하지 않습니다!"},
        };
        for (const auto& c : refusals) {
            const MovementWrite w = deleteMovement(db, c.idx, c.dir, QString::fromUtf8(c.usr));
            QCOMPARE(w.status, MovementWrite::Refused);
            QCOMPARE(w.message, QString::fromUtf8(c.message));
        }
        // None of the refusals removed a row.
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TC1").toInt(), 9);

        // Row 3 is the issue half of the M2 transfer; its receipt half, row 4, goes with it.
        QVERIFY(deleteMovement(db, 3, Direction::Out, "kim").ok()); // the issue half takes its receipt half
        QVERIFY(deleteMovement(db, 5, Direction::In, "kim").ok());  // the product receipt takes its components
        // chief may delete the correction row.
        QVERIFY(deleteMovement(db, 8, Direction::In, "chief").ok());
        Recordset left;
        db.query("SELECT idx FROM TC1 ORDER BY idx", {}, &left);
        QStringList idx;
        for (; !left.eof(); left.next())
            idx << left.text("idx");
        // Left are the M1 transfer pair, rows 1 and 2 (whose halves refused deletion above), and
        // the closed row 9.
        QCOMPARE(idx.join(','), QString("1,2,9"));
    }
};

int main(int argc, char** argv)
{
    // Child mode of the two-process test: one workstation saving rounds of batches.
    if (argc == 6 && QByteArray(argv[1]) == "--save-rounds") {
        QCoreApplication app(argc, argv);
        // The child opens the parent's database from the directory and server database name it was
        // given.
        Db db(QString::fromLocal8Bit(argv[2]));
        db.setServerDatabase(QString::fromLocal8Bit(argv[3]));
        // Exit code 2 means the child could not open the database; 3 means a round failed. The
        // parent shows the merged output.
        if (!db.db_open()) {
            std::fprintf(stderr, "open: %s\n", qPrintable(db.lastError()));
            return 2;
        }
        const int rounds = QByteArray(argv[4]).toInt();
        const QString usr = QString::fromLocal8Bit(argv[5]);
        // Rounds run one after another; the first failure stops the child.
        for (int i = 0; i < rounds; ++i) {
            QString error;
            if (!saveRound(db, usr, &error)) {
                std::fprintf(stderr, "round %d: %s\n", i, qPrintable(error));
                return 3;
            }
        }
        return 0;
    }
    // Without the child flag, the program runs the test slots as usual.
    QCoreApplication app(argc, argv);
    TstMovementRules t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_movement_rules.moc"
