/*
 * Tests the movement listing FE_20 over nine movements fixed in init. mv fills location Store,
 * price 10 and total cnt × 10, so each case only states who, kind, date, partner, item and count.
 * open() sets the range to March 2024 and searches, which leaves out the April movement 11. The
 * listing cases then switch the radio option, the search field and text, search again and check
 * the idx column and the count label. Other tests check the account combo by login name, one row's
 * columns, the empty result and the form's catalog registration.
 */
#include "common/form_catalog.h"
#include "common/grid.h"
#include "shell/form_catalog_setup.h"
#include "stock/fe_20.h"
#include "form_helpers.h"
#include "test_db.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

// Movements of March 2024 entered by kim and lee; ZZ is no item.
class TstFE_20 : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDb> m_db;

    void mv(int idx, const char* usr, const char* chk, const char* gbn, const char* dat, const char* cst,
            const char* cod, double cnt, const char* big = "")
    {
        // tot is derived from cnt, so the negative counts give negative totals such as -10 for idx
        // 6.
        m_db->addMovement({.idx = idx, .grp = "Store", .chk = chk, .gbn = gbn, .dat = dat, .cst = cst, .cod = cod,
                           .cnt = cnt, .mon = 10, .tot = cnt * 10, .big = big, .usr = usr});
    }

    std::unique_ptr<FE_20> open()
    {
        auto f = std::make_unique<FE_20>(m_db->ctx());
        f->t_date1->setDate(QDate(2024, 3, 1));
        f->t_date2->setDate(QDate(2024, 3, 31));
        f->cmd_fnd->click();
        return f;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login(QStringLiteral("통합관리"), QStringLiteral("11111"), QStringLiteral("kim"));
        m_db->ctx().cfg_dot_cnt = 0;
        m_db->ctx().cfg_dot_mon = 0;
        // Inserted lee first, yet the chief's combo lists kim before lee, so order does not follow
        // insertion.
        for (const char* nam : {"lee", "kim"})
            m_db->exec(QStringLiteral("INSERT INTO TA2 (grp, nam) VALUES ('통합관리', ?)"), {QString::fromUtf8(nam)});
        m_db->addItems({{.lev = 0, .gbn = "A", .cod = "M1", .nam = "Bolt", .kyu = "M8", .dan = "EA", .big = "rusty"},
                        {.lev = 1, .gbn = "P", .cod = "P1", .nam = "Frame", .dan = "EA"}});
        mv(5, "kim", "입고", "정상", "2024-03-02", "Sup", "M1", 3, "first");
        mv(3, "kim", "출고", "이동", "2024-03-05", "Annex", "P1", 2);
        mv(4, "kim", "입고", "이동", "2024-03-05", "Store", "P1", 2);
        mv(6, "kim", "입고", "반출", "2024-03-06", "Sup", "M1", -1);
        mv(7, "kim", "출고", "반입", "2024-03-07", "Cus", "P1", -2);
        mv(8, "kim", "입고", "수정", "2024-03-08", "재고수정", "M1", -4);
        mv(9, "kim", "입고", "정상", "2024-03-09", "Sup", "ZZ", 1);
        mv(10, "lee", "입고", "정상", "2024-03-09", "Sup", "M1", 1);
        mv(11, "kim", "입고", "정상", "2024-04-01", "Sup", "M1", 1);
    }
    void cleanup()
    {
        flushDeletes();
        m_db.reset();
    }

    void accounts_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("accounts");
        QTest::newRow("an ordinary account") << "kim" << QStringList{"kim"};
        QTest::newRow("chief: himself first, then the others") << "chief" << QStringList{"chief", "kim", "lee"};
        // Only the exact name "chief" lists the other accounts.
        QTest::newRow("chief in other letter case is no administrator") << "Chief" << QStringList{"Chief"};
    }
    void accounts()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, accounts);
        m_db->login(QStringLiteral("통합관리"), QStringLiteral("11111"), user);
        FE_20 f(m_db->ctx());
        QCOMPARE(comboItems(f.t_gbn), accounts);
    }

    void listing_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("idx");
        QTest::newRow("all: both transfer halves by idx, no foreign code")
            << 0 << 0 << "" << "" << QStringList{"5", "3", "4", "6", "7", "8"};
        QTest::newRow("receipts") << 1 << 0 << "" << "" << QStringList{"5", "4", "6", "8"};
        QTest::newRow("issues") << 2 << 0 << "" << "" << QStringList{"3", "7"};
        // Option 3 takes the 반출/반입 rows 6 and 7 but not the negative 수정 row 8.
        QTest::newRow("returns, not a negative correction") << 3 << 0 << "" << "" << QStringList{"6", "7"};
        // The apostrophe is stripped and the box lower-cased to "sup", which still matches "Sup"
        // for rows 5 and 6.
        QTest::newRow("partner, cleaned") << 0 << 0 << "s'up" << "sup" << QStringList{"5", "6"};
        // "RUST" matches M1's item remark "rusty" regardless of case, so every M1 row in range
        // shows.
        QTest::newRow("item remark") << 0 << 1 << "RUST" << "RUST" << QStringList{"5", "6", "8"};
        QTest::newRow("movement remark") << 0 << 2 << "first" << "first" << QStringList{"5"};
    }
    void listing()
    {
        QFETCH(int, option);
        QFETCH(int, field);
        QFETCH(QString, search);
        QFETCH(QString, shown);
        QFETCH(QStringList, idx);
        auto f = open();
        f->t_chk->setCurrentIndex(field);
        f->t_ser->setText(search);
        f->op[option]->setChecked(true);
        f->cmd_fnd->click();
        QCOMPARE(f->t_ser->text(), shown);
        QCOMPARE(column(f->ms, 0), idx);
        QCOMPARE(f->la_inf->text(), QStringLiteral("검색건수: %1건").arg(idx.size()));
    }

    void rowsAndColumns()
    {
        auto f = open();
        // Entry 3 is the fourth row, idx 6, and the hidden idx column is not part of the text.
        QCOMPARE(rowTexts(f->ms, 1, 14).at(3),
                 QStringLiteral("입고|N|반출|2024-03-06|Sup|A|M1|Bolt|M8|EA|-1|10|-10|"));
        QCOMPARE(f->ms->text(0, 11), QStringLiteral("수불수량"));
        QCOMPARE(f->ms->colWidth(0), 0);
        // This listing has no location filter.
        QVERIFY(!f->t_location);

        // A start after the end finds nothing and shows the empty-result message.
        f->t_date1->setDate(QDate(2024, 4, 2));
        f->cmd_fnd->click();
        QCOMPARE(f->ms->rows(), 0);
        QCOMPARE(f->la_inf->text(), QStringLiteral("검색 또는 등록된 자료가 존재하지 않습니다!"));

        // FE_20 must also be reachable by its name through the form catalog.
        FormCatalog catalog;
        registerForms(catalog);
        std::unique_ptr<QWidget> w(catalog.makeList(QStringLiteral("FE_20"), m_db->ctx()));
        QVERIFY(qobject_cast<FE_20*>(w.get()));
    }
};

QTEST_MAIN(TstFE_20)
#include "tst_fe_20.moc"
