/*
 * Hosts a management page in a resizable pop-up: SetPageKind, called before the dialog opens,
 * selects the page, OnInitDialog creates it as a child, and FitPage stretches it over the client
 * area then and after each resize.
 */
#include "DlgPopUpMgn.h"

#include "DlgTabFaDanFangMgn.h"
#include "PageHost.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgPopUpMgn, CDialogExMid)

namespace ui = loom::ui;

BEGIN_MESSAGE_MAP(CDlgPopUpMgn, CDialogExMid)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgPopUpMgn::CDlgPopUpMgn(CWnd* pParent) : CDialogExMid(IDD, pParent) {
  RegisterPageTemplateOnce(IDD, 560, 340, {}, CString(u"管理统一界面"), ui::kPopupDialogStyle | WS_THICKFRAME);
  SetPosIniFile(PageHost().m_strDlgPosIniPath, TRUE);
  SetSaveSize(TRUE);
}

CDlgPopUpMgn::~CDlgPopUpMgn() {
  // The page's window has to go before the unique_ptr deletes its object.
  if (m_pPage && m_pPage->GetSafeHwnd()) m_pPage->DestroyWindow();
}

void CDlgPopUpMgn::SetPageKind(int kind) {
  m_nKind = kind;
  m_strPosName = u"CDlgTabFaDanFangMgn";
  m_strCaption = kind == 1 ? CString(u"发单方管理") : CString();
}

BOOL CDlgPopUpMgn::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  SetWindowText(m_strCaption);
  if (m_pPage && m_pPage->GetSafeHwnd()) m_pPage->DestroyWindow();
  m_pPage.reset();
  if (m_nKind == 1) {
    m_pPage = std::make_unique<CDlgTabFaDanFangMgn>(nullptr);
    m_pPage->Create(CDlgTabFaDanFangMgn::IDD, this);
    m_pPage->ShowWindow(SW_SHOW);
  }
  FitPage();
  return FALSE;
}

void CDlgPopUpMgn::FitPage() {
  // WM_SIZE can arrive before the page is created, and kinds other than 1 have no page.
  if (!m_pPage || !m_pPage->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  m_pPage->MoveWindow(&client);
}

void CDlgPopUpMgn::OnSize(UINT nType, int cx, int cy) {
  CDialogExMid::OnSize(nType, cx, cy);
  FitPage();
}
