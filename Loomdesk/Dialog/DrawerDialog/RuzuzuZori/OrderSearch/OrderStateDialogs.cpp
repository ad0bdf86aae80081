#include "OrderStateDialogs.h"

#include "AppHelpers.h"
#include "DialogTemplate.h"

IMPLEMENT_DYNAMIC(CDlgSetFinishedTime, CDialogExMid)
IMPLEMENT_DYNAMIC(CDlgSetJiaJi, CDialogExMid)
IMPLEMENT_DYNAMIC(CDlgSetLock, CDialogExMid)

namespace ui = loom::ui;

namespace {

void RegisterOnce(ui::DialogTemplate t) {
  if (!ui::FindDialogTemplate(t.id)) ui::RegisterDialogTemplate(std::move(t));
}

void RegisterTemplates() {
  RegisterOnce(
      {IDD_SET_FINISHED_TIME,
       CString(u"设置完结时间"),
       141,
       47,
       ui::kPopupDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       9,
       {ui::LText(u"完结时间:", IDC_STATIC, 8, 10, 36, 10),
        ui::Control(u"", IDC_FINISHED_TIME_DATE, u"SysDateTimePick32", DTS_SHORTDATEFORMAT | WS_TABSTOP, 46, 8, 86, 14),
        ui::DefPushButton(u"确定", IDOK, 28, 28, 50, 14), ui::PushButton(u"取消", IDCANCEL, 82, 28, 50, 14)}});
  RegisterOnce(
      {IDD_SET_JIAJI,
       CString(u"设置加急"),
       200,
       76,
       ui::kPopupDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       9,
       {ui::LText(u"加急等级:", IDC_STATIC, 8, 10, 40, 10), ui::ComboBox(IDC_JIAJI_LEVEL, 50, 8, 140, 80),
        ui::LText(u"加急说明:", IDC_STATIC, 8, 30, 40, 10), ui::EditText(IDC_JIAJI_MEMO, 50, 28, 140, 14),
        ui::DefPushButton(u"确定", IDOK, 86, 54, 50, 14), ui::PushButton(u"取消", IDCANCEL, 140, 54, 50, 14)}});
  RegisterOnce(
      {IDD_SET_LOCK,
       CString(u"设置锁定"),
       200,
       56,
       ui::kPopupDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       9,
       {ui::LText(u"锁定原因:", IDC_STATIC, 8, 10, 40, 10), ui::EditText(IDC_LOCK_MEMO, 50, 8, 140, 14),
        ui::DefPushButton(u"确定", IDOK, 86, 34, 50, 14), ui::PushButton(u"取消", IDCANCEL, 140, 34, 50, 14)}});
}

}  // namespace

CDlgSetFinishedTime::CDlgSetFinishedTime(CWnd* pParent) : CDialogExMid(IDD_SET_FINISHED_TIME, pParent) {
  RegisterTemplates();
  m_bKeepCtrlValues = FALSE;
}

void CDlgSetFinishedTime::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FINISHED_TIME_DATE, m_dateCtrl);
}

BOOL CDlgSetFinishedTime::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  // The picker opens on today, the day most orders are finished on.
  m_dateCtrl.SetTime(COleDateTime::GetCurrentTime());
  return TRUE;
}

void CDlgSetFinishedTime::OnOK() {
  COleDateTime day;
  m_dateCtrl.GetTime(day);
  m_strFinishDate = day.GetStatus() == COleDateTime::valid ? day.Format(u"%Y-%m-%d") : CString();
  CDialogExMid::OnOK();
}

void CDlgSetFinishedTime::OnCancel() {
  m_strFinishDate.Empty();
  CDialogExMid::OnCancel();
}

CDlgSetJiaJi::CDlgSetJiaJi(CWnd* pParent) : CDialogExMid(IDD_SET_JIAJI, pParent) {
  RegisterTemplates();
  m_bKeepCtrlValues = FALSE;
}

BOOL CDlgSetJiaJi::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  if (auto* levels = dynamic_cast<CComboBox*>(GetDlgItem(IDC_JIAJI_LEVEL))) {
    for (const char16_t* level : {u"急", u"加急", u"特急"}) levels->AddString(level);
    levels->SetCurSel(0);
  }
  if (CWnd* memo = GetDlgItem(IDC_JIAJI_MEMO)) memo->SetFocus();
  return FALSE;
}

void CDlgSetJiaJi::OnOK() {
  auto* levels = dynamic_cast<CComboBox*>(GetDlgItem(IDC_JIAJI_LEVEL));
  m_nJiaJi = levels && levels->GetCurSel() >= 0 ? levels->GetCurSel() + 1 : 1;
  GetDlgItemText(IDC_JIAJI_MEMO, m_strJiaJiMemo);
  m_strJiaJiMemo.Trim();
  CDialogExMid::OnOK();
}

CDlgSetLock::CDlgSetLock(CWnd* pParent) : CDialogExMid(IDD_SET_LOCK, pParent) {
  RegisterTemplates();
  m_bKeepCtrlValues = FALSE;
}

BOOL CDlgSetLock::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  if (CWnd* memo = GetDlgItem(IDC_LOCK_MEMO)) memo->SetFocus();
  return FALSE;
}

void CDlgSetLock::OnOK() {
  GetDlgItemText(IDC_LOCK_MEMO, m_strLockMemo);
  m_strLockMemo.Trim();
  if (m_strLockMemo.IsEmpty()) {
    ShowColoredTip(u"锁定原因不能为空，请填写", RGB(255, 0, 0), 2);
    return;
  }
  CDialogExMid::OnOK();
}
