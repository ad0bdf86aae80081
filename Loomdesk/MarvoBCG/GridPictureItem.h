// A picture cell: an image file scaled to fit the cell, centred. The value
// is the path text; a path that does not exist or cannot be read leaves the
// cell without a picture. Display only: created not editable.
#pragma once

#include <memory>

#include "BCGPGridItem.h"
#include "ImageGdiplus.h"

class CPictureGridItem : public CBCGPGridItem {
 public:
  explicit CPictureGridItem(const CString& strPath);
  ~CPictureGridItem() override;

  void OnDrawValue(CDC* pDC, CRect rect) override;

  const CString& GetPath() const { return m_strPath; }
  // The picture read, or null.
  const Gdiplus::Image* GetImage() const { return m_pImage.get(); }
  // Where the picture goes in a cell rectangle (empty without a picture).
  CRect GetImageRect(const CRect& rect) const;

 protected:
  std::unique_ptr<Gdiplus::Image> m_pImage;  // null when the file does not exist or cannot be read
  CString m_strPath;
};
