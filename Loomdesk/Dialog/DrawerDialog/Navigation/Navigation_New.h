// The home page: the chart tiles in a visual container, two a row, shown by
// the six home-page switches and the user's rights, refreshed every three
// minutes and by hand, closed, expanded and given custom ranges through their
// menus, their choices kept in the per-user INI file.
#pragma once

#include <memory>
#include <vector>

#include "BCGPControls.h"
#include "NavigationChartCtrlBasic.h"
#include "NavigationEdit.h"
#include "TabDialog.h"
#include "VisualContainerCtrlEx.h"

class CDlgTimeDrop;

inline constexpr UINT IDC_NAV_CONTAINER = 4149;
inline constexpr UINT IDC_NAV_REFRESH = 1119;
inline constexpr UINT IDC_NAV_RANGE_EDIT = 2947;
inline constexpr UINT kNavAutoRefreshTimer = 1, kNavRefreshLockTimer = 2;
inline constexpr UINT kNavAutoRefreshMs = 180000, kNavRefreshLockSeconds = 30;

class CNavigation_New : public CTabDialog, public ITileMenuHost {
  DECLARE_DYNAMIC(CNavigation_New)

 public:
  enum { IDD = 313 };
  explicit CNavigation_New(CWnd* pParent = nullptr);
  ~CNavigation_New() override;

  // Shows the tiles whose switch the service holds as not 0 for a user with its right (none in
  // lite mode) and refreshes the shown ones; restore layout ends an expanded tile.
  void ApplyTileSettings(int nShownMask, BOOL bRestoreLayout);
  // Shows a tile's menu with the page's states of its items; its commands come back here.
  void ShowTileMenu(CMenu& menu, const CPoint& ptScreen) override;
  // Applies the page's and the tiles' update handlers to the menu's items.
  void UpdateMenuItems(CMenu& menu);
  void RefreshAll();
  void Layout();

  const std::vector<std::unique_ptr<CNavigationChartCtrlBasic>>& GetTiles() const { return m_vecTiles; }
  CNavigationChartCtrlBasic* FindTile(int nKind) const;
  int GetShownMask() const { return m_nShownMask; }
  int GetLockSeconds() const { return m_nLockSeconds; }
  CNavigationChartCtrlBasic* GetExpandedTile() const { return m_pExpandedTile; }
  CBCGPBaseVisualObject* GetClickedObject() const { return m_pClickedObject; }
  CDlgTimeDrop* GetRangePopup() const { return m_pRangePopup; }
  CBCGPVisualContainerCtrlEx& GetContainer() { return m_wndContainer; }
  CNavigationEdit& GetRangeEdit() { return m_editRange; }
  CBCGPButton& GetRefreshButton() { return m_btnRefresh; }
  BOOL IsInitialised() const { return m_bInitialised; }

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg void OnRefreshButton();
  afx_msg void OnNavCommand(UINT nID);
  afx_msg void OnUpdateNavCommand(CCmdUI* pCmdUI);
  afx_msg LRESULT OnTileData(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnProcessData(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnContainerSelChange(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnContainerDblClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTileExpand(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRangeChosen(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTabIgnored(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnApplyHomeTiles(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridSelChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnChartLayoutDone(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnVisualManagerChanged(WPARAM wParam, LPARAM lParam);

 private:
  void BuildTiles();
  void ManualRefresh();
  void UpdateRefreshButton();
  void CloseClickedTile();
  void OpenCustomRange();
  void SaveTiles();
  CNavigationChartCtrlBasic* OwnerOf(const CBCGPBaseVisualObject* pObject) const;
  BOOL UpdateCommand(CCmdUI* pCmdUI);

  CBCGPVisualContainerCtrlEx m_wndContainer;
  std::vector<std::unique_ptr<CNavigationChartCtrlBasic>> m_vecTiles;
  CBCGPButton m_btnRefresh;
  CNavigationEdit m_editRange;
  CDlgTimeDrop* m_pRangePopup = nullptr;  // owned by its pop-up while it is open
  std::vector<tagNavigationChartConfig> m_vecConfigs;
  int m_nLockSeconds = 0;
  CBCGPBaseVisualObject* m_pClickedObject = nullptr;     // owned by the container
  CNavigationChartCtrlBasic* m_pExpandedTile = nullptr;  // one of m_vecTiles
  int m_nShownMask = 0;
  BOOL m_bSkipFirstShow = FALSE;
  BOOL m_bInitialised = FALSE;
};
