#include "administration/fa_02.h"
#include "common/grid.h"
#include "master/fb_20.h"
#include "shell/a_main.h"
#include "form_helpers.h"
#include "test_db.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// The boxes in the order the save checks them, with their columns and messages.
struct Box {
    const char* name;
    const char* column;
    const char* message;
};
const Box kBoxes[] = {
    {"t_usr", "row_usr", "접속계정 너비값이 올바르지 않습니다!"},
    {"t_cst_nam", "row_cst_nam", "거래처명 너비값이 올바르지 않습니다!"},
    {"t_gbn", "row_gbn", "품목구분 너비값이 올바르지 않습니다!"},
    {"t_cod", "row_cod", "품목코드 너비값이 올바르지 않습니다!"},
    {"t_nam", "row_nam", "품목명 너비값이 올바르지 않습니다!"},
    {"t_kyu", "row_kyu", "규격 너비값이 올바르지 않습니다!"},
    {"t_dan", "row_dan", "단위 너비값이 올바르지 않습니다!"},
    {"t_cnt", "row_cnt", "수량 너비값이 올바르지 않습니다!"},
    {"t_mon", "row_mon", "금액 너비값이 올바르지 않습니다!"},
    {"t_dot_cnt", "cfg_dot_cnt", "수량 소수점자리수가 올바르지 않습니다!"},
    {"t_dot_mon", "cfg_dot_mon", "금액 소수점자리수가 올바르지 않습니다!"},
};

const QString kAsk = QStringLiteral("열너비값및소수점설정을 저장하시겠습니까?");

// Values for every box, in box order.
const QStringList kNew = {"1200", "1700", "1400", "1350", "2900", "2400", "700", "1000", "1500", "2", "3"};

QStringList boxTexts(FA_02& d)
{
    QStringList r;
    for (const Box& b : kBoxes)
        r << child<QLineEdit>(&d, QLatin1String(b.name))->text();
    return r;
}

void fill(FA_02& d, const QStringList& values)
{
    for (int i = 0; i < values.size(); ++i)
        child<QLineEdit>(&d, QLatin1String(kBoxes[i].name))->setText(values[i]);
}

} // namespace

class TstFA_02 : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> m_db;

    QStringList storedRow()
    {
        QStringList r;
        for (const Box& b : kBoxes)
            r << m_db->scalar(QStringLiteral("SELECT %1 FROM TA1").arg(QLatin1String(b.column))).toString();
        return r;
    }
    QStringList contextValues()
    {
        const AppContext& c = m_db->ctx();
        return {QString::number(c.row_usr), QString::number(c.row_cst_nam), QString::number(c.row_gbn),
                QString::number(c.row_cod), QString::number(c.row_nam),     QString::number(c.row_kyu),
                QString::number(c.row_dan), QString::number(c.row_cnt),     QString::number(c.row_mon),
                QString::number(c.cfg_dot_cnt), QString::number(c.cfg_dot_mon)};
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
    }
    void cleanup()
    {
        flushDeletes();
        m_db.reset();
    }

    // The window: the boxes from the row in order, their lengths, the ticked check box,
    // and Enter walking from box to box to the save button.
    void opensWithTheRow()
    {
        m_db->exec(QStringLiteral("UPDATE TA1 SET row_cod = 1234, cfg_dot_cnt = 2"));
        FA_02 d(m_db->ctx());
        QCOMPARE(boxTexts(d), (QStringList{"1100", "1600", "1500", "1234", "3000", "2500", "800", "1100", "1400", "2", "0"}));
        QVERIFY(m_db->ui().messages.isEmpty());
        QVERIFY(d.t_chk->isChecked());
        QCOMPARE(d.findChildren<QLineEdit*>(QStringLiteral("t_chk")).size(), 0);
        QCOMPARE(d.t_mon->maxLength(), 4);
        QCOMPARE(d.t_dot_mon->maxLength(), 1);
        d.t_usr->setFocus();
        for (const Box& b : kBoxes) {
            QLineEdit* box = child<QLineEdit>(&d, QLatin1String(b.name));
            QCOMPARE(d.focusWidget(), box);
            QTest::keyClick(box, Qt::Key_Return);
        }
        QCOMPARE(d.focusWidget(), d.cmd_ok);
        QVERIFY(m_db->ui().messages.isEmpty());
    }

    // Every box is checked in order: the first that is no number, or a figure its setting
    // cannot be stored as, gets its message and the focus, and nothing is asked or written.
    void refusesTheFirstBoxThatIsNoNumber_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        for (int i = 0; i < int(std::size(kBoxes)); ++i) {
            QTest::addRow("%s empty", kBoxes[i].name) << i << QString();
            QTest::addRow("%s letters", kBoxes[i].name) << i << QStringLiteral("a1");
        }
        // Four characters hold figures no width can be stored as; a decimal place's one
        // character holds none.
        QTest::newRow("t_usr past a 32-bit width") << 0 << QStringLiteral("9e99");
        QTest::newRow("t_mon far below a 32-bit width") << 8 << QStringLiteral("-9e9");
    }
    void refusesTheFirstBoxThatIsNoNumber()
    {
        QFETCH(int, box);
        QFETCH(QString, text);
        FA_02 d(m_db->ctx());
        fill(d, kNew);
        QLineEdit* bad = child<QLineEdit>(&d, QLatin1String(kBoxes[box].name));
        bad->setText(text);
        if (box + 1 < int(std::size(kBoxes)))
            child<QLineEdit>(&d, QLatin1String(kBoxes[box + 1].name))->setText(QStringLiteral("x"));
        const QStringList before = storedRow();
        d.cmd_ok->click();
        QCOMPARE(m_db->ui().texts(), QStringList{QString::fromUtf8(kBoxes[box].message)});
        QCOMPARE(d.focusWidget(), bad);
        QCOMPARE(storedRow(), before);
    }

    // Widths are stored as whole numbers, halves to the even one, in the row and in the
    // running program; zero and negative numbers pass; a list laid out afterwards
    // takes the new widths. No leaves everything as it was.
    void savesRoundedValues()
    {
        m_db->login();
        FA_02 d(m_db->ctx());
        const QStringList before = storedRow();
        const QStringList contextBefore = contextValues();
        QStringList typed = kNew;
        typed[0] = QStringLiteral("12.5");
        typed[5] = QStringLiteral("13.5");
        typed[4] = QStringLiteral("-5");
        typed[2] = QStringLiteral("0");
        fill(d, typed);

        m_db->ui().answers << false;
        d.cmd_ok->click();
        QCOMPARE(m_db->ui().last(), kAsk);
        QCOMPARE(storedRow(), before);
        QCOMPARE(contextValues(), contextBefore);
        QCOMPARE(d.result(), 0);

        d.show();
        m_db->ui().clear();
        d.cmd_ok->click();
        QCOMPARE(m_db->ui().texts(), (QStringList{kAsk, QStringLiteral("저장완료!")}));
        QStringList expected = kNew;
        expected[0] = QStringLiteral("12");
        expected[5] = QStringLiteral("14");
        expected[4] = QStringLiteral("-5");
        expected[2] = QStringLiteral("0");
        QCOMPARE(storedRow(), expected);
        QCOMPARE(contextValues(), expected);
        QVERIFY(!d.isVisible());

        m_db->exec(QStringLiteral("INSERT INTO TB2 (lev, gbn, cod, nam, kyu, dan, ipt, cht, stc, big)"
                                  " VALUES (0, '볼트', 'B-1', '볼트 M8', '', 'EA', 0, 0, 0, '')"));
        FB_20 list(m_db->ctx());
        list.cmd_fnd->click();
        QCOMPARE(column(list.ms, 2), QStringList{"B-1"});
        QCOMPARE(list.ms->colWidth(2), 1350); // code column
        QCOMPARE(list.ms->colWidth(1), 0);  // a width of 0 hides the group column

        // Opened again, the dialog shows what was saved.
        FA_02 again(m_db->ctx());
        QCOMPARE(boxTexts(again), expected);
    }

    // Without the settings row nobody can log in; the save writes it back and the login
    // works again.
    void savePutsBackAMissingRow()
    {
        m_db->exec(QStringLiteral("DELETE FROM TA1"));
        {
            FA_02 d(m_db->ctx());
            QCOMPARE(boxTexts(d), QStringList(11, QString()));
            QVERIFY(m_db->ui().messages.isEmpty());
            d.cmd_ok->click();
            QCOMPARE(m_db->ui().last(), QString::fromUtf8(kBoxes[0].message));
            fill(d, kNew);
            d.cmd_ok->click();
            QCOMPARE(m_db->ui().last(), QStringLiteral("저장완료!"));
        }
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TA1")).toInt(), 1);
        QCOMPARE(storedRow(), kNew);

        A_main w(m_db->ctx());
        child<QLineEdit>(&w, QStringLiteral("t_nam"))->setText(QStringLiteral("chief"));
        child<QLineEdit>(&w, QStringLiteral("t_pas"))->setText(QStringLiteral("chief"));
        child<QPushButton>(&w, QStringLiteral("cmd_chk"))->click();
        QVERIFY2(!w.onStartScreen(), qPrintable(m_db->ui().last()));
        QCOMPARE(m_db->ctx().row_cod, 1350);
    }

    // A read that fails at opening is said so; a write that fails is "저장실패!" with the
    // reason, the row and the running program unchanged and the dialog open for another try.
    void failuresAreReported()
    {
        m_db->exec(QStringLiteral("ALTER TABLE TA1 RENAME TO TA1_kept"));
        {
            FA_02 d(m_db->ctx());
            QCOMPARE(m_db->ui().messages.size(), 1);
            QVERIFY(m_db->ui().last().startsWith(QStringLiteral("프로그램 검색오류!")));
            QCOMPARE(boxTexts(d), QStringList(11, QString()));
        }
        m_db->exec(QStringLiteral("ALTER TABLE TA1_kept RENAME TO TA1"));
        QVERIFY(m_db->db().db_open());
        m_db->ui().clear();
        FA_02 d(m_db->ctx());
        fill(d, kNew);
        d.show();
        const QStringList contextBefore = contextValues();
        m_db->exec(QStringLiteral("ALTER TABLE TA1 RENAME TO TA1_kept"));
        d.cmd_ok->click();
        QCOMPARE(m_db->ui().messages.size(), 2);
        QVERIFY2(m_db->ui().last().startsWith(QStringLiteral("저장실패!")), qPrintable(m_db->ui().last()));
        QVERIFY(m_db->ui().last().size() > QStringLiteral("저장실패!").size() + 3);
        QCOMPARE(contextValues(), contextBefore);
        QVERIFY(d.isVisible());
        m_db->exec(QStringLiteral("ALTER TABLE TA1_kept RENAME TO TA1"));
        QCOMPARE(storedRow(), (QStringList{"1100", "1600", "1500", "1300", "3000", "2500", "800", "1100", "1400", "0", "0"}));
    }
};

QTEST_MAIN(TstFA_02)
#include "tst_fa_02.moc"
