// The navigation drawer's accordion: one button per function group, stacked
// at the top up to the expanded group and at the bottom after it, with the
// list of the expanded group's functions between them.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "BCGPListCtrl.h"
#include "Controls.h"
#include "Gdi.h"

// Button -> drawer list: expand the group (wParam its index).
inline constexpr UINT UM_DRAWER_GROUP_CLICKED = WM_USER + 1;
// Inner list -> drawer list: wParam the expanded group, lParam the item.
inline constexpr UINT UM_DRAWER_ITEM_CLICKED = WM_USER + 2;
inline constexpr UINT kDrawerItemTimer = 1000;
inline constexpr UINT kDrawerInnerListId = 100;
inline constexpr UINT LVIS_DROPHILITED = 0x0008;
inline constexpr DWORD LVS_EX_SUBITEMIMAGES = 0x00000002;

struct DrawerItem {
  int nImage;
  long long nMenuId;
  CString strName;
};

class CDrawerButton : public CButton {
  DECLARE_DYNAMIC(CDrawerButton)

 public:
  int m_nGroupIndex = 0;
  bool m_bTop = false;
  std::map<int, DrawerItem> m_items;  // by running index, in insertion order

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnClicked();
};

class CNoHScrollListCtrl : public CBCGPListCtrl {
  DECLARE_DYNAMIC(CNoHScrollListCtrl)

 public:
  int m_nLastClicked = -1;
  const int* m_pExpandedGroup = nullptr;  // the parent's; not owned

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
};

class CDrawerListCtrl : public CWnd {
  DECLARE_DYNAMIC(CDrawerListCtrl)

 public:
  CDrawerListCtrl();
  ~CDrawerListCtrl() override;

  void AddGroup(const CString& strName, UINT nCtrlId);
  void AddItem(int nGroup, const CString& strName, int nImage, long long nMenuId);
  void ExpandGroup(int nGroup);
  void ShowGroupItems(int nGroup);
  // Destroys every button and empties the inner list.
  void RemoveAll();
  void Relayout();

  // Where open requests go (the main frame); not owned.
  void SetOwnerWindow(HWND hOwner) { m_hOwner = hOwner; }
  int GetGroupCount() const { return m_nGroupCount; }
  int GetExpandedGroup() const { return m_nExpanded; }
  CDrawerButton* GetButton(int nGroup) const;
  CNoHScrollListCtrl& GetInnerList() { return m_list; }

 protected:
  DECLARE_MESSAGE_MAP()
  void PreSubclassWindow() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg LRESULT OnGroupClicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnItemClicked(WPARAM wParam, LPARAM lParam);

 private:
  int TopHeight() const;
  int BottomHeight() const;
  void PlaceButtons();

  std::vector<std::unique_ptr<CDrawerButton>> m_buttons;  // in group order
  int m_nGroupCount = 0;
  int m_nButtonHeight = 35;
  int m_nExpanded = 0;
  int m_nScrollWidth = 0;
  HWND m_hOwner = nullptr;
  CNoHScrollListCtrl m_list;
  CFont m_font;  // 12-pixel "宋体" of the buttons
};
