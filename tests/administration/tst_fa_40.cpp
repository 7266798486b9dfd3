#include "administration/fa_40.h"
#include "common/grid.h"
#include "common/text.h"
#include "form_helpers.h"
#include "test_db.h"
#include "twin_keys.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <xlsxwriter.h>

namespace {

// A material sheet (kind, code, name in A-C, unit in E, from row 3), one row per code.
QString writeItems(const QString& path, const QStringList& codes)
{
    lxw_workbook* wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    int row = 2;
    for (const QString& cod : codes) {
        worksheet_write_string(ws, row, 0, "볼트", nullptr);
        worksheet_write_string(ws, row, 1, cod.toUtf8().constData(), nullptr);
        worksheet_write_string(ws, row, 2, ("twin " + cod).toUtf8().constData(), nullptr);
        worksheet_write_string(ws, row, 4, "EA", nullptr);
        ++row;
    }
    return workbook_close(wb) == LXW_NO_ERROR ? path : QString();
}

} // namespace

class TstFA_40 : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDb> m_db;

    QString item(const QString& cod)
    {
        Recordset r;
        m_db->db().query("SELECT lev, gbn, nam, kyu, ipt, cht, stc, big FROM TB2 WHERE cod = ?", {cod}, &r);
        QStringList out;
        for (const char* c : {"lev", "gbn", "nam", "kyu"})
            out << r.text(c);
        for (const char* c : {"ipt", "cht", "stc"})
            out << plainNum(r.number(c));
        out << r.text("big");
        return out.join('|');
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        m_db->ctx().cfg_dot_mon = 2;
        m_db->ctx().cfg_dot_cnt = 0;
        m_db->addItems({{0, "old", "M2", "old", "spec", "EA", 1, 2, 3, "memo"},
                        {1, "p", "P1", "prod", "", "EA", 0, 0, 0, ""}});
        m_db->addBom({{"P1", "M2", 2}});
    }
    void cleanup()
    {
        flushDeletes();
        m_db.reset();
    }

    // Negative, non-numeric and too large figures and a code of the other level are marked.
    void loadMarks()
    {
        FA_40 f(m_db->ctx());
        f.loadFrom(fixture("admin/items_bad.xlsx"));
        QCOMPARE(rowTexts(f.ms, 1, 3), (QStringList{"●|볼트|M5", "●|볼트|M6", "●|볼트|M7", "●|볼트|P1"}));
        QCOMPARE(f.ms->text(1, 7), QStringLiteral("-5"));
        QCOMPARE(f.ms->text(2, 8), QStringLiteral("abc"));
    }

    // Figures stored as read, shown rounded; an empty figure is 0; an update blanks an
    // empty specification; a second save inserts nothing; bill-of-materials lines stay.
    void saveUpdatesAndInserts()
    {
        FA_40 f(m_db->ctx());
        f.loadFrom(fixture("admin/items.xlsx"));
        QCOMPARE(f.ms->text(1, 7), QStringLiteral("12.35"));
        QCOMPARE(f.ms->text(2, 7), QStringLiteral("0.00"));
        QCOMPARE(f.ms->text(2, 8), QStringLiteral("1,000.00"));
        // M3 has no name: the row is not taken.
        QCOMPARE(column(f.ms, 3), (QStringList{"M1", "M2"}));
        for (int pass = 0; pass < 2; ++pass) {
            m_db->ui().clear();
            f.cmd_add->click();
            QCOMPARE(m_db->ui().last(), QStringLiteral("프로그램이 자료를 처리하였습니다!"));
        }
        QCOMPARE(item("M1"), QStringLiteral("0|볼트|볼트 M8||12.345|0|3|new"));
        QCOMPARE(item("M2"), QStringLiteral("0|너트|너트||0|1000|0|"));
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM TB2").toInt(), 3);
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM LK1").toInt(), 1);
    }

    // Prices and target stocks with more places than the settings show, each stored as
    // the sheet holds it, from either kind of workbook.
    void figuresStoredAsWritten_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << "admin/items_digits.xlsx";
        QTest::newRow("xls") << "admin/items_digits.xls";
    }
    void figuresStoredAsWritten()
    {
        QFETCH(QString, file);
        FA_40 f(m_db->ctx());
        f.loadFrom(fixture(file));
        QCOMPARE(column(f.ms, 3), (QStringList{"D1", "D2", "D3"}));
        QCOMPARE(column(f.ms, 1), (QStringList{"", "", ""}));
        f.cmd_add->click();
        QCOMPARE(m_db->ui().last(), QStringLiteral("프로그램이 자료를 처리하였습니다!"));
        QStringList stored;
        Recordset r;
        m_db->db().query("SELECT cod, ipt, cht, stc FROM TB2 WHERE cod LIKE 'D%' ORDER BY cod", {}, &r);
        for (; !r.eof(); r.next()) {
            QStringList row{r.text("cod")};
            for (const char* c : {"ipt", "cht", "stc"})
                row << QString::number(r.number(c), 'g', QLocale::FloatingPointShortest);
            stored << row.join('|');
        }
        QCOMPARE(stored, (QStringList{"D1|1.23456789012345|1.2e-11|0.123456789012345",
                                      "D2|1.2e-11|0.123456789012345|1.23456789012345",
                                      "D3|0.123456789012345|1.23456789012345|1.2e-11"}));
    }

    // A sheet longer than a run of rows is written in several runs. A row the database
    // refuses in a later run (its code taken by a product after the sheet was read) is
    // reported with its own line and nothing of the earlier runs is kept; without it
    // every row is written, and a second save updates them.
    void saveInRuns()
    {
        FA_40 f(m_db->ctx());
        f.loadFrom(fixture("admin/items.xlsx"));
        const int base = f.ms->rows();
        for (int i = 0; i < 150; ++i)
            f.ms->addRow({"", "", "볼트", QString("X%1").arg(i, 3, 10, QChar('0')), QString("n%1").arg(i), "", "EA",
                          "", "", "", "", QString::number(i), "2.5", "0"});
        m_db->addItems({{1, "p", "x120", "taken", "", "EA", 0, 0, 0, ""}});
        f.cmd_add->click();
        QCOMPARE(m_db->ui().last(), QStringLiteral("프로그램이 자료를 처리하지 못하였습니다!"));
        QVERIFY2(f.la_inf->text().startsWith(QString("(%1)라인에서 오류가 발생하였습니다!").arg(base + 120)),
                 qPrintable(f.la_inf->text()));
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM TB2").toInt(), 3);

        f.ms->removeRow(base + 120);
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1)
                f.ms->setText(base + 30, 11, "7.25");
            m_db->ui().clear();
            f.cmd_add->click();
            QCOMPARE(m_db->ui().last(), QStringLiteral("프로그램이 자료를 처리하였습니다!"));
        }
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM TB2").toInt(), 3 + 1 + 149);
        QCOMPARE(item("X000"), QStringLiteral("0|볼트|n0||0|2.5|0|"));
        QCOMPARE(item("X030"), QStringLiteral("0|볼트|n30||7.25|2.5|0|"));
        QCOMPARE(item("X149"), QStringLiteral("0|볼트|n149||149|2.5|0|"));
        QCOMPARE(item("M1"), QStringLiteral("0|볼트|볼트 M8||12.345|0|3|new"));
    }

    // Two codes the database holds apart are two materials, however alike they look, and
    // one it holds apart from a product's code is no product's; held as one, a sheet
    // naming both names one twice, and the other level's code is taken.
    void twinCodes_data() { addTwinRows(); }
    void twinCodes()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, joined);
        const bool one = twinsJoined(*m_db, a, b, joined);
        QTemporaryDir dir;
        const QString named = QStringLiteral("SELECT cod, nam FROM TB2 WHERE nam LIKE 'twin%' ORDER BY nam");
        {
            FA_40 f(m_db->ctx());
            f.loadFrom(writeItems(dir.filePath(QStringLiteral("both.xlsx")), {a, b}));
            QCOMPARE(column(f.ms, 1), (QStringList{"", ""}));
            f.cmd_add->click();
            if (one) {
                QCOMPARE(m_db->ui().texts(), QStringList{"[" + a + "]중복된 품목코드가 존재합니다!"});
                QCOMPARE(m_db->rows(named), QStringList{});
            } else {
                QCOMPARE(m_db->ui().last(), QStringLiteral("프로그램이 자료를 처리하였습니다!"));
                QCOMPARE(m_db->rows(named), (QStringList{a + "|twin " + a, b + "|twin " + b}));
            }
        }
        m_db->exec(QStringLiteral("DELETE FROM TB2 WHERE nam LIKE 'twin%'"));
        m_db->addItems({{.lev = 1, .gbn = "p", .cod = a, .nam = "product"}});
        m_db->ui().clear();
        FA_40 f(m_db->ctx());
        f.loadFrom(writeItems(dir.filePath(QStringLiteral("other.xlsx")), {b, QStringLiteral("M9")}));
        QStringList rows = rowTexts(f.ms, 1, 3);
        rows.sort();
        QStringList expected{QString(one ? "●" : "") + "|볼트|" + b, "|볼트|M9"};
        expected.sort();
        QCOMPARE(rows, expected);
    }

    void productsAtTheirLevel()
    {
        FA_41 f(m_db->ctx());
        QCOMPARE(f.objectName(), QStringLiteral("FA_41"));
        f.loadFrom(fixture("admin/items_bad.xlsx"));
        // P1 is a product here; M5, M6 still carry their bad figures.
        QCOMPARE(rowTexts(f.ms, 1, 3), (QStringList{"●|볼트|M5", "●|볼트|M6", "●|볼트|M7", "|볼트|P1"}));
    }
};

QTEST_MAIN(TstFA_40)
#include "tst_fa_40.moc"
