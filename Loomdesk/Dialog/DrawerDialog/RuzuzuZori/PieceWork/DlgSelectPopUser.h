// 选择员工: one staff member among those bound to a process.
#pragma once

#include <vector>

#include "BCGPComboBox.h"
#include "DialogExMid.h"

class CDlgSelectPopUser : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgSelectPopUser)

 public:
  enum { IDD = 1181 };
  static constexpr int IDC_STAFF = 4074;
  explicit CDlgSelectPopUser(CWnd* pParent = nullptr);

  // The chosen staff member's cUserID (after IDOK; empty when the choice could not be matched).
  CString GetSelectedUser() const { return m_strUserId; }

  // Set by the opener before DoModal.
  long long m_nProcessId = 0;

  struct Entry {
    CString userId;
    long long bindingId = 0;
    CString name;
  };
  const std::vector<Entry>& Entries() const { return m_entries; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

 private:
  CBCGPComboBox m_staff;
  std::vector<Entry> m_entries;
  CString m_strUserId;
};
