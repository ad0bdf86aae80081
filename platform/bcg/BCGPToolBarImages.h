// Image collections: CImageList, a row of equally sized images (made from a
// strip bitmap), and the library's CBCGPToolBarImages, images taken from a
// list with a transparent colour and scaled to the screen, drawn by index.
#pragma once

#include <memory>
#include <vector>

#include "Gdi.h"

// No colour (as transparent colour: none).
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFF;

// Flags of CImageList::Create.
enum : UINT {
  ILC_MASK = 0x0001,
  ILC_COLOR32 = 0x0020,
};

class CImageList {
 public:
  CImageList();
  ~CImageList();
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  // An empty list of images cx by cy pixels (nInitial and nGrow are sizing hints).
  BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
  // Appends the bitmap cut into images of the list's width, left to right;
  // pixels of crMask are transparent (CLR_NONE: none). Returns the index of
  // the first image added, -1 on failure.
  int Add(CBitmap* pbmImage, COLORREF crMask);
  int GetImageCount() const;
  CSize GetImageSize() const { return m_size; }
  // One image as a bitmap of its own (null outside the list); owned by the list.
  const CBitmap* GetImage(int nImage) const;
  // Draws an image at its size with its top-left corner at the point.
  BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle = 0) const;
  BOOL DeleteImageList();
  // The colour that is transparent in an image (CLR_NONE: none).
  COLORREF GetMaskColour(int nImage) const;

 private:
  CSize m_size;
  std::vector<std::unique_ptr<CBitmap>> m_images;
  std::vector<COLORREF> m_masks;
};

class CBCGPToolBarImages {
 public:
  CBCGPToolBarImages();
  ~CBCGPToolBarImages();
  CBCGPToolBarImages(const CBCGPToolBarImages&) = delete;
  CBCGPToolBarImages& operator=(const CBCGPToolBarImages&) = delete;

  // Pixels of this colour are not drawn (CLR_NONE: every pixel is). Set it
  // before the images are added.
  void SetTransparentColor(COLORREF clrTransparent) { m_clrTransparent = clrTransparent; }
  COLORREF GetTransparentColor() const { return m_clrTransparent; }
  // Takes copies of every image of the list; returns the number taken.
  int AddImageList(const CImageList& list);
  // Scales every image by the factor (1.0 leaves them).
  BOOL SmoothResize(double dblRatio);
  int GetCount() const { return static_cast<int>(m_images.size()); }
  CSize GetImageSize() const { return m_size; }
  // Draws an image at its size with its top-left corner at (x, y); FALSE outside the collection.
  BOOL Draw(CDC* pDC, int x, int y, int nImage) const;
  void Clear();

  // The screen's scale against 96 pixels per inch.
  static double GetScreenScale();

 private:
  COLORREF m_clrTransparent = CLR_NONE;
  CSize m_size;
  std::vector<std::unique_ptr<CBitmap>> m_images;
};
