#include "data/db.h"
#include "receiving/fc_10_add1.h"
#include "common/grid.h"
#include "form_helpers.h"
#include "quick_entry_seed.h"
#include "server_proxy.h"
#include "test_db.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {
const QString kLost = QStringLiteral("데이터베이스 연결이 끊어졌습니다. 잠시 후 다시 시도하세요!");
const QString kUnconfirmed = QStringLiteral(
    "데이터베이스 연결이 끊어져 저장 여부를 확인하지 못하였습니다. 목록에서 확인한 후 저장되지 않았으면 다시 저장하세요!");
// The one receipt line the form saves, as stored.
const QString kReceipt = QStringLiteral("본사창고|2026-02-10|공급사|M1|3");
} // namespace

// The program's connection to the server goes at the save's COMMIT, through a relay that
// cuts it there. Whether the save was stored is what the server did, not what the lost
// reply would suggest: a save the server stored counts as saved, one it never received as
// not, and one the server cannot be asked about afterwards says so.
class TstLostCommit : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (!TestDb::postgres())
            QSKIP("a server's connection only");
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        seedQuickEntry(*m_db);
        // Looks at the server directly, past the relay.
        m_other = m_db->another();
        QVERIFY(m_other->isOpen());
        m_proxy = std::make_unique<ServerProxy>();
        QString error;
        QVERIFY2(m_proxy->start(&error), qPrintable(error));
        m_db->writeConpath(m_proxy->conpath());
        // A session left holding the movement lock fails the next save soon rather than late.
        QVERIFY(m_db->db().setWaitBounds(2000, Db::kIdleInTransactionMs));
    }
    void cleanup()
    {
        delete m_form;
        flushDeletes();
        m_other.reset();
        m_db.reset();
        m_proxy.reset();
    }

    void cutAtCommit_data()
    {
        QTest::addColumn<bool>("older");
        QTest::addColumn<int>("cut");
        QTest::addColumn<bool>("unreachable");
        QTest::addColumn<QString>("told");
        QTest::addColumn<bool>("stored");
        using C = ServerProxy::Cut;
        struct Row {
            const char* name;
            C cut;
            bool unreachable;
            QString told;
            bool stored;
        };
        const Row rows[] = {
            {"saved", C::None, false, QString(), true},
            {"reply to COMMIT lost", C::CommitReplyLost, false, QString(), true},
            // The driver has its answer; the connection goes before the server is ready again.
            {"connection lost after the reply", C::BeforeReady, false, QString(), true},
            {"COMMIT lost, the server sees the connection go", C::BeforeCommit, false, kLost, false},
            // The server's session stays inside the transaction, holding its locks.
            {"COMMIT lost, the server unaware", C::BeforeCommitServerUnaware, false, kLost, false},
            {"reply to COMMIT lost, server unreachable after", C::CommitReplyLost, true, kUnconfirmed, true},
            {"COMMIT lost, server unreachable after", C::BeforeCommit, true, kUnconfirmed, false},
        };
        // The same on a server without the transaction functions of PostgreSQL 13 and 14.
        for (bool older : {false, true})
            for (const Row& r : rows)
                QTest::addRow("%s%s", r.name, older ? ", server before 13" : "")
                    << older << int(r.cut) << r.unreachable << r.told << r.stored;
    }
    // A receipt saved from its entry form while the connection goes at COMMIT: the form acts
    // on what the server did, and a second press never stores the receipt twice.
    void cutAtCommit()
    {
        QFETCH(bool, older);
        QFETCH(int, cut);
        QFETCH(bool, unreachable);
        QFETCH(QString, told);
        QFETCH(bool, stored);
        if (older)
            actOlderThan13();
        QVERIFY2(m_db->db().db_open(), qPrintable(m_db->db().lastError()));
        if (older) {
            // The program's session sees the functions as a server before 13 has them.
            QCOMPARE(m_db->db().query(QStringLiteral("SELECT pg_current_xact_id_if_assigned()"), {}), Found::Failed);
            QVERIFY2(m_db->db().lastError().contains(QStringLiteral("does not exist")),
                     qPrintable(m_db->db().lastError()));
        }
        auto* d = showDialog(new FC_10_add1(m_db->ctx()), QStringLiteral("본사창고"), QStringLiteral("add"));
        m_form = d;
        QVERIFY(addSeededReceiptLine(d));
        const auto lines = [d] { return rowTexts(d->ms, 1, d->ms->cols() - 1).join('/') + d->t_cst->text(); };
        const QString entered = lines();
        QVERIFY(entered.contains(QStringLiteral("M1")));

        m_proxy->refuseAfterCut(unreachable);
        // Armed once the user confirms the save: its COMMIT is the next to pass.
        m_db->ui().whileAsking << [this, cut] { m_proxy->cutNextCommit(ServerProxy::Cut(cut)); };
        m_db->ui().clear();
        d->cmd_chk->click();
        QCOMPARE(m_proxy->cuts(), cut == int(ServerProxy::Cut::None) ? 0 : 1);
        QCOMPARE(failures(), told.isEmpty() ? QStringList() : QStringList{told});
        QCOMPARE(receipts(), stored ? QStringList{kReceipt} : QStringList());
        // Saved: the form starts over as after any save; otherwise the lines stay for another try.
        if (told.isEmpty())
            QVERIFY2(!lines().contains(QStringLiteral("M1")), qPrintable(lines()));
        else
            QCOMPARE(lines(), entered);

        if (unreachable) {
            // The relay lets the program through again; the user has the list to look at.
            m_proxy->refuseConnections(false);
            return;
        }
        m_db->ui().clear();
        d->cmd_chk->click();
        QVERIFY2(!failures().contains(kLost) && !failures().contains(kUnconfirmed),
                 qPrintable(failures().join('/')));
        QCOMPARE(receipts(), QStringList{kReceipt});
        QVERIFY2(!lines().contains(QStringLiteral("M1")), qPrintable(lines()));
    }

private:
    // The functions a server before 13 lacks (and the form of pg_terminate_backend 14
    // added) fail as there, named in a schema the database puts before the system's own.
    // Only those this server has are shadowed: on a server before 13 the older server is
    // the server itself.
    void actOlderThan13()
    {
        struct Function {
            QString name, arguments, returns;
        };
        const Function functions[] = {{QStringLiteral("pg_current_xact_id"), QStringLiteral(""), QStringLiteral("xid8")},
                                      {QStringLiteral("pg_current_xact_id_if_assigned"), QStringLiteral(""),
                                       QStringLiteral("xid8")},
                                      {QStringLiteral("pg_xact_status"), QStringLiteral("xid8"), QStringLiteral("text")},
                                      {QStringLiteral("pg_terminate_backend"), QStringLiteral("integer, bigint"),
                                       QStringLiteral("boolean")}};
        QVERIFY(m_other->exec(QStringLiteral("CREATE SCHEMA older")) >= 0);
        for (const Function& f : functions) {
            const Found has = m_other->query(
                QStringLiteral("SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
                               " WHERE n.nspname = ? AND p.proname = ? AND oidvectortypes(p.proargtypes) = ?"),
                {QStringLiteral("pg_catalog"), f.name, f.arguments});
            QVERIFY2(has != Found::Failed, qPrintable(m_other->lastError()));
            if (has == Found::NoRow)
                continue;
            QVERIFY2(m_other->exec(QStringLiteral("CREATE FUNCTION older.%1(%2) RETURNS %3 LANGUAGE plpgsql AS $$BEGIN"
                                                  " RAISE EXCEPTION USING ERRCODE = 'undefined_function',"
                                                  " MESSAGE = 'function %1 does not exist'; END$$")
                                       .arg(f.name, f.arguments, f.returns))
                         >= 0,
                     qPrintable(m_other->lastError()));
        }
        QVERIFY2(m_other->exec(QStringLiteral("ALTER DATABASE %1 SET search_path = older, pg_catalog, \"$user\", public")
                                   .arg(m_db->db().serverDatabase()))
                     >= 0,
                 qPrintable(m_other->lastError()));
    }

    QStringList failures() const
    {
        QStringList out;
        for (const ScriptedUi::Message& m : m_db->ui().messages)
            if (!m.question)
                out << m.text;
        return out;
    }
    QStringList receipts()
    {
        return TestDb::rows(*m_other, QStringLiteral("SELECT grp, dat, cst, cod, ipt_cnt FROM TC1 WHERE dat = ?"),
                            {QStringLiteral("2026-02-10")}, {4});
    }

    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<Db> m_other;
    std::unique_ptr<ServerProxy> m_proxy;
    QPointer<QWidget> m_form;
};

QTEST_MAIN(TstLostCommit)
#include "tst_lost_commit.moc"
