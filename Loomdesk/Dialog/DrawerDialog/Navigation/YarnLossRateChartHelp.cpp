/*
 * Works out a loss percentage per row of yarn weights and draws the rows as bars or as a line, for
 * one of three modes. A refresh packs the owner, tile kind, mode and time type into a request, and
 * the rows go to the owner window together with the mode they were asked for. OnDataReady draws
 * them under that mode's name. The mode is a menu command id, held in m_nMode and repeated in
 * m_vecContent, so both have to change together.
 */
#include "YarnLossRateChartHelp.h"

#include <algorithm>
#include <cmath>

#include "ChartUserLabel.h"
#include "DBHomeStatistics.h"
#include "Menu.h"
#include "MessageMap.h"
#include "Navigation_New.h"
#include "PageHost.h"
#include "PageJumpParams.h"
#include "StandardResult.h"

namespace {

constexpr int kYarnToday = 8, kYarnSevenDays = 3;
constexpr double kNoYarn = 0.0001;

// Pairs each range command with its time type. Command handling and the menu's check marks both
// use this table, so a new range has to be entered here as well as in the menu and in
// ResetOptions.
constexpr navseries::TimeRange kYarnRanges[] = {
    {ID_NAV_THIS_YEAR, 5}, {ID_NAV_8WEEKS, 2}, {ID_NAV_7DAYS, kYarnSevenDays}, {ID_NAV_TODAY, kYarnToday}};

bool ValidMode(int mode) {
  return mode == static_cast<int>(ID_YARN_WORKER_AVERAGE) || mode == static_cast<int>(ID_YARN_WORKER_IMMEDIATE) ||
         mode == static_cast<int>(ID_YARN_ORDER);
}

}  // namespace

namespace yarnloss {

// The rate is the part of the net weight (LYWeight less THWeight) not covered by SFWeight. With
// 100, 20 and 76 the net is 80 and the rate (80 - 76) * 100 / 80 = 5. SFWeight above the net gives
// a negative rate: 84 gives -5.
double LossRate(const tagYarnLossRow& row) {
  const double net = row.LYWeight - row.THWeight;
  // A net within 0.0001 of zero counts as none, which keeps the division below from a zero or tiny
  // divisor. Such rows stay in the chart with a rate of 0.
  if (row.LYWeight <= 0 || std::fabs(net) <= kNoYarn) return 0;
  return (net - row.SFWeight) * 100 / net;
}

CString SeriesName(int nMode) {
  switch (nMode) {
    case ID_YARN_WORKER_AVERAGE:
      return u"工人平均损耗率";
    case ID_YARN_WORKER_IMMEDIATE:
      return u"工人实时损耗率";
    case ID_YARN_ORDER:
      return u"加工单损耗率";
    default:
      return u"损耗率";
  }
}

// Turns the mode into the number the request expects: average 0, order 2, and 1 for the immediate
// mode and for anything unknown.
int ViewOf(int nMode) {
  return nMode == static_cast<int>(ID_YARN_WORKER_AVERAGE) ? 0 : nMode == static_cast<int>(ID_YARN_ORDER) ? 2 : 1;
}

// Rows keep the order of the reply; a missing or unparsable reply gives an empty list.
std::vector<tagYarnLossRow> ReadRows(CStandardResult* pReply) {
  std::vector<tagYarnLossRow> rows;
  if (!pReply || !pReply->ParseData()) return rows;
  const int count = pReply->GetDataArray();
  for (int i = 0; i < count; ++i)
    rows.push_back({pReply->GetItemString(i, u"cShow"), pReply->GetItemDouble(i, u"LYWeight"),
                    pReply->GetItemDouble(i, u"THWeight"), pReply->GetItemDouble(i, u"SFWeight")});
  return rows;
}

}  // namespace yarnloss

// Runs entirely on the calling thread and returns after the owner has handled the message. The
// result is a local variable, so the receiver must not keep the pointer.
void RequestYarnLossRate(const tagYarnLossRequest* pBlock) {
  if (!pBlock) return;
  tagYarnLossResult result;
  // The mode travels with the rows, so the series name fits the data even if another mode is
  // chosen before the reply arrives.
  result.nMode = pBlock->nMode;
  result.rows =
      yarnloss::ReadRows(CDBHomeStatistics::RequestYarnLoss(yarnloss::ViewOf(pBlock->nMode), pBlock->nTimeType).get());
  ::SendMessage(pBlock->hOwner, UM_NAV_TILE_DATA, static_cast<WPARAM>(pBlock->nKind),
                reinterpret_cast<LPARAM>(&result));
}

void ApplyYarnLossStyle(CBCGPChartVisualObject* pChart, int nCategory, int nChartType) {
  if (pChart) pChart->EnableImageCache(TRUE);
  navseries::ApplyDarkChartStyle(pChart, nCategory, nChartType, u"工序");
  // Only this chart class has the fixed bar width; another kind of chart gets the common style
  // alone.
  if (auto* chart = dynamic_cast<CBCGPChartVisualObjectUserLabel*>(pChart)) {
    chart->m_bFixedBarWidth = 1;
    chart->m_nBarWidth = kYarnLossColumnWidth;
    chart->Redraw();
  }
}

void FillYarnLossChart(CBCGPChartVisualObject* pChart, const std::vector<tagYarnLossRow>& rows, int nShowType,
                       const std::vector<int>&, int nMode) {
  std::vector<navseries::CategoryValues> categories;
  // Each row becomes one category with a single value, because the chart has one series. The
  // content list parameter is not used, as the mode already names that series.
  for (const auto& row : rows) categories.push_back({row.cShow, {yarnloss::LossRate(row)}});
  navseries::FillCategoryChart(pChart, nShowType, {yarnloss::SeriesName(nMode)}, categories, u"%.0f%%");
}

void OpenYarnLossDetails(int nMode) {
  tagPageJumpParam param;
  param.nKind = 2;
  // The same mapping as yarnloss::ViewOf, so the page opens on the view the chart was loaded from.
  // Change both together.
  param.nNumber = nMode == static_cast<int>(ID_YARN_WORKER_AVERAGE) ? 0
                  : nMode == static_cast<int>(ID_YARN_ORDER)        ? 2
                                                                    : 1;
  PageHost().OpenFunction(kYarnManagementFunction, reinterpret_cast<LPARAM>(&param));
}

CYarnLossRateChartHelp::CYarnLossRateChartHelp(int nKind, HWND hOwner, int nPosition)
    : CNavigationSeriesChartHelp(nKind, hOwner, nPosition) {
  m_nShowType = BCGPChartBar;
  m_nTimeType = 2;
  m_vecContent = {m_nMode};
  ResetOptions();
}

CYarnLossRateChartHelp::~CYarnLossRateChartHelp() = default;

void CYarnLossRateChartHelp::ResetOptions() {
  m_vecAllowedTimeTypes = {5, 2, kYarnSevenDays, kYarnToday};
  m_vecAllowedShowTypes = {BCGPChartBar, BCGPChartLine};
}

void CYarnLossRateChartHelp::SelectYarnLossMode(int nCommand) {
  m_nMode = nCommand;
  // The menu offers today only in the average mode, so a switch to the order mode moves that range
  // on to seven days. Other ranges are kept.
  if (m_nMode == static_cast<int>(ID_YARN_ORDER) && m_nTimeType == kYarnToday) m_nTimeType = kYarnSevenDays;
  m_vecContent = {nCommand};
}

void CYarnLossRateChartHelp::LoadContent(const tagNavigationChartConfig& config) {
  // The saved entries are offsets from ID_NAV_CONTENT_BASE, with -1 for an unused one; the first
  // used entry decides. With -1, 2, 5 the mode becomes the base plus 2. If all are unused, m_nMode
  // keeps its present value.
  const auto first = std::find_if(config.vecContent.begin(), config.vecContent.end(), [](int i) { return i != -1; });
  if (first != config.vecContent.end()) m_nMode = static_cast<int>(ID_NAV_CONTENT_BASE) + *first;
  // An offset that leads to none of the three mode commands falls back to the immediate mode, so
  // the rest of the class can rely on a known one.
  if (!ValidMode(m_nMode)) m_nMode = ID_YARN_WORKER_IMMEDIATE;
  m_vecContent = {m_nMode};
  if (m_nMode == static_cast<int>(ID_YARN_ORDER) && m_nTimeType == kYarnToday) m_nTimeType = kYarnSevenDays;
}

void CYarnLossRateChartHelp::CreateChart(CBCGPVisualContainer* pContainer) {
  if (!pContainer) return;
  CBCGPChartVisualObjectUserLabel* chart = CreateUserLabelChart(pContainer);
  ApplyYarnLossStyle(chart, m_nShowType, BCGP_CT_SIMPLE);
  chart->SetChartTitle(u"纱线损耗率");
  chart->ShowChartTitle(TRUE);
  chart->SetLegendPosition(BCGPChartLegendTop, FALSE, FALSE);
  chart->SetVisible(m_bVisible);
  chart->SetPlotAreaPadding(CRect(10, 0, 50, 0));
  chart->ShowUserLabel2(TRUE, u"百分比", CRect(0, 0, 30, 20));
  chart->SetChartType(m_nShowType, BCGP_CT_SIMPLE, FALSE, TRUE);
  // Markers belong to the line form only; bars are drawn without them.
  if (m_nShowType == BCGPChartLine)
    ShowPointMarkers(FALSE);
  else
    HidePointMarkers();
}

void CYarnLossRateChartHelp::RefreshData() {
  RunRefreshOnce([this] {
    // The block is filled when the callback runs, so it takes the mode and range of that moment.
    // It may be a local variable because RequestYarnLossRate finishes with it before returning.
    const tagYarnLossRequest block{m_hOwner, m_nKind, m_nMode, m_nTimeType};
    RequestYarnLossRate(&block);
  });
}

void CYarnLossRateChartHelp::OnDataReady(WPARAM, LPARAM lParam) {
  const auto* result = reinterpret_cast<const tagYarnLossResult*>(lParam);
  if (!result || !GetChart()) return;
  // Uses the mode from the result rather than m_nMode, which may have changed since the request.
  FillYarnLossChart(GetChart(), result->rows, m_nShowType, m_vecContent, result->nMode);
}

void CYarnLossRateChartHelp::BuildMenu(CMenu& menu) const {
  menu.CreatePopupMenu();
  navseries::AppendItems(menu, {{ID_NAV_CLOSE, u"关闭"},
                                {0, nullptr},
                                {ID_NAV_REFRESH, u"刷新"},
                                {0, nullptr},
                                {ID_NAV_THIS_YEAR, u"本年"},
                                {ID_NAV_8WEEKS, u"近8周"},
                                {ID_NAV_7DAYS, u"近7日"},
                                {ID_NAV_TODAY, u"本日"},
                                {0, nullptr},
                                {ID_NAV_CURVE, u"曲线图"},
                                {ID_NAV_COLUMN, u"柱状图"},
                                {0, nullptr},
                                {ID_YARN_WORKER_AVERAGE, u"工人平均损耗率"},
                                {ID_YARN_WORKER_IMMEDIATE, u"工人实时损耗率"},
                                {ID_YARN_ORDER, u"加工单损耗率"},
                                {0, nullptr},
                                {ID_NAV_EXPAND, u"最大化"},
                                {0, nullptr},
                                {ID_NAV_DETAIL, u"详情跳转"}});
  AppendRefreshAllItem(menu);
}

BOOL CYarnLossRateChartHelp::OnCommand(CBCGPBaseVisualObject* pObject, UINT nID) {
  if (!IsOwnObject(pObject) || nID < ID_NAV_CLOSE || nID > ID_NAV_DETAIL) return FALSE;
  // The commands shared by the series charts are tried first, with this tile's ranges; what they
  // do not handle goes on to the yarn modes and the detail page.
  if (OnSeriesCommand(nID, kYarnRanges)) return TRUE;
  if (nID >= ID_YARN_WORKER_AVERAGE && nID <= ID_YARN_ORDER) {
    // The mode is set before the refresh, because the request is built from the members it
    // changes.
    SelectYarnLossMode(static_cast<int>(nID));
    RefreshData();
    return TRUE;
  }
  if (nID == ID_NAV_DETAIL) {
    OpenYarnLossDetails(m_nMode);
    return TRUE;
  }
  // Both count as handled, though nothing is done for them here.
  return nID == ID_NAV_CLOSE || nID == ID_NAV_EXPAND;
}

BOOL CYarnLossRateChartHelp::OnUpdateCommandUI(CBCGPBaseVisualObject* pObject, CCmdUI* pCmdUI) {
  if (!pCmdUI || !IsOwnObject(pObject)) return FALSE;
  const UINT id = pCmdUI->m_nID;
  if (id == ID_NAV_CLOSE) {
    pCmdUI->Enable(FALSE);
    return TRUE;
  }
  if (const navseries::TimeRange* range = navseries::FindRange(kYarnRanges, id)) {
    pCmdUI->SetCheck(range->timeType == m_nTimeType ? 1 : 0);
    // Today can be chosen only in the average mode, the other ranges in the average and order
    // modes. In the immediate mode all four are greyed, while the check mark still shows the
    // stored range.
    pCmdUI->Enable(id == ID_NAV_TODAY ? m_nMode == static_cast<int>(ID_YARN_WORKER_AVERAGE)
                                      : m_nMode != static_cast<int>(ID_YARN_WORKER_IMMEDIATE));
    return TRUE;
  }
  if (id == ID_NAV_CURVE || id == ID_NAV_COLUMN) return UpdateShowAndContent(pCmdUI, 0, 0);
  if (id >= ID_YARN_WORKER_AVERAGE && id <= ID_YARN_ORDER) {
    pCmdUI->SetCheck(static_cast<int>(id) == m_nMode ? 1 : 0);
    return TRUE;
  }
  return id == ID_NAV_REFRESH || id == ID_NAV_EXPAND || id == ID_NAV_DETAIL;
}
