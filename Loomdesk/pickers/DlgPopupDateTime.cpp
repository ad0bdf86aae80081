/*
 * Shows a month calendar in a small dialog and hands the picked day back as text through
 * ClosePopupDlg. The constructor registers the dialog template and takes the current time as the
 * starting day. OnInitDialog then creates the calendar over a placeholder static, selects m_date
 * and enlarges the dialog if the month needs more room. OK and Clear both close as accepted and
 * differ only in the text they pass.
 */
#include "DlgPopupDateTime.h"

#include <algorithm>

#include "DialogTemplate.h"

namespace ui = loom::ui;

IMPLEMENT_DYNCREATE(CDlgPopupDateTime, CBCGPDialog)

BEGIN_MESSAGE_MAP(CDlgPopupDateTime, CBCGPDialog)
  ON_BN_CLICKED(IDC_POPUP_DATETIME_CLEAR, &CDlgPopupDateTime::OnClear)
END_MESSAGE_MAP()

namespace {

void RegisterTemplate() {
  if (ui::FindDialogTemplate(IDD_POPUP_DATETIME)) return;
  ui::RegisterDialogTemplate(
      {IDD_POPUP_DATETIME,
       CString(),
       137,
       132,
       ui::kChildDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       9,
       {ui::LText(u"", IDC_POPUP_DATETIME_AREA, 7, 7, 123, 100), ui::DefPushButton(u"确定", IDOK, 83, 111, 47, 14),
        ui::PushButton(u"清空", IDC_POPUP_DATETIME_CLEAR, 29, 111, 47, 14)}});
}

}  // namespace

CDlgPopupDateTime::CDlgPopupDateTime(CWnd* pParent)
    : CBCGPDialog(IDD_POPUP_DATETIME, pParent), m_date(COleDateTime::GetCurrentTime()) {
  RegisterTemplate();
  EnableVisualManagerStyle(TRUE, FALSE);
}

CDlgPopupDateTime::~CDlgPopupDateTime() = default;

void CDlgPopupDateTime::DoDataExchange(CDataExchange* pDX) {
  CBCGPDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_POPUP_DATETIME_AREA, m_stCalendarArea);
  DDX_Control(pDX, IDC_POPUP_DATETIME_CLEAR, m_btnClear);
  DDX_Control(pDX, IDOK, m_btnOK);
}

BOOL CDlgPopupDateTime::OnInitDialog() {
  CBCGPDialog::OnInitDialog();
  CRect rect;
  m_stCalendarArea.GetWindowRect(&rect);
  ScreenToClient(&rect);
  m_calendar.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, rect, this, IDC_POPUP_DATETIME_CALENDAR);
  m_calendar.SetCurSel(m_date);

  // A font that needs a bigger month than the template gives grows the calendar, the buttons and the dialog.
  CRect minimum;
  // A failed size query leaves an empty rectangle, so both growth amounts become 0 and the
  // template layout stands.
  if (!m_calendar.GetMinReqRect(&minimum)) minimum.SetRectEmpty();
  // Growth only, never shrinking: a month needing 250 x 180 over a 220 x 190 placeholder gives dx
  // 30 and dy 0.
  const int dx = std::max(minimum.Width() - rect.Width(), 0);
  const int dy = std::max(minimum.Height() - rect.Height(), 0);
  rect.right += dx;
  rect.bottom += dy;
  m_calendar.MoveWindow(&rect);
  for (CWnd* button : {static_cast<CWnd*>(&m_btnClear), static_cast<CWnd*>(&m_btnOK)}) {
    CRect place;
    button->GetWindowRect(&place);
    ScreenToClient(&place);
    place.OffsetRect(0, dy);
    button->MoveWindow(&place);
  }
  CRect window;
  GetWindowRect(&window);
  SetWindowPos(nullptr, 0, 0, window.Width() + dx, window.Height() + dy, SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

void CDlgPopupDateTime::OnOK() {
  COleDateTime day;
  // Falls back on m_date when the calendar reports no selection, so an accepted close from here
  // always carries a day.
  if (!m_calendar.GetCurSel(day)) day = m_date;
  ClosePopupDlg(day.Format(u"%Y-%m-%d"), TRUE, 0);
}

void CDlgPopupDateTime::OnClear() { ClosePopupDlg(u"", TRUE, 0); }
