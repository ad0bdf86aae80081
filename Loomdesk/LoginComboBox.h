// The account box of the login dialog: an editable, owner-drawn combo box
// whose entries are saved accounts (display name, login id, factory code in
// three lines) with a delete mark at the right edge of the highlighted entry.
#pragma once

#include <functional>

#include "Controls.h"

class CLoginComboBox;

// What the drop list does with a button release: inside the delete column
// the entry under the pointer is reported for deletion instead of chosen.
class CLoginListBox : public CListBox {
  DECLARE_DYNAMIC(CLoginListBox)
 public:
  CLoginComboBox* m_pOwnerCombo = nullptr;  // not owned

  // Sets the owner's m_bOnDeleteMark when x lies in the delete column of a
  // drop list `listRight` pixels wide; the column's left edge.
  virtual int HitTestDeleteMark(int x, int listRight);
  // A release at x over entry `entry` of a drop list `listRight` wide: TRUE
  // when it was a delete click (the owner's window was notified).
  BOOL OnRelease(int x, int listRight, int entry);
};

class CLoginComboBox : public CComboBox {
  DECLARE_DYNAMIC(CLoginComboBox)
 public:
  // (dc, item rectangle, item data, selected, delete-mark rectangle)
  using DrawItemFn =
      std::function<void(CDC* dc, const CRect& item, DWORD_PTR data, int selected, const CRect& deleteMark)>;

  // The notification code of a delete click (WM_NOTIFY, id 1003).
  static constexpr UINT kNotifyDelete = 1;
  // The width and height of the delete mark (the menu-image size).
  static constexpr int kMarkCx = 16;
  static constexpr int kMarkCy = 16;

  CLoginListBox m_dropList;
  CLoginComboBox* m_pOwnerCombo = nullptr;  // set for the drop list; not owned
  int m_bDeleteMarks = 0;
  int m_bOnDeleteMark = 0;
  int m_nDeleteIndex = -1;
  DrawItemFn m_fnDrawItem;

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  // Releases in the open drop list go to the drop list's delete-column test.
  BOOL OnDropListButtonUp(CPoint pt, int listWidth, int entry) override;
  // Sends the delete notification to the owner window (or the parent).
  void NotifyDelete();

 protected:
  void PreSubclassWindow() override;
  void SubclassDropList();
};
