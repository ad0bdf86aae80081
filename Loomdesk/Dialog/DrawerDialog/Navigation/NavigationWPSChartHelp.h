// The home page's order output tile: pieces, order count and total price of the processing
// orders per period of a time range, as columns or curves, each series shown by its content item,
// and the jump to the order search over the last eight weeks.
#pragma once

#include <vector>

#include "NavigationSeriesChartHelp.h"

class CStandardResult;

inline constexpr UINT ID_WPS_PIECES = 30053, ID_WPS_COUNT = 30054, ID_WPS_PRICE = 30055, ID_WPS_LAST_YEAR = 30012,
                      ID_WPS_YEAR_BEFORE = 30013;

struct tagOrderOutputRow {
  int nTotalQuantity = 0;
  int nTotalNumber = 0;
  double dTotalPrice = 0;
  CString cShow;
};

namespace orderoutput {
// The reply's rows in order; for time types 9 and 10 exactly the twelve months "1月" … "12月",
// each the first row of that label or zeros (other labels dropped).
std::vector<tagOrderOutputRow> ReadRows(CStandardResult* pReply, int nTimeType);
// "加工单统计", with "-yyyy" of last year (9) or the year before (10) of the year given.
CString Title(int nTimeType, int nThisYear);
}  // namespace orderoutput

class CNavigationWPSChartHelp : public CNavigationSeriesChartHelp {
 public:
  CNavigationWPSChartHelp(int nKind, HWND hOwner, int nPosition);
  ~CNavigationWPSChartHelp() override;

  void CreateChart(CBCGPVisualContainer* pContainer) override;
  void RefreshData() override;
  void OnDataReady(WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(CBCGPBaseVisualObject* pObject, UINT nID) override;
  BOOL OnUpdateCommandUI(CBCGPBaseVisualObject* pObject, CCmdUI* pCmdUI) override;
  void ResetOptions() override;

  void BuildMenu(CMenu& menu) const override;
};

// The worker: one GET of the time type's statistics, the rows handed to the owner (5240).
void OrderOutputThread(HWND hOwner, int nKind, int nTimeType);
void ApplyOrderOutputStyle(CBCGPChartVisualObject* pChart, int nCategory, int nChartType);
void FillOrderOutputChart(CBCGPChartVisualObject* pChart, const std::vector<tagOrderOutputRow>& rows, int nShowType,
                          const std::vector<int>& content);
void ApplyOrderOutputSeries(CBCGPChartVisualObject* pChart, const std::vector<int>& content);
// Opens the order search on the orders of the last 56 days (kind 1).
void OpenOrderSearchRecent();
