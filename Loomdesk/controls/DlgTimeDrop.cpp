/*
 * Lets the user choose a date range, either by a named range or by two days. A name in
 * m_strCaption stands for the dates it yields: choosing a name sets both days, and changing a day
 * clears the name. m_bFilling separates the dialog's own updates from the user's. Confirming
 * leaves the result in m_strCaption, m_dtStart and m_dtEnd and reports it through m_fnClosePopup
 * before the dialog closes.
 */
#include "DlgTimeDrop.h"

#include "BtnTimeDrop.h"
#include "ControlsEx.h"
#include "DialogTemplate.h"

IMPLEMENT_DYNAMIC(CDlgTimeDrop, CDialogExMid)

namespace ui = loom::ui;

namespace {
// Drops the time of day, so that comparing two values compares days.
COleDateTime DayOnly(const COleDateTime& t) { return COleDateTime(t.GetYear(), t.GetMonth(), t.GetDay(), 0, 0, 0); }
}  // namespace

BEGIN_MESSAGE_MAP(CDlgTimeDrop, CDialogExMid)
  ON_LBN_SELCHANGE(IDC_TIMEDROP_NAMES, &CDlgTimeDrop::OnNameChanged)
  ON_NOTIFY(DTN_DATETIMECHANGE, IDC_TIMEDROP_START, &CDlgTimeDrop::OnDayChanged)
  ON_NOTIFY(DTN_DATETIMECHANGE, IDC_TIMEDROP_END, &CDlgTimeDrop::OnDayChanged)
END_MESSAGE_MAP()

CDlgTimeDrop::CDlgTimeDrop(CWnd* pParent) : CDialogExMid(IDD_TIME_DROP, pParent) {
  if (!ui::FindDialogTemplate(IDD_TIME_DROP)) {
    ui::RegisterDialogTemplate(
        {IDD_TIME_DROP,
         CString(u"选择日期范围"),
         200,
         150,
         ui::kPopupDialogStyle,
         0,
         CString(u"MS Shell Dlg"),
         9,
         {ui::ListBox(IDC_TIMEDROP_NAMES, 8, 8, 70, 134), ui::LText(u"开始日期：", IDC_STATIC, 86, 10, 50, 10),
          ui::Control(u"", IDC_TIMEDROP_START, ui::ControlClass::DateTimePicker, WS_TABSTOP, 86, 22, 106, 14),
          ui::LText(u"结束日期：", IDC_STATIC, 86, 44, 50, 10),
          ui::Control(u"", IDC_TIMEDROP_END, ui::ControlClass::DateTimePicker, WS_TABSTOP, 86, 56, 106, 14),
          ui::DefPushButton(u"确定", IDOK, 86, 128, 50, 14), ui::PushButton(u"取消", IDCANCEL, 142, 128, 50, 14)}});
  }
  m_bKeepCtrlValues = FALSE;
  // Taken once at construction; named ranges are worked out from this day even if the dialog stays
  // open past midnight.
  m_dtToday = DayOnly(COleDateTime::GetCurrentTime());
  m_dtStart = m_dtToday;
  m_dtEnd = m_dtToday;
}

BOOL CDlgTimeDrop::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  auto* names = static_cast<CListBox*>(GetDlgItem(IDC_TIMEDROP_NAMES));
  for (const CString& name : loom::controls::RangeNames()) names->AddString(name);
  // A named range wins over the stored dates, which are worked out afresh from today. Otherwise
  // m_dtStart and m_dtEnd are shown as they are.
  if (CBtnTimeDrop::IsRangeCaption(m_strCaption)) {
    ChooseName(m_strCaption);
  } else {
    m_bFilling = true;
    static_cast<CDateTimeCtrl*>(GetDlgItem(IDC_TIMEDROP_START))->SetTime(m_dtStart);
    static_cast<CDateTimeCtrl*>(GetDlgItem(IDC_TIMEDROP_END))->SetTime(m_dtEnd);
    m_bFilling = false;
  }
  return TRUE;
}

void CDlgTimeDrop::ChooseName(const CString& strName) {
  COleDateTime start, end;
  // An unknown name changes nothing, neither the fields nor the controls.
  if (!loom::controls::DateRangeOfName(strName, m_dtToday, start, end)) return;
  m_strCaption = strName;
  m_dtStart = start;
  m_dtEnd = end;
  // Before the window exists only the fields are set; OnInitDialog shows them later.
  if (!m_hWnd) return;
  // Without the flag, a change notice raised by SetTime would make OnDayChanged clear the name
  // just set.
  m_bFilling = true;
  static_cast<CListBox*>(GetDlgItem(IDC_TIMEDROP_NAMES))->SelectString(-1, strName);
  static_cast<CDateTimeCtrl*>(GetDlgItem(IDC_TIMEDROP_START))->SetTime(start);
  static_cast<CDateTimeCtrl*>(GetDlgItem(IDC_TIMEDROP_END))->SetTime(end);
  m_bFilling = false;
}

void CDlgTimeDrop::OnNameChanged() {
  auto* names = static_cast<CListBox*>(GetDlgItem(IDC_TIMEDROP_NAMES));
  const int sel = names->GetCurSel();
  if (sel < 0) return;
  CString name;
  names->GetText(sel, name);
  ChooseName(name);
}

void CDlgTimeDrop::OnDayChanged(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  if (m_bFilling) return;
  // A day changed by hand no longer belongs to a name. The new days are read from the pickers in
  // OnOK, not here.
  m_strCaption.Empty();
  static_cast<CListBox*>(GetDlgItem(IDC_TIMEDROP_NAMES))->SetCurSel(-1);
}

void CDlgTimeDrop::OnOK() {
  COleDateTime start, end;
  static_cast<CDateTimeCtrl*>(GetDlgItem(IDC_TIMEDROP_START))->GetTime(start);
  static_cast<CDateTimeCtrl*>(GetDlgItem(IDC_TIMEDROP_END))->GetTime(end);
  start = DayOnly(start);
  end = DayOnly(end);
  // A start of 10 May with an end of 3 May becomes 3 May to 10 May.
  if (end < start) std::swap(start, end);  // a range runs forwards
  // The name survives only if both days still equal those stored with it, so this test must come
  // before the fields are overwritten.
  if (m_strCaption.IsEmpty() || start != m_dtStart || end != m_dtEnd) m_strCaption.Empty();
  m_dtStart = start;
  m_dtEnd = end;
  // Called once the fields are final and before the base closes the dialog.
  if (m_fnClosePopup) m_fnClosePopup(TRUE, *this);
  CDialogExMid::OnOK();
}

void CDlgTimeDrop::OnCancel() {
  // Picking a name has already changed the fields, so the FALSE is what tells the receiver to
  // disregard them.
  if (m_fnClosePopup) m_fnClosePopup(FALSE, *this);
  CDialogExMid::OnCancel();
}
