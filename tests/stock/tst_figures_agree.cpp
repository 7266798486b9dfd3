#include "common/form_catalog.h"
#include "common/grid.h"
#include "common/period_totals.h"
#include "common/text.h"
#include "form_helpers.h"
#include "issuing/fd_10_add1.h"
#include "issuing/fd_10_edt.h"
#include "receiving/fc_10_add1.h"
#include "receiving/fc_10_edt.h"
#include "receiving/fc_11_add1.h"
#include "shell/form_catalog_setup.h"
#include "stock/fe_10_add1.h"
#include "stock/pop03_his.h"
#include "stock/stock_cross_tab.h"
#include "stock/stock_list.h"
#include "test_db.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <cmath>

// One stock, however it is looked at: a mix of receipts, returns, issues, a transfer, a
// product receipt with its component issues, a correction, edits and deletes, entered
// through the dialogs with decimal quantities; then the stock list, the ledger's last
// balance, the cross-tab cell and the period totals must all show the sums this test
// keeps itself, item by item and location by location, at 0 and at 2 decimal places.
//
// The test keeps quantities in hundredths. What each entry stores: a batch line the
// quantity its grid shows (rounded to the places), a product receipt, an edit and a
// correction the quantity typed, a component issue the product's quantity times the
// per-unit quantity.
class TstFiguresAgree : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDb> m_db;
    int m_dot = 0;
    QMap<QString, qint64> m_stock;  // "location/code"
    QMap<QString, qint64> m_totals; // "form/location/partner/code/normal|returned"

    qint64 shown(const QString& typed) const
    {
        // Half away from zero; the typed figures hold no exact halves at these places.
        const double v = typed.toDouble();
        const double f = std::pow(10.0, m_dot);
        return qint64(std::llround(std::round(v * f) / f * 100));
    }
    static qint64 typed(const QString& text) { return qint64(std::llround(text.toDouble() * 100)); }
    void keep(const QString& grp, const QString& cod, qint64 delta) { m_stock[grp + "/" + cod] += delta; }
    void keepTotal(const QString& form, const QString& grp, const QString& cst, const QString& cod, bool returned,
                   qint64 delta)
    {
        m_totals[QStringList{form, grp, cst, cod, returned ? "returned" : "normal"}.join('/')] += delta;
    }
    QString fmt(qint64 hundredths) const { return fmtNum(double(hundredths) / 100, m_dot); }

    static void line(EntryDialog* d, const QString& cod, const QString& cnt, const QString& mon)
    {
        d->t_gbn->setText(QStringLiteral("자재"));
        d->t_cod->setText(cod);
        d->t_nam->setText(cod);
        d->t_cnt->setText(cnt);
        d->t_mon->setText(mon);
        d->t_big->setFocus();
        QTest::keyClick(d->t_big, Qt::Key_Return);
    }
    // A batch of lines (code, quantity, price) in one dialog; true when all were saved.
    bool batch(EntryDialog* d, const QString& partner, const QList<QStringList>& lines)
    {
        showDialog(d, QStringLiteral("Store"));
        d->t_dat->setText(QStringLiteral("2024-03-05"));
        d->t_cst->setText(partner);
        for (const QStringList& l : lines)
            line(d, l[0], l[1], l[2]);
        if (d->pendingCount() != lines.size())
            return false;
        d->cmd_chk->click();
        const bool saved = d->saved == 1;
        delete d;
        return saved;
    }
    qint64 idxOf(const QString& where)
    {
        return m_db->scalar(QStringLiteral("SELECT MAX(idx) FROM TC1 WHERE ") + where).toLongLong();
    }
    bool edit(EntryDialog* d, qint64 idx, const QString& cnt)
    {
        showDialog(d, QStringLiteral("Store"), QStringLiteral("edt"));
        if (d->loadMovement(idx) != Found::Row)
            return false;
        d->t_cnt->setText(cnt);
        d->cmd_chk->click();
        const bool saved = d->saved == 1;
        flushDeletes();
        return saved;
    }

    // Every entry, with what the test keeps for it.
    void enterTheMix()
    {
        const QString sup = QStringLiteral("Sup"), cus = QStringLiteral("Cus"), store = QStringLiteral("Store");
        const QString home = QStringLiteral("제품생산");
        QVERIFY(batch(new FC_10_add1(m_db->ctx()), sup,
                      {{"M1", "10.26", "100"}, {"M2", "5.6", "20"}, {"M1", "-1.25", "100"}}));
        const qint64 m2Receipt = idxOf("cod = 'M2' AND chk = '입고'");
        const qint64 m1Return = idxOf("cod = 'M1' AND gbn = '반출'");
        keep(store, "M1", shown("10.26"));
        keepTotal("FC_20", store, sup, "M1", false, shown("10.26"));

        QVERIFY(batch(new FD_10_add1(m_db->ctx()), cus, {{"M1", "3.33", "150"}, {"M2", "-0.75", "30"}}));
        const qint64 m1Issue = idxOf("cod = 'M1' AND chk = '출고'");
        keep(store, "M2", -shown("-0.75"));
        keepTotal("FD_20", store, cus, "M2", true, shown("-0.75"));

        // A transfer that stays, and one deleted with its receipt half.
        QVERIFY(batch(new FD_10_add1(m_db->ctx()), QStringLiteral("Yard"), {{"M1", "2.4", "100"}}));
        keep(store, "M1", -shown("2.4"));
        keep(QStringLiteral("Yard"), "M1", shown("2.4"));
        keepTotal("FD_20", store, QStringLiteral("Yard"), "M1", false, shown("2.4"));
        keepTotal("FC_20", QStringLiteral("Yard"), store, "M1", false, shown("2.4"));
        QVERIFY(batch(new FD_10_add1(m_db->ctx()), QStringLiteral("Yard"), {{"M2", "1.1", "20"}}));
        QVERIFY(deleteMovement(m_db->db(), idxOf("cod = 'M2' AND gbn = '이동' AND chk = '출고'"), Direction::Out,
                               QStringLiteral("kim"))
                    .ok());

        // Two products from in-house production issue 0.5 and 1.2 of each component.
        auto* p = new FC_11_add1(m_db->ctx());
        showDialog(p, store);
        p->t_dat->setText(QStringLiteral("2024-03-05"));
        p->t_gbn->setText(QStringLiteral("제품"));
        p->t_cod->setText(QStringLiteral("P1"));
        p->DATA_PRO();
        QCOMPARE(p->la_cnt->text(), QStringLiteral("2"));
        p->t_cnt->setText(QStringLiteral("2"));
        p->t_mon->setText(QStringLiteral("1000"));
        p->cmd_chk->click();
        QCOMPARE(p->saved, 1);
        delete p;
        keep(store, "M1", -typed("1"));
        keep(store, "M2", -typed("2.4"));
        keepTotal("FD_20", store, home, "M1", false, typed("1"));
        keepTotal("FD_20", store, home, "M2", false, typed("2.4"));

        // A correction of M2 by the typed change.
        auto* c = new FE_10_add1(m_db->ctx(), 0);
        showDialog(c, store);
        c->t_dat->setText(QStringLiteral("2024-03-06"));
        c->t_gbn->setText(QStringLiteral("자재"));
        c->t_cod->setText(QStringLiteral("M2"));
        c->t_cnt->setText(QStringLiteral("-1.6"));
        c->t_mon->setText(QStringLiteral("20"));
        c->t_big->setText(QStringLiteral("실사"));
        c->cmd_chk->click();
        QCOMPARE(c->saved, 1);
        flushDeletes();
        keep(store, "M2", typed("-1.6"));

        // Edits store the quantity typed; the issue becomes a return.
        QVERIFY(edit(new FC_10_edt(m_db->ctx()), m2Receipt, QStringLiteral("6.25")));
        keep(store, "M2", typed("6.25"));
        keepTotal("FC_20", store, sup, "M2", false, typed("6.25"));
        QVERIFY(edit(new FD_10_edt(m_db->ctx()), m1Issue, QStringLiteral("-0.6")));
        keep(store, "M1", -typed("-0.6"));
        keepTotal("FD_20", store, cus, "M1", true, typed("-0.6"));

        // The return deleted: it counts nowhere.
        QVERIFY(deleteMovement(m_db->db(), m1Return, Direction::In, QStringLiteral("kim")).ok());
    }

    // "location/code" → the stock as FE_10 shows it, and the last balance of its ledger.
    QMap<QString, QString> stockList(const QString& location, bool ledger)
    {
        QMap<QString, QString> out;
        StockList f(m_db->ctx(), 0);
        f.t_date1->setDate(QDate(2024, 3, 1));
        f.t_date2->setDate(QDate(2024, 3, 31));
        f.t_location->setCurrentText(location);
        f.cmd_fnd->click();
        for (int r = 1; r < f.ms->rows(); ++r) {
            const QString cod = f.ms->text(r, 2);
            if (cod.isEmpty())
                continue;
            if (!ledger) {
                out[location + "/" + cod] = f.ms->text(r, 14);
                continue;
            }
            emit f.ms->cellDoubleClicked(r, 2);
            POP03_his* p = m_db->ui().lastShown<POP03_his>();
            out[location + "/" + cod] = p ? p->ms->text(p->ms->rows() - 1, 9) : QStringLiteral("no ledger");
            delete p;
        }
        return out;
    }
    QMap<QString, QString> crossTab()
    {
        QMap<QString, QString> out;
        StockCrossTab f(m_db->ctx(), 0);
        f.t_date2->setDate(QDate(2024, 3, 31));
        f.cmd_fnd->click();
        for (int c = 11; c < f.ms->cols() - 1; ++c)
            for (int r = 1; r < f.ms->rows(); ++r)
                if (!f.ms->text(r, 2).isEmpty())
                    out[f.ms->text(0, c) + "/" + f.ms->text(r, 2)] = f.ms->text(r, c);
        return out;
    }
    // "form/location/partner/code/normal|returned" → the quantity the period totals show.
    void periodTotals(const QString& form, const QString& location, QMap<QString, QString>* out)
    {
        std::unique_ptr<PeriodTotals> f(qobject_cast<PeriodTotals*>(m_db->ctx().catalog().makeList(form, m_db->ctx())));
        QVERIFY(f);
        f->t_location->setCurrentText(location);
        f->t_date1->setDate(QDate(2024, 3, 1));
        f->t_date2->setDate(QDate(2024, 3, 31));
        f->cmd_fnd->click();
        // Item rows stand above the row of their partner.
        QStringList pending;
        for (int r = 1; r < f->ms->rows(); ++r) {
            const QString cod = f->ms->text(r, 2);
            if (!cod.isEmpty()) {
                pending << cod + "|" + f->ms->text(r, 6) + "|" + f->ms->text(r, 8);
                continue;
            }
            const QString partner = f->ms->text(r, 3);
            for (const QString& p : std::as_const(pending)) {
                const QStringList v = p.split('|');
                const QString key = QStringList{form, location, partner, v[0]}.join('/');
                (*out)[key + "/normal"] = v[1];
                (*out)[key + "/returned"] = v[2];
            }
            pending.clear();
        }
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void agree_data()
    {
        QTest::addColumn<int>("dot");
        QTest::newRow("no decimals") << 0;
        QTest::newRow("two decimals") << 2;
    }
    void agree()
    {
        QFETCH(int, dot);
        m_dot = dot;
        m_stock.clear();
        m_totals.clear();
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login(QStringLiteral("통합관리"), QStringLiteral("11111"), QStringLiteral("kim"));
        registerForms(m_db->ctx().catalog());
        m_db->ctx().cfg_dot_cnt = dot;
        m_db->ctx().cfg_dot_mon = 0;
        m_db->setClosingDate(QStringLiteral("2020-01-01"));
        m_db->addPartners({{"A", "매입입고", "Sup"}, {"B", "매출출고", "Cus"}});
        m_db->addLocations({QStringLiteral("Store"), QStringLiteral("Yard")});
        m_db->addItems({{.lev = 0, .gbn = "자재", .cod = "M1", .nam = "M1", .ipt = 100},
                        {.lev = 0, .gbn = "자재", .cod = "M2", .nam = "M2", .ipt = 20},
                        {.lev = 1, .gbn = "제품", .cod = "P1", .nam = "P1", .ipt = 1000}});
        m_db->addBom({{"P1", "M1", 0.5}, {"P1", "M2", 1.2}});
        enterTheMix();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_db->ui().texts().filter(QStringLiteral("않습니다")), QStringList());

        QMap<QString, QString> expected;
        for (auto it = m_stock.cbegin(); it != m_stock.cend(); ++it)
            expected[it.key()] = fmt(it.value());
        // Items without movements at a location show 0 there.
        for (const char* key : {"Yard/M2"})
            expected.insert(key, fmt(0));

        QMap<QString, QString> list = stockList(QStringLiteral("Store"), false);
        list.insert(stockList(QStringLiteral("Yard"), false));
        QCOMPARE(list, expected);
        QMap<QString, QString> ledgers = stockList(QStringLiteral("Store"), true);
        ledgers.insert(stockList(QStringLiteral("Yard"), true));
        QCOMPARE(ledgers, expected);
        // The cross-tab writes a cell where an item never moved as a plain 0.
        QMap<QString, QString> cells = expected;
        cells[QStringLiteral("Yard/M2")] = QStringLiteral("0");
        QCOMPARE(crossTab(), cells);

        QMap<QString, QString> totals;
        for (const char* form : {"FC_20", "FD_20"})
            for (const char* location : {"Store", "Yard"})
                periodTotals(form, location, &totals);
        QMap<QString, QString> expectedTotals;
        for (auto it = m_totals.cbegin(); it != m_totals.cend(); ++it)
            expectedTotals[it.key()] = fmt(it.value());
        // A partner's row lists both sums of each item it moved; the side it left alone is 0.
        for (auto it = totals.cbegin(); it != totals.cend(); ++it)
            if (!expectedTotals.contains(it.key()))
                expectedTotals[it.key()] = fmt(0);
        QCOMPARE(totals, expectedTotals);
        m_db.reset();
    }
};

QTEST_MAIN(TstFiguresAgree)
#include "tst_figures_agree.moc"
