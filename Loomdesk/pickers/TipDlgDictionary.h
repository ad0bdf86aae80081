// The dictionary's add and delete dialogs and the flows that run them.
// CTipDlgDictionary asks for the name of a new entry; its parent picker, its
// insert-position (or parent) choice, description and value stay hidden and
// still shape the results. TipDlgDictionaryDel deletes ticked entries of one
// category (system entries are never offered) and stays open after a delete.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "BCGPComboBox.h"
#include "BCGPControls.h"
#include "ControlsEx.h"
#include "DBDataDic.h"
#include "DialogExMid.h"

class CDataDicEdit;

inline constexpr UINT IDD_TIP_DICTIONARY = 705;
inline constexpr UINT IDD_TIP_DICTIONARY_DEL = 1029;
inline constexpr UINT IDC_DIC_DEL_TREE = 2970;
inline constexpr UINT IDC_DIC_DEL_DELETE = 1614;
inline constexpr UINT IDC_TIP_DIC_NAME = 2975;
inline constexpr UINT IDC_TIP_DIC_DESCRIPTION = 2976;
inline constexpr UINT IDC_TIP_DIC_VALUE = 2132;
inline constexpr UINT IDC_TIP_DIC_PARENT = 3044;
inline constexpr UINT IDC_TIP_DIC_PARENT_LABEL = 4041;
inline constexpr UINT IDC_TIP_DIC_CHOICE = 4040;
inline constexpr UINT IDC_TIP_DIC_CHOICE_LABEL = 4105;

class CTipDlgDictionary : public CDialogExMid {
  DECLARE_DYNAMIC(CTipDlgDictionary)

 public:
  explicit CTipDlgDictionary(CWnd* pParent = nullptr);
  ~CTipDlgDictionary() override;

  // Before DoModal: the category the parent picker shows, whether the picker is hidden, the
  // (code, name) pairs of the choice.
  void SetPickerValue(int categoryId) { m_nPickerCategory = categoryId; }
  void SetHideParentPicker(BOOL hide) { m_bHideParentPicker = hide; }
  void SetSiblingList(std::vector<std::pair<CString, CString>> siblings) { m_siblings.swap(siblings); }
  // 0: the choice is an insert position (the last sibling preselected); otherwise a parent (none).
  BOOL bParentFromList = FALSE;
  // After IDOK; a null pointer skips its result.
  void GetResult(CString* parentCode, CString* name, CString* description, CString* value, CString* chosenCode) const;

  // The hidden parent picker (a data-dictionary edit).
  CDataDicEdit& ParentPicker() { return *m_parentPicker; }
  CBCGPComboBox m_comboChoice;
  CEdit m_editName;
  CEdit m_editDescription;
  CEdit m_editValue;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  std::unique_ptr<CDataDicEdit> m_parentPicker;
  int m_nPickerCategory = -1;
  BOOL m_bHideParentPicker = FALSE;
  std::vector<std::pair<CString, CString>> m_siblings;
  CString m_strParentCode, m_strName, m_strDescription, m_strValue, m_strChosenCode;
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
