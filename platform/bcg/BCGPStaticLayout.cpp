/*
 * Keeps a host window's children placed in step with its size. AddAnchor records a child's
 * rectangle and the host's client size at that moment; AdjustLayout later hands the difference to
 * AnchoredRect and moves the child to the result. Each pass starts from the recorded geometry and
 * not from where the child is now, so rounding does not build up over many resizes.
 */
#include "BCGPStaticLayout.h"

#include <algorithm>

#include "Wnd.h"

namespace {

// The share of the growth; a host smaller than at the start counts as not grown (its children
// keep their start places and sizes, and the dialog scrolls over them).
int Percent(int growth, int percent) { return std::max(0, growth) * std::clamp(percent, 0, 100) / 100; }

}  // namespace

CRect CBCGPStaticLayout::AnchoredRect(const CRect& initial, CSize growth, const Anchor& anchor) {
  const bool moveX = anchor.move == e_MoveTypeHorz || anchor.move == e_MoveTypeBoth;
  const bool moveY = anchor.move == e_MoveTypeVert || anchor.move == e_MoveTypeBoth;
  const bool sizeX = anchor.size == e_SizeTypeHorz || anchor.size == e_SizeTypeBoth;
  const bool sizeY = anchor.size == e_SizeTypeVert || anchor.size == e_SizeTypeBoth;
  // With a growth of 200 by 100 and percMove (50, 100), a child at (10, 20) that moves both ways
  // goes to (110, 120). Integer division drops the fraction: 50 percent of 3 is 1.
  const int left = initial.left + (moveX ? Percent(growth.cx, anchor.percMove.x) : 0);
  const int top = initial.top + (moveY ? Percent(growth.cy, anchor.percMove.y) : 0);
  const int width = initial.Width() + (sizeX ? Percent(growth.cx, anchor.percSize.x) : 0);
  const int height = initial.Height() + (sizeY ? Percent(growth.cy, anchor.percSize.y) : 0);
  return CRect(left, top, left + width, top + height);
}

BOOL CBCGPStaticLayout::AddAnchor(UINT nID, XMoveType typeMove, XSizeType typeSize, const CPoint& percMove,
                                  const CPoint& percSize) {
  CWnd* child = m_pHost ? m_pHost->GetDlgItem(static_cast<int>(nID)) : nullptr;
  return child ? AddAnchor(child->GetSafeHwnd(), typeMove, typeSize, percMove, percSize) : FALSE;
}

BOOL CBCGPStaticLayout::AddAnchor(HWND hWnd, XMoveType typeMove, XSizeType typeSize, const CPoint& percMove,
                                  const CPoint& percSize) {
  CWnd* child = hWnd ? CWnd::FromHandle(hWnd) : nullptr;
  if (!m_pHost || !m_pHost->GetSafeHwnd() || !child) return FALSE;
  Anchored anchored;
  anchored.hwnd = hWnd;
  child->GetWindowRect(&anchored.initial);
  // GetWindowRect reports screen coordinates, but MoveWindow places a child in its parent's client
  // coordinates.
  m_pHost->ScreenToClient(&anchored.initial);
  CRect client;
  m_pHost->GetClientRect(&client);
  anchored.hostInitial = CSize(client.Width(), client.Height());
  anchored.anchor = {typeMove, typeSize, percMove, percSize};
  // Without this, a child anchored twice would be moved twice in each pass.
  std::erase_if(m_anchors, [&](const Anchored& a) { return a.hwnd == hWnd; });
  m_anchors.push_back(anchored);
  return TRUE;
}

void CBCGPStaticLayout::AdjustLayout() {
  if (!m_pHost || !m_pHost->GetSafeHwnd()) return;
  CRect client;
  m_pHost->GetClientRect(&client);
  for (const Anchored& a : m_anchors) {
    CWnd* child = CWnd::FromHandle(a.hwnd);
    if (!child || !child->GetSafeHwnd()) continue;
    // Growth is worked out per child, because children may have been anchored at different host
    // sizes.
    const CSize growth(client.Width() - a.hostInitial.cx, client.Height() - a.hostInitial.cy);
    const CRect placed = AnchoredRect(a.initial, growth, a.anchor);
    child->MoveWindow(placed.left, placed.top, placed.Width(), placed.Height());
  }
}
