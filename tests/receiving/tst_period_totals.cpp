/*
 * Tests the period totals lists for receipts and issues (forms FC_20, FC_21, FD_20 and FD_21),
 * made by name through the form catalog. They run against one fixed month of ledger rows covering
 * two locations, four items and a one-line bill of materials. open builds a form, sets the
 * location and both dates and runs the search; the tests then change the group, search field, text
 * or dates. They read the grid as pipe-joined rows, plus la_inf's count, the colours and the
 * column layout. Each block lists a partner's item rows, then that partner's subtotal, and the
 * list ends in one grand total row. Rounding follows cfg_dot_cnt and cfg_dot_mon, which each test
 * sets.
 */
#include "common/form_catalog.h"
#include "common/grid.h"
#include "common/period_totals.h"
#include "shell/form_catalog_setup.h"
#include "form_helpers.h"
#include "test_db.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <span>

namespace {

const QString kHome = QStringLiteral("본사창고");
const QString kSecond = QStringLiteral("제2창고");
// kFirst and kLast bound the month. The ledger has rows on both ends and one day just outside
// each.
const QDate kFirst(2026, 3, 1);
const QDate kLast(2026, 3, 31);
// kNothing is the la_inf text for an empty search, and kTotal is the label of the grand total row.
const QString kNothing = QStringLiteral("검색 또는 등록된 자료가 존재하지 않습니다!");
const QString kTotal = QStringLiteral("전체집계(Data Total)");

// One ledger row as insertMoves writes it. The price is always 100 there, and rows are open ("N")
// unless mgm says otherwise.
struct Move {
    const char* grp;
    const char* chk;
    const char* gbn;
    const char* dat;
    const char* cst;
    const char* cod;
    double cnt, tot;
    const char* mgm = "N";
    const char* usr = "kim";
};

// Receipts from two suppliers (one item both taken and sent back, one closed row), a
// partner with returns only, a correction, rows on both ends of March and a day outside
// either end, a transfer between the two locations, a production receipt with its
// component issue, and a customer's issues of a material (one taken back) and a product.
const Move kMoves[] = {
    {"본사창고", "입고", "정상", "2026-03-01", "다라상사", "M-1", 10, 1000},
    {"본사창고", "입고", "정상", "2026-03-02", "다라상사", "M-2", 5, 500, "N", "lee"},
    {"본사창고", "입고", "정상", "2026-03-31", "다라상사", "M-3", 2, 200},
    {"본사창고", "입고", "정상", "2026-02-28", "다라상사", "M-1", 1, 100},
    {"본사창고", "입고", "정상", "2026-04-01", "다라상사", "M-1", 1, 100},
    {"본사창고", "입고", "정상", "2026-03-02", "가나상사", "M-1", 3, 300},
    {"본사창고", "입고", "반출", "2026-03-03", "가나상사", "M-1", -1, -100},
    {"본사창고", "입고", "정상", "2026-03-02", "가나상사", "M-2", 1, 100, "Y"},
    {"본사창고", "입고", "정상", "2026-03-02", "가나상사", "M-3", 4, 400},
    {"본사창고", "입고", "반출", "2026-03-03", "자차물산", "M-2", -2, -200},
    {"본사창고", "입고", "수정", "2026-03-03", "재고수정", "M-1", 5, 0},
    {"본사창고", "입고", "정상", "2026-03-05", "제품생산", "P-1", 2, 10000},
    {"본사창고", "출고", "정상", "2026-03-05", "제품생산", "M-1", 4, 400},
    {"본사창고", "출고", "이동", "2026-03-04", "제2창고", "M-1", 4, 400},
    {"제2창고", "입고", "이동", "2026-03-04", "본사창고", "M-1", 4, 400},
    {"본사창고", "출고", "정상", "2026-03-02", "마바유통", "M-2", 1, 100},
    {"본사창고", "출고", "반입", "2026-03-03", "마바유통", "M-2", -1, -100},
    {"본사창고", "출고", "정상", "2026-03-02", "마바유통", "P-1", 1, 6000},
    {"본사창고", "출고", "수정", "2026-03-03", "재고수정", "M-2", -2, 0},
};

} // namespace

class TstPeriodTotals : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDb> m_db;

    // Returns null when the catalog's form for that name is not a PeriodTotals. Setting the
    // location combo relists at once, and the final click searches with the dates set.
    std::unique_ptr<PeriodTotals> open(const QString& form, const QString& location = kHome)
    {
        std::unique_ptr<PeriodTotals> f(
            qobject_cast<PeriodTotals*>(m_db->ctx().catalog().makeList(form, m_db->ctx())));
        if (!f)
            return f;
        f->t_location->setCurrentText(location);
        f->t_date1->setDate(kFirst);
        f->t_date2->setDate(kLast);
        f->cmd_fnd->click();
        return f;
    }

    void insertMoves(std::span<const Move> moves)
    {
        // idx counts from 1 in array order, so a test that empties TC1 first can reuse the keys.
        int idx = 0;
        for (const Move& m : moves)
            m_db->addMovement({.idx = ++idx, .grp = m.grp, .chk = m.chk, .mgm = m.mgm, .gbn = m.gbn, .dat = m.dat,
                               .cst = m.cst, .cod = m.cod, .cnt = m.cnt, .mon = 100, .tot = m.tot, .usr = m.usr});
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        // registerForms fills the catalog, so open and the FC_10 list can make their forms by
        // name.
        registerForms(m_db->ctx().catalog());
        // With no decimals by default, the figures show as whole numbers with thousands
        // separators.
        m_db->ctx().cfg_dot_cnt = 0;
        m_db->ctx().cfg_dot_mon = 0;
        m_db->addPartners({{"D", "관리그룹", "본사창고"},
                           {"D", "관리그룹", "제2창고"},
                           {"A", "매입입고", "가나상사"},
                           {"A", "매입입고", "다라상사"},
                           {"A", "매입입고", "자차물산"},
                           {"B", "매출출고", "마바유통"}});
        m_db->addItems({{.lev = 0, .gbn = "원자재", .cod = "M-1", .nam = "강판", .kyu = "1T", .dan = "EA", .big = "철강"},
                        {.lev = 0, .gbn = "부자재", .cod = "M-2", .nam = "볼트", .kyu = "M8", .dan = "BOX"},
                        {.lev = 0, .gbn = "원자재", .cod = "M-3", .nam = "철근", .kyu = "D10", .dan = "EA"},
                        {.lev = 1, .gbn = "완제품", .cod = "P-1", .nam = "의자", .dan = "EA"}});
        // Each P-1 takes 2 of M-1.
        m_db->addBom({{"P-1", "M-1", 2}});
        insertMoves(kMoves);
    }
    void cleanup()
    {
        flushDeletes();
        m_db.reset();
    }

    // Columns 1-9 of every row after the header (1-7 for the product receipts), and la_inf.
    void totals_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("rows");
        // "검색건수": item and partner rows, the grand total not (two partners with three
        // items each read 8).
        QTest::addColumn<int>("count");

        // gana includes its closed M-2 row (mgm "Y") and the taking back of M-1: 1 + 3 + 4 = 8
        // received, -1 returned. dara's M-1 is only the first day's 10, because the rows a day
        // before and after the month fall outside.
        const QStringList gana{"부자재|M-2|볼트|M8|BOX|1|100|0|0", "원자재|M-1|강판|1T|EA|3|300|-1|-100",
                               "원자재|M-3|철근|D10|EA|4|400|0|0", "||가나상사|||8|800|-1|-100"};
        const QStringList dara{"부자재|M-2|볼트|M8|BOX|5|500|0|0", "원자재|M-1|강판|1T|EA|10|1,000|0|0",
                               "원자재|M-3|철근|D10|EA|2|200|0|0", "||다라상사|||17|1,700|0|0"};
        const QStringList returnsOnly{"부자재|M-2|볼트|M8|BOX|0|0|-2|-200", "||자차물산|||0|0|-2|-200"};
        // The correction and the production receipt stay out of FC_20. The count of 10 is seven
        // item rows plus three partner rows, and the total is 8 + 17 + 0 = 25.
        QTest::newRow("receipts: partners by name, items by group and code")
            << "FC_20" << kHome << "" << 0 << "" << kFirst << kLast
            << gana + dara + returnsOnly + QStringList{"||" + kTotal + "|||25|2,500|-3|-300"} << 10;
        // At the second location, the transfer in lists under the sending location's name.
        QTest::newRow("transfer received at the target under the source")
            << "FC_20" << kSecond << "" << 0 << "" << kFirst << kLast
            << QStringList{"원자재|M-1|강판|1T|EA|4|400|0|0", "||본사창고|||4|400|0|0", "||" + kTotal + "|||4|400|0|0"} << 2;
        QTest::newRow("first day only") << "FC_20" << kHome << "" << 0 << "" << kFirst << kFirst
                                        << QStringList{"원자재|M-1|강판|1T|EA|10|1,000|0|0", "||다라상사|||10|1,000|0|0",
                                                       "||" + kTotal + "|||10|1,000|0|0"} << 2;
        QTest::newRow("last day only") << "FC_20" << kHome << "" << 0 << "" << kLast << kLast
                                       << QStringList{"원자재|M-3|철근|D10|EA|2|200|0|0", "||다라상사|||2|200|0|0",
                                                      "||" + kTotal + "|||2|200|0|0"} << 2;
        // Only the M-2 rows remain, giving a total of 1 + 5 + 0 = 6 with -2 returned.
        QTest::newRow("group") << "FC_20" << kHome << "부자재" << 0 << "" << kFirst << kLast
                               << QStringList{gana[0], "||가나상사|||1|100|0|0", dara[0], "||다라상사|||5|500|0|0",
                                              returnsOnly[0], returnsOnly[1], "||" + kTotal + "|||6|600|-2|-200"} << 6;
        // The apostrophe is taken out of the box before searching. A partner match keeps all of
        // that partner's item rows.
        QTest::newRow("partner search keeps the whole block, cleaned")
            << "FC_20" << kHome << "" << 0 << "'가나" << kFirst << kLast
            << gana + QStringList{"||" + kTotal + "|||8|800|-1|-100"} << 4;
        // Field 1 searches the item data, and "d10" matches M-3's spec D10 regardless of case.
        // Each partner subtotal sums only its matching rows, so the total is 4 + 2 = 6.
        QTest::newRow("item search: partner rows sum the matches alone")
            << "FC_20" << kHome << "" << 1 << "d10" << kFirst << kLast
            << QStringList{gana[2], "||가나상사|||4|400|0|0", dara[2], "||다라상사|||2|200|0|0",
                           "||" + kTotal + "|||6|600|0|0"} << 4;
        // Reversed dates list nothing; they are not swapped.
        QTest::newRow("first date after the last") << "FC_20" << kHome << "" << 0 << "" << kLast << kFirst
                                                   << QStringList{} << 0;
        // At home, the issues are M-2 with its taking back, the transfer out under the receiving
        // location, and the M-1 component issue under production. The P-1 issue and the correction
        // stay out, so the total is 1 + 4 + 4 = 9.
        QTest::newRow("issues: transfer at the source under the target, components under production")
            << "FD_20" << kHome << "" << 0 << "" << kFirst << kLast
            << QStringList{"부자재|M-2|볼트|M8|BOX|1|100|-1|-100", "||마바유통|||1|100|-1|-100",
                           "원자재|M-1|강판|1T|EA|4|400|0|0", "||제2창고|||4|400|0|0",
                           "원자재|M-1|강판|1T|EA|4|400|0|0", "||제품생산|||4|400|0|0",
                           "||" + kTotal + "|||9|900|-1|-100"} << 6;
        QTest::newRow("transfer never at the target") << "FD_20" << kSecond << "" << 0 << "" << kFirst << kLast
                                                      << QStringList{} << 0;
        // FD_21 lists only the product issue: 1 at 6,000.
        QTest::newRow("product issues leave the components out")
            << "FD_21" << kHome << "" << 0 << "" << kFirst << kLast
            << QStringList{"완제품|P-1|의자||EA|1|6,000|0|0", "||마바유통|||1|6,000|0|0",
                           "||" + kTotal + "|||1|6,000|0|0"} << 2;
        // FC_21 has no return columns. The product's normal receipt, 2 at 10,000, is all it lists.
        QTest::newRow("product receipts: normal only")
            << "FC_21" << kHome << "" << 0 << "" << kFirst << kLast
            << QStringList{"완제품|P-1|의자||EA|2|10,000", "||제품생산|||2|10,000", "||" + kTotal + "|||2|10,000"} << 2;
    }
    void totals()
    {
        QFETCH(QString, form);
        QFETCH(QString, location);
        QFETCH(QString, group);
        QFETCH(int, field);
        QFETCH(QString, search);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, rows);
        QFETCH(int, count);

        auto f = open(form, location);
        QVERIFY(f);
        // Setting the group relists at once, but the new dates need the search that Return in
        // t_ser runs.
        if (!group.isEmpty())
            f->t_gbn->setCurrentText(group);
        f->t_chk->setCurrentIndex(field);
        f->t_ser->setText(search);
        f->t_date1->setDate(from);
        f->t_date2->setDate(to);
        QTest::keyClick(f->t_ser, Qt::Key_Return);

        // remove also strips the expected copy in place, so a search text with no apostrophe
        // compares unchanged.
        QCOMPARE(f->t_ser->text(), search.remove(QLatin1Char('\'')));
        // FC_21's rows end at column 7, since it has no return columns.
        const int last = form == QStringLiteral("FC_21") ? 7 : 9;
        QCOMPARE(rowTexts(f->ms, 1, last), rows);
        QVERIFY(!f->Text1->toPlainText().isEmpty());
        // Text1 stays hidden yet holds a non-empty text after every search, including an empty
        // one.
        QVERIFY(f->Text1->isHidden());
        if (rows.isEmpty()) {
            QCOMPARE(f->la_inf->text(), kNothing);
            // An empty result leaves the progress bar at 0.
            QCOMPARE(f->PB->value(), 0);
        } else {
            QCOMPARE(f->la_inf->text(), QStringLiteral("검색건수: %1건").arg(count));
            // The refresh leaves the total row current, where edit and delete act on nothing.
            QCOMPARE(f->ms->row(), f->ms->rows() - 1);
        }
    }

    // Three rows whose amounts add up to exactly -374,051.095: every subtotal and total
    // made of them shows the half rounded away from zero, whichever order the engine or
    // the list adds them in (as doubles, one order gives -374,051.0949999999).
    void totalsOfAnExactHalf()
    {
        // The three rows below replace the whole ledger, all for one partner on one day.
        m_db->exec(QStringLiteral("DELETE FROM TC1"));
        m_db->ctx().cfg_dot_mon = 2;
        int idx = 0;
        for (const auto& [cod, tot] : {std::pair{"M-1", -185954.966}, std::pair{"M-2", -184753.822},
                                       std::pair{"M-3", -3342.307}})
            m_db->addMovement({.idx = ++idx, .grp = "본사창고", .chk = "입고", .gbn = "정상", .dat = "2026-03-02",
                               .cst = "가나상사", .cod = cod, .cnt = 1, .tot = tot, .usr = "kim"});
        // This is -374,051.095 rounded half away from zero to two decimals.
        const QString half = QStringLiteral("-374,051.10");

        auto totals = open(QStringLiteral("FC_20"));
        QVERIFY(totals);
        // The six rows are the header, three items, the partner subtotal and the grand total.
        QCOMPARE(totals->ms->rows(), 6);
        QCOMPARE(totals->ms->text(4, 3), QStringLiteral("가나상사"));
        QCOMPARE(totals->ms->text(4, 7), half);
        QCOMPARE(totals->ms->text(5, 7), half);

        // The FC_10 list of the same rows must round the same way. Its row 4 carries the day's
        // date, and rows 4 and 5 show the amount in column 12.
        std::unique_ptr<ListForm> list(
            qobject_cast<ListForm*>(m_db->ctx().catalog().makeList(QStringLiteral("FC_10"), m_db->ctx())));
        QVERIFY(list);
        list->t_date1->setDate(kFirst);
        list->t_date2->setDate(kLast);
        list->cmd_fnd->click();
        QCOMPARE(list->ms->rows(), 6);
        QCOMPARE(list->ms->text(4, 7), QStringLiteral("2026-03-02"));
        QCOMPARE(list->ms->text(4, 12), half);
        QCOMPARE(list->ms->text(5, 12), half);
    }

    // Figures with more than 15 significant digits: the row, the partner's sum and the
    // total show each as stored.
    void figuresPastFifteenDigits()
    {
        m_db->exec(QStringLiteral("DELETE FROM TC1"));
        // Both the quantity 1234567.123456789 and the amount 123456789012.1234 have 16 significant
        // digits.
        const Move one[] = {{"본사창고", "입고", "정상", "2026-03-02", "가나상사", "M-1", 1234567.123456789,
                             123456789012.1234}};
        insertMoves(one);
        // Nine quantity decimals and four money decimals cover every stored digit.
        m_db->ctx().cfg_dot_cnt = 9;
        m_db->ctx().cfg_dot_mon = 4;
        auto f = open(QStringLiteral("FC_20"));
        QVERIFY(f);
        // Columns 6 and 7 of the item row, the partner subtotal and the total all show the stored
        // figures.
        QCOMPARE(rowTexts(f->ms, 6, 7),
                 QStringList(3, QStringLiteral("1,234,567.123456789|123,456,789,012.1234")));
        QCOMPARE(f->ms->text(3, 3), kTotal);
    }

    void noLocation()
    {
        // With every location partner gone, the location combo offers only the placeholder entry,
        // and the search lists nothing.
        m_db->exec(QStringLiteral("DELETE FROM TB1 WHERE gbn = '관리그룹'"));
        auto f = open(QStringLiteral("FD_20"), QStringLiteral("관리그룹없음"));
        QVERIFY(f);
        QCOMPARE(comboItems(f->t_location), QStringList{"관리그룹없음"});
        QCOMPARE(f->ms->rows(), 0);
        QCOMPARE(f->la_inf->text(), kNothing);
    }

    void columnsAndFilters_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("groups");

        const QStringList both{"거래처명", "품목정보"};
        const QStringList material{"전체보기", "부자재", "원자재"};
        const QStringList issue{"거래처명", "품목구분", "품목코드", "품 목 명", "규    격", "단위",
                                "정상출고", "정상합계", "반입처리", "반입합계", "비    고", ""};
        QTest::newRow("FC_20") << "FC_20"
                               << QStringList{"거래처명", "구    분", "코    드", "명    칭", "규    격", "단위", "정상입고",
                                              "정상합계", "반출처리", "반출합계", "비    고", ""}
                               << both << material;
        QTest::newRow("FC_21") << "FC_21"
                               << QStringList{"", "구    분", "코    드", "명    칭", "규    격", "단위", "입고수량",
                                              "입고합계", "비    고"}
                               << QStringList{"품목정보"} << QStringList{"전체보기", "완제품"};
        QTest::newRow("FD_20") << "FD_20" << issue << both << material;
        QTest::newRow("FD_21") << "FD_21" << issue << both << QStringList{"전체보기", "완제품"};
    }
    void columnsAndFilters()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, headers);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, groups);

        auto f = open(form);
        QVERIFY(f);
        QStringList shown;
        for (int c = 0; c < f->ms->cols(); ++c)
            shown << f->ms->text(0, c);
        QCOMPARE(shown, headers);
        QCOMPARE(comboItems(f->t_chk), fields);
        QCOMPARE(comboItems(f->t_gbn), groups);
        // Column 0 is hidden at width 0, and so is column 11 when a form has twelve columns.
        QCOMPARE(f->ms->colWidth(0), 0);
        if (headers.size() > 11)
            QCOMPARE(f->ms->colWidth(11), 0);
        // The figure columns align right, from 6 up to just before the remark column and the
        // hidden last one. That is columns 6 to 9 in twelve columns, and 6 and 7 in FC_21's nine.
        for (int c = 6; c < headers.size() - (headers.size() > 11 ? 2 : 1); ++c)
            QCOMPARE(f->ms->colAlignment(c) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        // All four forms show the same print caption and a single option button.
        QCOMPARE(f->c_prt1->text(), QStringLiteral("(인쇄)입고내역리스트"));
        QCOMPARE(f->op.size(), 1);
        QCOMPARE(f->op[0]->text(), QStringLiteral("전체데이터내역보기"));
    }

    // The total sums the partner sums as read, then rounds: 123.4 + 10 shows 133.
    void grandTotalAndColours()
    {
        m_db->exec(QStringLiteral("DELETE FROM TC1"));
        const Move two[] = {{"본사창고", "입고", "정상", "2026-03-02", "가나상사", "M-1", 123.4, 567.5},
                            {"본사창고", "입고", "정상", "2026-03-02", "다라상사", "M-1", 10, 100}};
        insertMoves(two);
        // Whole quantities and two money decimals.
        m_db->ctx().cfg_dot_cnt = 0;
        m_db->ctx().cfg_dot_mon = 2;
        auto f = open(QStringLiteral("FC_20"));
        QVERIFY(f);
        const Grid* g = f->ms;
        // Money keeps two decimals, so 567.5 shows as 567.50, and the empty return columns show 0
        // and 0.00.
        QCOMPARE(rowTexts(g, 1, 9),
                 (QStringList{"원자재|M-1|강판|1T|EA|123|567.50|0|0.00", "||가나상사|||123|567.50|0|0.00",
                              "원자재|M-1|강판|1T|EA|10|100.00|0|0.00", "||다라상사|||10|100.00|0|0.00",
                              "||" + kTotal + "|||133|667.50|0|0.00"}));
        // Subtotal rows 2 and 4 and total row 5 colour the label column 3 and the figure columns 6
        // to 9. Item rows keep another colour.
        const QColor sub(30, 130, 100);
        const QColor total(10, 60, 110);
        for (const auto& [row, colour] : {std::pair{2, sub}, std::pair{4, sub}, std::pair{5, total}})
            for (int c : {3, 6, 7, 8, 9})
                QCOMPARE(g->cellForeColor(row, c), colour);
        QVERIFY(g->cellForeColor(1, 6) != sub);
    }

    // A new group or location lists at once; a new date waits for the search.
    void whatListsAtOnce()
    {
        auto f = open(QStringLiteral("FC_20"));
        QVERIFY(f);
        // This full listing is the count that the later relists must return to.
        const int all = f->ms->rows();
        f->t_gbn->setCurrentText(QStringLiteral("부자재"));
        QVERIFY(f->ms->rows() < all);
        f->t_gbn->setCurrentText(QStringLiteral("전체보기"));
        QCOMPARE(f->ms->rows(), all);
        f->t_location->setCurrentText(kSecond);
        // The second location holds only the transfer in: header, item, subtotal and total make 4
        // rows.
        QCOMPARE(f->ms->rows(), 4);
        f->t_location->setCurrentText(kHome);
        QCOMPARE(f->ms->rows(), all);
        // Moving the first date alone leaves the listing as it was. The click then lists only the
        // last day: header, M-3, its partner and the total, 4 rows.
        f->t_date1->setDate(kLast);
        QCOMPARE(f->ms->rows(), all);
        f->cmd_fnd->click();
        QCOMPARE(f->ms->rows(), 4);
    }
};

QTEST_MAIN(TstPeriodTotals)
#include "tst_period_totals.moc"
