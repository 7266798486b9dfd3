#include "common/form_catalog.h"
#include "common/grid.h"
#include "shell/form_catalog_setup.h"
#include "stock/stock_cross_tab.h"
#include "form_helpers.h"
#include "test_db.h"
#include "twin_keys.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

// Materials M1-M4 and product P1 at Store and Annex, and at "Old", a name no longer a
// location. The reference date is 2024-03-31.
class TstStockCrossTab : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDb> m_db;
    int m_idx = 0;

    void mv(const char* grp, const char* dat, const char* cod, double in, double out = 0)
    {
        // A movement is either way, never both.
        m_db->addMovement({.idx = ++m_idx, .grp = grp, .chk = out != 0 ? "출고" : "입고", .gbn = "정상", .dat = dat,
                           .cst = "Sup", .cod = cod, .cnt = out != 0 ? out : in, .usr = "chief"});
    }

    std::unique_ptr<StockCrossTab> open(int level = 0, QDate date = QDate(2024, 3, 31))
    {
        auto f = std::make_unique<StockCrossTab>(m_db->ctx(), level);
        f->t_date2->setDate(date);
        f->cmd_fnd->click();
        return f;
    }

    static QStringList headers(const Grid* g)
    {
        QStringList h;
        for (int c = 1; c < g->cols(); ++c)
            h << g->text(0, c);
        return h;
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        m_idx = 0;
        m_db->ctx().cfg_dot_cnt = 0;
        m_db->ctx().cfg_dot_mon = 0;
        m_db->addLocations({QStringLiteral("Store"), QStringLiteral("Annex")});
        m_db->addItems({
            {.lev = 0, .gbn = "A", .cod = "M1", .nam = "Bolt", .ipt = 10, .stc = 5, .big = "r1"},
            {.lev = 0, .gbn = "A", .cod = "M2", .nam = "Nut", .ipt = 2, .big = "r2"},
            {.lev = 0, .gbn = "B", .cod = "M3", .nam = "Pin", .ipt = 1},
            {.lev = 0, .gbn = "B", .cod = "M4", .nam = "Idle", .ipt = 1},
            {.lev = 1, .gbn = "P", .cod = "P1", .nam = "Frame", .ipt = 1},
        });
        mv("Store", "2024-01-05", "M1", 10);
        mv("Store", "2024-03-31", "M1", 0, 3); // on the reference date: counts
        mv("Old", "2024-02-01", "M1", 4);
        mv("Store", "2024-04-01", "M1", 100); // after it: does not count
        mv("Annex", "2024-02-01", "M2", 2);
        mv("Annex", "2024-02-02", "M2", 0, 2); // sums to zero
        mv("Store", "2024-02-01", "M2", 0, 1); // negative stock
        mv("Annex", "2024-04-02", "M3", 9);   // only after the date: no row
        mv("Yard", "2024-02-01", "P1", 7);    // a product's location
    }
    void cleanup()
    {
        flushDeletes();
        m_db.reset();
    }

    // Rows and columns as the pivot gives them: header row first, then each row's code,
    // totals and location cells.
    void contract_data()
    {
        QTest::addColumn<int>("dotCnt");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all")
            << 0 << 0 << ""
            << QStringList{"Annex|Old|Store", "M1|11|110|6|0|4|7|r1", "M2|-1|-2|-1|0|0|-1|r2"};
        QTest::newRow("two decimals: zero sums formatted, never moved stays 0")
            << 2 << 0 << ""
            << QStringList{"Annex|Old|Store", "M1|11.00|110|6.00|0|4.00|7.00|r1", "M2|-1.00|-2|-1.00|0.00|0|-1.00|r2"};
        QTest::newRow("a search narrows rows and columns")
            << 0 << 1 << "nut" << QStringList{"Annex|Store", "M2|-1|-2|-1|0|-1|r2"};
    }
    void contract()
    {
        QFETCH(int, dotCnt);
        QFETCH(int, field);
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        m_db->ctx().cfg_dot_cnt = dotCnt;
        auto f = std::make_unique<StockCrossTab>(m_db->ctx(), 0);
        f->t_date2->setDate(QDate(2024, 3, 31));
        f->t_chk->setCurrentIndex(field);
        f->t_ser->setText(search);
        QTest::keyClick(f->t_ser, Qt::Key_Return);
        const Grid* g = f->ms;
        const QStringList h = headers(g);
        QCOMPARE(h.mid(0, 10), (QStringList{"품목구분", "품목코드", "품 목 명", "규    격", "단위", "입고단가", "적정재고",
                                            "수량합계", "금액합계", "과 부 족"}));
        QCOMPARE(h.last(), QStringLiteral("비    고"));
        QStringList got{h.mid(10, h.size() - 11).join(QLatin1Char('|'))};
        for (int r = 1; r < g->rows(); ++r) {
            QStringList cells{g->text(r, 2), g->text(r, 8), g->text(r, 9), g->text(r, 10)};
            for (int c = 11; c < g->cols(); ++c)
                cells << g->text(r, c);
            got << cells.join(QLatin1Char('|'));
        }
        QCOMPARE(got, expected);
        QCOMPARE(g->text(1, 0), QString());
        QCOMPARE(f->la_inf->text(), QStringLiteral("검색건수: %1건").arg(expected.size() - 1));
    }

    void noRowsAndFilters()
    {
        auto f = open(0, QDate(2023, 12, 31));
        QCOMPARE(f->ms->rows(), 0);
        QCOMPARE(f->la_inf->text(), QStringLiteral("검색 또는 등록된 자료가 존재하지 않습니다!"));
        QCOMPARE(comboItems(f->t_location), QStringList{"통합자재재고현황"});
        QCOMPARE(comboItems(f->t_gbn), (QStringList{"전체보기", "A", "B"}));
        // The date acts at the next search; a category lists at once.
        f->t_date2->setDate(QDate(2024, 3, 31));
        QCOMPARE(f->ms->rows(), 0);
        f->t_gbn->setCurrentIndex(2);
        QCOMPARE(f->ms->rows(), 0); // B: M3 moved only after the date
        f->t_gbn->setCurrentIndex(1);
        QCOMPARE(column(f->ms, 2), (QStringList{"M1", "M2"}));

        auto p = open(1);
        QCOMPARE(p->objectName(), QStringLiteral("FE_13"));
        QCOMPARE(comboItems(p->t_location), QStringList{"통합제품재고현황"});
        QCOMPARE(headers(p->ms).mid(10), (QStringList{"Yard", "비    고"}));
    }

    // Cells add as shown (4.6 shows 5); the shortage option tests the unrounded shortage
    // (4.6 against 5 stays and shows 0, exactly 0 is hidden) and the count and the export
    // follow the rows shown.
    void shortageOption()
    {
        m_db->exec(QStringLiteral("DELETE FROM TC1"));
        m_db->exec(QStringLiteral("UPDATE TB2 SET stc = 5 WHERE cod IN ('M1', 'M2')"));
        mv("Store", "2024-01-01", "M1", 4.6);
        mv("Store", "2024-01-01", "M2", 5);
        auto f = open();
        QCOMPARE(f->ms->text(1, 11), QStringLiteral("5"));
        QCOMPARE(f->ms->text(1, 8), QStringLiteral("5"));
        f->op[1]->setChecked(true);
        QCOMPARE(f->ms->isRowHidden(1), false);
        QCOMPARE(f->ms->text(1, 10), QStringLiteral("0"));
        QCOMPARE(f->ms->isRowHidden(2), true);
        QCOMPARE(f->la_inf->text(), QStringLiteral("검색건수: 1건"));

        m_db->exec(QStringLiteral("UPDATE TB2 SET stc = 0"));
        f->cmd_fnd->click();
        QCOMPARE(f->ms->rows(), 3);
        QCOMPARE(f->la_inf->text(), QStringLiteral("검색건수: 0건"));
        f->c_xls->setChecked(true);
        QCOMPARE(m_db->ui().opened.size(), 1);
    }

    // Reached by Tab, the table shows its first row as current, selected and in the
    // keyboard's colour, and Down goes on to the second; with the first row hidden by the
    // shortage option, the first row shown is current.
    void tabShowsTheFirstRow()
    {
        auto f = open();
        f->resize(1000, 700);
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        Grid* g = f->ms;
        QCOMPARE(column(g, 2), (QStringList{"M1", "M2"}));
        auto tabToGrid = [](StockCrossTab* t) {
            t->cmd_fnd->setFocus();
            for (int i = 0; i < 4 && QApplication::focusWidget() != t->ms; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            return QApplication::focusWidget() == t->ms;
        };
        QVERIFY(tabToGrid(f.get()));
        QCOMPARE(g->row(), 1);
        QVERIFY(g->selectionModel()->isRowSelected(0, {}));
        const QImage shot = g->viewport()->grab().toImage();
        auto back = [&](int row) {
            const QRect cell = g->visualRect(g->model()->index(row - 1, 2));
            const qreal dpr = shot.devicePixelRatio();
            return shot.pixelColor(int((cell.left() + 1) * dpr), int((cell.top() + 2) * dpr));
        };
        const QColor current = back(1), other = back(2);
        QVERIFY2(std::abs(current.red() - other.red()) + std::abs(current.green() - other.green())
                         + std::abs(current.blue() - other.blue()) >= 100,
                 qPrintable(current.name() + QLatin1Char(' ') + other.name()));
        QTest::keyClick(g, Qt::Key_Down);
        QCOMPARE(g->row(), 2);

        auto p = open();
        p->resize(1000, 700);
        p->show();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        g = p->ms;
        p->op[1]->setChecked(true); // M1 has no shortage
        QVERIFY(g->isRowHidden(1));
        QVERIFY(!g->isRowHidden(2));
        QVERIFY(tabToGrid(p.get()));
        QCOMPARE(g->row(), 2);
        QVERIFY(g->selectionModel()->isRowSelected(1, {}));
    }

    // Codes and location names the database holds apart are rows and columns of their
    // own, each with its own figures, however alike they look; those it holds as one are
    // one. The twin materials are the last rows of the list, the twin products stand
    // before P1, which like M1-M4 has no movement here and is not listed.
    void twinSpellings_data() { addTwinRows(); }
    void twinSpellings()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, joined);
        const bool one = twinsJoined(*m_db, a, b, joined);
        m_db->exec(QStringLiteral("DELETE FROM TC1"));
        Db& db = m_db->db();
        const QString product = QStringLiteral("P-");
        // The database's own verdict on each pair: its unique keys take the second or not.
        m_db->addLocations({QStringLiteral("W-") + a});
        QCOMPARE(db.exec(QStringLiteral("INSERT INTO TB1 (chk, gbn, nam) VALUES ('D', '관리그룹', ?)"), {"W-" + b}) < 0,
                 one);
        for (int lev : {0, 1}) {
            const QString prefix = lev == 0 ? QString() : product;
            const QString gbn = lev == 0 ? QStringLiteral("Z") : QStringLiteral("A");
            m_db->addItems({{.lev = lev, .gbn = gbn, .cod = prefix + a, .nam = "twin a", .ipt = 10}});
            QCOMPARE(db.exec(QStringLiteral("INSERT INTO TB2 (lev, gbn, cod, nam, ipt) VALUES (?, ?, ?, 'twin b', 10)"),
                             {lev, gbn, prefix + b})
                         < 0,
                     one);
            mv(qPrintable("W-" + a), "2024-01-05", qPrintable(prefix + a), 5);
            // Held as one, the second spelling is an older movement's of the same item at
            // the same location.
            mv(qPrintable("W-" + b), "2024-01-06", qPrintable(prefix + (one ? a : b)), 7);
        }
        for (int lev : {0, 1}) {
            auto f = open(lev);
            const QString prefix = lev == 0 ? QString() : product;
            const QStringList h = headers(f->ms);
            QStringList got;
            for (int r = 1; r < f->ms->rows(); ++r) {
                QStringList cells{f->ms->text(r, 2), f->ms->text(r, 8), f->ms->text(r, 9)};
                for (int c = 11; c < f->ms->cols() - 1; ++c)
                    cells << f->ms->text(r, c);
                got << cells.join(QLatin1Char('|'));
            }
            if (one) {
                QCOMPARE(h.size(), 10 + 1 + 1);
                QCOMPARE(got, QStringList{prefix + a + "|12|120|12"});
            } else {
                QCOMPARE(h.mid(10), (QStringList{"W-" + a, "W-" + b, "비    고"}));
                QCOMPARE(got, (QStringList{prefix + a + "|5|50|5|0", prefix + b + "|7|70|0|7"}));
            }
        }
    }

    void menuOpensTheLists()
    {
        FormCatalog catalog;
        registerForms(catalog);
        for (const char* name : {"FE_12", "FE_13"}) {
            std::unique_ptr<QWidget> w(catalog.makeList(QString::fromUtf8(name), m_db->ctx()));
            QVERIFY(qobject_cast<StockCrossTab*>(w.get()));
            QCOMPARE(w->objectName(), QString::fromUtf8(name));
        }
    }
};

QTEST_MAIN(TstStockCrossTab)
#include "tst_stock_cross_tab.moc"
