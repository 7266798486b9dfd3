#include "common/look.h"
#include "common/ui.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

class TstDesktopUi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useProgramFont(*qApp); }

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
};

QTEST_MAIN(TstDesktopUi)
#include "tst_desktop_ui.moc"
