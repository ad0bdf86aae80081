/*
 * Lists saved settlement statements of one kind and period in a left grid and shows, on the right,
 * the detail lines or the add/deduct items of the checked ones, or of the whole list when none is
 * checked. A query, a new kind, a new period, a deletion or a page jump lists the statements
 * afresh and then asks for their items and lines; a click in the left grid reloads the right side
 * alone. m_nKind and m_nMode select the request, the grid style, the cell fields and the print
 * template, so they must be set before the detail grid is set up or filled. Requests write into
 * lists of their own while the calling thread updates the grids, and the answers are shown once
 * the requests are done. Checked statements can be deleted, or gathered into a data set and
 * reprinted through a template file.
 */
#include "DlgSettleRecords.h"

#include <glog/logging.h>

#include <algorithm>
#include <functional>
#include <map>
#include <span>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "AppHelpers.h"
#include "ControlBinding.h"
#include "Cursor.h"
#include "DBInComeMgn.h"
#include "DBPersonInfo.h"
#include "DBQuerySettle.h"
#include "DBRequests.h"
#include "DBSalary.h"
#include "DateRangeIni.h"
#include "DlgAddItem.h"
#include "DlgBCGGrid.h"
#include "FileHelpers.h"
#include "GridCtrlTableAttributeOp.h"
#include "HttpHelpers.h"
#include "HttpSideBySide.h"
#include "ListWalk.h"
#include "Menu.h"
#include "PageHost.h"
#include "PageJumpParams.h"
#include "PageTemplate.h"
#include "StatementItem.h"
#include "StatementRowFill.h"
#include "StatementTemplates.h"
#include "TableKeys.h"
#include "TextConvert.h"

IMPLEMENT_DYNAMIC(CDlgSettleRecords, CTabDialog)

namespace ui = loom::ui;

namespace {

// The date range is stored under this section in OnDestroy and restored from it in OnInitDialog,
// so both must use the same text.
constexpr char16_t kSection[] = u"CDlgSettleRecords";
constexpr int kKindItemHeight = 30;
// The position in the combo is m_nKind. ListRequest also sends these texts to the service as the
// kind, so rewording one changes the request as well as the display.
constexpr const char16_t* kKindTexts[] = {u"工价结算单", u"发货结算单", u"原料结算单"};
// The position is m_nMode, which also picks among the first three entries of kDetailStyles.
constexpr const char16_t* kModeTexts[] = {u"按发织单统计", u"按颜色尺码统计", u"按收发明细统计"};

// The detail styles: the piece-rate modes 0, 1, 2, then shipping and material.
const CTableKey kDetailStyles[5] = {tablekey::PieceRateStatement1, tablekey::PieceRateStatement11,
                                    tablekey::PieceRateStatement111, tablekey::StatementRecords3,
                                    tablekey::StatementRecords4};

// Gives the slot in kDetailStyles and in m_detailAttrs, which share one order. The mode counts for
// kind 0 alone: kind 0 with mode 2 gives 2, while kind 1 gives 3 and kind 2 gives 4 in whatever
// mode.
int DetailStyleIndex(int kind, int mode) {
  if (kind == 0) return std::clamp(mode, 0, 2);
  return kind == 1 ? 3 : 4;
}

// Called from the constructor, so the template for IDD and the context menu are registered before
// the dialog window is created.
void RegisterSettleRecordsTemplate() {
  using D = CDlgSettleRecords;
  // The places given here for the tabs and the "+" and "-" buttons are provisional: OnSize moves
  // them once the grids exist.
  RegisterPageTemplateOnce(
      D::IDD, 742, 387,
      {ui::LText(u"结算类型", 4486, 7, 7, 43, 8), ui::ComboBox(D::IDC_SETTLE_KIND, 44, 5, 63, 30),
       ui::LText(u"时间段", 4487, 108, 7, 37, 8), ui::PushButton(u"全部", D::IDC_SETTLE_RANGE, 148, 4, 99, 14),
       ui::PushButton(u"查询", D::IDC_SETTLE_QUERY, 249, 4, 50, 14),
       ui::PushButton(u"删除", D::IDC_SETTLE_DELETE, 302, 4, 50, 14),
       ui::PushButton(u"打印结算单", D::IDC_SETTLE_PRINT, 355, 4, 50, 14),
       ui::PushButton(u"打印预览", D::IDC_SETTLE_PREVIEW, 408, 4, 50, 14),
       ui::LText(u"统计方式", D::IDC_SETTLE_MODE_LABEL, 460, 7, 39, 8),
       ui::ComboBox(D::IDC_SETTLE_MODE, 500, 5, 88, 30), ui::PushButton(u"+", D::IDC_SETTLE_ADD_ITEM, 681, 7, 24, 14),
       ui::PushButton(u"-", D::IDC_SETTLE_REMOVE_ITEM, 711, 7, 24, 14),
       ui::Control(u"", D::IDC_SETTLE_TABS, u"SysTabControl32", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 193, 124, 50, 30)});
  ui::RegisterMenuTemplate(D::IDR_SETTLE_CONTEXT_MENU,
                           {ui::MenuPopup(u"", {ui::MenuCommand(u"修改结算金额", D::ID_SETTLE_CHANGE_AMOUNT)})});
}

// A details request that failed: why, in the tip the request layer shows for a refusal.
void TipFailedRequest(const CString& reason) {
  if (!reason.IsEmpty()) ShowTipPopup(reason, 1, 2);
}

CString DetailInt(long long value) { return IntText(value); }

// The cells of the detail rows, in the order their texts are given.
constexpr const char16_t* kPieceRateByOrderFields[] = {u"cWeaveOrder",  u"fUnitGongJia", u"nReceiptNum",
                                                       u"fZongGongJia", u"nNum",         u"cKuanhao"};
// Here nReceiptNum stands before fUnitGongJia, the reverse of the by-order list. The texts are
// matched to the names by position, so a change here needs the same change in the Fill call of
// ShowPieceRateLines.
constexpr const char16_t* kPieceRateFields[] = {u"cWeaveOrder",   u"nReceiptNum",  u"fUnitGongJia", u"fZongGongJia",
                                                u"cKuanhao",      u"cChiMa",       u"cMainClrName", u"cMainClrInfo",
                                                u"cMatchClrName", u"cMatchClrInfo"};
// The per-record view's rows also carry an empty "ID".
constexpr const char16_t* kPieceRateRecordFields[] = {
    u"cWeaveOrder",  u"nReceiptNum",  u"fUnitGongJia",  u"fZongGongJia",  u"cKuanhao", u"cChiMa",
    u"cMainClrName", u"cMainClrInfo", u"cMatchClrName", u"cMatchClrInfo", u"ID"};
// Matched by position with the Fill call in ShowShippingLines. The fPrice cell takes the text made
// by ShippingAmountText, not the plain number.
constexpr const char16_t* kShippingFields[] = {u"cSFMgnCode",   u"cCode",        u"cKuanhao",      u"cMainClrName",
                                               u"cMainClrInfo", u"fPriceSingle", u"nJianshu",      u"fPrice",
                                               u"cCusName",     u"dDate",        u"cMatchClrName", u"cMatchClrInfo"};

using DetailFields = StatementRowFields;

}  // namespace

BEGIN_MESSAGE_MAP(CDlgSettleRecords, CTabDialog)
  ON_BN_CLICKED(IDC_SETTLE_QUERY, &CDlgSettleRecords::OnQuery)
  ON_BN_CLICKED(IDC_SETTLE_DELETE, &CDlgSettleRecords::OnDelete)
  ON_BN_CLICKED(IDC_SETTLE_PRINT, &CDlgSettleRecords::OnPrint)
  ON_BN_CLICKED(IDC_SETTLE_PREVIEW, &CDlgSettleRecords::OnPreview)
  ON_CBN_SELCHANGE(IDC_SETTLE_KIND, &CDlgSettleRecords::OnKindChanged)
  ON_CBN_SELCHANGE(IDC_SETTLE_MODE, &CDlgSettleRecords::OnModeChanged)
  ON_NOTIFY(TCN_SELCHANGE, IDC_SETTLE_TABS, &CDlgSettleRecords::OnTabChanged)
  ON_BN_CLICKED(IDC_SETTLE_ADD_ITEM, &CDlgSettleRecords::OnAddItem)
  ON_MESSAGE(UM_GRID_CLICK, &CDlgSettleRecords::OnGridClicked)
  ON_MESSAGE(UM_GRID_RCLICK, &CDlgSettleRecords::OnGridRightClicked)
  ON_MESSAGE(UM_DATE_RANGE_CHOSEN, &CDlgSettleRecords::OnRangeChosen)
  ON_MESSAGE(UM_PAGE_OPEN_PARAM, &CDlgSettleRecords::OnOpenParam)
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgSettleRecords::CDlgSettleRecords(CWnd* pParent) : CTabDialog(IDD, pParent) { RegisterSettleRecordsTemplate(); }

void CDlgSettleRecords::DoDataExchange(CDataExchange* pDX) {
  CTabDialog::DoDataExchange(pDX);
  BindControls(pDX, {{IDC_SETTLE_KIND, m_comboKind},
                     {IDC_SETTLE_RANGE, m_btnRange},
                     {IDC_SETTLE_ADD_ITEM, m_btnAdd},
                     {IDC_SETTLE_REMOVE_ITEM, m_btnRemove},
                     {IDC_SETTLE_MODE_LABEL, m_labelMode},
                     {IDC_SETTLE_MODE, m_comboMode},
                     {IDC_SETTLE_TABS, m_tabs}});
}

// The combos, m_nKind, m_nMode and the date range are set before ListWithDetails, because the
// first request reads the kind and the period from them.
BOOL CDlgSettleRecords::OnInitDialog() {
  // The base class comes first: the control members are bound through DoDataExchange, and the
  // combos and tabs cannot be filled before that.
  CTabDialog::OnInitDialog();
  m_nMode = 0;
  m_comboMode.ResetContent();
  for (const char16_t* mode : kModeTexts) m_comboMode.AddString(mode);
  m_comboMode.SetCurSel(0);
  m_tabs.InsertItem(0, u"明细");
  m_tabs.InsertItem(1, u"加减项");
  m_comboKind.ResetContent();
  for (const char16_t* kind : kKindTexts) m_comboKind.SetItemHeight(m_comboKind.AddString(kind), kKindItemHeight);
  m_comboKind.SetCurSel(0);
  m_nKind = 0;
  RestoreDateRangeButton(m_btnRange, kSection);
  // The statements and the details of them all are asked for while the grids are made.
  ListWithDetails([this] { MakeGrids(); });
  CRect client;
  GetClientRect(&client);
  // Size messages that arrive before MakeGrids stop at the missing statement grid, so the first
  // layout is run by hand.
  OnSize(SIZE_RESTORED, client.Width(), client.Height());
  return TRUE;
}

// Runs on the calling thread during the first list request. The panels therefore exist by the time
// ShowStatements and ShowDetails have rows for them.
void CDlgSettleRecords::MakeGrids() {
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::StatementRecords1, attr);
  attr.isMultiRowSelect = 1;  // statements are checked to delete or reprint them
  attr.isShowSortBar = 1;     // the filter bar, which a customer's statements are opened with
  m_pStatementGrid = MakePanel(u"结算单");
  m_pStatementGrid->SetTableConfigName(tablekey::StatementRecords1);
  m_pStatementGrid->SetTableAttrEx(attr, HDF_CENTER);
  m_pStatementGrid->ShowWindow(SW_SHOW);
  // TRUE reads the five detail styles into m_detailAttrs. Later changes of kind or mode pass FALSE
  // and use those slots again.
  SetupDetailGrid(TRUE);
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::StatementRecords5, attr);
  m_pItemGrid = MakePanel(u"款项明细");
  m_pItemGrid->SetTableConfigName(tablekey::StatementRecords5);
  m_pItemGrid->SetTableAttrEx(attr, HDF_CENTER);
  m_pItemGrid->ShowWindow(SW_SHOW);
  ShowModeControls();
  // "+" asks for an item that no request can add to a saved statement, "-" and 修改结算金额 have
  // nothing to do: they stay in place, disabled.
  m_btnAdd.EnableWindow(FALSE);
  m_btnRemove.EnableWindow(FALSE);
}

// The caller holds the panel object, while its window is a child of this page. The owner is set to
// the page, whose message map handles the grid clicks.
std::unique_ptr<CDlgBCGGrid> CDlgSettleRecords::MakePanel(const char16_t* caption) {
  auto panel = std::make_unique<CDlgBCGGrid>(nullptr);
  panel->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  panel->SetWindowText(caption);
  panel->SetOwner(this);
  return panel;
}

// A value other than 1 or 2 counts as piece rate, in line with the clamping of m_nKind elsewhere.
StatementKind CDlgSettleRecords::Kind() const {
  if (m_nKind == 1) return StatementKind::Shipping;
  if (m_nKind == 2) return StatementKind::Material;
  return StatementKind::PieceRate;
}

// Returns a reference into m_detailAttrs, so what KeepDetailGridLayout writes stays in the slot of
// the current kind and mode.
tag_GridCtrl_TableAtrri& CDlgSettleRecords::DetailAttr() { return m_detailAttrs[DetailStyleIndex(m_nKind, m_nMode)]; }

// ---- the grids --------------------------------------------------------------------------------

void CDlgSettleRecords::SetupDetailGrid(BOOL reloadStyles) {
  // The kind is read from the combo, not from m_nKind. A caller that sets m_nKind itself must
  // therefore select the same entry first, as OnOpenParam does. No selection (-1) becomes kind 0.
  const int selected = m_comboKind.GetCurSel();
  m_nKind = selected < 0 ? 0 : std::clamp(selected, 0, 2);
  if (reloadStyles)
    for (int i = 0; i < 5; ++i)
      CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(kDetailStyles[i], m_detailAttrs[i]);
  // One panel serves the five styles: it is made on the first call and given another style on
  // later ones.
  if (!m_pDetailGrid) m_pDetailGrid = MakePanel(u"详细记录");
  m_pDetailGrid->SetTableConfigName(kDetailStyles[DetailStyleIndex(m_nKind, m_nMode)]);
  tag_GridCtrl_TableAtrri& attr = DetailAttr();
  attr.isEnableEdit = 0;
  m_pDetailGrid->SetTableAttrEx(attr, HDF_CENTER);
  m_pDetailGrid->SetOwner(this);
  m_pDetailGrid->ShowWindow(SW_SHOW);
  // ShowWindow has just made the detail panel visible even if the item tab is selected; the layout
  // hides whichever panel does not belong to the current tab.
  LayoutRightPane();
}

// Saves the grid's present layout in the slot that m_nKind and m_nMode point to. It has to run
// before either of them changes, or the columns of one style would land in the slot of another.
void CDlgSettleRecords::KeepDetailGridLayout() {
  if (m_pDetailGrid && m_pDetailGrid->HasGridWindow()) m_pDetailGrid->GetTableAttrFromGrid(DetailAttr());
}

// The mode applies to piece-rate statements only, so its label and combo are hidden for the other
// two kinds.
void CDlgSettleRecords::ShowModeControls() {
  const int show = m_nKind == 0 ? SW_SHOW : SW_HIDE;
  if (m_labelMode.GetSafeHwnd()) m_labelMode.ShowWindow(show);
  if (m_comboMode.GetSafeHwnd()) m_comboMode.ShowWindow(show);
}

namespace {

// A statement's id after the ids before it, joined by ","; an id that is no whole number is left out.
void AddStatementId(CString& ids, const CString& id) {
  if (!IsDecimalId(id)) return;
  if (!ids.IsEmpty()) ids += u",";
  ids += id;
}

// Rows with the ids 12 and 15 give "12,15"; a row without an "ID" cell adds nothing. When no
// usable id is found the text is empty, which the callers take as nothing to ask for.
CString StatementIdsOf(const GridTableMap& rows) {
  CString ids;
  for (const auto& [key, row] : rows)
    if (const auto cell = row.find(u"ID"); cell != row.end()) AddStatementId(ids, cell->second.m_strText);
  return ids;
}

// The ids of the listed statements as their rows show them.
CString StatementIdsOf(const CDBSalarySettleList& statements) {
  CString ids;
  ForEachOf<CDBSalarySettle>(statements,
                             [&](int, const CDBSalarySettle& one) { AddStatementId(ids, IntText(one.ID)); });
  return ids;
}

}  // namespace

// Checked rows take precedence, and with none checked the whole list counts. Checked rows without
// one usable id give an empty text; they do not fall back to the whole list.
CString CDlgSettleRecords::PickedStatementIds() const {
  if (!m_pStatementGrid) return CString();
  GridTableMap checked;
  if (m_pStatementGrid->GetCheckedRowsData(checked) != 0) return StatementIdsOf(checked);
  // Every listed statement: read where the panel keeps them.
  return StatementIdsOf(m_pStatementGrid->TableData());
}

// What the service answered for the items and the details of some statements.
struct CDlgSettleRecords::Details {
  // Copied from m_nKind before the request, so the request threads do not read the page, and
  // ShowDetails later picks the list that was really filled.
  int kind = 0;
  CDBSalaryItemList items;
  BOOL itemsAnswered = FALSE;
  CDBQuerySettleData2List pieceRateLines;
  CDBQuerySettleFHDataList shippingLines;
  CString linesFailure;  // why the details request failed, taken on its own thread

  // The items and the details of the statements, their requests sent side by side from any
  // thread; `meanwhile` runs on the calling thread while they are under way.
  void Request(const CString& ids, const std::function<void()>& meanwhile = {}) {
    // The two requests write to different members, items and itemsAnswered in one, the lines and
    // linesFailure in the other, so they can run at the same time without a lock. Keep them apart
    // when adding a result.
    const std::function<bool()> requests[] = {[&] {
                                                // With no ids nothing is sent and itemsAnswered
                                                // stays FALSE, which ShowItems turns into an empty
                                                // grid.
                                                itemsAnswered = !ids.IsEmpty() && items.RequestOfStatements(ids);
                                                return itemsAnswered != FALSE;
                                              },
                                              [&] {
                                                // Material statements have no lines to ask for. That
                                                // case and an empty id list count as success, so no
                                                // failure reason is recorded and no tip appears.
                                                if (ids.IsEmpty() || kind == 2) return true;
                                                const int answered =
                                                    kind == 0 ? RequestSettledPieceRateLines(ids, pieceRateLines)
                                                              : RequestSettledShippingLines(ids, shippingLines);
                                                if (!answered) linesFailure = HttpLastFailureReason();
                                                return answered != 0;
                                              }};
    HttpRunSideBySide(requests, meanwhile);
  }
};

// A panel window that still exists is destroyed here, while its object is alive; the unique_ptr
// members release the objects afterwards.
CDlgSettleRecords::~CDlgSettleRecords() {
  for (CDlgBCGGrid* grid : {m_pStatementGrid.get(), m_pDetailGrid.get(), m_pItemGrid.get()})
    if (grid && grid->GetSafeHwnd()) grid->DestroyWindow();
}

// Reads the period and the kind now, on the calling thread, because the returned function may run
// on another one and must not touch the controls. It copies those texts but holds `statements` and
// `listed` by reference, so both must outlive the run.
std::function<bool()> CDlgSettleRecords::ListRequest(CDBSalarySettleList& statements, BOOL& listed) {
  CString start, end;
  m_btnRange.GetDateRangeText(start, end);
  const CString kind = kKindTexts[std::clamp(m_nKind, 0, 2)];
  return [kind, start, end, &statements, &listed] {
    listed = statements.RequestByPeriod(kind, start, end);
    return listed != FALSE;
  };
}

void CDlgSettleRecords::ShowStatements(const CDBSalarySettleList& statements, BOOL listed) {
  // The map was moved into the grid last time, and clear() brings it back to a known empty state.
  // If the listing failed it stays empty and the grid loses its old rows.
  m_statementRows.clear();
  if (listed) statements.ToTableRows(m_statementRows);
  if (!m_pStatementGrid) return;
  m_pStatementGrid->SetTableData(std::move(m_statementRows));
  m_pStatementGrid->RefreshGrid(TRUE);
}

// Renews the left grid alone; unlike ListWithDetails it leaves the detail and item rows as they
// are.
void CDlgSettleRecords::RefreshStatementList() {
  ShowLoadingDialog(0);
  BOOL listed = FALSE;
  CDBSalarySettleList statements;
  const std::function<bool()> request[] = {ListRequest(statements, listed)};
  HttpRunSideBySide(request);
  ShowStatements(statements, listed);
  HideLoadingDialog();
}

// Works in two rounds, since the ids needed for the details are known only after the list has
// arrived. Each round uses the waiting time for window work: the first makes or empties the grids,
// the second fills the statement grid.
void CDlgSettleRecords::ListWithDetails(const std::function<void()>& meanwhile) {
  ShowLoadingDialog(0);
  BOOL listed = FALSE;
  CDBSalarySettleList statements;
  const std::function<bool()> request[] = {ListRequest(statements, listed)};
  // The rows shown before go while the service is asked.
  HttpRunSideBySide(request, [&] {
    // Comes before the emptying, so that panels made by this call are covered by it too.
    if (meanwhile) meanwhile();
    EmptyDetailsAndItems();
  });
  // None of the statements just listed is checked: the details of every one are asked, and the
  // statements shown meanwhile.
  auto details = std::make_unique<Details>();
  // The ids are taken from the answer itself, because the grid receives these statements only
  // while the details are being asked for. A failed listing passes no ids, and the right side
  // stays empty.
  details->kind = m_nKind;
  details->Request(listed ? StatementIdsOf(statements) : CString(), [&] { ShowStatements(statements, listed); });
  ShowDetails(*details);
  HideLoadingDialog();
  // Kept until the next EmptyDetailsAndItems. The texts of the piece-rate lines have been moved
  // into the grid rows by now, so these lines cannot be shown a second time.
  m_shownDetails = std::move(details);
}

// Used when only the mode changes: the statements and their items do not depend on it, so just the
// lines are asked for again. With no ids the empty list still goes to the grid and clears it.
void CDlgSettleRecords::LoadPieceRateDetails() {
  CDBQuerySettleData2List lines;
  const CString ids = PickedStatementIds();
  const bool asking = !ids.IsEmpty();
  if (asking) {
    ShowLoadingDialog(0);
    if (!RequestSettledPieceRateLines(ids, lines)) TipFailedRequest(HttpLastFailureReason());
  }
  ShowPieceRateLines(lines);
  if (asking) HideLoadingDialog();
}

// Moves the texts out of `lines` into the rows, so the caller must not use them afterwards.
void CDlgSettleRecords::ShowPieceRateLines(CDBQuerySettleData2List& lines) {
  const StatementRowFill fill(m_nMode == 0   ? DetailFields(kPieceRateByOrderFields)
                              : m_nMode == 1 ? DetailFields(kPieceRateFields)
                                             : DetailFields(kPieceRateRecordFields));
  const bool byOrder = m_nMode == 0;
  const std::vector<CDBQuerySettleData2*> all = LinesOf<CDBQuerySettleData2>(lines);
  // The callback works on line `number`, its own row and the `money` helper it is handed, and only
  // reads what is shared. Keep it that way, as the rows are filled side by side.
  m_detailRows = PutRowsSideBySide(all.size(), [&](GridRowMap& row, std::size_t number, StatementMoneyTexts& money) {
    CDBQuerySettleData2& line = *all[number];
    if (byOrder) {
      // By order, the total is the one the service sent in fTotalGongJia; it is not worked out
      // here.
      fill.Fill(row, std::move(line.cWeaveOrder), money.Of(line.fUnitGongJia), DetailInt(line.nReceiptNum),
                money.Of(line.fTotalGongJia), DetailInt(line.nNum), std::move(line.cKuanhao));
      return;
    }
    // Serves modes 1 and 2. The total is worked out from the count and the unit price: 12 at 1.25
    // gives 15.00. Mode 2 has one field name more than there are texts, which is its empty "ID".
    fill.Fill(row, std::move(line.cWeaveOrder), DetailInt(line.nReceiptNum), money.Of(line.fUnitGongJia),
              DecimalProductText(line.nReceiptNum, line.fUnitGongJia, 2), std::move(line.cKuanhao),
              std::move(line.cChiMa), std::move(line.cMainClrName), std::move(line.cMainClrInfo),
              std::move(line.cMatchClrName), std::move(line.cMatchClrInfo));
  });
  if (m_pDetailGrid) {
    m_pDetailGrid->SetTableData(std::move(m_detailRows));
    m_pDetailGrid->RefreshGrid(TRUE);
  }
}

namespace {

// A view without a copy, valid only while the CString lives and is not changed.
std::u16string_view TextOf(const CString& text) {
  return std::u16string_view(text.GetString(), static_cast<size_t>(text.GetLength()));
}

}  // namespace

void MergeShippingLines(const CDBQuerySettleFHDataList& lines, CDBQuerySettleFHDataList& merged) {
  // `merged` is emptied before `lines` is read, so the two must be different lists.
  merged.DeleteAll();
  // Return or not, order, style, the four colours, the unit price in cents; the texts are the
  // given lines' own, which outlive the map.
  using Key = std::tuple<bool, std::u16string_view, std::u16string_view, std::u16string_view, std::u16string_view,
                         std::u16string_view, std::u16string_view, long long>;
  // The pointers lead to lines owned by `merged`; the map only finds them again.
  std::map<Key, CDBQuerySettleFHData*> groups;
  ForEachOf<CDBQuerySettleFHData>(lines, [&](int, const CDBQuerySettleFHData& line) {
    // Two lines of the same order, style and colours at 12.50 (1250 units), one with nJianshu 3
    // and fPrice 37.50, the other with 2 and 25.00, become one line with 5 and 62.50. A return of
    // the same goods stays separate through the first key part. Customer, date and document code
    // are not compared, so the merged line shows those of the first.
    const Key key{IsReturnDocument(line.cSFMgnCode),
                  TextOf(line.cCode),
                  TextOf(line.cKuanhao),
                  TextOf(line.cMainClrName),
                  TextOf(line.cMainClrInfo),
                  TextOf(line.cMatchClrName),
                  TextOf(line.cMatchClrInfo),
                  Decimal::FromDouble(line.fPriceSingle, Decimal::kMoneyPlaces).Units()};
    const auto [found, fresh] = groups.try_emplace(key, nullptr);
    if (fresh) {
      // The group's first line is copied, and the copy just added at the tail receives the later
      // sums; `lines` stays unchanged.
      merged.AddCopy(line);
      found->second = dynamic_cast<CDBQuerySettleFHData*>(merged.GetTail());
      return;
    }
    CDBQuerySettleFHData& same = *found->second;
    // Added as decimals and turned back into a double after each step, so binary rounding does not
    // build up over many lines: 0.10 and 0.20 give 0.30.
    same.fPrice = Decimal::FromDouble(same.fPrice, Decimal::kMoneyPlaces)
                      .Plus(Decimal::FromDouble(line.fPrice, Decimal::kMoneyPlaces))
                      .ToDouble();
    same.nJianshu += line.nJianshu;
  });
}

// The rows take their texts from the merged copies, which are local, so moving them out leaves the
// caller's lines whole.
void CDlgSettleRecords::ShowShippingLines(const CDBQuerySettleFHDataList& lines) {
  CDBQuerySettleFHDataList merged;
  MergeShippingLines(lines, merged);
  const StatementRowFill fill(kShippingFields);
  const std::vector<CDBQuerySettleFHData*> all = LinesOf<CDBQuerySettleFHData>(merged);
  m_detailRows = PutRowsSideBySide(all.size(), [&](GridRowMap& row, std::size_t number, StatementMoneyTexts& money) {
    CDBQuerySettleFHData& line = *all[number];
    // Made ahead of the Fill call, which moves cSFMgnCode away; the order in which arguments are
    // evaluated is not fixed, so the code has to be read before.
    CString amount = ShippingAmountText(line.cSFMgnCode, line.fPrice);
    fill.Fill(row, std::move(line.cSFMgnCode), std::move(line.cCode), std::move(line.cKuanhao),
              std::move(line.cMainClrName), std::move(line.cMainClrInfo), money.Of(line.fPriceSingle),
              DetailInt(line.nJianshu), std::move(amount), std::move(line.cCusName), std::move(line.dDate),
              std::move(line.cMatchClrName), std::move(line.cMatchClrInfo));
  });
  if (m_pDetailGrid) {
    m_pDetailGrid->SetTableData(std::move(m_detailRows));
    m_pDetailGrid->RefreshGrid(TRUE);
  }
}

// `answered` is FALSE both when the request failed and when there was nothing to ask; either way
// the old item rows are removed.
void CDlgSettleRecords::ShowItems(const CDBSalaryItemList& items, BOOL answered) {
  m_itemRows.clear();
  if (answered) items.ToTableRows(m_itemRows);
  if (m_pItemGrid) {
    m_pItemGrid->SetTableData(std::move(m_itemRows));
    m_pItemGrid->RefreshGrid(TRUE);
  }
}

void CDlgSettleRecords::ShowNoDetails() {
  // Material statements have no detail lines: nothing of the kind before stays.
  if (!m_pDetailGrid) return;
  // Cleared first because an earlier show moved the map away.
  m_detailRows.clear();
  m_pDetailGrid->SetTableData(std::move(m_detailRows));
  m_pDetailGrid->RefreshGrid(TRUE);
}

void CDlgSettleRecords::LoadItemsAndDetails() {
  ShowLoadingDialog(0);
  // Filled as a local object and stored in m_shownDetails only at the end, since
  // EmptyDetailsAndItems resets that member while the request is running.
  auto details = std::make_unique<Details>();
  details->kind = m_nKind;
  // The rows shown before go while the service is asked.
  details->Request(PickedStatementIds(), [this] { EmptyDetailsAndItems(); });
  ShowDetails(*details);
  HideLoadingDialog();
  m_shownDetails = std::move(details);
}

// Goes by the kind the request was made with. After a failed lines request the reason is shown,
// and the grid still gets whatever the list holds, so rows of an earlier choice do not remain.
void CDlgSettleRecords::ShowDetails(Details& details) {
  ShowItems(details.items, details.itemsAnswered);
  TipFailedRequest(details.linesFailure);
  if (details.kind == 0)
    ShowPieceRateLines(details.pieceRateLines);
  else if (details.kind == 1)
    ShowShippingLines(details.shippingLines);
  else
    ShowNoDetails();
}

void CDlgSettleRecords::QueryAll() { ListWithDetails(); }

// Leaves the statement grid and its check marks alone, so it can run while a click on a statement
// is being answered.
void CDlgSettleRecords::EmptyDetailsAndItems() {
  m_shownDetails.reset();
  m_detailRows.clear();
  m_itemRows.clear();
  for (CDlgBCGGrid* grid : {m_pDetailGrid.get(), m_pItemGrid.get()}) {
    if (!grid) continue;
    grid->SetTableData(GridTableMap());
    grid->RefreshGrid(TRUE);
  }
}

// ---- commands ---------------------------------------------------------------------------------

void CDlgSettleRecords::OnQuery() { QueryAll(); }

LRESULT CDlgSettleRecords::OnRangeChosen(WPARAM, LPARAM) {
  QueryAll();
  return 0;
}

// The order matters: the layout is saved under the old kind, then m_nKind changes, then the grid
// takes the new style and the query runs with the new kind.
void CDlgSettleRecords::OnKindChanged() {
  KeepDetailGridLayout();
  const int selected = m_comboKind.GetCurSel();
  m_nKind = selected < 0 ? 0 : std::clamp(selected, 0, 2);
  ShowModeControls();
  // FALSE keeps the slots as they are, including the layout saved a moment ago; TRUE would read
  // the styles again over it.
  SetupDetailGrid(FALSE);
  QueryAll();
}

// Follows the order of OnKindChanged, saving the layout before m_nMode changes, but reloads the
// detail lines only.
void CDlgSettleRecords::OnModeChanged() {
  if (m_nKind != 0) return;
  KeepDetailGridLayout();
  const int selected = m_comboMode.GetCurSel();
  m_nMode = selected < 0 ? 0 : std::clamp(selected, 0, 2);
  SetupDetailGrid(FALSE);
  LoadPieceRateDetails();
}

LRESULT CDlgSettleRecords::OnGridClicked(WPARAM wParam, LPARAM) {
  // wParam carries the panel that was clicked. Clicks in the detail and item grids end here, so
  // they do not reload the rows being looked at.
  if (reinterpret_cast<CDlgBCGGrid*>(wParam) != m_pStatementGrid.get()) return 0;
  LoadItemsAndDetails();
  return 0;
}

LRESULT CDlgSettleRecords::OnGridRightClicked(WPARAM wParam, LPARAM) {
  if (reinterpret_cast<CDlgBCGGrid*>(wParam) != m_pStatementGrid.get()) return 0;
  CMenu menu;
  if (!menu.LoadMenu(IDR_SETTLE_CONTEXT_MENU)) return 0;
  CMenu* sub = menu.GetSubMenu(0);
  if (!sub) return 0;
  CMenu popup;
  popup.Attach(sub->GetSafeHmenu());
  // Takes the submenu out of `menu` without destroying it. `popup` is now its only owner;
  // otherwise both destructors would destroy the same handle.
  menu.RemoveMenu(0, MF_BYPOSITION);
  // No request changes a saved statement's amount: the command is shown, disabled.
  popup.EnableMenuItem(ID_SETTLE_CHANGE_AMOUNT, MF_BYCOMMAND | MF_GRAYED);
  CPoint point;
  GetCursorPos(&point);
  TrackBcgPopupMenu(this, &popup, point.x, point.y);
  return 0;
}

// Works on checked rows only. Unlike PickedStatementIds, having none checked ends in a tip and
// does not stand for the whole list.
void CDlgSettleRecords::OnDelete() {
  GridTableMap rows;
  if (!m_pStatementGrid || m_pStatementGrid->GetCheckedRowsData(rows) == 0) {
    ShowColoredTip(u"请勾选结算单！", kTipRed, 2);
    return;
  }
  CString question;
  question.Format(u"确定删除%d条数据？", static_cast<int>(rows.size()));
  if (ShowPromptBox(question, MB_YESNO) != IDYES) return;
  std::vector<CString> left;  // the statements not deleted, from the first refusal on
  for (const auto& [key, row] : rows) {
    if (row.find(CString(u"ID")) == row.end()) continue;
    const CString id = StatementCellText(row, u"ID");
    // left.empty() is tested first, so no further request goes out after a refusal. With 11, 12
    // and 13 checked and 12 refused, 11 is deleted and `left` holds 12 and 13.
    if (left.empty() && RequestDeleteStatement(StatementCellText(row, u"Operator"), id)) continue;
    left.push_back(id);
  }
  if (left.empty()) {
    ShowTipPopup(u"删除成功！", 0, 2);
    QueryAll();
    return;
  }
  CString names;
  // Joins the remaining ids for the tip, 12 and 13 becoming "12、13".
  for (const CString& id : left) names += (names.IsEmpty() ? u"" : u"、") + id;
  ShowColoredTip(u"操作失败，请重试！未删除的结算单：" + names, kTipRed, 3);
  QueryAll();  // the statements deleted before the refusal are gone
}

void CDlgSettleRecords::OnAddItem() {
  CString id;
  if (m_pStatementGrid) m_pStatementGrid->GetCurSelCellText(id, u"ID");
  // Goes by the current row, not by the check marks. No current row, an empty id or one that does
  // not begin with a positive number ends in the tip.
  if (id.IsEmpty() || DBLeadingInt(id) <= 0) {
    ShowColoredTip(u"请选择结算单后操作！", kTipRed, 2);
    return;
  }
  CDlgAddItem dialog;
  // The dialog gets the kinds counted from 1: m_nKind 0, 1 and 2 go in as 1, 2 and 3.
  dialog.m_nKind = m_nKind + 1;
  dialog.DoModal();
}

// Serves jumps from other pages. A jump of nKind 1 switches to the statement kind in nNumber and
// does nothing if that kind is already shown; nKind 2 opens the shipping statements filtered by
// the customer name in strText. Other values are ignored.
LRESULT CDlgSettleRecords::OnOpenParam(WPARAM wParam, LPARAM) {
  const auto* jump = reinterpret_cast<const tagSettleJumpParam*>(wParam);
  if (!jump) return 1;
  if (jump->nKind == 1) {
    if (jump->nNumber == m_nKind) return 1;
    m_nKind = std::clamp(jump->nNumber, 0, 2);
  } else if (jump->nKind == 2) {
    m_nKind = 1;
    // The range is widened before QueryAll, which reads it from this button, so the customer's
    // statements are not cut to the period chosen earlier.
    m_btnRange.SetWindowText(u"全部");
    m_btnRange.Init(1);
  } else {
    return 1;
  }
  // Selecting an entry from code sends no CBN_SELCHANGE, so OnKindChanged does not run and its
  // steps follow here. SetupDetailGrid reads the combo, so the selection has to come first.
  m_comboKind.SetCurSel(m_nKind);
  ShowModeControls();
  SetupDetailGrid(TRUE);
  QueryAll();
  // After the rows: giving the list its rows clears its filters.
  if (jump->nKind == 2 && m_pStatementGrid) m_pStatementGrid->SetFilterBarText({{u"cCusName", jump->strText}});
  // QueryAll has filled the right side with rows of the whole list, not just of the filtered
  // customer. It is emptied, and a click on a statement fills it again.
  EmptyDetailsAndItems();
  return 1;
}

// ---- layout and close -------------------------------------------------------------------------

void CDlgSettleRecords::OnTabChanged(NMHDR*, LRESULT* pResult) {
  LayoutRightPane();
  if (pResult) *pResult = 0;
}

// The detail and item panels share one rectangle beside the statement grid, and the tab decides
// which is visible. With a client width of 1005, w is 100: the statement grid takes 300 and this
// pane starts at 305. `w` and `top` must be worked out as in OnSize, or the two sides no longer
// line up.
void CDlgSettleRecords::LayoutRightPane() {
  if (!m_pStatementGrid || !m_pStatementGrid->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int w = (client.right - client.left - 5) / 10;
  const int top = client.top + 45;
  const CRect pane(client.left + 3 * w + 5, top, client.left + 3 * w + 5 + 7 * w + 5, client.bottom);
  // Tab 1 is the item tab; no selection, or a tab control not yet created, means the details.
  const bool items = m_tabs.GetSafeHwnd() && m_tabs.GetCurSel() == 1;
  CDlgBCGGrid* shown = items ? m_pItemGrid.get() : m_pDetailGrid.get();
  CDlgBCGGrid* hidden = items ? m_pDetailGrid.get() : m_pItemGrid.get();
  if (shown && shown->GetSafeHwnd()) {
    shown->MoveWindow(pane);
    shown->ShowWindow(SW_SHOW);
  }
  if (hidden && hidden->GetSafeHwnd()) hidden->ShowWindow(SW_HIDE);
  for (CWnd* button : {static_cast<CWnd*>(&m_btnAdd), static_cast<CWnd*>(&m_btnRemove)})
    if (button->GetSafeHwnd()) button->ShowWindow(items ? SW_SHOW : SW_HIDE);
}

void CDlgSettleRecords::OnSize(UINT nType, int cx, int cy) {
  CTabDialog::OnSize(nType, cx, cy);
  // WM_SIZE also arrives while the dialog is being created, before there are grids to place.
  if (!m_pStatementGrid || !m_pStatementGrid->GetSafeHwnd()) return;
  ShowModeControls();
  CRect client;
  GetClientRect(&client);
  // The range button's top, turned into client coordinates, places "+" and "-" in the same row.
  CRect range;
  m_btnRange.GetWindowRect(&range);
  ScreenToClient(&range);
  m_tabs.MoveWindow(client.right - 120, client.top + 25, 150, 25);
  m_btnRemove.MoveWindow(client.right - 160, range.top, 35, 30);
  m_btnAdd.MoveWindow(client.right - 200, range.top, 35, 30);
  const int w = (client.right - client.left - 5) / 10;
  const int top = client.top + 45;
  m_pStatementGrid->MoveWindow(client.left, top, 3 * w, client.bottom - top);
  LayoutRightPane();
}

// The range is stored before the base class call, while the button still has its window and can be
// read.
void CDlgSettleRecords::OnDestroy() {
  if (m_btnRange.GetSafeHwnd()) StoreDateRangeButton(m_btnRange, kSection);
  CTabDialog::OnDestroy();
}

// ---- reprint ----------------------------------------------------------------------------------

void CDlgSettleRecords::OnPrint() { PrintStatements(FALSE); }

void CDlgSettleRecords::OnPreview() { PrintStatements(TRUE); }

// Checks the selection and the template file first, so a missing file is reported before a request
// is sent. Print and preview differ only in the flag passed on at the end.
void CDlgSettleRecords::PrintStatements(BOOL preview) {
  GridTableMap checked;
  if (!m_pStatementGrid || m_pStatementGrid->GetCheckedRowsData(checked) == 0) {
    ShowColoredTip(u"请选择结算单", kTipRed, 2);
    return;
  }
  const StatementKind kind = Kind();
  const CString path = StatementTemplateFile(kind, m_nMode);
  if (!FileExists(path)) {
    ShowColoredTip(path + u"文件不存在！", kTipRed, 2);
    return;
  }
  const CWaitCursor wait;
  // `input` holds pointers to lists in this function, so they must live until
  // BuildStatementReprintDataSet returns. That is why the line lists are declared outside the
  // branches that fill them.
  StatementReprintInput input;
  input.kind = kind;
  input.checkedRows = &checked;
  input.now = COleDateTime::GetCurrentTime().Format(u"%Y-%m-%d %H:%M:%S");
  input.today = COleDateTime::GetCurrentTime();
  CDBPersonInfoList* users = CDBPersonInfoList::GetShared();
  // The shared person list is requested only if it is still empty, and not for shipping
  // statements.
  if (kind != StatementKind::Shipping && users->GetCount() == 0) users->RequestList(0);
  // Looks a name up by user id; an unknown id gives an empty name.
  input.userName = [users](const CString& userId) {
    const CDBPersonInfoData* user = users->FindByUserID(userId);
    return user ? user->cUserName : CString();
  };
  const CString ids = ReprintStatementIdText(kind, checked);
  CDBQuerySettleData2List pieceRateLines;
  CDBQuerySettleFHDataList shippingLines;
  if (kind == StatementKind::PieceRate) {
    RequestReprintPieceRateLines(ids, m_nMode, pieceRateLines);
    input.pieceRateLines = &pieceRateLines;
  } else if (kind == StatementKind::Shipping) {
    // The check at the top guarantees at least one row, so begin() is valid. The balance below is
    // that of the customer in this first row.
    const CString customer = StatementCellText(checked.begin()->second, u"cCusCode");
    // The balance is the sum of the customer's statements less the incomes received: statements of
    // 500.00 and 300.00 with an income of 600.00 leave 200.00. It takes in the customer's other
    // statements too, not just the checked ones.
    Decimal statements(0, Decimal::kMoneyPlaces), income(0, Decimal::kMoneyPlaces);
    CDBSalarySettleList all;
    if (all.RequestOfCustomer(StatementKindText(kind), customer))
      for (int i = 0; i < all.GetCount(); ++i)
        if (const auto* one = dynamic_cast<const CDBSalarySettle*>(all.GetAtIndex(i)))
          statements = statements.Plus(Decimal::FromDouble(one->JE, Decimal::kMoneyPlaces));
    CDBInComeMgnList incomes;
    if (incomes.RequestDetail(0, customer, 0))
      for (int i = 0; i < incomes.GetCount(); ++i)
        if (const auto* one = dynamic_cast<const CDBInComeMgnData*>(incomes.GetAtIndex(i)))
          income = income.Plus(Decimal::FromDouble(one->fMoney, Decimal::kMoneyPlaces));
    // Subtracts by adding the negated amount: 600.00 is 60000 units, which go in as -60000 with
    // the same number of places.
    input.balance = statements.Plus(Decimal(-income.Units(), income.Places()));
    RequestReprintShippingLines(ids, shippingLines);
    input.shippingLines = &shippingLines;
  }
  // The items are taken from the item grid as it stands, not requested again, so they are the ones
  // loaded by the last query or click.
  GridTableMap items;
  if (m_pItemGrid) m_pItemGrid->GetTableData(items);
  input.itemRows = &items;
  const CString data = BuildStatementReprintDataSet(input);
  PrintStatementDataSet(path, data, preview);
}
