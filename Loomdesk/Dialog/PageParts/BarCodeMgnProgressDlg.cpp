/*
 * Opens the platform's progress box with one step per item of nCount and paints the header band
 * itself.
 */
#include "BarCodeMgnProgressDlg.h"

#include "Gdi.h"

std::unique_ptr<CBarCodeMgnProgressDlg> g_pBarCodeProgressDlg;

namespace {
constexpr int kHeaderHeight = 30;
}  // namespace

CBarCodeMgnProgressDlg::~CBarCodeMgnProgressDlg() = default;

BOOL CBarCodeMgnProgressDlg::CreateProgress(int nCount, CWnd* pParent) {
  m_nUpper = nCount;
  CBCGPProgressDlgParams params;
  params.m_strCaption = u"打印中";
  params.m_bShowCancel = FALSE;
  params.m_bShowProgress = TRUE;
  params.m_nRangeMin = 0;
  params.m_nRangeMax = nCount;
  params.m_nStep = 1;
  params.m_nHeaderHeight = kHeaderHeight;
  EnableDragClientArea(TRUE);
  return Create(params, pParent);
}

void CBarCodeMgnProgressDlg::OnDrawHeader(CDC* pDC, CRect rect) {
  pDC->FillSolidRect(&rect, RGB(255, 255, 255));
  // The grey line lies one pixel above rect.bottom, which is itself outside the rectangle.
  pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, RGB(200, 200, 200));
  CRect text = rect;
  // Leaves 10 pixels free on the left and right; longer text ends in an ellipsis, and DT_NOPREFIX
  // keeps an & as typed.
  text.DeflateRect(10, 0);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(0, 0, 0));
  pDC->DrawText(m_strHeaderText, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}
