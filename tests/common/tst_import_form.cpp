#include "common/grid.h"
#include "common/import_form.h"
#include "common/workbook_reader.h"
#include "form_helpers.h"
#include "test_db.h"

#include <QLabel>
#include <QTest>
#include <memory>

namespace {

// An import of column B that records when the frame calls the points of a load and a save.
class Recorder : public ImportForm {
public:
    explicit Recorder(AppContext& ctx) : ImportForm(ctx, QStringLiteral("TEST"))
    {
        setColumns({{}, {QStringLiteral("ERR"), ColWidth::setting(&AppContext::row_no)},
                    {QStringLiteral("-"), ColWidth::setting(&AppContext::row_no)},
                    {QStringLiteral("코드"), ColWidth::setting(&AppContext::row_cod)}});
        frm_load();
    }
    QStringList calls;
    bool failWrite = false;

protected:
    bool rowTaken(const Workbook& wb, int r) const override { return !wb.cell(r, 2).isEmpty(); }
    void fillRow(const Workbook& wb, int r, int row) override { ms->setText(row, 3, wb.cell(r, 2)); }
    QString duplicateText() const override { return QStringLiteral("]중복"); }
    bool writeRow(int, QString* error) override
    {
        *error = QStringLiteral("refused");
        return !failWrite;
    }
    void loadStarting() override { calls << QStringLiteral("start"); }
    void workbookRead(const Workbook&) override { calls << QStringLiteral("read"); }
    void loadFinished() override { calls << QStringLiteral("finished:") + la_inf->text(); }
    void saveCommitted() override { calls << QStringLiteral("committed:") + la_inf->text(); }
};

} // namespace

class TstImportForm : public QObject {
    Q_OBJECT
private slots:
    // Each load starts with its hook, also one the user cancels or that cannot read the
    // file; only a read workbook finishes; only a committed save reports.
    void hooksOfLoadAndSave()
    {
        TestDb db;
        QVERIFY2(db.ok(), qPrintable(db.error()));
        db.login();
        Recorder f(db.ctx());
        f.show();

        f.loadWorkbook(); // chooser cancelled
        QCOMPARE(f.calls, QStringList{"start"});
        f.calls.clear();
        f.loadFrom(QStringLiteral("/nonexistent/none.xlsx"));
        QCOMPARE(f.calls, QStringList{"start"});
        f.calls.clear();
        db.ui().files << fixture(QStringLiteral("count/count.xlsx"));
        f.loadWorkbook();
        // Twice at the start: before the chooser and again once the path is read.
        QCOMPARE(f.calls, (QStringList{"start", "start", "read", "finished:검색건수: 5건"}));

        f.calls.clear();
        f.failWrite = true;
        QVERIFY(!f.data_save());
        QVERIFY(f.calls.isEmpty());
        f.failWrite = false;
        QVERIFY(f.data_save());
        QCOMPARE(f.calls, QStringList{"committed:프로그램으로 처리완료!"});
    }
};

QTEST_MAIN(TstImportForm)
#include "tst_import_form.moc"
