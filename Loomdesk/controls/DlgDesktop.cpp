/*
 * Shows a tip as two nested windows: a topmost alert that draws the caption and runs the closing
 * timer, and a content dialog below it that draws the text. A click on the content is sent to the
 * main window with the tip's two values, while a click on the alert's own area closes it. Open
 * alerts are kept in one shared list, which they leave when destroyed.
 */
#include "DlgDesktop.h"

#include <algorithm>

#include <glog/logging.h>

#include "DialogTemplate.h"
#include "Gdi.h"

IMPLEMENT_DYNCREATE(CDlgDesktop, CDialogExMid)
IMPLEMENT_DYNAMIC(CMFCDesktopAlertMid, CWnd)

namespace {

constexpr UINT_PTR kCloseTimer = 1;
constexpr int kTipWidth = 300;
constexpr int kTipHeight = 80;

std::vector<CMFCDesktopAlertMid*>& Alerts() {
  static std::vector<CMFCDesktopAlertMid*> alerts;
  return alerts;
}

void RegisterDesktopTemplate() {
  if (loom::ui::FindDialogTemplate(IDD_DESKTOP_TIP)) return;
  loom::ui::RegisterDialogTemplate(
      {IDD_DESKTOP_TIP, CString(), 100, 30, loom::ui::kChildDialogStyle, 0, CString(u"MS Shell Dlg"), 9, {}});
}

}  // namespace

// ---- content --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgDesktop, CDialogExMid)
  ON_WM_PAINT()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CDlgDesktop::CDlgDesktop() : CDialogExMid(IDD_DESKTOP_TIP, nullptr) {
  // Registered here because the alert's Create makes the content object first and looks up its
  // template afterwards.
  RegisterDesktopTemplate();
  m_bKeepCtrlValues = FALSE;
}

// Levels other than 0 and 1, negative ones included, give 2. OnPaint indexes its band table with
// this result unclamped, so a further level needs an entry in both colour tables.
int CDlgDesktop::BackgroundIndex() const { return m_nLevel == 0 ? 0 : m_nLevel == 1 ? 1 : 2; }

COLORREF CDlgDesktop::BackgroundColour(int index) {
  static const COLORREF backgrounds[] = {RGB(0xE8, 0xF3, 0xFF), RGB(0xFF, 0xF6, 0xDC), RGB(0xFF, 0xE4, 0xE1)};
  return backgrounds[std::clamp(index, 0, 2)];
}

void CDlgDesktop::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  const int index = BackgroundIndex();
  dc.FillSolidRect(&client, BackgroundColour(index));
  // A band on the left in the level's strong colour.
  static const COLORREF bands[] = {RGB(0x2E, 0x86, 0xDE), RGB(0xF0, 0xA2, 0x02), RGB(0xD6, 0x30, 0x31)};
  CRect band(client.left, client.top, client.left + 6, client.bottom);
  dc.FillSolidRect(&band, bands[index]);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(m_clrText);
  CRect text(client.left + 16, client.top + 8, client.right - 8, client.bottom - 8);
  dc.DrawText(m_strText, &text, DT_LEFT | DT_WORDBREAK);
}

void CDlgDesktop::OnLButtonUp(UINT, CPoint) {
  // SendMessage returns only after the main window has handled the click.
  if (m_hMainWnd) ::SendMessage(m_hMainWnd, UM_TIP_CLICKED, m_wClick, m_lClick);
}

// ---- alert window ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMFCDesktopAlertMid, CWnd)
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CMFCDesktopAlertMid::CMFCDesktopAlertMid() = default;

// Erasing an entry that PostNcDestroy has already removed does nothing.
CMFCDesktopAlertMid::~CMFCDesktopAlertMid() { std::erase(Alerts(), this); }

const std::vector<CMFCDesktopAlertMid*>& CMFCDesktopAlertMid::OpenAlerts() { return Alerts(); }

BOOL CMFCDesktopAlertMid::Create(CWnd* pOwner, UINT nIDDlg, HMENU, CPoint ptPos, CRuntimeClass* pRTIDlgBar) {
  if (!pRTIDlgBar) return FALSE;
  CObject* object = pRTIDlgBar->CreateObject();
  auto* content = dynamic_cast<CDialog*>(object);
  if (!content || !loom::ui::FindDialogTemplate(nIDDlg)) {
    // Until m_pContent takes it over, the new object belongs to this function; deleting null is
    // harmless when nothing was created.
    delete object;
    return FALSE;
  }
  m_pContent.reset(content);
  // The caption adds to the content height: 80 + 24 = 104 pixels, or 96 with the small caption.
  // SetSmallCaption therefore has to be called before Create.
  const CRect rect(ptPos.x, ptPos.y, ptPos.x + kTipWidth, ptPos.y + kTipHeight + CaptionHeight());
  if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, nullptr, WS_POPUP, rect, pOwner, 0)) return FALSE;
  if (pOwner) SetOwner(pOwner);
  Alerts().push_back(this);
  // A content failure is only logged: the alert still opens and Create returns TRUE.
  if (!m_pContent->Create(nIDDlg, this)) LOG(ERROR) << "tip content " << nIDDlg << " could not be created";
  if (m_pContent->m_hWnd) m_pContent->MoveWindow(0, CaptionHeight(), kTipWidth, kTipHeight);
  if (m_pContent->m_hWnd) m_pContent->ShowWindow(SW_SHOW);
  // The time is read just once here; zero or less sets no timer, and the alert stays until it is
  // clicked or destroyed.
  if (m_nAutoCloseMs > 0) SetTimer(kCloseTimer, static_cast<UINT>(m_nAutoCloseMs));
  // Shown without activation, so the tip does not take the keyboard focus from the user's work.
  ShowWindow(SW_SHOWNOACTIVATE);
  return TRUE;
}

void CMFCDesktopAlertMid::OnPaint() {
  CPaintDC dc(this);
  CRect caption;
  GetClientRect(&caption);
  caption.bottom = caption.top + CaptionHeight();
  dc.FillSolidRect(&caption, RGB(0x3C, 0x6E, 0xA8));
  CString title;
  GetWindowText(title);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(255, 255, 255));
  CRect text = caption;
  text.left += 8;
  dc.DrawText(title, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void CMFCDesktopAlertMid::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kCloseTimer) return;
  KillTimer(kCloseTimer);
  // Destroying the window ends in PostNcDestroy, which deletes this object, so no member may be
  // touched after this call.
  DestroyWindow();
}

void CMFCDesktopAlertMid::OnLButtonUp(UINT, CPoint) { DestroyWindow(); }

void CMFCDesktopAlertMid::PostNcDestroy() {
  std::erase(Alerts(), this);
  // Requires the alert to have been allocated with new.
  delete this;
}
