#include "administration/fa_50.h"
#include "common/grid.h"
#include "master/fb_20.h"
#include "form_helpers.h"
#include "test_db.h"
#include "twin_keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <xlsxwriter.h>

namespace {

struct CountLine {
    const char* cod;
    const char* count; // empty: no cell; a number text is written as a number
};

// A count sheet as the item lists lay it out, written where the test says.
QString writeCount(const QString& path, const char* location, const QList<CountLine>& lines)
{
    lxw_workbook* wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    worksheet_write_string(ws, 0, 0, "[전체자재리스트] 실사재고및전산재고조정용", nullptr);
    worksheet_write_string(ws, 0, 6, location, nullptr);
    worksheet_write_string(ws, 1, 1, "코드", nullptr);
    worksheet_write_string(ws, 1, 5, "실사재고", nullptr);
    int row = 2;
    for (const CountLine& l : lines) {
        worksheet_write_string(ws, row, 1, l.cod, nullptr);
        bool number = false;
        const double v = QString::fromUtf8(l.count).toDouble(&number);
        if (number)
            worksheet_write_number(ws, row, 5, v, nullptr);
        else if (*l.count)
            worksheet_write_string(ws, row, 5, l.count, nullptr);
        ++row;
    }
    return workbook_close(wb) == LXW_NO_ERROR ? path : QString();
}

// Data rows as "ERR|code|count|stock|difference".
QStringList figures(const Grid* ms)
{
    QStringList out;
    for (int r = 1; r < ms->rows(); ++r)
        out << QStringList{ms->text(r, 1), ms->text(r, 3), ms->text(r, 8), ms->text(r, 9), ms->text(r, 10)}.join('|');
    return out;
}

} // namespace

class TstFa50 : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        m_db->ctx().cfg_dot_cnt = 1;
        m_db->ctx().cfg_dot_mon = 2;
        m_db->addPartners({{"A", "관리그룹", "WH-A"}, {"A", "관리그룹", "제2창고"}});
        const struct {
            int lev;
            const char* cod;
            double ipt;
        } items[] = {{0, "M1", 100}, {0, "M2", 250.5}, {0, "M3", 10}, {0, "M4", 1}, {0, "M5", 2}, {1, "P1", 3000}};
        for (const auto& it : items)
            m_db->addItems({{.lev = it.lev, .gbn = "원자재", .cod = it.cod, .nam = QStringLiteral("품목 ") + it.cod,
                             .dan = "EA", .ipt = it.ipt}});
        const struct {
            const char* grp;
            const char* dat;
            const char* cod;
            double in, out;
        } moves[] = {
            {"WH-A", "2026-02-01", "M1", 12, 0},  {"WH-A", "2026-02-15", "M1", 0, 2},
            {"제2창고", "2026-02-01", "M1", 50, 0}, {"WH-A", "2026-02-01", "M2", 5, 0},
            {"WH-A", "2026-02-20", "m2", 1, 0},   {"WH-A", "2026-03-10", "M2", 100, 0},
            {"WH-A", "2026-02-01", "M4", 2.06, 0}, {"WH-A", "2026-02-01", "M5", 4, 0},
            {"WH-A", "2026-02-01", "P1", 9, 0},
        };
        int idx = 0;
        for (const auto& m : moves)
            m_db->addMovement({.idx = ++idx, .grp = m.grp, .chk = m.in ? "입고" : "출고", .gbn = "정상", .dat = m.dat,
                               .cst = "공급사", .cod = m.cod, .cnt = m.in ? m.in : m.out});
        m_db->setClosingDate(QStringLiteral("2026-01-31"));
    }
    void cleanup()
    {
        delete m_form;
        m_form = nullptr;
        m_db.reset();
    }

    // Counted against computed: the grid shows both as rounded, writes one correction per
    // difference, reads the stock again after the commit so a second save writes nothing.
    void countedStockIsCorrected_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << "count/count.xlsx";
        QTest::newRow("xls") << "count/count.xls";
    }
    void countedStockIsCorrected()
    {
        QFETCH(QString, file);
        FA_50* f = open(0);
        QCOMPARE(f->t_location->currentText(), QStringLiteral("대기중..."));
        load(f, fixture(file));
        QCOMPARE(f->t_location->currentText(), QStringLiteral("wh-a"));
        QCOMPARE(f->la_inf->text(), QStringLiteral("검색건수: 5건"));
        // m2 is the item M2; its movements spelt m2 count too; the one of 03-10 is later
        // than the adjustment. 12.34 counts as 12.3 and 2.06 in stock as 2.1.
        QCOMPARE(figures(f->ms), (QStringList{"|M1|7.0|10.0|-3.0", "|M2|0.0|6.0|-6.0", "|M3|1,200.0|0.0|1,200.0",
                                              "|M4|12.3|2.1|10.2", "|M5|4.0|4.0|0.0"}));
        QCOMPARE(f->ms->text(2, 7), QStringLiteral("250.50"));

        f->cmd_add->click();
        QCOMPARE(m_db->ui().texts(), (QStringList{"자료를 일괄처리하시겠습니까?", "프로그램이 자료를 처리하였습니다!"}));
        Recordset r;
        QCOMPARE(m_db->db().query(QStringLiteral("SELECT idx, grp, chk, mgm, gbn, dat, cst, cod, ipt_cnt, ipt_mon, ipt_tot,"
                                                 " cht_cnt, big, usr, fle FROM TC1 WHERE idx > 9 ORDER BY idx"),
                                  {}, &r),
                 Found::Row);
        QStringList written;
        for (; !r.eof(); r.next()) {
            QStringList row;
            for (int c = 0; c < 15; ++c)
                row << (c >= 8 && c <= 11 ? QString::number(r.value(c).toDouble()) : r.value(c).toString());
            written << row.join('|');
        }
        QCOMPARE(written, (QStringList{
                              "10|WH-A|입고|N|수정|2026-03-01|재고수정|M1|-3|100|-300|0|재고일괄조정처리|chief|",
                              "11|WH-A|입고|N|수정|2026-03-01|재고수정|M2|-6|250.5|-1503|0|재고일괄조정처리|chief|",
                              "12|WH-A|입고|N|수정|2026-03-01|재고수정|M3|1200|10|12000|0|재고일괄조정처리|chief|",
                              "13|WH-A|입고|N|수정|2026-03-01|재고수정|M4|10.2|1|10.2|0|재고일괄조정처리|chief|",
                          }));
        QCOMPARE(figures(f->ms), (QStringList{"|M1|7.0|7.0|0.0", "|M2|0.0|0.0|0.0", "|M3|1,200.0|1,200.0|0.0",
                                              "|M4|12.3|12.3|0.0", "|M5|4.0|4.0|0.0"}));
        QCOMPARE(f->la_inf->text(), QStringLiteral("프로그램으로 처리완료!"));

        m_db->ui().clear();
        f->cmd_add->click();
        QCOMPARE(m_db->ui().last(), QStringLiteral("프로그램이 자료를 처리하였습니다!"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TC1")).toInt(), 13);
    }

    // The sheet the material list writes comes back whole: every code matches, the
    // placeholder location stands in t_location and the empty counts are marked.
    void sheetOfTheMaterialList()
    {
        m_db->ui().answers.clear();
        auto* list = new FB_20(m_db->ctx());
        list->setWindowTitle(QStringLiteral("전체자재리스트"));
        list->show();
        list->c_stc->setChecked(true);
        QVERIFY2(!m_db->ui().opened.isEmpty(), qPrintable(m_db->ui().last()));
        const QString path = m_db->ui().opened.last();
        delete list;

        FA_50* f = open(0);
        load(f, path);
        QCOMPARE(f->t_location->currentText(), QStringLiteral("(관리그룹)"));
        QCOMPARE(column(f->ms, 3), (QStringList{"M1", "M2", "M3", "M4", "M5"}));
        QCOMPARE(column(f->ms, 1), QStringList(5, QStringLiteral("●")));
        QCOMPARE(column(f->ms, 9), QStringList(5, QStringLiteral("0.0"))); // no movement at "(관리그룹)"
    }

    // Rows a check marks, in each form; a marked row keeps what it could fill.
    void marks_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("shown"); // ERR|code|count|stock|difference
        QTest::newRow("material") << 0 << " M1 " << "7" << "|M1|7.0|10.0|-3.0";
        QTest::newRow("product in materials") << 0 << "P1" << "1" << "●|P1|1.0||";
        QTest::newRow("special character kept") << 0 << "#M1" << "1" << "●|#M1|1.0||";
        QTest::newRow("no count") << 0 << "M1" << "" << "●|M1||10.0|";
        QTest::newRow("count not a number") << 0 << "M1" << "abc" << "●|M1|abc|10.0|";
        QTest::newRow("product") << 1 << "p1" << "5" << "|P1|5.0|9.0|-4.0";
        QTest::newRow("material in products") << 1 << "M1" << "1" << "●|M1|1.0||";
    }
    void marks()
    {
        QFETCH(int, level);
        QFETCH(QString, code);
        QFETCH(QString, count);
        QFETCH(QString, shown);
        const QByteArray cod = code.toUtf8();
        const QByteArray cnt = count.toUtf8();
        FA_50* f = open(level);
        load(f, writeCount(m_dir.filePath(QStringLiteral("marks.xlsx")), "WH-A", {{cod.constData(), cnt.constData()}}));
        QCOMPARE(figures(f->ms), QStringList{shown});
    }

    // The form's own checks, after the frame's and before the question.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("closing"); // empty: none on record
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        const QString ask = QStringLiteral("자료를 일괄처리하시겠습니까?");
        QTest::newRow("closing day passes") << "WH-A" << "2026-01-31" << "2026-01-31" << ask;
        QTest::newRow("day before") << "WH-A" << "2026-01-31" << "2026-01-30"
                                    << "처리일자는 마감처리일자보다 이후로 설정되어야 합니다!";
        QTest::newRow("no closing date") << "WH-A" << "" << "2026-03-01" << "프로그램에서 일자유효성을 확인하지 못하였습니다!";
        QTest::newRow("placeholder location") << "(관리그룹)" << "2026-01-31" << "2026-03-01" << "관리그룹이 존재하지 않습니다!";
        QTest::newRow("a partner is no location") << "공급사" << "2026-01-31" << "2026-03-01" << "관리그룹이 존재하지 않습니다!";
    }
    void saveChecks()
    {
        QFETCH(QString, location);
        QFETCH(QString, closing);
        QFETCH(QString, date);
        QFETCH(QString, message);
        m_db->addPartners({{"A", "매입입고", "공급사"}});
        m_db->exec(QStringLiteral("DELETE FROM TA3"));
        if (!closing.isEmpty())
            m_db->setClosingDate(closing);
        FA_50* f = open(0);
        const QByteArray loc = location.toUtf8();
        load(f, writeCount(m_dir.filePath(QStringLiteral("checks.xlsx")), loc.constData(), {{"M1", "7"}}));
        f->t_date->setDate(QDate::fromString(date, QStringLiteral("yyyy-MM-dd")));
        m_db->ui().answers << false;
        f->cmd_add->click();
        QCOMPARE(m_db->ui().texts(), QStringList{message});
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TC1")).toInt(), 9);
    }

    // The stock is the stock on the adjustment date: another date recomputes it, and a
    // stock that cannot be read marks every row instead of reading as 0.
    void stockFollowsTheDate()
    {
        FA_50* f = open(0);
        load(f, writeCount(m_dir.filePath(QStringLiteral("date.xlsx")), "WH-A", {{"M2", "10"}, {"M5", "4"}}));
        QCOMPARE(figures(f->ms), (QStringList{"|M2|10.0|6.0|4.0", "|M5|4.0|4.0|0.0"}));
        f->t_date->setDate(QDate(2026, 3, 10));
        QCOMPARE(figures(f->ms), (QStringList{"|M2|10.0|106.0|-96.0", "|M5|4.0|4.0|0.0"}));
        f->t_date->setDate(QDate(2026, 1, 31));
        QCOMPARE(figures(f->ms), (QStringList{"|M2|10.0|0.0|10.0", "|M5|4.0|0.0|4.0"}));

        m_db->exec(QStringLiteral("ALTER TABLE TC1 RENAME TO TC1_away"));
        f->t_date->setDate(QDate(2026, 3, 1));
        QCOMPARE(figures(f->ms), (QStringList{"●|M2|10.0||", "●|M5|4.0||"}));
        QVERIFY2(f->la_inf->text().size() > 20, qPrintable(f->la_inf->text()));
        load(f, writeCount(m_dir.filePath(QStringLiteral("date.xlsx")), "WH-A", {{"M2", "10"}}));
        QCOMPARE(figures(f->ms), QStringList{"●|M2|10.0||"});
        QVERIFY2(f->la_inf->text().startsWith(QStringLiteral("검색건수: 1건 - ")), qPrintable(f->la_inf->text()));
        m_db->exec(QStringLiteral("ALTER TABLE TC1_away RENAME TO TC1"));
        f->t_date->setDate(QDate(2026, 3, 2));
        QCOMPARE(figures(f->ms), QStringList{"|M2|10.0|6.0|4.0"});
    }

    // A sheet's code names the item the database holds as the same key, and only that
    // one: of two codes it holds apart, each keeps its own stock and only the item counted
    // is corrected; a sheet naming both is no repeat. Held as one, the movements of either
    // spelling are the one item's stock, and a sheet naming both names it twice.
    void twinCodes_data() { addTwinRows(); }
    void twinCodes()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, joined);
        const bool one = twinsJoined(*m_db, a, b, joined);
        m_db->addItems({{.lev = 0, .gbn = "원자재", .cod = a, .nam = "a", .dan = "EA", .ipt = 2}});
        QCOMPARE(m_db->db().exec(QStringLiteral("INSERT INTO TB2 (lev, gbn, cod, nam, ipt) VALUES (0, '원자재', ?, 'b', 2)"),
                                 {b})
                     < 0,
                 one);
        m_db->addMovement({.idx = 20, .grp = "WH-A", .chk = "입고", .gbn = "정상", .dat = "2026-02-01", .cst = "공급사",
                           .cod = a, .cnt = 5});
        m_db->addMovement({.idx = 21, .grp = "WH-A", .chk = "입고", .gbn = "정상", .dat = "2026-02-01", .cst = "공급사",
                           .cod = b, .cnt = 7});
        const QByteArray ca = a.toUtf8();
        const QByteArray cb = b.toUtf8();
        const QString corrections = QStringLiteral("SELECT cod, ipt_cnt FROM TC1 WHERE idx > 21 ORDER BY idx");

        FA_50* f = open(0);
        load(f, writeCount(m_dir.filePath(QStringLiteral("one.xlsx")), "WH-A", {{ca.constData(), "4"}}));
        QCOMPARE(figures(f->ms), QStringList{one ? "|" + a + "|4.0|12.0|-8.0" : "|" + a + "|4.0|5.0|-1.0"});
        f->cmd_add->click();
        QCOMPARE(m_db->ui().last(), QStringLiteral("프로그램이 자료를 처리하였습니다!"));
        QCOMPARE(m_db->rows(corrections, {}, {1}), QStringList{a + (one ? "|-8" : "|-1")});
        m_db->exec(QStringLiteral("DELETE FROM TC1 WHERE idx > 21"));

        m_db->ui().clear();
        f = open(0);
        load(f, writeCount(m_dir.filePath(QStringLiteral("both.xlsx")), "WH-A",
                           {{ca.constData(), "4"}, {cb.constData(), "7"}}));
        if (!one)
            QCOMPARE(figures(f->ms), (QStringList{"|" + a + "|4.0|5.0|-1.0", "|" + b + "|7.0|7.0|0.0"}));
        f->cmd_add->click();
        if (one) {
            QCOMPARE(m_db->ui().texts(), QStringList{"[" + a + "]중복된 품목코드가 존재합니다!"});
            QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TC1 WHERE idx > 21")).toInt(), 0);
        } else {
            QCOMPARE(m_db->ui().last(), QStringLiteral("프로그램이 자료를 처리하였습니다!"));
            QCOMPARE(m_db->rows(corrections, {}, {1}), QStringList{a + "|-1"});
        }
    }

    // A correction the database refuses rolls the whole save back and names its grid row.
    void failureNamesTheRow()
    {
        m_db->refuseWrites(QStringLiteral("INSERT"), QStringLiteral("TC1"), QStringLiteral("NEW.cod = 'M3'"),
                           QStringLiteral("no"));
        FA_50* f = open(0);
        load(f, writeCount(m_dir.filePath(QStringLiteral("fail.xlsx")), "WH-A", {{"M3", "1"}, {"M1", "1"}, {"M2", "1"}}));
        f->cmd_add->click();
        QCOMPARE(m_db->ui().last(), QStringLiteral("프로그램이 자료를 처리하지 못하였습니다!"));
        QVERIFY2(f->la_inf->text().startsWith(QStringLiteral("(3)라인에서 오류가 발생하였습니다!")),
                 qPrintable(f->la_inf->text()));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TC1")).toInt(), 9);
        QCOMPARE(column(f->ms, 10), (QStringList{"-9.0", "-5.0", "1.0"}));
    }

    // A large sheet is written in runs of many rows. A row the database refuses in a later
    // run names its own line and keeps nothing; a run refused as a whole whose rows are
    // taken one by one leaves the movement numbers of a row-by-row save.
    void savesInRuns_data()
    {
        QTest::addColumn<QString>("refusedWhen");
        QTest::addColumn<QString>("line");
        QTest::newRow("saved whole") << QString() << QString();
        QTest::newRow("refused in the second run") << QStringLiteral("NEW.cod = 'N150'") << QStringLiteral("(150)");
        // Refused only by a statement of several rows (SQLite: the statement before it wrote
        // several; PostgreSQL: the first attempt only), so the run fails and its rows pass.
        QTest::newRow("run refused, rows taken")
            << (TestDb::postgres() ? QStringLiteral("NEW.cod = 'N150' AND nextval('once_only') = 1")
                                   : QStringLiteral("NEW.cod = 'N150' AND changes() > 1"))
            << QString();
    }
    void savesInRuns()
    {
        QFETCH(QString, refusedWhen);
        QFETCH(QString, line);
        constexpr int kRows = 250;
        QList<TestDb::Item> items;
        QList<QByteArray> codes;
        QList<QByteArray> counts;
        for (int i = 1; i <= kRows; ++i) {
            codes << QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0')).toUtf8();
            counts << QByteArray::number(i);
            items.push_back({.lev = 0, .gbn = "원자재", .cod = QString::fromUtf8(codes.last()), .nam = "품목",
                             .dan = "EA", .ipt = 2});
        }
        m_db->addItems(items);
        if (TestDb::postgres())
            m_db->exec(QStringLiteral("CREATE SEQUENCE once_only"));
        if (!refusedWhen.isEmpty())
            m_db->refuseWrites(QStringLiteral("INSERT"), QStringLiteral("TC1"), refusedWhen, QStringLiteral("no"));
        QList<CountLine> lines;
        // Written backwards: the grid sorts the rows by code, and the lines named are the grid's.
        for (int i = kRows - 1; i >= 0; --i)
            lines.push_back({codes[i].constData(), counts[i].constData()});
        FA_50* f = open(0);
        load(f, writeCount(m_dir.filePath(QStringLiteral("runs.xlsx")), "WH-A", lines));
        f->cmd_add->click();
        if (!line.isEmpty()) {
            QCOMPARE(m_db->ui().last(), QStringLiteral("프로그램이 자료를 처리하지 못하였습니다!"));
            QVERIFY2(f->la_inf->text().startsWith(line + QStringLiteral("라인에서 오류가 발생하였습니다!")),
                     qPrintable(f->la_inf->text()));
            QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TC1")).toInt(), 9);
            return;
        }
        QCOMPARE(m_db->ui().last(), QStringLiteral("프로그램이 자료를 처리하였습니다!"));
        // The nine movements of the fixture hold 1..9; the corrections follow in grid order.
        Recordset r;
        QCOMPARE(m_db->db().query(QStringLiteral("SELECT idx, cod, ipt_cnt, ipt_tot, chk, gbn FROM TC1 WHERE idx > 9"
                                                 " ORDER BY idx"),
                                  {}, &r),
                 Found::Row);
        QStringList written;
        QStringList expected;
        for (int i = 1; !r.eof(); r.next(), ++i) {
            written << QStringList{r.value(0).toString(), r.value(1).toString(),
                                   QString::number(r.value(2).toDouble()), QString::number(r.value(3).toDouble()),
                                   r.value(4).toString(), r.value(5).toString()}
                           .join('|');
            expected << QStringLiteral("%1|N%2|%3|%4|입고|수정").arg(9 + i).arg(i, 3, 10, QLatin1Char('0')).arg(i).arg(2 * i);
        }
        QCOMPARE(written.size(), kRows);
        QCOMPARE(written, expected);
    }

private:
    FA_50* open(int level)
    {
        delete m_form;
        m_form = new FA_50(m_db->ctx(), level);
        m_form->resize(1400, 800);
        m_form->show();
        m_form->t_date->setDate(QDate(2026, 3, 1));
        return m_form;
    }
    void load(FA_50* f, const QString& path)
    {
        QVERIFY(!path.isEmpty());
        m_db->ui().files << path;
        QTest::keyClick(f->t_ser, Qt::Key_Return);
        m_db->ui().clear();
    }

    std::unique_ptr<TestDb> m_db;
    QTemporaryDir m_dir;
    FA_50* m_form = nullptr;
};

QTEST_MAIN(TstFa50)
#include "tst_fa_50.moc"
