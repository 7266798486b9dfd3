/*
 * Tests FA_10, the account list, and FA_10_add_edt, its add/edit dialog. init logs in, adds the
 * locations Store and Annex and three accounts, one of them in group Gone, which is not a
 * location. That gives TA2 the four rows that addRefusals counts. Helpers read TA2 directly:
 * logsIn checks a password against the stored hash, stored packs group, the five right flags and
 * memo into one string, and open clicks a list button and shows the dialog the scripted UI last
 * recorded. Cases cover searching, refused and successful adds, edits with and without a new
 * password, an edit of a vanished account and deletion.
 */
#include "administration/fa_10.h"
#include "administration/fa_10_add_edt.h"
#include "common/grid.h"
#include "data/password.h"
#include "form_helpers.h"
#include "test_db.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

// rights must be exactly five digits, taken in order as m_xls, m_add, m_edt, m_del and m_stc, so
// the value list fills the nine placeholders. For example, "10101" gives 1,0,1,0,1. The password
// is stored only as hashPassword(pas).
void addAccount(TestDb& t, const QString& grp, const QString& nam, const QString& pas, const QString& rights,
                const QString& big = QStringLiteral(""))
{
    QVariantList v{grp, nam, hashPassword(pas)};
    for (QChar c : rights)
        v << QString(c).toInt();
    v << big;
    t.exec("INSERT INTO TA2 (grp, nam, pas, m_xls, m_add, m_edt, m_del, m_stc, big) VALUES (?,?,?,?,?,?,?,?,?)", v);
}

} // namespace

class TstFA_10 : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDb> m_db;

    ScriptedUi& ui() { return m_db->ui(); }

    // The login's own test: the stored hash of the account accepts the password.
    bool logsIn(const QString& name, const QString& password)
    {
        // An unknown name yields an invalid QVariant, so logsIn returns false without calling
        // verifyPassword.
        const QVariant pas = m_db->scalar(QStringLiteral("SELECT pas FROM TA2 WHERE nam = ?"), {name});
        return pas.isValid() && verifyPassword(password, pas.toString());
    }
    QString stored(const QString& name)
    {
        // For example, KIM from init gives "Store|10101|memo", and an empty big leaves a trailing
        // "|".
        return m_db
            ->scalar(QStringLiteral("SELECT grp || '|' || m_xls || m_add || m_edt || m_del || m_stc || '|' || big "
                                    "FROM TA2 WHERE nam = ?"),
                     {name})
            .toString();
    }
    // Clearing first means ui().texts() afterwards holds only this dialog's messages. The result
    // is null when the click showed no dialog.
    FA_10_add_edt* open(QToolButton* button)
    {
        ui().clear();
        button->click();
        FA_10_add_edt* d = ui().lastShown<FA_10_add_edt>();
        if (d)
            d->show();
        return d;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        m_db->login();
        m_db->addLocations({QStringLiteral("Store"), QStringLiteral("Annex")});
        addAccount(*m_db, "Store", "KIM", "pw1", "10101", "memo");
        addAccount(*m_db, "통합관리", "lee", "pw2", "11111");
        addAccount(*m_db, "Gone", "park", "pw3", "00000");
    }
    void cleanup()
    {
        flushDeletes();
        m_db.reset();
    }

    void listing_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("info");
        // Each row is columns 1 to 9 joined with "|". The password column always shows "****",
        // chief is absent, and rows are ordered by group (Gone, Store, 통합관리) and then by name.
        QTest::newRow("every account but chief, by group then name")
            << "" << ""
            << QStringList{"Gone|park|****|0|0|0|0|0|", "Store|KIM|****|1|0|1|0|1|memo",
                           "통합관리|lee|****|1|1|1|1|1|"}
            << "검색건수: 3건";
        // "'ki" is cleaned to "ki" in the box itself and still matches "KIM", so the search
        // ignores letter case.
        QTest::newRow("letter case ignored, text cleaned")
            << "'ki" << "ki" << QStringList{"Store|KIM|****|1|0|1|0|1|memo"} << "검색건수: 1건";
        QTest::newRow("chief never") << "chief" << "chief" << QStringList{}
                                     << "검색 또는 등록된 자료가 존재하지 않습니다!";
    }
    void listing()
    {
        QFETCH(QString, search);
        QFETCH(QString, shown);
        QFETCH(QStringList, rows);
        QFETCH(QString, info);
        FA_10 f(m_db->ctx());
        QCOMPARE(comboItems(f.t_gbn), QStringList{"전체보기"});
        QCOMPARE(comboItems(f.t_chk), QStringList{"접속계정"});
        QVERIFY(f.cmd_sub->isHidden());
        f.t_ser->setText(search);
        QTest::keyClick(f.t_ser, Qt::Key_Return);
        QCOMPARE(f.t_ser->text(), shown);
        QCOMPARE(rowTexts(f.ms, 1, 9), rows);
        QCOMPARE(f.la_inf->text(), info);
        if (!rows.isEmpty()) {
            QStringList headers;
            for (int c = 1; c < f.ms->cols(); ++c)
                headers << f.ms->text(0, c);
            QCOMPARE(headers, (QStringList{"관리그룹", "접속계정", "비밀번호", "엑셀", "등록", "수정", "삭제", "재고", "비    고"}));
            // Column 3 is the masked password column with a fixed width of 1500. Column 4, the
            // first rights flag, takes the context's row_no width.
            QCOMPARE(f.ms->colWidth(3), 1500);
            QCOMPARE(f.ms->colWidth(4), m_db->ctx().row_no);
        }
    }

    void addRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // "''" and " ' " clean down to empty, so they fail the emptiness checks.
        QTest::newRow("empty name") << "''" << "x" << "접속계정이 비어있습니다!" << "t_nam";
        QTest::newRow("empty password") << "new" << " ' " << "비밀번호가 비어있습니다!" << "t_pas";
        // "chief" gets the administrator message, while "CHIEF" below falls through to the
        // existence test. The exact-name check therefore comes first and is case-sensitive, and
        // the existence test is not.
        QTest::newRow("administrator, before the existence test") << "chief" << "x" << "관리자계정은 등록할 수 없습니다!"
                                                                  << "t_nam";
        QTest::newRow("existing name in another case") << "kim" << "x" << "동일한 접속계정이 존재합니다!" << "t_nam";
        QTest::newRow("administrator in another case") << "CHIEF" << "x" << "동일한 접속계정이 존재합니다!" << "t_nam";
    }
    void addRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        FA_10 f(m_db->ctx());
        FA_10_add_edt* d = open(f.cmd_add);
        QVERIFY(d);
        d->t_nam->setText(name);
        d->t_pas->setText(password);
        d->cmd_chk->click();
        QCOMPARE(ui().texts(), QStringList{message});
        QCOMPARE(d->focusWidget()->objectName(), focus);
        // Three added accounts plus chief: any refusal leaves the count at four.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TA2")).toInt(), 4);
    }

    void addKeepsTheGroupAndRefreshesOnce()
    {
        FA_10 f(m_db->ctx());
        f.setWindowTitle(QStringLiteral("접속계정관리권한설정"));
        FA_10_add_edt* d = open(f.cmd_add);
        QCOMPARE(d->windowTitle(), QStringLiteral("접속계정관리권한설정"));
        // The group combo starts with 통합관리 and then lists the locations alphabetically, so index 1
        // below is Annex.
        QCOMPARE(comboItems(d->t_grp), (QStringList{"통합관리", "Annex", "Store"}));
        QCOMPARE(d->t_pas->echoMode(), QLineEdit::PasswordEchoOnEdit);
        QCOMPARE(d->t_nam->maxLength(), 20);
        QCOMPARE(d->t_pas->maxLength(), 20);
        d->t_grp->setCurrentIndex(1);
        d->t_nam->setText(QStringLiteral("choi"));
        d->t_pas->setText(QStringLiteral("s3cret"));
        d->ch2->setChecked(true);
        d->ch5->setChecked(true);
        d->t_big->setText(QStringLiteral("it's new"));
        d->cmd_chk->click();
        QCOMPARE(ui().texts(), QStringList{"작성된 내용을 등록하시겠습니까?"});
        QVERIFY(d->isVisible());
        // After a successful add, the dialog stays open for the next entry. It clears name,
        // password, memo and checkboxes but keeps the chosen group and returns focus to the name.
        QCOMPARE(d->t_nam->text(), QString());
        QCOMPARE(d->t_pas->text(), QString());
        QCOMPARE(d->t_big->text(), QString());
        QVERIFY(!d->ch2->isChecked() && !d->ch5->isChecked());
        QCOMPARE(d->t_grp->currentText(), QStringLiteral("Annex"));
        QCOMPARE(d->focusWidget(), d->t_nam);
        // ch2 and ch5 become m_add and m_stc, giving "01001". The apostrophe in the memo is
        // removed before storing.
        QCOMPARE(stored("choi"), QStringLiteral("Annex|01001|its new"));
        QVERIFY(logsIn("choi", "s3cret"));
        QVERIFY(!logsIn("choi", "S3CRET"));
        // Still four rows: the list is refreshed only once the dialog closes.
        QCOMPARE(f.ms->rows(), 4); // not refreshed while the dialog is open

        d->t_nam->setText(QStringLiteral("han"));
        d->t_pas->setText(QStringLiteral("pw"));
        d->cmd_chk->click();
        d->close();
        // One refresh after closing shows both new Annex accounts first, then Gone, Store and
        // 통합관리.
        QCOMPARE(column(f.ms, 2), (QStringList{"choi", "han", "park", "KIM", "lee"}));
    }

    void editKeepsOrReplacesThePassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("empty box keeps it") << "";
        QTest::newRow("new password") << "fresh";
    }
    void editKeepsOrReplacesThePassword()
    {
        QFETCH(QString, password);
        FA_10 f(m_db->ctx());
        selectRow(f.ms, 2, QStringLiteral("KIM"));
        FA_10_add_edt* d = open(f.cmd_edt);
        QVERIFY(d);
        QVERIFY(!d->t_nam->isEnabled());
        // The stored hash is never shown. An empty box keeps it, and anything typed replaces it.
        QCOMPARE(d->t_pas->text(), QString()); // never prefilled
        QCOMPARE(d->t_grp->currentText(), QStringLiteral("Store"));
        QVERIFY(d->ch1->isChecked() && !d->ch2->isChecked() && d->ch3->isChecked() && !d->ch4->isChecked()
                && d->ch5->isChecked());
        d->t_pas->setText(password);
        for (QCheckBox* c : {d->ch1, d->ch2, d->ch3, d->ch4, d->ch5})
            c->setChecked(false);
        d->t_grp->setCurrentIndex(1);
        d->cmd_chk->click();
        QCOMPARE(ui().texts(), QStringList{"작성된 내용을 수정하시겠습니까?"});
        QVERIFY(!d->isVisible());
        QCOMPARE(stored("KIM"), QStringLiteral("Annex|00000|memo"));
        // The old password still works exactly when the box was left empty.
        QCOMPARE(logsIn("KIM", "pw1"), password.isEmpty());
        if (!password.isEmpty())
            QVERIFY(logsIn("KIM", password));
        QCOMPARE(rowTexts(f.ms, 1, 2).first(), QStringLiteral("Annex|KIM"));
    }

    void editOfAGroupNoLongerALocation()
    {
        FA_10 f(m_db->ctx());
        selectRow(f.ms, 2, QStringLiteral("park"));
        FA_10_add_edt* d = open(f.cmd_edt);
        // park's group Gone is no longer a location, so it is appended to the combo and
        // preselected, and saving keeps it unchanged.
        QCOMPARE(comboItems(d->t_grp), (QStringList{"통합관리", "Annex", "Store", "Gone"}));
        QCOMPARE(d->t_grp->currentText(), QStringLiteral("Gone"));
        d->cmd_chk->click();
        QCOMPARE(stored("park"), QStringLiteral("Gone|00000|"));

        // An account deleted meanwhile is a failed edit, not a saved one.
        selectRow(f.ms, 2, QStringLiteral("lee"));
        d = open(f.cmd_edt);
        // The row disappears behind the open dialog, so the UPDATE matches nothing.
        m_db->exec(QStringLiteral("DELETE FROM TA2 WHERE nam = 'lee'"));
        d->cmd_chk->click();
        QCOMPARE(ui().last(), QStringLiteral("수정실패!-[lee]항목이 존재하지 않습니다!"));
        QVERIFY(d->isVisible());
        // saved stays 0 and the dialog stays open, unlike a real edit that closes it.
        QCOMPARE(d->saved, 0);
    }

    void deleteAsksAndRefreshes()
    {
        FA_10 f(m_db->ctx());
        f.t_ser->setText(QStringLiteral("e"));
        QTest::keyClick(f.t_ser, Qt::Key_Return);
        QCOMPARE(column(f.ms, 2), (QStringList{"lee"}));
        // The first delete is answered "no", so lee still logs in afterwards. After clear the
        // scripted answers are empty and the second click deletes.
        ui().answers = {false};
        f.cmd_del->click();
        QCOMPARE(ui().texts(), QStringList{"[lee]항목을 삭제하시겠습니까?"});
        QVERIFY(logsIn("lee", "pw2"));
        ui().clear();
        f.cmd_del->click();
        QVERIFY(!logsIn("lee", "pw2"));
        // The refresh reruns the kept search "e", which now finds nothing.
        QCOMPARE(f.t_ser->text(), QStringLiteral("e"));
        QCOMPARE(f.la_inf->text(), QStringLiteral("검색 또는 등록된 자료가 존재하지 않습니다!"));
        // Nothing listed: edit and delete do nothing.
        ui().clear();
        // With no row listed, delete and edit neither ask nor open a dialog.
        f.cmd_del->click();
        f.cmd_edt->click();
        QVERIFY(ui().texts().isEmpty());
        QVERIFY(ui().shownModal.isEmpty());
    }
};

QTEST_MAIN(TstFA_10)
#include "tst_fa_10.moc"
