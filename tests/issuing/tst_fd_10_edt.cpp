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
// sign, and the stored figures kept when only the remark changes.
class TstFd10Edt : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login(QStringLiteral("통합관리"), QStringLiteral("11111"), QStringLiteral("kim"));
        m_db->ctx().cfg_dot_cnt = 1;
        m_db->ctx().cfg_dot_mon = 0;
        m_db->exec(QStringLiteral("INSERT INTO TA3 (dat, big) VALUES ('2020-01-01', '')"));
        const char* partners[][2] = {{"매입입고", "Sup"}, {"매출출고", "Cus"}, {"관리그룹", "Store"}, {"관리그룹", "Yard"}};
        for (const auto& p : partners)
            m_db->exec(QStringLiteral("INSERT INTO TB1 (chk, gbn, nam) VALUES ('A', ?, ?)"),
                       {QString::fromUtf8(p[0]), QString::fromUtf8(p[1])});
        m_db->exec(QStringLiteral("INSERT INTO TB2 (lev, gbn, cod, nam) VALUES (0, '볼트', 'M1', 'M1')"));
        m_db->exec(QStringLiteral("INSERT INTO TB2 (lev, gbn, cod, nam) VALUES (1, '제품', 'P1', 'P1')"));
        for (const char* row : {"7, 'M1'", "8, 'P1'"})
            m_db->exec(QStringLiteral("INSERT INTO TC1 (idx, cod, grp, chk, mgm, gbn, dat, cst, cht_cnt, cht_mon, "
                                      "cht_tot, big, usr) VALUES (%1, 'Store', '출고', 'N', '정상', '2024-03-01', 'Cus', "
                                      "2.25, 10.4, 23.4, 'old', 'x')")
                           .arg(QLatin1String(row)));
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
        QTest::addColumn<QString>("result");  // the stored row, or the refusal
        QTest::newRow("materials, remark only") << false << "" << "" << "정상|Cus|2.25|10.4|23.4|new|kim";
        QTest::newRow("products, remark only") << true << "" << "" << "정상|Cus|2.25|10.4|23.4|new|kim";
        QTest::newRow("taken back") << false << "" << "-2" << "반입|Cus|-2|10.4|-21|new|kim";
        QTest::newRow("products, positive") << true << "" << "3" << "정상|Cus|3|10.4|31|new|kim";
        QTest::newRow("storage location") << false << "Yard" << "" << "등록된 거래처정보를 확인하지 못하였습니다!";
        QTest::newRow("supplier") << true << "Sup" << "" << "등록된 거래처정보를 확인하지 못하였습니다!";
    }
    void update()
    {
        QFETCH(bool, products);
        QFETCH(QString, partner);
        QFETCH(QString, cnt);
        QFETCH(QString, result);
        EntryDialog* d = products ? static_cast<EntryDialog*>(new FD_11_edt(m_db->ctx()))
                                  : static_cast<EntryDialog*>(new FD_10_edt(m_db->ctx()));
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->t_location->addItem(QStringLiteral("Store"));
        m_db->ctx().ui().execModal(d);
        m_dialog = d;
        const int idx = products ? 8 : 7;
        QCOMPARE(d->loadMovement(idx), Found::Row);
        QCOMPARE(d->t_cnt->text(), QStringLiteral("2.3"));
        if (!partner.isEmpty())
            d->t_cst->setText(partner);
        if (!cnt.isEmpty())
            d->t_cnt->setText(cnt);
        d->t_big->setText(QStringLiteral("new"));
        d->cmd_chk->click();
        Recordset r;
        m_db->db().query(QStringLiteral("SELECT gbn, cst, cht_cnt, cht_mon, cht_tot, big, usr FROM TC1 WHERE idx = ?"),
                         {idx}, &r);
        const QString stored = QStringList{r.text("gbn"), r.text("cst"), r.text("cht_cnt"), r.text("cht_mon"),
                                           r.text("cht_tot"), r.text("big"), r.text("usr")}
                                   .join(QLatin1Char('|'));
        if (result.contains(QLatin1Char('|'))) {
            QCOMPARE(stored, result);
        } else {
            QCOMPARE(m_db->ui().last(), result);
            QCOMPARE(d->focusWidget(), d->t_cst);
            QCOMPARE(stored, QStringLiteral("정상|Cus|2.25|10.4|23.4|old|x"));
        }
    }

private:
    std::unique_ptr<TestDb> m_db;
    QPointer<QDialog> m_dialog;
};

QTEST_MAIN(TstFd10Edt)
#include "tst_fd_10_edt.moc"
