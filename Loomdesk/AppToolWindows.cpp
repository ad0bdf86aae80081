// The application's tool windows: the material-and-weight window, the production details window,
// the send/receive statistics pop-up, the floating order-picture window and the notice tip.
#include "DlgNotify.h"
#include "FrameWnd.h"
#include "LoomdeskApp.h"
#include "VisualTheme.h"

// ---- the material-and-weight window ---------------------------------------------------------

BOOL CLoomdeskApp::ShowMaterialWindow(BOOL show) {
  if (!m_materialWindow.Show(show, AfxGetMainWnd())) return FALSE;
  IMaterialWindow* window = m_materialWindow.Existing();
  if (show && window) window->SetWeaveOrder(m_strMaterialOrder);
  return TRUE;
}

void CLoomdeskApp::SetMaterialOrder(const CString& order) {
  m_strMaterialOrder = order;
  if (IMaterialWindow* window = m_materialWindow.Existing()) window->SetWeaveOrder(order);
}

void CLoomdeskApp::RelayVisualManagerChange() {
  if (IMaterialWindow* window = m_materialWindow.Existing()) window->OnChangeVisualManager();
  if (CToolDialog<CDlgNotifyTip>* tip = m_noticeTip.Existing()) loom::ui::ApplyVisualManagerChange(tip->Wnd());
}

// ---- the production-details tool window ---------------------------------------------------

BOOL CLoomdeskApp::ShowProductDetailsWindow(BOOL show) { return m_productDetailsWindow.Show(show, AfxGetMainWnd()); }

void CLoomdeskApp::SetProductDetailsOrder(const CString& order) {
  IToolWindow* window = m_productDetailsWindow.Existing();
  if (window && m_productDetailsMaker.setOrder) m_productDetailsMaker.setOrder(window->Wnd(), order);
}

// ---- the send/receive statistics pop-up ------------------------------------------------------

BOOL CLoomdeskApp::ShowStatisticsPopup(BOOL show) { return m_statisticsWindow.Show(show, AfxGetMainWnd()); }

// ---- the floating order-picture window -------------------------------------------------------

IOrderPictureViewer* CLoomdeskApp::GetOrderPictureViewer() { return m_pictureWindow.Get(); }

BOOL CLoomdeskApp::ShowPictureWindow(BOOL show) { return m_pictureWindow.Show(show, AfxGetMainWnd()); }

void CLoomdeskApp::ShowOrderPicture(const CString& order) {
  if (m_sysSet.SYS_ShowPic) ShowPictureWindow(TRUE);
  if (IOrderPictureViewer* viewer = GetOrderPictureViewer()) viewer->ShowPicture(order);
}

void CLoomdeskApp::ShowOrderPictureEx(const CString& order, const CString& pictureFile, const CString& unused,
                                      int orderId) {
  if (m_sysSet.SYS_ShowPic) ShowPictureWindow(TRUE);
  if (IOrderPictureViewer* viewer = GetOrderPictureViewer()) viewer->ShowPictures(order, pictureFile, unused, orderId);
}

// ---- the notice tip ----------------------------------------------------------------------

std::unique_ptr<CToolDialog<CDlgNotifyTip>> CLoomdeskApp::MakeNoticeTip() {
  return std::make_unique<CToolDialog<CDlgNotifyTip>>();
}

CDlgNotifyTip* CLoomdeskApp::GetNoticeTip() const { return m_noticeTip.Current(); }

BOOL CLoomdeskApp::ShowNoticeTip(BOOL show, const CDBSysNotices* notice) {
  if (!show) return m_noticeTip.Show(FALSE, nullptr);
  CDlgNotifyTip* tip = m_noticeTip.WithWindow(AfxGetMainWnd());
  if (!tip) return FALSE;
  if (notice) tip->SetNotice(*notice);
  if (!m_noticeTip.Show(TRUE, AfxGetMainWnd())) return FALSE;
  tip->StartAutoHide();
  return TRUE;
}

void CLoomdeskApp::ReleaseToolWindows() {
  m_noticeTip.Release();
  m_pictureWindow.Release();
  m_statisticsWindow.Release();
  m_productDetailsWindow.Release();
  m_materialWindow.Release();
}
