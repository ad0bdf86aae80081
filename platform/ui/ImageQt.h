// The Qt face of the image functions: bitmaps to and from QImage, reading
// picture files, JPEG writing, GIF frames as QImages.
#pragma once

#include <QImage>
#include <QString>

#include "ImageDib.h"
#include "ImageGif.h"

// A path of the program ("\" or "/") as Qt takes it.
QString QPathFromText(LPCTSTR path);

// The picture of a packed bitmap (header, palette, rows); null when it cannot be read.
QImage QImageFromDib(const BITMAPINFO* info, const void* bits);
QImage QImageFromDib(const CDib& dib);
// Fills the bitmap with the image at 1, 4, 8, 24 or 32 bits per pixel. For 1,
// 4 and 8 bits the image's colours are reduced to a palette of 2, 16 or 256
// entries (an indexed image keeps its own table when it fits).
BOOL DibFromQImage(CDib& dib, const QImage& image, int bitsPerPixel);

// Reads a picture file (the first frame of an animation); null on failure,
// with Qt's reason in *error when asked.
QImage ReadImageFile(const QString& path, QString* error = nullptr);
QImage ReadImageBytes(const QByteArray& bytes);
// The picture over an opaque background colour, at 32 bits.
QImage FlattenOnColour(const QImage& image, QColor background = Qt::white);
// Writes JPEG with the "image/jpeg" encoder; quality 0–100, -1 for the
// encoder's default. Written through a temporary file, so a failed write
// leaves an existing file as it was.
bool WriteJpegFile(const QImage& image, const QString& path, int quality = -1);
bool WriteImageFile(const QImage& image, const QString& path, const char* format, int quality = -1);
// Puts the bytes in the file at once through the platform's atomic replacement.
bool WriteFileBytes(const QString& path, const QByteArray& bytes);

// A composed frame of a GIF canvas as an image (the canvas's own size).
QImage QImageFromGifCanvas(const GifCanvas& canvas);
QImage QImageFromGifFrame(const GifFrame& frame);
