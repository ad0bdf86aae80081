// Controls that follow their dialog's size: each moves and grows by a share (0 to 100) of the
// change of the client size since it was anchored.
#pragma once

#include <vector>

#include "Wnd.h"

class CLayoutAnchors {
 public:
  enum Kind { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

  // The dialog's client size now is the one the anchors start from.
  void Begin(CWnd& dialog);
  // Anchors a child with its current rectangle; a kind of None ignores its percentages.
  void Add(CWnd* control, Kind moveKind, int moveX, int moveY, Kind sizeKind, int sizeX, int sizeY);
  // Moves and sizes every anchored child for the dialog's client size cx x cy.
  void Apply(int cx, int cy) const;
  bool IsEmpty() const { return m_items.empty(); }

 private:
  struct Item {
    HWND hwnd;
    CRect rect;
    int moveX, moveY, sizeX, sizeY;
  };
  CSize m_start{0, 0};
  std::vector<Item> m_items;
};
