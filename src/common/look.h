#pragma once

class QColor;
class QWidget;

// Paints the widget's background in one colour (forms, dialogs and their panels).
void fillBackground(QWidget* w, const QColor& color);
