/*
 * Requests per-process production counts on a worker thread and draws them as charts, for the home
 * page tile and for other windows. A start function copies the process order and hands the request
 * to a worker, which fetches the reply, arranges its rows in that order and sends them to the
 * owner window. The tile's OnDataReady then rebuilds the series from those rows. The tile's time
 * type decides between today beside yesterday and a date range, and the request's mode travels
 * with the result so the answer is drawn as it was asked.
 */
#include "NavigationFZDChartHelp.h"

#include <algorithm>

#include "AreaWindows.h"
#include "ChartUserLabel.h"
#include "DBHomeStatistics.h"
#include "Menu.h"
#include "MessageMap.h"
#include "NavigationCustomRange.h"
#include "PageHost.h"
#include "PageJumpParams.h"
#include "StandardResult.h"

namespace {

constexpr char16_t kDoneSeries[] = u"已完成";
constexpr char16_t kYesterdaySeries[] = u"昨天已完成";
constexpr char16_t kTodayRange[] = u"当天";
constexpr int kProcessColumnWidth = 40;

bool HasContentItem(const std::vector<int>& content, UINT command) {
  return std::find(content.begin(), content.end(), static_cast<int>(command)) != content.end();
}

// A series of the chart's current form in its group.
CBCGPChartSeries* AddGroupSeries(CBCGPChartVisualObject* pChart, const CString& name, int group) {
  // The colour index is the series count before creation, so the first series after a clean-up
  // takes theme colour 0 and the next takes 1.
  CBCGPChartSeries* series = pChart->CreateSeries(name, pChart->GetThemeColor(pChart->GetSeriesCount()));
  series->SetGroupID(group);
  return series;
}

void SetProcessLabelPosition(CBCGPChartVisualObject* pChart) {
  // Reads the current options and changes the position alone, so the other label settings survive.
  BCGPChartDataLabelOptions options = pChart->GetDataLabelOptions();
  options.m_position = navseries::kLabelPosition;
  pChart->SetDataLabelsOptions(options);
}

}  // namespace

namespace processstats {

std::vector<long long> ProcessIdsInOrder() {
  std::vector<long long> ids;
  CDBProcessList& list = PageHost().g_processList;
  // GetNext also moves pos on, so it must run exactly once per pass. Entries that are not
  // CDBProcessData are skipped.
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
    if (const auto* p = dynamic_cast<const CDBProcessData*>(list.GetNext(pos))) ids.push_back(p->ID);
  return ids;
}

std::vector<tagProcessStatRow> RowsInListOrder(CStandardResult* pReply, const std::vector<long long>& processIds) {
  std::vector<tagProcessStatRow> rows;
  // ParseData has to succeed before the items can be read; a missing or unreadable reply gives no
  // rows, which later draws an empty chart.
  if (!pReply || !pReply->ParseData()) return rows;
  const int count = pReply->GetDataArray();
  std::vector<long long> replyIds;
  replyIds.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) replyIds.push_back(pReply->GetItemInt64(i, u"nProcessId"));
  // The list, not the reply, sets the order. For listed ids 7, 3, 9 and reply ids 3, 7, 3 the rows
  // are 7 (element 1) and 3 (element 0); the second 3 is dropped and 9 gets no row.
  for (long long id : processIds) {
    const auto found = std::find(replyIds.begin(), replyIds.end(), id);
    if (found == replyIds.end()) continue;
    const int i = static_cast<int>(found - replyIds.begin());
    rows.push_back({pReply->GetItemInt(i, u"nQuantity"), pReply->GetItemInt(i, u"nReceiptNum"),
                    pReply->GetItemInt(i, u"nSend"), pReply->GetItemInt(i, u"nRecv"),
                    pReply->GetItemInt(i, u"nYesterdayReceiptNum"), id, pReply->GetItemString(i, u"cName")});
  }
  return rows;
}

CString Title(const CString& strRangeText, const CString& strStart, const CString& strEnd) {
  const CString days = RangeDaysText(strRangeText, strStart, strEnd);
  CString title;
  // The name stands in when there are no days: "当天" gives "工序统计 (当天)".
  title.Format(u"工序统计 (%s)", days.IsEmpty() ? strRangeText.GetString() : days.GetString());
  return title;
}

// With quantity 100, sent 60, received 20 and completed 45 this gives 15 sent, 40 not sent and 45
// done. If received were 70, it would count instead of the smaller sent figure and leave 30 not
// sent. The clamps keep a column from going negative, for example when 65 are completed but only
// 60 sent.
StateValues StateOf(const tagProcessStatRow& row) {
  StateValues values;
  values.nSent = std::max(row.nSend - row.nReceiptNum, 0);
  values.nNotSent = std::max(row.nQuantity - std::max(row.nSend, row.nRecv), 0);
  values.nDone = row.nReceiptNum;
  return values;
}

}  // namespace processstats

namespace {

void StartProcessStatistics(std::unique_ptr<tagProcessStatRequest> block) {
  // The list's order as it stands now: the worker never reads the application's list.
  block->processIds = processstats::ProcessIdsInOrder();
  // std::function needs a copyable callable, and a lambda that captured the unique_ptr itself
  // would not be. The shared pointer makes it copyable; the work runs once and moves the request
  // out to the thread function.
  auto shared = std::make_shared<std::unique_ptr<tagProcessStatRequest>>(std::move(block));
  CNavigationChartCtrlBasic::StartWorker([shared] { ProcessStatisticsThread(std::move(*shared)); });
}

}  // namespace

void StartProcessStatisticsToday(const std::vector<CString>& texts, HWND hOwner, int nMode, int nTag) {
  // The date is taken on the calling thread when the request starts, so a worker running past
  // midnight still asks for the day that was current then.
  const CString today = JumpRecordNow().Format(u"%Y-%m-%d");
  StartProcessStatistics(
      std::make_unique<tagProcessStatRequest>(tagProcessStatRequest{hOwner, nMode, texts, nTag, today, today, {}}));
}

void StartProcessStatisticsRange(const std::vector<CString>& texts, const CString& strStart, const CString& strEnd,
                                 HWND hOwner) {
  // The dates go out unchecked and unresolved; a preset's dates must have been refreshed by
  // ResolveCustomRange beforehand.
  StartProcessStatistics(std::make_unique<tagProcessStatRequest>(
      tagProcessStatRequest{hOwner, kProcessStatRange, texts, 0, strStart, strEnd, {}}));
}

void ProcessStatisticsThread(std::unique_ptr<tagProcessStatRequest> pBlock) {
  if (!pBlock) return;
  // Lives on the worker's stack. SendMessage returns only after the window has handled the
  // message, so the pointer stays valid for the handler; a posted message would outlive it. The
  // window's thread must not block waiting for this worker, since the worker is itself waiting for
  // that thread.
  tagProcessStatResult result;
  result.nMode = pBlock->nMode;
  // The temporary reply behind get() lives until the end of this full statement, long enough for
  // the rows to be built from it.
  result.rows = processstats::RowsInListOrder(
      CDBHomeStatistics::RequestProcessStatistics(pBlock->strStart, pBlock->strEnd).get(), pBlock->processIds);
  ::SendMessage(pBlock->hOwner, UM_NAV_PROCESS_DATA, static_cast<WPARAM>(pBlock->nTag),
                reinterpret_cast<LPARAM>(&result));
}

void SetupProcessChartDefault(CBCGPChartVisualObject* pChart) {
  // Stacking applies within a series group, which is how the state chart gets one stacked column
  // and one beside it.
  ApplyProcessChartStyle(pChart, BCGPChartBar, BCGP_CT_STACKED);
}

void ApplyProcessChartStyle(CBCGPChartVisualObject* pChart, int nCategory, int nChartType) {
  if (!pChart) return;
  pChart->SetColors(navseries::kDarkTheme, TRUE);
  pChart->ShowDataLabels(TRUE, FALSE, TRUE, -1);
  if (CBCGPChartAxis* axis = pChart->GetChartAxis(BCGP_CHART_X_PRIMARY_AXIS)) axis->m_strAxisName = u"工序";
  pChart->SetChartType(nCategory, nChartType, TRUE, TRUE);
  pChart->ShowChartTitle(FALSE);
  pChart->SetDirty();
  pChart->SetThemeOpacity(100);
  pChart->EnableImageCache(TRUE);
  BCGPChartDataLabelOptions options = pChart->GetDataLabelOptions();
  options.m_position = navseries::kLabelPosition;
  options.m_bDropLineToMarker = FALSE;
  pChart->SetDataLabelsOptions(options);
  // The fixed column width exists only on the user-label chart; a plain chart gets the rest of the
  // style.
  if (auto* labelled = dynamic_cast<CBCGPChartVisualObjectUserLabel*>(pChart)) {
    labelled->m_bFixedBarWidth = 1;
    labelled->m_nBarWidth = kProcessColumnWidth;
  }
  pChart->Redraw();
}

void BuildProcessDoneSeries(CBCGPChartVisualObject* pChart, const std::vector<tagProcessStatRow>& rows, int nShowType,
                            BOOL bApplyContent, const std::vector<int>& content, BOOL bWithYesterday) {
  if (!pChart) return;
  // Old series go first, otherwise each refresh would add another set. A show type other than
  // column or curve leaves the chart without series.
  pChart->CleanUpChartData();
  if (nShowType == BCGPChartBar || nShowType == BCGPChartLine) {
    CBCGPChartSeries* yesterday = bWithYesterday ? AddGroupSeries(pChart, kYesterdaySeries, 0) : nullptr;
    // Completed pieces take group 1 beside yesterday's group 0, or group 0 when they stand alone.
    CBCGPChartSeries* done = AddGroupSeries(pChart, kDoneSeries, yesterday ? 1 : 0);
    for (const tagProcessStatRow& row : rows) {
      // Each series gets one point per row, also for zero counts, so equal positions belong to the
      // same process.
      if (yesterday) yesterday->AddDataPoint(static_cast<double>(row.nYesterdayReceiptNum), row.cName);
      done->AddDataPoint(static_cast<double>(row.nReceiptNum), row.cName);
    }
    if (nShowType == BCGPChartLine)
      for (CBCGPChartSeries* s : {yesterday, done}) {
        // yesterday is null when the request covered a range.
        if (!s) continue;
        BCGPChartFormatSeries format = s->GetSeriesFormat();
        format.m_dblLineWidth = 1;
        format.m_curveType = 2;
        s->SetSeriesFormat(format);
      }
  }
  SetProcessLabelPosition(pChart);
  // Content choices can be applied only now, because they act on the series just created.
  if (bApplyContent) ApplyProcessSeriesOptions(pChart, content);
  pChart->SetDirty();
  pChart->Redraw();
}

void BuildProcessStateSeries(CBCGPChartVisualObject* pChart, const std::vector<tagProcessStatRow>& rows) {
  if (!pChart) return;
  pChart->CleanUpChartData();
  // Sent and not sent share group 0 and stack; completed has group 1. Values 15, 40 and 45 draw a
  // column of 55 beside one of 45.
  CBCGPChartSeries* sent = AddGroupSeries(pChart, u"已发出", 0);
  CBCGPChartSeries* notSent = AddGroupSeries(pChart, u"未发出", 0);
  CBCGPChartSeries* done = AddGroupSeries(pChart, kDoneSeries, 1);
  for (const tagProcessStatRow& row : rows) {
    const processstats::StateValues values = processstats::StateOf(row);
    sent->AddDataPoint(static_cast<double>(values.nSent), row.cName);
    notSent->AddDataPoint(static_cast<double>(values.nNotSent), row.cName);
    done->AddDataPoint(static_cast<double>(values.nDone), row.cName);
  }
  SetProcessLabelPosition(pChart);
  pChart->SetDirty();
  pChart->Redraw();
}

void FillProcessDoneChart(CBCGPChartVisualObject* pChart, const tagProcessStatResult& result) {
  // Always columns, with no content filter and no yesterday series, whatever mode the result
  // carries.
  BuildProcessDoneSeries(pChart, result.rows, BCGPChartBar, FALSE, {}, FALSE);
}

void FillProcessStateChart(CBCGPChartVisualObject* pChart, const tagProcessStatResult& result) {
  BuildProcessStateSeries(pChart, result.rows);
}

void ApplyProcessSeriesOptions(CBCGPChartVisualObject* pChart, const std::vector<int>& content) {
  if (!pChart) return;
  // The count is tested because CreateChart calls this before any rows have arrived.
  if (pChart->GetSeriesCount() > 0) pChart->GetSeries(0)->SetVisible(HasContentItem(content, ID_FZD_DONE));
  pChart->SetDirty();
  pChart->Redraw();
}

CNavigationFZDChartHelp::CNavigationFZDChartHelp(int nKind, HWND hOwner, int nPosition)
    : CNavigationSeriesChartHelp(nKind, hOwner, nPosition) {
  m_nShowType = BCGPChartBar;
  m_vecContent = {ID_FZD_YESTERDAY, ID_FZD_DONE};
}

CNavigationFZDChartHelp::~CNavigationFZDChartHelp() = default;

void CNavigationFZDChartHelp::LoadContent(const tagNavigationChartConfig& config) {
  CNavigationSeriesChartHelp::LoadContent(config);
  // Yesterday's figures belong to the today view only, so any other time type is cut down to
  // completed pieces whatever was saved. This relies on LoadConfig having set the time type first.
  if (m_nTimeType != kProcessTileToday) m_vecContent = {ID_FZD_DONE};
}

void CNavigationFZDChartHelp::CreateChart(CBCGPVisualContainer* pContainer) {
  if (!pContainer) return;
  CBCGPChartVisualObjectUserLabel* chart = CreateUserLabelChart(pContainer);
  // Columns use the stacked form so that series groups work; curves use the simple one.
  ApplyProcessChartStyle(chart, m_nShowType, m_nShowType == BCGPChartBar ? BCGP_CT_STACKED : BCGP_CT_SIMPLE);
  chart->SetChartTitle(u"工序统计");
  // Must follow ApplyProcessChartStyle, which hides the title.
  chart->ShowChartTitle(TRUE);
  chart->SetPlotAreaPadding(CRect(0, 0, 50, 0));
  chart->ShowUserLabel1(TRUE, u"工序", CRect(0, 0, 30, 20));
  chart->ShowUserLabel2(TRUE, u"件数", CRect(0, 0, 30, 20));
  chart->SetVisible(m_bVisible);
  chart->SetLegendPosition(BCGPChartLegendTop, FALSE, FALSE);
  chart->SetChartType(m_nShowType, m_nShowType == BCGPChartBar ? BCGP_CT_STACKED : BCGP_CT_SIMPLE, FALSE, TRUE);
  ApplyProcessSeriesOptions(chart, m_vecContent);
  if (m_nShowType == BCGPChartLine)
    ShowPointMarkers(FALSE);
  else
    HidePointMarkers();
  // Saved dates of a preset may be from an earlier day; they are renewed here so that a later
  // RefreshData sends current ones. Creating the chart requests nothing itself.
  ResolveCustomRange(this);
}

void CNavigationFZDChartHelp::RefreshData() { RequestProcessStatistics(m_nTimeType); }

void CNavigationFZDChartHelp::RequestProcessStatistics(int nTimeType) {
  // The today request ignores the stored range dates and uses the current day at both ends.
  if (nTimeType == kProcessTileToday)
    StartProcessStatisticsToday({}, m_hOwner, kProcessStatToday, 0);
  else
    StartProcessStatisticsRange({}, m_strUDFTimeStart, m_strUDFTimeEnd, m_hOwner);
  // The title changes at once, while the old series stay until the worker's answer reaches
  // OnDataReady.
  if (CBCGPChartVisualObjectUserLabel* chart = GetChart())
    chart->SetChartTitle(processstats::Title(m_strUDFShow, m_strUDFTimeStart, m_strUDFTimeEnd));
}

void CNavigationFZDChartHelp::OnDataReady(WPARAM, LPARAM lParam) {
  const auto* result = reinterpret_cast<const tagProcessStatResult*>(lParam);
  // The result belongs to the waiting worker, so nothing may keep a pointer into it after this
  // returns.
  if (!result || !GetChart()) return;
  // Yesterday's series follows the mode of the answer, not the tile's present time type, which may
  // have changed while the worker ran.
  BuildProcessDoneSeries(GetChart(), result->rows, m_nShowType, TRUE, m_vecContent, result->nMode == kProcessStatToday);
}

// Expects the range texts to be stored already. It changes the choices but fetches nothing, so new
// figures need a RefreshData afterwards.
void CNavigationFZDChartHelp::ApplyCustomRangeChoice() {
  if (m_strUDFShow == kTodayRange) {
    m_nTimeType = kProcessTileToday;
    return;
  }
  m_nTimeType = kProcessTileRangeTime;
  m_vecContent = {ID_FZD_DONE};
  ApplyProcessSeriesOptions(GetChart(), m_vecContent);
}

void ApplyCustomRangeChoice(CNavigationChartCtrlBasic* pTile) {
  // A null tile or one of another class is left alone, so a caller can pass whichever tile it has.
  if (auto* tile = dynamic_cast<CNavigationFZDChartHelp*>(pTile)) tile->ApplyCustomRangeChoice();
}

void CNavigationFZDChartHelp::BuildMenu(CMenu& menu) const { navseries::BuildRangeTileMenu(menu, {}); }

int CNavigationFZDChartHelp::ColumnChartType() const { return BCGP_CT_STACKED; }

void CNavigationFZDChartHelp::OnShowTypeChanged() { ApplyProcessSeriesOptions(GetChart(), m_vecContent); }

BOOL CNavigationFZDChartHelp::OnCommand(CBCGPBaseVisualObject* pObject, UINT nID) {
  if (!IsOwnObject(pObject)) return FALSE;
  switch (nID) {
    // Reported as handled without doing anything here.
    case ID_NAV_CLOSE:
    case ID_NAV_EXPAND:
      return TRUE;
    case ID_NAV_REFRESH:
      RefreshData();
      return TRUE;
    case ID_NAV_CURVE:
    case ID_NAV_COLUMN:
      return ChangeShowType(nID);
    case ID_NAV_DETAIL:
      // The backlog window is modal, so this command returns only once it is closed.
      OpenProcessBacklog();
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL CNavigationFZDChartHelp::OnUpdateCommandUI(CBCGPBaseVisualObject* pObject, CCmdUI* pCmdUI) {
  if (!pCmdUI || !IsOwnObject(pObject)) return FALSE;
  const UINT id = pCmdUI->m_nID;
  if (id == ID_NAV_CLOSE) {
    // The tile cannot be closed from its menu.
    pCmdUI->Enable(FALSE);
    return TRUE;
  }
  if (id == ID_NAV_CURVE || id == ID_NAV_COLUMN) return UpdateShowAndContent(pCmdUI, ID_FZD_YESTERDAY, 0);
  // TRUE claims these commands without touching their enabled state; anything else is left to
  // other handlers.
  return id == ID_NAV_REFRESH || id == ID_NAV_EXPAND || id == ID_NAV_DETAIL;
}

void OpenProcessBacklog() {
  // The window object is local, which suffices because the window is modal and does not outlast
  // the call.
  ProcessBacklogWindow backlog;
  OpenAreaWindow(nullptr, backlog);
}
