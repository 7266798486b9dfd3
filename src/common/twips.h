#pragma once

class QWidget;

// Forms are laid out in twips, as their places and sizes are given; widgets work in
// pixels (twipsToPx in text.h goes the other way).
int pxToTw(int px);

void placeTw(QWidget* w, int left, int top, int width, int height);
// Each layout step stands on its own: a control the form lacks, or a size the form is
// too small for, is skipped and the control keeps its previous size.
void setWidthTw(QWidget* w, int twips);
void setHeightTw(QWidget* w, int twips);
void setLeftTw(QWidget* w, int twips);
