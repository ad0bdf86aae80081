// 从版房导入款式: the pattern-room account and one of its styles, chosen by the customer's style
// number. The dialog only chooses; the order page fetches the chosen style after IDOK.
#pragma once

#include <memory>
#include <vector>

#include "BCGPControls.h"
#include "BCGPEdit.h"
#include "DBPatternRoom.h"
#include "DialogExMid.h"
#include "EditMyPop.h"
#include "ImportStyleAccount.h"

inline constexpr UINT IDC_IMPORT_STYLE_ACCOUNT = 4633;
inline constexpr UINT IDC_IMPORT_STYLE_USER = 2230;
inline constexpr UINT IDC_IMPORT_STYLE_PASSWORD = 3578;
inline constexpr UINT IDC_IMPORT_STYLE_CUS_NO = 2226;
inline constexpr UINT IDC_IMPORT_STYLE_NO = 2629;
inline constexpr UINT IDC_IMPORT_STYLE_EDITION = 4448;

class CAccountSecret;

class CDlgImportStyle : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgImportStyle)

 public:
  static constexpr UINT IDD = 1150;

  // The text is not used.
  explicit CDlgImportStyle(CString text = CString(), CWnd* pParent = nullptr);
  ~CDlgImportStyle() override;

  // Results after IDOK.
  CString GetStyleNo() const { return m_strStyleNo; }
  CString GetCusStyleNo() const { return m_strCusStyleNo; }
  void GetAccount(CString& code, CString& userId, CString& password) const;

  // The pop-up's candidates: the account's styles, listed again each time (0 rows, a red tip, for
  // a missing account text or a refused account).
  int ProvideEditions(GridTableMap& rows, LPARAM param);
  // Enter in the customer style number: one listed style chooses it, none tips, several drop down.
  void OnEnterInStyleEdit();
  CEditMyPop& GetStyleEdit() { return m_editStyleNo; }
  const std::vector<PatternRoomEdition>& GetEditions() const { return m_editions; }

  // Where the account is kept; the program folder's ConfigSvr.ini unless a test sets another.
  CString m_strSettingsFile;
  // The key file of the password's protection; the user's default unless a test sets another.
  CString m_strKeyFile;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;
  afx_msg LRESULT OnStylePicked(WPARAM wParam, LPARAM lParam);

 private:
  void SetupStyleEdit();
  void LoadAccount();
  void SaveAccount();
  void ReadAccountEdits(CString& code, CString& userId, CString& password);
  void ShowChoice(const CString& styleNo, const CString& edition);
  CAccountSecret& Secret();

  CEditMyPop m_editStyleNo;
  CBCGPStatic m_staticStyleNo;
  CBCGPStatic m_staticEdition;
  CBCGPEdit m_editPassword;
  CBCGPEdit m_editAccountCode;
  CBCGPEdit m_editUserId;
  std::vector<PatternRoomEdition> m_editions;
  CString m_strStyleNo;
  CString m_strCusStyleNo;
  CString m_strAccountCode;
  CString m_strUserId;
  CString m_strPassword;
  CString m_strPartSetting;
  std::unique_ptr<CAccountSecret> m_pSecret;
};
