// The custom-filter dialogs of the filterable header grid: a check list of
// a column's values with "(Select All)", and a text a column must contain.
#pragma once

#include <vector>

#include "BCGPGridPopupDlgItem.h"
#include "Collections.h"
#include "Controls.h"

struct CustomFilterParam;

// Dialog 556: the values of a column, each with a check box. bShowAll and
// lstValues are what the dialog edits (every value shown, or the chosen ones).
class CFilterListDlg : public CBCGPDialog {
 public:
  CFilterListDlg(const CStringList& values, CustomFilterParam& param, CWnd* pParent);
  CFilterListDlg(const CStringList& values, BOOL& bShowAll, CStringList& lstValues, CWnd* pParent);

  CCheckListBox m_wndList;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnCheckChange();

 private:
  const CStringList& m_values;
  BOOL& m_bShowAll;
  CStringList& m_lstValues;
  std::vector<int> m_states;  // the checks as last seen, to find the one that changed
};

// Dialog 557: "Filter by column" with the text to look for.
class CFilterStringDlg : public CBCGPDialog {
 public:
  CFilterStringDlg(CustomFilterParam& param, const CString& strColumn, CWnd* pParent);

  CString m_strText;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CustomFilterParam& m_param;
  CString m_strColumn;
};
