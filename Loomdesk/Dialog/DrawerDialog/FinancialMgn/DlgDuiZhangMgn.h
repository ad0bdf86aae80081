// 账目管理 (function 44): the factory's income and expense over a date range, grouped by type, by
// payer or payee or by month; the totals and profit, a grid of the sums per group and day that a
// group filter narrows, and two pies of the groups (a worker fetches them, a result of an earlier
// refresh is dropped). It opens the add pop-ups and the detail search.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "BCGPComboBox.h"
#include "BackgroundRequest.h"
#include "BtnTimeDrop.h"
#include "DateTime.h"
#include "GridPage.h"
#include "GridRowCell.h"
#include "MarvoBCGChartCtrl.h"

class CDlgBCGGrid;
class CBCGPChartVisualObjectUserLabel;
struct tagDuiZhangJumpParam;

namespace duizhangmgn {

// A chart's groups: the group's name and its amount, in the service's order.
using ChartPairs = std::vector<std::pair<CString, double>>;

inline constexpr char16_t kOtherGroup[] = u"(其他)";
inline constexpr size_t kChartGroups = 7;

// More than seven groups: the seventh becomes "(其他)" with the sum of it and all later ones.
void FoldChartPairs(ChartPairs& pairs);
// The range an open parameter's period code stands for on the day of `now`: 0 three years to the
// end of this one, 1 the twelve months to the end of this one, 2 eight weeks and 5 six weeks up
// to the coming Sunday (today on a Sunday), 3 the last seven days to today, 6 the six months to
// the end of this one, any other code today. Starts at 00:00:00, ends at 23:59:59.
void PeriodRange(int nPeriod, const COleDateTime& now, COleDateTime& start, COleDateTime& end);
// The twelve calendar months up to the current one: from the first day of the month after this
// one a year earlier to `now`.
void TwelveMonths(const COleDateTime& now, COleDateTime& start, COleDateTime& end);

}  // namespace duizhangmgn

// What the chart worker hands the page (valid during the send only).
struct ChartStatisticsResult {
  duizhangmgn::ChartPairs income;
  duizhangmgn::ChartPairs expense;
};

class CDlgDuiZhangMgn : public CGridPage {
  DECLARE_DYNAMIC(CDlgDuiZhangMgn)

 public:
  enum { IDD = 1037 };
  static constexpr UINT IDC_DZ_RANGE = 3587;
  static constexpr UINT IDC_DZ_REFRESH = 3930;
  static constexpr UINT IDC_DZ_INCOME_LABEL = 4152;
  static constexpr UINT IDC_DZ_INCOME = 4153;
  static constexpr UINT IDC_DZ_EXPENSE_LABEL = 4154;
  static constexpr UINT IDC_DZ_EXPENSE = 4155;
  static constexpr UINT IDC_DZ_PROFIT_LABEL = 4156;
  static constexpr UINT IDC_DZ_PROFIT = 4157;
  static constexpr UINT IDC_DZ_ADD_INCOME = 4158;
  static constexpr UINT IDC_DZ_DETAIL = 4159;
  static constexpr UINT IDC_DZ_ADD_EXPENSE = 4160;
  static constexpr UINT IDC_DZ_BY_TYPE = 4161;
  static constexpr UINT IDC_DZ_BY_PAYER = 4162;
  static constexpr UINT IDC_DZ_BY_TIME = 4163;
  static constexpr UINT IDC_DZ_FILTER = 2130;
  static constexpr UINT IDC_DZ_INCOME_CHART = 3782;
  static constexpr UINT IDC_DZ_EXPENSE_CHART = 4164;
  // The chart worker -> the page, posted: wParam the refresh's number (its result in m_chartRequest).
  static constexpr UINT UM_CHART_RESULT = 0x1469;

  explicit CDlgDuiZhangMgn(CWnd* pParent = nullptr);
  ~CDlgDuiZhangMgn() override;

  void Refresh();
  // The grid shows the rows of one filter text ("全部": all of them).
  void ApplyFilter(const CString& text);
  // 添加收入 (FALSE) or 添加支出 (TRUE).
  void AddEntry(BOOL bExpense);
  // The chart workers still running (tests wait for them).
  static int RunningChartWorkers();
  // The number of the latest refresh; a chart result of another is dropped.
  int RefreshNumber() const { return m_nRefresh; }

  int m_nGroupBy = 0;  // 0 by type, 1 by payer or payee, 2 by time
  CBtnTimeDrop m_btnRange;
  CBCGPComboBox m_comboFilter;
  std::unique_ptr<CDlgBCGGrid> m_pGridPanel;
  CBCGPChartVisualObjectUserLabel* m_pIncomeChart = nullptr;   // owned by its container
  CBCGPChartVisualObjectUserLabel* m_pExpenseChart = nullptr;  // owned by its container
  CMarvoBCGPVisualContainerCtrl m_incomeContainer;
  CMarvoBCGPVisualContainerCtrl m_expenseContainer;
  GridTableMap m_mapAllRows;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg void OnRefresh();
  afx_msg void OnAddIncome();
  afx_msg void OnAddExpense();
  afx_msg void OnDetail();
  afx_msg void OnGroupChanged();
  afx_msg void OnFilterChanged();
  afx_msg LRESULT OnRangeChosen(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnChartClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnChartResult(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFieldSettingsChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOpenParam(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDestroy();

 private:
  void ApplyOpenParam(const tagDuiZhangJumpParam* param);
  void ShowGroupBy();
  void CreateGridPanel();
  CBCGPChartVisualObjectUserLabel* CreatePie(CMarvoBCGPVisualContainerCtrl& container, UINT id, const CString& title);
  void StartChartWorker(const CString& start, const CString& end);
  void Layout() override;

  const void* m_pCreateParam = nullptr;  // identity only: the parameter OnInitDialog applied
  int m_nRefresh = 0;
  CBackgroundRequest<ChartStatisticsResult> m_chartRequest;
};
