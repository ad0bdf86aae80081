// The lock screen: a borderless window over the screen that closes only when
// the logged-in user's password is typed.
#pragma once

#include "DialogExMid.h"

inline constexpr UINT IDD_LOCK_SCREEN = 475;
inline constexpr UINT IDC_LOCK_PROMPT = 1134;
inline constexpr UINT IDC_LOCK_PASSWORD = 2006;

class CDlgLockScr : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgLockScr)

 public:
  explicit CDlgLockScr(CWnd* pParent);

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override {}

  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg LRESULT OnNcLButtonDown(WPARAM hitTest, LPARAM);
  afx_msg LRESULT OnNcLButtonDblClk(WPARAM, LPARAM) { return 0; }
  DECLARE_MESSAGE_MAP()
};
