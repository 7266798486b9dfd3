#include "administration/fa_30.h"
#include "common/ui.h"
#include "common/workbook_reader.h"
#include "data/db.h"
#include "file_locks.h"
#include "form_helpers.h"
#include "master/fb_30_add2.h"
#include "quick_entry/fq_10_add_xls.h"
#include "quick_entry_seed.h"
#include "test_db.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <cstdio>
#include <memory>

// The embedded database is shared between workstations through SQLite's file locks: a
// process that opens one of its files and closes it again drops every lock the process
// holds on that file, and the next workstation to close the database then takes itself
// for the last reader and removes the write-ahead log with what this one writes later.
// The file dialog and the workbook readers must leave the database's files alone.

namespace {

// Another workstation: a process of its own that opens the program folder's database,
// prints every movement as "idx|cod" and closes the database again.
QStringList movementsReadByAnotherProcess(TestDb& t)
{
    QProcess other;
    other.setProgram(QCoreApplication::applicationFilePath());
    other.setArguments({QStringLiteral("--movements"), t.dir(), t.db().serverDatabase()});
    other.start();
    if (!other.waitForFinished(60000) || other.exitStatus() != QProcess::NormalExit || other.exitCode() != 0)
        return {QStringLiteral("the other process failed: ") + QString::fromLocal8Bit(other.readAllStandardError())};
    return QString::fromUtf8(other.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Runs the test in the folder: the file dialog opens in the working folder, as it does
// for a program started from its own folder.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString& dir) : m_previous(QDir::currentPath()) { QDir::setCurrent(dir); }
    ~WorkingFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

// Hears when a file dialog's model has listed `dir`: caught as the dialog is shown, before
// its event loop delivers what the gatherer found.
class FolderListed : public QObject {
public:
    explicit FolderListed(const QString& dir) : m_dir(QDir(dir).canonicalPath()) { qApp->installEventFilter(this); }
    ~FolderListed() override { qApp->removeEventFilter(this); }
    bool listed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !m_model) {
            if (auto* dialog = qobject_cast<QFileDialog*>(watched)) {
                m_model = dialog->findChild<QFileSystemModel*>();
                if (m_model)
                    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) {
                        if (QDir(path).canonicalPath() == m_dir)
                            listed = true;
                    });
            }
        }
        return false;
    }

private:
    QString m_dir;
    QFileSystemModel* m_model = nullptr;
};

// Every row of the details view, as the view paints it: name, size, kind and date, and
// the icon. The names are returned.
QStringList shownRows(QFileDialog* dialog)
{
    QStringList names;
    auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details || !details->model())
        return names;
    QAbstractItemModel* m = details->model();
    for (int r = 0; r < m->rowCount(details->rootIndex()); ++r) {
        const QModelIndex i = m->index(r, 0, details->rootIndex());
        (void)i.data(Qt::DecorationRole);
        for (int c = 1; c < m->columnCount(details->rootIndex()); ++c)
            (void)i.siblingAtColumn(c).data();
        names << i.data().toString();
    }
    return names;
}

enum class Reader { Entry, Import, Product };

} // namespace

Q_DECLARE_METATYPE(Reader)

class TstDatabaseFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The file dialog keeps its state in the settings: the tests' own, not the user's.
        QStandardPaths::setTestModeEnabled(true);
    }

    // The program's file dialog lists the program folder, where the open database lies,
    // and the name of the database is typed and taken: the process holds the same locks on
    // the database's files before, while the folder is shown and after. Another workstation
    // then opens and closes the database, a receipt is saved here, and the other
    // workstation reads it back from the file.
    void fileDialogLeavesTheDatabaseShared_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("workbooks") << workbookFilter();
        QTest::newRow("every file") << QStringLiteral("모든 파일 (*)");
    }
    void fileDialogLeavesTheDatabaseShared()
    {
        QFETCH(QString, filter);
        if (TestDb::postgres())
            QSKIP("A server database keeps no files in the program folder.");
        TestDb t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.login();
        seedQuickEntry(t);
        const QStringList files = embeddedDatabaseFiles(t.dir());
        for (int i : {0, 1, 2})
            QVERIFY2(QFileInfo::exists(files[i]), qPrintable(files[i]));
        // An open connection in write-ahead-log mode holds its read locks while it is open.
        const int before = heldLocks(files);
        QVERIFY2(before > 0, qPrintable(QString::number(before)));

        WorkingFolder here(t.dir());
        FolderListed watch(t.dir());
        int during = -1;
        QStringList shown;
        QString chosen;
        DesktopUi ui;
        answerModals([&] { chosen = ui.chooseOpenFile(nullptr, QStringLiteral("열기"), filter); },
                     [&](QWidget* w) {
                         auto* dialog = qobject_cast<QFileDialog*>(w);
                         if (!dialog) {
                             w->close();
                             return;
                         }
                         // A dialog opened before in this process starts where that one was left.
                         dialog->setDirectory(t.dir());
                         if (!QTest::qWaitFor([&] { return watch.listed; }) || !QTest::qWaitForWindowExposed(dialog)) {
                             dialog->reject();
                             return;
                         }
                         shown = shownRows(dialog);
                         during = heldLocks(files);
                         // The name typed, and Enter.
                         if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                             name->setText(QStringLiteral("PGM.db"));
                             QTest::keyClick(name, Qt::Key_Return);
                         }
                         if (dialog->isVisible())
                             dialog->reject();
                     });
        QVERIFY2(watch.listed, "the dialog did not list the program folder");
        if (filter.endsWith(QStringLiteral("(*)"))) {
            for (const char* name : {"PGM.db", "PGM.db-wal", "PGM.db-shm"})
                QVERIFY2(shown.contains(QLatin1String(name)), qPrintable(shown.join(QLatin1Char(','))));
        }
        QCOMPARE(during, before);
        QCOMPARE(heldLocks(files), before);
        QCOMPARE(QFileInfo(chosen).canonicalFilePath(), QFileInfo(files[0]).canonicalFilePath());

        QCOMPARE(movementsReadByAnotherProcess(t), QStringList());
        auto form = std::make_unique<FQ_10_add_xls>(t.ctx());
        showAtHome(form.get());
        t.ui().files << fixture(QStringLiteral("quick/recv'd.xlsx"));
        form->cmd_xls->click();
        QCOMPARE(form->la_cnt->text(), QStringLiteral("4"));
        form->cmd_chk->click();
        QCOMPARE(t.ui().last(), QStringLiteral("등록완료!"));
        // The workbook's four receipts, numbered from 1.
        QCOMPARE(movementsReadByAnotherProcess(t), (QStringList{"1|M1", "2|M2", "3|M1", "4|M2"}));
    }

    // A file of the open database chosen in the workbook chooser, however its path names
    // it, is refused with the reason before anything opens it: the process keeps its locks
    // and the form takes nothing. Every reader goes through the one chooser: the receipt
    // workbook form, the import frame and the product workbook dialog. On a server the
    // program folder holds no database of the program: a file of that name is read and
    // refused as any other file that is no workbook, with the sentence once.
    void databaseFilesAreNoWorkbooks_data()
    {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<QString>("chosen"); // in the program folder
        QTest::newRow("entry form: the database") << Reader::Entry << "PGM.db";
        QTest::newRow("entry form: its log") << Reader::Entry << "PGM.db-wal";
        QTest::newRow("entry form: the log's index") << Reader::Entry << "PGM.db-shm";
        QTest::newRow("import: through another folder") << Reader::Import << "월별/../PGM.db";
        QTest::newRow("product dialog: through a link") << Reader::Product << "링크.xlsx";
    }
    void databaseFilesAreNoWorkbooks()
    {
        QFETCH(Reader, reader);
        QFETCH(QString, chosen);
        TestDb t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.login();
        const QStringList files = embeddedDatabaseFiles(t.dir());
        if (TestDb::postgres()) {
            for (int i : {0, 1, 2}) {
                QFile f(files[i]);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("no workbook here");
            }
        }
        QDir dir(t.dir());
        QVERIFY(dir.mkdir(QStringLiteral("월별")));
        QVERIFY(QFile::link(files[2], dir.filePath(QStringLiteral("링크.xlsx"))));
        const QString path = dir.filePath(chosen);
        const int before = heldLocks(files);
        t.ui().files << path;

        QString taken; // the path the form shows, once it has read a file
        switch (reader) {
        case Reader::Entry: {
            auto f = std::make_unique<FQ_10_add_xls>(t.ctx());
            showAtHome(f.get());
            f->cmd_xls->click();
            taken = f->t_xls->text();
            break;
        }
        case Reader::Import: {
            FA_30 f(t.ctx());
            f.cmd_fnd->click();
            taken = f.t_ser->text();
            break;
        }
        case Reader::Product: {
            std::unique_ptr<FB_30_add2> d(showDialog(new FB_30_add2(t.ctx()), QString(), QStringLiteral("add")));
            d->cmd_xls->click();
            taken = d->t_ser->text();
            break;
        }
        }
        QVERIFY(t.ui().files.isEmpty());
        QCOMPARE(heldLocks(files), before);
        QCOMPARE(t.ui().texts().size(), 1);
        const QString shown = t.ui().last();
        if (TestDb::postgres()) {
            QVERIFY2(shown.startsWith(QStringLiteral("엑셀파일을 읽지 못하였습니다!\n"))
                         && shown.count(QStringLiteral("읽지 못")) == 1,
                     qPrintable(shown));
            return;
        }
        QCOMPARE(shown, QStringLiteral("[%1]은(는) 프로그램이 사용 중인 데이터베이스 파일이므로 열 수 없습니다!\n"
                                       "엑셀파일을 선택하십시오.")
                            .arg(QFileInfo(path).fileName()));
        QCOMPARE(taken, QString());
    }
};

int main(int argc, char** argv)
{
    // The other workstation: prints the movements of the program folder's database.
    if (argc == 4 && QByteArray(argv[1]) == "--movements") {
        QCoreApplication app(argc, argv);
        Db db(QString::fromLocal8Bit(argv[2]));
        db.setServerDatabase(QString::fromLocal8Bit(argv[3]));
        if (!db.db_open()) {
            std::fprintf(stderr, "%s\n", qPrintable(db.lastError()));
            return 2;
        }
        Recordset r;
        if (db.query(QStringLiteral("SELECT idx, cod FROM TC1 ORDER BY idx"), {}, &r) == Found::Failed) {
            std::fprintf(stderr, "%s\n", qPrintable(db.lastError()));
            return 3;
        }
        for (; !r.eof(); r.next())
            std::printf("%s|%s\n", qPrintable(r.value(0).toString()), r.value(1).toString().toUtf8().constData());
        return 0;
    }
    QApplication app(argc, argv);
    TstDatabaseFiles t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_database_files.moc"
