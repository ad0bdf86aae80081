/*
 * Keeps each picture as a QImage with a status behind a shared pointer, so callers work with
 * Windows-style calls while Qt does the decoding, drawing and encoding. Loading and bitmap
 * creation return an object even on failure and record the reason in its status, so callers check
 * GetLastStatus before using the picture. Saving and drawing test the QImage for null instead and
 * report through their own return value. Drawing goes to a device context when one was given,
 * otherwise onto the target image's pixels.
 */
#include "ImageGdiplus.h"

#include <glog/logging.h>

#include <QFileInfo>
#include <QPainter>

#include "Gdi.h"
#include "ImageQt.h"

namespace Gdiplus {

// The status describes how the picture came into being; a later failed Save or draw leaves it
// unchanged.
struct ImageData {
  QImage image;
  Status status = Ok;
};

Image::Image() : m_data(std::make_shared<ImageData>()) {}
Image::~Image() = default;

Image* Image::FromFile(const WCHAR* path) {
  auto* image = new Image;  // owned by the caller, as the imaging library hands it out
  const QString file = QPathFromText(path);
  if (file.isEmpty() || !QFileInfo::exists(file)) {
    image->m_data->status = FileNotFound;
    return image;
  }
  QString error;
  image->m_data->image = ReadImageFile(file, &error);
  if (image->m_data->image.isNull()) {
    LOG(WARNING) << "cannot read the picture " << file.toStdString() << ": " << error.toStdString();
    image->m_data->status = UnknownImageFormat;
  }
  return image;
}

Image* Image::FromBytes(const BYTE* data, std::size_t size) {
  auto* image = new Image;  // owned by the caller
  if (!data || size == 0) {
    image->m_data->status = InvalidParameter;
    return image;
  }
  image->m_data->image = ReadImageBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  if (image->m_data->image.isNull()) image->m_data->status = UnknownImageFormat;
  return image;
}

UINT Image::GetWidth() const { return static_cast<UINT>(std::max(0, m_data->image.width())); }
UINT Image::GetHeight() const { return static_cast<UINT>(std::max(0, m_data->image.height())); }
Status Image::GetLastStatus() const { return m_data->status; }

Status Image::Save(const WCHAR* path, const WCHAR* mimeType, int quality) const {
  if (m_data->image.isNull() || !path || !mimeType) return InvalidParameter;
  const std::u16string_view mime(mimeType);
  const QString file = QPathFromText(path);
  bool written = false;
  // The type is compared whole and case-sensitively, so "image/jpg" or "IMAGE/PNG" gives
  // InvalidParameter and no file is written.
  if (mime == u"image/jpeg")
    written = WriteJpegFile(m_data->image, file, quality);
  else if (mime == u"image/png")
    written = WriteImageFile(m_data->image, file, "png", quality);
  else if (mime == u"image/bmp")
    written = WriteImageFile(m_data->image.convertToFormat(QImage::Format_RGB32), file, "bmp", quality);
  else
    return InvalidParameter;  // no encoder of that type
  // Win32Error covers a failed encoding as well as a failed write; the log tells them apart.
  return written ? Ok : Win32Error;
}

Bitmap::Bitmap(INT width, INT height) {
  if (width <= 0 || height <= 0) {
    m_data->status = InvalidParameter;
    return;
  }
  m_data->image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  if (m_data->image.isNull()) {
    m_data->status = OutOfMemory;
    return;
  }
  // QImage leaves new pixels uninitialised, so without this fill a fresh bitmap would show random
  // memory.
  m_data->image.fill(Qt::transparent);
}

Graphics::Graphics(Image* target) : m_target(target) {}
Graphics::Graphics(HDC hdc) : m_hdc(hdc) {}

Status Graphics::SetInterpolationMode(InterpolationMode mode) {
  m_mode = mode;
  return Ok;
}

Status Graphics::Clear(COLORREF colour) {
  if (!m_target || m_target->Data()->image.isNull()) return InvalidParameter;
  m_target->Data()->image.fill(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
  return Ok;
}

Status Graphics::DrawImage(const Image* source, INT x, INT y, INT width, INT height) {
  if (m_hdc) {
    CDC* dc = CDC::FromHandle(m_hdc);
    if (!dc || !source || source->Data()->image.isNull()) return InvalidParameter;
    // An empty fill gives the DC's painter the DC's clip before it draws the picture.
    if (!dc->PatBlt(x, y, 0, 0, PATCOPY)) return InvalidParameter;
    QPainter* painter = dc->GetPainter();
    if (!painter) return InvalidParameter;
    // The painter belongs to the DC and is used again, so the smoothing hint must not leak into
    // later drawing.
    painter->save();
    // Only nearest neighbour turns smoothing off; the default and bicubic modes draw alike.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, m_mode != InterpolationModeNearestNeighbor);
    painter->drawImage(QRect(x, y, width, height), source->Data()->image);
    painter->restore();
    return Ok;
  }
  if (!m_target || !source || m_target->Data()->image.isNull() || source->Data()->image.isNull())
    return InvalidParameter;
  QPainter painter(&m_target->Data()->image);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, m_mode != InterpolationModeNearestNeighbor);
  painter.drawImage(QRect(x, y, width, height), source->Data()->image);
  return Ok;
}

}  // namespace Gdiplus
