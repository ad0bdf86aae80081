// The program's picture resources (PNG and bitmap files by resource id, as a
// module's resource section holds them) and the library's PNG image: a
// picture decoded from such a resource or from bytes, kept with its alpha
// premultiplied, resized smoothly and drawn stretched.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "Gdi.h"

namespace loom::bcg {
enum class ImageResourceType { Png, Bitmap };
// Keeps the file's bytes under the id and type (replacing what was there).
void RegisterImageResource(UINT id, ImageResourceType type, std::vector<BYTE> fileBytes);
void UnregisterImageResource(UINT id, ImageResourceType type);
// A copy of the bytes; empty when no such resource is registered.
std::vector<BYTE> FindImageResource(UINT id, ImageResourceType type);
}  // namespace loom::bcg

struct BCGPPngImageData;

class CBCGPPngImage {
 public:
  CBCGPPngImage();
  ~CBCGPPngImage();
  CBCGPPngImage(const CBCGPPngImage&);
  CBCGPPngImage& operator=(const CBCGPPngImage&);

  // The PNG resource of the id; FALSE (and empty) when there is none or it is not a picture.
  BOOL Load(UINT nResID);
  // The bitmap resource of the id, pixels of crTransparent made transparent (CLR_INVALID: none).
  BOOL LoadBitmapResource(UINT nResID, COLORREF crTransparent);
  BOOL LoadFromBuffer(const BYTE* data, std::size_t size);
  // A bitmap's pixels, crTransparent as above.
  BOOL SetBitmap(const CBitmap& bitmap, COLORREF crTransparent);
  void Clear();

  BOOL IsNull() const;
  CSize GetSize() const;
  // Scales the picture smoothly by the factor (1.0 and an empty picture stay).
  void SmoothResize(double dblRatio);
  // Draws the picture stretched over the rectangle, blended over what is there.
  void DrawStretched(CDC* pDC, const CRect& rect) const;

  std::shared_ptr<const BCGPPngImageData> Data() const { return m_data; }

 private:
  std::shared_ptr<BCGPPngImageData> m_data;
};
