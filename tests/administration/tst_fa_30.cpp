#include "administration/fa_30.h"
#include "common/grid.h"
#include "data/text_match.h"
#include "form_helpers.h"
#include "test_db.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

class TstFA_30 : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDb> m_db;

    QString partner(const QString& name)
    {
        return m_db->scalar("SELECT chk || gbn || '|' || dam || '|' || tel || '|' || big FROM TB1 WHERE "
                                + textmatch::eq(m_db->db(), "nam"),
                            {name})
            .toString();
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        m_db->addPartners({{"B", "매출출고", "SUP", "x", "y", "z", "w"}, {"D", "관리그룹", "Store", "", "", "", ""}});
    }
    void cleanup()
    {
        flushDeletes();
        m_db.reset();
    }

    // Rows without a kind or a name are skipped; kinds other than the three partner kinds
    // and a location's name are marked.
    void loadMarks()
    {
        FA_30 f(m_db->ctx());
        f.loadFrom(fixture("admin/partners.xlsx"));
        QCOMPARE(rowTexts(f.ms, 1, 4), (QStringList{"●|관리그룹|Bad|", "|매출출고|New|", "●|매입매출|Store|",
                                                    "|매입입고|Sup|Lee"}));
        QCOMPARE(f.ms->text(4, 5), QStringLiteral("02-111")); // one special character dropped
        QCOMPARE(f.ms->text(4, 7), QStringLiteral("ok"));
        QCOMPARE(f.la_inf->text(), QStringLiteral("검색건수: 4건"));
        f.cmd_add->click();
        QCOMPARE(m_db->ui().last(), QStringLiteral("오류 데이터가 존재합니다!"));
    }

    void saveUpdatesAndInserts()
    {
        FA_30 f(m_db->ctx());
        f.loadFrom(fixture("admin/partners.xlsx"));
        // Only the good rows: drop the marked ones as a corrected sheet would.
        for (int r = f.ms->rows() - 1; r >= 1; --r)
            if (!f.ms->text(r, 1).isEmpty())
                f.ms->removeRow(r);
        for (int pass = 0; pass < 2; ++pass) {
            m_db->ui().clear();
            f.cmd_add->click();
            QCOMPARE(m_db->ui().texts(), (QStringList{"자료를 일괄처리하시겠습니까?", "프로그램이 자료를 처리하였습니다!"}));
        }
        // The stored spelling stays; every other field is the sheet's, empty ones blanked.
        QCOMPARE(partner("Sup"), QStringLiteral("A매입입고|Lee|02-111|ok"));
        QCOMPARE(m_db->scalar("SELECT nam FROM TB1 WHERE nam = 'SUP'").toString(), QStringLiteral("SUP"));
        QCOMPARE(partner("New"), QStringLiteral("B매출출고|||"));
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM TB1").toInt(), 3);
    }

    // A sheet longer than a run of rows is written in several runs. A row refused in a
    // later run (a name that became a location after the sheet was read) is reported with
    // its own line and nothing of the earlier runs is kept; without it every row is
    // written, and a second save updates them.
    void saveInRuns()
    {
        FA_30 f(m_db->ctx());
        f.loadFrom(fixture("admin/partners.xlsx"));
        for (int r = f.ms->rows() - 1; r >= 1; --r)
            if (!f.ms->text(r, 1).isEmpty())
                f.ms->removeRow(r);
        const int base = f.ms->rows();
        for (int i = 0; i < 250; ++i)
            f.ms->addRow({"", "", i % 2 ? "매출출고" : "매입입고", QString("R%1").arg(i, 3, 10, QChar('0')),
                          QString("d%1").arg(i), "", "", ""});
        m_db->addLocations({"r200"});
        f.cmd_add->click();
        QCOMPARE(m_db->ui().last(), QStringLiteral("프로그램이 자료를 처리하지 못하였습니다!"));
        QCOMPARE(f.la_inf->text(), QString("(%1)라인에서 오류가 발생하였습니다![r200]관리그룹이므로 거래구분을 변경할 수 없습니다!")
                                       .arg(base + 200));
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM TB1").toInt(), 3);

        f.ms->removeRow(base + 200);
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1)
                f.ms->setText(base + 120, 4, "changed");
            m_db->ui().clear();
            f.cmd_add->click();
            QCOMPARE(m_db->ui().last(), QStringLiteral("프로그램이 자료를 처리하였습니다!"));
        }
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM TB1").toInt(), 3 + 1 + 249);
        QCOMPARE(partner("R000"), QStringLiteral("A매입입고|d0||"));
        QCOMPARE(partner("R120"), QStringLiteral("A매입입고|changed||"));
        QCOMPARE(partner("R249"), QStringLiteral("B매출출고|d249||"));
        QCOMPARE(partner("r200"), QStringLiteral("D관리그룹|||"));
        QCOMPARE(partner("SUP"), QStringLiteral("A매입입고|Lee|02-111|ok"));
    }

    // An error value (a failed formula) arrives empty: a row with one in its kind or name
    // is taken and marked, never saved as a partner "N/A"; one in a contact saves nothing
    // there.
    void errorCellsArriveEmpty_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << "admin/partners_errors.xlsx";
        QTest::newRow("xls") << "admin/partners_errors.xls";
    }
    void errorCellsArriveEmpty()
    {
        QFETCH(QString, file);
        FA_30 f(m_db->ctx());
        f.loadFrom(fixture(file));
        QStringList rows = rowTexts(f.ms, 1, 5);
        rows.sort();
        QCOMPARE(rows, (QStringList{"|매출출고|Good||", "●||Kind||", "●|매입입고|||"}));
        f.cmd_add->click();
        QCOMPARE(m_db->ui().last(), QStringLiteral("오류 데이터가 존재합니다!"));
        for (int r = f.ms->rows() - 1; r >= 1; --r)
            if (!f.ms->text(r, 1).isEmpty())
                f.ms->removeRow(r);
        m_db->ui().clear();
        f.cmd_add->click();
        QCOMPARE(m_db->ui().last(), QStringLiteral("프로그램이 자료를 처리하였습니다!"));
        QCOMPARE(partner("Good"), QStringLiteral("B매출출고|||x"));
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM TB1").toInt(), 3);
    }

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("reserved name") << "admin/partners_reserved.xlsx" << "(재고수정) 거래처명은 사용할 수 없는 명칭입니다!";
        QTest::newRow("names differing in case") << "admin/partners_dup.xlsx" << "[Kim]중복된 거래처명이 존재합니다!";
    }
    void saveRefusals()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        FA_30 f(m_db->ctx());
        f.loadFrom(fixture(file));
        f.cmd_add->click();
        QCOMPARE(m_db->ui().texts(), QStringList{message});
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM TB1").toInt(), 2);
    }
};

QTEST_MAIN(TstFA_30)
#include "tst_fa_30.moc"
