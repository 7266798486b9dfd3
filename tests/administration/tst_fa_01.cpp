/*
 * Tests the connection-setting dialog FA_01 against a CONPATH.txt file in a fresh temporary
 * directory. Before each test, init builds that directory, a scripted UI that records every
 * message, and an AppContext rooted in the directory. Each test writes the file's bytes itself,
 * opens the dialog, and checks the check box, the name, the recorded messages and the bytes left
 * on disk. The saving tests also open the main window and count its ended signal to see whether
 * the program stops.
 */
#include "administration/fa_01.h"
#include "common/app_context.h"
#include "common/ui.h"
#include "shell/a_main.h"
#include "form_helpers.h"
#include "scripted_ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <csignal>
#include <sys/resource.h>

namespace {

// Both texts are compared word for word with what the scripted UI recorded, so the CR LF pairs
// inside kDone are part of the expected message.
const QString kNoFile = QStringLiteral("데이터베이스연결설정파일을 찾지 못하였습니다!");
const QString kDone = QStringLiteral("데이터베이스연결을 설정하였습니다!\r\n\r\n프로그램을 다시 시작하세요!");

} // namespace

class TstFA_01 : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedUi> m_ui;
    // The context is handed m_ui.get(), so the scripted UI must outlive it.
    std::unique_ptr<AppContext> m_ctx;

    QString conpath() const { return m_dir->filePath(QStringLiteral("CONPATH.txt")); }
    void writeConpath(const QByteArray& bytes)
    {
        QFile f(conpath());
        // A failing QVERIFY here returns only from this helper, and the test runs on. Truncate
        // makes shorter content replace the old bytes entirely.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray readConpathBytes() const
    {
        QFile f(conpath());
        // A missing file yields a marker instead of empty bytes, so a comparison fails with a
        // readable value.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private slots:
    // The application as the program makes it: Enter presses a focused button.
    void initTestCase() { useDesktopConventions(*qApp); }
    void init()
    {
        // Every test gets its own directory, so no test sees a file written by another.
        m_dir = std::make_unique<QTemporaryDir>();
        m_ui = std::make_unique<ScriptedUi>();
        m_ctx = std::make_unique<AppContext>(m_dir->path(), m_ui.get());
    }
    void cleanup()
    {
        flushDeletes();
        // The context goes before the UI it points to and before the directory its path names.
        m_ctx.reset();
        m_ui.reset();
        m_dir.reset();
    }

    // The file as the connection reads it: lines joined, an upper-case S first ticks the
    // box, every character after the first is the name.
    void loads_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("name");
        QTest::newRow("S alone") << QByteArray("S\r\n") << true << QString();
        QTest::newRow("S and a name") << QByteArray("Sserver\r\n") << true << "server";
        QTest::newRow("C, host and port") << QByteArray("Cdb1:5433\r\n") << false << "db1:5433";
        QTest::newRow("any first letter is dropped") << QByteArray("xhost") << false << "host";
        QTest::newRow("lower-case s is no server") << QByteArray("sserver") << false << "server";
        // The lines join to "Cdb1". Dropping the first character leaves "db1", and the box stays
        // clear because that character is not "S".
        QTest::newRow("two lines joined") << QByteArray("C\r\ndb1\r\n") << false << "db1";
        QTest::newRow("empty") << QByteArray() << false << QString();
        // A line of only spaces yields an empty name, so blanks are stripped as well as the first
        // character.
        QTest::newRow("blanks") << QByteArray("   \r\n") << false << QString();
    }
    void loads()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, ticked);
        QFETCH(QString, name);
        writeConpath(content);
        FA_01 d(*m_ctx);
        QCOMPARE(d.t_chk->isChecked(), ticked);
        QCOMPARE(d.t_num->text(), name);
        QVERIFY(m_ui->messages.isEmpty());
        // The control named t_chk must be a check box, not a line edit of that name.
        QCOMPARE(d.findChildren<QLineEdit*>(QStringLiteral("t_chk")).size(), 0);
    }

    // The save writes exactly one line ending in CR LF, with the name as cleaning leaves
    // it, says so and ends the program by closing the main window.
    void savesAndEnds_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cleaned");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("server with a name") << true << "server" << "server" << QByteArray("Sserver\r\n");
        QTest::newRow("client, blank at the end") << false << "db1 " << "db1" << QByteArray("Cdb1\r\n");
        // Cleaning removes the apostrophe, so "db'1" is shown and saved as "db1".
        QTest::newRow("client, apostrophe inside") << false << "db'1" << "db1" << QByteArray("Cdb1\r\n");
        QTest::newRow("client, host and port") << false << "db1:5433" << "db1:5433" << QByteArray("Cdb1:5433\r\n");
        QTest::newRow("no name") << false << "" << "" << QByteArray("C\r\n");
        QTest::newRow("hangul name") << false << "서버" << "서버" << QString::fromUtf8("C서버\r\n").toUtf8();
    }
    void savesAndEnds()
    {
        QFETCH(bool, ticked);
        QFETCH(QString, typed);
        QFETCH(QString, cleaned);
        QFETCH(QByteArray, written);
        // Three old lines are already there. The comparison of the whole file shows the save
        // replaces them with one line instead of appending.
        writeConpath("C\r\nold\r\nlines\r\n");
        A_main w(*m_ctx);
        w.show();
        QSignalSpy ended(&w, &A_main::ended);
        // This clears anything the main window said on opening, so only the save's messages
        // remain.
        m_ui->clear();
        FA_01 d(*m_ctx, &w);
        d.show();
        d.t_chk->setChecked(ticked);
        d.t_num->setText(typed);
        d.t_num->setFocus();
        // Enter in the name box moves the focus to the OK button without saving. The second Enter
        // presses that focused button.
        QTest::keyClick(d.t_num, Qt::Key_Return);
        QCOMPARE(d.focusWidget(), d.cmd_ok);
        QTest::keyClick(d.cmd_ok, Qt::Key_Return);
        QCOMPARE(d.t_num->text(), cleaned);
        QCOMPARE(readConpathBytes(), written);
        QCOMPARE(m_ui->texts(), QStringList{kDone});
        QVERIFY(!d.isVisible());
        QCOMPARE(ended.size(), 1);
        QVERIFY(!w.isVisible());
    }

    // The dialog never makes the file: without it, opening and saving both say so and
    // nothing is written.
    void missingFile()
    {
        FA_01 d(*m_ctx);
        QCOMPARE(m_ui->texts(), QStringList{kNoFile});
        QVERIFY(!d.t_chk->isChecked());
        QCOMPARE(d.t_num->text(), QString());
        d.show();
        d.t_num->setText(QStringLiteral("server"));
        d.cmd_ok->click();
        QCOMPARE(m_ui->texts(), (QStringList{kNoFile, kNoFile}));
        // Saving without the file creates none.
        QVERIFY(!QFile::exists(conpath()));
        QVERIFY(d.isVisible());
    }

    // A write that fails (here: no file may grow, which holds for every user) is reported;
    // the old setting stays whole and the program keeps running. Esc leaves the file alone.
    void failedWriteAndEsc()
    {
        const QByteArray old("Sold-server\r\n");
        writeConpath(old);
        A_main w(*m_ctx);
        w.show();
        QSignalSpy ended(&w, &A_main::ended);
        m_ui->clear();
        FA_01 d(*m_ctx, &w);
        d.show();
        d.t_num->setText(QStringLiteral("new-server"));

        // Only the soft limit drops to 0 and the hard limit is kept, so the saved limit can be set
        // back. SIGXFSZ is ignored so the failed write returns an error instead of stopping the
        // process.
        rlimit saved{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, saved.rlim_max};
        QVERIFY(setrlimit(RLIMIT_FSIZE, &none) == 0);
        d.cmd_ok->click();
        // The limit is restored before any QCOMPARE, because a failing comparison returns at once
        // and would leave file writes blocked.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QCOMPARE(m_ui->messages.size(), 1);
        QVERIFY2(m_ui->last().startsWith(QStringLiteral("저장실패!")), qPrintable(m_ui->last()));
        QCOMPARE(readConpathBytes(), old);
        QVERIFY(d.isVisible());
        QCOMPARE(ended.size(), 0);
        QVERIFY(w.isVisible());

        // Esc closes the dialog without writing, and the program does not end.
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(readConpathBytes(), old);
        QCOMPARE(ended.size(), 0);
    }
};

QTEST_MAIN(TstFA_01)
#include "tst_fa_01.moc"
