/*
 * Holds the styling, filling, menu and command handling that series tiles have in common. The
 * functions in navseries work on whatever chart, menu or content list they are handed, while the
 * class keeps the show type, the time type and the refresh state. A command enters through
 * OnSeriesCommand, which changes that state before it calls RefreshData, and UpdateShowAndContent
 * reads the same state back for the menu checks. RunRefreshOnce shares a flag with the destructor,
 * so that a tile can be destroyed while its own refresh is still on the stack.
 */
#include "NavigationSeriesChartHelp.h"

#include <algorithm>

#include "ChartUserLabel.h"
#include "Menu.h"
#include "MessageMap.h"

namespace navseries {

void AppendItems(CMenu& menu, std::initializer_list<MenuItem> items) {
  for (const MenuItem& item : items) {
    // The text is not read for id 0, so a separator may carry a null one.
    if (item.id == 0)
      menu.AppendMenu(MF_SEPARATOR);
    else
      menu.AppendMenu(MF_STRING, item.id, item.text);
  }
}

void BuildRangeTileMenu(CMenu& menu, std::initializer_list<MenuItem> own) {
  menu.CreatePopupMenu();
  AppendItems(menu, {{ID_NAV_CLOSE, u"关闭"},
                     {0, nullptr},
                     {ID_NAV_REFRESH, u"刷新"},
                     {0, nullptr},
                     {ID_NAV_CUSTOM_RANGE, u"自定义时间"},
                     {0, nullptr},
                     {ID_NAV_CURVE, u"曲线图"},
                     {ID_NAV_COLUMN, u"柱状图"},
                     {0, nullptr}});
  // The fixed items above already end with a separator, so an empty group must add nothing or two
  // separators would stand in a row.
  if (own.size() > 0) {
    AppendItems(menu, own);
    menu.AppendMenu(MF_SEPARATOR);
  }
  AppendItems(menu, {{ID_NAV_EXPAND, u"最大化"}, {0, nullptr}, {ID_NAV_DETAIL, u"详情跳转"}});
  CNavigationChartCtrlBasic::AppendRefreshAllItem(menu);
}

// The result points into the caller's ranges and is valid only as long as they are. With duplicate
// commands the first one wins.
const TimeRange* FindRange(std::span<const TimeRange> ranges, UINT nCommand) {
  for (const TimeRange& r : ranges)
    if (r.command == nCommand) return &r;
  return nullptr;
}

void ApplyDarkChartStyle(CBCGPChartVisualObject* pChart, int nCategory, int nChartType, const CString& strAxisName) {
  if (!pChart) return;
  pChart->SetColors(kDarkTheme, TRUE);
  if (CBCGPChartAxis* axis = pChart->GetChartAxis(BCGP_CHART_X_PRIMARY_AXIS)) axis->m_strAxisName = strAxisName;
  pChart->SetChartType(nCategory, nChartType, TRUE, TRUE);
  pChart->ShowChartTitle(FALSE);
  pChart->SetDirty();
  pChart->SetThemeOpacity(100);
  pChart->SetLegendPosition(BCGPChartLegendTop, FALSE, FALSE);
  pChart->ShowDataLabels(TRUE, FALSE, TRUE, -1);
  // The options are changed in a local copy, so the position counts only once the copy is handed
  // back. Starting from the current options keeps the other label settings.
  BCGPChartDataLabelOptions options = pChart->GetDataLabelOptions();
  options.m_position = kLabelPosition;
  pChart->SetDataLabelsOptions(options);
  pChart->Redraw();
}

// With first command 100 and content {100, 102}, series 0 and 2 are shown and series 1 is hidden.
// The order of the content does not matter.
void ApplyContentSeries(CBCGPChartVisualObject* pChart, const std::vector<int>& content, UINT nFirstCommand) {
  if (!pChart) return;
  for (int i = 0; i < pChart->GetSeriesCount(); ++i) {
    const int command = static_cast<int>(nFirstCommand) + i;
    pChart->GetSeries(i)->SetVisible(std::find(content.begin(), content.end(), command) != content.end());
  }
  pChart->SetDirty();
  pChart->Redraw();
}

// With all = {1, 2, 3}, toggling 2 turns {1} into {1, 2}, while toggling 2 in {2} empties the list
// and so gives {1, 2, 3}.
void ToggleContent(std::vector<int>& content, int nCommand, const std::vector<int>& all) {
  const auto found = std::find(content.begin(), content.end(), nCommand);
  if (found != content.end())
    content.erase(found);
  else
    content.push_back(nCommand);
  if (content.empty()) content = all;
}

void FillCategoryChart(CBCGPChartVisualObject* pChart, int nShowType, const std::vector<CString>& names,
                       const std::vector<CategoryValues>& categories, const CString& strLabelFormat) {
  if (!pChart) return;
  pChart->CleanUpChartData();
  std::vector<CBCGPChartSeries*> series;
  // For other show types the series list stays empty, so the loops below add nothing and the chart
  // remains without data. The list's size before each push serves as the colour index, starting at
  // 0.
  if (nShowType == BCGPChartBar || nShowType == BCGPChartLine)
    for (const CString& name : names)
      series.push_back(pChart->CreateSeries(name, pChart->GetThemeColor(static_cast<int>(series.size()))));
  for (const CategoryValues& category : categories)
    for (size_t i = 0; i < series.size(); ++i) {
      // A category with too few values is filled up with zeros, which keeps point n of every
      // series in the same category: three series and values {5, 7} give 5, 7 and 0. Values beyond
      // the last series are ignored.
      const double value = i < category.values.size() ? category.values[i] : 0.0;
      series[i]->AddDataPoint(value, i == 0 ? category.strCategory : CString());
    }
  if (nShowType == BCGPChartLine)
    for (CBCGPChartSeries* s : series) {
      BCGPChartFormatSeries format = s->GetSeriesFormat();
      format.m_dblLineWidth = 1;
      format.m_curveType = 2;
      s->SetSeriesFormat(format);
    }
  BCGPChartDataLabelOptions options = pChart->GetDataLabelOptions();
  options.m_position = kLabelPosition;
  options.m_strDataFormat = strLabelFormat;
  pChart->SetDataLabelsOptions(options);
  pChart->SetDirty();
  pChart->Redraw();
}

}  // namespace navseries

CNavigationSeriesChartHelp::CNavigationSeriesChartHelp(int nKind, HWND hOwner, int nPosition)
    : CNavigationChartCtrlBasic(nKind, hOwner, nPosition) {}

// RunRefreshOnce holds its own reference to this flag and can still read it when the tile is gone.
CNavigationSeriesChartHelp::~CNavigationSeriesChartHelp() { *m_pAlive = false; }

// Null until a main object is set, and also when that object is of another type, so callers test
// the result.
CBCGPChartVisualObjectUserLabel* CNavigationSeriesChartHelp::GetChart() const {
  return dynamic_cast<CBCGPChartVisualObjectUserLabel*>(m_pMainObject);
}

void CNavigationSeriesChartHelp::OnChangeVisualManager() {
  if (CBCGPChartVisualObjectUserLabel* chart = GetChart()) chart->Redraw();
}

CBCGPChartVisualObjectUserLabel* CNavigationSeriesChartHelp::CreateUserLabelChart(CBCGPVisualContainer* pContainer) {
  auto* chart = pContainer->AddNew<CBCGPChartVisualObjectUserLabel>();
  chart->m_bDefaultLabelText = 1;
  chart->m_bShowZeroLabels = 0;
  // GetChart reads this member, so until it is set the style changes elsewhere in the class find
  // no chart.
  m_pMainObject = chart;
  return chart;
}

BOOL CNavigationSeriesChartHelp::ChangeShowType(UINT nID) {
  if (nID != ID_NAV_CURVE && nID != ID_NAV_COLUMN) return FALSE;
  // Set before the hook and the refresh below, so both see the new form.
  m_nShowType = nID == ID_NAV_CURVE ? BCGPChartLine : BCGPChartBar;
  if (CBCGPChartVisualObjectUserLabel* chart = GetChart()) {
    chart->SetChartType(m_nShowType, nID == ID_NAV_CURVE ? BCGP_CT_SIMPLE : ColumnChartType(), FALSE, TRUE);
    if (nID == ID_NAV_CURVE)
      ShowPointMarkers(FALSE);
    else
      HidePointMarkers();
    OnShowTypeChanged();
    chart->Redraw();
  }
  // Done even without a chart, since the show type has changed all the same.
  RefreshData();
  return TRUE;
}

int CNavigationSeriesChartHelp::ColumnChartType() const { return BCGP_CT_SIMPLE; }

BOOL CNavigationSeriesChartHelp::UpdateShowAndContent(CCmdUI* pCmdUI, UINT nFirstContent, int nContentItems) const {
  const UINT id = pCmdUI->m_nID;
  if (id == ID_NAV_CURVE || id == ID_NAV_COLUMN) {
    pCmdUI->SetCheck(m_nShowType == (id == ID_NAV_CURVE ? BCGPChartLine : BCGPChartBar) ? 1 : 0);
    return TRUE;
  }
  // The range is half open: first command 100 with 3 items covers 100 to 102.
  if (id >= nFirstContent && id < nFirstContent + static_cast<UINT>(nContentItems)) {
    const bool on = std::find(m_vecContent.begin(), m_vecContent.end(), static_cast<int>(id)) != m_vecContent.end();
    pCmdUI->SetCheck(on ? 1 : 0);
    return TRUE;
  }
  return FALSE;
}

void CNavigationSeriesChartHelp::RunRefreshOnce(const std::function<void()>& refresh) {
  if (m_bRequesting) {
    m_bRefreshAsked = TRUE;
    return;
  }
  // The tile's members may not be touched after refresh() until this local copy has been tested,
  // because the wait inside it can destroy the tile.
  const std::shared_ptr<bool> alive = m_pAlive;
  m_bRequesting = TRUE;
  do {
    // Cleared before the call, so that a request arriving during it is seen by the loop condition.
    // Several requests during one wait lead to one further run.
    m_bRefreshAsked = FALSE;
    refresh();
    if (!*alive) return;  // the page closed during the wait
  } while (m_bRefreshAsked);
  m_bRequesting = FALSE;
}

BOOL CNavigationSeriesChartHelp::OnContextMenu(ITileMenuHost* pPage, CBCGPBaseVisualObject* pObject,
                                               const CPoint& ptScreen) {
  if (!pPage || !IsOwnObject(pObject)) return FALSE;
  CMenu menu;
  BuildMenu(menu);
  pPage->ShowTileMenu(menu, ptScreen);
  return TRUE;
}

BOOL CNavigationSeriesChartHelp::OnSeriesCommand(UINT nID, std::span<const navseries::TimeRange> ranges) {
  if (nID == ID_NAV_REFRESH) {
    RefreshData();
    return TRUE;
  }
  if (const navseries::TimeRange* range = navseries::FindRange(ranges, nID)) {
    // The time type has to be in place before RefreshData is called, or the refresh would still
    // work with the former range.
    m_nTimeType = range->timeType;
    RefreshData();
    return TRUE;
  }
  return ChangeShowType(nID);
}
