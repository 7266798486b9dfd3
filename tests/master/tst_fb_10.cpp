/*
 * Drives the FB_10 partner list and its FB_10_add_edt dialog through their widgets against a fresh
 * TestDb built for each test row, covering listing filters, inserts, edits, deletes and rights
 * refusals. init seeds eight TB1 rows of four kinds, two movements and one TA2 account, and hands
 * the context a QComboBox as its home location box, filled once by location_fill. Yes/no answers
 * are queued on ScriptedUi before a button is clicked, and ui().last() holds the last message
 * shown. Each test then checks the outcome both in that message and in TB1, read back through
 * scalar queries.
 */
#include "common/form_catalog.h"
#include "common/grid.h"
#include "common/location.h"
#include "master/fb_10.h"
#include "master/fb_10_add_edt.h"
#include "shell/form_catalog_setup.h"
#include "form_helpers.h"
#include "test_db.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

// Column 2 is the name column, the one after the kind header, so rows are picked by partner name.
void selectName(FB_10& f, const QString& name)
{
    selectRow(f.ms, 2, name);
}

} // namespace

class TstFB_10 : public QObject {
    Q_OBJECT
private:
    // Recreated in init for every test and data row, so no test sees another's inserts or deletes.
    std::unique_ptr<TestDb> m_db;
    // The context receives only this box's raw pointer, so the box must live as long as any FB_10
    // built in a test; cleanup resets it before the database.
    std::unique_ptr<QComboBox> m_home;

    ScriptedUi& ui() { return m_db->ui(); }

    // The dialog the list showed last.
    FB_10_add_edt* dialog()
    {
        // Callers QVERIFY the result before using it, because add and edit clicks are expected to
        // have shown the dialog through ScriptedUi.
        return ui().lastShown<FB_10_add_edt>();
    }

    QString kindOf(const QString& name)
    {
        // Joins the kind letter and the kind text, e.g. 'B' and '매출출고' give 'B매출출고', so one
        // compare proves both columns were written together.
        return m_db->scalar(QStringLiteral("SELECT chk || gbn FROM TB1 WHERE nam = ?"), {name}).toString();
    }

private slots:
    void init()
    {
        m_db = std::make_unique<TestDb>();
        QVERIFY2(m_db->ok(), qPrintable(m_db->error()));
        // Every test starts logged in this way; rightsRefused later logs in again with a group and
        // rights string.
        m_db->login();
        // The first two fields are the kind letter and its kind text, then the name and, for two
        // rows, further fields; the '031-777' that the 'other fields' listing row finds is one of
        // them. The counts of eight in the checks below rest on these rows.
        m_db->addPartners({
            {"C", "매입매출", "Both"},
            {"A", "매입입고", "Sup", "Lee", "02-111"},
            {"B", "매출출고", "Cus", "", "031-777"},
            {"D", "관리그룹", "Store"},
            {"A", "매입입고", "Alpha"},
            {"D", "관리그룹", "Annex"},
            {"D", "관리그룹", "Depot"},
            {"D", "관리그룹", "Far"},
        });
        // A receipt from Sup into Store, a transfer from Annex into Store; an account works in Depot.
        m_db->addMovement({.idx = 1, .grp = "Store", .dat = "2024-01-02", .cst = "Sup", .cod = "M1"});
        // Annex is a location, yet it appears here as a movement's partner, which is why its
        // delete and kind change are refused later.
        m_db->addMovement({.idx = 2, .grp = "Store", .dat = "2024-01-03", .cst = "Annex", .cod = "M1"});
        // This account row is Depot's only tie, and it alone blocks Depot's delete and kind
        // change.
        m_db->exec(QStringLiteral("INSERT INTO TA2 (grp, nam) VALUES ('Depot', 'clerk')"));
        m_home = std::make_unique<QComboBox>();
        // With homeLocation pointing at m_home, the list and dialog refill this box when locations
        // change; filling it here gives tests a starting list to compare against.
        m_db->ctx().homeLocation = m_home.get();
        location_fill(m_db->ctx(), m_home.get());
    }
    void cleanup()
    {
        // Order as written: deferred work is flushed, then the home box whose raw pointer the
        // context holds, and last the database object the context comes from.
        flushDeletes();
        m_home.reset();
        m_db.reset();
    }

    void listing_data()
    {
        // Kind is the index into the kind combo (0 all, then the A to D kinds) and field the index
        // into the field combo (0 name, 1 other fields); shown is the search box text after Return
        // and names the expected column 2 in list order.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("info");

        // With no filter, rows sort by kind letter A to D and by name within each kind, so the
        // four locations come last.
        QTest::newRow("kind order, then name")
            << 0 << 0 << "" << "" << QStringList{"Alpha", "Sup", "Cus", "Both", "Annex", "Depot", "Far", "Store"}
            << "검색건수: 8건";
        // Index 4 is the D kind, leaving only the four locations.
        QTest::newRow("one kind") << 4 << 0 << "" << "" << QStringList{"Annex", "Depot", "Far", "Store"}
                                  << "검색건수: 4건";
        // The apostrophes are stripped from the typed text and the box shows the cleaned p; Alpha,
        // Sup and Depot each contain a p, so the match is a substring one.
        QTest::newRow("name, cleaned text") << 0 << 0 << "'p'" << "p" << QStringList{"Alpha", "Sup", "Depot"}
                                            << "검색건수: 3건";
        // Index 1 is the A kind, so of the three p names only Alpha and Sup remain.
        QTest::newRow("kind and name") << 1 << 0 << "p" << "p" << QStringList{"Alpha", "Sup"} << "검색건수: 2건";
        // Field 1 searches the other columns, so 777 matches Cus through its phone number.
        QTest::newRow("other fields") << 0 << 1 << "777" << "777" << QStringList{"Cus"} << "검색건수: 1건";
        // Under field 1 the name column is not searched, so Sup matches nothing and the label
        // shows the empty-result message instead of a count.
        QTest::newRow("other fields pass the name by")
            << 0 << 1 << "Sup" << "Sup" << QStringList{} << "검색 또는 등록된 자료가 존재하지 않습니다!";
    }
    void listing()
    {
        QFETCH(int, kind);
        QFETCH(int, field);
        QFETCH(QString, search);
        QFETCH(QString, shown);
        QFETCH(QStringList, names);
        QFETCH(QString, info);

        FB_10 f(m_db->ctx());
        // The list loads all eight rows on construction, before any search is run.
        QCOMPARE(column(f.ms, 1).size(), 8);
        QCOMPARE(comboItems(f.t_gbn), (QStringList{"전체보기", "매입입고", "매출출고", "매입매출", "관리그룹"}));
        QCOMPARE(comboItems(f.t_chk), (QStringList{"거래처명", "기타항목"}));
        f.t_chk->setCurrentIndex(field);
        f.t_ser->setText(search);
        f.t_gbn->setCurrentIndex(kind);
        // Return in the search box runs the search with the field, text and kind set just above.
        QTest::keyClick(f.t_ser, Qt::Key_Return);
        QCOMPARE(f.t_ser->text(), shown);
        QCOMPARE(column(f.ms, 2), names);
        QCOMPARE(f.la_inf->text(), info);
        // Headers and the hidden column are only there to check when rows came back; column 0 has
        // width 0.
        if (!names.isEmpty()) {
            QStringList headers;
            for (int c = 1; c < f.ms->cols(); ++c)
                headers << f.ms->text(0, c);
            QCOMPARE(headers, (QStringList{"거래구분", "거래처명", "담당자명", "전화번호", "팩스번호", "비    고"}));
            QCOMPARE(f.ms->colWidth(0), 0);
        }
    }

    void menuOpensTheList()
    {
        // Proves that registerForms maps the FB_10 key to this list form.
        FormCatalog catalog;
        registerForms(catalog);
        std::unique_ptr<QWidget> w(catalog.makeList(QStringLiteral("FB_10"), m_db->ctx()));
        QVERIFY(qobject_cast<FB_10*>(w.get()));
    }

    // Every insert refills the home box, and closing once more when the last insert was a
    // location; the location chosen on the home screen stays chosen through every refill.
    void addRows_data()
    {
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<bool>("refilledOnClose");
        // Ending on a location leaves a refill pending for the close, which is what brings Zeta
        // into the box.
        QTest::newRow("location last") << QStringList{"매입입고", "관리그룹"} << true;
        QTest::newRow("partner last") << QStringList{"관리그룹", "매입입고"} << false;
    }
    void addRows()
    {
        QFETCH(QStringList, kinds);
        QFETCH(bool, refilledOnClose);

        FB_10 f(m_db->ctx());
        f.setWindowTitle(QStringLiteral("주거래처정보관리"));
        f.cmd_add->click();
        FB_10_add_edt* d = dialog();
        QVERIFY(d);
        // The dialog takes over the list's window title, and in add mode the name box is enabled.
        QCOMPARE(d->windowTitle(), QStringLiteral("주거래처정보관리"));
        QVERIFY(d->t_nam->isEnabled());

        // Apostrophes go with the cleaning; Hangul is stored as typed.
        const QStringList typed{"O'Neil 창고", "새 거래처 '가'"};
        // stored[i] is typed[i] after cleaning and is also the key used to read each row back.
        const QStringList stored{"ONeil 창고", "새 거래처 가"};
        for (int i = 0; i < kinds.size(); ++i) {
            // The last home entry is chosen before every insert and proved not to be the first, so
            // a refill that fell back to entry 0 would show.
            m_home->setCurrentIndex(m_home->count() - 1);
            const QString chosen = m_home->currentText();
            QVERIFY(chosen != m_home->itemText(0));
            d->t_gbn->setCurrentText(kinds[i]);
            d->t_nam->setText(typed[i]);
            d->t_dam->setText(QStringLiteral("김철수"));
            d->t_big->setText(QStringLiteral("비고 'x'"));
            d->cmd_chk->click();
            QCOMPARE(ui().last(), QStringLiteral("작성된 내용을 등록하시겠습니까?"));
            // kindLetter maps a kind text to its letter, so a location must be stored as 'D관리그룹'.
            QCOMPARE(kindOf(stored[i]), FB_10_add_edt::kindLetter(kinds[i]) + kinds[i]);
            // The remark is cleaned too: 비고 'x' is stored as 비고 x.
            QCOMPARE(m_db->scalar(QStringLiteral("SELECT dam || '/' || big FROM TB1 WHERE nam = ?"), {stored[i]}).toString(),
                     QStringLiteral("김철수/비고 x"));
            // After each insert saved is 100 when the row was a location and 1 otherwise; both
            // orders of the two passes see it match the last insert only.
            QCOMPARE(d->saved, kinds[i] == QStringLiteral("관리그룹") ? 100 : 1);
            QCOMPARE(m_home->currentText(), chosen);
            // The kind stays for the next row; the boxes are empty.
            QCOMPARE(d->t_gbn->currentText(), kinds[i]);
            QCOMPARE(d->t_nam->text(), QString());
            QCOMPARE(d->t_dam->text(), QString());
            // Focus returns to the name box and the dialog stays open for another entry.
            QCOMPARE(d->focusWidget(), d->t_nam);
            QVERIFY(d->isVisible());
        }
        // Whichever pass inserted the location, its cleaned name must now be in the home box.
        const QString location = stored[kinds.indexOf(QStringLiteral("관리그룹"))];
        QVERIFY(comboItems(m_home.get()).contains(location));

        m_home->setCurrentText(QStringLiteral("Depot"));
        // Another workstation's new location shows only when closing refills.
        m_db->addLocations({QStringLiteral("Zeta")});
        d->cmd_can->click();
        QVERIFY(!d->isVisible());
        QCOMPARE(m_home->currentText(), QStringLiteral("Depot"));
        // Only the location-last row refills on close, and only that row shows Zeta.
        QCOMPARE(comboItems(m_home.get()).contains(QStringLiteral("Zeta")), refilledOnClose);
        // Closing refreshes the list with both new rows.
        QVERIFY(column(f.ms, 2).contains(stored[0]));
        QVERIFY(column(f.ms, 2).contains(stored[1]));
    }

    void addRefused_data()
    {
        // Each row gives a name, the answer queued for the confirm question, the message expected
        // last and the text left in the name box.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");

        // A space and an apostrophe clean to nothing, and the box is left holding the cleaned,
        // empty text.
        QTest::newRow("empty once cleaned") << " ' " << true << "거래처명이 비어있습니다!" << "";
        // This name is refused even though no row holds it.
        QTest::newRow("name of stock corrections") << "재고수정" << true << "등록할 수 없는 거래처명입니다!"
                                                   << "재고수정";
        // The duplicate check ignores case, so sUP collides with Sup; the box keeps the typed
        // text.
        QTest::newRow("existing name, other case") << "sUP" << true << "동일한 거래처명이 존재합니다!" << "sUP";
        const QString syllables(1000, QChar(0xAC00));
        // A thousand characters is past the 255 named in the message, and the text is left as
        // typed.
        QTest::newRow("name of 1,000 syllables") << syllables << true << "거래처명은 255자를 넘을 수 없습니다!" << syllables;
        // Answering No still leaves the cleaned text, New without its apostrophe, in the box while
        // nothing is stored.
        QTest::newRow("answered No") << "New'" << false << "작성된 내용을 등록하시겠습니까?" << "New";
    }
    void addRefused()
    {
        QFETCH(QString, name);
        QFETCH(bool, answer);
        QFETCH(QString, message);
        QFETCH(QString, shown);

        FB_10 f(m_db->ctx());
        f.cmd_add->click();
        FB_10_add_edt* d = dialog();
        QVERIFY(d);
        const QStringList home = comboItems(m_home.get());
        // Queued before the click so that the confirm question, when it is asked, reads this
        // answer.
        ui().answers << answer;
        d->t_nam->setText(name);
        d->t_dam->setText(QStringLiteral(" 담당 "));
        d->cmd_chk->click();
        QCOMPARE(ui().last(), message);
        QCOMPARE(d->t_nam->text(), shown);
        // The contact box is trimmed on every row, so cleaning runs before any refusal or
        // question.
        QCOMPARE(d->t_dam->text(), QStringLiteral("담당"));
        // TB1 still holds only the eight seed rows and saved stays 0.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TB1")).toInt(), 8);
        QCOMPARE(d->saved, 0);
        // Focus is checked only after a refusal; after a No it is left unchecked.
        if (answer)
            QCOMPARE(d->focusWidget(), d->t_nam);
        d->cmd_can->click();
        QCOMPARE(comboItems(m_home.get()), home);
    }

    void deleteRow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("deleted");

        // Sup is the partner of the first movement.
        QTest::newRow("partner of a movement") << "Sup" << true
                                               << "[Sup]입출고내역이 존재하는 거래처이므로 삭제할 수 없습니다!" << false;
        // Though a location, Annex is refused with the partner wording because it appears as a
        // movement's partner.
        QTest::newRow("location that is a transfer's partner")
            << "Annex" << true << "[Annex]입출고내역이 존재하는 거래처이므로 삭제할 수 없습니다!" << false;
        // Its movements' stock would be left without a location.
        QTest::newRow("location of movements") << "Store" << true
                                               << "[Store]입출고내역이 존재하는 관리그룹이므로 삭제할 수 없습니다!"
                                               << false;
        // Depot's only tie is its account, and its message uses the partner wording.
        QTest::newRow("location of an account") << "Depot" << true
                                                << "[Depot]접속계정이 존재하는 거래처이므로 삭제할 수 없습니다!" << false;
        // Cus and Far have no ties, so only the answer decides.
        QTest::newRow("answered No") << "Cus" << false << "[Cus]항목을 삭제하시겠습니까?" << false;
        QTest::newRow("free partner") << "Cus" << true << "[Cus]항목을 삭제하시겠습니까?" << true;
        QTest::newRow("free location") << "Far" << true << "[Far]항목을 삭제하시겠습니까?" << true;
    }
    void deleteRow()
    {
        QFETCH(QString, name);
        QFETCH(bool, answer);
        QFETCH(QString, message);
        QFETCH(bool, deleted);

        FB_10 f(m_db->ctx());
        selectName(f, name);
        // Home is set to Far first, so the Far row can show where the box falls back to.
        m_home->setCurrentText(QStringLiteral("Far"));
        ui().answers << answer;
        f.cmd_del->click();
        QCOMPARE(ui().last(), message);
        // The home screen's location goes to the first entry only when it is itself gone.
        QCOMPARE(m_home->currentText(), name == QLatin1String("Far") && deleted ? QStringLiteral("Annex") : QStringLiteral("Far"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TB1 WHERE nam = ?"), {name}).toInt(), deleted ? 0 : 1);
        QCOMPARE(column(f.ms, 2).contains(name), !deleted);
        // A deleted name must leave TB1, the list and the home box, while a surviving name stays
        // in the box only if its kind letter is D.
        QCOMPARE(comboItems(m_home.get()).contains(name), !deleted && kindOf(name).startsWith(QLatin1Char('D')));
    }

    void deleteOnlyLocation()
    {
        m_db->exec(QStringLiteral("DELETE FROM TC1"));
        m_db->exec(QStringLiteral("DELETE FROM TA2 WHERE grp = 'Depot'"));
        // Every tie and every location but Far are removed, so deleting Far leaves no location at
        // all.
        m_db->exec(QStringLiteral("DELETE FROM TB1 WHERE chk = 'D' AND nam <> 'Far'"));
        // Refilled so the box starts with Far alone.
        location_fill(m_db->ctx(), m_home.get());
        FB_10 f(m_db->ctx());
        selectName(f, QStringLiteral("Far"));
        f.cmd_del->click();
        // With no location left, the box holds a single placeholder entry rather than being empty.
        QCOMPARE(comboItems(m_home.get()), QStringList{"관리그룹없음"});
    }

    // A look-up that cannot run stops the write instead of passing for "nothing found".
    void failedLookUp()
    {
        // With TC1 renamed, every query on it errors; Cus has no movements, so only that error can
        // stop its delete.
        m_db->exec(QStringLiteral("ALTER TABLE TC1 RENAME TO TC1_gone"));
        FB_10 f(m_db->ctx());
        selectName(f, QStringLiteral("Cus"));
        f.cmd_del->click();
        QVERIFY(ui().last().startsWith(QStringLiteral("삭제실패!")));
        QCOMPARE(kindOf(QStringLiteral("Cus")), QStringLiteral("B매출출고"));

        // Changing a location's kind queries TC1 as well, so the save fails and Far keeps its D
        // kind.
        selectName(f, QStringLiteral("Far"));
        f.cmd_edt->click();
        FB_10_add_edt* d = dialog();
        QVERIFY(d);
        d->t_gbn->setCurrentText(QStringLiteral("매출출고"));
        d->cmd_chk->click();
        QVERIFY(ui().last().startsWith(QStringLiteral("수정실패!")));
        QCOMPARE(kindOf(QStringLiteral("Far")), QStringLiteral("D관리그룹"));
        d->cmd_can->click();
    }

    void edit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message"); // empty: saved

        // Adds a row whose name cleaning would turn into another added row's name; an update keyed
        // on the cleaned text would hit the wrong row, which the saved branch checks.
        QTest::newRow("key that cleaning would alter") << "Kim-" << "매출출고" << "";
        // Moving between two partner kinds is allowed even when the partner has movements.
        QTest::newRow("partner with movements, other partner kind") << "Sup" << "매입매출" << "";
        // Changes between location and partner pass when nothing ties the row.
        QTest::newRow("unused location into a customer") << "Far" << "매출출고" << "";
        QTest::newRow("unused partner into a location") << "Cus" << "관리그룹" << "";
        QTest::newRow("location with movements")
            << "Store" << "매출출고" << "[Store]입출고내역이 존재하는 관리그룹이므로 거래구분을 변경할 수 없습니다!";
        QTest::newRow("location that is a transfer's partner")
            << "Annex" << "매입매출" << "[Annex]입출고내역이 존재하는 관리그룹이므로 거래구분을 변경할 수 없습니다!";
        QTest::newRow("location of an account")
            << "Depot" << "매입입고" << "[Depot]접속계정이 존재하는 관리그룹이므로 거래구분을 변경할 수 없습니다!";
        // A partner with movements may not become a location.
        QTest::newRow("partner with movements into a location")
            << "Sup" << "관리그룹" << "[Sup]입출고내역이 존재하는 거래처이므로 관리그룹으로 변경할 수 없습니다!";
    }
    void edit()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, message);

        // Used only by the key-cleaning row; the other rows leave these two untouched.
        m_db->addPartners({{"A", "매입입고", "Kim-"}, {"A", "매입입고", "Kim"}});
        FB_10 f(m_db->ctx());
        selectName(f, name);
        const QString before = kindOf(name);
        const QStringList home = comboItems(m_home.get());
        f.cmd_edt->click();
        FB_10_add_edt* d = dialog();
        QVERIFY(d);
        // In edit mode the name is fixed, and the kind combo shows the stored kind text without
        // its letter.
        QVERIFY(!d->t_nam->isEnabled());
        QCOMPARE(d->t_nam->text(), name);
        QCOMPARE(d->t_gbn->currentText(), before.mid(1));
        d->t_gbn->setCurrentText(kind);
        // The leading apostrophe is cleaned away when the phone is saved.
        d->t_tel->setText(QStringLiteral("'02-999"));
        QTest::keyClick(d->t_fax, Qt::Key_Return);
        // Return in the fax box moves focus to the remark box.
        QCOMPARE(d->focusWidget(), d->t_big);
        d->cmd_chk->click();

        // Read before branching so both outcomes can check whether the phone was written.
        const QString tel = m_db->scalar(QStringLiteral("SELECT tel FROM TB1 WHERE nam = ?"), {name}).toString();
        if (message.isEmpty()) {
            // A successful edit closes the dialog, unlike an insert.
            QVERIFY(!d->isVisible());
            QCOMPARE(kindOf(name), FB_10_add_edt::kindLetter(kind) + kind);
            QCOMPARE(tel, QStringLiteral("02-999"));
            // The row next to it, whose name the cleaning would give, is untouched.
            QCOMPARE(kindOf(QStringLiteral("Kim")), QStringLiteral("A매입입고"));
            QCOMPARE(m_db->scalar(QStringLiteral("SELECT tel FROM TB1 WHERE nam = 'Kim'")).toString(), QString());
            // The list shows the change; the home box waits for its next refill.
            QCOMPARE(column(f.ms, 2).contains(name), true);
            // An edit does not refill the home box, even when it changes a location's kind.
            QCOMPARE(comboItems(m_home.get()), home);
        } else {
            QCOMPARE(ui().last(), message);
            QVERIFY(d->isVisible());
            // After a refusal focus goes to the kind combo, and the phone change is not written
            // either.
            QCOMPARE(d->focusWidget(), d->t_gbn);
            QCOMPARE(kindOf(name), before);
            QVERIFY(tel != QStringLiteral("02-999"));
            d->cmd_can->click();
        }
    }

    void rightsRefused_data()
    {
        QTest::addColumn<QString>("grp");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("button");
        // A group other than 통합관리 is refused all three buttons despite full rights.
        QTest::newRow("one location adds") << "Store" << "11111" << "cmd_add";
        QTest::newRow("one location edits") << "Store" << "11111" << "cmd_edt";
        QTest::newRow("one location deletes") << "Store" << "11111" << "cmd_del";
        // Under 통합관리, a 0 in the fourth place of the rights string refuses delete.
        QTest::newRow("no right to delete") << "통합관리" << "11101" << "cmd_del";
    }
    void rightsRefused()
    {
        QFETCH(QString, grp);
        QFETCH(QString, rights);
        QFETCH(QString, button);

        m_db->login(grp, rights);
        FB_10 f(m_db->ctx());
        selectName(f, QStringLiteral("Cus"));
        // clickRefused checks that the named button is refused, and the row count proves nothing
        // was written.
        clickRefused(ui(), &f, button);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM TB1")).toInt(), 8);
    }
};

QTEST_MAIN(TstFB_10)
#include "tst_fb_10.moc"
