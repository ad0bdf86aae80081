#include "DlgMaterialPreparationWnd.h"

#include "DlgMaterialAndWeight.h"
#include "DlgMaterialPreparation.h"
#include "PageHost.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgMaterialPreparationWnd, CDialogExMid)

namespace ui = loom::ui;

BEGIN_MESSAGE_MAP(CDlgMaterialPreparationWnd, CDialogExMid)
  ON_WM_SIZE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_MESSAGE(UM_MATERIAL_QUERY_ORDERS, &CDlgMaterialPreparationWnd::OnMaterialOrderQueried)
END_MESSAGE_MAP()

CDlgMaterialPreparationWnd::CDlgMaterialPreparationWnd(CWnd* pParent) : CDialogExMid(IDD, pParent) {
  RegisterPageTemplateOnce(IDD, 700, 360, {}, u"物料准备", ui::kPopupDialogStyle | WS_THICKFRAME);
  m_bKeepCtrlValues = FALSE;
  m_strPosName = u"CDlgMaterialPreparationWnd";
  SetPosIniFile(PageHost().m_strDlgPosIniPath, TRUE);
  SetSaveSize(TRUE);
}

CDlgMaterialPreparationWnd::~CDlgMaterialPreparationWnd() = default;

BOOL CDlgMaterialPreparationWnd::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  if (!m_pMaterialPage) m_pMaterialPage = std::make_unique<CDlgMaterialPreparation>(nullptr);
  m_pMaterialPage->m_orderNos = m_vecOrders;
  m_pMaterialPage->m_mode = 0;
  m_pMaterialPage->Create(CDlgMaterialPreparation::IDD, this);
  m_pMaterialPage->ShowWindow(SW_SHOW);
  PlacePage();
  return TRUE;
}

void CDlgMaterialPreparationWnd::PlacePage() {
  if (!m_pMaterialPage || !m_pMaterialPage->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  m_pMaterialPage->MoveWindow(client.left, client.top, client.Width(), client.Height());
}

void CDlgMaterialPreparationWnd::OnSize(UINT nType, int cx, int cy) {
  CDialogExMid::OnSize(nType, cx, cy);
  PlacePage();
}

void CDlgMaterialPreparationWnd::OnClose() {
  if (m_pMaterialPage && m_pMaterialPage->GetSafeHwnd()) m_pMaterialPage->OnClose();
  CDialogExMid::OnClose();
}

void CDlgMaterialPreparationWnd::OnDestroy() {
  // A window ended without its close still saves the prices edited on its page.
  if (m_pMaterialPage && m_pMaterialPage->GetSafeHwnd()) m_pMaterialPage->SavePendingPrices();
  CDialogExMid::OnDestroy();
}

LRESULT CDlgMaterialPreparationWnd::OnMaterialOrderQueried(WPARAM, LPARAM lParam) {
  TakeQueriedOrder(lParam);
  return 0;
}
