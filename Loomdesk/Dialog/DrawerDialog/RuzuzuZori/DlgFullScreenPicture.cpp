/*
 * Fills the primary screen with one picture and closes on Escape or a left click.
 */
#include "DlgFullScreenPicture.h"

#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgFullScreenPicture, CDialogExMid)

namespace ui = loom::ui;

BEGIN_MESSAGE_MAP(CDlgFullScreenPicture, CDialogExMid)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgFullScreenPicture::CDlgFullScreenPicture(const CString& path, CWnd* pParent)
    : CDialogExMid(IDD, pParent), m_strPath(path) {
  RegisterPageTemplateOnce(IDD, 400, 300, {}, CString(), WS_POPUP | WS_VISIBLE);
}

CDlgFullScreenPicture::~CDlgFullScreenPicture() = default;

BOOL CDlgFullScreenPicture::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  m_bDragByClient = FALSE;
  const CRect screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  m_view.Create(CRect(CPoint(0, 0), screen.Size()), this, IDC_VIEW);
  m_view.m_bHideScrollBars = TRUE;
  auto dib = std::make_unique<CDib>();
  // m_dib owns the picture and the view only borrows the pointer, so the two must change together.
  // On a failed load both stay unset.
  if (dib->LoadImageFile(m_strPath)) {
    m_dib = std::move(dib);
    m_view.m_pDib = m_dib.get();
  }
  // Moved last: the resulting OnSize fits the picture only if view and picture are already there.
  MoveWindow(&screen);
  return TRUE;
}

void CDlgFullScreenPicture::OnSize(UINT nType, int cx, int cy) {
  CDialogExMid::OnSize(nType, cx, cy);
  if (!m_view.GetSafeHwnd()) return;
  m_view.MoveWindow(0, 0, cx, cy);
  if (m_view.m_pDib) m_view.FitToWindow();
}

BOOL CDlgFullScreenPicture::PreTranslateMessage(MSG* pMsg) {
  // Handled before dispatch, since the view covers the dialog and would receive the click itself.
  if ((pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) || pMsg->message == WM_LBUTTONDOWN) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  return CDialogExMid::PreTranslateMessage(pMsg);
}
