// CDlgDictionaryDropDown_Edit: the data-dictionary drop-down (template 714).
// A tree of a category's entries with a search bar; a click picks one entry
// (single mode), or entries are ticked and confirmed with "确定" (check-box
// mode). "添加" and "删除" ask the opener to add or delete entries; in
// check-box mode "删除" deletes the ticked entries itself.
#pragma once

#include <functional>
#include <vector>

#include "BCGPControls.h"
#include "BCGPTreeCtrlEx.h"
#include "DBDataDic.h"
#include "DataDicDropDown.h"
#include "DialogExMid.h"

inline constexpr UINT IDD_DIC_DROPDOWN = 714;
inline constexpr UINT IDC_DIC_TREE = 2970;
inline constexpr UINT IDC_DIC_ADD = 5;
inline constexpr UINT IDC_DIC_DELETE = 1420;

// Registered "CU_MSG_TREE_SELECT_DIC_DATA": wParam a std::vector<CDBDataDicData*>*, the clicked entry first.
UINT GetTreeSelectDicMessage();

class CDlgDictionaryDropDown_Edit : public CDialogExMid, public IDictionaryDropDown {
  DECLARE_DYNCREATE(CDlgDictionaryDropDown_Edit)

 public:
  explicit CDlgDictionaryDropDown_Edit(CWnd* pParent = nullptr);
  ~CDlgDictionaryDropDown_Edit() override;

  void ApplyOpenerSettings(const DictionaryDropDownSettings& settings) override;
  void GetChecked(std::vector<CString>& codes, std::vector<CString>& names) const override;

  void Init(const CDBDicTreeItem& extras, BOOL bExtrasFirst, COLORREF clrExtras);
  void SetSizeLabelMode(BOOL bOn) { m_bSizeLabel = bOn; }
  std::vector<CString>& GetCheckedCodes(std::vector<CString>& codes) const { return codes = m_checkedCodes; }
  std::vector<CString>& GetCheckedNames(std::vector<CString>& names) const { return names = m_checkedNames; }
  // Names of the ticked first-level items.
  std::vector<CString>& CollectChecked(std::vector<CString>& names);
  int LoadTree(int nCategoryID);
  // The tree item of an entry or extra item of that name (null when none).
  HTREEITEM FindItem(const CString& text) const;
  // What a click on the item does.
  void ClickItem(HTREEITEM hItem);

  CString m_strRootText;
  int m_nCategoryID = 0;
  CBCGPTreeCtrlEx m_tree;
  CDBDicTreeItem m_category;
  CString m_strEditText;
  BOOL m_bAllowEdit = FALSE;
  BOOL m_bShowOK = FALSE;
  HWND m_hNotify = nullptr;
  BOOL m_bPickParent = FALSE;
  BOOL m_bNotifyOnCheck = FALSE;
  CDBDicTreeItem m_extraItems;
  BOOL m_bExtrasFirst = TRUE;
  BOOL m_bKeepOpen = FALSE;
  BOOL m_bMultiCheck = FALSE;
  std::vector<CString> m_checkedCodes;
  std::vector<CString> m_checkedNames;
  BOOL m_bSizeLabel = FALSE;
  BOOL m_bLeavesOnly = FALSE;
  std::function<void(UINT, WPARAM, LPARAM)> m_onCommand;
  COLORREF m_clrExtras = static_cast<COLORREF>(-1);
  BOOL m_bUseCache = FALSE;
  BOOL m_bCancelOnAdd = TRUE;
  BOOL m_bSearchBar = TRUE;
  CBCGPButton m_btnAdd;
  CBCGPButton m_btnDelete;
  CBCGPButton m_btnOK;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnAdd();
  afx_msg void OnDelete();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnTreeClick(NMHDR* pNMHDR, LRESULT* pResult);

 private:
  void ArrangeControls();
  void InsertExtraItems(HTREEITEM root, std::vector<CString>& names);
  void MarkItem(HTREEITEM item, const CString& name, const CString& code, std::vector<CString>& names);
  void NotifyTreeSelect(HTREEITEM item);
  void Request(UINT message);
  BOOL IsLeafOrAllowed(HTREEITEM item) const;
};
