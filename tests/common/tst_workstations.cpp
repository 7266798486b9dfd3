#include "administration/fa_02.h"
#include "administration/fa_50.h"
#include "common/grid.h"
#include "data/movement_rules.h"
#include "form_helpers.h"
#include "issuing/fd_10_add1.h"
#include "master/fb_20.h"
#include "quick_entry/fq_20_add_bar.h"
#include "quick_entry/fq_40_add_bar.h"
#include "quick_entry_seed.h"
#include "receiving/fc_10_add1.h"
#include "receiving/fc_10_edt.h"
#include "receiving/fc_11_add1.h"
#include "stock/fe_10_add1.h"
#include "test_db.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <xlsxwriter.h>

namespace {

// A count sheet as the item lists write it: the location in G1, codes in B, counts in F.
QString writeCount(const QString& path, const char* location, const char* cod, double count)
{
    lxw_workbook* wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    worksheet_write_string(ws, 0, 6, location, nullptr);
    worksheet_write_string(ws, 1, 1, "코드", nullptr);
    worksheet_write_string(ws, 2, 1, cod, nullptr);
    worksheet_write_number(ws, 2, 5, count, nullptr);
    return workbook_close(wb) == LXW_NO_ERROR ? path : QString();
}

// The line the item picker and the user leave in an entry dialog's boxes.
void typeLine(EntryDialog* d, const QString& cnt)
{
    d->t_gbn->setText(QStringLiteral("부품"));
    d->t_cod->setText(QStringLiteral("M1"));
    d->t_nam->setText(QStringLiteral("볼트"));
    d->t_cnt->setText(cnt);
    d->t_mon->setText(QStringLiteral("100"));
    d->t_big->setText(QStringLiteral("실사"));
}

enum class Form { ReceiptBatch, IssueBatch, ReceiptEdit, Correction, ScanReceipt, ScanIssue, BulkAdjustment };

} // namespace

// Two workstations on one database: what one writes while the other's save waits at its
// question must not leave a wrong row behind, and a server connection ended behind a
// form's back must not leave it stuck.
class TstWorkstations : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        m_db->ctx().cfg_dot_cnt = 0;
        m_db->addPartners({{"A", "매입입고", "Sup"}, {"A", "매출출고", "Cus"}, {"D", "관리그룹", "Store"}});
        m_db->addItems({{0, "부품", "M1", "볼트", "S", "EA", 100}});
        m_db->addMovement({.idx = 1, .grp = "Store", .chk = "입고", .gbn = "정상", .dat = "2026-02-01", .cst = "Sup",
                           .cod = "M1", .cnt = 10, .mon = 100, .tot = 1000});
        m_db->addMovement({.idx = 2, .grp = "Store", .chk = "입고", .gbn = "정상", .dat = "2026-03-05", .cst = "Sup",
                           .cod = "M1", .cnt = 1, .mon = 100, .tot = 100});
        m_db->setClosingDate(QStringLiteral("2026-01-31"));
        m_other = m_db->another();
        QVERIFY(m_other->isOpen());
    }
    void cleanup()
    {
        delete m_form;
        flushDeletes();
        m_other.reset();
        m_db.reset();
    }

    // Each dated form checks 2026-02-10 against the closing of 2026-01-31 and asks; while
    // its question is open the other workstation closes up to `closing`. A closing that
    // now covers the date refuses the save with the form's own message and writes nothing;
    // one on or before it lets the save through. Either way no open row is left before
    // the latest closing date.
    void closedWhileAsking_data()
    {
        QTest::addColumn<int>("formId");
        QTest::addColumn<QString>("closing");
        QTest::addColumn<QString>("message"); // empty: saved
        const QString receipt = QStringLiteral("입고일자는 마감처리일자보다 이후로 설정되어야 합니다!");
        QTest::newRow("receipt batch") << int(Form::ReceiptBatch) << "2026-02-28" << receipt;
        QTest::newRow("issue batch") << int(Form::IssueBatch) << "2026-02-28"
                                     << "출고일자는 마감처리일자보다 이후로 설정되어야 합니다!";
        QTest::newRow("receipt edit") << int(Form::ReceiptEdit) << "2026-02-28" << receipt;
        QTest::newRow("correction") << int(Form::Correction) << "2026-02-28"
                                    << "수정일자는 마감처리일자보다 이후로 설정되어야 합니다!";
        QTest::newRow("receipt scan") << int(Form::ScanReceipt) << "2026-02-28" << receipt;
        QTest::newRow("issue scan") << int(Form::ScanIssue) << "2026-02-28" << receipt;
        QTest::newRow("bulk adjustment") << int(Form::BulkAdjustment) << "2026-02-28"
                                         << "처리일자는 마감처리일자보다 이후로 설정되어야 합니다!";
        QTest::newRow("receipt batch, the closing day itself") << int(Form::ReceiptBatch) << "2026-02-10" << "";
        QTest::newRow("receipt edit, an earlier closing") << int(Form::ReceiptEdit) << "2026-02-05" << "";
        QTest::newRow("bulk adjustment, an earlier closing") << int(Form::BulkAdjustment) << "2026-02-05" << "";
    }
    void closedWhileAsking()
    {
        QFETCH(int, formId);
        QFETCH(QString, closing);
        QFETCH(QString, message);
        const Form form = Form(formId);
        const QString dat = QStringLiteral("2026-02-10");
        QToolButton* save = nullptr;
        switch (form) {
        case Form::ReceiptBatch:
        case Form::IssueBatch: {
            EntryDialog* d = form == Form::ReceiptBatch ? static_cast<EntryDialog*>(new FC_10_add1(m_db->ctx()))
                                                        : new FD_10_add1(m_db->ctx());
            showDialog(d, QStringLiteral("Store"), QStringLiteral("add"));
            d->t_dat->setText(dat);
            d->t_cst->setText(form == Form::ReceiptBatch ? QStringLiteral("Sup") : QStringLiteral("Cus"));
            typeLine(d, QStringLiteral("3"));
            QVERIFY(d->addLine());
            m_form = d;
            save = d->cmd_chk;
            break;
        }
        case Form::ReceiptEdit: {
            auto* d = showDialog(new FC_10_edt(m_db->ctx()), QStringLiteral("Store"), QStringLiteral("edt"));
            QCOMPARE(d->loadMovement(2), Found::Row);
            d->t_dat->setText(dat); // the row itself lies after either closing
            m_form = d;
            save = d->cmd_chk;
            break;
        }
        case Form::Correction: {
            auto* d = showDialog(new FE_10_add1(m_db->ctx()), QStringLiteral("Store"), QStringLiteral("add1"));
            typeLine(d, QStringLiteral("-3"));
            d->t_dat->setText(dat);
            m_form = d;
            save = d->cmd_chk;
            break;
        }
        case Form::ScanReceipt:
        case Form::ScanIssue: {
            ScanEntry* f = form == Form::ScanReceipt ? static_cast<ScanEntry*>(new FQ_20_add_bar(m_db->ctx()))
                                                     : new FQ_40_add_bar(m_db->ctx());
            m_form = f;
            f->locationBox()->addItem(QStringLiteral("Store"));
            m_db->ctx().ui().execModal(f);
            QVERIFY(QTest::qWaitForWindowActive(f));
            f->t_ser->setFocus();
            scanCode(f, QStringLiteral("M1"));
            QCOMPARE(f->la_cnt->text(), QStringLiteral("1"));
            f->t_dat->setText(dat);
            f->t_cst->setText(form == Form::ScanReceipt ? QStringLiteral("Sup") : QStringLiteral("Cus"));
            save = f->cmd_chk;
            break;
        }
        case Form::BulkAdjustment: {
            FA_50* f = openAdjustment(7);
            f->t_date->setDate(QDate::fromString(dat, QStringLiteral("yyyy-MM-dd")));
            save = f->cmd_add;
            break;
        }
        }
        QVERIFY(save);
        const QString before = movements();
        bool closed = false;
        m_db->ui().clear();
        m_db->ui().whileAsking << [&] { closed = closeBooks(*m_other, closing, QString()).ok(); };
        save->click();
        QVERIFY(closed);
        if (message.isEmpty()) {
            QVERIFY2(movements() != before, qPrintable(m_db->ui().last()));
        } else {
            QCOMPARE(m_db->ui().last(), message);
            QCOMPARE(movements(), before);
        }
        // The closing day itself stays open to new rows; no day before it does.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TC1 WHERE mgm = 'N'"
                                             " AND dat < (SELECT MAX(dat) FROM TA3)"))
                     .toInt(),
                 0);
    }

    // Counted 7 against a stock of 10; while the question is open the other workstation
    // issues 2 dated before the adjustment. The save writes nothing, says the stock moved
    // and shows the new difference; saved again, the stock is the count.
    void adjustmentAgainstAMovedStock()
    {
        FA_50* f = openAdjustment(7);
        QCOMPARE(rowFigures(f), QStringLiteral("7|10|-3"));
        m_db->ui().clear();
        m_db->ui().whileAsking << [this] {
            QVERIFY(saveBatch(*m_other, EntryKind::Issue, QStringLiteral("Store"), QStringLiteral("2026-02-20"),
                              QStringLiteral("Cus"), {pendingLine(QStringLiteral("M1"), 2, 100, QString(), 0, 0)},
                              QStringLiteral("kim"))
                        .ok());
        };
        f->cmd_add->click();
        QCOMPARE(m_db->ui().last(),
                 QStringLiteral("재고가 변경되었습니다. 차이를 다시 계산하였습니다. 확인 후 다시 저장하세요!"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TC1 WHERE gbn = ?"), {kGbnCorrection}).toInt(), 0);
        QCOMPARE(rowFigures(f), QStringLiteral("7|8|-1"));

        m_db->ui().clear();
        f->cmd_add->click();
        QCOMPARE(m_db->ui().last(), QStringLiteral("프로그램이 자료를 처리하였습니다!"));
        QCOMPARE(stockAt(*m_other, QStringLiteral("M1"), QStringLiteral("Store"), QStringLiteral("2026-03-01")), 7.0);
        QCOMPARE(rowFigures(f), QStringLiteral("7|7|0"));
    }

    // A product made of 2 M1 each, 5 possible from the 11 in stock; while the question is
    // open the other workstation closes the books, issues M1 or changes the bill. Each
    // refuses the receipt of 5, writes nothing and shows what the dialog rests on now.
    void productReceiptWhileAsking_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("possible"); // t_now afterwards
        QTest::newRow("closed") << "close" << "입고일자는 마감처리일자보다 이후로 설정되어야 합니다!" << "5";
        QTest::newRow("components issued") << "issue" << "입고수량이 가능수량보다 큽니다!" << "3";
        QTest::newRow("bill changed") << "bill" << "BOM정보가 변경되었습니다! 확인 후 다시 등록하세요!" << "11";
        QTest::newRow("nothing") << "" << "" << "";
    }
    void productReceiptWhileAsking()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, message);
        QFETCH(QString, possible);
        m_db->addItems({{1, "완제품", "P1", "조립품", "S", "EA", 3000}});
        m_db->addBom({{"P1", "M1", 2}});
        auto* d = showDialog(new FC_11_add1(m_db->ctx()), QStringLiteral("Store"));
        m_form = d;
        d->t_dat->setText(QStringLiteral("2026-02-10"));
        PickedItem p;
        p.cod = QStringLiteral("P1");
        p.mon = QStringLiteral("3000");
        d->takeItem(p);
        QCOMPARE(d->t_now->text(), QStringLiteral("5"));
        d->t_cnt->setText(QStringLiteral("5"));
        m_db->ui().clear();
        m_db->ui().whileAsking << [&] {
            if (meanwhile == QLatin1String("close"))
                QVERIFY(closeBooks(*m_other, QStringLiteral("2026-02-28"), QString()).ok());
            else if (meanwhile == QLatin1String("issue"))
                QVERIFY(saveBatch(*m_other, EntryKind::Issue, QStringLiteral("Store"), QStringLiteral("2026-02-20"),
                                  QStringLiteral("Cus"), {pendingLine(QStringLiteral("M1"), 4, 100, QString(), 0, 0)},
                                  QStringLiteral("kim"))
                            .ok());
            else if (meanwhile == QLatin1String("bill"))
                QCOMPARE(m_other->exec(QStringLiteral("UPDATE LK1 SET cnt = 1")), 1);
        };
        d->cmd_chk->click();
        if (message.isEmpty()) {
            QCOMPARE(m_db->scalar(QStringLiteral("SELECT SUM(cht_cnt) FROM TC1 WHERE pdx > 0")).toDouble(), 10.0);
            return;
        }
        QCOMPARE(m_db->ui().last(), message);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TC1 WHERE cod = 'P1' OR pdx > 0")).toInt(), 0);
        QCOMPARE(d->t_now->text(), possible);
    }

    // The server ends the connection between two loads; the second load opens it again
    // and works: the import frame, the adjustment's recompute for another date, the
    // widths dialog and a list.
    void endedConnectionBetweenLoads()
    {
        if (!TestDb::postgres())
            QSKIP("server connections only");
        FA_50* f = openAdjustment(7);
        QCOMPARE(rowFigures(f), QStringLiteral("7|10|-3"));
        endConnection();
        loadCount(f, 5);
        QCOMPARE(f->la_inf->text(), QStringLiteral("검색건수: 1건"));
        QCOMPARE(rowFigures(f), QStringLiteral("5|10|-5"));

        // Another adjustment date reads the stock again, on a connection opened again:
        // on 2026-03-10 the receipt of 2026-03-05 is in it.
        endConnection();
        f->t_date->setDate(QDate(2026, 3, 10));
        QCOMPARE(rowFigures(f), QStringLiteral("5|11|-6"));
        QCOMPARE(f->la_inf->text(), QStringLiteral("검색건수: 1건"));

        endConnection();
        {
            FA_02 d(m_db->ctx());
            QVERIFY2(m_db->ui().messages.isEmpty(), qPrintable(m_db->ui().last()));
            QCOMPARE(d.t_cod->text(), QString::number(m_db->ctx().row_cod));
        }

        endConnection();
        FB_20 list(m_db->ctx());
        list.show();
        QCOMPARE(comboItems(list.t_gbn), (QStringList{"전체보기", "부품"}));
        QCOMPARE(list.la_inf->text(), QStringLiteral("검색건수: 1건"));
    }

private:
    // Every movement's number, date and figures: what a refused save must leave as it was.
    QString movements()
    {
        return m_db->rows(QStringLiteral("SELECT idx, dat, cod, ipt_cnt, cht_cnt FROM TC1 ORDER BY idx"), {}, {3, 4})
            .join(QLatin1Char('/'));
    }
    FA_50* openAdjustment(double count)
    {
        auto* f = new FA_50(m_db->ctx(), 0);
        m_form = f;
        f->resize(1400, 800);
        f->show();
        f->t_date->setDate(QDate(2026, 3, 1));
        loadCount(f, count);
        return f;
    }
    void loadCount(FA_50* f, double count)
    {
        const QString path = writeCount(m_dir.filePath(QStringLiteral("count.xlsx")), "Store", "M1", count);
        QVERIFY(!path.isEmpty());
        m_db->ui().files << path;
        QTest::keyClick(f->t_ser, Qt::Key_Return);
        m_db->ui().clear();
    }
    // The one row's counted quantity, stock and difference.
    static QString rowFigures(const FA_50* f)
    {
        const Grid* ms = f->ms;
        return ms->text(1, 1) + QStringList{ms->text(1, 8), ms->text(1, 9), ms->text(1, 10)}.join(QLatin1Char('|'));
    }
    // The server ends the program's connection, as a restart or an administrator would.
    void endConnection()
    {
        const qlonglong pid = m_db->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        QCOMPARE(m_other->query(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"), {pid}), Found::Row);
    }

    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<Db> m_other;
    QTemporaryDir m_dir;
    QPointer<QWidget> m_form;
};

QTEST_MAIN(TstWorkstations)
#include "tst_workstations.moc"
