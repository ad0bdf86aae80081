// 生产进度图表, the production progress page (function 48): for one order, several orders or all
// orders of the factory, the state of every process as bars in the upper pane and, below a
// splitter, the paged rows per order, colour group and size of the process chosen in the combo box.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "BCGPCircularProgressIndicatorCtrl.h"
#include "BCGPComboBox.h"
#include "BCGPControls.h"
#include "DlgFZDChart.h"
#include "FZDGridRows.h"
#include "NavigationFZDChartHelp.h"
#include "TabDialog.h"

class CDlgBCGGrid;

inline constexpr UINT IDC_FZDREPORT_CHART_AREA = 3781, IDC_FZDREPORT_GRID_AREA = 3782, IDC_FZDREPORT_PROCESS = 4141,
                      IDC_FZDREPORT_SHOW_ALL = 4142, IDC_FZDREPORT_REFRESH = 1119, IDC_FZDREPORT_BUSY = 4148,
                      IDC_FZDREPORT_PREV = 2306, IDC_FZDREPORT_PAGE = 2305, IDC_FZDREPORT_NEXT = 2307;
// The statistics tags: a later reload keeps the chosen process, the first selects the first one.
inline constexpr int kFZDReloadTag = 2, kFZDFirstLoadTag = 3;
inline constexpr char16_t kFZDReportSection[] = u"CDlgFZDReport";
inline constexpr int kFZDSplitBand = 5, kFZDLowerMinimum = 60;

class CDlgFZDReport : public CTabDialog {
  DECLARE_DYNAMIC(CDlgFZDReport)

 public:
  enum { IDD = 988 };
  explicit CDlgFZDReport(CWnd* pParent = nullptr);
  ~CDlgFZDReport() override;

  std::vector<CString> vecSelectedOrders;
  BOOL bShowAll = TRUE;
  long long nCurProcessID = 0;
  std::vector<tagProcessStatRow> vecProcesses;
  // The bars of the chart, in their order.
  std::vector<tagProcessStatRow> vecChartRows;
  std::vector<FZDGridRow> vecRows;
  int nRequestPage = 1;
  // Record count, rows a page, current page, page count.
  std::array<int, 4> nPageInfo{0, 15, 1, 1};
  int nSplitRatio = 50;
  BOOL bSplitDrag = FALSE;
  int nSplitMode = -1;
  CRect rcChart;
  BOOL bFirstLoad = TRUE;

  // The orders every request covers: none (all orders) while "显示所有加工单" is checked.
  std::vector<CString> CurrentOrders() const;
  void GetDetailData(long long nProcessID, int nPage);
  void ReloadStatistics(int nTag);
  BOOL FillProcessCombo(long long nProcessID);
  void UpdatePager(int nPageCount, int nCurPage);
  void ResetPaging();
  // The lower part's top for a client height: (100 - ratio) percent, at least 60 pixels.
  static int LowerTop(int nHeight, int nSplitRatio);
  // The ratio a drag that ends at y stores: max(y, 20) x 100 / height.
  static int RatioOfDrag(int y, int nHeight);

  CDlgFZDChart m_chartPane;
  CBCGPComboBox m_comboProcess;
  CBCGPButton m_checkShowAll;
  CBCGPCircularProgressIndicatorCtrl m_busy;
  CBCGPButton m_btnPrev;
  CBCGPStatic m_labelPage;
  CBCGPButton m_btnNext;
  CDlgBCGGrid* GetGridPanel() const { return m_pGrid.get(); }

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg LRESULT OnThreadMsgGrid(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnThreadMsgChart(WPARAM wParam, LPARAM lParam);
  afx_msg void OnProcessChanged();
  afx_msg LRESULT OnGridPageChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnChartMouseUp(WPARAM wParam, LPARAM lParam);
  afx_msg void OnShowAll();
  afx_msg LRESULT OnChangeVisualManager(WPARAM wParam, LPARAM lParam);
  afx_msg void OnPrevPage();
  afx_msg void OnNextPage();
  afx_msg LRESULT OnJump(WPARAM wParam, LPARAM lParam);
  afx_msg void OnRefresh();
  afx_msg LRESULT OnOpenParam(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRowSelected(WPARAM wParam, LPARAM lParam);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnSize(UINT nType, int cx, int cy);

 private:
  void SetupGrid();
  void Layout();
  long long SelectedProcess() const;
  void ChangePage(int nPage);
  CRect SplitBand() const;

  std::unique_ptr<CDlgBCGGrid> m_pGrid;
};
