// 员工产量报表 (template 659): the resizable window holding 员工生产日报 over its whole client
// area, switching to full screen on the page's request.
#pragma once

#include <memory>

#include "TabDialog.h"

class CDlgEmployeeOutput;

class CDlgViewEmployeeOutput : public CTabDialog {
  DECLARE_DYNAMIC(CDlgViewEmployeeOutput)

 public:
  static constexpr UINT IDD = 659;

  explicit CDlgViewEmployeeOutput(CWnd* pParent = nullptr);
  ~CDlgViewEmployeeOutput() override;

  // The page's 刷新, when there is a page.
  void Refresh();
  // FALSE starts the page's timer, TRUE starts it again.
  void RestartTimer(BOOL restart);

  CDlgEmployeeOutput* OutputPage() const { return m_pOutputPage.get(); }
  int IsFullScreen() const { return m_bFullScreen; }
  const CRect& SavedRect() const { return m_rcSaved; }

  int m_nMode = 0;  // handed in by the opener; nothing depends on it

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  afx_msg void OnClose();
  afx_msg LRESULT OnFullScreenRequest(WPARAM wParam, LPARAM lParam);

 private:
  void PlacePage();
  // Moves the window so that its frame is the rectangle.
  void PlaceFrame(const CRect& frame);

  std::unique_ptr<CDlgEmployeeOutput> m_pOutputPage;
  int m_bFullScreen = 0;
  CRect m_rcSaved;
};
