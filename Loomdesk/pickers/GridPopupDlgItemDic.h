// CGridPopupDlgItemDic: the grid cell with the data-dictionary drop-down; its
// in-place editor (CDicItemEdit) completes typed text from the category's
// entry names (case-sensitive), the untyped tail selected.
#pragma once

#include <vector>

#include "BCGPGridPopupDlgItem.h"
#include "BCGPRect.h"
#include "Controls.h"
#include "DBDataDic.h"

class CGridPopupDlgItemDic;

// The names of the category's cached entries in the dictionary entry order; empty when the
// shared tree or the category is not cached (nothing is requested).
std::vector<CString>& GetDictionaryEntryNames(std::vector<CString>& names, int nCategoryId);

class CDicItemEdit : public CEdit {
  DECLARE_DYNCREATE(CDicItemEdit)

 public:
  CDicItemEdit() = default;
  CGridPopupDlgItemDic* m_pOwnerItem = nullptr;  // not owned
  BOOL m_bInCompletion = FALSE;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg BOOL OnTextChanged();

 private:
  CString m_strLastTyped;
};

class CGridPopupDlgItemDic : public CBCGPGridPopupDlgItem {
  DECLARE_DYNCREATE(CGridPopupDlgItemDic)

 public:
  CGridPopupDlgItemDic(const CString& value, CRuntimeClass* pDlgClass, UINT nIDTemplate, int nResize, int bRightAlign);
  ~CGridPopupDlgItemDic() override;

  // The first candidate beginning with the typed text (in `full`); its index, -1 when none.
  int CompleteText(const CString& typed, CString& full);
  // Appends every candidate beginning with the prefix; TRUE when the list then holds any.
  BOOL FindCandidates(const CString& prefix, CStringList& list);

  void OnDrawValue(CDC* pDC, CRect rect) override;
  BOOL OnClickValue(UINT uiMsg, CPoint point) override;
  BOOL OnSetCursor() const override;
  void OnPosSizeChanged(CRect rectOld) override;
  CEdit* NewInPlaceEdit() override;
  void OnBeforeShowPopupDlg(CBCGPDialog* pDlg) override;
  void ClosePopupDlg(LPCTSTR lpszEditValue, BOOL bOK, DWORD_PTR dwUserData) override;

  CBCGPRect m_rectButton;
  CString m_strCategory;
  int m_nCategoryID = 0;
  CString m_strPickedCode;
  BOOL m_bAllowEdit = TRUE;
  BOOL m_bPickParent = FALSE;
  BOOL m_bLeavesOnly = FALSE;
  const CDBDataDicData* m_pPickedEntry = nullptr;  // not owned: in the shared dictionary cache
  CDBDicTreeItem m_ownEntries;
  BOOL m_bOwnEntriesFirst = TRUE;
  BOOL m_bMultiCheck = FALSE;
  std::vector<CString> m_vecPickedCodes;
  std::vector<CString> m_vecPickedNames;
  BOOL m_bSizeLabelMode = FALSE;
  CString m_strOpenText;
  BOOL m_bPassPicked = TRUE;
  COLORREF m_clrOwnEntries = static_cast<COLORREF>(-1);
  CRuntimeClass* m_pEditClass = nullptr;  // not owned (static); CDicItemEdit unless changed
  std::vector<CString> m_vecCandidates;

 protected:
  CGridPopupDlgItemDic();

 private:
  void BuildCandidates();
  bool m_bCandidatesBuilt = false;
};
