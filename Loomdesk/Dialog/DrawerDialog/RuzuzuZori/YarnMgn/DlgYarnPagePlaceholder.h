// A page of 物料管理 that is not built yet: an empty page under its tab that says so in the log
// once, and logs the calls the host makes on it (kept for the host's tests too).
#pragma once

#include <vector>

#include "CString.h"
#include "TabDialog.h"

class CDlgYarnPagePlaceholder : public CTabDialog {
  DECLARE_DYNAMIC(CDlgYarnPagePlaceholder)

 public:
  // `className` names the page that will take this one's place.
  CDlgYarnPagePlaceholder(UINT nIDTemplate, const CString& className);
  ~CDlgYarnPagePlaceholder() override;

  const CString& GetClassName() const { return m_strClassName; }
  // The host's calls, each as "Operation(arguments)", oldest first.
  const std::vector<CString>& Calls() const { return m_calls; }
  void ClearCalls() { m_calls.clear(); }

  // The operations the host makes on its pages.
  void SetCurrentOrder(BOOL bUse, const CString& order);
  void SetPresetValue(BOOL bUse, const CString& order);
  void SetSearchText(BOOL bUse, const CString& text);
  void ShowView(int nView, const CString& text);
  void ShowType(BOOL bShow, BOOL bIssue);
  void ShowStockWarning();
  void ShowSupplierRecords(const CString& supplier, const CString& caption, const CString& begin, const CString& end);

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  // The saved field settings reach every hosted page.
  afx_msg LRESULT OnGridFieldsChanged(WPARAM wParam, LPARAM lParam);

 private:
  void Log(const CString& call);

  UINT m_nTemplate = 0;
  CString m_strClassName;
  std::vector<CString> m_calls;
};
