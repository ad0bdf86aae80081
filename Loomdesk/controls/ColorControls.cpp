/*
 * Draws and colours a few standard controls. The static answers the reflected colour message and
 * owns its font; the list box and the tab strip are owner-drawn, so their styles must be set for
 * DrawItem to be called at all. The check list handles clicks itself when they land on an item's
 * text. LogFontOf supplies the font description to the static and the tab strip.
 */
#include "ColorControls.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CColorStatic, CStatic)
IMPLEMENT_DYNAMIC(CColorListBox, CListBox)
IMPLEMENT_DYNAMIC(CAutoCheckListBox, CCheckListBox)
IMPLEMENT_DYNAMIC(CMyTabCtrl, CTabCtrl)

namespace {
constexpr COLORREF kSelectedBack = RGB(0, 120, 215);
constexpr COLORREF kSelectedText = RGB(255, 255, 255);
constexpr COLORREF kWindowBack = RGB(255, 255, 255);
constexpr COLORREF kWindowText = RGB(0, 0, 0);
constexpr COLORREF kTabFace = RGB(240, 240, 240);
constexpr COLORREF kTabSelected = RGB(255, 255, 255);
constexpr COLORREF kTabEdge = RGB(160, 160, 160);

// The font a window draws with, as a description.
void LogFontOf(const CWnd& wnd, LOGFONT& lf) {
  lf = LOGFONT{};
  if (CFont* font = wnd.GetFont(); font && font->GetLogFont(&lf)) return;
  CFont gui;
  gui.CreateStockObject(DEFAULT_GUI_FONT);
  gui.GetLogFont(&lf);
}
}  // namespace

// ---- CColorStatic ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CColorStatic, CStatic)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CColorStatic::CColorStatic() { m_brush.CreateStockObject(NULL_BRUSH); }

void CColorStatic::SetTextColour(COLORREF colour, BOOL bRedraw) {
  m_crText = colour;
  if (bRedraw && m_hWnd) Invalidate();
}

// The control's own font wins once SetLogFont has made one; this also works before the window
// exists.
void CColorStatic::GetLogFont(LOGFONT& lf) const {
  if (m_font.GetSafeHandle()) {
    m_font.GetLogFont(&lf);
    return;
  }
  LogFontOf(*this, lf);
}

// The window draws with the font handle without copying it, so the font has to live in m_font.
// Without a window it is only stored there.
void CColorStatic::SetLogFont(const LOGFONT& lf, BOOL bRedraw) {
  m_font.DeleteObject();
  if (!m_font.CreateFontIndirect(&lf)) return;
  if (m_hWnd) CStatic::SetFont(&m_font, bRedraw);
}

void CColorStatic::SetFont(CFont* pFont, BOOL bRedraw) {
  LOGFONT lf{};
  // The description is copied before SetLogFont deletes m_font, so even the control's own font may
  // be passed, and the caller's font is not needed afterwards.
  if (!pFont || !pFont->GetLogFont(&lf)) return;
  SetLogFont(lf, bRedraw);
}

// Transparent text mode and the hollow brush belong together: with an opaque mode the text would
// stand on a filled box.
HBRUSH CColorStatic::CtlColor(CDC* pDC, UINT) {
  pDC->SetTextColor(m_crText);
  pDC->SetBkMode(TRANSPARENT);
  return static_cast<HBRUSH>(m_brush.GetSafeHandle());
}

// ---- CColorListBox ---------------------------------------------------------------------------

BOOL CColorListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // LBS_HASSTRINGS keeps the texts in the list, where DrawItem fetches them, and leaves the item
  // data free for the colours.
  return CListBox::Create(dwStyle | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, rect, pParentWnd, nID);
}

int CColorListBox::AddColoredString(LPCTSTR lpszText, COLORREF colour) {
  const int index = AddString(lpszText);
  // Uses the index AddString returned, so the colour lands on the right line in a sorted list too;
  // negative results are errors.
  if (index >= 0) SetItemData(index, colour);
  return index;
}

void CColorListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) { lpMeasureItemStruct->itemHeight = 18; }

void CColorListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  // An empty list that has the focus asks for item -1, which has no text or colour to fetch.
  if (dis->itemID == static_cast<UINT>(-1)) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (!dc) return;
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  CRect rc(dis->rcItem);
  dc->FillSolidRect(&rc, selected ? kSelectedBack : kWindowBack);
  const auto colour = static_cast<COLORREF>(GetItemData(static_cast<int>(dis->itemID)));
  // Selection overrides the line's colour. RGB(0, 0, 0) is also 0, so a line added in black takes
  // kWindowText, which is black as well.
  dc->SetTextColor(selected ? kSelectedText : colour ? colour : kWindowText);
  dc->SetBkMode(TRANSPARENT);
  CString text;
  GetText(static_cast<int>(dis->itemID), text);
  rc.DeflateRect(3, 0);
  dc->DrawText(text, &rc, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}

// ---- CAutoCheckListBox -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAutoCheckListBox, CCheckListBox)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CAutoCheckListBox::OnLButtonDown(UINT nFlags, CPoint point) {
  BOOL outside = TRUE;
  const int index = static_cast<int>(ItemFromPoint(point, outside));
  // Disabled items go to the base class as well, so the toggle below runs only for an enabled item
  // hit right of its box.
  if (outside || index < 0 || index >= GetCount() || point.x < kCheckBoxWidth || !IsEnabled(index)) {
    CCheckListBox::OnLButtonDown(nFlags, point);  // the check box itself, or no item
    return;
  }
  // The base class is skipped on this path, so the check, the selection and the parent's
  // notification are all done by hand. Any non-zero state becomes 0.
  SetCheck(index, GetCheck(index) ? 0 : 1);
  SetCurSel(index);
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CLBN_CHKCHANGE), reinterpret_cast<LPARAM>(m_hWnd));
}

// ---- CMyTabCtrl ------------------------------------------------------------------------------

BOOL CMyTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CTabCtrl::Create(dwStyle | TCS_OWNERDRAWFIXED, rect, pParentWnd, nID);
}

// Covers a control taken over from a dialog template, where Create above does not run.
void CMyTabCtrl::PreSubclassWindow() {
  ModifyStyle(0, TCS_OWNERDRAWFIXED);
  CTabCtrl::PreSubclassWindow();
}

void CMyTabCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (!dc) return;
  const int item = static_cast<int>(dis->itemID);
  const bool selected = item == GetCurSel();
  CRect rc(dis->rcItem);
  dc->FillSolidRect(&rc, selected ? kTabSelected : kTabFace);
  dc->Draw3dRect(&rc, kTabEdge, kTabEdge);
  LOGFONT lf{};
  LogFontOf(*this, lf);
  // Only the weight changes; face and size stay those of the control's font.
  if (selected) lf.lfWeight = FW_BOLD;
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* old = dc->SelectObject(&font);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(kWindowText);
  dc->DrawText(GetItemText(item), &rc, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  // The local font must be out of the device context before it is destroyed at the end of the
  // method.
  dc->SelectObject(old);
}
