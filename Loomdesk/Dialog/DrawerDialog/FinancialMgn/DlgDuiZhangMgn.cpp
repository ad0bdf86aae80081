/*
 * Shows income, expenses and profit for a date range as totals, a filterable grid and two pie
 * charts. Refresh is the centre: it requests the grid rows on the calling thread, rebuilds
 * m_mapAllRows, the filter list and the totals, then starts a background request whose result
 * comes back as UM_CHART_RESULT. Changes of range, grouping or open parameter, and entries just
 * added, all end in Refresh. The filter and chart clicks only choose among the rows already held.
 * m_nGroupBy (0 type, 1 payer, 2 time) decides what a group is throughout.
 */
#include "DlgDuiZhangMgn.h"

#include <glog/logging.h>

#include <algorithm>
#include <cstdint>
#include <set>

#include "AppHelpers.h"
#include "ChartUserLabel.h"
#include "DBInComeMgn.h"
#include "DBPersonInfo.h"
#include "DateRangeIni.h"
#include "Decimal.h"
#include "DlgBCGGrid.h"
#include "DlgPopUpAddIncome.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageHost.h"
#include "PageJumpParams.h"
#include "PageMessages.h"
#include "PageTemplate.h"
#include "TableKeys.h"

IMPLEMENT_DYNAMIC(CDlgDuiZhangMgn, CGridPage)

namespace ui = loom::ui;

namespace {

constexpr char16_t kSection[] = u"CDlgDuiZhangMgn";
// Serves both as the first filter item and as the value that ApplyFilter takes to mean no filter,
// so the two must stay the same text.
constexpr char16_t kAll[] = u"全部";
constexpr int kAddIncomeRight = 22, kAddExpenseRight = 23, kDetailRight = 24;
constexpr int kDetailFunction = 202;
constexpr int kPieThemeOpacity = 50;

// The positions here are only the starting ones; Layout moves the controls in pixels. WS_GROUP on
// the first radio button joins the three into one exclusive set. The grid and the charts are not
// in the template but created in OnInitDialog.
void RegisterDuiZhangTemplate() {
  using D = CDlgDuiZhangMgn;
  RegisterPageTemplateOnce(
      D::IDD, 600, 380,
      {ui::PushButton(u"全部", D::IDC_DZ_RANGE, 3, 3, 130, 14),
       ui::PushButton(u"刷新", D::IDC_DZ_REFRESH, 137, 3, 50, 14),
       ui::LText(u"收入:", D::IDC_DZ_INCOME_LABEL, 3, 36, 40, 14), ui::LText(u"0.00", D::IDC_DZ_INCOME, 45, 36, 80, 14),
       ui::LText(u"支出:", D::IDC_DZ_EXPENSE_LABEL, 3, 58, 40, 14),
       ui::LText(u"0.00", D::IDC_DZ_EXPENSE, 45, 58, 80, 14),
       ui::LText(u"利润:", D::IDC_DZ_PROFIT_LABEL, 3, 80, 40, 14), ui::LText(u"0.00", D::IDC_DZ_PROFIT, 45, 80, 80, 14),
       ui::PushButton(u"添加收入", D::IDC_DZ_ADD_INCOME, 3, 106, 50, 14),
       ui::PushButton(u"添加支出", D::IDC_DZ_ADD_EXPENSE, 60, 106, 50, 14),
       ui::PushButton(u"明细查询", D::IDC_DZ_DETAIL, 117, 106, 50, 14),
       ui::ComboBox(D::IDC_DZ_FILTER, 175, 106, 60, 120),
       ui::RadioButton(u"按类型", D::IDC_DZ_BY_TYPE, 250, 3, 65, 14, WS_GROUP),
       ui::RadioButton(u"按收付款人", D::IDC_DZ_BY_PAYER, 320, 3, 65, 14),
       ui::RadioButton(u"按时间", D::IDC_DZ_BY_TIME, 390, 3, 65, 14)});
}

CString ExactText(const Decimal& value) { return value.ToCString(); }

}  // namespace

// ---- rules ----------------------------------------------------------------------------------

namespace duizhangmgn {

// Keeps the leading pairs in the order given and sums the rest into the last slot. With a limit of
// 3, the amounts 50, 20, 10, 5, 5 become 50, 20 and a rest of 20. There is no sorting, so the
// order of the pairs decides which groups stay visible. The sum runs in Decimal to avoid adding up
// binary rounding errors.
void FoldChartPairs(ChartPairs& pairs) {
  if (pairs.size() <= kChartGroups) return;
  Decimal other;
  for (size_t i = kChartGroups - 1; i < pairs.size(); ++i)
    other = other.Plus(Decimal::FromDouble(pairs[i].second, Decimal::kMoneyPlaces));
  pairs.resize(kChartGroups);
  pairs.back() = {CString(kOtherGroup), other.ToDouble()};
}

namespace {

COleDateTime DayStart(int y, int m, int d) { return COleDateTime(y, m, d, 0, 0, 0); }
COleDateTime DayEnd(const COleDateTime& day) {
  return COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 23, 59, 59);
}
// The first day of the month `months` after (negative: before) the month of y-m.
COleDateTime MonthStart(int y, int m, int months) {
  // Counting months from year 0 lets the division carry across years: January 2024 less 6 is 24288
  // - 6 = 24282, which gives year 2023 and remainder 6, so July 2023.
  const int index = y * 12 + (m - 1) + months;
  return DayStart(index / 12, index % 12 + 1, 1);
}
// One day back from the start of the next month gives the right length for each month, leap years
// included; December carries over in MonthStart.
COleDateTime MonthLastDay(int y, int m) { return DayEnd(MonthStart(y, m, 1) - COleDateTimeSpan(1.0)); }
COleDateTime ComingSunday(const COleDateTime& today) {
  // Sunday gives 7 % 7 = 0 and stays today, Monday gives 6, Saturday gives 1.
  const int toSunday = (8 - today.GetDayOfWeek()) % 7;  // GetDayOfWeek: 1 = Sunday
  return today + COleDateTimeSpan(static_cast<double>(toSunday));
}

}  // namespace

// Start falls at midnight and end at 23:59:59, so the last day counts in full. A period number
// without a case of its own gives today alone.
void PeriodRange(int nPeriod, const COleDateTime& now, COleDateTime& start, COleDateTime& end) {
  const int y = now.GetYear(), m = now.GetMonth();
  const COleDateTime today = DayStart(y, m, now.GetDay());
  switch (nPeriod) {
    case 0:
      // Three whole years before the current one, and the current year to its last day even though
      // that lies ahead.
      start = DayStart(y - 3, 1, 1);
      end = COleDateTime(y, 12, 31, 23, 59, 59);
      return;
    case 1:
      // Covers thirteen calendar months, as the current one is added to the twelve before it: in
      // May 2024, from 1 May 2023 to 31 May 2024. Case 6 likewise covers seven.
      start = MonthStart(y, m, -12);
      end = MonthLastDay(y, m);
      return;
    case 2:
    case 5: {
      const COleDateTime sunday = ComingSunday(today);
      // Both ends are Sundays, the start eight or six weeks before the coming one, so the range
      // holds one day more than whole weeks.
      start = sunday - COleDateTimeSpan(nPeriod == 2 ? 56.0 : 42.0);
      end = DayEnd(sunday);
      return;
    }
    case 3:
      // Seven days back plus today makes eight calendar days.
      start = today - COleDateTimeSpan(7.0);
      end = DayEnd(today);
      return;
    case 6:
      start = MonthStart(y, m, -6);
      end = MonthLastDay(y, m);
      return;
    default:
      start = today;
      end = DayEnd(today);
      return;
  }
}

void TwelveMonths(const COleDateTime& now, COleDateTime& start, COleDateTime& end) {
  // Eleven months back plus the current one makes twelve: in May 2024 the range starts on 1 June
  // 2023. The end is `now` with its time of day, not the end of the month.
  start = MonthStart(now.GetYear(), now.GetMonth(), -11);
  end = now;
}

}  // namespace duizhangmgn

// ---- the page -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgDuiZhangMgn, CGridPage)
  ON_BN_CLICKED(IDC_DZ_REFRESH, &CDlgDuiZhangMgn::OnRefresh)
  ON_BN_CLICKED(IDC_DZ_ADD_INCOME, &CDlgDuiZhangMgn::OnAddIncome)
  ON_BN_CLICKED(IDC_DZ_ADD_EXPENSE, &CDlgDuiZhangMgn::OnAddExpense)
  ON_BN_CLICKED(IDC_DZ_DETAIL, &CDlgDuiZhangMgn::OnDetail)
  ON_BN_CLICKED(IDC_DZ_BY_TYPE, &CDlgDuiZhangMgn::OnGroupChanged)
  ON_BN_CLICKED(IDC_DZ_BY_PAYER, &CDlgDuiZhangMgn::OnGroupChanged)
  ON_BN_CLICKED(IDC_DZ_BY_TIME, &CDlgDuiZhangMgn::OnGroupChanged)
  ON_CBN_SELCHANGE(IDC_DZ_FILTER, &CDlgDuiZhangMgn::OnFilterChanged)
  ON_MESSAGE(UM_DATE_RANGE_CHOSEN, &CDlgDuiZhangMgn::OnRangeChosen)
  ON_MESSAGE(UM_CHART_LBUTTONDOWN, &CDlgDuiZhangMgn::OnChartClick)
  ON_MESSAGE(CDlgDuiZhangMgn::UM_CHART_RESULT, &CDlgDuiZhangMgn::OnChartResult)
  ON_MESSAGE(UM_FIELD_SETTINGS_CHANGED, &CDlgDuiZhangMgn::OnFieldSettingsChanged)
  ON_MESSAGE(UM_PAGE_OPEN_PARAM, &CDlgDuiZhangMgn::OnOpenParam)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgDuiZhangMgn::CDlgDuiZhangMgn(CWnd* pParent) : CGridPage(IDD, pParent) { RegisterDuiZhangTemplate(); }

CDlgDuiZhangMgn::~CDlgDuiZhangMgn() {
  // The window is destroyed while the panel object still exists; the unique_ptr frees the object
  // only after this body.
  if (m_pGridPanel && m_pGridPanel->GetSafeHwnd()) m_pGridPanel->DestroyWindow();
}

int CDlgDuiZhangMgn::RunningChartWorkers() { return backgroundrequest::Running().load(); }

void CDlgDuiZhangMgn::DoDataExchange(CDataExchange* pDX) {
  CGridPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DZ_RANGE, m_btnRange);
  DDX_Control(pDX, IDC_DZ_FILTER, m_comboFilter);
}

BOOL CDlgDuiZhangMgn::OnInitDialog() {
  CGridPage::OnInitDialog();
  // The remembered range comes first so that an open parameter can override it. The grid and
  // charts must exist before Layout, which does nothing without them, and Refresh comes last
  // because it fills them all.
  RestoreDateRangeButton(m_btnRange, kSection);
  // Kept only to be compared in OnOpenParam, which would otherwise apply the same parameter a
  // second time.
  m_pCreateParam = m_pOwner;
  ApplyOpenParam(static_cast<const tagDuiZhangJumpParam*>(m_pOwner));
  ShowGroupBy();
  CreateGridPanel();
  m_pIncomeChart = CreatePie(m_incomeContainer, IDC_DZ_INCOME_CHART, u"收入图示");
  m_pExpenseChart = CreatePie(m_expenseContainer, IDC_DZ_EXPENSE_CHART, u"支出图示");
  Layout();
  const CDBPersonInfoData& user = PageHost().m_currentUser;
  const std::pair<UINT, int> rights[] = {
      {IDC_DZ_ADD_INCOME, kAddIncomeRight}, {IDC_DZ_ADD_EXPENSE, kAddExpenseRight}, {IDC_DZ_DETAIL, kDetailRight}};
  for (const auto& [id, right] : rights)
    if (CWnd* button = GetDlgItem(static_cast<int>(id)))
      button->ShowWindow(user.HasPermission(right) ? SW_SHOW : SW_HIDE);
  Refresh();
  return TRUE;
}

void CDlgDuiZhangMgn::CreateGridPanel() {
  tag_GridCtrl_TableAtrri attr;
  if (!CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XmlDuiZhangMgn, attr))
    ShowTipPopup(u"加载表格样式失败！", 2, 2);
  // An earlier panel's window is closed before the assignment below deletes its object.
  if (m_pGridPanel && m_pGridPanel->GetSafeHwnd()) m_pGridPanel->DestroyWindow();
  m_pGridPanel = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGridPanel->EnableLineNumbers(FALSE);
  m_pGridPanel->SetRowHeaderWidth(1);
  m_pGridPanel->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGridPanel->SetOwner(this);
  m_pGridPanel->SetTableConfigName(tablekey::XmlDuiZhangMgn);
  m_pGridPanel->SetTableAttr(attr, 2);
  m_pGridPanel->ShowWindow(SW_SHOW);
}

// Can be called again: an existing container window is kept and its first chart returned. The
// container owns the chart, so the returned pointer is borrowed and must not be deleted. Null
// means the container window could not be created, which is why OnChartResult tests each chart.
CBCGPChartVisualObjectUserLabel* CDlgDuiZhangMgn::CreatePie(CMarvoBCGPVisualContainerCtrl& container, UINT id,
                                                            const CString& title) {
  if (!container.GetSafeHwnd() && !container.Create(CRect(0, 0, 10, 10), this, id)) return nullptr;
  container.SetOwner(this);
  container.m_pNotifyWnd = this;
  if (container.GetChartCount() > 0) return static_cast<CBCGPChartVisualObjectUserLabel*>(container.GetChart(0));
  auto pie = std::make_unique<CBCGPChartVisualObjectUserLabel>();
  pie->SetChartType(BCGPChartPie, BCGP_CT_SIMPLE, FALSE, TRUE);
  pie->SetChartTitle(title);
  pie->ShowChartTitle(TRUE);
  pie->ShowDataLabels(FALSE);
  pie->EnableAntialiasing(TRUE);
  pie->SetThemeOpacity(kPieThemeOpacity);
  pie->SetLegendPosition(BCGPChartLegendTopRight);
  pie->SetDirty();
  CRect area;
  container.GetClientRect(&area);
  auto* chart = static_cast<CBCGPChartVisualObjectUserLabel*>(container.AddChart(std::move(pie), area));
  container.m_arrCharts.push_back(chart);
  return chart;
}

void CDlgDuiZhangMgn::ShowGroupBy() {
  CheckDlgButton(IDC_DZ_BY_TYPE, m_nGroupBy == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_DZ_BY_PAYER, m_nGroupBy == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_DZ_BY_TIME, m_nGroupBy == 2 ? BST_CHECKED : BST_UNCHECKED);
}

// ---- refresh --------------------------------------------------------------------------------

void CDlgDuiZhangMgn::Refresh() {
  // A failed request does not leave early: the rows are already cleared, so grid, filter and
  // totals show an empty range, and the loading dialog is still closed at the end.
  ShowLoadingDialog(1);
  CString start, end;
  m_btnRange.GetDateRangeText(start, end);
  // Both totals are created with the money scale, which the subtraction of their units for the
  // profit depends on.
  Decimal income(0, Decimal::kMoneyPlaces), expense(0, Decimal::kMoneyPlaces);
  m_mapAllRows.clear();
  // A set, so that each group appears once in the filter, in sorted order.
  std::set<CString> groups;
  CDBInComeMgnList list;
  if (list.RequestStatisticsGrid(start, end, m_nGroupBy)) {
    std::int64_t number = 0;
    // Walked by position: the list is linked, and a walk by index would step from its head for
    // every entry.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
      const auto* entry = dynamic_cast<const CDBInComeMgnData*>(list.GetNext(pos));
      if (!entry) continue;
      // The same text goes into the grid column that ApplyFilter searches: dPayDate when grouped
      // by time, else the nType column.
      groups.insert(m_nGroupBy == 2 ? entry->dPayDate : entry->cType);
      const Decimal money = Decimal::FromDouble(entry->fMoney, Decimal::kMoneyPlaces);
      (entry->nType == 0 ? income : expense) = (entry->nType == 0 ? income : expense).Plus(money);
      GridRowMap& row = m_mapAllRows[number++];
      // The grid's column ids are crossed with the record's members: column nType shows the
      // record's cType text, and column cType shows the income or expense word made from nType.
      GridRowSetCell(row, u"nType", entry->cType);
      GridRowSetCell(row, u"dPayDate", entry->dPayDate);
      GridRowSetCell(row, u"fMoney", money.ToCString());
      GridRowSetCell(row, u"cType", entry->nType == 0 ? CString(u"收入") : CString(u"支出"));
    }
  }
  m_comboFilter.ResetContent();
  m_comboFilter.AddString(kAll);
  for (const CString& group : groups) m_comboFilter.AddString(group);
  // Selecting by code sends no CBN_SELCHANGE, so the full rows are handed to the grid directly
  // below.
  m_comboFilter.SetCurSel(0);
  if (m_pGridPanel) {
    m_pGridPanel->SetTableData(m_mapAllRows);
    m_pGridPanel->RefreshGrid(1);
  }
  SetDlgItemText(IDC_DZ_INCOME, ExactText(income));
  SetDlgItemText(IDC_DZ_EXPENSE, ExactText(expense));
  // Subtracting units is exact because both share one scale: with two places, 100.00 less 130.50
  // is 10000 - 13050 = -3050 units, shown as -30.50.
  SetDlgItemText(IDC_DZ_PROFIT, ExactText(Decimal(income.Units() - expense.Units(), Decimal::kMoneyPlaces)));
  StartChartWorker(start, end);
  HideLoadingDialog();
}

void CDlgDuiZhangMgn::StartChartWorker(const CString& start, const CString& end) {
  // The worker captures copies of the grouping and the dates instead of `this`, as the page may
  // change them or close while the request runs.
  const int group = m_nGroupBy;
  m_nRefresh = m_chartRequest.Start(GetSafeHwnd(), UM_CHART_RESULT, [group, start, end] {
    ChartStatisticsResult result;
    // Fee 0 asks for income and 1 for expenses. A failed request leaves its pairs empty, which
    // later draws that chart without slices.
    for (int fee = 0; fee <= 1; ++fee) {
      duizhangmgn::ChartPairs& pairs = fee == 0 ? result.income : result.expense;
      CDBInComeMgnList list;
      if (list.RequestStatisticsChart(start, end, group, fee))
        for (int i = 0; i < list.GetCount(); ++i)
          if (const CDBInComeMgnData* entry = list.At(i)) pairs.emplace_back(entry->cType, entry->fMoney);
      duizhangmgn::FoldChartPairs(pairs);
    }
    return result;
  });
}

LRESULT CDlgDuiZhangMgn::OnChartResult(WPARAM wParam, LPARAM) {
  // A slower worker of an earlier refresh never overwrites the latest one's charts.
  const std::optional<ChartStatisticsResult> result = m_chartRequest.Take(wParam);
  // Take yields nothing for a request that is no longer the current one.
  if (!result) return 0;
  const std::pair<CBCGPChartVisualObjectUserLabel*, const duizhangmgn::ChartPairs*> charts[] = {
      {m_pIncomeChart, &result->income}, {m_pExpenseChart, &result->expense}};
  for (const auto& [chart, pairs] : charts) {
    if (!chart) continue;
    // The old series is cleared first, or each refresh would add another one to the same pie.
    chart->CleanUpChartData();
    CBCGPChartSeries* series = chart->CreateSeries(chart->m_strChartTitle);
    for (const auto& [name, amount] : *pairs) series->AddDataPoint(name, amount);
    chart->SetDirty();
    chart->AdjustLayout();
    chart->Redraw();
  }
  for (CMarvoBCGPVisualContainerCtrl* container : {&m_incomeContainer, &m_expenseContainer})
    if (container->GetSafeHwnd()) container->Invalidate();
  return 1;
}

// ---- filter and chart clicks ----------------------------------------------------------------

void CDlgDuiZhangMgn::ApplyFilter(const CString& text) {
  if (!m_pGridPanel) return;
  if (text == kAll) {
    m_pGridPanel->SetTableData(m_mapAllRows);
  } else {
    // Column nType holds the group text for grouping by type and by payer alike, as Refresh filled
    // it.
    const CString field = m_nGroupBy == 2 ? CString(u"dPayDate") : CString(u"nType");
    GridTableMap rows;
    // Matching rows are numbered again from 0, so the filtered table has no gaps in its keys.
    // m_mapAllRows stays whole, which lets the next filter start from all rows.
    std::int64_t number = 0;
    for (const auto& [key, row] : m_mapAllRows) {
      const auto cell = row.find(field);
      if (cell != row.end() && cell->second.m_strText == text) rows[number++] = row;
    }
    m_pGridPanel->SetTableData(rows);
  }
  m_pGridPanel->RefreshGrid(1);
}

void CDlgDuiZhangMgn::OnFilterChanged() {
  const int selected = m_comboFilter.GetCurSel();
  CString text;
  if (selected > 0)
    m_comboFilter.GetLBText(selected, text);
  else
    m_comboFilter.GetWindowText(text);
  ApplyFilter(text);
}

LRESULT CDlgDuiZhangMgn::OnChartClick(WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const ChartClickInfo*>(lParam);
  if (!info) return 0;
  // The slice under the click names the group; the container reports no category for a pie.
  CString group = info->strXLabel, value = info->strYLabel;
  auto* container = reinterpret_cast<CMarvoBCGPVisualContainerCtrl*>(wParam);
  // The sending container decides which pie is tested; for any other sender no chart is tested and
  // the labels from the message stand.
  CBCGPChartVisualObjectUserLabel* chart = container == &m_incomeContainer    ? m_pIncomeChart
                                           : container == &m_expenseContainer ? m_pExpenseChart
                                                                              : nullptr;
  BCGPChartHitInfo hit;
  if (chart && chart->HitTest(info->ptClick, &hit, BCGPChartHitTestDataPoints))
    if (const CBCGPChartSeries* series = chart->GetSeries(hit.m_nSeriesIndex)) {
      group = series->GetDataPointCategoryName(hit.m_nIndex);
      value.Format(u"%.2f", series->GetDataPointValue(hit.m_nIndex).GetValue());
    }
  if (group.IsEmpty() && m_comboFilter.FindStringExact(-1, group) < 0 && value.IsEmpty()) group = kAll;
  // The slice made by FoldChartPairs stands for several groups and matches no filter item, so it
  // shows all rows.
  if (group == u"其他" || group == duizhangmgn::kOtherGroup) group = kAll;
  int found = -1;
  for (int i = 0; i < m_comboFilter.GetCount() && found < 0; ++i) {
    CString item;
    m_comboFilter.GetLBText(i, item);
    // When grouped by time, a listed date is cut to its first seven characters, so 2024-05-17
    // matches a slice named 2024-05. The first item that fits is taken.
    if (m_nGroupBy == 2 && group != kAll ? item.Left(7) == group : item == group) found = i;
  }
  // A group that is not in the list leaves the filter and the grid as they are.
  if (found < 0) return 0;
  m_comboFilter.SetCurSel(found);
  // Called directly because SetCurSel does not notify the page.
  OnFilterChanged();
  return 0;
}

// ---- commands -------------------------------------------------------------------------------

void CDlgDuiZhangMgn::OnRefresh() { Refresh(); }

LRESULT CDlgDuiZhangMgn::OnRangeChosen(WPARAM, LPARAM) {
  Refresh();
  return 0;
}

void CDlgDuiZhangMgn::OnGroupChanged() {
  // Type is also the result when no button is checked.
  m_nGroupBy = IsDlgButtonChecked(IDC_DZ_BY_TIME) ? 2 : IsDlgButtonChecked(IDC_DZ_BY_PAYER) ? 1 : 0;
  // Grouping by time replaces the chosen range with the last twelve months; switching back to
  // another grouping keeps that range.
  if (m_nGroupBy == 2) {
    COleDateTime start, end;
    duizhangmgn::TwelveMonths(JumpRecordNow(), start, end);
    m_btnRange.SetDateRange(start, end);
  }
  Refresh();
}

void CDlgDuiZhangMgn::AddEntry(BOOL bExpense) {
  CDlgPopUpAddIncome add(nullptr);
  add.SetPageKind(bExpense ? 14 : 13);
  // The entry dialog gets the page's current range. Only IDOK leads to a refresh, so cancelling
  // keeps the filter as it is.
  m_btnRange.GetDateRangeText(add.m_strDateStart, add.m_strDateEnd);
  if (add.DoModal() == IDOK) Refresh();
}

void CDlgDuiZhangMgn::OnAddIncome() { AddEntry(FALSE); }

void CDlgDuiZhangMgn::OnAddExpense() { AddEntry(TRUE); }

void CDlgDuiZhangMgn::OnDetail() { PageHost().OpenFunction(kDetailFunction, 0); }

// ---- open parameters ------------------------------------------------------------------------

void CDlgDuiZhangMgn::ApplyOpenParam(const tagDuiZhangJumpParam* param) {
  // Without bApply the restored range and grouping stay. The method does not refresh by itself;
  // both callers do so afterwards.
  if (!param || !param->bApply) return;
  // A grouping other than 1 or 2 falls back to 0, by type.
  m_nGroupBy = param->nGroupBy == 1 || param->nGroupBy == 2 ? param->nGroupBy : 0;
  COleDateTime start, end;
  duizhangmgn::PeriodRange(param->nPeriod, JumpRecordNow(), start, end);
  m_btnRange.SetDateRange(start, end);
  // CheckDlgButton sends no click, so OnGroupChanged does not run and replace the range just set.
  ShowGroupBy();
}

LRESULT CDlgDuiZhangMgn::OnOpenParam(WPARAM wParam, LPARAM) {
  const auto* param = reinterpret_cast<const tagDuiZhangJumpParam*>(wParam);
  if (!param) return 0;
  // Such a parameter only opens the entry dialog, 0 for income and 1 for an expense; other kinds
  // are answered without action.
  if (!param->bApply) {
    if (param->nAddKind == 0 || param->nAddKind == 1) AddEntry(param->nAddKind == 1);
    return 1;
  }
  // The parameter of the creation was applied by OnInitDialog.
  if (param == m_pCreateParam) {
    // Cleared after one match, so a later parameter that happens to lie at the same address is
    // applied normally.
    m_pCreateParam = nullptr;
    return 1;
  }
  ApplyOpenParam(param);
  Refresh();
  return 1;
}

// ---- table style, layout, close -------------------------------------------------------------

LRESULT CDlgDuiZhangMgn::OnFieldSettingsChanged(WPARAM, LPARAM) {
  if (!m_pGridPanel) return 0;
  // None of the factory's field tables is this grid's: only its own style is read again.
  tag_GridCtrl_TableAtrri attr;
  // If the style cannot be read, the grid's own current attributes are taken and set again, so the
  // columns are not lost.
  if (!CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XmlDuiZhangMgn, attr))
    m_pGridPanel->GetTableAttrFromGrid(attr);
  m_pGridPanel->SetTableAttr(attr, 2);
  m_pGridPanel->RefreshGrid(1);
  return 1;
}

void CDlgDuiZhangMgn::Layout() {
  // Nothing moves until the grid window and the income chart both exist.
  if (!m_pGridPanel || !m_pGridPanel->GetSafeHwnd() || !m_incomeContainer.GetSafeHwnd() ||
      m_incomeContainer.GetChartCount() == 0)
    return;
  CRect client;
  GetClientRect(&client);
  const int width = client.Width(), height = client.Height();
  auto place = [this](UINT id, int x, int y, int cx, int cy) {
    if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->MoveWindow(x, y, cx, cy);
  };
  place(IDC_DZ_RANGE, 5, 5, 200, 25);
  place(IDC_DZ_REFRESH, 210, 5, 80, 25);
  const UINT totals[][2] = {{IDC_DZ_INCOME_LABEL, IDC_DZ_INCOME},
                            {IDC_DZ_EXPENSE_LABEL, IDC_DZ_EXPENSE},
                            {IDC_DZ_PROFIT_LABEL, IDC_DZ_PROFIT}};
  for (int i = 0; i < 3; ++i) {
    place(totals[i][0], 5, 55 + 35 * i, 60, 25);
    place(totals[i][1], 70, 55 + 35 * i, 120, 25);
  }
  place(IDC_DZ_ADD_INCOME, 5, 165, 80, 25);
  place(IDC_DZ_ADD_EXPENSE, 95, 165, 80, 25);
  place(IDC_DZ_DETAIL, 185, 165, 80, 25);
  place(IDC_DZ_FILTER, 275, 165, 90, 25);
  // The height is held at 0 when the page is lower than the 205 pixels used above and below the
  // grid.
  m_pGridPanel->MoveWindow(5, 200, 365, std::max(0, height - 205));
  place(IDC_DZ_BY_TYPE, 390, 5, 100, 25);
  place(IDC_DZ_BY_PAYER, 495, 5, 100, 25);
  place(IDC_DZ_BY_TIME, 600, 5, 100, 25);
  // At a width of 1195 each chart gets (1195 - 395) / 2 = 400: income spans 385 to 785, expenses
  // 790 to 1190, with 5 pixels between them and at the right edge.
  const int chartWidth = std::max(0, (width - 395) / 2), chartHeight = std::max(0, height - 90);
  const std::pair<CMarvoBCGPVisualContainerCtrl*, int> containers[] = {{&m_incomeContainer, 385},
                                                                       {&m_expenseContainer, 390 + chartWidth}};
  for (const auto& [container, x] : containers) {
    if (!container->GetSafeHwnd()) continue;
    container->MoveWindow(x, 60, chartWidth, chartHeight);
    if (container->GetChartCount() > 0) {
      // The chart's rectangle is in its container's client coordinates, so it is taken after the
      // container has moved and drawn in by 2 pixels on each side.
      CRect area;
      container->GetClientRect(&area);
      area.DeflateRect(2, 2);
      container->GetChart(0)->SetRect(area);
      container->GetChart(0)->AdjustLayout();
    }
    container->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  }
}

void CDlgDuiZhangMgn::OnDestroy() {
  // Saved before the base handler, while the button's window still exists. The range stored is the
  // one now shown, including one set by an open parameter or by grouping by time.
  if (m_btnRange.GetSafeHwnd()) StoreDateRangeButton(m_btnRange, kSection);
  CGridPage::OnDestroy();
}
