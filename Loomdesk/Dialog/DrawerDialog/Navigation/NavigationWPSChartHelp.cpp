/*
 * Loads the order output statistics on a worker and draws them as one chart with three series.
 * RefreshData starts the worker, which requests the rows and sends them to the owner window;
 * OnDataReady then fills the chart with the show type and content chosen by that time. Menu
 * commands go to the shared series handling first, and only what it leaves is handled here. The
 * ranges, content ids and series names are listed in several places that have to stay in step.
 */
#include "NavigationWPSChartHelp.h"

#include "ChartUserLabel.h"
#include "DBHomeStatistics.h"
#include "Menu.h"
#include "MessageMap.h"
#include "Navigation_New.h"
#include "PageHost.h"
#include "PageJumpParams.h"
#include "StandardResult.h"

namespace {

// These two time types get special treatment: ReadRows returns a full year of months and Title
// adds the year.
constexpr int kLastYear = 9, kYearBefore = 10;
constexpr int kRecentDays = 56;

// Ties each menu id to the time type used in the request. Both command handlers look ranges up
// here, so a new range needs a row here, an entry in ResetOptions and an item in BuildMenu.
constexpr navseries::TimeRange kOutputRanges[] = {{ID_NAV_THIS_YEAR, 5},
                                                  {ID_NAV_7DAYS, 3},
                                                  {ID_NAV_8WEEKS, 2},
                                                  {ID_WPS_LAST_YEAR, kLastYear},
                                                  {ID_WPS_YEAR_BEFORE, kYearBefore}};

// Built once on the first call; it is both the initial choice and the full set handed to
// ToggleContent.
const std::vector<int>& OutputContent() {
  static const std::vector<int> all = {ID_WPS_PIECES, ID_WPS_COUNT, ID_WPS_PRICE};
  return all;
}

}  // namespace

namespace orderoutput {

std::vector<tagOrderOutputRow> ReadRows(CStandardResult* pReply, int nTimeType) {
  std::vector<tagOrderOutputRow> rows;
  // A null or unreadable reply counts as no rows, which for the two year views still ends in
  // twelve months of zeros.
  if (pReply && pReply->ParseData()) {
    const int count = pReply->GetDataArray();
    for (int i = 0; i < count; ++i)
      rows.push_back({pReply->GetItemInt(i, u"nTotalQuantity"), pReply->GetItemInt(i, u"nTotalNumber"),
                      pReply->GetItemDouble(i, u"dTotalPrice"), pReply->GetItemString(i, u"cShow")});
  }
  if (nTimeType != kLastYear && nTimeType != kYearBefore) return rows;
  std::vector<tagOrderOutputRow> months;
  // Every month gets a place even when the reply skips it: a reply with only 3月 gives two zero
  // rows, the March row and nine more zero rows.
  for (int m = 1; m <= 12; ++m) {
    CString label;
    label.Format(u"%d月", m);
    tagOrderOutputRow month{0, 0, 0, label};
    for (const auto& row : rows)
      if (row.cShow == label) {
        month = row;
        break;
      }
    months.push_back(month);
  }
  return months;
}

// With 2025 as this year, time type 9 ends the title in -2024 and 10 in -2023; other time types
// get no year.
CString Title(int nTimeType, int nThisYear) {
  CString title = u"加工单统计";
  if (nTimeType == kLastYear || nTimeType == kYearBefore) {
    CString year;
    year.Format(u"%d", nThisYear - (nTimeType == kLastYear ? 1 : 2));
    title += u"-" + year;
  }
  return title;
}

}  // namespace orderoutput

void OrderOutputThread(HWND hOwner, int nKind, int nTimeType) {
  // The rows live on this worker's stack. SendMessage waits until the owner has handled them, so
  // the pointer holds for that long; a posted message would leave it dangling.
  std::vector<tagOrderOutputRow> rows =
      orderoutput::ReadRows(CDBHomeStatistics::RequestOrderOutput(nTimeType).get(), nTimeType);
  ::SendMessage(hOwner, UM_NAV_TILE_DATA, static_cast<WPARAM>(nKind), reinterpret_cast<LPARAM>(&rows));
}

void ApplyOrderOutputStyle(CBCGPChartVisualObject* pChart, int nCategory, int nChartType) {
  if (pChart) pChart->EnableImageCache(TRUE);
  navseries::ApplyDarkChartStyle(pChart, nCategory, nChartType, u"时间");
}

void ApplyOrderOutputSeries(CBCGPChartVisualObject* pChart, const std::vector<int>& content) {
  navseries::ApplyContentSeries(pChart, content, ID_WPS_PIECES);
}

void FillOrderOutputChart(CBCGPChartVisualObject* pChart, const std::vector<tagOrderOutputRow>& rows, int nShowType,
                          const std::vector<int>& content) {
  // The values of a row must keep the order of the series names below and of the content ids from
  // ID_WPS_PIECES on, or a curve would show under the wrong name.
  std::vector<navseries::CategoryValues> categories;
  for (const auto& row : rows)
    categories.push_back(
        {row.cShow, {static_cast<double>(row.nTotalQuantity), static_cast<double>(row.nTotalNumber), row.dTotalPrice}});
  navseries::FillCategoryChart(pChart, nShowType, {u"总件数", u"数量", u"总价格"}, categories);
  // Comes after the filling, so the content choice applies to the series just filled.
  ApplyOrderOutputSeries(pChart, content);
}

void OpenOrderSearchRecent() {
  // The record is a local handed over by address, so it is valid only until OpenFunction returns.
  // The span is 56 days back from now, whatever range the tile shows.
  tagGridJumpParam param;
  param.nKind = 1;
  param.dtEnd = JumpRecordNow();
  param.dtBegin = param.dtEnd - COleDateTimeSpan(kRecentDays, 0, 0, 0);
  PageHost().OpenFunction(kOrderSearchFunction, reinterpret_cast<LPARAM>(&param));
}

CNavigationWPSChartHelp::CNavigationWPSChartHelp(int nKind, HWND hOwner, int nPosition)
    : CNavigationSeriesChartHelp(nKind, hOwner, nPosition) {
  // Time type 5 is the range of ID_NAV_THIS_YEAR; the tile starts with it as columns with all
  // three series.
  m_nTimeType = 5;
  m_nShowType = BCGPChartBar;
  m_vecContent = OutputContent();
  ResetOptions();
}

CNavigationWPSChartHelp::~CNavigationWPSChartHelp() = default;

// Resets only what may be chosen, not the current choice. The time types are the same five as in
// kOutputRanges.
void CNavigationWPSChartHelp::ResetOptions() {
  m_vecAllowedTimeTypes = {5, 3, 2, kLastYear, kYearBefore};
  m_vecAllowedShowTypes = {BCGPChartBar, BCGPChartLine};
}

void CNavigationWPSChartHelp::CreateChart(CBCGPVisualContainer* pContainer) {
  if (!pContainer) return;
  CBCGPChartVisualObjectUserLabel* chart = CreateUserLabelChart(pContainer);
  ApplyOrderOutputStyle(chart, m_nShowType, BCGP_CT_SIMPLE);
  chart->SetChartTitle(u"加工单统计");
  chart->ShowChartTitle(TRUE);
  chart->SetVisible(m_bVisible);
  chart->SetLegendPosition(BCGPChartLegendTop, FALSE, FALSE);
  chart->SetChartType(m_nShowType, BCGP_CT_SIMPLE, FALSE, TRUE);
  chart->SetPlotAreaPadding(CRect(10, 0, 50, 0));
  chart->ShowUserLabel2(TRUE, u"件数/元", CRect(0, 0, 30, 20));
  ApplyOrderOutputSeries(chart, m_vecContent);
  if (m_nShowType == BCGPChartLine)
    ShowPointMarkers(FALSE);
  else
    HidePointMarkers();
}

void CNavigationWPSChartHelp::RefreshData() {
  // The worker gets copies, so it never reads the tile's members while the user changes them.
  const HWND owner = m_hOwner;
  const int kind = m_nKind, timeType = m_nTimeType;
  StartWorker([owner, kind, timeType] { OrderOutputThread(owner, kind, timeType); });
  // The title changes at once, before the new rows arrive.
  if (CBCGPChartVisualObjectUserLabel* chart = GetChart()) {
    const COleDateTime now = JumpRecordNow();
    chart->SetChartTitle(orderoutput::Title(m_nTimeType, now.GetStatus() == COleDateTime::valid ? now.GetYear() : 0));
  }
}

void CNavigationWPSChartHelp::OnDataReady(WPARAM, LPARAM lParam) {
  // The vector belongs to the waiting worker and may be read only during this call.
  const auto* rows = reinterpret_cast<const std::vector<tagOrderOutputRow>*>(lParam);
  if (!rows || !GetChart()) return;
  FillOrderOutputChart(GetChart(), *rows, m_nShowType, m_vecContent);
}

void CNavigationWPSChartHelp::BuildMenu(CMenu& menu) const {
  menu.CreatePopupMenu();
  navseries::AppendItems(menu, {{ID_NAV_CLOSE, u"关闭"},
                                {0, nullptr},
                                {ID_NAV_REFRESH, u"刷新"},
                                {0, nullptr},
                                {ID_NAV_THIS_YEAR, u"本年"},
                                {ID_NAV_7DAYS, u"近7日"},
                                {ID_NAV_8WEEKS, u"近8周"},
                                {ID_WPS_LAST_YEAR, u"去年"},
                                {ID_WPS_YEAR_BEFORE, u"前年"},
                                {0, nullptr},
                                {ID_NAV_CURVE, u"曲线图"},
                                {ID_NAV_COLUMN, u"柱状图"},
                                {0, nullptr},
                                {ID_WPS_PIECES, u"总件数"},
                                {ID_WPS_COUNT, u"数量"},
                                {ID_WPS_PRICE, u"总价格"},
                                {0, nullptr},
                                {ID_NAV_EXPAND, u"最大化"},
                                {0, nullptr},
                                {ID_NAV_DETAIL, u"详情跳转"}});
  AppendRefreshAllItem(menu);
}

BOOL CNavigationWPSChartHelp::OnCommand(CBCGPBaseVisualObject* pObject, UINT nID) {
  // The object check is needed because tiles reuse ids: 30053 is the pieces item here but
  // ID_INCOME_BY_TYPE in the income tile.
  if (!IsOwnObject(pObject) || nID < ID_NAV_CLOSE || nID > ID_NAV_DETAIL) return FALSE;
  if (OnSeriesCommand(nID, kOutputRanges)) return TRUE;
  if (nID >= ID_WPS_PIECES && nID <= ID_WPS_PRICE) {
    // Only the choice of series changes, so the chart is updated without a new request.
    navseries::ToggleContent(m_vecContent, static_cast<int>(nID), OutputContent());
    ApplyOrderOutputSeries(GetChart(), m_vecContent);
    return TRUE;
  }
  if (nID == ID_NAV_DETAIL) {
    OpenOrderSearchRecent();
    return TRUE;
  }
  // Nothing is done here for close and expand; TRUE only reports the ids as belonging to this
  // tile.
  return nID == ID_NAV_CLOSE || nID == ID_NAV_EXPAND;
}

BOOL CNavigationWPSChartHelp::OnUpdateCommandUI(CBCGPBaseVisualObject* pObject, CCmdUI* pCmdUI) {
  if (!pCmdUI || !IsOwnObject(pObject)) return FALSE;
  const UINT id = pCmdUI->m_nID;
  if (id == ID_NAV_CLOSE) {
    pCmdUI->Enable(FALSE);
    return TRUE;
  }
  if (const navseries::TimeRange* range = navseries::FindRange(kOutputRanges, id)) {
    pCmdUI->SetCheck(range->timeType == m_nTimeType ? 1 : 0);
    return TRUE;
  }
  // The 3 covers the content ids 30053 to 30055. A fourth item would also need changes in
  // OutputContent, the series names, the menu and the id check in OnCommand.
  if (UpdateShowAndContent(pCmdUI, ID_WPS_PIECES, 3)) return TRUE;
  return id == ID_NAV_REFRESH || id == ID_NAV_EXPAND || id == ID_NAV_DETAIL;
}
