/*
 * Base behaviour shared by the home page's chart tiles: it keeps a tile's choices, converts them
 * to and from the saved configuration, and gives neutral answers for hooks a tile need not
 * override. The one drawing object, m_pMainObject, stays null until a tile creates its chart, so
 * the methods that use it test it first. Loading filters the time and show types through the
 * tile's allowed lists before the content is read. Background work goes through StartWorker, which
 * counts running threads in one process-wide counter.
 */
#include "NavigationChartCtrlBasic.h"

#include <glog/logging.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "BCGPChart.h"
#include "DBGlobalSet.h"
#include "Menu.h"
#include "PageHost.h"

namespace {
// A function-local static is initialised once even when threads race for it, and the atomic lets
// workers lower the count without a lock.
std::atomic<int>& WorkerCount() {
  static std::atomic<int> count{0};
  return count;
}
}  // namespace

void CNavigationChartCtrlBasic::StartWorker(std::function<void()> work) {
  // Raised before the thread exists, so RunningWorkers already includes a worker that has not
  // begun to run.
  ++WorkerCount();
  std::thread([work = std::move(work)] {
    // An exception that leaves a thread's function terminates the process, so the work has to deal
    // with its own failures.
    work();
    --WorkerCount();
  }).detach();
}

int CNavigationChartCtrlBasic::RunningWorkers() { return WorkerCount().load(); }

CNavigationChartCtrlBasic::CNavigationChartCtrlBasic(int nKind, HWND hOwner, int nPosition)
    : m_nKind(nKind), m_hOwner(hOwner), m_nPosition(nPosition) {
  // The base's own lists; a tile's constructor calls its own ResetOptions afterwards.
  m_vecAllowedTimeTypes = {5, 3, 2, 8};
  m_vecAllowedShowTypes = {8, 1};
}

CNavigationChartCtrlBasic::~CNavigationChartCtrlBasic() = default;

void CNavigationChartCtrlBasic::OnChangeVisualManager() {}

void CNavigationChartCtrlBasic::SetRect(const CBCGPRect& rect) {
  if (m_pMainObject) m_pMainObject->SetRect(rect, FALSE);
}

void CNavigationChartCtrlBasic::OnChartLayoutChanged(BOOL) {}

void CNavigationChartCtrlBasic::OnDataReady(WPARAM, LPARAM) {}

void CNavigationChartCtrlBasic::ShowPointMarkers(BOOL bRedraw) {
  auto* chart = dynamic_cast<CBCGPChartVisualObject*>(m_pMainObject);
  if (!chart) return;
  chart->ShowDataMarkers(TRUE, -1, 0);
  chart->ShowDataLabels(TRUE, FALSE, TRUE, 0);
  for (int i = 0; i < chart->GetSeriesCount(); ++i) {
    // The format is a local copy; the two changes take effect only through SetSeriesFormat.
    BCGPChartFormatSeries format = chart->GetSeries(i)->GetSeriesFormat();
    format.m_dblLineWidth = 1;
    format.m_curveType = 2;
    chart->GetSeries(i)->SetSeriesFormat(format);
  }
  if (bRedraw) chart->Redraw();
}

void CNavigationChartCtrlBasic::HidePointMarkers() {
  if (auto* chart = dynamic_cast<CBCGPChartVisualObject*>(m_pMainObject)) chart->ShowDataMarkers(FALSE, -1, -1);
}

void CNavigationChartCtrlBasic::Reserved() {}

void CNavigationChartCtrlBasic::SaveConfig(tagNavigationChartConfig& config) {
  config.nTimeType = m_nTimeType;
  config.nShowType = m_nShowType;
  // The tile kind is written as the control id, which tells whose choices these are; LoadConfig
  // does not compare it.
  config.nCtrlID = m_nKind;
  config.strUDFShow = m_strUDFShow;
  config.strUDFTimeStart = m_strUDFTimeStart;
  config.strUDFTimeEnd = m_strUDFTimeEnd;
  SaveContent(config);
}

void CNavigationChartCtrlBasic::SaveContent(tagNavigationChartConfig& config) {
  // Commands are stored as offsets from 30052, so 30054 is saved as 2. Items are appended, so
  // config should arrive with an empty vecContent.
  for (int command : m_vecContent) config.vecContent.push_back(command - static_cast<int>(ID_NAV_CONTENT_BASE));
}

void CNavigationChartCtrlBasic::LoadConfig(const tagNavigationChartConfig& config) {
  auto allowed = [](const std::vector<int>& list, int value) {
    return value != -1 && std::find(list.begin(), list.end(), value) != list.end();
  };
  // A saved type that is -1 or outside the allowed list leaves the current choice standing. With
  // the base lists, show type 1 is taken and 3 is ignored.
  if (allowed(m_vecAllowedShowTypes, config.nShowType)) m_nShowType = config.nShowType;
  if (allowed(m_vecAllowedTimeTypes, config.nTimeType)) m_nTimeType = config.nTimeType;
  m_strUDFShow = config.strUDFShow;
  m_strUDFTimeStart = config.strUDFTimeStart;
  m_strUDFTimeEnd = config.strUDFTimeEnd;
  // Comes last because an override of LoadContent may depend on the time type just loaded, as the
  // process statistics tile's does.
  LoadContent(config);
}

void CNavigationChartCtrlBasic::LoadContent(const tagNavigationChartConfig& config) {
  // An empty saved list means no saved choice and keeps the tile's default content. A list holding
  // only -1 does clear it.
  if (config.vecContent.empty()) return;
  m_vecContent.clear();
  for (int item : config.vecContent) {
    if (item == -1) continue;
    const int command = static_cast<int>(ID_NAV_CONTENT_BASE) + item;
    // Duplicates are dropped and the saved order is kept: 2, -1, 2, 1 becomes 30054, 30053.
    if (std::find(m_vecContent.begin(), m_vecContent.end(), command) == m_vecContent.end())
      m_vecContent.push_back(command);
  }
}

void CNavigationChartCtrlBasic::SetVisible(BOOL bVisible) {
  // Remembered even without a main object, so a chart created later can start with this state.
  m_bVisible = bVisible;
  if (m_pMainObject) m_pMainObject->SetVisible(bVisible, FALSE);
}

void CNavigationChartCtrlBasic::AddAnchor(CBCGPVisualLayout*, int, int, const CPoint&, const CPoint&) {
  LOG(INFO) << "tile " << m_nKind << ": visual layout anchors are not used by the home page";
}

void CNavigationChartCtrlBasic::AdjustLayout(CDC*) {
  if (m_pMainObject) m_pMainObject->AdjustLayout();
}

BOOL CNavigationChartCtrlBasic::OnContextMenu(ITileMenuHost*, CBCGPBaseVisualObject*, const CPoint&) { return FALSE; }

BOOL CNavigationChartCtrlBasic::OnCommand(CBCGPBaseVisualObject*, UINT) { return FALSE; }

BOOL CNavigationChartCtrlBasic::OnUpdateCommandUI(CBCGPBaseVisualObject*, CCmdUI*) { return FALSE; }

BOOL CNavigationChartCtrlBasic::UpdateGlobalSetting(const CString& strName, int nValue) {
  return CDBGlobalSetData::RequestUpdateInt(strName, PageHost().m_currentUser.cUCode, nValue, CString());
}

BOOL CNavigationChartCtrlBasic::IsOwnObject(const CBCGPBaseVisualObject* pObject) const {
  // The null test matters before the chart exists: a null argument would otherwise equal the null
  // m_pMainObject and count as the tile's own.
  return pObject && pObject == m_pMainObject;
}

BOOL CNavigationChartCtrlBasic::OnDblClickObject(CBCGPBaseVisualObject*, const CPoint&) { return FALSE; }

void CNavigationChartCtrlBasic::GetCustomRange(CString& strText, CString& strStart, CString& strEnd) const {
  strText = m_strUDFShow;
  strStart = m_strUDFTimeStart;
  strEnd = m_strUDFTimeEnd;
}

void CNavigationChartCtrlBasic::SetCustomRange(const CString& strText, const CString& strStart, const CString& strEnd) {
  m_strUDFShow = strText;
  m_strUDFTimeStart = strStart;
  m_strUDFTimeEnd = strEnd;
}

// These lists decide which saved types LoadConfig accepts; a tile with other choices overrides
// this.
void CNavigationChartCtrlBasic::ResetOptions() {
  m_vecAllowedTimeTypes = {5, 3, 2, 8};
  m_vecAllowedShowTypes = {8, 1};
}

void CNavigationChartCtrlBasic::AppendRefreshAllItem(CMenu& menu) {
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, ID_NAV_REFRESH_ALL, u"刷新全部图表");
}
