/*
 * Runs a modeless progress box that its owner drives. Create builds a template from the
 * parameters, OnInitDialog sets up the bar, and the owner then calls SetPos or StepIt and watches
 * m_bCancelled. The parent may be disabled meanwhile; either OnCancel or the destructor enables it
 * again.
 */
#include "BCGPProgressDlg.h"

#include <algorithm>

#include "ControlsEx.h"
#include "DialogTemplate.h"
#include "Gdi.h"

IMPLEMENT_DYNAMIC(CBCGPProgressDlg, CDialog)

BEGIN_MESSAGE_MAP(CBCGPProgressDlg, CDialog)
  ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
// Dialog units below the header band: the band is given in pixels, about two pixels a unit.
int HeaderUnits(const CBCGPProgressDlgParams& params) { return (std::max(0, params.m_nHeaderHeight) + 1) / 2; }

// Lays the controls out below the header, adding room for the bar when it is shown. A header of 60
// pixels gives top 30; with a bar the box is 58 + 30 + 16 = 104 units high, with the message at
// 42, the bar at 58 and the button at 80.
loom::ui::DialogTemplate ProgressTemplate(const CBCGPProgressDlgParams& params) {
  using namespace loom::ui;
  const int top = HeaderUnits(params);
  const int bar = params.m_bShowProgress ? 16 : 0;
  DialogTemplate t{0,
                   params.m_strCaption,
                   186,
                   58 + top + bar,
                   DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_BORDER,
                   0,
                   CString(u"MS Shell Dlg"),
                   9,
                   {}};
  t.controls.push_back(CText(params.m_strMessage, IDC_BCGP_PROGRESS_MESSAGE, 8, top + 12, 170, 12));
  if (params.m_bShowProgress)
    t.controls.push_back(Control(u"", IDC_BCGP_PROGRESS_BAR, ControlClass::Progress, WS_BORDER, 8, top + 28, 170, 10));
  if (params.m_bShowCancel) t.controls.push_back(PushButton(u"取消", IDCANCEL, 68, top + bar + 34, 50, 14));
  return t;
}
}  // namespace

CBCGPProgressDlg::~CBCGPProgressDlg() {
  if (!m_hWnd) return;
  // Enabled before the box is destroyed, so that activation can go back to the parent. After a
  // cancel OnCancel has already done this.
  if (m_params.m_bDisableParentWnd && !m_bCancelled && m_pParentWnd && m_pParentWnd->GetSafeHwnd())
    m_pParentWnd->EnableWindow(TRUE);
  DestroyWindow();
}

BOOL CBCGPProgressDlg::Create(const CBCGPProgressDlgParams& params, CWnd* pParentWnd) {
  if (m_hWnd) return FALSE;
  // Must come before CreateIndirect, which leads to OnInitDialog, and that reads m_params.
  m_params = params;
  m_bCancelled = FALSE;
  if (!CreateIndirect(ProgressTemplate(params), pParentWnd)) return FALSE;
  if (pParentWnd && pParentWnd->GetSafeHwnd()) CenterWindow(pParentWnd);
  // Left until the box exists, so a failed creation does not leave the parent disabled.
  if (params.m_bDisableParentWnd && pParentWnd && pParentWnd->GetSafeHwnd()) pParentWnd->EnableWindow(FALSE);
  ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CBCGPProgressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_params.m_strCaption);
  m_nPos = m_params.m_nRangeMin;
  // Null when the template was built without a bar.
  if (auto* bar = static_cast<CProgressCtrl*>(GetDlgItem(IDC_BCGP_PROGRESS_BAR))) {
    bar->SetRange32(m_params.m_nRangeMin, m_params.m_nRangeMax);
    bar->SetStep(m_params.m_nStep);
    bar->SetPos(m_nPos);
  }
  ShowPercentage();
  return TRUE;
}

void CBCGPProgressDlg::SetPos(int nPos) {
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow; a reversed range holds the position at its minimum.
  m_nPos = std::clamp(nPos, m_params.m_nRangeMin, std::max(m_params.m_nRangeMin, m_params.m_nRangeMax));
  if (!m_hWnd) return;
  if (auto* bar = static_cast<CProgressCtrl*>(GetDlgItem(IDC_BCGP_PROGRESS_BAR))) bar->SetPos(m_nPos);
  ShowPercentage();
}

void CBCGPProgressDlg::StepIt() { SetPos(m_nPos + m_params.m_nStep); }

// Writes into the message control, so the percentage replaces the message text. In a range of 10
// to 60, position 35 gives 25 * 100 / 50 = 50%. Fractions are cut off, and an empty range shows
// 0%.
void CBCGPProgressDlg::ShowPercentage() {
  if (!m_hWnd || !m_params.m_bShowProgress || !m_params.m_bShowPercentage) return;
  const int span = m_params.m_nRangeMax - m_params.m_nRangeMin;
  CString text;
  text.Format(u"%d%%", span > 0 ? (m_nPos - m_params.m_nRangeMin) * 100 / span : 0);
  SetDlgItemText(IDC_BCGP_PROGRESS_MESSAGE, text);
}

void CBCGPProgressDlg::OnPaint() {
  CPaintDC dc(this);
  if (m_params.m_nHeaderHeight <= 0) return;
  CRect client;
  GetClientRect(&client);
  OnDrawHeader(&dc, CRect(client.left, client.top, client.right, client.top + m_params.m_nHeaderHeight));
}

void CBCGPProgressDlg::OnDrawHeader(CDC* pDC, CRect rect) { pDC->FillSolidRect(&rect, RGB(255, 255, 255)); }

void CBCGPProgressDlg::EnableVisualManagerStyle(BOOL bEnable, BOOL, const void*) { m_bVisualManagerStyle = bEnable; }

void CBCGPProgressDlg::SetMessage(const CString& strMessage) {
  m_params.m_strMessage = strMessage;
  // Shown until the next SetPos, if percentages are on.
  if (m_hWnd) SetDlgItemText(IDC_BCGP_PROGRESS_MESSAGE, strMessage);
}

// Does not call the base class, so the window stays open after a cancel. The parent is enabled at
// once, without waiting for the owner to notice.
void CBCGPProgressDlg::OnCancel() {
  // The owner destroys the box when it sees the mark.
  m_bCancelled = TRUE;
  if (m_params.m_bDisableParentWnd && m_pParentWnd && m_pParentWnd->GetSafeHwnd()) m_pParentWnd->EnableWindow(TRUE);
}
