/*
 * Runs a page with three views of yarn loss, where a left list picks what the detail grid on its
 * right shows, under one overall rate. Changing the view, the merge box or the date settings ends
 * in QueryMode, which fetches the rate, the left list and page 1 of the right grid, in that order.
 * m_nAllRows carries the left list's state to the right grid: 1 means no narrowing, 0 means use
 * the ticked or selected rows. The grids are built by FirstShow rather than OnInitDialog, so
 * layout and queries have nothing to work on before it has run. Ticks reach the right grid through
 * a short timer, and page changes come back as messages that query a single grid.
 */
#include "DlgYarnLossRate.h"

#include <algorithm>

#include "AppHelpers.h"
#include "BCGPGridTypes.h"
#include "Cursor.h"
#include "DBYarnLossRate.h"
#include "DateRangeIni.h"
#include "DialogTemplate.h"
#include "DlgYarnLossInfo.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageTemplate.h"
#include "TableKeys.h"
#include "UserCtrlDefValue.h"

IMPLEMENT_DYNAMIC(CDlgYarnLossRate, CGridPage)

namespace ui = loom::ui;
using namespace yarnloss;

namespace {

constexpr char16_t kLossRateSection[] = u"CDlgYarnLossRate";
constexpr char16_t kLossMergeKey[] = u"MERGY_STATE";
constexpr char16_t kLossSplitterKind[] = u"CEdit";
constexpr char16_t kLossRateFailed[] = u"损耗率数据获取失败!";
constexpr char16_t kLossFormula[] =
    u"1、员工损耗率=(领用纱线重量-退回纱线重量-衣片收发重量)/(领用纱线重量-退回纱线重量)\n"
    u"2、加工单损耗率=(领用纱线重量-退回纱线重量-成衣发货重量)/(领用纱线重量-退回纱线重量)";
constexpr COLORREF kLossRateRed = RGB(255, 0, 0);
constexpr COLORREF kLossFormulaBlue = RGB(53, 73, 106);
constexpr int kLossCentred = 2;
constexpr UINT kLossCheckTimerMs = 200;
constexpr int kLossSplitterWidth = 5;

// Holds what differs between the views, so that building, showing and timing grids can loop over
// the modes instead of branching on them.
struct LossModeRow {
  UINT radio;
  UINT_PTR timer;
  const CTableKey* left;
  const char16_t* leftCaption;
  std::vector<CString> leftKeys;
  const CTableKey* right[2];  // unmerged, merged
  std::vector<CString> rightKeys;
};

// The mode is the index into this table, so the order of the rows has to follow the mode
// constants. The table is static because callers keep references to its rows, and
// LossModeRow::left and right point at the shared table keys.
const LossModeRow& LossRow(int mode) {
  static const LossModeRow rows[kModeCount] = {
      {IDC_LOSS_MODE_IMMEDIATE,
       kLossTimerImmediate,
       &tablekey::XmlImmediatePersonYarnLossRateLeft,
       u"员工损耗率查询",
       {u"cPersonName", u"LossRate"},
       {&tablekey::XmlImmediatePersonYarnLossRateRight, &tablekey::XmlImmediatePersonYarnLossRateRightMergy},
       {u"cPersonName", u"cWeaveOrder", u"fWeight"}},
      {IDC_LOSS_MODE_STAFF,
       kLossTimerStaff,
       &tablekey::XmlPersonYarnLossRateLeft,
       u"员工损耗率查询",
       {u"cPersonName", u"LossRate"},
       {&tablekey::XmlPersonYarnLossRateRight, &tablekey::XmlPersonYarnLossRateRightMergy},
       {u"cPersonName", u"cWeaveOrder", u"fWeight"}},
      {IDC_LOSS_MODE_ORDER,
       kLossTimerOrder,
       &tablekey::XmlWeaveOrderYarnLossRateLeft,
       u"加工单损耗率查询",
       {u"cWeaveOrder", u"LossRate"},
       {&tablekey::XmlWeaveOrderYarnLossRateRight, &tablekey::XmlWeaveOrderYarnLossRateRightMergy},
       {u"cWeaveOrder", u"cPersonName", u"fWeight"}},
  };
  // A mode outside the range is pulled to the nearest row: -1 reads the first one and kModeCount
  // the last.
  return rows[std::clamp(mode, 0, kModeCount - 1)];
}

// Called from the constructor so that the template exists before a dialog is created from IDD.
// Controls placed at 0, 0 get their real positions from Layout, while the rate, its label and the
// formula stay where the template puts them. WS_GROUP on the first radio button starts the group
// that makes the three exclude one another.
void RegisterLossRateTemplate() {
  RegisterPageTemplateOnce(
      CDlgYarnLossRate::IDD, 700, 400,
      {ui::RadioButton(u"员工实时损耗", IDC_LOSS_MODE_IMMEDIATE, 0, 0, 60, 14, WS_GROUP | WS_TABSTOP),
       ui::RadioButton(u"员工损耗", IDC_LOSS_MODE_STAFF, 0, 0, 60, 14),
       ui::RadioButton(u"加工单损耗", IDC_LOSS_MODE_ORDER, 0, 0, 60, 14),
       ui::CheckBox(u"合并数据", IDC_LOSS_MERGE, 0, 0, 60, 14), ui::PushButton(u"?", IDC_LOSS_INFO, 0, 0, 14, 14),
       ui::LText(u"损耗率:", -1, 8, 40, 40, 12), ui::LText(u"0.0%", IDC_LOSS_RATE, 50, 38, 80, 14),
       ui::LText(u"", IDC_LOSS_FORMULA, 140, 30, 450, 24), ui::LText(u"日期筛选：", IDC_LOSS_DATE_LABEL, 0, 0, 50, 12),
       ui::ComboBox(IDC_LOSS_DATE_FIELD, 0, 0, 50, 60), ui::PushButton(u"全部", IDC_LOSS_RANGE, 0, 0, 100, 14)},
      u"原料损耗率查询");
}

// Shows the loading dialog for the outermost of nested steps only.
class LossLoadingScope {
 public:
  LossLoadingScope() {
    // QueryMode takes the depth from 0 to 1 and shows the dialog; the grid queries it calls go
    // from 1 to 2 and back, so the dialog stays up without flicker until QueryMode ends. A grid
    // query started by a timer or a page message is itself the outermost and shows the dialog on
    // its own.
    if (s_depth++ == 0) ShowLoadingDialog(1);
  }
  ~LossLoadingScope() {
    if (--s_depth == 0) HideLoadingDialog();
  }
  LossLoadingScope(const LossLoadingScope&) = delete;
  LossLoadingScope& operator=(const LossLoadingScope&) = delete;

 private:
  // One count for the whole process, changed without a lock, so scopes have to be opened and
  // closed on the same thread.
  static inline int s_depth = 0;
};

// The result tells whether the request succeeded; QueryMode ignores the rate on failure and shows
// zero instead. A mode that is neither staff view counts as the order view.
bool RequestLossRate(int mode, double& rate) {
  switch (mode) {
    case kImmediateByStaff:
      return CDBYarnLossRateList::RequestAllPersonImmediateStatistics(rate);
    case kByStaff:
      return CDBYarnLossRateList::RequestAllPersonStatistics(rate);
    default:
      return CDBYarnLossRateList::RequestAllWeaveOrderStatistics(rate);
  }
}

CGridListQuery LossPanelQuery(CDlgBCGGrid& panel) {
  return ReadGridListQuery(panel, GridSumTypes::Shown, RUNTIME_CLASS(CDBYarnLossRateInfo));
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgYarnLossRate, CGridPage)
  ON_WM_SHOWWINDOW()
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_BN_CLICKED(IDC_LOSS_MODE_IMMEDIATE, &CDlgYarnLossRate::OnModeClicked)
  ON_BN_CLICKED(IDC_LOSS_MODE_STAFF, &CDlgYarnLossRate::OnModeClicked)
  ON_BN_CLICKED(IDC_LOSS_MODE_ORDER, &CDlgYarnLossRate::OnModeClicked)
  ON_BN_CLICKED(IDC_LOSS_MERGE, &CDlgYarnLossRate::OnMergeClicked)
  ON_BN_CLICKED(IDC_LOSS_INFO, &CDlgYarnLossRate::OnInfoClicked)
  ON_CBN_SELCHANGE(IDC_LOSS_DATE_FIELD, &CDlgYarnLossRate::OnDateFieldChanged)
  ON_MESSAGE(UM_DATE_RANGE_CHOSEN, &CDlgYarnLossRate::OnDateRangeChosen)
  ON_MESSAGE(UM_GRID_PAGE_REQUEST, &CDlgYarnLossRate::OnGridPageRequest)
  ON_MESSAGE(UM_RELOAD_PAGE, &CDlgYarnLossRate::OnReloadPage)
  ON_MESSAGE(UM_GRID_REQUERY, &CDlgYarnLossRate::OnGridRequery)
  ON_MESSAGE(UM_GRID_CLICK, &CDlgYarnLossRate::OnRowChecked)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ROW_CHECKBOX_CLICK, &CDlgYarnLossRate::OnRowChecked)
  ON_REGISTERED_MESSAGE(BCGM_GRID_HEADERCHECKBOX_CLICK, &CDlgYarnLossRate::OnHeaderChecked)
END_MESSAGE_MAP()

CDlgYarnLossRate::CDlgYarnLossRate(CWnd* pParent) : CGridPage(IDD, pParent) { RegisterLossRateTemplate(); }

// The panel windows are destroyed while their C++ objects still exist; the arrays free the objects
// afterwards. The tests cover a page that was closed before FirstShow had built anything.
CDlgYarnLossRate::~CDlgYarnLossRate() {
  for (auto* panels : {&m_left, &m_right})
    for (auto& panel : *panels)
      if (panel && panel->GetSafeHwnd()) panel->DestroyWindow();
}

void CDlgYarnLossRate::DoDataExchange(CDataExchange* pDX) {
  CGridPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LOSS_RATE, m_statRate);
  DDX_Control(pDX, IDC_LOSS_FORMULA, m_statFormula);
  DDX_Control(pDX, IDC_LOSS_MERGE, m_btnMerge);
  DDX_Control(pDX, IDC_LOSS_RANGE, m_btnRange);
  DDX_Control(pDX, IDC_LOSS_DATE_FIELD, m_comboDateField);
}

BOOL CDlgYarnLossRate::OnInitDialog() {
  CGridPage::OnInitDialog();
  for (int mode = 0; mode < kModeCount; ++mode)
    CheckDlgButton(LossRow(mode).radio, mode == m_nMode ? BST_CHECKED : BST_UNCHECKED);
  // QueryOrderGrid goes by the position in this list, taking index 0 as dRecordDate and any other
  // as dFinishedDate, so the two entries must keep their order. SetCurSel sends no CBN_SELCHANGE,
  // so nothing is queried here.
  m_comboDateField.AddString(u"按创建时间");
  m_comboDateField.AddString(u"按完结时间");
  m_comboDateField.SetCurSel(0);
  // Both fonts are members because a control only borrows the font handle it is given; the CFont
  // has to live as long as the control uses it.
  m_fontRate.CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"宋体");
  m_statRate.SetFont(&m_fontRate);
  m_statRate.SetTextColour(kLossRateRed);
  m_fontFormula.CreateFont(18, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"宋体");
  m_statFormula.SetFont(&m_fontFormula);
  m_statFormula.SetTextColour(kLossFormulaBlue);
  m_statFormula.SetWindowText(kLossFormula);
  // A system cursor loaded without an instance is shared, so it is not destroyed anywhere.
  m_hCursorWE = ::LoadCursor(nullptr, IDC_SIZEWE);
  // While this is set, Layout returns at once and SetCurrentOrder only stores its filter, since
  // the grids do not exist yet. FirstShow clears it.
  m_nFirstShow = 1;
  return TRUE;
}

void CDlgYarnLossRate::OnShowWindow(BOOL bShow, UINT nStatus) {
  CGridPage::OnShowWindow(bShow, nStatus);
  if (!bShow) return;
  // The grids have to exist before ChangeMode fills them. When ShowView has already run FirstShow,
  // the flag is clear and they are not built twice.
  if (m_nFirstShow) FirstShow();
  // Every showing queries the shown view again (once, with the current order when it is on).
  ChangeMode();
}

void CDlgYarnLossRate::FirstShow() {
  CString merge;
  ReadIniString(kLossRateSection, kLossMergeKey, merge);
  // The flag is used as an index into two-element arrays, so the stored text is reduced to 0 or 1:
  // a missing entry gives 0 and "3" gives 1. It must be known before BuildRightGrid, which picks
  // the table and attribute by it.
  m_nMergeFlag = merge.IsEmpty() ? 0 : (_ttoi(merge) != 0 ? 1 : 0);
  m_btnMerge.SetCheck(m_nMergeFlag ? BST_CHECKED : BST_UNCHECKED);
  for (int mode = 0; mode < kModeCount; ++mode) {
    BuildLeftGrid(mode);
    BuildRightGrid(mode);
  }
  RestoreDateRange();
  // Cleared before Layout, which does nothing while it is set.
  m_nFirstShow = 0;
  Layout();
}

// Builds the left grid of one mode from its stored table attribute. A window left from an earlier
// build is destroyed before the panel object is replaced.
void CDlgYarnLossRate::BuildLeftGrid(int mode) {
  const LossModeRow& row = LossRow(mode);
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(*row.left, attr);
  auto& panel = m_left[static_cast<size_t>(mode)];
  if (panel && panel->GetSafeHwnd()) panel->DestroyWindow();
  panel = std::make_unique<CDlgBCGGrid>(nullptr);
  // Only the order list is fetched page by page; the staff lists arrive whole in QueryStaffGrid.
  if (mode == kByOrder) panel->EnablePaging(TRUE, 2);
  panel->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  panel->SetWindowText(row.leftCaption);
  panel->SetTableConfigName(*row.left);
  panel->SetKeyFields(row.leftKeys);
  // These override the stored attribute, so they belong between GetTableAttr and SetTableAttrEx.
  attr.isMultiRowSelect = 0;
  attr.isEnableEdit = 0;
  panel->SetTableAttrEx(attr, kLossCentred);
  panel->ShowWindow(SW_SHOW);
}

void CDlgYarnLossRate::BuildRightGrid(int mode) {
  const LossModeRow& row = LossRow(mode);
  auto& attrs = m_rightAttr[static_cast<size_t>(mode)];
  // Both attributes are loaded now, although only one is shown, so that a later merge click can
  // switch through ApplyRightAttr without building the grid again.
  for (int merged = 0; merged < 2; ++merged) {
    CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(*row.right[merged], attrs[merged]);
    // The detail grids of the finished views are read-only lists.
    if (mode != kImmediateByStaff) {
      attrs[merged].isMultiRowSelect = 0;
      attrs[merged].isEnableEdit = 0;
    }
  }
  auto& panel = m_right[static_cast<size_t>(mode)];
  if (panel && panel->GetSafeHwnd()) panel->DestroyWindow();
  panel = std::make_unique<CDlgBCGGrid>(nullptr);
  panel->EnablePaging(TRUE, 2);
  panel->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  panel->SetWindowText(u"操作明细查询");
  panel->SetTableConfigName(*row.right[m_nMergeFlag]);
  panel->SetKeyFields(row.rightKeys);
  panel->SetTableAttrEx(attrs[m_nMergeFlag], kLossCentred);
  panel->ShowWindow(SW_SHOW);
}

// The build methods leave their panels visible, so this has to follow them to hide the grids of
// the other modes.
void CDlgYarnLossRate::ShowModeGrids() {
  for (int mode = 0; mode < kModeCount; ++mode) {
    const int show = mode == m_nMode ? SW_SHOW : SW_HIDE;
    for (CDlgBCGGrid* panel : {GetLeftPanel(mode), GetRightPanel(mode)})
      if (panel && panel->GetSafeHwnd()) panel->ShowWindow(show);
  }
}

void CDlgYarnLossRate::RestoreDateRange() { RestoreDateRangeButton(m_btnRange, kLossRateSection); }

// Takes the mode and the merge flag from the controls. If no radio button is checked, m_nMode
// keeps its value. Code that sets m_nMode itself must set the buttons too, because QueryMode calls
// this and would otherwise return to the old view.
void CDlgYarnLossRate::ReadControls() {
  for (int mode = 0; mode < kModeCount; ++mode)
    if (IsDlgButtonChecked(LossRow(mode).radio) == BST_CHECKED) m_nMode = mode;
  m_nMergeFlag = m_btnMerge.GetCheck() == BST_CHECKED ? 1 : 0;
}

// Copies the column layout as the user left it from the shown right grid into its slot of
// m_rightAttr. It has to run before m_nMode or m_nMergeFlag changes, because these two choose both
// the panel and the slot; afterwards the layout would land in the wrong one.
void CDlgYarnLossRate::KeepRightLayout() {
  if (CDlgBCGGrid* panel = GetRightPanel(m_nMode); panel && panel->HasGridWindow())
    panel->GetTableAttrFromGrid(m_rightAttr[static_cast<size_t>(m_nMode)][static_cast<size_t>(m_nMergeFlag)]);
}

// The counterpart of KeepRightLayout: once the mode and merge flag have their new values, it gives
// the right grid the matching table name and kept layout.
void CDlgYarnLossRate::ApplyRightAttr() {
  CDlgBCGGrid* panel = GetRightPanel(m_nMode);
  if (!panel || !panel->GetSafeHwnd()) return;
  panel->SetTableConfigName(*LossRow(m_nMode).right[m_nMergeFlag]);
  panel->SetTableAttrEx(m_rightAttr[static_cast<size_t>(m_nMode)][static_cast<size_t>(m_nMergeFlag)], kLossCentred);
}

void CDlgYarnLossRate::ChangeMode() {
  KeepRightLayout();
  // ReadControls overwrites the merge flag along with the mode. Putting the flag back means that
  // only the mode changes between KeepRightLayout and ApplyRightAttr.
  const int merge = m_nMergeFlag;
  ReadControls();
  m_nMergeFlag = merge;
  ShowModeGrids();
  ApplyRightAttr();
  Layout();
  QueryMode();
}

void CDlgYarnLossRate::OnModeClicked() { ChangeMode(); }

// The panel stays the same and only its table changes, so the old layout is kept under the old
// flag before the new flag is read.
void CDlgYarnLossRate::OnMergeClicked() {
  KeepRightLayout();
  m_nMergeFlag = m_btnMerge.GetCheck() == BST_CHECKED ? 1 : 0;
  ApplyRightAttr();
  QueryMode();
}

void CDlgYarnLossRate::OnInfoClicked() { OpenYarnLossInfo(); }

void CDlgYarnLossRate::OnDateFieldChanged() { QueryMode(); }

LRESULT CDlgYarnLossRate::OnDateRangeChosen(WPARAM, LPARAM) {
  QueryMode();
  return 0;
}

void CDlgYarnLossRate::SetCurrentOrder(BOOL bUse, const CString& order) {
  if (!bUse) {
    m_bUseCurrentOrder = FALSE;
    m_strCurrentOrder.Empty();
    return;
  }
  m_bUseCurrentOrder = TRUE;
  m_strCurrentOrder = order;
  // m_nFirstShow is also 0 before OnInitDialog has run, so the panel test is what holds back a
  // query while there are no grids.
  if (!m_nFirstShow && GetRightPanel(m_nMode)) QueryMode();
}

void CDlgYarnLossRate::ShowView(int nView, const CString* staffName) {
  const int mode = nView == 0 ? kByStaff : (nView == 2 ? kByOrder : kImmediateByStaff);
  // A jump may arrive before the page was ever shown; the grids are then built here so that the
  // query below has somewhere to put its rows.
  if (m_nFirstShow && GetSafeHwnd()) FirstShow();
  KeepRightLayout();
  m_nMode = mode;
  // The radio buttons must agree with the new mode before QueryMode runs, since it reads the mode
  // back from them.
  for (int other = 0; other < kModeCount; ++other)
    CheckDlgButton(LossRow(other).radio, other == mode ? BST_CHECKED : BST_UNCHECKED);
  ShowModeGrids();
  ApplyRightAttr();
  Layout();
  QueryMode(staffName);
}

// ---- querying ---------------------------------------------------------------------------------

void CDlgYarnLossRate::QueryMode(const CString* staffName) {
  LossLoadingScope loading;
  // Starts with no narrowing. QueryStaffGrid sets this to 0 again when it finds the requested
  // worker, which is why the left list is queried before the right grid.
  m_nAllRows = 1;
  ReadControls();
  const int shown = m_nMode == kByOrder ? SW_SHOW : SW_HIDE;
  for (UINT id : {IDC_LOSS_DATE_LABEL, IDC_LOSS_DATE_FIELD, IDC_LOSS_RANGE})
    if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->ShowWindow(shown);
  double rate = 0.0;
  if (!RequestLossRate(m_nMode, rate)) {
    // A failed request shows 0.00% beside the tip, whatever the call left in the variable.
    rate = 0.0;
    ShowColoredTip(kLossRateFailed, kLossRateRed, 2);
  }
  CString text;
  // The rate arrives as a percentage and is not multiplied: 3.456 is shown as 3.46%.
  text.Format(u"%.2f%%", rate);
  m_statRate.SetWindowText(text);
  if (m_nMode == kByOrder)
    QueryOrderGrid(1);
  else
    QueryStaffGrid(m_nMode, staffName);
  QueryRightGrid(m_nMode, 1);
}

void CDlgYarnLossRate::QueryStaffGrid(int mode, const CString* staffName) {
  CDlgBCGGrid* panel = GetLeftPanel(mode);
  if (!panel || !panel->GetSafeHwnd()) return;
  LossLoadingScope loading;
  GridTableMap rows;
  if (mode == kImmediateByStaff)
    CDBYarnLossRateList::RequestImmediatePersonTableRowsByWeaveOrder(rows, CString());
  else
    CDBYarnLossRateList::RequestPersonTableRowsByWeaveOrder(rows, CString());
  // The two staff views share this map, so it is emptied first and holds only names from the list
  // just fetched.
  m_mapStaffIds.clear();
  for (const auto& [key, row] : rows) {
    const auto name = row.find(u"cPersonName");
    const auto id = row.find(u"cUserID");
    if (name != row.end() && id != row.end()) m_mapStaffIds[name->second.m_strText] = id->second.m_strText;
  }
  panel->SetTableData(rows);
  panel->ReloadGrid();
  // Narrows the right grid only if the name was found and a row is really selected. An unknown
  // name leaves m_nAllRows at 1, and the right grid then shows its records without a worker
  // filter.
  if (staffName && !staffName->IsEmpty() && panel->FindRowByFieldValue(u"cPersonName", *staffName) &&
      panel->GetCurSelRowId() != -1)
    m_nAllRows = 0;
}

void CDlgYarnLossRate::QueryOrderGrid(int page) {
  CDlgBCGGrid* panel = GetLeftPanel(kByOrder);
  if (!panel || !panel->GetSafeHwnd()) return;
  LossLoadingScope loading;
  const CString dateField = m_comboDateField.GetCurSel() == 0 ? CString(u"dRecordDate") : CString(u"dFinishedDate");
  CString begin, end;
  m_btnRange.GetDateRangeText(begin, end);
  const CString body = OrderGridBody(LossPanelQuery(*panel), dateField, begin, end);
  const CString orders = m_bUseCurrentOrder ? m_strCurrentOrder : CString();
  // The count is requested with the same order text and body as the rows, and ApplyCount settles
  // the page from it. The rows are then fetched for that page, not for the one passed in.
  const int rowsAPage = panel->GetPageRows();
  const int count = CDBYarnLossRateList::RequestAllWeaveOrderCount(orders, body);
  const int shown = m_leftPaging.ApplyCount(count, rowsAPage, page);
  GridTableMap rows;
  HttpData2Map totals;
  CDBYarnLossRateList::RequestAllWeaveOrderTableRows(rows, totals, orders, shown, rowsAPage, body);
  panel->SetPageInfo(m_leftPaging.ToPageInfo());
  panel->SetFieldTextMap(totals);
  panel->SetTableData(rows);
  panel->ReloadGrid();
}

// Fills the right grid of one mode in three steps: work out the filter from the left list, ask for
// the count to settle the page, then fetch that page. The merge flag is written into the body, so
// the count request has it as well, although only the row requests have separate merged calls.
void CDlgYarnLossRate::QueryRightGrid(int mode, int page) {
  CDlgBCGGrid* panel = GetRightPanel(mode);
  if (!panel || !panel->GetSafeHwnd()) return;
  LossLoadingScope loading;
  const CString body = RightGridBody(LossPanelQuery(*panel), m_nMergeFlag);
  CString selected;
  // With m_nAllRows at 1 the left list is not read at all and the selection text stays empty.
  if (m_nAllRows == 0) {
    if (CDlgBCGGrid* left = GetLeftPanel(mode)) {
      GridTableMap checked;
      left->GetCheckedRowsData(checked);
      // A worker found by a jump is selected, not ticked.
      if (checked.empty()) {
        GridRowMap row;
        if (left->GetCurSelRowData(row) && !row.empty()) checked[0] = row;
      }
      if (mode != kByOrder)
        for (auto& [key, row] : checked) {
          // The staff grid hands back only the fields it shows, so the worker number is looked up
          // by name and put into the row before JoinRowTexts collects the selecting field. A name
          // without an entry leaves its row as it is.
          const auto name = row.find(u"cPersonName");
          const auto id = name == row.end() ? m_mapStaffIds.end() : m_mapStaffIds.find(name->second.m_strText);
          if (id != m_mapStaffIds.end()) GridRowSetCell(row, u"cUserID", id->second);
        }
      selected = JoinRowTexts(checked, SelectingField(mode));
    }
  }
  const RightFilter filter = RightFilterOf(mode, selected, m_bUseCurrentOrder != FALSE, m_strCurrentOrder);
  const int rowsAPage = panel->GetPageRows();
  int count = 0;
  switch (mode) {
    case kImmediateByStaff:
      count = CDBYarnLossRateList::RequestImmediateCountByPersons(filter.persons, filter.orders, body);
      break;
    case kByStaff:
      count = CDBYarnLossRateList::RequestInfoCountByPersons(filter.persons, filter.orders, body);
      break;
    default:
      count = CDBYarnLossRateList::RequestAllInfoCountByWeaveOrder(filter.orders, body);
      break;
  }
  const int shown = m_rightPaging.ApplyCount(count, rowsAPage, page);
  GridTableMap rows;
  HttpData2Map totals;
  CDBYarnLossRateList& merged = *CDBYarnLossRateList::GetShared();
  switch (mode) {
    case kImmediateByStaff:
      if (m_nMergeFlag)
        merged.RequestImmediateByPersons(rows, totals, filter.persons, filter.orders, shown, rowsAPage, body);
      else
        CDBYarnLossRateList::RequestImmediateTableRowsByPersons(rows, totals, filter.persons, filter.orders, shown,
                                                                rowsAPage, body);
      break;
    case kByStaff:
      if (m_nMergeFlag)
        merged.RequestInfoByPersons(rows, totals, filter.persons, filter.orders, shown, rowsAPage, body);
      else
        CDBYarnLossRateList::RequestInfoTableRowsByPersons(rows, totals, filter.persons, filter.orders, shown,
                                                           rowsAPage, body);
      break;
    default:
      if (m_nMergeFlag)
        merged.RequestAllInfoByWeaveOrder(rows, totals, filter.orders, shown, rowsAPage, body);
      else
        CDBYarnLossRateList::RequestAllInfoTableRowsByWeaveOrder(rows, totals, filter.orders, shown, rowsAPage, body);
      break;
  }
  // Records what was sent, with the settled page rather than the requested one, for the accessors
  // in the header.
  m_lastRight = RightRequest{mode, shown, filter, body};
  ++m_nRightRequests;
  panel->SetPageInfo(m_rightPaging.ToPageInfo());
  panel->SetFieldTextMap(totals);
  panel->SetTableData(rows);
  panel->ReloadGrid();
}

// Grid messages carry the panel's address in WPARAM, and comparing addresses tells which grid sent
// them. The zero test matters because a panel not yet built is null and would otherwise match a
// WPARAM of 0.
int CDlgYarnLossRate::LeftModeOf(WPARAM panel) const {
  for (int mode = 0; mode < kModeCount; ++mode)
    if (panel && reinterpret_cast<WPARAM>(GetLeftPanel(mode)) == panel) return mode;
  return -1;
}

int CDlgYarnLossRate::RightModeOf(WPARAM panel) const {
  for (int mode = 0; mode < kModeCount; ++mode)
    if (panel && reinterpret_cast<WPARAM>(GetRightPanel(mode)) == panel) return mode;
  return -1;
}

// One paging block serves the right grids of all modes, so they are offered the request in turn
// until one takes it. Of the left grids only the order list has pages.
LRESULT CDlgYarnLossRate::OnGridPageRequest(WPARAM wParam, LPARAM lParam) {
  for (int mode = 0; mode < kModeCount; ++mode)
    if (m_rightPaging.TakePageRequest(GetRightPanel(mode), wParam, lParam, *this)) return 1;
  return m_leftPaging.TakePageRequest(GetLeftPanel(kByOrder), wParam, lParam, *this) ? 1 : 0;
}

// Fetches the page number held in the paging block, whereas OnGridRequery starts again at page 1.
LRESULT CDlgYarnLossRate::OnReloadPage(WPARAM wParam, LPARAM) {
  if (const int mode = RightModeOf(wParam); mode >= 0)
    QueryRightGrid(mode, m_rightPaging.nCurPage);
  else if (LeftModeOf(wParam) == kByOrder)
    QueryOrderGrid(m_leftPaging.nCurPage);
  return 1;
}

LRESULT CDlgYarnLossRate::OnGridRequery(WPARAM wParam, LPARAM) {
  if (const int mode = RightModeOf(wParam); mode >= 0) {
    QueryRightGrid(mode, 1);
  } else {
    const int left = LeftModeOf(wParam);
    if (left == kByStaff) QueryStaffGrid(kByStaff, nullptr);
    if (left == kByOrder) QueryOrderGrid(1);
  }
  return 0;
}

// Restarting gathers quick ticks into one query: ticks at 0, 100 and 150 ms lead to a single
// request at about 350 ms. The modes have separate timers, so OnTimer can tell from the id which
// right grid to fill.
void CDlgYarnLossRate::RestartTimer(int mode) {
  const UINT_PTR timer = LossRow(mode).timer;
  KillTimer(timer);
  SetTimer(timer, kLossCheckTimerMs, nullptr);
}

// Serves plain row clicks as well as check boxes, which is why QueryRightGrid falls back to the
// selected row when nothing is ticked. Messages from a right grid give mode -1 and are ignored.
LRESULT CDlgYarnLossRate::OnRowChecked(WPARAM wParam, LPARAM) {
  const int mode = LeftModeOf(wParam);
  if (mode < 0) return 0;
  m_nAllRows = 0;
  RestartTimer(mode);
  return 0;
}

LRESULT CDlgYarnLossRate::OnHeaderChecked(WPARAM wParam, LPARAM) {
  const int mode = LeftModeOf(wParam);
  if (mode < 0) return 0;
  // Ticking and clearing the header box both end the narrowing.
  m_nAllRows = 1;
  RestartTimer(mode);
  return 0;  // not a veto: the grid ticks its rows
}

void CDlgYarnLossRate::OnTimer(UINT_PTR nIDEvent) {
  for (int mode = 0; mode < kModeCount; ++mode)
    if (LossRow(mode).timer == nIDEvent) {
      // A Windows timer repeats until it is killed; stopping it before the query makes it fire
      // once and keeps it from firing again during a slow request.
      KillTimer(nIDEvent);
      QueryRightGrid(mode, 1);
      return;
    }
  CGridPage::OnTimer(nIDEvent);
}

// ---- layout and splitter ------------------------------------------------------------------------

void CDlgYarnLossRate::Layout() {
  // Size messages can arrive before the controls or grids exist, so nothing is placed until
  // FirstShow has finished.
  if (!GetSafeHwnd() || m_nFirstShow || !GetLeftPanel(0)) return;
  CRect client;
  GetClientRect(&client);
  constexpr UINT keep = SWP_NOZORDER | SWP_NOACTIVATE;
  const int buttonX[] = {15, 140, 265, 390};
  const UINT buttons[] = {IDC_LOSS_MODE_IMMEDIATE, IDC_LOSS_MODE_STAFF, IDC_LOSS_MODE_ORDER, IDC_LOSS_MERGE};
  for (size_t i = 0; i < std::size(buttons); ++i)
    if (CWnd* button = GetDlgItem(static_cast<int>(buttons[i])))
      button->SetWindowPos(nullptr, buttonX[i], 5, 120, 25, keep | SWP_SHOWWINDOW);
  // The date controls belong to 加工单损耗 alone; a resize keeps them and the chosen field.
  const UINT dateShown = m_nMode == kByOrder ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
  const struct {
    UINT id;
    int x, cx;
    UINT show;
  } places[] = {{IDC_LOSS_INFO, 515, 25, SWP_SHOWWINDOW},
                {IDC_LOSS_DATE_LABEL, 550, 100, dateShown},
                {IDC_LOSS_DATE_FIELD, 655, 100, dateShown},
                {IDC_LOSS_RANGE, 780, 200, dateShown}};
  for (const auto& place : places)
    if (CWnd* control = GetDlgItem(static_cast<int>(place.id)))
      control->SetWindowPos(nullptr, place.x, 5, place.cx, 25, keep | place.show);
  // The splitter is placed only while its rectangle is still empty; later resizes keep its left
  // edge and change just the bottom.
  if (m_rcSplitter.Width() == 0 || m_rcSplitter.Height() == 0) {
    CString stored;
    GetUserCtrlDefValueList().GetValue(stored, IDD, IDC_LOSS_SPLITTER, kLossSplitterKind);
    const int remembered = _ttoi(stored);
    // In a client area 1200 wide, a stored 500 gives a strip from 500 to 505. A missing value
    // reads as 0 and a stored 1195 is not below 1190, so both fall back to a third, 400.
    m_rcSplitter.left = remembered >= 1 && remembered < client.Width() - 10 ? remembered : client.Width() / 3;
    m_rcSplitter.right = m_rcSplitter.left + kLossSplitterWidth;
    m_rcSplitter.top = 30;
  }
  m_rcSplitter.bottom = client.Height() - 10;
  constexpr int gridTop = 90;
  const int gridHeight = std::max(10, client.Height() - 5 - gridTop);
  // Hidden grids are placed too, so they already fit when their mode is chosen. The flags neither
  // show nor hide, which leaves visibility to ShowModeGrids. The minimum of 10 prevents negative
  // sizes in a very small window.
  for (int mode = 0; mode < kModeCount; ++mode) {
    if (CDlgBCGGrid* left = GetLeftPanel(mode); left && left->GetSafeHwnd())
      left->SetWindowPos(nullptr, 5, gridTop, std::max(10, m_rcSplitter.left - 5), gridHeight, keep);
    if (CDlgBCGGrid* right = GetRightPanel(mode); right && right->GetSafeHwnd())
      right->SetWindowPos(nullptr, m_rcSplitter.right, gridTop, std::max(10, client.Width() - m_rcSplitter.right),
                          gridHeight, keep);
  }
}

void CDlgYarnLossRate::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    CRect client;
    GetClientRect(&client);
    // Dragging moves only the rectangle; the grids follow when the button is released. At x = 300
    // the strip runs from 297 to 302, and a pointer outside the client area leaves it at its last
    // place.
    if (client.PtInRect(point)) {
      m_rcSplitter.left = point.x - 3;
      m_rcSplitter.right = point.x + 2;
    }
  }
  if (m_bDragging || m_rcSplitter.PtInRect(point)) ::SetCursor(m_hCursorWE);
  CGridPage::OnMouseMove(nFlags, point);
}

void CDlgYarnLossRate::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_rcSplitter.PtInRect(point)) {
    m_bDragging = TRUE;
    ::SetCursor(m_hCursorWE);
    // With the capture, the move and release messages still come here when the pointer is over one
    // of the grids.
    SetCapture();
    return;
  }
  CGridPage::OnLButtonDown(nFlags, point);
}

void CDlgYarnLossRate::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_bDragging) {
    CGridPage::OnLButtonUp(nFlags, point);
    return;
  }
  m_bDragging = FALSE;
  m_rcSplitter.right = m_rcSplitter.left + kLossSplitterWidth;
  // The left edge is stored as text under the same keys that Layout reads when it first places the
  // splitter.
  CString left;
  left.Format(u"%d", m_rcSplitter.left);
  GetUserCtrlDefValueList().SetValue(IDD, IDC_LOSS_SPLITTER, left, kLossSplitterKind);
  Layout();
  ReleaseCapture();
}

// Stores the merge box and the date range for the next FirstShow. On WM_DESTROY the child controls
// still exist, so they can be read here; the handle tests cover controls that were never attached.
void CDlgYarnLossRate::OnDestroy() {
  CString merge;
  merge.Format(u"%d", m_btnMerge.GetSafeHwnd() && m_btnMerge.GetCheck() == BST_CHECKED ? 1 : 0);
  WriteIniString(kLossRateSection, kLossMergeKey, merge);
  if (m_btnRange.GetSafeHwnd()) StoreDateRangeButton(m_btnRange, kLossRateSection);
  CDialogExMid::OnDestroy();
}
