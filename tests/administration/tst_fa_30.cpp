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
