#include "common/wheel_hook.h"

#include "common/grid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

const char* const kHookName = "wheel_hook";

// Every part of the grid a wheel turn can land on: the cells, the header row (its
// viewport receives the turn) and the vertical scroll bar. Without the header and the
// bar the toolkit's own several-rows scroll would apply there.
QList<QWidget*> wheelTargets(Grid* grid)
{
    QList<QWidget*> targets{grid->viewport(), grid->verticalScrollBar()};
    if (QHeaderView* h = grid->horizontalHeader())
        targets << h << h->viewport();
    return targets;
}

class WheelHook : public QObject {
public:
    explicit WheelHook(Grid* grid)
        : QObject(grid)
        , m_grid(grid)
    {
        setObjectName(QLatin1String(kHookName));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto* from = qobject_cast<QWidget*>(watched);
        if (!from || !wheelTargets(m_grid).contains(from))
            return false;
        auto* we = static_cast<QWheelEvent*>(event);
        const int delta = we->angleDelta().y();
        // A sideways turn carries no vertical amount: the grid scrolls sideways as usual.
        if (delta == 0)
            return false;
        // The grid's whole rectangle counts, header and scroll bar included; its right
        // and bottom edges lie outside, as for any rectangle hit test.
        const QPointF p = from->mapTo(m_grid, we->position());
        const QRect area = m_grid->rect();
        if (p.x() >= area.left() && p.y() >= area.top() && p.x() < area.left() + area.width()
            && p.y() < area.top() + area.height()) {
            QAbstractSlider::SliderAction action;
            if (delta == 120)
                action = QAbstractSlider::SliderSingleStepSub;
            else if (delta == -120)
                action = QAbstractSlider::SliderSingleStepAdd;
            else
                action = delta > 0 ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderPageStepAdd;
            m_grid->verticalScrollBar()->triggerAction(action);
        }
        // The grid's own handling would scroll by several rows on top of ours.
        we->accept();
        return true;
    }

private:
    Grid* m_grid;
};

QObject* findHook(Grid* grid)
{
    return grid->findChild<QObject*>(QLatin1String(kHookName), Qt::FindDirectChildrenOnly);
}

} // namespace

void wheel_hook(Grid* grid)
{
    if (!grid || findHook(grid))
        return;
    auto* hook = new WheelHook(grid);
    for (QWidget* w : wheelTargets(grid))
        w->installEventFilter(hook);
}

void wheel_unhook(Grid* grid)
{
    if (!grid)
        return;
    if (QObject* hook = findHook(grid)) {
        for (QWidget* w : wheelTargets(grid))
            w->removeEventFilter(hook);
        delete hook;
    }
}
