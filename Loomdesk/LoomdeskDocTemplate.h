// The single-document template: the main frame's navigation pane is the
// drawer, and the document with the tab view fills the frame. It also fills
// the navigation context with the logged-in user's rights.
#pragma once

#include <memory>

#include "DBPersonInfo.h"
#include "View.h"

class CLoomdeskDoc;
class CLoomdeskView;
class CMainFrame;

class CLoomdeskDocTemplate : public CViewFrame {
 public:
  explicit CLoomdeskDocTemplate(CMainFrame& frame);  // the frame is not owned
  ~CLoomdeskDocTemplate() override;
  CLoomdeskDocTemplate(const CLoomdeskDocTemplate&) = delete;
  CLoomdeskDocTemplate& operator=(const CLoomdeskDocTemplate&) = delete;

  // Before the frame is created: the user (copied, with the permitted
  // features already fetched), the drawer as the frame's navigation pane and
  // the navigation context.
  void PrepareFrame(const CDBPersonInfoData& user, bool bLiteMode);
  // After the frame exists: the document and the view in it, then the view's
  // first update. FALSE when the view cannot be made.
  BOOL OpenDocument();
  CLoomdeskView* GetView() const { return m_pView.get(); }

  // CViewFrame: the frame shows the program's view; other views are only
  // remembered as active.
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE) override;
  CView* GetActiveView() const override { return m_pActive; }
  void RecalcLayout(BOOL bNotify = TRUE) override;

 private:
  CMainFrame& m_frame;
  CDBPersonInfoData m_user;
  std::unique_ptr<CLoomdeskDoc> m_pDocument;
  std::unique_ptr<CLoomdeskView> m_pView;
  CView* m_pActive = nullptr;  // not owned
};
