/*
 * Asks for a finish date and hands it back as text. The constructor registers the dialog's
 * template before a window can be created from it, OnInitDialog presets the picker, and OK or
 * Cancel leaves the result in m_strFinishDate for the caller to read once the dialog has closed.
 */
#include "OrderStateDialogs.h"

#include "AppHelpers.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgSetFinishedTime, CDialogExMid)

namespace ui = loom::ui;

namespace {

void RegisterTemplates() {
  RegisterPageTemplateOnce(
      IDD_SET_FINISHED_TIME, 141, 47,
      {ui::LText(u"完结时间:", IDC_STATIC, 8, 10, 36, 10),
       ui::Control(u"", IDC_FINISHED_TIME_DATE, u"SysDateTimePick32", DTS_SHORTDATEFORMAT | WS_TABSTOP, 46, 8, 86, 14),
       ui::DefPushButton(u"确定", IDOK, 28, 28, 50, 14), ui::PushButton(u"取消", IDCANCEL, 82, 28, 50, 14)},
      u"设置完结时间", ui::kPopupDialogStyle);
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
  // The picker is read before the base OnOK ends the dialog. A date whose status is not valid
  // gives an empty text, the same result as Cancel.
  m_strFinishDate = day.GetStatus() == COleDateTime::valid ? day.Format(u"%Y-%m-%d") : CString();
  CDialogExMid::OnOK();
}

void CDlgSetFinishedTime::OnCancel() {
  m_strFinishDate.Empty();
  CDialogExMid::OnCancel();
}
