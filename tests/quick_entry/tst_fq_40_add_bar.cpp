/*
 * Qt Test cases for the barcode entry form, which collects scanned codes as lines in `ms` and
 * posts them through `cmd_chk` into `TC1`. The level chosen at construction sets the object name
 * and which items a scan accepts. A save first checks the date against the closing date kept in
 * `TA3` and checks the partner typed in `t_cst`. It then numbers rows after the highest idx on
 * file, writing a linked pair for a transfer to another location. Each test opens a fresh seeded
 * database in `init`, and `cleanup` deletes the form before the database.
 */
#include "common/grid.h"
#include "quick_entry/fq_40_add_bar.h"
#include "form_helpers.h"
#include "quick_entry_seed.h"
#include "test_db.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

using C = ScanEntry;

} // namespace

class TstFq40AddBar : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        seedQuickEntry(*m_db);
    }
    void cleanup()
    {
        delete m_form;
        m_form = nullptr;
        m_db.reset();
    }

    // The material form scans any item, the product form products only.
    void scanLevels_data()
    {
        // Level -1 opens the materials form and level 1 the products form.
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("taken");
        QTest::newRow("materials form, material") << -1 << "M1" << true;
        QTest::newRow("materials form, product") << -1 << "P1" << true;
        QTest::newRow("products form, product") << 1 << "P1" << true;
        QTest::newRow("products form, material") << 1 << "M1" << false;
    }
    void scanLevels()
    {
        QFETCH(int, level);
        QFETCH(QString, code);
        QFETCH(bool, taken);
        FQ_40_add_bar* f = open(level);
        QCOMPARE(f->objectName(), level == 1 ? QStringLiteral("FR_40_add_bar") : QStringLiteral("FQ_40_add_bar"));
        QCOMPARE(f->la_dat->text(), QStringLiteral("출고일자"));
        // Scanning the same code three times builds one line with a count of 3 instead of three
        // lines.
        for (int i = 0; i < 3; ++i)
            scanCode(f, code);
        // A refused scan beeps each time and adds no line, giving 3 beeps and a count of 0.
        QCOMPARE(m_db->ui().beeps, taken ? 0 : 3);
        QCOMPARE(f->la_cnt->text(), taken ? QStringLiteral("1") : QStringLiteral("0"));
        if (taken)
            QCOMPARE(rowTexts(f->ms, C::kCod, C::kTot), QStringList{code + (code == "M1" ? "|볼트|S|EA|3|1,500|4,500"
                                                                                         : "|조립품|S|EA|3|3,000|9,000")});
    }

    void saves_data()
    {
        QTest::addColumn<QString>("cst");
        QTest::addColumn<QString>("dat");
        QTest::addColumn<QString>("closing"); // empty: none on file
        QTest::addColumn<int>("highest");     // 0: empty movement table
        QTest::addColumn<QString>("message"); // the last box; the question when saved
        QTest::addColumn<QStringList>("rows"); // idx|grp|chk|gbn|cst|cod|issued|received|rdx
        // M1 scanned twice and P1 once make two lines, so every accepted case asks about two.
        const QString asked = QStringLiteral("작성된 [2]건의 품목을 등록하시겠습니까?");
        const QString unknown = QStringLiteral("등록된 거래처정보를 확인하지 못하였습니다!");
        // A date equal to the closing date is accepted.
        QTest::newRow("customer on the closing day")
            << "고객사" << "2024-03-05" << "2024-03-05" << 41 << asked
            << QStringList{"42|본사창고|출고|정상|고객사|M1|2|0|0", "43|본사창고|출고|정상|고객사|P1|1|0|0"};
        // With no movements on file, numbering starts at 1.
        QTest::newRow("both kinds, empty table")
            << "양방" << "2024-03-06" << "2024-03-05" << 0 << asked
            << QStringList{"1|본사창고|출고|정상|양방|M1|2|0|0", "2|본사창고|출고|정상|양방|P1|1|0|0"};
        // Each item becomes an issue plus a receipt at 제2창고, and the receipt's rdx points to its
        // issue (43→42, 45→44).
        QTest::newRow("another location")
            << "제2창고" << "2024-03-06" << "2024-03-05" << 41 << asked
            << QStringList{"42|본사창고|출고|이동|제2창고|M1|2|0|0", "43|제2창고|입고|이동|본사창고|M1|0|2|42",
                           "44|본사창고|출고|이동|제2창고|P1|1|0|0", "45|제2창고|입고|이동|본사창고|P1|0|1|44"};
        // The rows after this one are all refused before anything is written, so the expected list
        // is empty.
        QTest::newRow("day before closing") << "고객사" << "2024-03-04" << "2024-03-05" << 41
                                            << "입고일자는 마감처리일자보다 이후로 설정되어야 합니다!" << QStringList{};
        QTest::newRow("no closing date") << "고객사" << "2024-03-06" << "" << 41
                                         << "프로그램에서 일자유효성을 확인하지 못하였습니다!" << QStringList{};
        QTest::newRow("supplier") << "공급사" << "2024-03-06" << "2024-03-05" << 41 << unknown << QStringList{};
        QTest::newRow("own location") << "본사창고" << "2024-03-06" << "2024-03-05" << 41 << unknown << QStringList{};
        QTest::newRow("unknown name") << "없는곳" << "2024-03-06" << "2024-03-05" << 41 << unknown << QStringList{};
    }
    void saves()
    {
        QFETCH(QString, cst);
        QFETCH(QString, dat);
        QFETCH(QString, closing);
        QFETCH(int, highest);
        QFETCH(QString, message);
        QFETCH(QStringList, rows);
        FQ_40_add_bar* f = open(-1);
        // A highest of 0 seeds nothing, which leaves the movement table empty.
        if (highest)
            m_db->addMovement({.idx = highest, .grp = "본사창고", .chk = "입고", .gbn = "정상", .dat = "2024-01-01",
                               .cst = "공급사", .cod = "M1", .cnt = 10});
        if (closing.isEmpty())
            m_db->exec(QStringLiteral("DELETE FROM TA3"));
        else
            m_db->setClosingDate(closing);
        // Scan order M1, P1, M1 shows that a later scan of M1 merges into the first line instead
        // of adding a third.
        for (const char* code : {"M1", "P1", "M1"})
            scanCode(f, QString::fromLatin1(code));
        f->t_dat->setText(dat);
        f->t_cst->setText(cst);
        // The remark holds a single quote, which must reach the stored row unchanged.
        f->t_big->setText(QStringLiteral("it's"));
        f->cmd_chk->click();
        QCOMPARE(m_db->ui().texts(), QStringList{message});
        Recordset r;
        m_db->db().query(QStringLiteral("SELECT idx, grp, chk, gbn, cst, cod, cht_cnt, ipt_cnt, rdx, dat, big, usr"
                                        " FROM TC1 WHERE idx > ? ORDER BY idx"),
                         {highest}, &r);
        QStringList got;
        for (; !r.eof(); r.next()) {
            QStringList v;
            for (int c = 0; c < 9; ++c)
                v << (c == 0 || c >= 6 ? QString::number(r.value(c).toDouble()) : r.value(c).toString());
            got << v.join(QLatin1Char('|'));
            // Every stored row carries the typed date, the remark and the logged-in user, here
            // "chief".
            QCOMPARE(r.value(9).toString() + r.value(10).toString() + r.value(11).toString(), dat + "it'schief");
        }
        QCOMPARE(got, rows);
        if (rows.isEmpty()) {
            // A refused save keeps both lines in the grid.
            QCOMPARE(f->la_cnt->text(), QStringLiteral("2"));
            // Only a partner refusal moves focus to the partner box.
            if (message.startsWith(QStringLiteral("등록된")))
                QCOMPARE(QApplication::focusWidget(), f->t_cst);
        } else {
            // After a save the grid is emptied and focus returns to the date box, ready for the
            // next batch.
            QCOMPARE(f->ms->rows(), 0);
            QCOMPARE(QApplication::focusWidget(), f->t_dat);
        }
    }

    void failingInsertKeepsTheLines()
    {
        FQ_40_add_bar* f = open(1);
        // The closing date is set far back so that the date check passes and the insert itself is
        // what fails.
        m_db->setClosingDate(QStringLiteral("2000-01-01"));
        // Refuses only rows with chk = '입고', so the issue half of a transfer is written before its
        // receipt half fails.
        m_db->refuseWrites(QStringLiteral("INSERT"), QStringLiteral("TC1"), QStringLiteral("NEW.chk = '입고'"),
                           QStringLiteral("no"));
        scanCode(f, "P1");
        // The receipt half fails after the issue half went in: neither stays.
        f->t_cst->setText(QStringLiteral("제2창고"));
        f->cmd_chk->click();
        QVERIFY2(m_db->ui().last().startsWith(QStringLiteral("등록실패!")), qPrintable(m_db->ui().last()));
        // A count of 0 shows that the issue already inserted was undone as well.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TC1")).toInt(), 0);
        // The failed line stays in the grid so it can be posted again.
        QCOMPARE(f->la_cnt->text(), QStringLiteral("1"));
    }

private:
    FQ_40_add_bar* open(int level)
    {
        m_form = new FQ_40_add_bar(m_db->ctx(), level);
        // The form is shown through the scanning helper, and the pointer is kept for `cleanup`.
        showForScanning(m_form);
        return m_form;
    }

    std::unique_ptr<TestDb> m_db;
    FQ_40_add_bar* m_form = nullptr;
};

QTEST_MAIN(TstFq40AddBar)
#include "tst_fq_40_add_bar.moc"
