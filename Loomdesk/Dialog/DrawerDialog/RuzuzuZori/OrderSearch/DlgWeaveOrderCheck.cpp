/*
 * Counts orders by four warning rules and passes the same conditions on to the page that owns the
 * window. The rule table fills m_mapWarnings, the map fills the grid, and a check reads the ticked
 * rows back into flags and days. From these come two texts: one sent to the owner page as a
 * filter, one put into the count request, whose reply fills the count column. Rule, map key, grid
 * row and array index are the same number, 0 to 3, throughout.
 */
#include "DlgWeaveOrderCheck.h"

#include <vector>

#include "DBViewWeavingOrder.h"
#include "DlgBCGGrid.h"
#include "DlgWevaeOrderCheckChild.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageTemplate.h"
#include "StandardResult.h"

IMPLEMENT_DYNAMIC(CDlgWeaveOrderCheck, CGridPopUp)

namespace ui = loom::ui;

namespace {

constexpr CTableKey kTableKey = tablekey::xmlWeaveOrderCheck;
constexpr char16_t kConditionField[] = u"查询条件";
constexpr char16_t kCountField[] = u"加工单数量";

struct Rule {
  const char16_t* caption;
  int days;
  const char16_t* replyKey;
};
// The order is binding: BuildConditionText and BuildQuery give places 0 to 3 fixed names, so a
// rule moved here would be sent under another rule's name.
constexpr Rule kRules[4] = {{u"订单超期未完结", 3, u"A"},
                            {u"订单超期未发货", 7, u"B"},
                            {u"生产长时间无进展", 3, u"C"},
                            {u"近期交货订单", 7, u"D"}};

void RegisterWindowTemplate() {
  RegisterPageTemplateOnce(CDlgWeaveOrderCheck::IDD, 330, 230,
                           {ui::DefPushButton(u"检查", IDC_ORDER_CHECK_RUN, 6, 4, 50, 14),
                            ui::PushButton(u"修改参数", IDC_ORDER_CHECK_EDIT_PARAMS, 60, 4, 50, 14),
                            ui::CheckBox(u"全选加工单", IDC_ORDER_CHECK_SELECT_ALL, 116, 4, 70, 14),
                            ui::LText(u"", IDC_ORDER_CHECK_GRID_PLACE, 6, 22, 318, 202)},
                           u"加工单检查", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgWeaveOrderCheck, CGridPopUp)
  ON_BN_CLICKED(IDC_ORDER_CHECK_RUN, &CDlgWeaveOrderCheck::OnCheck)
  ON_BN_CLICKED(IDC_ORDER_CHECK_SELECT_ALL, &CDlgWeaveOrderCheck::OnSelectAllOrders)
  ON_BN_CLICKED(IDC_ORDER_CHECK_EDIT_PARAMS, &CDlgWeaveOrderCheck::OnEditParams)
END_MESSAGE_MAP()

CDlgWeaveOrderCheck::CDlgWeaveOrderCheck(CWnd* pParent) : CGridPopUp(IDD, pParent) {
  RegisterWindowTemplate();
  m_bKeepCtrlValues = FALSE;
}

CDlgWeaveOrderCheck::~CDlgWeaveOrderCheck() = default;

void CDlgWeaveOrderCheck::DoDataExchange(CDataExchange* pDX) {
  CGridPopUp::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ORDER_CHECK_SELECT_ALL, m_btnSelectAll);
}

BOOL CDlgWeaveOrderCheck::OnInitDialog() {
  CGridPopUp::OnInitDialog();
  InitWarnings();
  Layout();
  return TRUE;
}

// The map's size before the insertion is the next key, so the four rules land on 0 to 3. That
// needs an empty map: a second run would add keys 4 to 7.
void CDlgWeaveOrderCheck::InitWarnings() {
  for (const Rule& rule : kRules)
    m_mapWarnings[static_cast<int>(m_mapWarnings.size())] = WarningParam{rule.caption, rule.days};
  InitGrid();
  FillWarningGrid();
}

void CDlgWeaveOrderCheck::InitGrid() {
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(kTableKey, &attr, 0);
  if (!m_pGrid) m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGrid->EnableLineNumbers(TRUE);
  m_pGrid->SetRowHeaderWidth(1);
  m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGrid->SetTableAttr(attr, 2);
  m_pGrid->SetTableConfigName(kTableKey);
  m_pGrid->RefreshGrid(TRUE);
}

// Rebuilds all rows with an empty count, so numbers counted with other days do not stay beside a
// changed rule.
void CDlgWeaveOrderCheck::FillWarningGrid() {
  GridTableMap rows;
  for (const auto& [key, rule] : m_mapWarnings) {
    GridRowMap& row = rows[key];
    GridRowSetCellFormat(row, kConditionField, u"%s(%d天)", rule.name, rule.days);
    GridRowSetCell(row, kCountField, CString());
  }
  m_pGrid->SetTableData(rows);
  m_pGrid->RefreshGrid(TRUE);
}

// Gives JSON members without surrounding braces. Rules 0 and 3 ticked with 3 and 7 days begin with
// "bunfinished":1,"unfinishedDay":3 and end with "bdelivery":1,"deliveryDay":7, with zeros for the
// two rules between.
CString CDlgWeaveOrderCheck::BuildConditionText(const int flags[4], const int days[4]) {
  CString text;
  text.Format(
      u"\"bunfinished\":%d,\"unfinishedDay\":%d,\"bunshipped\":%d,\"unshippeDay\":%d,\"bstagnant\":%d,"
      u"\"stagnantDay\":%d,\"bdelivery\":%d,\"deliveryDay\":%d",
      flags[0], days[0], flags[1], days[1], flags[2], days[2], flags[3], days[3]);
  return text;
}

CString CDlgWeaveOrderCheck::BuildQuery(const int flags[4], const int days[4]) {
  CString text;
  text.Format(
      u"&bunfinished=%d&unfinishedDay=%d&bunshipped=%d&unshippeDay=%d&bstagnant=%d&stagnantDay=%d"
      u"&bdelivery=%d&deliveryDay=%d",
      flags[0], days[0], flags[1], days[1], flags[2], days[2], flags[3], days[3]);
  return text;
}

void CDlgWeaveOrderCheck::OnCheck() {
  GridTableMap checked;
  m_pGrid->GetCheckedRowsData(checked);
  int flags[4] = {}, days[4] = {};
  for (int k = 0; k < 4; ++k) {
    flags[k] = checked.count(k) ? 1 : 0;
    days[k] = flags[k] ? m_mapWarnings[k].days : 0;
  }
  // The owner lists the orders of the conditions whatever the count request gives.
  CString condition = BuildConditionText(flags, days);
  // SendMessage returns after the page has handled it, so the address of the local text stays
  // valid; a posted message would outlive it.
  if (m_pOwnerPage && m_pOwnerPage->GetSafeHwnd())
    m_pOwnerPage->SendMessage(UM_ORDERCHECK_FILTER, 0, reinterpret_cast<LPARAM>(&condition));
  const std::unique_ptr<CStandardResult> reply =
      CDBViewWeavingOrderList::RequestOrderCheckCounts(BuildQuery(flags, days));
  if (!reply || !reply->ParseData() || reply->GetDataArray() <= 0) return;
  for (int i = 0; i < reply->GetDataArray(); ++i) {
    for (int k = 0; k < 4; ++k) {
      // A zero is shown too, so that no count of an earlier check stays behind.
      CString count;
      count.Format(u"%d", reply->GetItemInt(i, kRules[k].replyKey));
      m_pGrid->SetCellText(count, k, kCountField);
    }
  }
}

void CDlgWeaveOrderCheck::OnSelectAllOrders() {
  m_bSelectAll = m_btnSelectAll.GetCheck() == BST_CHECKED ? 1 : 0;
  if (m_pOwnerPage && m_pOwnerPage->GetSafeHwnd())
    m_pOwnerPage->SendMessage(UM_ORDERCHECK_CHECKALL, 0, reinterpret_cast<LPARAM>(&m_bSelectAll));
}

// The new day count goes to the rules ticked in the grid; _wtoi turns text that is no number into
// 0.
void CDlgWeaveOrderCheck::OnEditParams() {
  CDlgWevaeOrderCheckChild child(this);
  if (child.DoModal() != IDOK) return;
  std::vector<int> indexes;
  m_pGrid->GetCheckedRowIndexes(indexes);
  const int days = _wtoi(child.m_strValue);
  for (int index : indexes) {
    auto it = m_mapWarnings.find(index);
    if (it != m_mapWarnings.end()) it->second.days = days;
  }
  FillWarningGrid();
}

// The static control marks the grid's place; its rectangle comes in screen coordinates and has to
// be turned into client ones for MoveWindow. Returns early as long as the grid has no window.
void CDlgWeaveOrderCheck::Layout() {
  CWnd* place = GetDlgItem(IDC_ORDER_CHECK_GRID_PLACE);
  if (!m_pGrid || !m_pGrid->GetSafeHwnd() || !place) return;
  CRect rect;
  place->GetWindowRect(&rect);
  ScreenToClient(&rect);
  m_pGrid->MoveWindow(&rect);
  m_pGrid->ShowWindow(SW_SHOW);
}
