/*
 * Ties the logged-in user to the main frame and the shared navigation context, then puts the
 * document and tab view into the frame. PrepareFrame installs callbacks and must run before
 * OpenDocument, because the view's first update reads the context. Some callbacks capture this
 * object, so it must outlive their use.
 */
#include "LoomdeskDocTemplate.h"
#include "GlobalSettingKeys.h"

#include <glog/logging.h>

#include "DBGlobalSet.h"
#include "LoomdeskApp.h"
#include "LoomdeskDoc.h"
#include "LoomdeskView.h"
#include "MainFrm.h"
#include "NavigationContext.h"
#include "NavigationEntry.h"
#include "WizardsDlg.h"

namespace {
constexpr UINT kViewId = 0xE900;  // the first pane of a frame
}

CLoomdeskDocTemplate::CLoomdeskDocTemplate(CMainFrame& frame) : m_frame(frame) {}

CLoomdeskDocTemplate::~CLoomdeskDocTemplate() {
  // The view is destroyed after this body, so the frame must drop its pointer first.
  if (m_frame.GetSafeHwnd() && m_frame.GetActiveView() == m_pView.get()) m_frame.SetActiveView(nullptr);
  // Callbacks that captured this object would dangle if they stayed in the shared context.
  GetNavigationContext() = NavigationContext{};
}

void CLoomdeskDocTemplate::PrepareFrame(const CDBPersonInfoData& user, bool bLiteMode) {
  m_user.Copy(user);
  m_frame.SetNavigationPaneFactory([] { return std::make_unique<CWizardsPane>(); });
  m_frame.SetNavigationLookup([](UINT menuId, CNavigationTarget& target) {
    return LookupNavigationTarget(GetAppNavigationList(), menuId, target) != FALSE;
  });
  m_frame.SetPermissionCheck([](int featureId) { return NavHasPermission(featureId); });

  NavigationContext& context = GetNavigationContext();
  context = NavigationContext{};
  context.bLiteMode = bLiteMode;
  context.hasPermission = [this](int featureId) { return m_user.HasPermission(featureId) != FALSE; };
  context.simplifiedNavigation = [] {
    return CDBGlobalSetList::GetShared()->GetIntValue(globalkey::SimpleNavigation, 0);
  };
  context.rememberRecentMenu = [](const CString& title) { theApp().RememberRecentMenu(title); };
  // Duty is read from the application's user at each call, while permissions and label use the
  // copy in m_user.
  context.userDuty = [] { return theApp().m_currentUser.cUserDuty; };
  context.userLabel = [this] {
    CString label;
    // User ID 12 with name ABC gives "用户：12（ABC）".
    label.Format(u"用户：%s（%s）", m_user.cUserID.GetString(), m_user.cUserName.GetString());
    return label;
  };
  context.setUserPane = [this](const CString& text) { m_frame.SetPaneText(0, text); };
}

BOOL CLoomdeskDocTemplate::OpenDocument() {
  if (!m_frame.GetSafeHwnd()) return FALSE;
  m_pDocument = std::make_unique<CLoomdeskDoc>();
  m_pDocument->OnNewDocument();
  m_pView = std::make_unique<CLoomdeskView>();
  m_pView->SetDocument(m_pDocument.get());
  // This object acts as the view's parent frame, so the view's layout and activation calls arrive
  // here and are forwarded to m_frame.
  m_pView->SetParentFrame(this);
  if (!m_pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, m_frame.GetViewRect(), &m_frame, kViewId)) {
    LOG(ERROR) << "the main view could not be created";
    m_pView.reset();
    return FALSE;
  }
  m_frame.SetActiveView(m_pView.get());
  m_pView->OnInitialUpdate();
  return TRUE;
}

void CLoomdeskDocTemplate::SetActiveView(CView* pViewNew, BOOL) {
  m_pActive = pViewNew;
  if (pViewNew && pViewNew == m_pView.get() && m_frame.GetSafeHwnd()) m_frame.SetActiveView(pViewNew);
}

void CLoomdeskDocTemplate::RecalcLayout(BOOL bNotify) {
  if (m_frame.GetSafeHwnd()) m_frame.RecalcLayout(bNotify);
}
