// 锁屏设置: after how many idle minutes the program locks itself, kept per
// user in "LockSettings.ini" ([SETTING] TIME; 0 does not lock by itself).
#pragma once

#include "DialogExMid.h"

inline constexpr UINT IDD_LOCK_SCREEN_SETTINGS = 3678;
inline constexpr UINT IDC_LOCK_TIME = 3792;

class CDlgLockScreenSettings : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgLockScreenSettings)

 public:
  explicit CDlgLockScreenSettings(CWnd* pParent);

  // The lock time a text of TIME gives: its leading number, 0 for letters or below 0.
  static int LockTimeOf(const CString& text);
  // The lock time the file holds, 0 when it or its key is missing.
  static int ReadLockTime(const CString& path);

  CString m_strIniPath;
  int m_nLockTime = 0;  // minutes

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void LoadLockTime();
};
