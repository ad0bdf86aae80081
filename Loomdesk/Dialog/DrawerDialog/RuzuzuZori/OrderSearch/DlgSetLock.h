// 设置锁定 (dialog 1040): the lock reason the order search sends with the lock request for its
// selected orders; a reason is required. The dialog itself sends nothing.
#pragma once

#include "DialogExMid.h"
#include "PinYinComboBox.h"

inline constexpr UINT IDC_LOCK_MEMO = 4167;

class CDlgSetLock : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgSetLock)

 public:
  static constexpr UINT IDD = 1040;
  explicit CDlgSetLock(CWnd* pParent = nullptr);
  ~CDlgSetLock() override;

  CString m_strLockMemo;  // trimmed; never empty after OK
  CZYRPinYinComboBox m_editMemo;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
};
