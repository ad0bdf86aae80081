// Shared by the drawing tests: the GUI application, image helpers, screenshots.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include "Gdi.h"

// An image of the size filled with one colour.
QImage MakeCanvas(int width, int height, QColor fill = Qt::white);
// The bounding box of the pixels that differ from the background colour.
QRect InkBox(const QImage& image, QColor background = Qt::white, const QRect& within = QRect());
// How many pixels of a colour (exactly) the image holds in an area.
int CountColour(const QImage& image, QColor colour, const QRect& within = QRect());
// Writes the image as <name>.png under $LOOMDESK_SCREENSHOT_DIR (build/screenshots by default).
void SaveScreenshot(const QImage& image, const QString& name);
// The COLORREF of one pixel.
COLORREF PixelAt(const QImage& image, int x, int y);
