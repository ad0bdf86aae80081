// The library dialog's layout: children anchored to their dialog move and grow by a percentage
// of how much the dialog's client area has grown since they were anchored.
//
//   EnableLayout();                                      // in the dialog's constructor
//   GetLayout()->AddAnchor(IDC_GRID, CBCGPStaticLayout::e_MoveTypeNone, CBCGPStaticLayout::e_SizeTypeBoth);
//   GetLayout()->AddAnchor(IDOK, CBCGPStaticLayout::e_MoveTypeBoth, CBCGPStaticLayout::e_SizeTypeNone);
//
// The dialog applies the layout on every WM_SIZE.
#pragma once

#include <vector>

#include "Types.h"
#include "WinTypes.h"

class CWnd;

class CBCGPStaticLayout {
 public:
  enum XMoveType { e_MoveTypeNone, e_MoveTypeHorz, e_MoveTypeVert, e_MoveTypeBoth };
  enum XSizeType { e_SizeTypeNone, e_SizeTypeHorz, e_SizeTypeVert, e_SizeTypeBoth };

  // How one child follows the growth: the percentages of the growth (x and y) by which it moves
  // and by which it grows, each only in the directions of its type.
  struct Anchor {
    XMoveType move = e_MoveTypeNone;
    XSizeType size = e_SizeTypeNone;
    CPoint percMove{100, 100};
    CPoint percSize{100, 100};
  };

  explicit CBCGPStaticLayout(CWnd* pHost) : m_pHost(pHost) {}

  // Anchors a child of the host as it is now: its rectangle and the host's client size now are
  // where growth is measured from. Anchoring a child again replaces its anchor. FALSE when the
  // host has no such child.
  BOOL AddAnchor(UINT nID, XMoveType typeMove, XSizeType typeSize, const CPoint& percMove = CPoint(100, 100),
                 const CPoint& percSize = CPoint(100, 100));
  BOOL AddAnchor(HWND hWnd, XMoveType typeMove, XSizeType typeSize, const CPoint& percMove = CPoint(100, 100),
                 const CPoint& percSize = CPoint(100, 100));
  // Places every anchored child that still exists for the host's client size now.
  void AdjustLayout();
  int GetAnchorCount() const { return static_cast<int>(m_anchors.size()); }

  // Where a child anchored at `initial` goes when the host has grown by `growth`. A host smaller
  // than at the start (a negative growth) counts as not grown in that direction: the start size is
  // the least the layout makes. Percentages out of 0..100 are taken as the nearer end.
  static CRect AnchoredRect(const CRect& initial, CSize growth, const Anchor& anchor);

 private:
  struct Anchored {
    HWND hwnd = nullptr;
    CRect initial;      // in the host's client coordinates
    CSize hostInitial;  // the host's client size then
    Anchor anchor;
  };

  CWnd* m_pHost;  // not owned: the dialog that owns this layout
  std::vector<Anchored> m_anchors;
};
