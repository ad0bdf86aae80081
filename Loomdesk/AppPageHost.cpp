// The program's page host: the application object's values and calls, and the main frame's scale.
#include "FrameWnd.h"
#include "LoomdeskApp.h"
#include "MainFrm.h"
#include "OpenFunctionTab.h"
#include "PageHost.h"

namespace {

// Null when there is no main window or when it is of another class; the callers below test for
// this and then do nothing or use a fallback.
CMainFrame* MainFrame() { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }

// Passes the calls of IPageHost on to three targets: the application object, the main frame for
// the scale, help and page messages, and free functions for settings and tabs. It holds no state
// of its own beyond the reference to the application, which must outlive it.
class CAppPageHost final : public IPageHost {
 public:
  // The base is constructed before m_app, so its arguments are taken from the parameter and not
  // from the member.
  explicit CAppPageHost(CLoomdeskApp& app)
      : IPageHost(app.m_currentUser, app.g_factoryCode, app.m_ownFactory, app.g_processList, app.m_bProcessListChanged,
                  app.m_sysSet, app.m_bLiteMode, app.m_strDataRoot, app.m_strDlgPosIniPath, app.m_runReceiveType,
                  app.m_hScaleReceiver),
        m_app(app) {}

  BOOL RefreshProcessList() override { return m_app.RefreshProcessList(); }
  bool IsAdministrator() const override { return CMainFrame::IsAdministrator(); }
  int GetGlobalSettingInt(const CString& name, int defaultValue) override {
    // The leading colons are needed: without them the name would find this member again and the
    // call would never end.
    return ::GetGlobalSettingInt(name, defaultValue);
  }
  void ReloadGridFieldSet() override { m_app.ReloadGridFieldSet(); }
  const CMenuTree& GetMenuTree() const override { return m_app.m_menuTree; }
  void CopyUserDefinedFields(const CDBGridFieldSetList& fields, const CDBWeavingOrderRd& order,
                             CBCGPGridCtrl* grid) const override {
    m_app.CopyUserDefinedFields(fields, order, grid);
  }
  int CheckOrderApproval(const CString& order, CDBWeavingOrderRd& header, int bIncludeOA, int bIncludeFinished,
                         int showTip) override {
    return m_app.CheckOrderApproval(order, header, bIncludeOA, bIncludeFinished, showTip);
  }

  BOOL VerifyLoginPassword(const CString& text) const override { return m_app.VerifyLoginPassword(text); }
  void UpdateLoginPassword(const CString& text) override { m_app.UpdateLoginPassword(text); }
  void ShowHelpTip(UINT menuId) override {
    // The help command is read from the same frame that shows the tip, so both depend on one
    // successful cast.
    if (CMainFrame* frame = MainFrame()) frame->HelpTip(menuId, frame->m_nHelpCommand, FALSE);
  }

  void OpenScalePort() override {
    if (CMainFrame* frame = MainFrame()) frame->OpenScalePort();
  }
  void SetScaleDisplay(HWND hDisplay, const CString& text, const CString& unit) override {
    if (CMainFrame* frame = MainFrame()) frame->SetScaleDisplay(hDisplay, text, unit);
  }
  // Without a main frame the text comes back unconverted, so a caller always gets a value to go on
  // with.
  CString ConvertedWeight(const CString& value) const override {
    const CMainFrame* frame = MainFrame();
    return frame ? frame->ConvertedWeight(value) : value;
  }

  void SpeakText(const CString& text, BOOL async) override { m_app.SpeakText(text, async); }
  BOOL HasVoice() const override { return m_app.HasVoice(); }

  void OpenFunction(int nFunctionId, LPARAM extra) override {
    OpenFunctionTab(static_cast<WPARAM>(nFunctionId), extra);
  }
  void SendToOpenPages(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Without a main frame the message is dropped, and the caller is not told because the method
    // returns nothing.
    if (CMainFrame* frame = MainFrame()) frame->SendToPages(message, wParam, lParam);
  }

  BOOL ShowToolWindow(const CString& key, BOOL show) override { return m_app.ShowToolWindow(key, show); }
  void SetMaterialWindowOrder(const CString& order) override { m_app.SetMaterialWindowOrder(order); }
  void SetScheduleDetailsOrder(const CString& order) override { m_app.SetScheduleDetailsOrder(order); }
  void ShowOrderPicture(const CString& order) override { m_app.ShowOrderPicture(order); }
  void ShowOrderPictureEx(const CString& order, const CString& pictureFile, const CString& unused,
                          int orderId) override {
    m_app.ShowOrderPictureEx(order, pictureFile, unused, orderId);
  }

 private:
  CLoomdeskApp& m_app;
};

}  // namespace

// The host is built on the first call and the same object is returned from then on. Because it is
// a local static, theApp() is not needed until a page first asks for the host.
IPageHost& PageHost() {
  static CAppPageHost host(theApp());
  return host;
}
