/*
 * Tests FA_03, the dialog that changes the administrator's password, against a fresh test database
 * for each case. init builds the database and shows the dialog. cleanup tears down in reverse
 * order: the dialog, then pending deferred deletes, then the database. Messages the dialog would
 * show are captured by the scripted UI in ui().texts(), and ui().answers scripts the replies to
 * its questions. The refusal cases check the message, where focus lands, that the dialog stays
 * open and that chief's stored hash still accepts "chief". The last case opens the dialog from the
 * start screen's menu and then signs in to prove only the new password works.
 */
#include "administration/fa_03.h"
#include "shell/a_main.h"
#include "shell/form_catalog_setup.h"
#include "data/password.h"
#include "form_helpers.h"
#include "test_db.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Reads chief's stored pas from TA2 and checks the candidate with verifyPassword, so the test goes
// through the hash rather than comparing the column as text.
bool chiefAccepts(TestDb& t, const QString& password)
{
    return verifyPassword(password, t.scalar(QStringLiteral("SELECT pas FROM TA2 WHERE nam = 'chief'")).toString());
}

} // namespace

class TstFA_03 : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<FA_03> m_d;

    ScriptedUi& ui() { return m_db->ui(); }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_d = std::make_unique<FA_03>(m_db->ctx());
        m_d->show();
    }
    void cleanup()
    {
        // The dialog was built from m_db->ctx(), so it is destroyed and its deferred deletions
        // flushed before the database goes.
        m_d.reset();
        flushDeletes();
        m_db.reset();
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The expected messages show that a lone apostrophe or a lone space is treated as empty,
        // because the dialog cleans the text before testing it.
        QTest::newRow("no current password") << "'" << "new" << "이전비번이 비어있습니다!" << "t_old";
        QTest::newRow("no new password") << "chief" << " " << "신규비번이 비어있습니다!" << "t_new";
        QTest::newRow("wrong current password") << "other" << "new" << "이전비번이 일치하지 않습니다!" << "t_old";
        // The current password is compared case-sensitively, so "CHIEF" does not match the stored
        // "chief".
        QTest::newRow("differs only in case") << "CHIEF" << "new" << "이전비번이 일치하지 않습니다!" << "t_old";
    }
    void refusals()
    {
        QFETCH(QString, current);
        QFETCH(QString, fresh);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        m_d->t_old->setText(current);
        m_d->t_new->setText(fresh);
        m_d->cmd_ok->click();
        QCOMPARE(ui().texts(), QStringList{message});
        QCOMPARE(m_d->focusWidget()->objectName(), focus);
        QVERIFY(m_d->isVisible());
        // Whichever refusal happened, the stored password must still be the original one.
        QVERIFY(chiefAccepts(*m_db, "chief"));
    }

    void boxes()
    {
        QCOMPARE(m_d->findChildren<QWidget*>(QStringLiteral("t_chk")).size(), 1);
        QVERIFY(m_d->t_chk->isChecked());
        QCOMPARE(m_d->t_old->echoMode(), QLineEdit::Password);
        QCOMPARE(m_d->t_new->echoMode(), QLineEdit::PasswordEchoOnEdit);
        // The login takes 20 characters at most, so a 21st cannot be typed.
        m_d->t_new->setFocus();
        // Twenty-one keystrokes leave only twenty characters, the field's maximum length.
        QTest::keyClicks(m_d->t_new, QString(21, QLatin1Char('a')));
        QCOMPARE(m_d->t_new->text(), QString(20, QLatin1Char('a')));
        m_d->t_old->setFocus();
        // Return in t_old moves focus to t_new, and Return there moves it to cmd_ok. Neither
        // submits, which the empty message list confirms.
        QTest::keyClick(m_d->t_old, Qt::Key_Return);
        QCOMPARE(m_d->focusWidget(), m_d->t_new);
        QTest::keyClick(m_d->t_new, Qt::Key_Return);
        QCOMPARE(m_d->focusWidget(), m_d->cmd_ok);
        QVERIFY(ui().texts().isEmpty());
        QTest::keyClick(m_d.get(), Qt::Key_Escape);
        QVERIFY(!m_d->isVisible());
    }

    void noConnection()
    {
        // Deleting CONPATH.txt from the test database directory makes the dialog's server
        // connection fail, so only the connection error is shown and nothing is asked.
        QVERIFY(QFile::remove(m_db->dir() + "/CONPATH.txt"));
        m_d->t_old->setText(QStringLiteral("chief"));
        m_d->t_new->setText(QStringLiteral("new"));
        m_d->cmd_ok->click();
        QCOMPARE(ui().texts(), QStringList{"(서버)데이터베이스연결실패!"});
        QVERIFY(m_d->isVisible());
    }

    void answeredNoChangesNothing()
    {
        m_d->t_old->setText(QStringLiteral("chief"));
        m_d->t_new->setText(QStringLiteral("new"));
        // One scripted "no" answers the confirmation question.
        ui().answers = {false};
        m_d->cmd_ok->click();
        QCOMPARE(ui().texts(), QStringList{"비밀번호를 변경하시겠습니까?"});
        QVERIFY(m_d->isVisible());
        QVERIFY(chiefAccepts(*m_db, "chief"));
    }

    // Opened from the start screen's menu; afterwards chief logs in with the new password only.
    void changeFromTheStartScreen()
    {
        // The fixture's dialog is dropped so the one opened by the menu is the FA_03 that
        // lastShown finds. registerForms fills the context's catalog before the main window is
        // built and the action triggered.
        m_d.reset();
        registerForms(m_db->ctx().catalog());
        A_main w(m_db->ctx());
        child<QAction>(&w, QStringLiteral("관리자용비밀번호변경"))->trigger();
        auto* d = ui().lastShown<FA_03>();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("관리자용비밀번호변경"));
        d->t_old->setText(QStringLiteral("chief"));
        d->t_new->setText(QStringLiteral("N3w'"));
        d->cmd_ok->click();
        // "N3w'" is stored as "N3w", so the apostrophe is stripped from the box before saving.
        QCOMPARE(d->t_new->text(), QStringLiteral("N3w")); // cleaned as the login cleans
        QCOMPARE(ui().texts(), (QStringList{"비밀번호를 변경하시겠습니까?", "변경완료!"}));
        QVERIFY(!d->isVisible());

        auto signIn = [&w](const QString& password) {
            child<QLineEdit>(&w, "t_nam")->setText(QStringLiteral("chief"));
            child<QLineEdit>(&w, "t_pas")->setText(password);
            child<QPushButton>(&w, "cmd_chk")->click();
        };
        // Clearing the captured texts lets the next comparison see only the first sign-in's
        // message.
        ui().clear();
        signIn(QStringLiteral("chief"));
        QCOMPARE(ui().texts(), QStringList{"접속계정정보를 확인할 수 없습니다!"});
        // "n3w" leaves the start screen showing, so the sign-in compares case-sensitively. Only
        // the exact "N3w" gets past it and sets usr_nam.
        signIn(QStringLiteral("n3w"));
        QVERIFY(w.onStartScreen());
        signIn(QStringLiteral("N3w"));
        QVERIFY(!w.onStartScreen());
        QCOMPARE(m_db->ctx().usr_nam, QStringLiteral("chief"));
    }
};

QTEST_MAIN(TstFA_03)
#include "tst_fa_03.moc"
