/*
 * Loads a stored issue line into the material or product edit dialog and changes the partner, the
 * quantity or the picked item as each test row asks. It then checks either the row rewritten in
 * TC1, or the refusal message with its focus and the unchanged row. init stores the same line,
 * 2.25 at 10.4 for 23.4, as number 7 for M1 and 8 for P1.
 */
#include "form_helpers.h"
#include "issuing/fd_10_edt.h"
#include "issuing/fd_11_edt.h"
#include "test_db.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

// The issue edits of both levels: which partners an edit keeps, the kind following the
// sign, the stored figures kept when only the remark changes, and the figures shown
// (price 10.4 shows as 10) ruling once a figure or the item changes.
class TstFd10Edt : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login(QStringLiteral("통합관리"), QStringLiteral("11111"), QStringLiteral("kim"));
        // One decimal for quantities and none for prices, so the loaded 2.25 shows as 2.3 and 10.4
        // as 10.
        m_db->ctx().cfg_dot_cnt = 1;
        m_db->ctx().cfg_dot_mon = 0;
        m_db->setClosingDate(QStringLiteral("2020-01-01"));
        m_db->addPartners(
            {{"A", "매입입고", "Sup"}, {"A", "매출출고", "Cus"}, {"A", "관리그룹", "Store"}, {"A", "관리그룹", "Yard"}});
        m_db->addItems({{.lev = 0, .gbn = "볼트", .cod = "M1", .nam = "M1"},
                        {.lev = 1, .gbn = "제품", .cod = "P1", .nam = "P1"}});
        for (const auto& [idx, cod] : {std::pair{7, "M1"}, std::pair{8, "P1"}})
            m_db->addMovement({.idx = idx, .grp = "Store", .chk = "출고", .gbn = "정상", .dat = "2024-03-01", .cst = "Cus",
                               .cod = cod, .cnt = 2.25, .mon = 10.4, .tot = 23.4, .big = "old", .usr = "x"});
    }
    void cleanup()
    {
        delete m_dialog;
        flushDeletes();
        m_db.reset();
    }

    void update_data()
    {
        QTest::addColumn<bool>("products");
        QTest::addColumn<QString>("partner"); // empty: as loaded
        QTest::addColumn<QString>("cnt");     // empty: as loaded
        QTest::addColumn<QString>("picked");  // the price the item picker proposes; empty: no pick
        QTest::addColumn<QString>("result");  // the stored row, or the refusal
        // Only the remark changed: the stored 2.25, 10.4 and 23.4 stay, while big and usr take the
        // new remark and the logged-in user.
        QTest::newRow("materials, remark only") << false << "" << "" << "" << "정상|Cus|2.25|10.4|23.4|new|kim";
        QTest::newRow("products, remark only") << true << "" << "" << "" << "정상|Cus|2.25|10.4|23.4|new|kim";
        // The typed -2 works with the shown price: -2 × 10 = -20, and the minus makes the kind 반입.
        QTest::newRow("taken back") << false << "" << "-2" << "" << "반입|Cus|-2|10|-20|new|kim";
        QTest::newRow("products, positive") << true << "" << "3" << "" << "정상|Cus|3|10|30|new|kim";
        // Picking the item counts as a change, so the shown 2.3 and 10 are stored and 2.3 × 10 =
        // 23.
        QTest::newRow("item picked, price reads as loaded") << false << "" << "" << "10" << "정상|Cus|2.3|10|23|new|kim";
        // -0.7 × 12.5 = -8.75, stored as -9 with no decimals for amounts.
        QTest::newRow("item picked, quantity typed") << true << "" << "-0.7" << "12.5" << "반입|Cus|-0.7|12.5|-9|new|kim";
        // 0.04 shows as 0.0 with one decimal and is refused like 0; 100,000,000,000 × 10 is past
        // the amount limit and is refused at the price.
        QTest::newRow("quantity shows as 0") << false << "" << "0.04" << "" << "출고수량이 올바르지 않습니다!";
        QTest::newRow("amount past the limit") << false << "" << "100,000,000,000" << "" << "출고단가가 올바르지 않습니다!";
        QTest::newRow("storage location") << false << "Yard" << "" << "" << "등록된 거래처정보를 확인하지 못하였습니다!";
        QTest::newRow("supplier") << true << "Sup" << "" << "" << "등록된 거래처정보를 확인하지 못하였습니다!";
    }
    void update()
    {
        QFETCH(bool, products);
        QFETCH(QString, partner);
        QFETCH(QString, cnt);
        QFETCH(QString, picked);
        QFETCH(QString, result);
        EntryDialog* d = products ? static_cast<EntryDialog*>(new FD_11_edt(m_db->ctx()))
                                  : static_cast<EntryDialog*>(new FD_10_edt(m_db->ctx()));
        showDialog(d, QStringLiteral("Store"));
        m_dialog = d;
        // Numbers seeded by init: 7 holds M1, 8 holds P1.
        const int idx = products ? 8 : 7;
        QCOMPARE(d->loadMovement(idx), Found::Row);
        QCOMPARE(d->t_cnt->text(), QStringLiteral("2.3"));
        if (!partner.isEmpty())
            d->t_cst->setText(partner);
        if (!picked.isEmpty()) {
            // The pick keeps the loaded kind, code and name and only proposes a price.
            PickedItem item;
            item.gbn = d->t_gbn->text();
            item.cod = d->t_cod->text();
            item.nam = d->t_nam->text();
            item.mon = picked;
            d->takeItem(item);
        }
        if (!cnt.isEmpty())
            d->t_cnt->setText(cnt);
        d->t_big->setText(QStringLiteral("new"));
        d->cmd_chk->click();
        const QString stored =
            m_db->rows(QStringLiteral("SELECT gbn, cst, cht_cnt, cht_mon, cht_tot, big, usr FROM TC1 WHERE idx = ?"), {idx})
                .value(0);
        // A result containing '|' is the expected stored row; anything else is the expected
        // message.
        if (result.contains(QLatin1Char('|'))) {
            QCOMPARE(stored, result);
        } else {
            QCOMPARE(m_db->ui().last(), result);
            const QString box = result.contains(QStringLiteral("거래처")) ? "t_cst"
                                : result.contains(QStringLiteral("수량")) ? "t_cnt"
                                                                           : "t_mon";
            QCOMPARE(d->focusWidget()->objectName(), box);
            // A refusal leaves the row as seeded, old remark and user included.
            QCOMPARE(stored, QStringLiteral("정상|Cus|2.25|10.4|23.4|old|x"));
        }
    }

private:
    std::unique_ptr<TestDb> m_db;
    QPointer<QDialog> m_dialog;
};

QTEST_MAIN(TstFd10Edt)
#include "tst_fd_10_edt.moc"
