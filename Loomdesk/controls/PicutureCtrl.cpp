/*
 * Shows a picture centred on a plain background, scaled to the control when m_bFit is set, and can
 * turn it and save the result. OnPaint hands an off-screen context to DoPaint, which gets the
 * target from PictureRect.
 */
#include "PicutureCtrl.h"

#include "Gdi.h"

IMPLEMENT_DYNAMIC(CPicutureCtrl, CBCGPStatic)

BEGIN_MESSAGE_MAP(CPicutureCtrl, CBCGPStatic)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CPicutureCtrl::SetBackColor(COLORREF colour, BOOL redraw) {
  m_clrBack = colour;
  if (redraw && GetSafeHwnd()) Invalidate(TRUE);
}

void CPicutureCtrl::RotateAndSave(CString path) {
  if (!m_pDib || !m_pDib->RotateAnticlockwise()) return;
  // An empty path turns the picture in memory only.
  if (path.IsEmpty()) return;
  if (m_pDib->SaveToFile(path, FALSE) && GetSafeHwnd()) Invalidate(TRUE);
}

CRect CPicutureCtrl::PictureRect(const CRect& client, int width, int height, BOOL fit) {
  int drawWidth = width;
  int drawHeight = height;
  if (fit && width > 0 && height > 0 && client.Height() > 0) {
    const double picture = static_cast<double>(width) / height;
    const double control = static_cast<double>(client.Width()) / client.Height();
    // The tighter side decides. A 400 by 200 picture in a 300 by 300 control has ratio 2 against
    // 1, so it becomes 300 wide and 300 / 2 = 150 high.
    if (control > picture) {
      drawHeight = client.Height();
      drawWidth = static_cast<int>(picture * client.Height());
    } else {
      drawWidth = client.Width();
      drawHeight = static_cast<int>(client.Width() / picture);
    }
  }
  const int cx = (client.left + client.right) / 2;
  const int cy = (client.top + client.bottom) / 2;
  // Right and bottom are built from left and top, so odd sizes lose no pixel to the halving.
  return CRect(cx - drawWidth / 2, cy - drawHeight / 2, cx - drawWidth / 2 + drawWidth,
               cy - drawHeight / 2 + drawHeight);
}

void CPicutureCtrl::DoPaint(CDC* pDC) {
  pDC->SetStretchBltMode(HALFTONE);
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, m_clrBack);
  // The background is already filled, so a control without a picture shows the plain colour.
  if (!m_pDib || m_pDib->IsEmpty()) return;
  const CRect target =
      PictureRect(client, static_cast<int>(m_pDib->GetWidth()), static_cast<int>(m_pDib->GetHeight()), m_bFit);
  m_pDib->Draw(pDC, target);
}

void CPicutureCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // Painted off screen first, so the background never shows through the picture.
  CMemDC memory(dc, client);
  DoPaint(&memory.GetDC());
}
