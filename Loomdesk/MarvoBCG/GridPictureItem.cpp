/*
 * Loads a picture once, when the cell is created, and draws it centred and scaled to fit with its
 * proportions kept. A missing or unreadable file leaves no image, and GetImageRect then returns an
 * empty rectangle that stops the drawing.
 */
#include "GridPictureItem.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "Gdi.h"
#include "Path.h"

namespace {

bool PathExists(const CString& path) {
  if (path.IsEmpty()) return false;
  std::error_code ec;
  // The overload with an error code returns false on a failure instead of throwing.
  return std::filesystem::exists(ToNativePath(path.GetString()), ec);
}

}  // namespace

CPictureGridItem::CPictureGridItem(const CString& strPath) : CBCGPGridItem(_variant_t(strPath)), m_strPath(strPath) {
  AllowEdit(FALSE);
  if (!PathExists(strPath)) return;
  m_pImage.reset(Gdiplus::Image::FromFile(strPath.GetString()));
  // A file that is not a picture draws as none.
  if (m_pImage && m_pImage->GetLastStatus() != Gdiplus::Ok) m_pImage.reset();
}

CPictureGridItem::~CPictureGridItem() = default;

CRect CPictureGridItem::GetImageRect(const CRect& rect) const {
  if (!m_pImage || m_pImage->GetWidth() == 0 || m_pImage->GetHeight() == 0) return CRect();
  const double width = m_pImage->GetWidth(), height = m_pImage->GetHeight();
  // The smaller ratio makes both sides fit: 400 x 200 in a cell of 100 x 60 scales by 0.25. The
  // half sizes become 50 and 25 - 1 = 24, so the picture is drawn 100 x 48.
  const double scale = std::min(rect.Width() / width, rect.Height() / height);
  const int halfWidth = static_cast<int>(std::trunc(width * scale / 2));
  const int halfHeight = static_cast<int>(std::trunc(height * scale / 2 - 1));
  if (halfWidth <= 0 || halfHeight <= 0) return CRect();
  const CPoint centre = rect.CenterPoint();
  return CRect(centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth, centre.y + halfHeight);
}

void CPictureGridItem::OnDrawValue(CDC* pDC, CRect rect) {
  OnFillBackground(pDC, rect);
  const CRect place = GetImageRect(rect);
  // This also guards the image pointer used below, which is null when nothing was loaded.
  if (place.IsRectEmpty()) return;
  Gdiplus::Graphics graphics(pDC->GetSafeHdc());
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  graphics.DrawImage(m_pImage.get(), place.left, place.top, place.Width(), place.Height());
}
