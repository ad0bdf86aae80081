/*
 * Shows output per worker as a bar or line chart with a combo box that picks the process. Refresh
 * rebuilds the combo, packs process and date range into a request and runs the query on the
 * calling thread. The rows travel to the owner window as a message carrying the tile's kind, and
 * the page hands them back through OnDataReady, which fills the chart. CreateChart has to run
 * first, because the combo and chart that the other methods look for are made there. After a
 * layout, OnChartLayoutChanged may zoom the axis once.
 */
#include "NavigationWYSChartHelp.h"

#include <glog/logging.h>

#include <memory>

#include "BCGPComboBoxVisualObject.h"
#include "ChartUserLabel.h"
#include "DBHomeStatistics.h"
#include "Menu.h"
#include "MessageMap.h"
#include "NavigationCustomRange.h"
#include "Navigation_New.h"
#include "PageHost.h"
#include "PageJumpParams.h"
#include "StandardResult.h"
#include "TextHelpers.h"

namespace {

constexpr char16_t kAllProcesses[] = u"全部工序";
constexpr int kComboMargin = 10, kComboLeft = 36, kComboWidth = 100, kComboHeight = 50;

// The ids stand in the same order as the series in FillWorkerOutputChart; a new series needs an
// entry in both, and in BuildMenu.
const std::vector<int>& WorkerContent() {
  static const std::vector<int> all = {ID_WYS_PIECES, ID_WYS_DEFECTS, ID_WYS_REWORKS, ID_WYS_WAGES};
  return all;
}

}  // namespace

namespace workeroutput {

std::vector<tagProcessChoice> Choices(const std::vector<tagProcessChoice>& processes,
                                      const std::vector<BOOL>& deleted) {
  // The list starts with one entry and so is never empty, which lets Refresh index it with the
  // result of ChoiceToSelect without a check.
  std::vector<tagProcessChoice> choices = {{kAllProcesses, 0}};
  // A process without a flag counts as not deleted: with three processes and flags {TRUE}, the
  // second and third are kept.
  for (size_t i = 0; i < processes.size(); ++i)
    if (i >= deleted.size() || !deleted[i]) choices.push_back(processes[i]);
  return choices;
}

int ChoiceToSelect(const std::vector<tagProcessChoice>& choices, BOOL bHadChoice, long long nRemembered) {
  // A remembered 0 matches the entry for all processes at index 0, so that choice survives a
  // refresh. Only without a choice, or with an id no longer offered, does the selection move to
  // index 1.
  if (bHadChoice)
    for (size_t i = 0; i < choices.size(); ++i)
      if (choices[i].nProcessID == nRemembered) return static_cast<int>(i);
  return choices.size() > 1 ? 1 : 0;
}

CString Title(const CString& strRangeText, const CString& strStart, const CString& strEnd) {
  const CString days = RangeDaysText(strRangeText, strStart, strEnd);
  CString title;
  if (days.IsEmpty())
    title.Format(u"工人产量统计 (%s)", strRangeText.GetString());
  else
    title.Format(u"工人产量统计(%s)", days.GetString());
  return title;
}

int ZoomFactor(BOOL bZoomed, int nLines) {
  // Answering 0 for a zoomed axis ends the cycle in which a zoom causes a layout and the layout
  // asks for a zoom again.
  if (bZoomed) return 0;
  // 20 lines give 20 / 8 = 2 and a zoom of 2; 15 lines give 1, which would change nothing and
  // becomes 0.
  const int factor = nLines / kWorkerAxisLinesInView;
  return factor > 1 ? factor : 0;
}

std::vector<tagWorkerOutputRow> ReadRows(CStandardResult* pReply) {
  std::vector<tagWorkerOutputRow> rows;
  // A missing reply and one that can't be parsed both give an empty list, so callers can't tell a
  // failure from a range without output.
  if (!pReply || !pReply->ParseData()) return rows;
  const int count = pReply->GetDataArray();
  for (int i = 0; i < count; ++i)
    rows.push_back({pReply->GetItemInt(i, u"nReceiptNum"), static_cast<double>(pReply->GetItemInt(i, u"nDefective")),
                    pReply->GetItemInt(i, u"nRework"), pReply->GetItemDouble(i, u"fZGJ"),
                    pReply->GetItemString(i, u"cShow")});
  return rows;
}

}  // namespace workeroutput

void RequestWorkerOutput(const tagWorkerOutputRequest* pBlock) {
  if (!pBlock) return;
  // The rows live on this stack frame and only their address is sent. SendMessage returns after
  // the owner has handled it, so the pointer holds for that long; a posted message would leave it
  // dangling. A receiver that wants to keep rows must copy them.
  std::vector<tagWorkerOutputRow> rows = workeroutput::ReadRows(
      CDBHomeStatistics::RequestWorkerOutput(pBlock->nProcessID, pBlock->strStart, pBlock->strEnd).get());
  ::SendMessage(pBlock->hOwner, UM_NAV_TILE_DATA, static_cast<WPARAM>(pBlock->nKind), reinterpret_cast<LPARAM>(&rows));
}

void ApplyWorkerOutputStyle(CBCGPChartVisualObject* pChart, int nCategory, int nChartType) {
  navseries::ApplyDarkChartStyle(pChart, nCategory, nChartType, u"时间");
  if (!pChart) return;
  // Once OnChartLayoutChanged has zoomed in, part of the workers lie outside the view, and the
  // scroll bar is how the user reaches them.
  if (CBCGPChartAxis* axis = pChart->GetChartAxis(BCGP_CHART_X_PRIMARY_AXIS)) axis->ShowScrollBar(TRUE);
  pChart->EnableZoom(TRUE);
  pChart->Redraw();
}

void ApplyWorkerOutputSeries(CBCGPChartVisualObject* pChart, const std::vector<int>& content) {
  navseries::ApplyContentSeries(pChart, content, ID_WYS_PIECES);
}

void FillWorkerOutputChart(CBCGPChartVisualObject* pChart, const std::vector<tagWorkerOutputRow>& rows,
                           const std::vector<int>& content, int nShowType) {
  std::vector<navseries::CategoryValues> categories;
  // Each row becomes one category, labelled with cShow. Its four values must keep the order of the
  // series names passed below.
  for (const auto& row : rows)
    categories.push_back(
        {row.cShow,
         {static_cast<double>(row.nReceiptNum), row.nDefective, static_cast<double>(row.nRework), row.fZGJ}});
  navseries::FillCategoryChart(pChart, nShowType, {u"产量", u"次品", u"返工", u"工价"}, categories);
  // The content choice is applied after the fill so that it acts on the series just filled.
  ApplyWorkerOutputSeries(pChart, content);
}

void OpenWorkerOutputReport() {
  tagWorkerOutputJumpParam param;
  // The parameter is a local passed by address, so that address is valid only until OpenFunction
  // returns.
  PageHost().OpenFunction(kWorkerOutputFunction, reinterpret_cast<LPARAM>(&param));
}

CNavigationWYSChartHelp::CNavigationWYSChartHelp(int nKind, HWND hOwner, int nPosition, CWnd* pPage)
    : CNavigationSeriesChartHelp(nKind, hOwner, nPosition), m_pPage(pPage) {
  // The starting time type and chart type are both among the values that ResetOptions allows;
  // change them together.
  m_nTimeType = 5;
  m_nShowType = BCGPChartBar;
  m_strUDFShow = u"本年";
  ResetWorkerOutputContent();
  // A virtual call in a constructor runs this class's version, even when a derived class overrides
  // it.
  ResetOptions();
}

CNavigationWYSChartHelp::~CNavigationWYSChartHelp() = default;

void CNavigationWYSChartHelp::ResetOptions() {
  m_vecAllowedTimeTypes = {5, 6, 3};
  m_vecAllowedShowTypes = {BCGPChartBar, BCGPChartLine};
}

void CNavigationWYSChartHelp::ResetWorkerOutputContent() { m_vecContent = WorkerContent(); }

void CNavigationWYSChartHelp::ToggleWorkerOutputContent(int nCommand) {
  navseries::ToggleContent(m_vecContent, nCommand, WorkerContent());
}

void CNavigationWYSChartHelp::CreateChart(CBCGPVisualContainer* pContainer) {
  if (!pContainer) return;
  CBCGPChartVisualObjectUserLabel* chart = CreateUserLabelChart(pContainer);
  ApplyWorkerOutputStyle(chart, m_nShowType, BCGP_CT_SIMPLE);
  chart->SetChartTitle(u"工人产量统计");
  chart->SetID(kWorkerOutputChartID);
  chart->ShowChartTitle(TRUE);
  chart->SetLegendPosition(BCGPChartLegendTop, FALSE, FALSE);
  chart->SetVisible(m_bVisible);
  chart->EnableImageCache(TRUE);
  if (CBCGPVisualContainerCtrl* ctrl = pContainer->GetOwnerCtrl()) {
    // The control takes ownership and m_pCombo only borrows the object. Without an owner control
    // it stays null, and the methods that use it then skip the combo. It starts with an empty
    // rectangle until SetRect places it.
    m_pCombo = static_cast<CBCGPComboBoxVisualObject*>(
        ctrl->AddHost(std::make_unique<CBCGPComboBoxVisualObject>(ctrl, kWorkerOutputComboID), CRect()));
    // The combo is a real window, not only a drawn object, so it needs its own show or hide here
    // and in SetVisible.
    if (CWnd* wnd = m_pCombo ? m_pCombo->GetHostedWnd() : nullptr) wnd->ShowWindow(m_bVisible ? SW_SHOW : SW_HIDE);
  }
  chart->SetPlotAreaPadding(CRect(10, 0, 50, 0));
  chart->ShowUserLabel1(TRUE, u"员工", CRect(0, 0, 30, 20));
  chart->ShowUserLabel2(TRUE, u"件数", CRect(0, 0, 30, 20));
  chart->SetChartType(m_nShowType, BCGP_CT_SIMPLE, FALSE, TRUE);
  ApplyWorkerOutputSeries(chart, m_vecContent);
  if (m_nShowType == BCGPChartLine)
    ShowPointMarkers(FALSE);
  else
    HidePointMarkers();
  ResolveCustomRange(this);
}

void CNavigationWYSChartHelp::SetRect(const CBCGPRect& rect) {
  CNavigationSeriesChartHelp::SetRect(rect);
  if (!m_pCombo) return;
  CRect combo;
  if (!rect.IsRectEmpty()) {
    combo = CRect(rect);
    // For a tile at (0, 0) sized 400 by 300, the margin moves the corner to (10, 10), left becomes
    // 46, right 146 and bottom 60.
    combo.DeflateRect(kComboMargin, kComboMargin);
    combo.left += kComboLeft;
    combo.right = combo.left + kComboWidth;
    combo.bottom = combo.top + kComboHeight;
  }
  m_pCombo->SetRect(combo);
  // With an empty tile rectangle the visual object gets an empty one too, but the window is left
  // where it was; SetVisible is what hides it.
  if (CWnd* wnd = m_pCombo->GetHostedWnd(); wnd && !combo.IsRectEmpty()) wnd->MoveWindow(&combo, FALSE);
}

void CNavigationWYSChartHelp::SetVisible(BOOL bVisible) {
  CNavigationSeriesChartHelp::SetVisible(bVisible);
  if (CWnd* wnd = m_pCombo ? m_pCombo->GetHostedWnd() : nullptr) wnd->ShowWindow(bVisible ? SW_SHOW : SW_HIDE);
}

void CNavigationWYSChartHelp::RefreshData() {
  RunRefreshOnce([this] { Refresh(); });
}

void CNavigationWYSChartHelp::Refresh() {
  long long process = 0;
  if (auto* combo = m_pCombo ? m_pCombo->GetComboBox() : nullptr) {
    const int selected = combo->GetCurSel();
    const BOOL hadChoice = selected >= 0;
    // The choice is read before ResetContent, which discards the items and their data. Without a
    // combo, process stays 0 and the query covers all processes.
    const long long remembered = hadChoice ? static_cast<long long>(combo->GetItemData(selected)) : 0;
    std::vector<tagProcessChoice> processes;
    std::vector<BOOL> deleted;
    CDBProcessList& list = PageHost().g_processList;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
      if (const auto* p = dynamic_cast<const CDBProcessData*>(list.GetNext(pos))) {
        // Both lists grow together, so an entry of another type is skipped in both and the indexes
        // still match.
        processes.push_back({p->cName, p->ID});
        deleted.push_back(p->bDeleted != 0);
      }
    const std::vector<tagProcessChoice> choices = workeroutput::Choices(processes, deleted);
    combo->ResetContent();
    for (const auto& choice : choices)
      combo->SetItemData(combo->AddString(choice.strName), static_cast<DWORD_PTR>(choice.nProcessID));
    const int select = workeroutput::ChoiceToSelect(choices, hadChoice, remembered);
    // The index counts entries in choices, so the combo must keep the order in which they were
    // added.
    combo->SetCurSel(select);
    process = choices[static_cast<size_t>(select)].nProcessID;
  }
  const tagWorkerOutputRequest block{m_hOwner, m_nKind, process, m_strUDFTimeStart, m_strUDFTimeEnd};
  // The chart has already been filled by OnDataReady when this returns, so the title and redraw
  // below go with the new rows.
  RequestWorkerOutput(&block);
  if (CBCGPChartVisualObjectUserLabel* chart = GetChart()) {
    chart->SetChartTitle(workeroutput::Title(m_strUDFShow, m_strUDFTimeStart, m_strUDFTimeEnd));
    chart->Redraw();
  }
}

void CNavigationWYSChartHelp::OnChartLayoutChanged(BOOL) {
  CBCGPChartVisualObjectUserLabel* chart = GetChart();
  CBCGPChartAxis* axis = chart ? chart->GetChartAxis(BCGP_CHART_X_PRIMARY_AXIS) : nullptr;
  if (!axis) return;
  // A new layout is only asked for when the zoom changes: the layout calls back here.
  const int factor = workeroutput::ZoomFactor(axis->IsZoomed(), axis->GetLinesCount());
  if (factor == 0) return;
  axis->EnableScroll(TRUE);
  axis->Zoom(factor, CBCGPPoint(1, 1));
  chart->SetDirty();
  chart->Redraw();
}

void CNavigationWYSChartHelp::OnDataReady(WPARAM, LPARAM lParam) {
  const auto* rows = reinterpret_cast<const std::vector<tagWorkerOutputRow>*>(lParam);
  // An empty list still goes on to the chart, so a failed query replaces the old figures; only a
  // null pointer leaves them.
  if (!rows || !GetChart()) return;
  FillWorkerOutputChart(GetChart(), *rows, m_vecContent, m_nShowType);
}

void CNavigationWYSChartHelp::BuildMenu(CMenu& menu) const {
  navseries::BuildRangeTileMenu(
      menu, {{ID_WYS_PIECES, u"产量"}, {ID_WYS_DEFECTS, u"次品"}, {ID_WYS_REWORKS, u"返工"}, {ID_WYS_WAGES, u"工价"}});
}

BOOL CNavigationWYSChartHelp::OnContextMenu(ITileMenuHost* pPage, CBCGPBaseVisualObject* pObject,
                                            const CPoint& ptScreen) {
  if (!pPage || !IsOwnObject(pObject)) return FALSE;
  // Not over the combo box: the chart's menu is for the chart.
  if (CWnd* wnd = m_pCombo ? m_pCombo->GetHostedWnd() : nullptr; wnd && wnd->IsWindowVisible()) {
    // Both the window rectangle and the point are in screen coordinates, so no conversion is
    // needed.
    CRect combo;
    wnd->GetWindowRect(&combo);
    if (combo.PtInRect(ptScreen)) return FALSE;
  }
  return CNavigationSeriesChartHelp::OnContextMenu(pPage, pObject, ptScreen);
}

BOOL CNavigationWYSChartHelp::OnCommand(CBCGPBaseVisualObject* pObject, UINT nID) {
  // Tiles share command numbers: 30056 is the wages item here, but the page also tests it for the
  // order list. The clicked object therefore has to be checked before the number.
  if (!IsOwnObject(pObject) || nID < ID_NAV_CLOSE || nID > ID_NAV_DETAIL) return FALSE;
  if (OnSeriesCommand(nID, {})) return TRUE;
  if (nID >= ID_WYS_PIECES && nID <= ID_WYS_WAGES) {
    ToggleWorkerOutputContent(static_cast<int>(nID));
    ApplyWorkerOutputSeries(GetChart(), m_vecContent);
    return TRUE;
  }
  if (nID == ID_NAV_DETAIL) {
    OpenWorkerOutputReport();
    return TRUE;
  }
  return nID == ID_NAV_CLOSE || nID == ID_NAV_EXPAND;
}

BOOL CNavigationWYSChartHelp::OnUpdateCommandUI(CBCGPBaseVisualObject* pObject, CCmdUI* pCmdUI) {
  if (!pCmdUI || !IsOwnObject(pObject)) return FALSE;
  const UINT id = pCmdUI->m_nID;
  if (id == ID_NAV_CLOSE) {
    pCmdUI->Enable(FALSE);
    return TRUE;
  }
  // The 4 is the number of content ids that follow on from ID_WYS_PIECES.
  if (UpdateShowAndContent(pCmdUI, ID_WYS_PIECES, 4)) return TRUE;
  // Answering TRUE without touching the item leaves its state as it is and stops the page from
  // asking further tiles.
  return id == ID_NAV_REFRESH || id == ID_NAV_EXPAND || id == ID_NAV_DETAIL;
}
