// The home page's income and expense tile: two pies (income and expense by
// type or by payer/payee) or one chart over time with income, expense and
// profit as curves or columns, and the jump to the income and expense account.
#pragma once

#include <vector>

#include "NavigationChartCtrlBasic.h"
#include "PageJumpParams.h"

class CBCGPChartVisualObjectUserLabel;
class QCBCGPChartVisualObject;
struct CDBHomeIncomeItem;

inline constexpr UINT ID_INCOME_BY_TYPE = 30053, ID_INCOME_TIME_CURVE = 30054, ID_INCOME_BY_PAYER = 30055,
                      ID_INCOME_TIME_COLUMN = 30056, ID_INCOME_6WEEKS = 30057, ID_INCOME_6MONTHS = 30058;
// The charts of the tile carry this id; only they show tips.
inline constexpr UINT kIncomeChartID = 5142;
inline constexpr int kIncomeJumpFunction = 44;

// The worker's result: income items first, expense items second.
struct tagDuiZhangItem {
  double fMoney = 0;
  CString strLabel;
};
struct tagDuiZhangResult {
  std::vector<tagDuiZhangItem> income;
  std::vector<tagDuiZhangItem> expense;
};

namespace duizhang {
// The reply's items by side; in a composition view the seventh and later items of a side add
// their money to that side's last item "(其他)".
tagDuiZhangResult FoldReply(const std::vector<CDBHomeIncomeItem>& items, BOOL bComposition);
// Income minus expense position by position, then 0 for each point the longer side has more.
std::vector<double> ProfitPoints(const std::vector<tagDuiZhangItem>& income,
                                 const std::vector<tagDuiZhangItem>& expense);
// The record of the detail jump for a view and a time type.
tagDuiZhangJumpParam JumpParam(int nView, int nTimeType);
// The service's nShowType of a view.
int ShowTypeOfView(int nView);
inline BOOL IsTimeView(int nView) { return nView == ID_INCOME_TIME_CURVE || nView == ID_INCOME_TIME_COLUMN; }
}  // namespace duizhang

class CDuiZhangChartHelp : public CNavigationChartCtrlBasic {
 public:
  CDuiZhangChartHelp(int nKind, HWND hOwner, int nPosition);
  ~CDuiZhangChartHelp() override;

  void CreateChart(CBCGPVisualContainer* pContainer) override;
  void OnChangeVisualManager() override;
  void SetRect(const CBCGPRect& rect) override;
  void RefreshData() override;
  void OnDataReady(WPARAM wParam, LPARAM lParam) override;
  void LoadContent(const tagNavigationChartConfig& config) override;
  void SetVisible(BOOL bVisible) override;
  void AddAnchor(CBCGPVisualLayout* pLayout, int nMoveType, int nSizeType, const CPoint& ptMoveRatio,
                 const CPoint& ptSizeRatio) override;
  void AdjustLayout(CDC* pGM) override;
  BOOL OnContextMenu(ITileMenuHost* pPage, CBCGPBaseVisualObject* pObject, const CPoint& ptScreen) override;
  BOOL OnCommand(CBCGPBaseVisualObject* pObject, UINT nID) override;
  BOOL OnUpdateCommandUI(CBCGPBaseVisualObject* pObject, CCmdUI* pCmdUI) override;
  BOOL IsOwnObject(const CBCGPBaseVisualObject* pObject) const override;
  void ResetOptions() override;

  int GetView() const { return m_nView; }
  QCBCGPChartVisualObject* GetIncomeChart() const;
  QCBCGPChartVisualObject* GetExpenseChart() const { return m_pExpenseChart; }
  CBCGPChartVisualObjectUserLabel* GetTimeChart() const { return m_pTimeChart; }

  // Builds the tile's menu (as OnContextMenu shows it) for the page to show.
  void BuildMenu(CMenu& menu) const;

 private:
  void ChangeView(UINT nView);
  void FillPie(QCBCGPChartVisualObject* pChart, const std::vector<tagDuiZhangItem>& items);
  void FillTimeChart(const tagDuiZhangResult& result);

  CBCGPChartVisualObjectUserLabel* m_pTimeChart = nullptr;  // owned by the container
  QCBCGPChartVisualObject* m_pExpenseChart = nullptr;       // owned by the container
  int m_nView = ID_INCOME_BY_TYPE;
};
