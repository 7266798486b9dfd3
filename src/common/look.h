#pragma once

#include <QIcon>
#include <QStyle>

class QApplication;
class QColor;
class QWidget;

// Paints the widget's background in one colour (forms, dialogs and their panels).
void fillBackground(QWidget* w, const QColor& color);

// Hangul needs a font that has it; the Nanum family is what the program installs with.
// The program's texts, and so every column width it is laid out in, are set in it.
void useProgramFont(QApplication& app);

// The style's standard icon for the widget. The style reads and decodes a picture file
// each time it is asked; every form asks for the same few, so each is made once.
QIcon standardIcon(const QWidget* w, QStyle::StandardPixmap icon);
