#include "common/date_box.h"
#include "common/look.h"
#include "common/text.h"
#include "common/ui.h"
#include "data/numbers.h"
#include "form_helpers.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

class TstDesktopUi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The file dialog keeps its state in the settings: the tests' own, not the user's.
        QStandardPaths::setTestModeEnabled(true);
        useProgramFont(*qApp);
        useDesktopConventions(*qApp);
    }

    // The file dialog and the standard buttons speak Korean once Qt's translation is in.
    void qtTextsAreKorean()
    {
        QVERIFY2(useKoreanQtTexts(*qApp), "Qt's Korean translation (qtbase_ko.qm) is not installed");
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("취소"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Open"), QStringLiteral("열기"));
        for (const char* english : {"Look in:", "File &name:", "Files of type:"}) {
            const QString shown = QCoreApplication::translate("QFileDialog", english);
            QVERIFY2(shown != QLatin1String(english) && !shown.isEmpty(), english);
        }
    }

    // Every box shows the program's button texts and is wide enough for its caption in a
    // bold title bar with the window manager's icon and buttons beside it, however short
    // its message.
    void messageBoxes_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("information") << int(QMessageBox::Ok) << QStringList{"확인"};
        QTest::newRow("question") << int(QMessageBox::Yes | QMessageBox::No) << QStringList{"예(&Y)", "아니오(&N)"};
    }
    void messageBoxes()
    {
        QFETCH(int, buttons);
        QFETCH(QStringList, texts);
        const QString caption = QStringLiteral("벨트레인(Veltrane)");
        QMessageBox box(QMessageBox::Information, caption, QStringLiteral("삭제"),
                        QMessageBox::StandardButtons(buttons));
        prepareMessageBox(box);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QStringList shown;
        for (QAbstractButton* b : box.buttons())
            shown << b->text();
        shown.sort();
        texts.sort();
        QCOMPARE(shown, texts);
        QFont bold = box.font();
        bold.setBold(true);
        const int titleButtons = 100; // icon, minimise, maximise and close of a plain title bar
        QVERIFY2(box.width() >= QFontMetrics(bold).horizontalAdvance(caption) + titleButtons,
                 qPrintable(QString::number(box.width())));
    }

    // Enter on the question's focused button answers with that button, not with the
    // box's default, and once: the box's own Enter handling presses nothing more.
    void enterAnswersWithTheFocusedButton_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("answer");
        QTest::newRow("Enter on 예") << int(QMessageBox::Yes) << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("keypad Enter on 아니오")
            << int(QMessageBox::No) << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false;
        QTest::newRow("Enter on 아니오") << int(QMessageBox::No) << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
    }
    void enterAnswersWithTheFocusedButton()
    {
        QFETCH(int, button);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, answer);
        DesktopUi ui;
        bool answered = false;
        int clicks = 0;
        const int boxes = answerModals([&] { answered = ui.ask(QStringLiteral("벨트레인"), QStringLiteral("삭제?")); },
                                       [&](QWidget* w) {
                                           auto* box = qobject_cast<QMessageBox*>(w);
                                           if (!box) {
                                               w->close();
                                               return;
                                           }
                                           connect(box, &QMessageBox::buttonClicked, box, [&] { ++clicks; });
                                           QAbstractButton* b = box->button(QMessageBox::StandardButton(button));
                                           b->setFocus();
                                           QTest::keyClick(b, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
                                           if (box->isVisible())
                                               box->done(QMessageBox::No);
                                       });
        QCOMPARE(boxes, 1);
        QCOMPARE(clicks, 1);
        QCOMPARE(answered, answer);
    }

    // Qt's own dates (the file dialog's list, a calendar) are Korean whatever the
    // machine's locale, while the program's own figures and dates keep their formats.
    void qtDatesAreKoreanOwnFormatsStay()
    {
        const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
        QCOMPARE(QLocale().toString(QDate(2026, 12, 15), QLocale::LongFormat), QStringLiteral("2026년 12월 15일 화요일"));

        // Workbooks modified on 2026-12-15 at 14:30 and on 2026-12-28 at 12:58 (one of the
        // widest dates), and a folder, as the file dialog lists them.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDateTime modified(QDate(2026, 12, 15), QTime(14, 30));
        const QDateTime wide(QDate(2026, 12, 28), QTime(12, 58));
        for (const auto& [name, time] : {std::pair{QStringLiteral("재고.xlsx"), modified},
                                          std::pair{QStringLiteral("수불.xlsx"), wide}}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(2048, 'x'));
            file.close();
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
            file.close();
        }
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("월별")));
        QHash<QString, QStringList> rows;
        QStringList cut;
        bool listed = false;
        DesktopUi ui;
        answerModals([&] { ui.chooseOpenFile(nullptr, QStringLiteral("열기"), QStringLiteral("엑셀파일 (*.xlsx)")); },
                     [&](QWidget* w) {
                         auto* dialog = qobject_cast<QFileDialog*>(w);
                         if (!dialog) {
                             w->close();
                             return;
                         }
                         dialog->setDirectory(dir.path());
                         QTreeView* details = nullptr;
                         for (QTreeView* v : dialog->findChildren<QTreeView*>())
                             if (v->model() && v->model()->columnCount(v->rootIndex()) >= 4)
                                 details = v;
                         if (!details) {
                             dialog->reject();
                             return;
                         }
                         // The list is read in the background.
                         listed = QTest::qWaitFor([&] {
                             QAbstractItemModel* m = details->model();
                             rows.clear();
                             for (int r = 0; r < m->rowCount(details->rootIndex()); ++r) {
                                 const QModelIndex i = m->index(r, 0, details->rootIndex());
                                 QStringList texts;
                                 for (int c = 0; c < 4; ++c)
                                     texts << i.siblingAtColumn(c).data().toString();
                                 rows.insert(texts[0], texts);
                             }
                             return rows.size() == 3;
                         });
                         // A date and a kind show whole when their text fits the cell less
                         // the margins the style keeps either side of a cell's text, once the
                         // columns have followed the folder's listing.
                         const int margin =
                             details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, details) + 1;
                         const QFontMetrics fm(details->font());
                         // What stays cut is reported below.
                         (void)QTest::qWaitFor([&] {
                             cut.clear();
                             for (const QStringList& texts : std::as_const(rows))
                                 for (int c : {2, 3})
                                     if (fm.horizontalAdvance(texts[c]) > details->columnWidth(c) - 2 * margin)
                                         cut << texts[c];
                             // Nor does the date column run past the view's edge.
                             if (details->columnViewportPosition(3) + details->columnWidth(3)
                                 > details->viewport()->width())
                                 cut << QStringLiteral("beyond the view");
                             return cut.isEmpty();
                         });
                         dialog->reject();
                     });
        QVERIFY(listed);
        const QStringList row = rows.value(QStringLiteral("재고.xlsx"));
        QCOMPARE(row.size(), 4);
        QCOMPARE(row[3], korean.toString(modified, QLocale::ShortFormat));
        QVERIFY2(row[3].contains(QStringLiteral("오후")), qPrintable(row[3]));
        QCOMPARE(row[1], korean.formattedDataSize(2048));
        QCOMPARE(rows.value(QStringLiteral("수불.xlsx")).value(3), QStringLiteral("26. 12. 28. 오후 12:58"));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
        // A folder's kind is Korean, as the files' are.
        QCOMPARE(rows.value(QStringLiteral("월별")).value(2), QStringLiteral("폴더"));

        // The program's figures: Korean grouping and point, exactly as before.
        QCOMPARE(fmtNum(1234567.5, 1), QStringLiteral("1,234,567.5"));
        QCOMPARE(fmtNum(-1234.5, 2), QStringLiteral("-1,234.50"));
        QCOMPARE(fmtNum(1234567, 0), QStringLiteral("1,234,567"));
        bool ok = false;
        QCOMPARE(parseNum(QStringLiteral("1,234,567.5"), &ok), 1234567.5);
        QVERIFY(ok);

        // A search bar's date picker writes yyyy-mm-dd; only its calendar speaks Korean.
        QWidget bar;
        QDateEdit* picker = makeDatePicker(&bar, "t_date1");
        picker->setDate(QDate(2026, 12, 15));
        QCOMPARE(picker->text(), QStringLiteral("2026-12-15"));
        QCOMPARE(picker->date(), QDate(2026, 12, 15));
        QCOMPARE(picker->calendarWidget()->locale().language(), QLocale::Korean);
    }
};

QTEST_MAIN(TstDesktopUi)
#include "tst_desktop_ui.moc"
