#include "common/grid.h"
#include "common/wheel_hook.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {
// Sends one wheel turn to the grid's viewport; returns how many rows the grid scrolled.
int turn(Grid& g, int delta, QPointF at = QPointF(20, 20))
{
    QScrollBar* bar = g.verticalScrollBar();
    const int before = bar->value();
    QWheelEvent ev(at, g.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(g.viewport(), &ev);
    return bar->value() - before;
}
} // namespace

class TstWheelHook : public QObject {
    Q_OBJECT
private:
    Grid* m_grid = nullptr;

private slots:
    void init()
    {
        m_grid = new Grid;
        m_grid->resize(300, 300);
        m_grid->setCols(2);
        m_grid->setRows(201);
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid));
        m_grid->verticalScrollBar()->setValue(50);
        QVERIFY(m_grid->verticalScrollBar()->pageStep() > 3);
    }
    void cleanup()
    {
        delete m_grid;
        m_grid = nullptr;
    }

    void notchScrollsLineOtherwisePage_data()
    {
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("lines"); // ±1 a line, ±2 a page
        QTest::newRow("one notch up") << 120 << -1;
        QTest::newRow("one notch down") << -120 << 1;
        QTest::newRow("two notches up") << 240 << -2;
        QTest::newRow("fine wheel up") << 40 << -2;
        QTest::newRow("two notches down") << -240 << 2;
        QTest::newRow("fine wheel down") << -40 << 2;
    }
    void notchScrollsLineOtherwisePage()
    {
        QFETCH(int, delta);
        QFETCH(int, lines);
        wheel_hook(m_grid);
        const int page = m_grid->verticalScrollBar()->pageStep();
        const int expected = std::abs(lines) == 1 ? lines : (lines > 0 ? page : -page);
        QCOMPARE(turn(*m_grid, delta), expected);
    }

    void pointerOutsideDoesNotScroll()
    {
        wheel_hook(m_grid);
        const QRect r = m_grid->viewport()->rect();
        QCOMPARE(turn(*m_grid, -120, QPointF(r.width(), 10)), 0);
        QCOMPARE(turn(*m_grid, -120, QPointF(10, r.height())), 0);
        QCOMPARE(turn(*m_grid, -120, QPointF(r.width() - 1, r.height() - 1)), 1);
    }

    void hookTwiceInstallsOnceAndUnhookRestores()
    {
        wheel_hook(m_grid);
        wheel_hook(m_grid);
        QCOMPARE(turn(*m_grid, -120), 1);
        wheel_unhook(m_grid);
        // Back to the grid's own wheel handling, which moves several rows per notch.
        QCOMPARE(turn(*m_grid, -120), QApplication::wheelScrollLines());
        wheel_unhook(m_grid);
        wheel_hook(m_grid);
        QCOMPARE(turn(*m_grid, -120), 1);
    }
};

QTEST_MAIN(TstWheelHook)
#include "tst_wheel_hook.moc"
