// The About dialog: the revision line, the maker's contact number and the program's picture.
#pragma once

#include "DialogExMid.h"

inline constexpr UINT IDD_ABOUTBOX = 100;
inline constexpr UINT ID_APP_ABOUT = 57664;
inline constexpr UINT IDC_ABOUT_REVISION = 1006;
inline constexpr UINT IDC_ABOUT_CONTACT = 1046;
inline constexpr UINT IDC_ABOUT_PICTURE = 1054;
inline constexpr UINT IDC_ABOUT_BUTTON = 1610;

// The revision line of the software version text ("update.txt"): "修订号:ZYR" and its four
// characters from position 4 when it is longer than 8 characters, else the fixed default; then
// the build number and the time of the update.
CString AboutRevisionLine(const CString& softVersion);

class CAboutDlg : public CDialogExMid {
  DECLARE_DYNAMIC(CAboutDlg)

 public:
  // dataRoot: the folder whose 运行库 holds "update.txt".
  explicit CAboutDlg(const CString& dataRoot, CWnd* pParent = nullptr);

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnPaint();
  afx_msg void OnAboutButton() {}

 private:
  CString m_strDataRoot;
};
