/*
 * Lets the user edit the lock time and keeps it in an INI file below the data root. The
 * constructor builds the path once, so the page host's data root must be set before the dialog is
 * constructed. OnInitDialog loads the value into the edit, and OnOK reads it back, limits it and
 * writes it to the same path. The reading functions are static, so the time can be had without a
 * dialog.
 */
#include "DlgLockScreenSettings.h"

#include <filesystem>

#include "DialogTemplate.h"
#include "DialogTemplateOnce.h"
#include "FileHelpers.h"
#include "IniFile.h"
#include "PageHost.h"

IMPLEMENT_DYNAMIC(CDlgLockScreenSettings, CDialogExMid)

CDlgLockScreenSettings::CDlgLockScreenSettings(CWnd* pParent)
    : CDialogExMid(IDD_LOCK_SCREEN_SETTINGS, pParent),
      m_strIniPath(PageHost().m_strDataRoot + u"\\用户文件\\订单\\LockSettings.ini") {
  using namespace loom::ui;
  RegisterDialogTemplateOnce(
      {IDD_LOCK_SCREEN_SETTINGS,
       u"设置",
       160,
       70,
       DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
       0,
       u"MS Shell Dlg",
       9,
       {LText(u"锁屏时间：", IDC_STATIC, 14, 17, 40, 10),
        EditText(IDC_LOCK_TIME, 56, 14, 60, 14).Style(ES_NUMBER | ES_AUTOHSCROLL),
        LText(u"分钟", IDC_STATIC, 122, 17, 20, 10), DefPushButton(u"确定", IDOK, 24, 44, 50, 16),
        PushButton(u"取消", IDCANCEL, 86, 44, 50, 16)}});
  m_bKeepCtrlValues = FALSE;
}

int CDlgLockScreenSettings::LockTimeOf(const CString& text) {
  const int minutes = _ttoi(text);
  return minutes > 0 ? minutes : 0;
}

int CDlgLockScreenSettings::ReadLockTime(const CString& path) {
  if (!std::filesystem::exists(DiskPath(path))) return 0;
  return LockTimeOf(ReadIniValue(u"SETTING", u"TIME", path));
}

void CDlgLockScreenSettings::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  // DDX_Text converts between the edit and the int. Text that is no number makes UpdateData(TRUE)
  // fail, and OnOK then leaves the dialog open with nothing written.
  DDX_Text(pDX, IDC_LOCK_TIME, m_nLockTime);
}

BOOL CDlgLockScreenSettings::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  LoadLockTime();
  return TRUE;
}

void CDlgLockScreenSettings::LoadLockTime() {
  m_nLockTime = ReadLockTime(m_strIniPath);
  // The member changed after the base initialisation, so the edit has to be refreshed here.
  UpdateData(FALSE);
}

void CDlgLockScreenSettings::OnOK() {
  if (!UpdateData(TRUE)) return;
  // ES_NUMBER stops a typed minus sign but not a pasted one. A pasted -5 is stored as 0, the same
  // value LockTimeOf would give when reading it.
  if (m_nLockTime < 0) m_nLockTime = 0;
  CString text;
  text.Format(u"%d", m_nLockTime);
  // Cuts the file name off at the last backslash and creates the folder first, so that the value
  // can be written on a first save too.
  if (const int slash = m_strIniPath.ReverseFind(u'\\'); slash > 0) CreateDirectoryTree(m_strIniPath.Left(slash));
  WriteIniValue(u"SETTING", u"TIME", text, m_strIniPath);
  CDialogExMid::OnOK();
}
