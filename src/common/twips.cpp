/*
 * Converts pixels to twips and sets widget places and sizes given in twips, each setter changing
 * one coordinate and keeping the others.
 */
#include "common/twips.h"

#include "common/text.h"

#include <QWidget>

int pxToTw(int px)
{
    return px * 15;
}

void placeTw(QWidget* w, int left, int top, int width, int height)
{
    // Each value rounds to the nearest pixel: 1507 twips give 100 px.
    w->setGeometry(twipsToPx(left), twipsToPx(top), twipsToPx(width), twipsToPx(height));
}

void setWidthTw(QWidget* w, int twips)
{
    if (w && twips >= 0)
        w->resize(twipsToPx(twips), w->height());
}

void setHeightTw(QWidget* w, int twips)
{
    if (w && twips >= 0)
        w->resize(w->width(), twipsToPx(twips));
}

void setLeftTw(QWidget* w, int twips)
{
    if (w)
        w->move(twipsToPx(twips), w->y());
}
