/*
 * Qt Test cases for the movement lists FC_10, FC_11, FD_10 and FD_11, run on a fresh test database
 * that init seeds with two locations, three items, a bill of materials and fourteen movements.
 * Each case opens a list through the form catalog with open(), which sets the fixture's period and
 * location and runs the search. It then checks the grid, mostly by its movement-number column, and
 * the status label and progress bar. ScriptedUi collects the texts shown and supplies answers to
 * questions, and stored() reads TC1 directly so a case can show that a refusal or a "No" left the
 * table unchanged.
 */
#include "common/form_catalog.h"
#include "common/grid.h"
#include "common/entry_dialog.h"
#include "common/movement_list.h"
#include "data/recordset.h"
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

namespace {

// Both locations are partners of the group 관리그룹 added in init; the list's location combo offers
// exactly these two.
const QString kHome = QStringLiteral("본사창고");
const QString kSecond = QStringLiteral("제2창고");
// The searched period; movements 13 and 14 lie a day after and a day before it, so they show only
// where a case moves the period, as the one-day case does for 14.
const QDate kDay1(2026, 3, 2);
const QDate kDay2(2026, 3, 5);
// Refusal for missing rights; refusals and the empty-list check expect it before any other
// message.
const QString kNotAllowed = QStringLiteral("프로그램에서 승인할 수 없는 사용자입니다!");
// Shown, with the progress bar at 0, whenever a search finds no rows.
const QString kNothing = QStringLiteral("검색 또는 등록된 자료가 존재하지 않습니다!");

// One movement of the fixture; the figures go into the trio of its direction.
struct Move {
    // Movement number: the list's hidden column 16, what stored() reads and what the cases select
    // rows by.
    int idx;
    const char* grp;
    // Direction, 입고 or 출고; gbn is the kind the option buttons filter on (정상, 반출, 이동, 수정, 반입).
    const char* chk;
    const char* gbn;
    const char* dat;
    const char* cst;
    const char* cod;
    // tot is stored as given, and each row here keeps it at cnt × mon, e.g. 10 × 1000.5 = 10005
    // and -1.6 × 1000 = -1600.
    double cnt, mon, tot;
    const char* big = "";
    // mgm "Y" marks a closed movement (row 3), which the list refuses to edit or delete.
    const char* mgm = "N";
    // pdx ties a component issue to its production receipt (9 to 8) and rdx a transfer's receipt
    // half to its issue half (7 to 6); deleting 8 or 6 removes the linked row too, and the linked
    // rows refuse edit and delete.
    int pdx = 0;
    int rdx = 0;
};

// Both directions at two locations over two days (and a day either side of them): two
// partners, two item groups, a closed receipt, a correction, a transfer pair, a
// production receipt with its component issue.
const Move kMoves[] = {
    {1, "본사창고", "입고", "정상", "2026-03-02", "가나상사", "M-1", 10, 1000.5, 10005, "긴급 입고"},
    {2, "본사창고", "입고", "정상", "2026-03-02", "다라상사", "M-2", 5.4, 200, 1080},
    {3, "본사창고", "입고", "정상", "2026-03-02", "가나상사", "M-2", 1, 200, 200, "", "Y"},
    {4, "본사창고", "입고", "반출", "2026-03-05", "가나상사", "M-1", -1.6, 1000, -1600},
    {5, "본사창고", "입고", "수정", "2026-03-05", "재고수정", "M-2", 3, 0, 0},
    {6, "본사창고", "출고", "이동", "2026-03-05", "제2창고", "M-1", 4, 1000, 4000},
    {7, "제2창고", "입고", "이동", "2026-03-05", "본사창고", "M-1", 4, 1000, 4000, "", "N", 0, 6},
    {8, "본사창고", "입고", "정상", "2026-03-05", "제품생산", "P-1", 2, 5000, 10000},
    {9, "본사창고", "출고", "정상", "2026-03-05", "제품생산", "M-1", 4, 1000, 4000, "제품생산(P-1)", "N", 8},
    {10, "본사창고", "출고", "정상", "2026-03-02", "마바유통", "M-2", 1, 300, 300},
    {11, "본사창고", "출고", "반입", "2026-03-05", "마바유통", "M-1", -1, 1200.4, -1200.4},
    {12, "본사창고", "출고", "정상", "2026-03-02", "마바유통", "P-1", 1, 6000, 6000},
    {13, "본사창고", "입고", "정상", "2026-03-06", "가나상사", "M-1", 1, 1000, 1000},
    {14, "본사창고", "입고", "정상", "2026-03-01", "가나상사", "M-1", 1, 1000, 1000},
};

} // namespace

class TstMovementList : public QObject {
    Q_OBJECT
private:
    // Recreated by init and reset by cleanup, so each case starts from the same fixture.
    std::unique_ptr<TestDb> m_db;

    // The scripted UI of the current database: texts(), answers, shownModal and lastShown are all
    // read through it.
    ScriptedUi& ui() { return m_db->ui(); }

    // The list as the menu opens it, on the fixture's two days at the location.
    std::unique_ptr<MovementList> open(const QString& form, const QString& location = kHome)
    {
        // makeList builds the form registered under this name; one that is not a MovementList
        // casts to null, and the empty pointer goes back to fail the caller's QVERIFY.
        std::unique_ptr<MovementList> f(
            qobject_cast<MovementList*>(m_db->ctx().catalog().makeList(form, m_db->ctx())));
        if (!f)
            return f;
        // The title carries the form name on to the dialogs the list opens, as
        // addOpensTheDialogOnTheListsLocation checks.
        f->setWindowTitle(form);
        f->t_date1->setDate(kDay1);
        f->t_date2->setDate(kDay2);
        f->t_location->setCurrentText(location);
        // Pressing find here means every case starts from a grid already filled for the two
        // fixture days.
        f->cmd_fnd->click();
        return f;
    }

    QStringList stored()
    {
        // Every movement number in TC1 in ascending order, read over the program's own connection
        // and regardless of the list's filters.
        QStringList idx;
        Recordset r;
        m_db->db().query(QStringLiteral("SELECT idx FROM TC1 ORDER BY idx"), {}, &r);
        for (; !r.eof(); r.next())
            idx << r.text(QStringLiteral("idx"));
        return idx;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        registerForms(m_db->ctx().catalog());
        // The two partners in 관리그룹 are the locations; noLocation deletes that group to leave none.
        m_db->addPartners({{"D", "관리그룹", "본사창고"},
                           {"D", "관리그룹", "제2창고"},
                           {"A", "매입입고", "가나상사"},
                           {"C", "매입매출", "다라상사"},
                           {"B", "매출출고", "마바유통"}});
        // M-1 carries the remark 철강 and M-2 the unit BOX, which the item-information search
        // matches; P-1, the only level-1 item, is what the product lists FC_11 and FD_11 show.
        m_db->addItems({{.lev = 0, .gbn = "원자재", .cod = "M-1", .nam = "강판", .kyu = "1T", .dan = "EA", .big = "철강"},
                        {.lev = 0, .gbn = "부자재", .cod = "M-2", .nam = "볼트", .kyu = "M8", .dan = "BOX"},
                        {.lev = 1, .gbn = "완제품", .cod = "P-1", .nam = "의자", .dan = "EA"}});
        // One P-1 takes two M-1, so producing two (movement 8) issues four M-1 (movement 9).
        m_db->addBom({{"P-1", "M-1", 2}});
        // Every movement is entered as user kim, so the user column reads kim throughout.
        for (const Move& m : kMoves)
            m_db->addMovement({.idx = m.idx, .grp = m.grp, .chk = m.chk, .mgm = m.mgm, .gbn = m.gbn, .dat = m.dat,
                               .cst = m.cst, .cod = m.cod, .cnt = m.cnt, .mon = m.mon, .tot = m.tot, .big = m.big,
                               .usr = "kim", .pdx = m.pdx, .rdx = m.rdx});
    }
    void cleanup()
    {
        flushDeletes();
        m_db.reset();
    }

    // Column 16 of every row: movement numbers, "-1" for a day's subtotal, "" for the total.
    void listing_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("option");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("rows");
        // "검색건수": the rows shown, day subtotals included, the grand total not (three
        // receipts on two days read 5).
        QTest::addColumn<int>("count");

        // Home receipts on both days in partner then number order: 1 and 3 of 가나상사 before 2 of
        // 다라상사, then 4 and 5; 8 receives product P-1 and shows only in FC_11. Seven rows: five
        // receipts and two subtotals.
        const QStringList all{"1", "3", "2", "-1", "4", "5", "-1", ""};
        QTest::newRow("receipts by day, partner, number") << "FC_10" << kHome << "" << 0 << "" << 0 << kDay1 << kDay2 << all
                                                          << 7;
        QTest::newRow("item group") << "FC_10" << kHome << "부자재" << 0 << "" << 0 << kDay1 << kDay2
                                    << QStringList{"3", "2", "-1", "5", "-1", ""} << 5;
        // Option indexes follow the buttons: 1 normal, 2 sent back, 3 transfers, 4 corrections;
        // row 4 is a 반출 and drops out of the normal ones.
        QTest::newRow("normal receipts") << "FC_10" << kHome << "" << 0 << "" << 1 << kDay1 << kDay2
                                         << QStringList{"1", "3", "2", "-1", ""} << 4;
        QTest::newRow("sent back") << "FC_10" << kHome << "" << 0 << "" << 2 << kDay1 << kDay2
                                   << QStringList{"4", "-1", ""} << 2;
        // The transfer's receipt half is booked at the second location, so only that location's
        // list shows it.
        QTest::newRow("transfers at the target") << "FC_10" << kSecond << "" << 0 << "" << 3 << kDay1 << kDay2
                                                 << QStringList{"7", "-1", ""} << 2;
        QTest::newRow("corrections") << "FC_10" << kHome << "" << 0 << "" << 4 << kDay1 << kDay2
                                     << QStringList{"5", "-1", ""} << 2;
        QTest::newRow("partner") << "FC_10" << kHome << "" << 0 << "다라" << 0 << kDay1 << kDay2
                                 << QStringList{"2", "-1", ""} << 2;
        // Field 1 searches item information: BOX is the unit of M-2 (rows 3, 2, 5), and 철강 below
        // is the remark of M-1 (rows 1 and 4).
        QTest::newRow("item unit, letter case ignored") << "FC_10" << kHome << "" << 1 << "box" << 0 << kDay1
                                                        << kDay2 << QStringList{"3", "2", "-1", "5", "-1", ""} << 5;
        QTest::newRow("item remark") << "FC_10" << kHome << "" << 1 << "철강" << 0 << kDay1 << kDay2
                                     << QStringList{"1", "-1", "4", "-1", ""} << 4;
        // Field 2 is the movement remark; the leading apostrophe is dropped from the search box
        // and 긴급 finds row 1.
        QTest::newRow("movement remark, cleaned") << "FC_10" << kHome << "" << 2 << "'긴급" << 0 << kDay1 << kDay2
                                                  << QStringList{"1", "-1", ""} << 2;
        QTest::newRow("one day, the period's both ends") << "FC_10" << kHome << "" << 0 << "" << 0 << QDate(2026, 3, 1)
                                                         << QDate(2026, 3, 1) << QStringList{"14", "-1", ""} << 2;
        // A reversed period finds nothing and shows kNothing.
        QTest::newRow("first date after the last") << "FC_10" << kHome << "" << 0 << "" << 0 << kDay2 << kDay1
                                                   << QStringList{} << 0;
        QTest::newRow("products received") << "FC_11" << kHome << "" << 0 << "" << 0 << kDay1 << kDay2
                                           << QStringList{"8", "-1", ""} << 2;
        // Home issues: 10 on day one; on day two 11 (마바유통), 6 (제2창고) and 9 (제품생산) by partner; 12
        // issues P-1 and goes to FD_11. Four issues and two subtotals make six.
        QTest::newRow("issues by day, partner, number") << "FD_10" << kHome << "" << 0 << "" << 0 << kDay1 << kDay2
                                                        << QStringList{"10", "-1", "11", "6", "9", "-1", ""} << 6;
        QTest::newRow("taken back") << "FD_10" << kHome << "" << 0 << "" << 2 << kDay1 << kDay2
                                    << QStringList{"11", "-1", ""} << 2;
        // FD_10's options have no transfer button, so index 3 is corrections, and the fixture has
        // no issue corrections.
        QTest::newRow("issue corrections find nothing") << "FD_10" << kHome << "" << 0 << "" << 3 << kDay1 << kDay2
                                                        << QStringList{} << 0;
        QTest::newRow("products issued") << "FD_11" << kHome << "" << 0 << "" << 0 << kDay1 << kDay2
                                         << QStringList{"12", "-1", ""} << 2;
    }
    void listing()
    {
        QFETCH(QString, form);
        QFETCH(QString, location);
        QFETCH(QString, group);
        QFETCH(int, field);
        QFETCH(QString, search);
        QFETCH(int, option);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, rows);
        QFETCH(int, count);

        auto f = open(form, location);
        QVERIFY(f);
        if (!group.isEmpty())
            f->t_gbn->setCurrentText(group);
        f->op[option]->setChecked(true);
        f->t_chk->setCurrentIndex(field);
        f->t_ser->setText(search);
        f->t_date1->setDate(from);
        f->t_date2->setDate(to);
        // Return in the search box runs the search; the settings above take effect only through
        // it.
        QTest::keyClick(f->t_ser, Qt::Key_Return);

        // QString::remove changes search in place, so this compares with the apostrophe-free text.
        QCOMPARE(f->t_ser->text(), search.remove(QLatin1Char('\'')));
        QCOMPARE(column(f->ms, MovementList::ColIdx), rows);
        // Text1 is filled by the search but kept hidden.
        QVERIFY(!f->Text1->toPlainText().isEmpty());
        QVERIFY(f->Text1->isHidden());
        if (rows.isEmpty()) {
            QCOMPARE(f->la_inf->text(), kNothing);
            QCOMPARE(f->PB->value(), 0);
        } else {
            QCOMPARE(f->la_inf->text(), QStringLiteral("검색건수: %1건").arg(count));
            QCOMPARE(f->PB->value(), 100);
        }
    }

    void filtersAndColumns_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<bool>("edits");

        // Twenty columns; product lists rename the item columns 5 to 7, issue lists the two date
        // columns and the quantity and price ones.
        const QStringList receipt{"입고일자", "마감", "구분", "입고일자", "거래처명", "품목구분", "품목코드",
                                  "품 목 명", "규    격", "단위", "입고수량", "입고단가", "합계금액", "접속계정",
                                  "비    고", "파 일 명", "일련번호", "pdx", "rdx", "C"};
        QStringList product = receipt;
        product[5] = "구    분";
        product[6] = "코    드";
        product[7] = "명    칭";
        QStringList issue = receipt;
        issue[0] = issue[3] = "출고일자";
        issue[10] = "출고수량";
        issue[11] = "출고단가";
        const QStringList issueOptions{"전체데이터내역보기", "정상출고내역만보기", "반입처리내역만보기",
                                       "수정처리내역만보기"};
        // Only FC_10 has the transfer option; FC_11 alone has its edit button disabled.
        QTest::newRow("FC_10") << "FC_10" << QStringList{"전체보기", "부자재", "원자재"}
                               << QStringList{"전체데이터내역보기", "정상입고내역만보기", "반출처리내역만보기",
                                              "이동처리내역만보기", "수정처리내역만보기"}
                               << receipt << true;
        QTest::newRow("FC_11") << "FC_11" << QStringList{"전체보기", "완제품"}
                               << QStringList{"전체데이터내역보기", "정상입고내역만보기", "수정처리내역만보기"}
                               << product << false;
        QTest::newRow("FD_10") << "FD_10" << QStringList{"전체보기", "부자재", "원자재"} << issueOptions << issue
                               << true;
        QTest::newRow("FD_11") << "FD_11" << QStringList{"전체보기", "완제품"} << issueOptions << issue << true;
    }
    void filtersAndColumns()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, options);
        QFETCH(QStringList, headers);
        QFETCH(bool, edits);

        auto f = open(form);
        QVERIFY(f);
        QCOMPARE(comboItems(f->t_gbn), groups);
        QCOMPARE(comboItems(f->t_chk), (QStringList{"거래처명", "품목정보", "비    고"}));
        QCOMPARE(comboItems(f->t_location), (QStringList{kHome, kSecond}));
        QStringList captions;
        for (const QRadioButton* b : f->op)
            captions << b->text();
        QCOMPARE(captions, options);
        QVERIFY(f->op[0]->isChecked());
        QCOMPARE(f->c_prt1->text(), QStringLiteral("(인쇄)입고내역리스트"));
        QCOMPARE(f->cmd_edt->isEnabled(), edits);

        QStringList shown;
        for (int c = 0; c < f->ms->cols(); ++c)
            shown << f->ms->text(0, c);
        QCOMPARE(shown, headers);
        // Column 0 and columns 15 to 19 (file name, number, pdx, rdx, C) are hidden by zero width;
        // the user column takes the configured row_usr width.
        for (int c : {0, 15, 16, 17, 18, 19})
            QCOMPARE(f->ms->colWidth(c), 0);
        QCOMPARE(f->ms->colWidth(13), m_db->ctx().row_usr);
        QVERIFY(f->ms->colWidth(14) >= 2500);
        for (int c : {1, 2, 3})
            QCOMPARE(f->ms->colAlignment(c) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        for (int c : {10, 11, 12})
            QCOMPARE(f->ms->colAlignment(c) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }

    void subtotalsAndTotal()
    {
        // Quantities at no decimal places, money at two.
        m_db->ctx().cfg_dot_cnt = 0;
        m_db->ctx().cfg_dot_mon = 2;
        auto f = open(QStringLiteral("FC_10"));
        QVERIFY(f);
        const Grid* g = f->ms;
        // 1, 3, 2, day one; 4, 5, day two; the total.
        QCOMPARE(g->rows(), 9);
        // The first data row, columns 1 to 14: quantity 10 at no places, price and amount at two,
        // with thousands separators.
        QCOMPARE(rowTexts(g, 1, 14).at(0),
                 QStringLiteral("N|정상|2026-03-02|가나상사|원자재|M-1|강판|1T|EA|10|1,000.50|10,005.00|kim|긴급 입고"));
        struct Expect {
            int row;
            QString name, cnt, tot;
            QColor colour;
        };
        // Day one sums 10 + 5.4 + 1 = 16.4 and 10005 + 1080 + 200 = 11285; day two -1.6 + 3 = 1.4
        // and -1600 + 0; the total 17.8 rounds to 18 where 16 + 1 would give 17.
        const QColor sub(30, 130, 100);
        const QColor total(10, 60, 110);
        // The total sums the day sums as read (16.4 and 1.4), not as shown (16 and 1).
        for (const Expect& e : {Expect{4, "2026-03-02", "16", "11,285.00", sub}, Expect{7, "2026-03-05", "1", "-1,600.00", sub},
                                Expect{8, "전체집계(Data Total)", "18", "9,685.00", total}}) {
            QCOMPARE(g->text(e.row, 7), e.name);
            QCOMPARE(g->text(e.row, 10), e.cnt);
            QCOMPARE(g->text(e.row, 12), e.tot);
            for (int c : {7, 10, 12})
                QCOMPARE(g->cellForeColor(e.row, c), e.colour);
            // Price, links and every other text stay empty.
            QCOMPARE(rowTexts(g, 1, 6).at(e.row - 1), QStringLiteral("|||||"));
            QCOMPARE(g->text(e.row, 11), QString());
            QCOMPARE(g->text(e.row, 17), QString());
            QCOMPARE(g->text(e.row, 18), QString());
        }
        // Ordinary rows keep a colour other than the subtotal's.
        QVERIFY(g->cellForeColor(1, 10) != sub);
        // Five receipts and two day subtotals.
        QCOMPARE(f->la_inf->text(), QStringLiteral("검색건수: 7건"));
        // A refresh leaves the total row current.
        QCOMPARE(g->row(), 8);
    }

    // A figure with more than 15 significant digits shows in its row, its day's subtotal
    // and the total as the edit dialog shows it.
    void figuresPastFifteenDigits_data()
    {
        QTest::addColumn<int>("dotCnt");
        QTest::addColumn<int>("dotMon");
        QTest::addColumn<double>("cnt");
        QTest::addColumn<double>("mon");
        QTest::addColumn<QString>("shown"); // quantity|price|amount

        // 123456789012.1234 has sixteen significant digits and must show in full at four places,
        // in the dialog as in the list.
        QTest::newRow("amount at 4 money places")
            << 0 << 4 << 1.0 << 123456789012.1234 << "1|123,456,789,012.1234|123,456,789,012.1234";
        // 1234567.123456789 also has sixteen; the amount, quantity × 1, shows at the two money
        // places.
        QTest::newRow("quantity at 9 places") << 9 << 2 << 1234567.123456789 << 1.0
                                              << "1,234,567.123456789|1.00|1,234,567.12";
    }
    void figuresPastFifteenDigits()
    {
        QFETCH(int, dotCnt);
        QFETCH(int, dotMon);
        QFETCH(double, cnt);
        QFETCH(double, mon);
        QFETCH(QString, shown);
        // The fixture is cleared so the one movement alone fills its row, its subtotal and the
        // total.
        m_db->exec(QStringLiteral("DELETE FROM TC1"));
        m_db->addMovement({.idx = 1, .grp = "본사창고", .chk = "입고", .gbn = "정상", .dat = "2026-03-02",
                           .cst = "가나상사", .cod = "M-1", .cnt = cnt, .mon = mon, .tot = cnt * mon, .usr = "kim"});
        m_db->ctx().cfg_dot_cnt = dotCnt;
        m_db->ctx().cfg_dot_mon = dotMon;
        m_db->setClosingDate(QStringLiteral("2026-02-28"));
        auto f = open(QStringLiteral("FC_10"));
        QVERIFY(f);
        const Grid* g = f->ms;
        // The row, its day's subtotal, the total.
        QCOMPARE(g->rows(), 4);
        QCOMPARE(rowTexts(g, 10, 12).at(0), shown);
        const QStringList sum = shown.split(QLatin1Char('|'));
        // Rows 2 and 3 are the subtotal and the total; they carry the quantity and amount but not
        // the price.
        for (int r : {2, 3}) {
            QCOMPARE(g->text(r, 10), sum.at(0));
            QCOMPARE(g->text(r, 12), sum.at(2));
        }
        QCOMPARE(g->text(3, 7), QStringLiteral("전체집계(Data Total)"));
        selectRow(f->ms, MovementList::ColIdx, QStringLiteral("1"));
        f->cmd_edt->click();
        // The edit dialog must format the same three figures identically.
        auto* d = ui().lastShown<EntryDialog>();
        QVERIFY(d);
        QCOMPARE((QStringList{d->t_cnt->text(), d->t_mon->text(), d->t_tot->text()}).join(QLatin1Char('|')), shown);
    }

    void noLocation()
    {
        // Removing the 관리그룹 partners leaves no location; the combo then holds only the name open()
        // set, and the search finds nothing.
        m_db->exec(QStringLiteral("DELETE FROM TB1 WHERE gbn = '관리그룹'"));
        auto f = open(QStringLiteral("FC_10"), QStringLiteral("관리그룹없음"));
        QVERIFY(f);
        QCOMPARE(comboItems(f->t_location), QStringList{"관리그룹없음"});
        QCOMPARE(f->ms->rows(), 0);
        QCOMPARE(f->la_inf->text(), kNothing);
        QCOMPARE(f->PB->value(), 0);
        // Add is refused with a missing-group message.
        f->cmd_add->click();
        QCOMPARE(ui().texts(), QStringList{"관리그룹이 존재하지 않습니다!"});
    }

    // Refusals come from the row's own state, before any question, and change nothing.
    void refusals_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("idx");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("message");

        // Five right flags; "11011" clears the third and refuses edit, "11101" clears the fourth
        // and refuses delete.
        const QString all = QStringLiteral("11111");
        // Row 3 is closed (mgm Y).
        QTest::newRow("closed, edit") << "FC_10" << kHome << "3" << true << "chief" << all << "마감된 자료는 수정할 수 없습니다!";
        QTest::newRow("closed, delete") << "FC_10" << kHome << "3" << false << "chief" << all << "마감된 자료는 삭제할 수 없습니다!";
        // Row 5 is a correction: no one edits it, and of these users only chief, in that exact
        // case, may delete it, as deletes shows.
        QTest::newRow("correction, edit by chief") << "FC_10" << kHome << "5" << true << "chief" << all
                                                   << "수정된 자료는 수정할 수 없습니다!";
        QTest::newRow("correction, delete by another") << "FC_10" << kHome << "5" << false << "kim" << all
                                                       << "수정된 자료는 삭제할 수 없습니다!";
        QTest::newRow("correction, delete by Chief") << "FC_10" << kHome << "5" << false << "Chief" << all
                                                     << "수정된 자료는 삭제할 수 없습니다!";
        // Row 6 is a transfer issue: edit is refused, while deleting it takes its receipt half 7
        // along.
        QTest::newRow("transfer issue, edit") << "FD_10" << kHome << "6" << true << "chief" << all
                                              << "이동된 자료는 수정할 수 없습니다!";
        // Row 9 carries pdx 8 and row 7 rdx 6: rows linked this way refuse both edit and delete.
        QTest::newRow("component issue, edit") << "FD_10" << kHome << "9" << true << "chief" << all
                                               << "프로그램에서 등록한 자료는 수정할 수 없습니다!";
        QTest::newRow("component issue, delete") << "FD_10" << kHome << "9" << false << "chief" << all
                                                 << "프로그램에서 등록한 자료는 삭제할 수 없습니다!";
        QTest::newRow("receipt half, edit") << "FC_10" << kSecond << "7" << true << "chief" << all
                                            << "프로그램에서 등록한 자료는 수정할 수 없습니다!";
        QTest::newRow("receipt half, delete") << "FC_10" << kSecond << "7" << false << "chief" << all
                                              << "프로그램에서 등록한 자료는 삭제할 수 없습니다!";
        QTest::newRow("no edit right") << "FC_10" << kHome << "3" << true << "chief" << "11011" << kNotAllowed;
        QTest::newRow("no delete right") << "FC_10" << kHome << "3" << false << "chief" << "11101" << kNotAllowed;
    }
    void refusals()
    {
        QFETCH(QString, form);
        QFETCH(QString, location);
        QFETCH(QString, idx);
        QFETCH(bool, edit);
        QFETCH(QString, user);
        QFETCH(QString, rights);
        QFETCH(QString, message);

        // Logs in again with the case's rights and user before the list opens.
        m_db->login(QStringLiteral("통합관리"), rights, user);
        auto f = open(form, location);
        QVERIFY(f);
        const QStringList before = stored();
        selectRow(f->ms, MovementList::ColIdx, idx);
        (edit ? f->cmd_edt : f->cmd_del)->click();
        QCOMPARE(ui().texts(), QStringList{message});
        // No dialog was opened.
        QVERIFY(ui().shownModal.isEmpty());
        QCOMPARE(stored(), before);
    }

    void summaryRowsAndFreshListActOnNothing()
    {
        auto f = open(QStringLiteral("FC_10"));
        QVERIFY(f);
        const QStringList before = stored();
        // Right after the refresh, then on a day's subtotal, then on the total row.
        for (int row : {-1, 4, 8}) {
            if (row > 0)
                f->ms->setCurrent(row);
            f->cmd_edt->click();
            f->cmd_del->click();
        }
        // None of the six clicks gives a message or a dialog.
        QCOMPARE(ui().texts(), QStringList{});
        QVERIFY(ui().shownModal.isEmpty());
        QCOMPARE(stored(), before);

        // Without the rights the refusal comes first, also on an empty list.
        m_db->login(QStringLiteral("통합관리"), QStringLiteral("10000"), QStringLiteral("kim"));
        f->t_date1->setDate(QDate(2020, 1, 1));
        f->t_date2->setDate(QDate(2020, 1, 31));
        f->cmd_fnd->click();
        QCOMPARE(f->ms->rows(), 0);
        f->cmd_add->click();
        f->cmd_edt->click();
        f->cmd_del->click();
        QCOMPARE(ui().texts(), (QStringList{kNotAllowed, kNotAllowed, kNotAllowed}));
    }

    void deletes_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("idx");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QString>("question");

        // The question names the row's date and item, separated by blank lines of CRLF pairs.
        QTest::newRow("a receipt alone") << "FC_10" << "1" << "kim" << QStringList{"1"}
                                         << "[입고일자]2026-03-02\r\n\r\n[입고품목]M-1\r\n\r\n"
                                            "선택하신 입고내역을 정말로 삭제하시겠습니까?";
        // Deleting production receipt 8 also removes component issue 9, which points at it by pdx.
        QTest::newRow("a production receipt with its component issue")
            << "FC_11" << "8" << "kim" << QStringList{"8", "9"}
            << "[입고일자]2026-03-05\r\n\r\n[입고품목]P-1\r\n\r\n선택하신 입고내역을 정말로 삭제하시겠습니까?";
        // Deleting transfer issue 6 also removes its receipt half 7, which points at it by rdx.
        QTest::newRow("a transfer's issue half with its receipt half")
            << "FD_10" << "6" << "kim" << QStringList{"6", "7"}
            << "[출고일자]2026-03-05\r\n\r\n[출고품목]M-1\r\n\r\n선택하신 출고내역을 정말로 삭제하시겠습니까?";
        QTest::newRow("an issue alone") << "FD_10" << "10" << "kim" << QStringList{"10"}
                                        << "[출고일자]2026-03-02\r\n\r\n[출고품목]M-2\r\n\r\n"
                                           "선택하신 출고내역을 정말로 삭제하시겠습니까?";
        // chief, unlike kim or Chief, may delete a correction.
        QTest::newRow("chief, a correction") << "FC_10" << "5" << "chief" << QStringList{"5"}
                                             << "[입고일자]2026-03-05\r\n\r\n[입고품목]M-2\r\n\r\n"
                                                "선택하신 입고내역을 정말로 삭제하시겠습니까?";
    }
    void deletes()
    {
        QFETCH(QString, form);
        QFETCH(QString, idx);
        QFETCH(QString, user);
        QFETCH(QStringList, gone);
        QFETCH(QString, question);

        m_db->login(QStringLiteral("통합관리"), QStringLiteral("11111"), user);
        auto f = open(form);
        QVERIFY(f);
        QStringList expected = stored();

        // No keeps the row.
        ui().answers = {false};
        selectRow(f->ms, MovementList::ColIdx, idx);
        f->cmd_del->click();
        QCOMPARE(ui().texts(), QStringList{question});
        QCOMPARE(stored(), expected);

        // After clear() the same question is asked again and this time the delete goes ahead.
        ui().clear();
        selectRow(f->ms, MovementList::ColIdx, idx);
        f->cmd_del->click();
        QCOMPARE(ui().texts(), QStringList{question});
        // Linked rows go with the selected one.
        for (const QString& i : gone)
            expected.removeOne(i);
        QCOMPARE(stored(), expected);
        // The list is read again.
        QVERIFY(!column(f->ms, MovementList::ColIdx).contains(idx));
    }

    void addOpensTheDialogOnTheListsLocation()
    {
        auto f = open(QStringLiteral("FC_10"), kSecond);
        QVERIFY(f);
        f->cmd_add->click();
        auto* d = ui().lastShown<EntryDialog>();
        QVERIFY(d);
        QCOMPARE(d->objectName(), QStringLiteral("FC_10_add1"));
        QCOMPARE(d->windowTitle(), QStringLiteral("FC_10"));
        // The dialog offers only the list's location, here the second one.
        QCOMPARE(comboItems(d->t_location), QStringList{kSecond});
        // t_chk holds the mode, add here and edt in the edit dialog; t_act starts empty.
        QCOMPARE(d->t_chk->text(), QStringLiteral("add"));
        QVERIFY(d->t_act->text().isEmpty());
        d->close();
    }

    // The dialog starts from the stored row, so a remark-only edit keeps the figures the
    // list shows rounded.
    void editKeepsTheStoredFigures_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("idx");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("stock");

        // M-1 over every location: 7.4, at the list's location 3.4.
        QTest::newRow("material receipt") << "FC_10" << "1" << "ipt_mon" << "1,001" << 1000.5 << "7";
        QTest::newRow("material issue") << "FD_10" << "11" << "cht_mon" << "1,200" << 1200.4 << "7";
    }
    void editKeepsTheStoredFigures()
    {
        QFETCH(QString, form);
        QFETCH(QString, idx);
        QFETCH(QString, price);
        QFETCH(QString, shown);
        QFETCH(double, stored);
        QFETCH(QString, stock);

        // No places for quantity or money, so 1000.5 shows as 1,001 and 1200.4 as 1,200.
        m_db->ctx().cfg_dot_cnt = 0;
        m_db->ctx().cfg_dot_mon = 0;
        m_db->setClosingDate(QStringLiteral("2026-02-28"));
        auto f = open(form);
        QVERIFY(f);
        selectRow(f->ms, MovementList::ColIdx, idx);
        QCOMPARE(f->ms->text(f->ms->row(), MovementList::ColMon), shown);
        f->cmd_edt->click();
        auto* d = ui().lastShown<EntryDialog>();
        QVERIFY(d);
        QCOMPARE(d->objectName(), form + QStringLiteral("_edt"));
        QCOMPARE(d->windowTitle(), form);
        QCOMPARE(d->t_chk->text(), QStringLiteral("edt"));
        QCOMPARE(d->t_idx->text(), idx);
        QCOMPARE(comboItems(d->t_location), QStringList{kHome});
        // M-1 received 10 - 1.6 + 4 + 1 + 1 = 14.4 and issued 4 + 4 - 1 = 7, leaving 7.4, shown at
        // no places.
        QCOMPARE(d->t_now->text(), stock);
        d->t_big->setText(QStringLiteral("단가 확인"));
        // Only the remark changed; the price read back must still be the stored value, not the
        // rounded one on the list.
        d->save();
        const QString sql = QStringLiteral("SELECT %1 FROM TC1 WHERE idx = ?").arg(price);
        QCOMPARE(m_db->scalar(sql, {idx.toInt()}).toDouble(), stored);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT big FROM TC1 WHERE idx = ?"), {idx.toInt()}).toString(),
                 QStringLiteral("단가 확인"));
        // Closing after the save lists again.
        selectRow(f->ms, MovementList::ColIdx, idx);
        QCOMPARE(f->ms->text(f->ms->row(), MovementList::ColBig), QStringLiteral("단가 확인"));
    }

    void editOfARowGoneMeanwhile()
    {
        auto f = open(QStringLiteral("FC_10"));
        QVERIFY(f);
        // Another connection deletes row 1 after the list was filled, so the grid still shows it.
        QCOMPARE(m_db->another()->exec(QStringLiteral("DELETE FROM TC1 WHERE idx = 1")), 1);
        selectRow(f->ms, MovementList::ColIdx, QStringLiteral("1"));
        f->cmd_edt->click();
        // Edit finds the row gone, opens no dialog and the list is read again without it.
        QCOMPARE(ui().texts(), QStringList{"수정할 자료가 존재하지 않습니다!"});
        QVERIFY(ui().shownModal.isEmpty());
        QVERIFY(!column(f->ms, MovementList::ColIdx).contains(QStringLiteral("1")));
    }

    void rowClosedAfterTheRefreshIsKept()
    {
        auto f = open(QStringLiteral("FC_10"));
        QVERIFY(f);
        const QStringList before = stored();
        auto other = m_db->another();
        // Another connection closes row 1 after the refresh, while the grid still shows it open.
        QCOMPARE(other->exec(QStringLiteral("UPDATE TC1 SET mgm = 'Y' WHERE idx = 1")), 1);
        other.reset();
        selectRow(f->ms, MovementList::ColIdx, QStringLiteral("1"));
        f->cmd_del->click();
        // Two messages, the last the closed refusal: the refusal rests on the row as stored now,
        // not as the grid listed it.
        QCOMPARE(ui().texts().size(), 2);
        QCOMPARE(ui().last(), QStringLiteral("마감된 자료는 삭제할 수 없습니다!"));
        QCOMPARE(stored(), before);
        // The list shows the row as it is now.
        selectRow(f->ms, MovementList::ColIdx, QStringLiteral("1"));
        QCOMPARE(f->ms->text(f->ms->row(), MovementList::ColMgm), QStringLiteral("Y"));
    }
};

QTEST_MAIN(TstMovementList)
#include "tst_movement_list.moc"
