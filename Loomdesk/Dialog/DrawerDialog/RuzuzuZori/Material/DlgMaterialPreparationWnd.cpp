/*
 * Hosts the material-preparation page in mode 0 as a child filling the whole window. It hands over
 * its orders, creates the page, and has the edited prices saved on closing and on destruction.
 */
#include "DlgMaterialPreparationWnd.h"

#include "DlgMaterialAndWeight.h"
#include "DlgMaterialPreparation.h"
#include "PageHost.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgMaterialPreparationWnd, CGridPopUp)

namespace ui = loom::ui;

BEGIN_MESSAGE_MAP(CDlgMaterialPreparationWnd, CGridPopUp)
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_MESSAGE(UM_MATERIAL_QUERY_ORDERS, &CDlgMaterialPreparationWnd::OnMaterialOrderQueried)
END_MESSAGE_MAP()

CDlgMaterialPreparationWnd::CDlgMaterialPreparationWnd(CWnd* pParent) : CGridPopUp(IDD, pParent) {
  RegisterPageTemplateOnce(IDD, 700, 360, {}, u"物料准备", ui::kPopupDialogStyle | WS_THICKFRAME);
  m_bKeepCtrlValues = FALSE;
  m_strPosName = u"CDlgMaterialPreparationWnd";
  SetPosIniFile(PageHost().m_strDlgPosIniPath, TRUE);
  SetSaveSize(TRUE);
}

// Defined where CDlgMaterialPreparation is complete, as deleting the page requires.
CDlgMaterialPreparationWnd::~CDlgMaterialPreparationWnd() = default;

BOOL CDlgMaterialPreparationWnd::OnInitDialog() {
  CGridPopUp::OnInitDialog();
  if (!m_pMaterialPage) m_pMaterialPage = std::make_unique<CDlgMaterialPreparation>(nullptr);
  // Set before Create, because the page loads its rows during creation.
  m_pMaterialPage->m_orderNos = m_vecOrders;
  m_pMaterialPage->m_mode = 0;
  m_pMaterialPage->Create(CDlgMaterialPreparation::IDD, this);
  m_pMaterialPage->ShowWindow(SW_SHOW);
  Layout();
  return TRUE;
}

void CDlgMaterialPreparationWnd::Layout() {
  if (!m_pMaterialPage || !m_pMaterialPage->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  m_pMaterialPage->MoveWindow(client.left, client.top, client.Width(), client.Height());
}

void CDlgMaterialPreparationWnd::OnClose() {
  // Saves before the base closes the window; OnDestroy then posts only prices that were refused.
  if (m_pMaterialPage && m_pMaterialPage->GetSafeHwnd()) m_pMaterialPage->OnClose();
  CGridPopUp::OnClose();
}

// WM_DESTROY reaches a parent before its children, so the page's window still exists here.
void CDlgMaterialPreparationWnd::OnDestroy() {
  // A window ended without its close still saves the prices edited on its page.
  if (m_pMaterialPage && m_pMaterialPage->GetSafeHwnd()) m_pMaterialPage->SavePendingPrices();
  CGridPopUp::OnDestroy();
}

LRESULT CDlgMaterialPreparationWnd::OnMaterialOrderQueried(WPARAM, LPARAM lParam) {
  // Called only to free the posted string; the order itself is not needed here.
  TakeQueriedOrder(lParam);
  return 0;
}
