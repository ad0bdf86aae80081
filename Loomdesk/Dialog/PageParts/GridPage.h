// The list pages built around grid panels: the page lays its controls and panels out again on
// every resize; the paged page (and the paged pop-up) owns one panel and its paging block, takes
// the panel's page requests and asks for the page the panel turned to.
#pragma once

#include <memory>

#include "DialogExMid.h"
#include "DlgBCGGrid.h"
#include "GridPagedQuery.h"
#include "TabDialog.h"
#include "TableKeys.h"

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

// The panel a paged window owns and its paging block: the panel's page requests taken and the
// page turned to asked for.
class CPagedGrid {
 public:
  virtual ~CPagedGrid() = default;

  // The given page of the list into the panel.
  virtual void QueryPage(int page) = 0;

  CDlgBCGGrid* GetGridPanel() const { return m_pGrid.get(); }
  const CGridPagingBlock& Paging() const { return m_paging; }

 protected:
  // The window's UM_GRID_PAGE_REQUEST: from the own panel the block is taken and UM_RELOAD_PAGE
  // posted to the window; 1 then, else 0.
  LRESULT TakePageRequest(CWnd& window, WPARAM wParam, LPARAM lParam);
  // The window's UM_RELOAD_PAGE: the current page again when it names the own panel.
  LRESULT ReloadPage(WPARAM panel);
  // An answer to UM_GRID_REQUERY (the panel's columns or sums changed) for a window's map: page 1
  // again while the panel is shown; 0.
  LRESULT RequeryFirstPage();
  bool IsOwnPanel(WPARAM panel) const { return m_pGrid && panel == reinterpret_cast<WPARAM>(m_pGrid.get()); }
  // Page 1 of 1, shown by the panel.
  void ResetPaging();
  // A new paged panel in the window (the old one destroyed): the key's layout over `attr`, no rows
  // yet, on page 1 of 1; without its page bar for a window that shows its own page buttons.
  void MakePagedPanel(CWnd& window, const CTableKey& key, const tag_GridCtrl_TableAtrri& attr, BOOL showPageBar = TRUE);

  std::unique_ptr<CDlgBCGGrid> m_pGrid;
  CGridPagingBlock m_paging;
};

class CPagedGridPage : public CGridPage, public CPagedGrid {
  DECLARE_DYNAMIC(CPagedGridPage)

 public:
  explicit CPagedGridPage(UINT nIDTemplate, CWnd* pParent = nullptr) : CGridPage(nIDTemplate, pParent) {}

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg LRESULT OnGridPageRequest(WPARAM wParam, LPARAM lParam) { return TakePageRequest(*this, wParam, lParam); }
  afx_msg LRESULT OnReloadPage(WPARAM wParam, LPARAM) { return ReloadPage(wParam); }
  afx_msg LRESULT OnRequeryFirstPage(WPARAM, LPARAM) { return RequeryFirstPage(); }
};

// The pop-up counterpart of CGridPage.
class CGridPopUp : public CDialogExMid {
  DECLARE_DYNAMIC(CGridPopUp)

 public:
  explicit CGridPopUp(UINT nIDTemplate, CWnd* pParent = nullptr) : CDialogExMid(nIDTemplate, pParent) {}

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnSize(UINT nType, int cx, int cy);
  // Places the controls and panels in the client area; called on every resize.
  virtual void Layout() = 0;
};

class CPagedGridPopUp : public CGridPopUp, public CPagedGrid {
  DECLARE_DYNAMIC(CPagedGridPopUp)

 public:
  explicit CPagedGridPopUp(UINT nIDTemplate, CWnd* pParent = nullptr) : CGridPopUp(nIDTemplate, pParent) {}

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg LRESULT OnGridPageRequest(WPARAM wParam, LPARAM lParam) { return TakePageRequest(*this, wParam, lParam); }
  afx_msg LRESULT OnReloadPage(WPARAM wParam, LPARAM) { return ReloadPage(wParam); }
  afx_msg LRESULT OnRequeryFirstPage(WPARAM, LPARAM) { return RequeryFirstPage(); }
};
