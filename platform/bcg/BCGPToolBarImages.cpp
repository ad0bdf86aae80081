// Image lists and tool-bar image collections over the drawing layer's bitmaps.
#include "BCGPToolBarImages.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "GdiQt.h"

namespace {

// Null stands for both an empty image and a failed conversion, so callers need a single test.
std::unique_ptr<CBitmap> BitmapOf(const QImage& image) {
  auto bitmap = std::make_unique<CBitmap>();
  if (image.isNull() || !SetBitmapImage(*bitmap, image)) return nullptr;
  return bitmap;
}

// The bitmap with the pixels of one colour made transparent (CLR_NONE: none).
QImage WithTransparentColour(const CBitmap& bitmap, COLORREF clrTransparent) {
  // The 32-bit format lets each scan line be read as an array of QRgb below.
  QImage image = BitmapImage(bitmap).convertToFormat(QImage::Format_ARGB32);
  if (clrTransparent == CLR_NONE) return image;
  // COLORREF keeps red in its low byte and QRgb keeps blue there, so the key is rebuilt channel by
  // channel. Alpha is forced to 255 on both sides of the comparison, leaving only the colour to
  // decide. The match is exact: with key (255, 0, 255), a pixel of (254, 0, 255) stays visible.
  const QRgb key = qRgb(GetRValue(clrTransparent), GetGValue(clrTransparent), GetBValue(clrTransparent));
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] | 0xFF000000u) == (key | 0xFF000000u)) line[x] = 0;
  }
  return image;
}

// Draws through the DC's painter after an empty fill has given it the DC's clip.
BOOL DrawOnDC(CDC* pDC, int x, int y, const QImage& image) {
  if (!pDC || image.isNull() || !pDC->PatBlt(x, y, 0, 0, PATCOPY)) return FALSE;
  QPainter* painter = pDC->GetPainter();
  if (!painter) return FALSE;
  painter->drawImage(QPoint(x, y), image);
  return TRUE;
}

}  // namespace

// ---- CImageList ----------------------------------------------------------------------------------

CImageList::CImageList() = default;
CImageList::~CImageList() = default;

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
  (void)nFlags, (void)nGrow;
  // A bad size is refused before anything is cleared, so the list keeps its images; a valid call
  // discards them.
  if (cx <= 0 || cy <= 0) return FALSE;
  m_images.clear();
  // A negative hint would turn into a huge size_t, so it is raised to 0.
  m_images.reserve(static_cast<size_t>(std::max(0, nInitial)));
  m_size = CSize(cx, cy);
  m_masks.clear();
  return TRUE;
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
  if (!pbmImage || m_size.cx <= 0) return -1;
  const QImage strip = BitmapImage(*pbmImage);
  if (strip.isNull()) return -1;
  const int first = GetImageCount();
  // Only whole images are cut: a strip 50 pixels wide with a list width of 16 gives images from 0,
  // 16 and 32, and the last 2 columns are dropped.
  for (int x = 0; x + m_size.cx <= strip.width(); x += m_size.cx) {
    QImage part(m_size.cx, m_size.cy, QImage::Format_RGB32);
    // If the strip is lower than the list's images, the rest keeps this fill, which is the mask
    // colour and so transparent when drawn, or black without a mask. A higher strip is cut off at
    // the bottom.
    part.fill(crMask == CLR_NONE ? Qt::black : QColorFromColorRef(crMask));
    // The temporary painter ends with this statement, so the drawing is finished before the image
    // is read.
    QPainter(&part).drawImage(0, 0, strip.copy(x, 0, m_size.cx, std::min(m_size.cy, strip.height())));
    auto bitmap = BitmapOf(part);
    if (!bitmap) break;
    m_images.push_back(std::move(bitmap));
    // Masks run parallel to the images, one entry each, because every Add may bring its own
    // colour.
    m_masks.push_back(crMask);
  }
  return GetImageCount() > first ? first : -1;
}

int CImageList::GetImageCount() const { return static_cast<int>(m_images.size()); }

const CBitmap* CImageList::GetImage(int nImage) const {
  return nImage >= 0 && nImage < GetImageCount() ? m_images[static_cast<size_t>(nImage)].get() : nullptr;
}

COLORREF CImageList::GetMaskColour(int nImage) const {
  return nImage >= 0 && nImage < GetImageCount() ? m_masks[static_cast<size_t>(nImage)] : CLR_NONE;
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) const {
  (void)nStyle;
  const CBitmap* bitmap = GetImage(nImage);
  // Transparency is applied to a copy on each draw; the stored bitmap keeps its mask pixels.
  return bitmap ? DrawOnDC(pDC, pt.x, pt.y, WithTransparentColour(*bitmap, GetMaskColour(nImage))) : FALSE;
}

BOOL CImageList::DeleteImageList() {
  m_images.clear();
  m_masks.clear();
  m_size = CSize();
  return TRUE;
}

// ---- CBCGPToolBarImages ---------------------------------------------------------------------------------

CBCGPToolBarImages::CBCGPToolBarImages() = default;
CBCGPToolBarImages::~CBCGPToolBarImages() = default;

int CBCGPToolBarImages::AddImageList(const CImageList& list) {
  int added = 0;
  for (int i = 0; i < list.GetImageCount(); ++i) {
    // The list's own mask colours are not taken along; Draw uses this collection's transparent
    // colour for all images.
    auto copy = BitmapOf(BitmapImage(*list.GetImage(i)));
    if (!copy) continue;
    m_images.push_back(std::move(copy));
    ++added;
  }
  // The first list that yields an image sets the size; later ones leave it.
  if (added && m_size == CSize()) m_size = list.GetImageSize();
  return added;
}

// Ratios apply to the current size, so calls multiply: 16 pixels scaled by 1.5 and then by 2
// become 48. Sizes are rounded and never fall below 1 pixel. An empty collection succeeds without
// change.
BOOL CBCGPToolBarImages::SmoothResize(double dblRatio) {
  if (dblRatio <= 0) return FALSE;
  if (std::abs(dblRatio - 1.0) < 1e-6 || m_images.empty()) return TRUE;
  const CSize size(std::max(1, static_cast<int>(std::lround(m_size.cx * dblRatio))),
                   std::max(1, static_cast<int>(std::lround(m_size.cy * dblRatio))));
  for (auto& image : m_images) {
    // Scaled without blending in the transparent colour's pixels, which stay exact.
    const QImage scaled =
        BitmapImage(*image).scaled(size.cx, size.cy, Qt::IgnoreAspectRatio,
                                   m_clrTransparent == CLR_NONE ? Qt::SmoothTransformation : Qt::FastTransformation);
    auto resized = BitmapOf(scaled);
    if (!resized) return FALSE;
    image = std::move(resized);
  }
  m_size = size;
  return TRUE;
}

BOOL CBCGPToolBarImages::Draw(CDC* pDC, int x, int y, int nImage) const {
  if (nImage < 0 || nImage >= GetCount()) return FALSE;
  return DrawOnDC(pDC, x, y, WithTransparentColour(*m_images[static_cast<size_t>(nImage)], m_clrTransparent));
}

void CBCGPToolBarImages::Clear() {
  m_images.clear();
  // Resetting the size lets the next AddImageList set it again; the transparent colour is kept.
  m_size = CSize();
}

double CBCGPToolBarImages::GetScreenScale() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // At 144 dots per inch this gives 1.5. Lower densities than 96 give 1.0, so images are never
  // shrunk by it, and so does having no screen.
  return screen ? std::max(1.0, screen->logicalDotsPerInch() / 96.0) : 1.0;
}
