// The dictionary's add and delete dialogs and the flows that run them.
// CTipDlgDictionary asks for a new entry (parent, insert position, name,
// description, value); TipDlgDictionaryDel deletes ticked entries of one
// category (system entries are never offered) and stays open after a delete.
#pragma once

#include <utility>
#include <vector>

#include "BCGPControls.h"
#include "ControlsEx.h"
#include "DBDataDic.h"
#include "DialogExMid.h"

inline constexpr UINT IDD_TIP_DICTIONARY = 1030;
inline constexpr UINT IDD_TIP_DICTIONARY_DEL = 1029;
inline constexpr UINT IDC_DIC_DEL_TREE = 2970;
inline constexpr UINT IDC_DIC_DEL_DELETE = 1614;

class CTipDlgDictionary : public CDialogExMid {
  DECLARE_DYNAMIC(CTipDlgDictionary)

 public:
  explicit CTipDlgDictionary(CWnd* pParent = nullptr);
  ~CTipDlgDictionary() override;

  // Before DoModal: the parent picker's category, the first-level (code, name) pairs of the
  // insert-position choice, and whether the parent picker and its label are hidden.
  void SetPickerValue(int nCategoryID) { m_nCategoryID = nCategoryID; }
  void SetSiblingList(std::vector<std::pair<CString, CString>> siblings) { m_insertPositions = std::move(siblings); }
  void SetHideParentPicker(BOOL hide) { m_bShowParent = hide ? FALSE : TRUE; }
  // After IDOK: the parent code (empty: the first level), the name, the description, the value
  // and the insert position's code (empty when none).
  void GetResult(CString& parentCode, CString& name, CString& description, CString& value, CString& insertCode) const {
    parentCode = m_strParentCode;
    name = m_strName;
    description = m_strDescription;
    value = m_strValue;
    insertCode = m_strInsertCode;
  }

  int m_nCategoryID = 0;
  std::vector<std::pair<CString, CString>> m_insertPositions;
  BOOL m_bShowParent = TRUE;
  // After IDOK.
  CString m_strName;
  CString m_strDescription;
  CString m_strValue;
  CString m_strParentCode;  // empty: the first level
  CString m_strInsertCode;

  CComboBox m_comboParent;
  CComboBox m_comboInsert;
  CEdit m_editName;
  CEdit m_editDescription;
  CEdit m_editValue;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
};

class TipDlgDictionaryDel : public CDialogExMid {
  DECLARE_DYNAMIC(TipDlgDictionaryDel)

 public:
  explicit TipDlgDictionaryDel(CWnd* pParent = nullptr);
  ~TipDlgDictionaryDel() override;

  void LoadTree();
  // The root's tick follows the first level (the state the clicked item is about to get).
  void ClickItem(HTREEITEM item);

  CTreeCtrl m_tree;
  int m_nCategoryID = -1;
  CDBDicTreeItem m_category;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnDelete();
  afx_msg void OnTreeClick(NMHDR* pNMHDR, LRESULT* pResult);
};

// The deepest item below the root whose entry's code begins the code (the root when none); the items'
// data are CDBDataDicData pointers.
HTREEITEM FindParentItem(const CTreeCtrl& tree, HTREEITEM root, const CString& code);

// The add flow of a category: the dialog, the duplicate check, the request, the cache. TRUE with the
// new name when an entry was added.
BOOL RunDictionaryAdd(CWnd* pParent, int nCategoryID, BOOL bMultiCheck, BOOL bAddAtInsertPos, CString& newName);
// The delete dialog of a category, modal.
void RunDictionaryDelete(CWnd* pParent, int nCategoryID);
// Installs the two flows as the data-dictionary edits' add and delete (idempotent).
void RegisterDictionaryFlows();
