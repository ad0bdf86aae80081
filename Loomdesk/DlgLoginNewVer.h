// The login window: the saved accounts, the password, the factory code set
// in its settings pop-up, and the login request. Also used without showing
// it, for a silent re-login and for switching off automatic login at logout.
#pragma once

#include <rapidjson/fwd.h>

#include <memory>
#include <vector>

#include "AccountSecret.h"
#include "ConfigInfo.h"
#include "Controls.h"
#include "ControlsEx.h"
#include "DBPersonInfo.h"
#include "DialogExMid.h"
#include "LoginComboBox.h"
#include "ResourceControls.h"

inline constexpr UINT IDD_LOGIN_NEWVER = 377;
inline constexpr UINT IDD_SETTING_NEWVER = 378;
inline constexpr int IDC_LOGIN_PASSWORD = 1000;
inline constexpr int IDC_LOGIN_OK = 1001;
inline constexpr int IDC_LOGIN_ACCOUNT = 1003;
inline constexpr int IDC_LOGIN_PICTURE = 1004;
inline constexpr int IDC_LOGIN_USER_ICON = 1005;
inline constexpr int IDC_LOGIN_LOCK_ICON = 1006;
inline constexpr int IDC_LOGIN_REMEMBER = 1014;
inline constexpr int IDC_LOGIN_AUTO = 1015;
inline constexpr int IDC_LOGIN_SETTINGS = 1016;
inline constexpr int IDC_SETTING_LABEL = 1019;
inline constexpr int IDC_SETTING_FACTORY = 1020;
inline constexpr int IDC_LOGIN_VERSION = 4625;
inline constexpr int IDC_LOGIN_SERVICE = 4643;

// The factory-code pop-up of the login window.
class DlgSettingNewVer : public CDialogExMid {
  DECLARE_DYNAMIC(DlgSettingNewVer)
 public:
  explicit DlgSettingNewVer(CString& factoryCode, CWnd* pParent = nullptr);

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  void OnOK() override;  // the edit's text, untrimmed, becomes the factory code
  afx_msg void OnPaint();

 private:
  CString& m_factoryCode;  // the application's, not owned
};

// The rolling pictures on the left of the login window; a click on its left
// or right half asks the login window for the previous or next picture.
class CImageCtrlRoll : public CStatic {
  DECLARE_DYNAMIC(CImageCtrlRoll)
 public:
  // Shows the picture file (relative to the current folder, or a compiled-in
  // path); a missing one leaves the area empty.
  void SetPicture(const CString& path);
  const CString& GetPicture() const { return m_strPicture; }
  int m_nHoverSide = 0;  // -1 left half, 1 right half, 0 outside

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnPaint();
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);

 private:
  CString m_strPicture;
};

class CDlgLoginNewVer : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgLoginNewVer)
 public:
  // `factoryCode` is the application's current factory code: the settings
  // pop-up and a chosen account change it, and every request carries it.
  explicit CDlgLoginNewVer(CString& factoryCode, CWnd* pParent = nullptr);
  ~CDlgLoginNewVer() override;

  // The folder of the saved accounts for the current service environment,
  // made when missing and seeded once from the data root's older file.
  void InitPaths(const CString& dataRoot);
  CString GetAccountFile() const { return m_strAccountFolder + u"ConfigSvr.dat"; }

  // Sends the login; the state the service answered (0 for no usable reply)
  // and its message. On an accepted login the user record holds the user
  // and the session token.
  int RequestLogin(const CString& loginId, const CString& passwordBase64, CString* message);
  const CDBPersonInfoData& GetUser() const { return m_user; }
  CString GetPassword() const { return m_strPassword; }
  BOOL IsLoginAccepted() const { return m_bLoginAccepted ? TRUE : FALSE; }

  // The saved accounts.
  void SaveAccount(const CString& displayName, const CString& factoryCode, const CString& loginId,
                   const CString& password, BOOL remember, BOOL autoLogin);
  void ClearAutoLogin(const CString& loginId);
  CConfigInfoList& Accounts() { return m_accounts; }
  // Reads the accounts file, leaving out accounts of another user's key.
  void LoadAccounts();

  // The own program version shown in the version label.
  void SetOwnVersion(const CString& version) { m_strOwnVersion = version; }
  // Reads the own factory's profile and fetches its welcome picture.
  void FetchWelcomePicture();

  // The login button (also the automatic login).
  void OnLogin();
  // The account box's delete notification and selection change.
  afx_msg void OnAccountDelete(NMHDR* header, LRESULT* result);
  afx_msg void OnAccountSelChange();
  void ShowPrevPicture();
  void ShowNextPicture();

  CLoginComboBox m_accountBox;
  CEdit m_passwordEdit;
  CImageCtrlRoll m_picture;
  CResourcePicture m_userIcon;
  CResourcePicture m_lockIcon;
  CToolTipCtrl m_tips;         // "设置" and "联系客服" over the two painted buttons
  CString m_strPasswordError;  // the error mark of the password edit
  int m_nPictureCount = 0;
  int m_nPictureIndex = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  afx_msg void OnSettings();
  afx_msg void OnCustomerService();

 private:
  struct AccountItem {
    CString displayName;
    CString loginId;
    CString factoryCode;
  };

  void PlaceControls();
  void SelectLastAccount();
  void FillAccountCombo();
  void FillFromAccount(const CConfigInfo& account, bool fromSelection);
  void ShowVersionLabel();
  void ShowPicture(int index);
  void DrawAccountItem(CDC* dc, CRect item, DWORD_PTR data, int selected, const CRect& mark);
  void OnLoginReply(const rapidjson::Document& reply, int& state, CString* message);
  void SaveAccounts();
  int LoginMessage(const CString& text);

  CString& m_factoryCode;  // not owned
  CDBPersonInfoData m_user;
  CAccountSecret m_secret;
  CConfigInfoList m_accounts;
  std::vector<std::unique_ptr<AccountItem>> m_accountItems;
  CString m_strAccountFolder;
  CString m_strOwnVersion;
  int m_bRemember = 0;
  int m_bAutoLogin = 0;
  CString m_strPassword;
  CString m_strLoginId;
  bool m_bLoginAccepted = false;
  std::unique_ptr<CFont> m_captionFont;  // "宋体" 13 px, the painted buttons' captions
  std::unique_ptr<CFont> m_versionFont;  // "仿宋" 16 px, the version label
};
