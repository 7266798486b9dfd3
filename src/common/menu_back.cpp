#include "common/menu_back.h"

#include <QMenuBar>

void menu_back(QMenuBar* bar)
{
    if (!bar)
        return;
    // The selectors name the bar's own parts only, so the drop-down menus (children of
    // the bar) match no rule and are drawn exactly as before.
    bar->setStyleSheet(QStringLiteral(
        "QMenuBar { background-color: #ffffff; border-bottom: 1px solid #d8dde3; }"
        "QMenuBar::item { background: transparent; padding: 4px 10px; }"
        "QMenuBar::item:selected { background: #e4edf7; color: #1d3d5c; }"
        "QMenuBar::item:pressed { background: #cfdff0; color: #1d3d5c; }"));
}
