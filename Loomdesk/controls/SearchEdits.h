// The search box (an edit with a search button that sends NM_RETURN) and
// the data-dictionary edit with its drop-down.
#pragma once

#include <functional>
#include <vector>

#include "BCGPEditPopup.h"
#include "Controls.h"
#include "DBDataDic.h"
#include "DataDicDropDown.h"
#include "EditMyPop.h"
#include "FilterRows.h"
#include "ResourceControls.h"
#include "ResourceTable.h"

class CMsgSearchEditCtrlEx : public CEdit {
  DECLARE_DYNAMIC(CMsgSearchEditCtrlEx)

 public:
  CMsgSearchEditCtrlEx() = default;
  ~CMsgSearchEditCtrlEx() override = default;

  // Search mode on: a search button at the right end of the box and the
  // prompt as cue text while the box is empty. The image and style
  // arguments are the library's; the button is always the same.
  void EnableSearchMode(BOOL bEnable = TRUE, LPCTSTR lpszPrompt = u"", int nImage = -1,
                        BOOL bVisualManagerStyle = TRUE);
  BOOL IsSearchMode() const { return m_bSearchMode; }
  // The window told of a search; without one the owner (or the parent).
  void SetNotifyWnd(CWnd* pWnd) { m_pNotifyWnd = pWnd; }
  // What the search button does: WM_NOTIFY with NM_RETURN and the control id.
  void OnSearch();

  static constexpr UINT kSearchButtonId = 0xEF20;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnSize(UINT nType, int cx, int cy);

 private:
  void PlaceButton();

  BOOL m_bSearchMode = FALSE;
  CWnd* m_pNotifyWnd = nullptr;  // not owned
  CIconButton m_btnSearch{IDP_SEARCH_BUTTON};
};

// The data-dictionary edit: its drop button opens the dictionary drop-down
// (EnablePopupDialog); the picked name shows and its code is kept; Up and
// Down step through the cached entries without opening it.
class CDataDicEdit : public CEditMyPop {
  DECLARE_DYNAMIC(CDataDicEdit)

 public:
  CDataDicEdit();
  ~CDataDicEdit() override;

  void EnablePopupDialog(CRuntimeClass* pDlgClass, UINT nIDTemplate) { m_popup.Enable(pDlgClass, nIDTemplate); }
  // Opens the drop-down as the button does.
  void OpenDropDown() override;
  CBCGPDialog* GetPopupDlg() const { return m_popup.GetDialog(); }
  // Shows the first pickable entry; 1 when something was shown.
  int PickFirstLeaf();
  std::vector<CString>& GetPickedNames(std::vector<CString>& names) const {
    names = m_pickedNames;
    return names;
  }
  virtual void OnBeforeShowPopupDlg(CBCGPDialog* pDlg);
  virtual void ClosePopupDlg(LPCTSTR text, BOOL bOK, DWORD_PTR userData);
  BOOL PreTranslateMessage(MSG* pMsg) override;

  int m_nCategoryID = 0;
  CString m_strPickedCode;
  BOOL m_bAllowEdit = TRUE;
  BOOL m_bPickParent = FALSE;
  BOOL m_bAddAtInsertPos = FALSE;
  BOOL m_bLeavesOnly = FALSE;
  const CDBDataDicData* m_pPickedEntry = nullptr;  // not owned: in the shared dictionary cache
  CDBDicTreeItem m_extraItems;
  BOOL m_bExtrasFirst = TRUE;
  COLORREF m_clrExtras = static_cast<COLORREF>(-1);
  BOOL m_bMultiCheck = FALSE;
  BOOL m_bReplaceText = TRUE;
  std::vector<CString> m_pickedCodes;
  std::vector<CString> m_pickedNames;
  BOOL m_bSizeLabel = FALSE;
  CString m_strTextAtOpen;
  BOOL m_bCarryPicks = TRUE;
  HWND m_hNotify = nullptr;
  // The drop-down asks the service only when the category is not cached (otherwise at every opening).
  BOOL m_bUseCache = FALSE;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg LRESULT OnAddEntry(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDeleteEntries(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSetFocusReflect();
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);

 private:
  // The edit's value changed: WM_NOTIFY code 1 to the owner (or parent), caret at the end, focus.
  void NotifyOwner();
  void ShowEntry(const CString& name, const CDBDataDicData* entry);
  void StepEntry(bool down);

  CBCGPEditPopupDialog m_popup;
};
