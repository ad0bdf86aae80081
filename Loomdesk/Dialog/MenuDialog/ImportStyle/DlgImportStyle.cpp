/*
 * Lets the user enter a pattern-room account and choose one of its styles. Opening the dialog
 * fills the account edits from the settings file; the style edit's pop-up calls back into
 * ProvideEditions, which checks the account and refills m_editions. A pick in the pop-up, or Enter
 * in the style edit, looks the choice up in m_editions and stores the style numbers. OnOK copies
 * the account texts into the members, stays open without an account or a style, and saves the
 * account before closing.
 */
#include "DlgImportStyle.h"

#include <glog/logging.h>

#include "AccountSecret.h"
#include "AppHelpers.h"
#include "ControlBinding.h"
#include "EditPopupDlgs.h"
#include "EnterKey.h"
#include "FileHelpers.h"
#include "PageTemplate.h"
#include "StandardResult.h"

IMPLEMENT_DYNAMIC(CDlgImportStyle, CDialogExMid)

namespace ui = loom::ui;

namespace {

// The style number and the version are static texts: they change through ShowChoice and cannot be
// typed over.
void RegisterImportStyleTemplate() {
  RegisterPageTemplateOnce(
      CDlgImportStyle::IDD, 199, 243,
      {ui::LText(u"版房账户：", IDC_STATIC, 15, 20, 50, 10), ui::EditText(IDC_IMPORT_STYLE_ACCOUNT, 70, 18, 110, 14),
       ui::LText(u"账号：", IDC_STATIC, 15, 50, 50, 10), ui::EditText(IDC_IMPORT_STYLE_USER, 70, 48, 110, 14),
       ui::LText(u"密码：", IDC_STATIC, 15, 80, 50, 10),
       ui::EditText(IDC_IMPORT_STYLE_PASSWORD, 70, 78, 110, 14, ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
       ui::LText(u"客户款号：", IDC_STATIC, 15, 110, 50, 10), ui::EditText(IDC_IMPORT_STYLE_CUS_NO, 70, 108, 110, 14),
       ui::LText(u"编号：", IDC_STATIC, 15, 140, 50, 10), ui::LText(u"", IDC_IMPORT_STYLE_NO, 70, 140, 110, 10),
       ui::LText(u"版本：", IDC_STATIC, 15, 165, 50, 10), ui::LText(u"", IDC_IMPORT_STYLE_EDITION, 70, 165, 110, 10),
       ui::PushButton(u"确认导入", IDOK, 25, 205, 60, 18), ui::PushButton(u"取消", IDCANCEL, 115, 205, 60, 18)},
      CString(u"从版房导入款式"), ui::kPopupDialogStyle);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgImportStyle, CDialogExMid)
  ON_MESSAGE(UM_EDIT_PICKED, &CDlgImportStyle::OnStylePicked)
END_MESSAGE_MAP()

CDlgImportStyle::CDlgImportStyle(CString, CWnd* pParent)
    : CDialogExMid(IDD, pParent),
      m_strSettingsFile(GetModuleFolderPath(u"ConfigSvr.ini")),
      m_strKeyFile(CAccountSecret::DefaultKeyFile()) {
  // Must run before the window is created from IDD, so the constructor does it.
  RegisterImportStyleTemplate();
  m_bKeepCtrlValues = FALSE;
}

// Defined here because the header only forward-declares CAccountSecret, and destroying the
// unique_ptr needs the complete type.
CDlgImportStyle::~CDlgImportStyle() = default;

// Created on first use, so m_strKeyFile can still be replaced after construction; a change after
// the first call has no effect.
CAccountSecret& CDlgImportStyle::Secret() {
  if (!m_pSecret) m_pSecret = std::make_unique<CAccountSecret>(m_strKeyFile);
  return *m_pSecret;
}

void CDlgImportStyle::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  BindControls(pDX, {{IDC_IMPORT_STYLE_CUS_NO, m_editStyleNo},
                     {IDC_IMPORT_STYLE_NO, m_staticStyleNo},
                     {IDC_IMPORT_STYLE_EDITION, m_staticEdition},
                     {IDC_IMPORT_STYLE_PASSWORD, m_editPassword},
                     {IDC_IMPORT_STYLE_ACCOUNT, m_editAccountCode},
                     {IDC_IMPORT_STYLE_USER, m_editUserId}});
}

BOOL CDlgImportStyle::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the controls; the lines after it use them
  // and must stay below.
  CDialogExMid::OnInitDialog();
  m_editPassword.EnablePasswordPreview();
  SetupStyleEdit();
  LoadAccount();
  return TRUE;
}

// Gives the texts OnOK last read, not what the edits hold now.
void CDlgImportStyle::GetAccount(CString& code, CString& userId, CString& password) const {
  code = m_strAccountCode;
  userId = m_strUserId;
  password = m_strPassword;
}

void CDlgImportStyle::SetupStyleEdit() {
  m_editStyleNo.m_bSelfFetch = 0;
  m_editStyleNo.SetupPickListWithDialog(tag_GridCtrl_TableAtrri(), GridTableMap(), u"StyleNo", u"VersionNo", 0,
                                        CString(), RUNTIME_CLASS(CEditPopupDlg_Style), 879);
  // The callback captures this, which holds because the edit is a member of the dialog. StyleNo
  // and VersionNo above are cell names that ProvideEditions fills in each row.
  m_editStyleNo.m_fnProvider = [this](GridTableMap& rows, LPARAM param) { return ProvideEditions(rows, param); };
}

void CDlgImportStyle::LoadAccount() {
  const PatternRoomAccount account = ReadPatternRoomAccount(m_strSettingsFile, Secret());
  m_editAccountCode.SetWindowText(account.code);
  m_editUserId.SetWindowText(account.userId);
  m_editPassword.SetWindowText(account.password);
  // The part setting has no control, so it waits in the member until SaveAccount passes it back.
  m_strPartSetting = account.part;
}

void CDlgImportStyle::SaveAccount() {
  PatternRoomAccount account{m_strAccountCode, m_strUserId, m_strPassword, m_strPartSetting};
  // A failed write is only logged; OnOK still closes the dialog with the chosen style.
  if (!WritePatternRoomAccount(m_strSettingsFile, Secret(), account))
    LOG(ERROR) << "pattern room: the account could not be written to " << m_strSettingsFile.ToUtf8();
  // Taken back because the write fills in the default when the part setting was empty.
  m_strPartSetting = account.part;
}

void CDlgImportStyle::ReadAccountEdits(CString& code, CString& userId, CString& password) {
  m_editAccountCode.GetWindowText(code);
  m_editUserId.GetWindowText(userId);
  m_editPassword.GetWindowText(password);
}

int CDlgImportStyle::ProvideEditions(GridTableMap& rows, LPARAM) {
  // Both lists are emptied first, so an early return leaves no rows of a former account to choose
  // from.
  m_editions.clear();
  rows.clear();
  CString code;
  CString userId;
  CString password;
  // Reads the edits, since the account members are not set until OnOK.
  ReadAccountEdits(code, userId, password);
  if (code.IsEmpty() || userId.IsEmpty() || password.IsEmpty()) {
    ShowRedTip(u"版房账号/密码不为空，请输入！");
    return 0;
  }
  // One body serves both the account check and the list request.
  const CString body = PatternRoomRequestBody(code, userId, password, CString());
  // Without a reply (the request layer has told why) the list is still asked for.
  if (const std::unique_ptr<CStandardResult> check = RequestPatternRoomAccountCheck(body);
      check && !check->IsSuccess()) {
    ShowRedTip(check->mesg);
    return 0;
  }
  RequestPatternRoomEditions(body, m_editions);
  for (const PatternRoomEdition& edition : m_editions) {
    // The size is taken before the new row is inserted, so the keys run 0, 1, 2 in the order of
    // m_editions.
    GridRowMap& row = rows[static_cast<std::int64_t>(rows.size())];
    GridRowSetCell(row, u"StyleNo", edition.cKuanhao);
    GridRowSetCell(row, u"CusCode", edition.cCusKuanhao);
    GridRowSetCell(row, u"VersionNo", edition.cEdition);
  }
  return static_cast<int>(rows.size());
}

void CDlgImportStyle::ShowChoice(const CString& styleNo, const CString& edition) {
  m_staticStyleNo.SetWindowText(styleNo);
  m_staticEdition.SetWindowText(edition);
}

LRESULT CDlgImportStyle::OnStylePicked(WPARAM wParam, LPARAM lParam) {
  LOG(INFO) << " OnEditdropdownClickEnd ";
  // Picks of another control, or without texts, are ignored. Otherwise lParam points to at least
  // two strings: the style number, then the version.
  if (reinterpret_cast<CWnd*>(wParam) != &m_editStyleNo || lParam == 0) return 0;
  const auto* texts = reinterpret_cast<const CString*>(lParam);
  m_strStyleNo = texts[0];
  // The pick does not carry the customer's number, so it comes from the first listed edition with
  // the picked style number.
  for (const PatternRoomEdition& edition : m_editions) {
    if (edition.cKuanhao == m_strStyleNo) {
      m_strCusStyleNo = edition.cCusKuanhao;
      break;
    }
  }
  ShowChoice(m_strStyleNo, texts[1]);
  return 0;
}

void CDlgImportStyle::OnEnterInStyleEdit() {
  CString text;
  m_editStyleNo.GetWindowText(text);
  if (text.IsEmpty()) return;
  // Searches the list of the last ProvideEditions call without asking the service. The pointers
  // hold only while m_editions is unchanged, so they are not used after the drop-down is opened.
  std::vector<const PatternRoomEdition*> found;
  for (const PatternRoomEdition& edition : m_editions)
    if (edition.cCusKuanhao == text) found.push_back(&edition);
  if (found.size() == 1) {
    m_strStyleNo = found.front()->cKuanhao;
    m_strCusStyleNo = text;
    ShowChoice(found.front()->cKuanhao, found.front()->cEdition);
  } else if (found.empty()) {
    ShowRedTip(u"未查询到该款号！");
  } else {
    LOG(INFO) << "ShowPopupDown";
    m_editStyleNo.OpenDropDown();
    LOG(INFO) << "after ShowPopupDown";
  }
}

BOOL CDlgImportStyle::PreTranslateMessage(MSG* pMsg) {
  // Enter is taken before the base class sees it; the dialog's default handling would treat it as
  // the OK button.
  if (IsEnterIn(pMsg, m_editStyleNo)) {
    OnEnterInStyleEdit();
    return TRUE;
  }
  return CDialogExMid::PreTranslateMessage(pMsg);
}

void CDlgImportStyle::OnOK() {
  // SaveAccount and GetAccount work from these members, so they are filled before anything else.
  ReadAccountEdits(m_strAccountCode, m_strUserId, m_strPassword);
  if (m_strAccountCode.IsEmpty() || m_strUserId.IsEmpty() || m_strPassword.IsEmpty()) {
    ShowRedTip(u"版房账号/密码为空！");
    return;
  }
  if (m_strStyleNo.IsEmpty()) {
    ShowRedTip(u"款号为空！");
    return;
  }
  // Reached only with a complete account and a style, so a refused OK writes nothing to the
  // settings file.
  SaveAccount();
  CDialogExMid::OnOK();
}
