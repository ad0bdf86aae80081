// A static showing one PNG or bitmap picture of the program's resources,
// stretched over its client area and scaled for high-DPI screens; where the
// picture is transparent the parent shows through.
#pragma once

#include "BCGPControls.h"
#include "BCGPPngImage.h"

// The picture resource of the id: the PNG when there is one, else the bitmap
// (pixels of the button-face colour transparent); empty for id 0 or an
// unknown id.
CBCGPPngImage LoadBitmapResource(UINT nResourceId);

class CImageCtrl : public CBCGPStatic {
  DECLARE_DYNCREATE(CImageCtrl)

 public:
  // The colour of a bitmap that is drawn transparent.
  static constexpr COLORREF kButtonFace = RGB(240, 240, 240);

  CImageCtrl() = default;
  ~CImageCtrl() override;

  // Clears the picture; a non-zero id loads its resource.
  void SetImage(UINT nResourceId);
  // Replaces the picture by the bitmap's pixels (the button-face colour
  // transparent); deleteAfter deletes a bitmap made by the drawing functions.
  void SetBitmap(HBITMAP hBitmap, BOOL bDeleteAfter);
  // Replaces the picture (what SetImage and SetBitmap end in).
  void SetPicture(const CBCGPPngImage& picture);
  // Switches scaling on and scales the current picture once; nothing when on already.
  void ScaleImage();

  CSize GetImageSize() const { return m_sizeImage; }
  BOOL HasImage() const { return !m_Image.IsNull(); }

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnPaint();
  // The screen's image scale (1.0 on a 96-dpi screen).
  virtual double GetImageScale() const;

 private:
  CBCGPPngImage m_Image;
  BOOL m_bAutoScale = TRUE;
  CSize m_sizeImage{0, 0};
};
