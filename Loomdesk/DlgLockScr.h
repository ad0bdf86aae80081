// The lock screen: a window over the frame that closes only when the
// logged-in user's password is typed.
#pragma once

#include "DialogExMid.h"

inline constexpr UINT IDD_LOCK_SCREEN = 475;
inline constexpr UINT IDC_LOCK_PASSWORD = 4760;

class CDlgLockScr : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgLockScr)

 public:
  // passwordBase64: the password as the login sent it (Base64 of the text typed).
  CDlgLockScr(CWnd* pParent, const CString& passwordBase64);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override {}

 private:
  CString m_strPasswordBase64;
};
