/*
 * Shows income and expense either as two pies side by side or as one chart over time with a profit
 * series. CreateChart makes all three charts at once, and m_nView decides which are visible and
 * how the data is requested. RefreshData asks for the figures on a worker, folds them and sends
 * the result to the owner window; OnDataReady takes such a result and fills the charts of the
 * current view. LoadContent sets only fields, so it belongs before CreateChart, which reads the
 * view for visibility and chart type. Menu commands change the view or time range and then request
 * again.
 */
#include "DuiZhangChartHelp.h"

#include <glog/logging.h>

#include <algorithm>

#include "ChartUserLabel.h"
#include "DBHomeStatistics.h"
#include "Menu.h"
#include "MessageMap.h"
#include "Navigation_New.h"
#include "PageHost.h"
#include "QCBCGPChartVisualObject.h"
#include "WinMessages.h"

namespace {

constexpr int kPieTheme = 31;
constexpr int kTimeAxis = 2;
constexpr int kAxisLabelsLow = 3;
constexpr int kCompositionItems = 6;
constexpr char16_t kOtherLabel[] = u"(其他)";

// The income tile's time ranges: command, time type.
struct RangeItem {
  UINT command;
  int timeType;
  const char16_t* text;
};
// The menu, the command handling and the tick marks all read this table, so a new range needs a
// row here and its time type in ResetOptions and JumpParam.
constexpr RangeItem kRanges[] = {{ID_NAV_3YEARS, 4, u"近3年"},      {ID_NAV_1YEAR, 1, u"近1年"},
                                 {ID_INCOME_6MONTHS, 21, u"近6月"}, {ID_NAV_8WEEKS, 2, u"近8周"},
                                 {ID_INCOME_6WEEKS, 20, u"近6周"},  {ID_NAV_7DAYS, 3, u"近7日"},
                                 {ID_NAV_TODAY, 8, u"本日"}};
constexpr int kToday = 8, kSevenDays = 3;

const RangeItem* RangeOfCommand(UINT command) {
  for (const auto& r : kRanges)
    if (r.command == command) return &r;
  return nullptr;
}

}  // namespace

namespace duizhang {

// Splits the reply by type, 0 being income and anything else expense, and keeps the reply's order.
// In a composition each side keeps its first six items and sums the rest into one extra slice:
// amounts 10, 9, 8, 7, 6, 5, 4, 3 become the first six plus 7. Time views are not folded, as that
// would merge points in time.
tagDuiZhangResult FoldReply(const std::vector<CDBHomeIncomeItem>& items, BOOL bComposition) {
  tagDuiZhangResult result;
  tagDuiZhangItem otherIncome{0, kOtherLabel}, otherExpense{0, kOtherLabel};
  bool foldedIncome = false, foldedExpense = false;
  for (const auto& item : items) {
    const bool income = item.nType == 0;
    auto& side = income ? result.income : result.expense;
    if (bComposition && static_cast<int>(side.size()) >= kCompositionItems) {
      (income ? otherIncome : otherExpense).fMoney += item.fMoney;
      (income ? foldedIncome : foldedExpense) = true;
      continue;
    }
    side.push_back({item.fMoney, item.cShow});
  }
  // The flag is tested rather than the amount, so folded items that add up to 0 still get their
  // slice.
  if (foldedIncome) result.income.push_back(otherIncome);
  if (foldedExpense) result.expense.push_back(otherExpense);
  return result;
}

// Pairs the two sides by position and fills the unmatched tail with 0, so the result is as long as
// the longer side. Income 100, 80, 50 with expense 30, 20 gives 70, 60, 0.
std::vector<double> ProfitPoints(const std::vector<tagDuiZhangItem>& income,
                                 const std::vector<tagDuiZhangItem>& expense) {
  const size_t shorter = std::min(income.size(), expense.size());
  std::vector<double> profit;
  for (size_t i = 0; i < shorter; ++i) profit.push_back(income[i].fMoney - expense[i].fMoney);
  profit.resize(std::max(income.size(), expense.size()), 0.0);
  return profit;
}

// Translates the tile's view and time type into the numbering of the page jumped to. The two
// differ: time type 4 becomes period 0, 20 becomes 5, and today's 8 reaches period 4 through the
// default. Both time views share group 2.
tagDuiZhangJumpParam JumpParam(int nView, int nTimeType) {
  tagDuiZhangJumpParam param;
  param.nGroupBy = nView == ID_INCOME_BY_TYPE ? 0 : nView == ID_INCOME_BY_PAYER ? 1 : 2;
  switch (nTimeType) {
    case 4:
      param.nPeriod = 0;
      break;
    case 1:
      param.nPeriod = 1;
      break;
    case 2:
      param.nPeriod = 2;
      break;
    case 3:
      param.nPeriod = 3;
      break;
    case 20:
      param.nPeriod = 5;
      break;
    case 21:
      param.nPeriod = 6;
      break;
    default:
      param.nPeriod = 4;
      break;
  }
  param.nAddKind = 0;
  param.bApply = 1;
  return param;
}

// The curve and the columns ask for the same data and differ only in chart type; a view not listed
// is requested by type.
int ShowTypeOfView(int nView) {
  switch (nView) {
    case ID_INCOME_BY_PAYER:
      return 3;
    case ID_INCOME_TIME_CURVE:
    case ID_INCOME_TIME_COLUMN:
      return 2;
    default:
      return 1;
  }
}

}  // namespace duizhang

CDuiZhangChartHelp::CDuiZhangChartHelp(int nKind, HWND hOwner, int nPosition)
    : CNavigationChartCtrlBasic(nKind, hOwner, nPosition) {
  m_nTimeType = 4;
  m_nShowType = 2;
  m_vecContent = {static_cast<int>(ID_INCOME_BY_TYPE)};
  ResetOptions();
}

CDuiZhangChartHelp::~CDuiZhangChartHelp() = default;

QCBCGPChartVisualObject* CDuiZhangChartHelp::GetIncomeChart() const {
  return static_cast<QCBCGPChartVisualObject*>(m_pMainObject);
}

// These are the time types of kRanges in the same order.
void CDuiZhangChartHelp::ResetOptions() {
  m_vecAllowedTimeTypes = {4, 1, 21, 2, 20, 3, 8};
  m_vecAllowedShowTypes = {2};
}

void CDuiZhangChartHelp::CreateChart(CBCGPVisualContainer* pContainer) {
  if (!pContainer) return;
  const BOOL composition = m_bVisible && !duizhang::IsTimeView(m_nView);
  const BOOL time = m_bVisible && duizhang::IsTimeView(m_nView);
  auto setUpPie = [&](QCBCGPChartVisualObject* pie, const CString& title) {
    pie->SetColors(kPieTheme, TRUE);
    pie->SetChartType(BCGPChartPie, BCGP_CT_SIMPLE, TRUE, TRUE);
    pie->EnableAntialiasing(TRUE);
    pie->SetLegendPosition(BCGPChartLegendTopRight, FALSE, FALSE);
    pie->SetDirty();
    // The three charts share this ID, so it cannot tell them apart; IsOwnObject compares pointers
    // instead.
    pie->SetID(kIncomeChartID);
    pie->SetChartTitle(title);
    pie->ShowChartTitle(TRUE);
    pie->SetVisible(composition);
    pie->EnableImageCache(TRUE);
  };
  auto* income = pContainer->AddNew<QCBCGPChartVisualObject>();
  setUpPie(income, u"收入");
  m_pMainObject = income;

  m_pTimeChart = pContainer->AddNew<CBCGPChartVisualObjectUserLabel>();
  m_pTimeChart->m_bDefaultLabelText = 1;
  m_pTimeChart->m_bShowZeroLabels = 0;
  m_pTimeChart->SetColors(kPieTheme, TRUE);
  m_pTimeChart->SetChartType(BCGPChartPie, BCGP_CT_SIMPLE, TRUE, TRUE);
  m_pTimeChart->EnableAntialiasing(TRUE);
  m_pTimeChart->SetLegendPosition(BCGPChartLegendTopRight, FALSE, FALSE);
  m_pTimeChart->SetID(kIncomeChartID);
  m_pTimeChart->SetChartTitle(u"财务报表");
  m_pTimeChart->m_nTitleAlignment = 1;
  m_pTimeChart->ShowChartTitle(TRUE);
  m_pTimeChart->ShowDataLabels(TRUE, FALSE, TRUE, -1);
  m_pTimeChart->SetVisible(time);
  m_pTimeChart->EnableImageCache(TRUE);
  if (CBCGPChartAxis* axis = m_pTimeChart->GetChartAxis(kTimeAxis)) axis->m_axisLabelType = kAxisLabelsLow;
  // Money with two decimals in the data labels.
  if (CBCGPChartAxis* values = m_pTimeChart->GetChartAxis(BCGP_CHART_Y_PRIMARY_AXIS)) values->m_strFormat = u"%.2f";

  m_pExpenseChart = pContainer->AddNew<QCBCGPChartVisualObject>();
  setUpPie(m_pExpenseChart, u"支出");

  // These later calls override the set-up above: the time chart, first made a pie with its legend
  // at the top right, ends as a line or bar chart with the legend at the bottom.
  income->SetLegendPosition(BCGPChartLegendTopRight, FALSE, FALSE);
  m_pExpenseChart->SetLegendPosition(BCGPChartLegendTopRight, FALSE, FALSE);
  m_pTimeChart->SetLegendPosition(BCGPChartLegendBottom, FALSE, FALSE);
  income->SetChartType(BCGPChartPie, BCGP_CT_SIMPLE, FALSE, TRUE);
  m_pExpenseChart->SetChartType(BCGPChartPie, BCGP_CT_SIMPLE, FALSE, TRUE);
  m_pTimeChart->SetChartType(m_nView == ID_INCOME_TIME_CURVE ? BCGPChartLine : BCGPChartBar, BCGP_CT_SIMPLE, FALSE,
                             TRUE);
  m_pTimeChart->SetPlotAreaPadding(CRect(10, 0, 50, 0));
  m_pTimeChart->ShowUserLabel3(TRUE, u"单位：元", CRect(60, 20, 50, 20));
}

void CDuiZhangChartHelp::OnChangeVisualManager() {
  for (CBCGPChartVisualObject* chart :
       {static_cast<CBCGPChartVisualObject*>(GetIncomeChart()), static_cast<CBCGPChartVisualObject*>(m_pExpenseChart),
        static_cast<CBCGPChartVisualObject*>(m_pTimeChart)})
    if (chart) chart->Redraw();
}

// The pies take half the tile each and the time chart the whole of it; they overlap, but
// SetVisible never shows both kinds together. With a rectangle from 0 to 800 income gets 0 to 400
// and expense 401 to 800.
void CDuiZhangChartHelp::SetRect(const CBCGPRect& rect) {
  if (!m_pMainObject) return;
  const double middle = rect.left + rect.Width() / 2;
  GetIncomeChart()->SetRect(CBCGPRect(rect.left, rect.top, middle, rect.bottom), TRUE);
  // For an empty rectangle the extra 1 would put the left edge past the right one, so an empty
  // rectangle is passed instead.
  m_pExpenseChart->SetRect(rect.IsRectEmpty() ? CBCGPRect() : CBCGPRect(middle + 1, rect.top, rect.right, rect.bottom),
                           TRUE);
  m_pTimeChart->SetRect(rect, TRUE);
}

void CDuiZhangChartHelp::RefreshData() {
  // The worker captures copies of these values, so it does not touch the tile's members while the
  // user changes them.
  const HWND owner = m_hOwner;
  const int kind = m_nKind, timeType = m_nTimeType, view = m_nView;
  StartWorker([owner, kind, timeType, view] {
    const std::vector<CDBHomeIncomeItem> items =
        CDBHomeStatistics::RequestIncome(timeType, duizhang::ShowTypeOfView(view));
    // A local is enough here: SendMessage returns only after the owner window has handled the
    // message, so the pointer stays valid throughout.
    tagDuiZhangResult result = duizhang::FoldReply(items, !duizhang::IsTimeView(view));
    ::SendMessage(owner, UM_NAV_TILE_DATA, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(&result));
  });
}

void CDuiZhangChartHelp::FillPie(QCBCGPChartVisualObject* pChart, const std::vector<tagDuiZhangItem>& items) {
  // Cleared first, since a refresh would otherwise add a second series to the old one.
  pChart->CleanUpChartData();
  CBCGPChartSeries* series = pChart->CreateSeries(pChart->m_strChartTitle);
  for (const auto& item : items) series->AddDataPoint(item.strLabel, item.fMoney);
  pChart->SetDirty();
  pChart->Redraw();
}

// Only income points carry a label. Expense and profit points are added by value alone and line up
// by position, so both sides of the reply must list the same time steps in the same order.
void CDuiZhangChartHelp::FillTimeChart(const tagDuiZhangResult& result) {
  CBCGPChartVisualObjectUserLabel* chart = m_pTimeChart;
  chart->CleanUpChartData();
  CBCGPChartSeries* income = chart->CreateSeries(u"收入", RGB(98, 217, 173));
  CBCGPChartSeries* expense = chart->CreateSeries(u"支出", RGB(91, 110, 150));
  CBCGPChartSeries* profit = chart->CreateSeries(u"利润", RGB(90, 174, 243));
  double incomeTotal = 0, expenseTotal = 0, profitTotal = 0;
  for (const auto& item : result.income) {
    income->AddDataPoint(item.strLabel, item.fMoney);
    incomeTotal += item.fMoney;
  }
  for (const auto& item : result.expense) {
    expense->AddDataPoint(item.fMoney);
    expenseTotal += item.fMoney;
  }
  const std::vector<double> points = duizhang::ProfitPoints(result.income, result.expense);
  for (double p : points) {
    profit->AddDataPoint(p);
    profitTotal += p;
  }
  // One format is changed step by step and reused: expense and profit inherit the line width and
  // curve type set for income, and each replaces the colours before it is applied. The width is 1
  // for lines and 0 for columns, so the chart type must already be set.
  BCGPChartFormatSeries format = income->GetSeriesFormat();
  format.m_dblLineWidth = chart->GetChartCategory() == BCGPChartLine ? 1 : 0;
  format.m_curveType = 2;
  format.m_clrFill = RGB(255, 174, 40);
  income->SetSeriesFormat(format);
  format.m_clrLine = RGB(91, 110, 150);
  format.m_clrFill = RGB(37, 166, 255);
  expense->SetSeriesFormat(format);
  format.m_clrLine = RGB(90, 174, 243);
  format.m_clrFill = RGB(241, 109, 53);
  profit->SetSeriesFormat(format);
  chart->SetThemeOpacity(60);
  CString title;
  title.Format(u"财务记录    收入  %.2f    支出  %.2f    利润  %.2f", incomeTotal, expenseTotal, profitTotal);
  chart->SetChartTitle(title);
  chart->m_nTitleFontSize = 15;
  chart->SetDirty();
  chart->Redraw();
}

// The result belongs to the waiting sender, so it must be read here and its pointer not kept. Only
// the charts of the current view are filled; the hidden ones keep their old data until a later
// reply.
void CDuiZhangChartHelp::OnDataReady(WPARAM, LPARAM lParam) {
  const auto* result = reinterpret_cast<const tagDuiZhangResult*>(lParam);
  if (!result || !m_pMainObject) return;
  if (duizhang::IsTimeView(m_nView)) {
    FillTimeChart(*result);
  } else {
    FillPie(GetIncomeChart(), result->income);
    FillPie(m_pExpenseChart, result->expense);
  }
}

void CDuiZhangChartHelp::LoadContent(const tagNavigationChartConfig& config) {
  // Entries of -1 are skipped as empty, and with nothing else in the list the current view stays.
  const auto first = std::find_if(config.vecContent.begin(), config.vecContent.end(), [](int i) { return i != -1; });
  if (first == config.vecContent.end()) return;
  // The entry is an offset from the content base, and the sum is the menu command used as the
  // view. A result outside the four income views falls back to the view by type.
  m_nView = static_cast<int>(ID_NAV_CONTENT_BASE) + *first;
  if (m_nView < static_cast<int>(ID_INCOME_BY_TYPE) || m_nView > static_cast<int>(ID_INCOME_TIME_COLUMN))
    m_nView = ID_INCOME_BY_TYPE;
  m_vecContent = {m_nView};
  if (duizhang::IsTimeView(m_nView) && m_nTimeType == kToday) m_nTimeType = kSevenDays;
}

void CDuiZhangChartHelp::SetVisible(BOOL bVisible) {
  // Stored even before the charts exist, because CreateChart reads it for their first visibility.
  m_bVisible = bVisible;
  if (!m_pMainObject) return;
  const BOOL time = duizhang::IsTimeView(m_nView);
  GetIncomeChart()->SetVisible(bVisible && !time);
  m_pExpenseChart->SetVisible(bVisible && !time);
  m_pTimeChart->SetVisible(bVisible && time);
}

void CDuiZhangChartHelp::AddAnchor(CBCGPVisualLayout* pLayout, int nMoveType, int nSizeType, const CPoint& ptMoveRatio,
                                   const CPoint& ptSizeRatio) {
  CNavigationChartCtrlBasic::AddAnchor(pLayout, nMoveType, nSizeType, ptMoveRatio, ptSizeRatio);
}

void CDuiZhangChartHelp::AdjustLayout(CDC*) {
  if (!m_pMainObject) return;
  GetIncomeChart()->AdjustLayout();
  m_pExpenseChart->AdjustLayout();
}

BOOL CDuiZhangChartHelp::IsOwnObject(const CBCGPBaseVisualObject* pObject) const {
  // Without the null test, a null object would match m_pMainObject before CreateChart has run.
  return pObject && (pObject == m_pMainObject || pObject == m_pExpenseChart || pObject == m_pTimeChart);
}

void CDuiZhangChartHelp::BuildMenu(CMenu& menu) const {
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, ID_NAV_CLOSE, u"关闭");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, ID_NAV_REFRESH, u"刷新");
  menu.AppendMenu(MF_SEPARATOR);
  for (const auto& r : kRanges) menu.AppendMenu(MF_STRING, r.command, r.text);
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, ID_INCOME_BY_TYPE, u"按类型");
  menu.AppendMenu(MF_STRING, ID_INCOME_TIME_CURVE, u"按时间_曲线图");
  menu.AppendMenu(MF_STRING, ID_INCOME_TIME_COLUMN, u"按时间_柱状图");
  menu.AppendMenu(MF_STRING, ID_INCOME_BY_PAYER, u"按收付款人");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, ID_NAV_EXPAND, u"最大化");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, ID_NAV_DETAIL, u"详情跳转");
  AppendRefreshAllItem(menu);
}

BOOL CDuiZhangChartHelp::OnContextMenu(ITileMenuHost* pPage, CBCGPBaseVisualObject* pObject, const CPoint& ptScreen) {
  // FALSE tells the caller that the object is not one of this tile's charts.
  if (!pPage || !IsOwnObject(pObject)) return FALSE;
  CMenu menu;
  BuildMenu(menu);
  pPage->ShowTileMenu(menu, ptScreen);
  return TRUE;
}

void CDuiZhangChartHelp::ChangeView(UINT nView) {
  // Tests the view being left, so it must run before m_nView is replaced. It moves a composition
  // showing today to seven days, as LoadContent does for time views.
  if (!duizhang::IsTimeView(m_nView) && m_nTimeType == kToday) m_nTimeType = kSevenDays;
  m_nView = static_cast<int>(nView);
  m_vecContent = {m_nView};
  SetVisible(m_bVisible);
  for (CBCGPChartVisualObject* chart :
       {static_cast<CBCGPChartVisualObject*>(GetIncomeChart()), static_cast<CBCGPChartVisualObject*>(m_pExpenseChart),
        static_cast<CBCGPChartVisualObject*>(m_pTimeChart)}) {
    // The charts are used unchecked: OnCommand comes here only for an object that is one of them,
    // and CreateChart makes all three together.
    chart->SetDirty();
    chart->Redraw();
  }
  m_pTimeChart->SetChartType(m_nView == ID_INCOME_TIME_CURVE ? BCGPChartLine : BCGPChartBar, BCGP_CT_SIMPLE, FALSE,
                             TRUE);
}

BOOL CDuiZhangChartHelp::OnCommand(CBCGPBaseVisualObject* pObject, UINT nID) {
  if (!IsOwnObject(pObject) || nID < ID_NAV_CLOSE || nID > ID_NAV_DETAIL) return FALSE;
  if (nID == ID_NAV_REFRESH) {
    RefreshData();
    return TRUE;
  }
  // The new range is stored before RefreshData, which copies it for the worker.
  if (const RangeItem* range = RangeOfCommand(nID)) {
    m_nTimeType = range->timeType;
    RefreshData();
    return TRUE;
  }
  if (nID >= ID_INCOME_BY_TYPE && nID <= ID_INCOME_TIME_COLUMN) {
    ChangeView(nID);
    // A new request is needed because the view decides both the show type asked for and whether
    // the items are folded.
    RefreshData();
    return TRUE;
  }
  if (nID == ID_NAV_DETAIL) {
    // The parameter is a local, so the pointer handed over is good only until OpenFunction
    // returns.
    tagDuiZhangJumpParam param = duizhang::JumpParam(m_nView, m_nTimeType);
    PageHost().OpenFunction(kIncomeJumpFunction, reinterpret_cast<LPARAM>(&param));
    return TRUE;
  }
  // Close and expand are reported as handled without any work here.
  return nID == ID_NAV_CLOSE || nID == ID_NAV_EXPAND;
}

BOOL CDuiZhangChartHelp::OnUpdateCommandUI(CBCGPBaseVisualObject* pObject, CCmdUI* pCmdUI) {
  if (!pCmdUI || !IsOwnObject(pObject)) return FALSE;
  const UINT id = pCmdUI->m_nID;
  if (const RangeItem* range = RangeOfCommand(id)) {
    pCmdUI->SetCheck(range->timeType == m_nTimeType ? 1 : 0);
    // Today can be chosen only for the pies, in line with the switch to seven days when a time
    // view is loaded or chosen.
    if (id == ID_NAV_TODAY) pCmdUI->Enable(!duizhang::IsTimeView(m_nView));
    return TRUE;
  }
  if (id >= ID_INCOME_BY_TYPE && id <= ID_INCOME_TIME_COLUMN) {
    pCmdUI->SetCheck(static_cast<int>(id) == m_nView ? 1 : 0);
    return TRUE;
  }
  return id == ID_NAV_REFRESH || id == ID_NAV_EXPAND || id == ID_NAV_DETAIL;
}
