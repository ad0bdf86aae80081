// The list pages built around grid panels: the page lays its controls and panels out again on
// every resize; the paged page (and the paged pop-up) owns one panel and its paging block, takes
// the panel's page requests and asks for the page the panel turned to.
#pragma once

#include <memory>

#include "DialogExMid.h"
#include "DlgBCGGrid.h"
#include "GridPagedQuery.h"
#include "TabDialog.h"

class CGridPage : public CTabDialog {
  DECLARE_DYNAMIC(CGridPage)

 public:
  explicit CGridPage(UINT nIDTemplate, CWnd* pParent = nullptr) : CTabDialog(nIDTemplate, pParent) {}

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnSize(UINT nType, int cx, int cy);
  // Places the controls and panels in the client area; called on every resize.
  virtual void Layout() = 0;
};

class CPagedGridPage : public CGridPage {
  DECLARE_DYNAMIC(CPagedGridPage)

 public:
  explicit CPagedGridPage(UINT nIDTemplate, CWnd* pParent = nullptr) : CGridPage(nIDTemplate, pParent) {}

  // The given page of the list into the panel.
  virtual void QueryPage(int page) = 0;

  CDlgBCGGrid* GetGridPanel() const { return m_pGrid.get(); }
  const CGridPagingBlock& Paging() const { return m_paging; }

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg LRESULT OnGridPageRequest(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnReloadPage(WPARAM wParam, LPARAM lParam);

  std::unique_ptr<CDlgBCGGrid> m_pGrid;
  CGridPagingBlock m_paging;
};

class CPagedGridPopUp : public CDialogExMid {
  DECLARE_DYNAMIC(CPagedGridPopUp)

 public:
  explicit CPagedGridPopUp(UINT nIDTemplate, CWnd* pParent = nullptr) : CDialogExMid(nIDTemplate, pParent) {}

  // The given page of the list into the panel.
  virtual void QueryPage(int page) = 0;

  CDlgBCGGrid* GetGridPanel() const { return m_pGrid.get(); }
  const CGridPagingBlock& Paging() const { return m_paging; }

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg LRESULT OnGridPageRequest(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnReloadPage(WPARAM wParam, LPARAM lParam);
  bool IsOwnPanel(WPARAM panel) const { return m_pGrid && panel == reinterpret_cast<WPARAM>(m_pGrid.get()); }
  // Page 1 of 1, shown by the panel.
  void ResetPaging();

  std::unique_ptr<CDlgBCGGrid> m_pGrid;
  CGridPagingBlock m_paging;
};
