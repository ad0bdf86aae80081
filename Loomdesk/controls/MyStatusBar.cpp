/*
 * Places controls over status bar panes, and draws a toolbar button with a bell and a red count
 * badge.
 */
#include "MyStatusBar.h"

#include "Gdi.h"
#include "VisualTheme.h"

IMPLEMENT_DYNAMIC(CMyStatusBar, CBCGPStatusBar)

void CMyStatusBar::PlaceInPane(CWnd& control, int nPane, int nInset) const {
  // GetItemRect answers in the bar's client coordinates, so the control should be a child of the
  // bar.
  if (!control.m_hWnd) return;
  CRect rect;
  GetItemRect(nPane, &rect);
  rect.left += nInset;
  rect.right -= nInset;
  control.MoveWindow(&rect, TRUE);
  control.Invalidate();
}

CMyNotifyButton::CMyNotifyButton(UINT uiID, int iImage, int nCount, LPCTSTR lpszText)
    : CBCGPToolbarButton(uiID, iImage, lpszText), m_nCount(nCount) {}

// The copy constructor carries the count along with the base button's data.
std::unique_ptr<CBCGPToolbarButton> CMyNotifyButton::Clone() const { return std::make_unique<CMyNotifyButton>(*this); }

CString CMyNotifyButton::BadgeText(int nCount) {
  // Negative counts show no badge either; 99 gives "99" and 100 gives "99+".
  if (nCount <= 0) return CString();
  if (nCount > 99) return CString(u"99+");
  CString text;
  text.Format(u"%d", nCount);
  return text;
}

int CMyNotifyButton::Width(CDC&) const { return 44; }

void CMyNotifyButton::OnDraw(CDC& dc, const CRect& rect, BOOL bHot) const {
  using loom::ui::GetThemeColour;
  using loom::ui::ThemeColour;
  if (bHot) {
    CRect hot = rect;
    hot.DeflateRect(1, 3);
    dc.FillSolidRect(&hot, GetThemeColour(ThemeColour::Accent));
  }
  // A bell: its dome, its rim and its clapper.
  const int cx = rect.left + rect.Width() / 2 - 4, top = rect.top + 7;
  CBrush bell(GetThemeColour(ThemeColour::DialogText));
  CBrush* old = dc.SelectObject(&bell);
  dc.RoundRect(cx - 6, top, cx + 7, top + 14, 10, 10);
  dc.Rectangle(cx - 8, top + 10, cx + 9, top + 13);
  dc.Ellipse(cx - 2, top + 13, cx + 3, top + 18);
  // The brush must be out of the device context before it is destroyed.
  dc.SelectObject(old);
  const CString badge = BadgeText(m_nCount);
  if (badge.IsEmpty()) return;
  // One character gets a 16 by 16 mark, which the corner size of 16 rounds to a circle. In a
  // button 44 wide starting at 0, cx is 18, so the wider mark runs from 21 to 43 and still fits.
  const int width = badge.GetLength() > 1 ? 22 : 16;
  CRect mark(cx + 3, rect.top + 3, cx + 3 + width, rect.top + 19);
  CBrush red(RGB(0xE5, 0x39, 0x35));
  old = dc.SelectObject(&red);
  dc.RoundRect(mark.left, mark.top, mark.right, mark.bottom, 16, 16);
  dc.SelectObject(old);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(255, 255, 255));
  dc.DrawText(badge, &mark, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
