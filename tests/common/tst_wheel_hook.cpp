#include "common/grid.h"
#include "common/wheel_hook.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {
// Sends one wheel turn to a part of the grid (its cells unless told); returns how many
// rows the grid scrolled.
int turn(Grid& g, int delta, QPointF at = QPointF(20, 20), QWidget* over = nullptr)
{
    if (!over)
        over = g.viewport();
    QScrollBar* bar = g.verticalScrollBar();
    const int before = bar->value();
    QWheelEvent ev(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &ev);
    return bar->value() - before;
}

QWidget* part(Grid& g, const QString& name)
{
    if (name == QLatin1String("header"))
        return g.horizontalHeader()->viewport();
    if (name == QLatin1String("scroll bar"))
        return g.verticalScrollBar();
    return g.viewport();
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
        QTest::addColumn<QString>("over");
        QTest::newRow("one notch up") << 120 << -1 << "cells";
        QTest::newRow("one notch down") << -120 << 1 << "cells";
        QTest::newRow("two notches up") << 240 << -2 << "cells";
        QTest::newRow("fine wheel up") << 40 << -2 << "cells";
        QTest::newRow("two notches down") << -240 << 2 << "cells";
        QTest::newRow("fine wheel down") << -40 << 2 << "cells";
        // The header row and the scroll bar are part of the grid's rectangle too.
        QTest::newRow("one notch over the header") << -120 << 1 << "header";
        QTest::newRow("two notches over the header") << 240 << -2 << "header";
        QTest::newRow("one notch over the scroll bar") << 120 << -1 << "scroll bar";
        QTest::newRow("fine wheel over the scroll bar") << -40 << 2 << "scroll bar";
    }
    void notchScrollsLineOtherwisePage()
    {
        QFETCH(int, delta);
        QFETCH(int, lines);
        QFETCH(QString, over);
        wheel_hook(m_grid);
        const int page = m_grid->verticalScrollBar()->pageStep();
        const int expected = std::abs(lines) == 1 ? lines : (lines > 0 ? page : -page);
        QCOMPARE(turn(*m_grid, delta, QPointF(5, 5), part(*m_grid, over)), expected);
    }

    void pointerOutsideDoesNotScroll()
    {
        wheel_hook(m_grid);
        // The grid's own rectangle counts, its right and bottom edges outside; the
        // points are given in the cells' coordinates, as the turn reaches them.
        const QRect r = m_grid->rect();
        auto at = [this](int x, int y) { return QPointF(m_grid->viewport()->mapFrom(m_grid, QPoint(x, y))); };
        QCOMPARE(turn(*m_grid, -120, at(r.width(), 60)), 0);
        QCOMPARE(turn(*m_grid, -120, at(10, r.height())), 0);
        QCOMPARE(turn(*m_grid, -120, at(r.width() - 1, r.height() - 1)), 1);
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
