#pragma once

#include "common/app_context.h"
#include "scripted_ui.h"

#include <QTemporaryDir>
#include <memory>

// A fresh program folder with CONPATH.txt and a new database holding the schema, the
// settings row and the administrator account; on PostgreSQL when VELTRANE_TEST_ENGINE=pg
// (test.sh runs the database tests a second time that way, inside pg_virtualenv).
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

    // Runs a statement and fails the running test when it does not succeed.
    void exec(const QString& sql, const QVariantList& params = {});
    // First value of the first row of a query (invalid when none).
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // Writes CONPATH.txt with the given text.
    void writeConpath(const QByteArray& content);

private:
    QTemporaryDir m_dir;
    ScriptedUi m_ui;
    std::unique_ptr<AppContext> m_ctx;
    QString m_serverDb;
    bool m_ok = false;
    QString m_error;
};
