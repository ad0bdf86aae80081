// The application's material-and-weight window: made on first show, then shown or hidden, and
// kept informed of the order the order search selected.
#include <glog/logging.h>

#include "LoomdeskApp.h"
#include "FrameWnd.h"

// Hiding a window that was never made counts as success and makes nothing; a window is built on
// the first show.
BOOL CLoomdeskApp::ShowMaterialWindow(BOOL show) {
  if (!m_pMaterialWindow) {
    if (!show) return TRUE;
    if (!m_fnMakeMaterialWindow) {
      LOG(WARNING) << "the material window is not built into this program";
      return FALSE;
    }
    // The new window stays local until CreateWnd succeeds, so a failed attempt leaves
    // m_pMaterialWindow null and the next show tries again.
    auto window = m_fnMakeMaterialWindow();
    if (!window || !window->CreateWnd(AfxGetMainWnd())) {
      LOG(ERROR) << "the material window could not be created";
      return FALSE;
    }
    m_pMaterialWindow = std::move(window);
  }
  m_pMaterialWindow->Wnd().ShowWindow(show ? SW_SHOW : SW_HIDE);
  if (show) m_pMaterialWindow->SetWeaveOrder(m_strMaterialOrder);
  return TRUE;
}

// The order is remembered even without a window; the next show hands it over.
void CLoomdeskApp::SetMaterialOrder(const CString& order) {
  m_strMaterialOrder = order;
  if (m_pMaterialWindow) m_pMaterialWindow->SetWeaveOrder(order);
}

void CLoomdeskApp::RelayVisualManagerChange() {
  if (m_pMaterialWindow) m_pMaterialWindow->OnChangeVisualManager();
}

// The window handle goes first, while the object that owns it still exists.
void CLoomdeskApp::DestroyMaterialWindow() {
  if (m_pMaterialWindow && m_pMaterialWindow->Wnd().GetSafeHwnd()) m_pMaterialWindow->Wnd().DestroyWindow();
  m_pMaterialWindow.reset();
}
