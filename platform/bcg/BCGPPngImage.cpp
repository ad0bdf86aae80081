/*
 * Holds picture files in a process-wide table and turns them into images ready for drawing. Bytes
 * registered under an id and type are copied out by Load or LoadBitmapResource, decoded by Qt and
 * stored as premultiplied ARGB, the format that the loaders share. A failed load empties the image
 * instead of keeping the previous one.
 */
#include "BCGPPngImage.h"

#include <QImage>
#include <QPainter>
#include <map>
#include <mutex>
#include <utility>

#include "GdiQt.h"

// Defined here so that the header needs no Qt type; an image object holds it through a shared_ptr.
struct BCGPPngImageData {
  QImage image;  // Format_ARGB32_Premultiplied
};

namespace loom::bcg {
namespace {
// The mutex guards files; the three functions below take it for their whole access. The type is
// part of the key, so a PNG and a bitmap may share an id.
struct ResourceTable {
  std::mutex mutex;
  std::map<std::pair<UINT, ImageResourceType>, std::vector<BYTE>> files;
};
// A function-local static is built on first use, so registration works even from another file's
// static initialisers.
ResourceTable& Resources() {
  static ResourceTable table;
  return table;
}
}  // namespace

void RegisterImageResource(UINT id, ImageResourceType type, std::vector<BYTE> fileBytes) {
  ResourceTable& t = Resources();
  std::lock_guard lock(t.mutex);
  t.files[{id, type}] = std::move(fileBytes);
}

void UnregisterImageResource(UINT id, ImageResourceType type) {
  ResourceTable& t = Resources();
  std::lock_guard lock(t.mutex);
  t.files.erase({id, type});
}

// Returns a copy made under the lock, so decoding can run without it and a later unregistration
// does not affect the caller.
std::vector<BYTE> FindImageResource(UINT id, ImageResourceType type) {
  ResourceTable& t = Resources();
  std::lock_guard lock(t.mutex);
  const auto it = t.files.find({id, type});
  return it == t.files.end() ? std::vector<BYTE>{} : it->second;
}
}  // namespace loom::bcg

namespace {
QImage Decode(const std::vector<BYTE>& bytes, const char* format) {
  if (bytes.empty()) return {};
  return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), format);
}

// Makes pixels of one colour fully transparent. It works on unpremultiplied ARGB32, where the
// colour is not scaled by alpha, and the comparison ignores alpha.
QImage KeyedOut(QImage image, COLORREF crTransparent) {
  image = image.convertToFormat(QImage::Format_ARGB32);
  if (crTransparent != CLR_INVALID) {
    // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the channels are taken
    // apart and reassembled.
    const QRgb key = qRgb(GetRValue(crTransparent), GetGValue(crTransparent), GetBValue(crTransparent));
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x)
        if ((line[x] & 0x00FFFFFF) == (key & 0x00FFFFFF)) line[x] = 0;
    }
  }
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
}  // namespace

CBCGPPngImage::CBCGPPngImage() : m_data(std::make_shared<BCGPPngImageData>()) {}
CBCGPPngImage::~CBCGPPngImage() = default;
// Copies the data object, so resizing or loading one image leaves the other alone.
CBCGPPngImage::CBCGPPngImage(const CBCGPPngImage& other) : m_data(std::make_shared<BCGPPngImageData>(*other.m_data)) {}
CBCGPPngImage& CBCGPPngImage::operator=(const CBCGPPngImage& other) {
  // Assigns into the existing data object: a pointer obtained earlier from Data() sees the new
  // picture.
  if (this != &other) *m_data = *other.m_data;
  return *this;
}

BOOL CBCGPPngImage::Load(UINT nResID) {
  const QImage image = Decode(loom::bcg::FindImageResource(nResID, loom::bcg::ImageResourceType::Png), "PNG");
  m_data->image = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return !IsNull();
}

BOOL CBCGPPngImage::LoadBitmapResource(UINT nResID, COLORREF crTransparent) {
  const QImage image = Decode(loom::bcg::FindImageResource(nResID, loom::bcg::ImageResourceType::Bitmap), "BMP");
  m_data->image = image.isNull() ? QImage() : KeyedOut(image, crTransparent);
  return !IsNull();
}

BOOL CBCGPPngImage::LoadFromBuffer(const BYTE* data, std::size_t size) {
  // No format is named, so Qt detects it from the bytes.
  const QImage image = data && size ? QImage::fromData(data, static_cast<int>(size)) : QImage();
  m_data->image = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return !IsNull();
}

BOOL CBCGPPngImage::SetBitmap(const CBitmap& bitmap, COLORREF crTransparent) {
  const QImage image = BitmapImage(bitmap);
  m_data->image = image.isNull() ? QImage() : KeyedOut(image, crTransparent);
  return !IsNull();
}

void CBCGPPngImage::Clear() { m_data->image = QImage(); }

BOOL CBCGPPngImage::IsNull() const { return m_data->image.isNull(); }

CSize CBCGPPngImage::GetSize() const { return CSize(m_data->image.width(), m_data->image.height()); }

// Replaces the stored picture, so calls add up: 2.0 followed by 0.5 restores the size but not the
// exact pixels. A 15 by 10 picture at 1.5 becomes 23 by 15, and each side stays at least 1.
void CBCGPPngImage::SmoothResize(double dblRatio) {
  if (IsNull() || dblRatio == 1.0 || dblRatio <= 0) return;
  const QSize size(std::max(1, qRound(m_data->image.width() * dblRatio)),
                   std::max(1, qRound(m_data->image.height() * dblRatio)));
  m_data->image = m_data->image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void CBCGPPngImage::DrawStretched(CDC* pDC, const CRect& rect) const {
  if (IsNull() || !pDC || rect.IsRectEmpty()) return;
  QPainter* painter = pDC->GetPainter();
  if (!painter) return;
  painter->save();
  painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter->setOpacity(1.0);
  painter->drawImage(QRectFromRect(rect), m_data->image);
  painter->restore();
}
