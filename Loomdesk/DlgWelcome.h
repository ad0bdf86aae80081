// The welcome splash shown after the login while the main frame is built: the
// factory's welcome picture in a 900 x 500 topmost window at the top-left
// corner of the screen, closed a while after the frame is ready.
#pragma once

#include "DBFaDanFang.h"
#include "DialogExMid.h"
#include "DlgPic.h"

inline constexpr UINT IDD_WELCOME = 1259;
inline constexpr UINT IDC_WELCOME_PICTURE = 4053;
inline constexpr UINT_PTR WELCOME_CLOSE_TIMER = 2258;

// The factory's welcome folder under the data root, with a trailing "\".
CString WelcomeFolder(const CString& dataRoot, const CString& factoryCode);
// The local picture of the factory: "Welcome.gif" for the default picture, the custom picture's
// file for its own (a plain file name only: no separators, no ".."); empty when there is none.
CString WelcomePicturePath(const CString& dataRoot, const CString& factoryCode, const CDBFactoryListData& factory);
// The object that brings a missing or empty local picture; empty when nothing is to be fetched.
CString WelcomePictureKey(const CString& dataRoot, const CString& factoryCode, const CDBFactoryListData& factory);
// Fetches the factory's picture into its welcome folder when it is missing or empty.
void FetchWelcomePictureOf(const CString& dataRoot, const CString& factoryCode, const CDBFactoryListData& factory);

class CDlgWelcome : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgWelcome)

 public:
  CDlgWelcome();
  ~CDlgWelcome() override;
  // The factory whose picture it shows, and the data root.
  void SetPicture(const CString& dataRoot, const CString& factoryCode, const CDBFactoryListData& factory);
  // Shows the splash (without a modal loop: windows live on the UI thread here); once only.
  BOOL ShowSplash();
  // Starts the timer that closes the splash.
  void CloseAfter(UINT milliseconds);
  BOOL IsShown() const { return m_bShown; }
  // A custom picture that is no ".gif" is drawn stretched by the splash itself.
  BOOL DrawsStill() const;
  CPictureEx& Picture() { return m_picture; }

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  void OnCancel() override;
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnPaint();

 private:
  CPictureEx m_picture;
  CString m_strDataRoot, m_strFactoryCode;
  CDBFactoryListData m_factory;
  BOOL m_bShown = FALSE;
};
