#pragma once

#include "common/app_context.h"
#include "scripted_ui.h"

#include <QList>
#include <QTemporaryDir>
#include <memory>

// A fresh program folder with CONPATH.txt and a new database holding the schema, the
// settings row and the administrator account; on PostgreSQL when VELTRANE_TEST_ENGINE=pg
// (test.sh runs the database tests again that way, on a throw-away cluster of the machine's
// PostgreSQL and on a PostgreSQL 10 server).
class TestDb {
public:
    TestDb();
    ~TestDb();

    static bool postgres();

    AppContext& ctx() { return *m_ctx; }
    ScriptedUi& ui() { return m_ui; }
    Db& db() { return m_ctx->db(); }
    QString dir() const { return m_dir.path(); }
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }

    // Acts as a logged-in account without going through the login form.
    void login(const QString& grp = QStringLiteral("통합관리"), const QString& rights = QStringLiteral("11111"),
               const QString& name = QStringLiteral("chief"));

    // Another connection to the same database, as a second workstation would have.
    std::unique_ptr<Db> another() const;
    // A second workstation's whole context on the same database, its messages and
    // questions going to `ui`, logged in as login() does by default: for running a real
    // form there while a form here waits.
    std::unique_ptr<AppContext> anotherWorkstation(ScriptedUi* ui) const;

    // Ends the server session with process number `pid` through the connection `by`, as a
    // restart or an administrator would, and returns once the server no longer lists it;
    // false when it could not be ended or outlasted the wait.
    static bool endSession(Db& by, qlonglong pid);

    // Runs a statement and fails the running test when it does not succeed.
    void exec(const QString& sql, const QVariantList& params = {});
    // First value of the first row of a query (invalid when none).
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // Every row of a query, each as its values' texts joined by '|'; the columns named in
    // asNumbers are written as numbers (5 rather than 5.0, whatever the engine returns).
    // A query that fails fails the running test.
    QStringList rows(const QString& sql, const QVariantList& params = {}, const QList<int>& asNumbers = {});
    // The same through another connection (the program's own may be gone).
    static QStringList rows(Db& db, const QString& sql, const QVariantList& params = {},
                            const QList<int>& asNumbers = {});

    // Writes CONPATH.txt with the given text.
    void writeConpath(const QByteArray& content);

    // Seeding. Every column a row leaves out keeps the table's default (the initialisers
    // let a row name only the columns it needs).
    struct Partner {
        QString chk{}, gbn{}, nam{}, dam{}, tel{}, fax{}, big{};
    };
    struct Item {
        int lev = 0;
        QString gbn{}, cod{}, nam{}, kyu{}, dan{};
        double ipt = 0, cht = 0, stc = 0;
        QString big{};
    };
    // One movement; cnt, mon and tot go into the receipt figures when chk is "입고" and
    // into the issue figures otherwise.
    struct Movement {
        qint64 idx = 0;
        QString grp{}, chk{}, mgm = QStringLiteral("N"), gbn{}, dat{}, cst{}, cod{};
        double cnt = 0, mon = 0, tot = 0;
        QString big{}, usr{}, fle{};
        qint64 pdx = 0, rdx = 0;
    };
    void addPartners(const QList<Partner>& partners);
    // Storage locations: partners of the kind 관리그룹 (chk "D").
    void addLocations(const QStringList& names);
    void addItems(const QList<Item>& items);
    void addMovement(const Movement& m);
    // Bill of materials lines: cnt of the material scod per unit of the product mcod.
    struct BomLine {
        QString mcod{}, scod{};
        double cnt = 0;
    };
    void addBom(const QList<BomLine>& lines);
    void setClosingDate(const QString& dat);

    // Makes the database refuse, with message, every `event` ("INSERT", "UPDATE") on
    // table whose new row meets `when` (empty: every row), the way a constraint or
    // another workstation's write would; on either engine.
    void refuseWrites(const QString& event, const QString& table, const QString& when, const QString& message);

private:
    QTemporaryDir m_dir;
    ScriptedUi m_ui;
    std::unique_ptr<AppContext> m_ctx;
    QString m_serverDb;
    bool m_ok = false;
    QString m_error;
};
