#include "administration/fa_50.h"
#include "common/grid.h"
#include "data/db.h"
#include "data/engine_library.h"
#include "master/fb_20.h"
#include "quick_entry/fq_10_add_xls.h"
#include "receiving/fc_10.h"
#include "receiving/fc_10_add1.h"
#include "receiving/fc_10_edt.h"
#include "form_helpers.h"
#include "master_forms.h"
#include "quick_entry_seed.h"
#include "test_db.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <sys/socket.h>

namespace {

const QString kLockWait = QStringLiteral("다른 작업장에서 저장하고 있습니다. 잠시 후 다시 시도하세요!");
const QString kLost = QStringLiteral("데이터베이스 연결이 끊어졌습니다. 잠시 후 다시 시도하세요!");
const QString kHome = QStringLiteral("본사창고");

enum class Writer { BatchSave, Edit, WorkbookSave, CountSheet, MovementDelete, MaterialDelete, KindChange, BillNew,
                    BillEdit, BillWorkbook, BillImport, Account };

// A form ready to write: `press` is the user's save or delete (its questions answered Yes),
// `kept` what the form holds for another try.
struct Scene {
    std::function<void()> press;
    std::function<QString()> kept;
};

} // namespace

// Another workstation holds the write lock (a save in progress there): every writer here
// gives up after the wait with the program's own words, writes nothing and keeps what the
// user entered; a workstation that stalls inside a save frees the lock after the idle bound.
// A connection the server ended or lost is reported the same way, and the next try connects
// again.
class TstLockWait : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        seedQuickEntry(*m_db);
        m_db->addMovement({.idx = 1, .grp = kHome, .chk = "입고", .gbn = "정상", .dat = "2026-02-01",
                           .cst = "공급사", .cod = "M1", .cnt = 10, .mon = 1500, .tot = 15000});
        QVERIFY(m_db->db().setWaitBounds(300, Db::kIdleInTransactionMs));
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

    void refusedWhileLocked_data()
    {
        QTest::addColumn<int>("writer");
        QTest::newRow("receipt batch") << int(Writer::BatchSave);
        QTest::newRow("receipt edit") << int(Writer::Edit);
        QTest::newRow("receipt workbook") << int(Writer::WorkbookSave);
        QTest::newRow("count sheet adjustment") << int(Writer::CountSheet);
        QTest::newRow("receipt delete") << int(Writer::MovementDelete);
        QTest::newRow("material delete") << int(Writer::MaterialDelete);
        // Writers that name a location, partner or material confirm it under the same lock.
        QTest::newRow("location made a supplier") << int(Writer::KindChange);
        QTest::newRow("new product with a bill line") << int(Writer::BillNew);
        QTest::newRow("bill line added to a product") << int(Writer::BillEdit);
        QTest::newRow("product from its workbook") << int(Writer::BillWorkbook);
        QTest::newRow("products imported") << int(Writer::BillImport);
        QTest::newRow("account at a location") << int(Writer::Account);
    }
    // While the other connection holds the lock the writer refuses with the message alone,
    // leaving the database and the form's input as they were; once the lock is free the
    // same press goes through.
    void refusedWhileLocked()
    {
        QFETCH(int, writer);
        Scene scene;
        ready(Writer(writer), &scene);
        QVERIFY(scene.press);
        const QString stored = storedRows();
        const QString kept = scene.kept();
        {
            Transaction hold(*m_other, Transaction::LockMovements);
            QVERIFY2(hold.ok(), qPrintable(hold.error()));
            m_db->ui().clear();
            scene.press();
            QStringList told;
            for (const ScriptedUi::Message& m : m_db->ui().messages)
                if (!m.question)
                    told << m.text;
            QCOMPARE(told, QStringList{kLockWait});
            QCOMPARE(storedRows(), stored);
            QCOMPARE(scene.kept(), kept);
        }
        m_db->ui().clear();
        scene.press();
        QVERIFY2(!m_db->ui().texts().contains(kLockWait), qPrintable(m_db->ui().texts().join('/')));
        QVERIFY2(storedRows() != stored, qPrintable(m_db->ui().texts().join('/')));
    }

    // A workstation of the program stops inside a locked save and never answers again: the
    // server ends its session after the idle bound, the lock goes, and a save waiting here
    // goes through. The stopped workstation's next use opens its connection again.
    void stalledWorkstationFreesTheLock()
    {
        if (!TestDb::postgres())
            QSKIP("server sessions only");
        std::unique_ptr<Db> stalled = m_db->another();
        // Out of the box a session neither waits for a lock nor idles in a transaction
        // without limit.
        for (const char* setting : {"lock_timeout", "idle_in_transaction_session_timeout"}) {
            Recordset r;
            QCOMPARE(stalled->query(QStringLiteral("SELECT current_setting(?)"), {QString::fromLatin1(setting)}, &r),
                     Found::Row);
            QVERIFY2(r.value(0).toString() != QLatin1String("0"), setting);
        }
        QVERIFY(stalled->setWaitBounds(Db::kLockWaitMs, 1000));
        auto hold = std::make_unique<Transaction>(*stalled, Transaction::LockMovements);
        QVERIFY2(hold->ok(), qPrintable(hold->error()));

        // This save would wait far longer than the stalled session may idle.
        QVERIFY(m_db->db().setWaitBounds(60000, Db::kIdleInTransactionMs));
        Scene scene;
        ready(Writer::BatchSave, &scene);
        const QString stored = storedRows();
        m_db->ui().clear();
        scene.press();
        QVERIFY2(storedRows() != stored, qPrintable(m_db->ui().texts().join('/')));

        // Its own save, when it goes on, finds the session ended and says so in the
        // program's words.
        QVERIFY(!hold->commit());
        QCOMPARE(hold->error(), kLost);
        hold.reset();
        QVERIFY2(stalled->db_open(), qPrintable(stalled->lastError()));
        QCOMPARE(stalled->query(QStringLiteral("SELECT COUNT(*) FROM TC1"), {}), Found::Row);
    }

    void lostConnection_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<bool>("socketClosed");
        QTest::newRow("receipt batch, session ended") << int(Writer::BatchSave) << false;
        QTest::newRow("receipt batch, socket closed") << int(Writer::BatchSave) << true;
        QTest::newRow("receipt workbook, session ended") << int(Writer::WorkbookSave) << false;
        QTest::newRow("material delete, session ended") << int(Writer::MaterialDelete) << false;
        QTest::newRow("material delete, socket closed") << int(Writer::MaterialDelete) << true;
    }
    // This workstation's connection goes while the user answers the save's question: the
    // server ends the session (an administrator, a restart) and says so, or the connection
    // drops without a word from the server. The save says the connection was lost, in the
    // program's own words alone, stores nothing and keeps what was entered; the next press
    // connects again and stores it.
    void lostConnection()
    {
        if (!TestDb::postgres())
            QSKIP("server sessions only");
        QFETCH(int, writer);
        QFETCH(bool, socketClosed);
        Scene scene;
        ready(Writer(writer), &scene);
        QVERIFY(scene.press);
        const QString stored = storedRows();
        const QString kept = scene.kept();
        const qlonglong pid = m_db->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        QVERIFY(pid > 0);
        m_db->ui().whileAsking << [this, pid, socketClosed] {
            if (socketClosed) {
                using SocketOf = int (*)(const PGconn*);
                void* lib = dlopen("libpq.so.5", RTLD_NOW | RTLD_NOLOAD);
                const auto socketOf = lib ? reinterpret_cast<SocketOf>(dlsym(lib, "PQsocket")) : nullptr;
                pg_conn* h = enginelib::postgresHandle(m_db->db());
                QVERIFY(socketOf && h);
                QCOMPARE(::shutdown(socketOf(h), SHUT_RDWR), 0);
            } else {
                QVERIFY(TestDb::endSession(*m_other, pid));
            }
        };
        m_db->ui().clear();
        scene.press();
        QVERIFY(m_db->ui().whileAsking.isEmpty());
        QStringList told;
        for (const ScriptedUi::Message& m : m_db->ui().messages)
            if (!m.question)
                told << m.text;
        QCOMPARE(told, QStringList{kLost});
        QCOMPARE(storedRows(m_other.get()), stored);
        QCOMPARE(scene.kept(), kept);

        m_db->ui().clear();
        scene.press();
        QVERIFY2(!m_db->ui().texts().contains(kLost), qPrintable(m_db->ui().texts().join('/')));
        QVERIFY2(storedRows() != stored, qPrintable(m_db->ui().texts().join('/')));
        QVERIFY(m_db->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong() != pid);
    }

private:
    // Every movement, partner and location with its kind, item, bill line and account as
    // stored: what a refused write leaves as it was. Read through the program's connection
    // unless another is named.
    QString storedRows(Db* through = nullptr)
    {
        Db& db = through ? *through : m_db->db();
        const QString movements =
            QStringLiteral("SELECT idx, grp, dat, cst, cod, ipt_cnt, cht_cnt FROM TC1 ORDER BY idx");
        return (TestDb::rows(db, movements, {}, {5, 6})
                + TestDb::rows(db, QStringLiteral("SELECT nam, gbn FROM TB1 ORDER BY nam"))
                + TestDb::rows(db, QStringLiteral("SELECT cod FROM TB2 ORDER BY cod"))
                + TestDb::rows(db, QStringLiteral("SELECT mcod, scod, cnt FROM LK1 ORDER BY mcod, scod"), {}, {2})
                + TestDb::rows(db, QStringLiteral("SELECT grp, nam FROM TA2 ORDER BY nam")))
            .join(QLatin1Char('/'));
    }

    void ready(Writer writer, Scene* scene)
    {
        AppContext& ctx = m_db->ctx();
        switch (writer) {
        case Writer::BatchSave: {
            auto* d = showDialog(new FC_10_add1(ctx), kHome, QStringLiteral("add"));
            m_form = d;
            QVERIFY(addSeededReceiptLine(d));
            scene->press = [d] { d->cmd_chk->click(); };
            scene->kept = [d] { return rowTexts(d->ms, 1, d->ms->cols() - 1).join('/') + d->t_cst->text(); };
            break;
        }
        case Writer::Edit: {
            auto* d = showDialog(new FC_10_edt(ctx), kHome, QStringLiteral("edt"));
            m_form = d;
            QCOMPARE(d->loadMovement(1), Found::Row);
            d->t_cnt->setText(QStringLiteral("7"));
            scene->press = [d] { d->cmd_chk->click(); };
            scene->kept = [d] { return d->t_cnt->text() + QString::number(d->isVisible()); };
            break;
        }
        case Writer::WorkbookSave: {
            auto* f = new FQ_10_add_xls(ctx);
            m_form = f;
            showAtHome(f);
            m_db->ui().files << fixture(QStringLiteral("quick/recv'd.xlsx"));
            f->cmd_xls->click();
            QCOMPARE(f->la_cnt->text(), QStringLiteral("4"));
            scene->press = [f] { f->cmd_chk->click(); };
            scene->kept = [f] { return rowTexts(f->ms, 1, f->ms->cols() - 1).join('/') + f->t_fle->text(); };
            break;
        }
        case Writer::CountSheet: {
            // The sheet counts wh-a's m2, M1, M3, M4 and M5; the location holds nothing yet.
            m_db->addLocations({QStringLiteral("WH-A")});
            m_db->addItems({{0, "부품", "M3", "와셔"}, {0, "부품", "M4", "핀"}, {0, "부품", "M5", "링"}});
            auto* f = new FA_50(ctx, 0);
            m_form = f;
            f->show();
            f->t_date->setDate(QDate(2026, 3, 1));
            m_db->ui().files << fixture(QStringLiteral("count/count.xlsx"));
            QTest::keyClick(f->t_ser, Qt::Key_Return);
            QCOMPARE(f->la_inf->text(), QStringLiteral("검색건수: 5건"));
            scene->press = [f] { f->cmd_add->click(); };
            scene->kept = [f] { return rowTexts(f->ms, 1, f->ms->cols() - 1).join('/'); };
            break;
        }
        case Writer::MovementDelete: {
            auto* f = new FC_10(ctx);
            m_form = f;
            f->t_date1->setDate(QDate(2026, 2, 1));
            f->t_date2->setDate(QDate(2026, 2, 28));
            f->t_location->setCurrentText(kHome);
            f->cmd_fnd->click();
            scene->press = [f] {
                selectRow(f->ms, MovementList::ColIdx, QStringLiteral("1"));
                f->cmd_del->click();
            };
            scene->kept = [f] { return column(f->ms, MovementList::ColIdx).join('/'); };
            break;
        }
        case Writer::MaterialDelete: {
            auto* f = new FB_20(ctx);
            m_form = f;
            scene->press = [f] {
                selectRow(f->ms, 2, QStringLiteral("M2"));
                f->cmd_del->click();
            };
            scene->kept = [f] { return column(f->ms, 2).join('/'); };
            break;
        }
        case Writer::KindChange:
        case Writer::BillNew:
        case Writer::BillEdit:
        case Writer::BillWorkbook:
        case Writer::BillImport:
        case Writer::Account: {
            // The workbook's product P-100 is made of M1, M2 and M3.
            m_db->addItems({{0, "부품", "M3", "와셔"}});
            const MasterForm form = writer == Writer::KindChange     ? MasterForm::KindToPartner
                                    : writer == Writer::BillNew      ? MasterForm::BillNew
                                    : writer == Writer::BillEdit     ? MasterForm::BillEdit
                                    : writer == Writer::BillWorkbook ? MasterForm::BillWorkbook
                                    : writer == Writer::BillImport   ? MasterForm::BillImport
                                                                     : MasterForm::Account;
            const QString name = writer == Writer::BillNew    ? QStringLiteral("P3")
                                 : writer == Writer::BillEdit ? QStringLiteral("P1")
                                                              : QStringLiteral("제2창고");
            ReadyForm ready;
            readyMasterForm(ctx, form, name, QStringLiteral("M2"), &ready);
            m_form = ready.form;
            QVERIFY(ready.save);
            scene->press = [save = QPointer<QToolButton>(ready.save)] { save->click(); };
            scene->kept = ready.kept;
            break;
        }
        }
    }

    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<Db> m_other;
    QPointer<QWidget> m_form;
};

QTEST_MAIN(TstLockWait)
#include "tst_lock_wait.moc"
