// The application's tool windows by key (the material-and-weight window, the production details
// window, the send/receive statistics pop-up, the floating order-picture window and any other a
// page area registers) and the notice tip.
#include "DlgNotify.h"
#include "FrameWnd.h"
#include "LoomdeskApp.h"
#include "VisualTheme.h"

// ---- the tool windows by key -------------------------------------------------------------------

CToolWindowOwner<IToolWindow>& CLoomdeskApp::ToolWindow(const CString& key) {
  // The first use of a key adds an empty slot, which is filled at once below; later calls return
  // the same owner. Even a mere query through ToolWindow therefore leaves a slot with an owner
  // behind.
  ToolWindowSlot& slot = m_toolWindows[key];
  if (!slot.owner) {
    static const std::map<CString, const char*> names = {
        {kMaterialWindowKey, "the material window"},
        {kProductDetailsWindowKey, "the production details window"},
        {kStatisticsPopupKey, "the send/receive statistics pop-up"},
        {kOrderPictureWindowKey, "the order-picture window"},
    };
    const auto named = names.find(key);
    // The name is set before the owner is made and is kept in the slot, so the pointer from
    // c_str() outlives this call. Changing slot.name later would invalidate that pointer.
    slot.name = named != names.end() ? std::string(named->second) : "the tool window " + key.ToUtf8();
    slot.owner = std::make_unique<CToolWindowOwner<IToolWindow>>(slot.name.c_str(), ToolWindowMakerOf(key));
  }
  return *slot.owner;
}

BOOL CLoomdeskApp::ShowToolWindow(const CString& key, BOOL show) {
  // The material window takes its own path because it must also be given the remembered order.
  // ShowMaterialWindow in turn goes to the owner directly; calling back here would recurse without
  // end.
  if (key == kMaterialWindowKey) return ShowMaterialWindow(show);
  return ToolWindow(key).Show(show, AfxGetMainWnd());
}

// ---- the material-and-weight window ---------------------------------------------------------

BOOL CLoomdeskApp::ShowMaterialWindow(BOOL show) {
  CToolWindowOwner<IToolWindow>& owner = ToolWindow(kMaterialWindowKey);
  if (!owner.Show(show, AfxGetMainWnd())) return FALSE;
  auto* window = dynamic_cast<IMaterialWindow*>(owner.Existing());
  // An order chosen while no window existed reaches it here. A window without the IMaterialWindow
  // interface is still shown, just without an order.
  if (show && window) window->SetWeaveOrder(m_strMaterialOrder);
  return TRUE;
}

void CLoomdeskApp::SetMaterialWindowOrder(const CString& order) {
  // Stored before the window is looked up, so that without one the order waits for the next
  // ShowMaterialWindow(TRUE).
  m_strMaterialOrder = order;
  if (auto* window = dynamic_cast<IMaterialWindow*>(ToolWindow(kMaterialWindowKey).Existing()))
    window->SetWeaveOrder(order);
}

void CLoomdeskApp::RefreshFloatingWindows() {
  // The material window handles the change itself, while the notice tip and the template window
  // are passed to the theme function. Whichever of them does not exist is skipped.
  if (auto* window = dynamic_cast<IMaterialWindow*>(ToolWindow(kMaterialWindowKey).Existing()))
    window->OnChangeVisualManager();
  if (CToolDialog<CDlgNotifyTip>* tip = m_noticeTip.Existing()) loom::ui::ApplyVisualManagerChange(tip->Wnd());
  if (IToolWindow* library = ToolWindow(kPrintTemplateWindowKey).Existing())
    loom::ui::ApplyVisualManagerChange(library->Wnd());
}

// ---- the production-details tool window ---------------------------------------------------

BOOL CLoomdeskApp::ShowScheduleDetailsWindow(BOOL show) { return ShowToolWindow(kProductDetailsWindowKey, show); }

void CLoomdeskApp::SetScheduleDetailsOrder(const CString& order) {
  // Unlike the material order, this one is not remembered: without an existing window the call has
  // no effect.
  if (auto* window = dynamic_cast<IOrderToolWindow*>(ToolWindow(kProductDetailsWindowKey).Existing()))
    window->SetWeaveOrder(order);
}

// ---- the send/receive statistics pop-up ------------------------------------------------------

BOOL CLoomdeskApp::ShowSendReceiveSumWindow(BOOL show) { return ShowToolWindow(kStatisticsPopupKey, show); }

// ---- the floating order-picture window -------------------------------------------------------

IOrderPictureViewer* CLoomdeskApp::GetOrderPictureViewer() {
  // Null when there is no window or it does not implement IOrderPictureViewer; both callers below
  // test for it.
  return dynamic_cast<IOrderPictureViewer*>(ToolWindow(kOrderPictureWindowKey).Get());
}

BOOL CLoomdeskApp::ShowPictureWindow(BOOL show) { return ShowToolWindow(kOrderPictureWindowKey, show); }

void CLoomdeskApp::ShowOrderPicture(const CString& order) {
  // The setting decides just whether the window is brought up; the viewer is given the order
  // either way.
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
  // The window is obtained first, filled second and shown third, so the tip does not appear with
  // the previous notice. A null notice keeps the content it has.
  CDlgNotifyTip* tip = m_noticeTip.WithWindow(AfxGetMainWnd());
  if (!tip) return FALSE;
  if (notice) tip->SetNotice(*notice);
  if (!m_noticeTip.Show(TRUE, AfxGetMainWnd())) return FALSE;
  // Started after a successful show, so a tip that could not be shown starts no hiding.
  tip->StartAutoHide();
  return TRUE;
}

void CLoomdeskApp::ReleaseToolWindows() {
  m_noticeTip.Release();
  // These four go in a fixed order before the rest. ToolWindow adds a slot for a key not used so
  // far, which is why this runs before the loop over the map and not inside it.
  for (const CString key : {kOrderPictureWindowKey, kStatisticsPopupKey, kProductDetailsWindowKey, kMaterialWindowKey})
    ToolWindow(key).Release();
  // Reaches the windows registered under other keys. The four above are released a second time
  // here, so Release has to accept a repeated call.
  for (auto& [key, slot] : m_toolWindows) slot.owner->Release();
}
