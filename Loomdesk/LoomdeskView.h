// The program's single view: a tab strip whose first tab is the home page
// (in lite mode the processing-order search) and whose other tabs are the
// business pages opened by function id through the page factory.
#pragma once

#include <functional>

#include "BCGPTabViewEx.h"
#include "FrameInterfaces.h"
#include "FunctionPageCache.h"

inline constexpr UINT IDD_HOME_PAGE = 313;
inline constexpr int kLiteModeFirstFunction = 41;

class CLoomdeskView : public CBCGPTabViewEx, public IFrameView {
  DECLARE_DYNCREATE(CLoomdeskView)

 public:
  CLoomdeskView();
  ~CLoomdeskView() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnInitialUpdate() override;

  // Opens or activates the tab of a function; nothing for an id without a page.
  void OpenFunctionTab(int nFunctionId, void* pExtra);
  // 0: the active tab; 1: every tab but the first and the active one; other: every tab but the first.
  void CloseTabs(int nMode) override;

  FunctionPageCache& GetPageCache() { return m_pageCache; }

  // IFrameView
  int GetTabCount() const override;
  CWnd* GetTabPage(int index) const override;
  CString GetTabLabel(int index) const override;
  CTabDialog* GetHomePage() const { return m_pHomePage; }
  // The page window of the tab in front, null when none.
  CWnd* GetActivePage() const;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg LRESULT OnPageNotify(WPARAM wParam, LPARAM lParam);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg LRESULT OnOpenTab(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSize(UINT nType, int cx, int cy);

 private:
  CTabDialog* m_pHomePage = nullptr;  // owned; null while the program has no home page
  FunctionPageCache m_pageCache;
};

// Makes the home page available to the view (an empty maker removes it).
void RegisterHomePageClass(std::function<CTabDialog*()> maker);
