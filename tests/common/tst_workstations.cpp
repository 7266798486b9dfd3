#include "administration/fa_02.h"
#include "administration/fa_50.h"
#include "common/grid.h"
#include "data/movement_rules.h"
#include "form_helpers.h"
#include "issuing/fd_10_add1.h"
#include "master/fb_10.h"
#include "master/fb_10_add_edt.h"
#include "master/fb_20.h"
#include "master/fb_30.h"
#include "master_forms.h"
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
QString writeCount(const QString& path, const QString& location, const QString& cod, double count)
{
    lxw_workbook* wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    worksheet_write_string(ws, 0, 6, location.toUtf8().constData(), nullptr);
    worksheet_write_string(ws, 1, 1, "코드", nullptr);
    worksheet_write_string(ws, 2, 1, cod.toUtf8().constData(), nullptr);
    worksheet_write_number(ws, 2, 5, count, nullptr);
    return workbook_close(wb) == LXW_NO_ERROR ? path : QString();
}

// The line the item picker and the user leave in an entry dialog's boxes.
void typeLine(EntryDialog* d, const QString& cnt, const QString& cod = QStringLiteral("M1"))
{
    d->t_gbn->setText(QStringLiteral("부품"));
    d->t_cod->setText(cod);
    d->t_nam->setText(QStringLiteral("볼트"));
    d->t_cnt->setText(cnt);
    d->t_mon->setText(QStringLiteral("100"));
    d->t_big->setText(QStringLiteral("실사"));
}

enum class Form { ReceiptBatch, IssueBatch, ReceiptEdit, Correction, ScanReceipt, ScanIssue, BulkAdjustment,
                  ProductReceipt,
                  // The master forms' MasterForm of the same name: a kind change of the partner
                  // named, an account at the location, a bill naming the item (new product P3,
                  // product P2 edited).
                  KindToPartner, KindToLocation, Account, BillNew, BillEdit, BillWorkbook, BillImport,
                  MaterialDelete, // the item named, from the materials list
                  PartnerDelete   // the partner or location named, from the partners list
};

// The master lists a row is deleted from.
enum class Master { Partners, Materials, Products };

// Deletes a row through its real list on another workstation, as its user would: the row
// picked, the delete button, Yes to the question.
void deleteThere(AppContext& there, Master master, const QString& key)
{
    std::unique_ptr<ListForm> list;
    switch (master) {
    case Master::Partners:
        list = std::make_unique<FB_10>(there);
        break;
    case Master::Materials:
        list = std::make_unique<FB_20>(there);
        break;
    case Master::Products:
        list = std::make_unique<FB_30>(there);
        break;
    }
    selectRow(list->ms, 2, key);
    list->cmd_del->click();
}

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
        QToolButton* save = nullptr;
        std::function<QString()> kept;
        const QString partner = form == Form::IssueBatch || form == Form::ScanIssue ? QStringLiteral("Cus")
                                                                                   : QStringLiteral("Sup");
        atSaveQuestion(m_db->ctx(), form, QStringLiteral("Store"), partner, QStringLiteral("M1"), &save, &kept, &m_form);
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

    // A form checks its lines and asks; while the question is open the other workstation
    // deletes, through its own list, the item, partner or location one of them names (none
    // of them used yet). The save is refused with the message naming what is gone, writes
    // nothing and keeps its lines; no movement is left without its master rows.
    void deletedWhileAsking_data()
    {
        QTest::addColumn<int>("formId");
        QTest::addColumn<QString>("location"); // where the form works
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("cod");
        QTest::addColumn<int>("masterId"); // the list the other workstation deletes from
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("message");
        const int partners = int(Master::Partners);
        const int materials = int(Master::Materials);
        const QString noItem = QStringLiteral("[M2]품목이 존재하지 않습니다!");
        const QString noPartner = QStringLiteral("[Sup2]거래처가 존재하지 않습니다!");
        const QString noLocation = QStringLiteral("[Annex]관리그룹이 존재하지 않습니다!");
        QTest::newRow("item, receipt batch") << int(Form::ReceiptBatch) << "Store" << "Sup" << "M2" << materials
                                             << "M2" << noItem;
        QTest::newRow("partner, receipt batch") << int(Form::ReceiptBatch) << "Store" << "Sup2" << "M1" << partners
                                                << "Sup2" << noPartner;
        QTest::newRow("location, receipt batch") << int(Form::ReceiptBatch) << "Annex" << "Sup" << "M1" << partners
                                                 << "Annex" << noLocation;
        QTest::newRow("transfer target, issue batch") << int(Form::IssueBatch) << "Store" << "Annex" << "M1"
                                                      << partners << "Annex" << noLocation;
        QTest::newRow("item, receipt edit") << int(Form::ReceiptEdit) << "Store" << "Sup" << "M2" << materials << "M2"
                                            << noItem;
        QTest::newRow("partner, receipt edit") << int(Form::ReceiptEdit) << "Store" << "Sup2" << "M1" << partners
                                               << "Sup2" << noPartner;
        QTest::newRow("item, correction") << int(Form::Correction) << "Store" << "" << "M2" << materials << "M2"
                                          << noItem;
        QTest::newRow("item, receipt scan") << int(Form::ScanReceipt) << "Store" << "Sup" << "M2" << materials << "M2"
                                            << noItem;
        QTest::newRow("location, receipt scan") << int(Form::ScanReceipt) << "Annex" << "Sup" << "M1" << partners
                                                << "Annex" << noLocation;
        QTest::newRow("transfer target, issue scan") << int(Form::ScanIssue) << "Store" << "Annex" << "M1" << partners
                                                     << "Annex" << noLocation;
        QTest::newRow("product, product receipt") << int(Form::ProductReceipt) << "Store" << "제품생산" << "P2"
                                                  << int(Master::Products) << "P2"
                                                  << "[P2]품목이 존재하지 않습니다!";
        QTest::newRow("item, bulk adjustment") << int(Form::BulkAdjustment) << "Store" << "" << "M2" << materials
                                               << "M2" << noItem;
        QTest::newRow("location, bulk adjustment") << int(Form::BulkAdjustment) << "Annex" << "" << "M1" << partners
                                                   << "Annex" << noLocation;
    }
    void deletedWhileAsking()
    {
        QFETCH(int, formId);
        QFETCH(QString, location);
        QFETCH(QString, partner);
        QFETCH(QString, cod);
        QFETCH(int, masterId);
        QFETCH(QString, deleted);
        QFETCH(QString, message);
        seedUnused();
        const Form form = Form(formId);
        QToolButton* save = nullptr;
        std::function<QString()> kept;
        atSaveQuestion(m_db->ctx(), form, location, partner, cod, &save, &kept, &m_form);
        QVERIFY(save);
        const QString before = movements();
        const QString lines = kept();
        ScriptedUi thereUi;
        const auto there = m_db->anotherWorkstation(&thereUi);
        m_db->ui().clear();
        m_db->ui().whileAsking << [&] { deleteThere(*there, Master(masterId), deleted); };
        save->click();
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TB1 WHERE nam = ?"), {deleted}).toInt()
                     + m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TB2 WHERE cod = ?"), {deleted}).toInt(),
                 0);
        // The refusal is the first box after the save's question; a form may show more
        // after it (a product receipt reloads the bill of materials that is gone).
        const QStringList shown = m_db->ui().texts();
        QVERIFY2(shown.size() >= 2, qPrintable(shown.join(QLatin1Char('|'))));
        QCOMPARE(shown.at(1), message);
        QCOMPARE(movements(), before);
        QCOMPARE(kept(), lines);
        QCOMPARE(wrongRows(), 0);
    }

    // The other way round: a master row is free when the list asks whether to delete it;
    // while the question is open the other workstation saves a movement that uses it (or
    // puts a material into a bill, or deletes the row itself). The delete is refused with
    // the list's own message, the row and the new movement stay, nothing is left orphaned.
    void usedWhileAskingToDelete_data()
    {
        QTest::addColumn<int>("masterId");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("message"); // empty: deleted
        const int partners = int(Master::Partners);
        const int materials = int(Master::Materials);
        QTest::newRow("item received") << materials << "M2" << "receive M2"
                                       << "[M2]입출고내역이 존재하는 품목이므로 삭제할 수 없습니다!";
        QTest::newRow("item put into a bill") << materials << "M2" << "bill"
                                              << "BOM정보가 존재하므로 삭제할 수 없습니다!";
        QTest::newRow("partner received from") << partners << "Sup2" << "receive from Sup2"
                                               << "[Sup2]입출고내역이 존재하는 거래처이므로 삭제할 수 없습니다!";
        QTest::newRow("location received at") << partners << "Annex" << "receive at Annex"
                                              << "[Annex]입출고내역이 존재하는 관리그룹이므로 삭제할 수 없습니다!";
        // The issue half names the target as its partner, which the list looks for first.
        QTest::newRow("location transferred to") << partners << "Annex" << "transfer to Annex"
                                                 << "[Annex]입출고내역이 존재하는 거래처이므로 삭제할 수 없습니다!";
        QTest::newRow("product received") << int(Master::Products) << "P2" << "receive P2"
                                          << "[P2]입출고내역이 존재하는 품목이므로 삭제할 수 없습니다!";
        QTest::newRow("deleted there first") << materials << "M2" << "delete M2" << "[M2]항목이 존재하지 않습니다!";
        QTest::newRow("nothing") << int(Master::Products) << "P2" << "" << "";
    }
    void usedWhileAskingToDelete()
    {
        QFETCH(int, masterId);
        QFETCH(QString, key);
        QFETCH(QString, meanwhile);
        QFETCH(QString, message);
        seedUnused();
        const QString dat = QStringLiteral("2026-02-10");
        auto receive = [&](EntryKind kind, const QString& grp, const QString& cst, const QString& cod) {
            const MovementWrite w = saveBatch(*m_other, kind, grp, dat, cst,
                                              {pendingLine(cod, 1, 100, QString(), 0, 0)}, QStringLiteral("kim"));
            QVERIFY2(w.ok(), qPrintable(w.message + w.error));
        };
        ScriptedUi thereUi;
        const auto there = m_db->anotherWorkstation(&thereUi);
        m_db->ui().clear();
        m_db->ui().whileAsking << [&] {
            if (meanwhile == QLatin1String("receive M2"))
                receive(EntryKind::Receipt, QStringLiteral("Store"), QStringLiteral("Sup"), QStringLiteral("M2"));
            else if (meanwhile == QLatin1String("bill"))
                QCOMPARE(m_other->exec(QStringLiteral("INSERT INTO LK1 (mcod, scod, cnt) VALUES ('P2', 'M2', 1)")), 1);
            else if (meanwhile == QLatin1String("receive from Sup2"))
                receive(EntryKind::Receipt, QStringLiteral("Store"), QStringLiteral("Sup2"), QStringLiteral("M1"));
            else if (meanwhile == QLatin1String("receive at Annex"))
                receive(EntryKind::Receipt, QStringLiteral("Annex"), QStringLiteral("Sup"), QStringLiteral("M1"));
            else if (meanwhile == QLatin1String("transfer to Annex"))
                receive(EntryKind::Transfer, QStringLiteral("Store"), QStringLiteral("Annex"), QStringLiteral("M1"));
            else if (meanwhile == QLatin1String("receive P2"))
                receive(EntryKind::ProductReceipt, QStringLiteral("Store"), QStringLiteral("Sup"),
                        QStringLiteral("P2"));
            else if (meanwhile == QLatin1String("delete M2"))
                deleteThere(*there, Master::Materials, QStringLiteral("M2"));
        };
        const QString before = movements();
        deleteThere(m_db->ctx(), Master(masterId), key);
        QVERIFY(m_db->ui().whileAsking.isEmpty());
        const int rows = m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TB1 WHERE nam = ?"), {key}).toInt()
                         + m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TB2 WHERE cod = ?"), {key}).toInt();
        if (message.isEmpty()) {
            QCOMPARE(m_db->ui().last(), QStringLiteral("[") + key + QStringLiteral("]항목을 삭제하시겠습니까?"));
            QCOMPARE(rows, 0);
        } else {
            QCOMPARE(m_db->ui().last(), message);
            QCOMPARE(rows, meanwhile.startsWith(QLatin1String("delete")) ? 0 : 1);
            QCOMPARE(movements() != before, meanwhile.startsWith(QLatin1String("receive"))
                                                 || meanwhile.startsWith(QLatin1String("transfer")));
        }
        QCOMPARE(wrongRows(), 0);
    }

    // One workstation's form waits at its question while the other, through its own form,
    // does what makes that form's write wrong: changes the kind of a location or partner
    // across "관리그룹", saves a movement, an account or a bill line naming it, or deletes a
    // material. Whichever waited is refused when answered, with its own message, and writes
    // nothing; its input stays; the other's write stands; nothing is left naming a master
    // row that is gone or of the wrong kind.
    void crossedWhileAsking_data()
    {
        QTest::addColumn<int>("waiting");
        QTest::addColumn<QString>("location"); // where the waiting form works
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("cod");
        QTest::addColumn<int>("meanwhile"); // the form the other workstation saves
        QTest::addColumn<QString>("theirLocation");
        QTest::addColumn<QString>("theirPartner");
        QTest::addColumn<QString>("theirCod");
        QTest::addColumn<QString>("message");
        const int toPartner = int(Form::KindToPartner), toLocation = int(Form::KindToLocation);
        const int receipt = int(Form::ReceiptBatch), issue = int(Form::IssueBatch);
        const int del = int(Form::MaterialDelete);
        const QString locationUsed = QStringLiteral("[Annex]입출고내역이 존재하는 관리그룹이므로 거래구분을 변경할 수 없습니다!");
        const QString noAnnex = QStringLiteral("[Annex]관리그룹이 존재하지 않습니다!");
        const QString unknown = QStringLiteral("등록된 거래처정보를 확인하지 못하였습니다!");
        const QString noM2 = QStringLiteral("[M2]품목이 존재하지 않습니다!");
        const QString billUsed = QStringLiteral("BOM정보가 존재하므로 삭제할 수 없습니다!");

        // A location becomes a supplier.
        QTest::newRow("kind change waits, a receipt at the location") << toPartner << "" << "Annex" << ""
            << receipt << "Annex" << "Sup" << "M1" << locationUsed;
        QTest::newRow("kind change waits, a transfer to the location") << toPartner << "" << "Annex" << ""
            << issue << "Store" << "Annex" << "M1" << locationUsed;
        QTest::newRow("receipt at the location waits") << receipt << "Annex" << "Sup" << "M1"
            << toPartner << "" << "Annex" << "" << noAnnex;
        QTest::newRow("transfer to the location waits") << issue << "Store" << "Annex" << "M1"
            << toPartner << "" << "Annex" << "" << noAnnex;
        // A partner becomes a location.
        QTest::newRow("kind change waits, a receipt from the supplier") << toLocation << "" << "Sup2" << ""
            << receipt << "Store" << "Sup2" << "M1"
            << "[Sup2]입출고내역이 존재하는 거래처이므로 관리그룹으로 변경할 수 없습니다!";
        QTest::newRow("kind change waits, an issue to the customer") << toLocation << "" << "Cus2" << ""
            << issue << "Store" << "Cus2" << "M1"
            << "[Cus2]입출고내역이 존재하는 거래처이므로 관리그룹으로 변경할 수 없습니다!";
        QTest::newRow("receipt from the supplier waits") << receipt << "Store" << "Sup2" << "M1"
            << toLocation << "" << "Sup2" << "" << unknown;
        QTest::newRow("issue to the customer waits") << issue << "Store" << "Cus2" << "M1"
            << toLocation << "" << "Cus2" << "" << unknown;
        QTest::newRow("receipt edit to the supplier waits") << int(Form::ReceiptEdit) << "Store" << "Sup2" << "M1"
            << toLocation << "" << "Sup2" << "" << unknown;
        QTest::newRow("scan issue to the customer waits") << int(Form::ScanIssue) << "Store" << "Cus2" << "M1"
            << toLocation << "" << "Cus2" << "" << unknown;
        // Accounts work in a location.
        QTest::newRow("account at the location waits") << int(Form::Account) << "Annex" << "" << ""
            << toPartner << "" << "Annex" << "" << noAnnex;
        QTest::newRow("kind change waits, an account at the location") << toPartner << "" << "Annex" << ""
            << int(Form::Account) << "Annex" << "" << ""
            << "[Annex]접속계정이 존재하는 관리그룹이므로 거래구분을 변경할 수 없습니다!";
        QTest::newRow("account at the location waits, the location deleted") << int(Form::Account) << "Annex" << ""
            << "" << int(Form::PartnerDelete) << "" << "Annex" << "" << noAnnex;
        QTest::newRow("location delete waits, an account at it") << int(Form::PartnerDelete) << "" << "Annex" << ""
            << int(Form::Account) << "Annex" << "" << ""
            << "[Annex]접속계정이 존재하는 거래처이므로 삭제할 수 없습니다!";
        // Bill lines name materials.
        QTest::newRow("new bill waits") << int(Form::BillNew) << "" << "" << "M2" << del << "" << "" << "M2" << noM2;
        QTest::newRow("bill edit waits") << int(Form::BillEdit) << "" << "" << "M2" << del << "" << "" << "M2" << noM2;
        QTest::newRow("workbook bill waits") << int(Form::BillWorkbook) << "" << "" << "" << del << "" << "" << "M2"
                                             << noM2;
        QTest::newRow("imported bill waits") << int(Form::BillImport) << "" << "" << "" << del << "" << "" << "M2"
                                             << noM2;
        QTest::newRow("delete waits, a new bill") << del << "" << "" << "M2" << int(Form::BillNew) << "" << "" << "M2"
                                                  << billUsed;
        QTest::newRow("delete waits, a bill edited") << del << "" << "" << "M2" << int(Form::BillEdit) << "" << ""
                                                     << "M2" << billUsed;
        QTest::newRow("delete waits, a workbook bill") << del << "" << "" << "M2" << int(Form::BillWorkbook) << ""
                                                       << "" << "" << billUsed;
        QTest::newRow("delete waits, an imported bill") << del << "" << "" << "M2" << int(Form::BillImport) << ""
                                                        << "" << "" << billUsed;
    }
    void crossedWhileAsking()
    {
        QFETCH(int, waiting);
        QFETCH(QString, location);
        QFETCH(QString, partner);
        QFETCH(QString, cod);
        QFETCH(int, meanwhile);
        QFETCH(QString, theirLocation);
        QFETCH(QString, theirPartner);
        QFETCH(QString, theirCod);
        QFETCH(QString, message);
        seedUnused();
        QToolButton* save = nullptr;
        std::function<QString()> kept;
        atSaveQuestion(m_db->ctx(), Form(waiting), location, partner, cod, &save, &kept, &m_form);
        QVERIFY(save);
        const QString input = kept();
        ScriptedUi thereUi;
        const auto there = m_db->anotherWorkstation(&thereUi);
        const QString before = tables();
        QString afterTheirs;
        m_db->ui().clear();
        m_db->ui().whileAsking << [&] {
            QToolButton* theirSave = nullptr;
            std::function<QString()> theirKept;
            QPointer<QWidget> theirs;
            atSaveQuestion(*there, Form(meanwhile), theirLocation, theirPartner, theirCod, &theirSave, &theirKept,
                           &theirs);
            if (theirSave)
                theirSave->click();
            delete theirs;
            afterTheirs = tables();
        };
        save->click();
        QVERIFY(m_db->ui().whileAsking.isEmpty());
        // Theirs went through, unasked anything but its question (and a notice of success).
        QVERIFY2(afterTheirs != before, qPrintable(thereUi.texts().join(QLatin1Char('|'))));
        QVERIFY2(!thereUi.texts().join(QLatin1Char('|')).contains(QLatin1String("없습니다")),
                 qPrintable(thereUi.texts().join(QLatin1Char('|'))));
        // The refusal is the first box after the question.
        const QStringList shown = m_db->ui().texts();
        QVERIFY2(shown.size() >= 2, qPrintable(shown.join(QLatin1Char('|'))));
        QCOMPARE(shown.at(1), message);
        QCOMPARE(tables(), afterTheirs);
        QCOMPARE(kept(), input);
        QCOMPARE(wrongRows(), 0);
    }

    // The partner dialog is open on a row as the list showed it when, through its own
    // forms, the other workstation changes the row's kind across "관리그룹" and saves a
    // movement or an account naming it as what it now is. The user changes only the phone
    // and saves: the kind the dialog shows would be a change back across "관리그룹", refused
    // with the message of the kind on file, nothing written. With nothing naming the row
    // the kind may change freely, and the dialog writes the kind it shows.
    void staleKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("theirKind"); // the form that changes the kind over there
        QTest::addColumn<int>("theirUse");  // the form that then names the row; -1: none
        QTest::addColumn<QString>("theirLocation");
        QTest::addColumn<QString>("theirPartner");
        QTest::addColumn<QString>("message"); // empty: saved
        QTest::addColumn<QString>("kind");    // chk and gbn on file afterwards

        const int toLocation = int(Form::KindToLocation), toPartner = int(Form::KindToPartner);
        const int receipt = int(Form::ReceiptBatch);
        QTest::newRow("customer made a location there, a receipt at it")
            << "Cus2" << toLocation << receipt << "Cus2" << "Sup"
            << "[Cus2]다른 작업장에서 거래구분이 관리그룹(으)로 변경되었습니다!\n[Cus2]입출고내역이 존재하는 관리그룹이므로 거래구분을 변경할 수 없습니다!" << "D관리그룹";
        QTest::newRow("customer made a location there, an account at it")
            << "Cus2" << toLocation << int(Form::Account) << "Cus2" << ""
            << "[Cus2]다른 작업장에서 거래구분이 관리그룹(으)로 변경되었습니다!\n[Cus2]접속계정이 존재하는 관리그룹이므로 거래구분을 변경할 수 없습니다!" << "D관리그룹";
        QTest::newRow("location made a supplier there, a receipt from it")
            << "Annex" << toPartner << receipt << "Store" << "Annex"
            << "[Annex]다른 작업장에서 거래구분이 매입입고(으)로 변경되었습니다!\n[Annex]입출고내역이 존재하는 거래처이므로 관리그룹으로 변경할 수 없습니다!" << "A매입입고";
        QTest::newRow("customer made a location there, nothing at it")
            << "Cus2" << toLocation << -1 << "" << "" << "" << "B매출출고";
        QTest::newRow("location made a supplier there, nothing from it")
            << "Annex" << toPartner << -1 << "" << "" << "" << "D관리그룹";
    }
    void staleKind()
    {
        QFETCH(QString, name);
        QFETCH(int, theirKind);
        QFETCH(int, theirUse);
        QFETCH(QString, theirLocation);
        QFETCH(QString, theirPartner);
        QFETCH(QString, message);
        QFETCH(QString, kind);
        seedUnused();
        auto kindOf = [&] {
            return m_db->scalar(QStringLiteral("SELECT chk || gbn FROM TB1 WHERE nam = ?"), {name}).toString();
        };
        const QString listed = kindOf();
        FB_10 list(m_db->ctx());
        selectRow(list.ms, 2, name);
        list.cmd_edt->click();
        auto* d = m_db->ui().lastShown<FB_10_add_edt>();
        QVERIFY(d);
        m_form = d;
        QCOMPARE(d->t_gbn->currentText(), listed.mid(1));

        ScriptedUi thereUi;
        const auto there = m_db->anotherWorkstation(&thereUi);
        auto saveThere = [&](Form form, const QString& location, const QString& partner) {
            QToolButton* theirSave = nullptr;
            std::function<QString()> theirKept;
            QPointer<QWidget> theirs;
            atSaveQuestion(*there, form, location, partner, QStringLiteral("M1"), &theirSave, &theirKept, &theirs);
            QVERIFY(theirSave);
            const QString before = tables();
            theirSave->click();
            delete theirs;
            QVERIFY2(tables() != before, qPrintable(thereUi.texts().join(QLatin1Char('|'))));
        };
        saveThere(Form(theirKind), QString(), name);
        if (theirUse >= 0)
            saveThere(Form(theirUse), theirLocation, theirPartner);
        const QString theirs = tables();

        d->t_tel->setText(QStringLiteral("02-777"));
        m_db->ui().clear();
        d->cmd_chk->click();
        const QString tel = m_db->scalar(QStringLiteral("SELECT tel FROM TB1 WHERE nam = ?"), {name}).toString();
        if (message.isEmpty()) {
            QVERIFY2(!d->isVisible(), qPrintable(m_db->ui().last()));
            QCOMPARE(kindOf(), kind);
            QCOMPARE(tel, QStringLiteral("02-777"));
        } else {
            // The refusal is the first box after the question.
            const QStringList shown = m_db->ui().texts();
            QVERIFY2(shown.size() >= 2, qPrintable(shown.join(QLatin1Char('|'))));
            QCOMPARE(shown.at(1), message);
            QVERIFY(d->isVisible());
            QCOMPARE(d->focusWidget(), d->t_gbn);
            QCOMPARE(kindOf(), kind);
            QVERIFY(tel != QStringLiteral("02-777"));
            QCOMPARE(tables(), theirs);
            // The dialog now holds the kind on file, so the other fields save with it.
            QCOMPARE(d->t_gbn->currentText(), kind.mid(1));
            m_db->ui().clear();
            d->cmd_chk->click();
            QVERIFY2(!d->isVisible(), qPrintable(m_db->ui().texts().join(QLatin1Char('|'))));
            QCOMPARE(kindOf(), kind);
            QCOMPARE(m_db->scalar(QStringLiteral("SELECT tel FROM TB1 WHERE nam = ?"), {name}).toString(),
                     QStringLiteral("02-777"));
        }
        QCOMPARE(wrongRows(), 0);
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
    // Every row a save, kind change, account or bill writes (an account's password hash
    // aside, which differs at every save).
    QString tables()
    {
        QStringList all;
        all << m_db->rows(QStringLiteral("SELECT chk, gbn, nam, dam FROM TB1 ORDER BY nam"))
            << m_db->rows(QStringLiteral("SELECT lev, cod, nam FROM TB2 ORDER BY cod"))
            << m_db->rows(QStringLiteral("SELECT mcod, scod, cnt FROM LK1 ORDER BY mcod, scod"), {}, {2})
            << m_db->rows(QStringLiteral("SELECT grp, nam FROM TA2 ORDER BY nam"))
            << m_db->rows(QStringLiteral("SELECT idx, grp, cst, cod, ipt_cnt, cht_cnt FROM TC1 ORDER BY idx"), {},
                          {4, 5});
        return all.join(QLatin1Char('/'));
    }
    // Every movement's number, date and figures: what a refused save must leave as it was.
    QString movements()
    {
        return m_db->rows(QStringLiteral("SELECT idx, dat, cod, ipt_cnt, cht_cnt FROM TC1 ORDER BY idx"), {}, {3, 4})
            .join(QLatin1Char('/'));
    }
    // Master rows no movement, bill or account uses yet: a supplier, a customer, a location,
    // two materials and a product made of one M1 each (11 of which lie at Store).
    void seedUnused()
    {
        m_db->addPartners({{"A", "매입입고", "Sup2"}, {"B", "매출출고", "Cus2"}});
        m_db->addLocations({QStringLiteral("Annex")});
        m_db->addItems({{0, "부품", "M2", "너트", "S", "EA", 100}, {0, "부품", "M3", "와셔", "S", "EA", 10},
                        {1, "완제품", "P2", "조립품", "S", "EA", 3000}});
        m_db->addBom({{"P2", "M1", 1}});
    }
    // Rows some list would not show or would show as what they are not: a movement whose
    // item, location or partner is not on file as the row spells it, or whose partner is
    // of a kind the movement does not take (a receipt's a supplier or both, an issue's a
    // customer or both, a transfer half's a location; the two partners that are no rows of
    // their own aside); a bill line without its product or material; an account at a
    // location that is none.
    int wrongRows()
    {
        const int movements =
            m_db->scalar(QStringLiteral(
                             "SELECT COUNT(*) FROM TC1 c WHERE NOT EXISTS (SELECT 1 FROM TB2 i WHERE i.cod = c.cod)"
                             " OR NOT EXISTS (SELECT 1 FROM TB1 g WHERE g.nam = c.grp AND g.gbn = '관리그룹')"
                             " OR (c.cst NOT IN (?, ?) AND NOT EXISTS (SELECT 1 FROM TB1 p WHERE p.nam = c.cst AND"
                             " CASE WHEN c.gbn = '이동' THEN p.gbn = '관리그룹'"
                             " WHEN c.chk = '입고' THEN p.gbn IN ('매입입고', '매입매출')"
                             " ELSE p.gbn IN ('매출출고', '매입매출') END))"),
                         {kInHouse, kCorrectionPartner})
                .toInt();
        const int lines =
            m_db->scalar(QStringLiteral(
                             "SELECT COUNT(*) FROM LK1 k"
                             " WHERE NOT EXISTS (SELECT 1 FROM TB2 p WHERE p.cod = k.mcod AND p.lev = 1)"
                             " OR NOT EXISTS (SELECT 1 FROM TB2 m WHERE m.cod = k.scod AND m.lev = 0)"))
                .toInt();
        const int accounts =
            m_db->scalar(QStringLiteral(
                             "SELECT COUNT(*) FROM TA2 a WHERE a.grp <> '통합관리'"
                             " AND NOT EXISTS (SELECT 1 FROM TB1 g WHERE g.nam = a.grp AND g.gbn = '관리그룹')"))
                .toInt();
        return movements + lines + accounts;
    }
    // Opens `form` at workstation `at` on `location` with one line of `cod` from `partner`,
    // dated 2026-02-10 (a master form with what its Form says), ready for its save: *save
    // gets the save button (null when the form could not be made ready), *kept what stays
    // in the form for another try after a refused save and *made the form, for the caller
    // to delete.
    void atSaveQuestion(AppContext& at, Form form, const QString& location, const QString& partner,
                        const QString& cod, QToolButton** save, std::function<QString()>* kept,
                        QPointer<QWidget>* made)
    {
        const QString dat = QStringLiteral("2026-02-10");
        switch (form) {
        case Form::ReceiptBatch:
        case Form::IssueBatch: {
            EntryDialog* d = form == Form::ReceiptBatch ? static_cast<EntryDialog*>(new FC_10_add1(at))
                                                        : new FD_10_add1(at);
            showDialog(d, location, QStringLiteral("add"));
            d->t_dat->setText(dat);
            d->t_cst->setText(partner);
            typeLine(d, QStringLiteral("3"), cod);
            QVERIFY(d->addLine());
            *made = d;
            *save = d->cmd_chk;
            *kept = [d] { return QString::number(d->ms->rows()); };
            break;
        }
        case Form::ReceiptEdit: {
            auto* d = showDialog(new FC_10_edt(at), location, QStringLiteral("edt"));
            QCOMPARE(d->loadMovement(2), Found::Row);
            d->t_dat->setText(dat); // the row itself lies after every closing of these tests
            d->t_cst->setText(partner);
            d->t_cod->setText(cod);
            *made = d;
            *save = d->cmd_chk;
            *kept = [d] { return d->t_cst->text() + d->t_cod->text() + QString::number(d->isVisible()); };
            break;
        }
        case Form::Correction: {
            auto* d = showDialog(new FE_10_add1(at), location, QStringLiteral("add1"));
            typeLine(d, QStringLiteral("3"), cod);
            d->t_dat->setText(dat);
            *made = d;
            *save = d->cmd_chk;
            *kept = [d] { return d->t_cod->text() + d->t_cnt->text() + QString::number(d->isVisible()); };
            break;
        }
        case Form::ScanReceipt:
        case Form::ScanIssue: {
            ScanEntry* f = form == Form::ScanReceipt ? static_cast<ScanEntry*>(new FQ_20_add_bar(at))
                                                     : new FQ_40_add_bar(at);
            *made = f;
            f->locationBox()->addItem(location);
            at.ui().execModal(f);
            QVERIFY(QTest::qWaitForWindowActive(f));
            f->t_ser->setFocus();
            scanCode(f, cod);
            QCOMPARE(f->la_cnt->text(), QStringLiteral("1"));
            f->t_dat->setText(dat);
            f->t_cst->setText(partner);
            *save = f->cmd_chk;
            *kept = [f] { return f->la_cnt->text() + f->ms->text(1, 2) + f->t_cst->text(); };
            break;
        }
        case Form::ProductReceipt: {
            auto* d = showDialog(new FC_11_add1(at), location);
            *made = d;
            d->t_dat->setText(dat);
            PickedItem p;
            p.cod = cod;
            p.mon = QStringLiteral("3000");
            d->takeItem(p);
            QCOMPARE(d->t_now->text(), QStringLiteral("11"));
            d->t_cnt->setText(QStringLiteral("5"));
            QCOMPARE(d->t_cst->text(), partner);
            *save = d->cmd_chk;
            *kept = [d] { return d->t_cod->text() + d->t_cnt->text(); };
            break;
        }
        case Form::BulkAdjustment: {
            // The adjustment is only ever the waiting form here.
            QCOMPARE(&at, &m_db->ctx());
            FA_50* f = openAdjustment(7, location, cod);
            *made = f;
            f->t_date->setDate(QDate::fromString(dat, QStringLiteral("yyyy-MM-dd")));
            *save = f->cmd_add;
            *kept = [f] { return f->ms->text(1, 3) + f->ms->text(1, 8); };
            break;
        }
        case Form::KindToPartner:
        case Form::KindToLocation:
        case Form::Account:
        case Form::BillNew:
        case Form::BillEdit:
        case Form::BillWorkbook:
        case Form::BillImport: {
            const MasterForm master = form == Form::KindToPartner    ? MasterForm::KindToPartner
                                      : form == Form::KindToLocation ? MasterForm::KindToLocation
                                      : form == Form::Account        ? MasterForm::Account
                                      : form == Form::BillNew        ? MasterForm::BillNew
                                      : form == Form::BillEdit       ? MasterForm::BillEdit
                                      : form == Form::BillWorkbook   ? MasterForm::BillWorkbook
                                                                     : MasterForm::BillImport;
            const QString name = form == Form::Account    ? location
                                 : form == Form::BillNew  ? QStringLiteral("P3")
                                 : form == Form::BillEdit ? QStringLiteral("P2")
                                                          : partner;
            ReadyForm ready;
            readyMasterForm(at, master, name, cod, &ready);
            *made = ready.form;
            *save = ready.save;
            *kept = ready.kept;
            break;
        }
        case Form::MaterialDelete:
        case Form::PartnerDelete: {
            ListForm* list = form == Form::MaterialDelete ? static_cast<ListForm*>(new FB_20(at)) : new FB_10(at);
            *made = list;
            selectRow(list->ms, 2, form == Form::MaterialDelete ? cod : partner);
            *save = list->cmd_del;
            *kept = [] { return QString(); };
            break;
        }
        }
    }
    FA_50* openAdjustment(double count, const QString& location = QStringLiteral("Store"),
                          const QString& cod = QStringLiteral("M1"))
    {
        auto* f = new FA_50(m_db->ctx(), 0);
        m_form = f;
        f->resize(1400, 800);
        f->show();
        f->t_date->setDate(QDate(2026, 3, 1));
        loadCount(f, count, location, cod);
        return f;
    }
    void loadCount(FA_50* f, double count, const QString& location = QStringLiteral("Store"),
                   const QString& cod = QStringLiteral("M1"))
    {
        const QString path = writeCount(m_dir.filePath(QStringLiteral("count.xlsx")), location, cod, count);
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
        QVERIFY(TestDb::endSession(*m_other, pid));
    }

    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<Db> m_other;
    QTemporaryDir m_dir;
    QPointer<QWidget> m_form;
};

QTEST_MAIN(TstWorkstations)
#include "tst_workstations.moc"
