// The library's tree with extras: check boxes whose parents show the state
// of their children (ticking a parent ticks its branch), a filter bar with a
// prompt over the tree that hides the items not matching what is typed,
// whole-row selection and text colours per item.
#pragma once

#include <functional>
#include <memory>

#include "Controls.h"
#include "ControlsEx.h"

class CBCGPTreeCtrlEx : public CTreeCtrl {
  DECLARE_DYNAMIC(CBCGPTreeCtrlEx)

 public:
  CBCGPTreeCtrlEx();
  ~CBCGPTreeCtrlEx() override;

  // Check boxes on every item (also after the window was made); parents take the state of their children.
  void SetCheckBoxes(BOOL bOn);
  BOOL HasCheckBoxes() const;
  // Ticked, cleared, or (for a parent) partly ticked: 1, 0, 2.
  int GetCheckState(HTREEITEM hItem) const;
  // The filter bar over the tree, with the prompt while it is empty.
  void EnableFilterBar(BOOL bEnable, LPCTSTR lpszPrompt);
  BOOL IsFilterBarEnabled() const;
  // What the filter bar holds; setting it filters as typing does.
  void SetFilterText(const CString& text);
  CString GetFilterText() const;
  // Hidden by the filter.
  BOOL IsItemHidden(HTREEITEM hItem) const;
  void SetFullRowSelect(BOOL bOn);
  // -1 keeps the default colour.
  void SetItemColor(HTREEITEM hItem, COLORREF clr);
  COLORREF GetItemColor(HTREEITEM hItem) const;
  // Places the filter bar (when on) at the top of the rectangle and the tree under it.
  void PlaceInRect(const CRect& rect);
  // Every item, depth first in display order (collapsed branches included).
  void ForEachItem(const std::function<void(HTREEITEM)>& fn) const;

  static constexpr int kFilterBarHeight = 24;

 private:
  void ApplyFilter();
  struct Bar;
  std::unique_ptr<Bar> m_pBar;
};
