#pragma once

class QMenuBar;

// Paints the menu bar itself white; its drop-down menus keep the style's colours.
void menu_back(QMenuBar* bar);
