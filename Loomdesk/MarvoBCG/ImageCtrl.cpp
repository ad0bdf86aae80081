/*
 * Holds one picture and paints it stretched over the control. Resource ids and bitmap handles are
 * both turned into a CBCGPPngImage and end in SetPicture, which stores, scales and repaints.
 */
#include "ImageCtrl.h"

#include "BCGPToolBarImages.h"
#include "Gdi.h"

IMPLEMENT_DYNCREATE(CImageCtrl, CBCGPStatic)

BEGIN_MESSAGE_MAP(CImageCtrl, CBCGPStatic)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CBCGPPngImage LoadBitmapResource(UINT nResourceId) {
  CBCGPPngImage picture;
  if (nResourceId == 0) return picture;
  if (!picture.Load(nResourceId)) picture.LoadBitmapResource(nResourceId, CImageCtrl::kButtonFace);
  return picture;
}

CImageCtrl::~CImageCtrl() {
  m_Image.Clear();
  m_sizeImage = CSize(0, 0);
}

double CImageCtrl::GetImageScale() const { return CBCGPToolBarImages::GetScreenScale(); }

void CImageCtrl::SetImage(UINT nResourceId) { SetPicture(LoadBitmapResource(nResourceId)); }

void CImageCtrl::SetBitmap(HBITMAP hBitmap, BOOL bDeleteAfter) {
  CBCGPPngImage picture;
  // A null handle leaves the picture empty, so the call then clears the control.
  if (const CBitmap* bitmap = hBitmap ? CBitmap::FromHandle(hBitmap) : nullptr) picture.SetBitmap(*bitmap, kButtonFace);
  SetPicture(picture);
  // Deleted last, because the picture is read through this handle.
  if (hBitmap && bDeleteAfter) ::DeleteObject(hBitmap);
}

void CImageCtrl::SetPicture(const CBCGPPngImage& picture) {
  m_Image = picture;
  // The size is read again after a resize, so GetImageSize gives the scaled size: 32 by 32 at a
  // scale of 1.5 becomes 48 by 48.
  m_sizeImage = m_Image.GetSize();
  if (m_bAutoScale && !m_Image.IsNull()) {
    const double scale = GetImageScale();
    if (scale != 1.0) {
      m_Image.SmoothResize(scale);
      m_sizeImage = m_Image.GetSize();
    }
  }
  // A picture may be set before the window exists; there is nothing to repaint then.
  if (m_hWnd) Invalidate();
}

void CImageCtrl::ScaleImage() {
  if (m_bAutoScale) return;
  m_bAutoScale = TRUE;
  const double scale = GetImageScale();
  if (scale == 1.0 || m_Image.IsNull()) return;
  m_Image.SmoothResize(scale);
  m_sizeImage = m_Image.GetSize();
  if (m_hWnd) Invalidate();
}

void CImageCtrl::OnPaint() {
  // The window system double-buffers the paint and the control is not
  // opaque: the parent's background is drawn beneath it already.
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  m_Image.DrawStretched(&dc, client);
}
