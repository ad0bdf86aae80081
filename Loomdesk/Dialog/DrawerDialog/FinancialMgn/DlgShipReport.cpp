/*
 * Runs the page that settles an issuer's shipped and returned lines. Picking an issuer stores its
 * code and queries its lines; the ticked rows and the add/deduct items are then summed into the
 * three labels, and generating sends the same sums with the joined line ids to be saved.
 * SumShipRows serves both the labels and the saved record, so the two agree. m_lastSettle keeps
 * the record last sent and the print data is built from it, until ResetAfterGenerate clears it.
 * The items belong to the issuer picked when they were entered, so they are dropped when another
 * is taken.
 */
#include "DlgShipReport.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "AppHelpers.h"
#include "ControlBinding.h"
#include "Cursor.h"
#include "DBFaDanFang.h"
#include "DBPersonInfo.h"
#include "DBQuerySettle.h"
#include "DBRequests.h"
#include "DlgBCGGrid.h"
#include "DlgModifyGj.h"
#include "FileHelpers.h"
#include "GridCtrlTableAttributeOp.h"
#include "ListWalk.h"
#include "PageHost.h"
#include "PageJumpParams.h"
#include "PageTemplate.h"
#include "StatementDates.h"
#include "StatementPageItems.h"
#include "StatementPrintDataSet.h"
#include "StatementRowFill.h"
#include "StatementTemplates.h"
#include "TableKeys.h"
#include "TextConvert.h"

IMPLEMENT_DYNAMIC(CDlgShipReport, CStatementPage)

namespace ui = loom::ui;

namespace {

// The constructor calls this so that the template exists before a window is made from IDD.
// Positions are all 0, 0 because Layout places the controls in pixels and hides those the page
// does not use. The ids without a name (4403 to 4413) are repeated as plain numbers in Layout, so
// a change here has to be made there too.
void RegisterShipReportTemplate() {
  using D = CDlgShipReport;
  RegisterPageTemplateOnce(D::IDD, 720, 389,
                           {ui::LText(u"发单方:", 4403, 0, 0, 30, 10),
                            ui::EditText(D::IDC_SHIP_ISSUER, 0, 0, 90, 14, ES_AUTOHSCROLL | WS_BORDER),
                            ui::LText(u"上一结算日:", 4404, 0, 0, 46, 10),
                            ui::Control(u"", D::IDC_STATEMENT_START, u"SysDateTimePick32", WS_TABSTOP, 0, 0, 70, 14),
                            ui::LText(u"本次结算日:", 4405, 0, 0, 46, 10),
                            ui::Control(u"", D::IDC_STATEMENT_END, u"SysDateTimePick32", WS_TABSTOP, 0, 0, 70, 14),
                            ui::CheckBox(u"打印预览", D::IDC_SHIP_PREVIEW, 0, 0, 50, 14),
                            ui::LText(u"发货记录", 4406, 0, 0, 40, 10),
                            ui::LText(u"加减款项  可以输入负数做扣款", 4407, 0, 0, 150, 10),
                            ui::PushButton(u"+", D::IDC_STATEMENT_ADD_ITEM, 0, 0, 16, 14),
                            ui::PushButton(u"-", D::IDC_STATEMENT_DELETE_ITEMS, 0, 0, 16, 14),
                            ui::LText(u"", D::IDC_STATEMENT_RECORD_FRAME, 0, 0, 10, 10, 0),
                            ui::LText(u"", D::IDC_STATEMENT_ITEM_FRAME, 0, 0, 10, 10, 0),
                            ui::LText(u"总件数:", 4408, 0, 0, 30, 10),
                            ui::LText(u"总件数2", D::IDC_STATEMENT_PIECES, 0, 0, 40, 10),
                            ui::LText(u"发货金额:", 4409, 0, 0, 36, 10),
                            ui::LText(u"收发总工价2", D::IDC_SHIP_AMOUNT, 0, 0, 50, 10),
                            ui::LText(u"结算金额:", 4410, 0, 0, 36, 10),
                            ui::LText(u"结算金额2", D::IDC_STATEMENT_TOTAL, 0, 0, 50, 10),
                            ui::LText(u"实付金额:", 4411, 0, 0, 36, 10, 0),
                            ui::EditText(D::IDC_STATEMENT_PAID, 0, 0, 50, 14, ES_AUTOHSCROLL | WS_BORDER),
                            ui::LText(u"元", 4412, 0, 0, 10, 10, 0),
                            ui::LText(u"结算单备注:", 4413, 0, 0, 44, 10),
                            ui::EditText(D::IDC_STATEMENT_REMARK, 0, 0, 150, 14),
                            ui::PushButton(u"修改单价", D::IDC_STATEMENT_CHANGE_RATES, 0, 0, 50, 16),
                            ui::PushButton(u"生成结算单", D::IDC_STATEMENT_GENERATE, 0, 0, 56, 16),
                            ui::PushButton(u"结算记录", D::IDC_STATEMENT_RECORDS, 0, 0, 50, 16)});
}

// The cells of a line's row, in the order ShipStatementRows gives their texts.
constexpr const char16_t* kShipStatementFields[] = {
    u"ID",           u"cSFMgnCode", u"cCode",  u"cChiMa",        u"cMainClrName",  u"cMainClrInfo", u"cKuanhao",
    u"fPriceSingle", u"nJianshu",   u"fPrice", u"dFinishedDate", u"cMatchClrName", u"cMatchClrInfo"};

// A read-only panel of the page (made again when it was), its columns from the key, several rows
// ticked at once; whole rows selected where asked.
void MakeStatementPanel(CWnd& page, std::unique_ptr<CDlgBCGGrid>& panel, const CTableKey& key, const char16_t* title,
                        BOOL wholeRowSelect) {
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(key, &attr, 0);
  // Set after the stored attributes are read, so these values win over them. With wholeRowSelect
  // FALSE the stored row selection setting stays as it was read.
  attr.isMultiRowSelect = 1;
  if (wholeRowSelect) attr.isWholeRowSelect = 1;
  attr.isEnableEdit = 0;
  // The old window goes first, while its object still exists; the assignment below then deletes
  // that object. A panel that has no window skips this step.
  if (panel && panel->GetSafeHwnd()) panel->DestroyWindow();
  panel = std::make_unique<CDlgBCGGrid>(nullptr);
  panel->CreateTab(CDlgBCGGrid::IDD, &page, nullptr);
  panel->SetWindowText(title);
  panel->SetTableConfigName(key);
  panel->SetOwner(&page);
  panel->SetTableAttrEx(attr, HDF_CENTER);
  panel->ShowWindow(SW_SHOW);
}

}  // namespace

GridTableMap ShipStatementRows(CDBQuerySettleFHDataList& lines) {
  // The field list fixes the cell each value goes to: Fill below passes 13 values for the 13
  // names, by position. A field added to one must be added at the same place in the other.
  const StatementRowFill fill(kShipStatementFields);
  const std::vector<CDBQuerySettleFHData*> all = LinesOf<CDBQuerySettleFHData>(lines);
  // The callback touches only the line and the row of its own number, which is what lets the rows
  // be made at the same time. Keep shared state out of it.
  return PutRowsSideBySide(all.size(), [&](GridRowMap& row, std::size_t number, StatementMoneyTexts& money) {
    CDBQuerySettleFHData& line = *all[number];
    // Worked out before the Fill call, because that call moves cSFMgnCode away and the sign of the
    // amount depends on it.
    CString amount = ShippingAmountText(line.cSFMgnCode, line.fPrice);
    fill.Fill(row, IntText(line.ID), std::move(line.cSFMgnCode), std::move(line.cCode), std::move(line.cChiMa),
              std::move(line.cMainClrName), std::move(line.cMainClrInfo), std::move(line.cKuanhao),
              money.Of(line.fPriceSingle), IntText(line.nJianshu), std::move(amount), std::move(line.dDate),
              std::move(line.cMatchClrName), std::move(line.cMatchClrInfo));
  });
}

// Reads the cells as shown, not the queried lines, whose texts have been moved out. Ticked rows of
// 30 pieces at 120.00 and 5 pieces at -20.00, with items summing to 15.00, give 35 pieces, an
// amount of 100.00 and a statement of 115.00.
ShipTotals SumShipRows(const GridTableMap& ticked, const std::vector<StatementItem>& items) {
  ShipTotals totals;
  for (const auto& [key, row] : ticked) {
    totals.pieces += DBLeadingInt(StatementCellText(row, u"nJianshu"));
    // An amount text that does not parse adds nothing to the sum, while the pieces of its row are
    // still counted.
    const auto amount = Decimal::ParseText(StatementCellText(row, u"fPrice"), Decimal::kMoneyPlaces);
    if (amount) totals.amount = totals.amount.Plus(*amount);
  }
  // With no row ticked the amount is zero and the statement is the sum of the items alone.
  totals.statement = StatementItemsSum(items).Plus(totals.amount);
  return totals;
}

BEGIN_MESSAGE_MAP(CDlgShipReport, CStatementPage)
  ON_MESSAGE(UM_EDIT_PICKED, &CDlgShipReport::OnIssuerPicked)
END_MESSAGE_MAP()

CDlgShipReport::CDlgShipReport(CWnd* pParent) : CStatementPage(IDD, pParent, 2, u"cCode", 1) {
  RegisterShipReportTemplate();
}

CDlgShipReport::~CDlgShipReport() { DestroyPanels(); }

void CDlgShipReport::DoDataExchange(CDataExchange* pDX) {
  CStatementPage::DoDataExchange(pDX);
  BindControls(pDX, {{IDC_SHIP_ISSUER, m_editIssuer}});
}

BOOL CDlgShipReport::OnInitDialog() {
  CTabDialog::OnInitDialog();
  // Asked before SetupIssuerPicker, which takes its rows from this shared list; the later lookups
  // by code use the same list.
  CDBFaDanFangList::GetShared()->RequestList();
  m_strIssuerCode.Empty();
  // The template gives these labels placeholder texts such as 总件数2, which must not show before the
  // first query.
  for (UINT id : {IDC_STATEMENT_PIECES, IDC_SHIP_AMOUNT, IDC_STATEMENT_TOTAL}) SetDlgItemText(id, CString());
  SetupDates();
  SetupIssuerPicker();
  SetupRecordGrid();
  SetupItemGrid();
  ApplyButtonRights(kPriceChangeRight);
  // Comes after the two grids are made, since Layout passes over a panel that does not exist yet.
  Layout();
  return TRUE;
}

// ---- the pick list and the grids --------------------------------------------------------------

void CDlgShipReport::SetupIssuerPicker() {
  GridTableMap rows;
  CDBFaDanFangList::GetShared()->RequestTableRows(rows, 0);  // issuers not marked deleted
  m_editIssuer.m_bHandleDelete = 0;
  m_editIssuer.m_bDropButton = 0;
  m_editIssuer.SetPopupName(1, u"CDlgShipReport");
  // The list shows the name and carries the code as the second field; OnIssuerPicked takes the
  // code from that second place.
  m_editIssuer.SetupPickList(rows, u"cCusName", u"cCusCode");
  m_editIssuer.SetShowField(u"cCusName");
}

void CDlgShipReport::SetupRecordGrid() {
  MakeStatementPanel(*this, m_pRecordGrid, tablekey::ShipStatement1, u"收发明细", TRUE);
}

// Items are ticked to delete them.
void CDlgShipReport::SetupItemGrid() {
  MakeStatementPanel(*this, m_pItemGrid, tablekey::ShipStatement2, u"款项明细", FALSE);
}

// ---- layout -----------------------------------------------------------------------------------

void CDlgShipReport::Layout() {
  // Without the issuer edit's window the controls are not bound yet and there is nothing to
  // arrange.
  if (!m_editIssuer.GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  auto place = [this](UINT id, int x, int y, int w, int h) {
    if (CWnd* wnd = GetDlgItem(id)) wnd->MoveWindow(x, y, w, h);
  };
  // Puts controls side by side, 26 high with a gap of 6. In the first row the label starts at 8
  // and is 56 wide, so the issuer edit starts at 70, and being 160 wide it puts the next label at
  // 236.
  auto row = [&](const std::vector<std::pair<UINT, int>>& controls, int x, int y) {
    for (const auto& [id, width] : controls) {
      place(id, x, y, width, 26);
      x += width + 6;
    }
  };
  row({{4403, 56},
       {IDC_SHIP_ISSUER, 160},
       {4404, 76},
       {IDC_STATEMENT_START, 110},
       {4405, 76},
       {IDC_STATEMENT_END, 110},
       {IDC_SHIP_PREVIEW, 80}},
      8, 8);
  // The item pane takes 35 percent of the width but at least 260. A client 1000 wide gives 350 and
  // a left edge at 642; one 600 wide would give 210, so 260 is used and the left edge is 332.
  const int itemWidth = std::max(260, client.Width() * 35 / 100);
  const int itemLeft = client.right - itemWidth - 8;
  const int gridTop = 78;
  // The 82 pixels below the grids hold the totals row, from 8 down, and the remark row with the
  // buttons, from 40 down to 70, which leaves 12 free at the bottom.
  const int gridBottom = client.bottom - 82;
  place(4406, 8, 46, 80, 26);
  place(4407, itemLeft, 46, 230, 26);
  place(IDC_STATEMENT_ADD_ITEM, client.right - 80, 42, 32, 28);
  place(IDC_STATEMENT_DELETE_ITEMS, client.right - 42, 42, 32, 28);
  const CRect records(8, gridTop, itemLeft - 8, gridBottom);
  const CRect items(itemLeft, gridTop, client.right - 8, gridBottom);
  place(IDC_STATEMENT_RECORD_FRAME, records.left, records.top, records.Width(), records.Height());
  place(IDC_STATEMENT_ITEM_FRAME, items.left, items.top, items.Width(), items.Height());
  // The panel covers the same rectangle as its frame label, which is hidden at the end of this
  // method.
  if (m_pRecordGrid && m_pRecordGrid->GetSafeHwnd()) {
    m_pRecordGrid->MoveWindow(records.left, records.top, records.Width(), records.Height());
    m_pRecordGrid->ShowWindow(SW_SHOW);
  }
  if (m_pItemGrid && m_pItemGrid->GetSafeHwnd()) {
    m_pItemGrid->MoveWindow(items.left, items.top, items.Width(), items.Height());
    m_pItemGrid->ShowWindow(SW_SHOW);
  }
  row({{4408, 56},
       {IDC_STATEMENT_PIECES, 70},
       {4409, 76},
       {IDC_SHIP_AMOUNT, 90},
       {4410, 70},
       {IDC_STATEMENT_TOTAL, 90}},
      8, gridBottom + 8);
  row({{4413, 84}, {IDC_STATEMENT_REMARK, 240}}, 8, gridBottom + 42);
  place(IDC_STATEMENT_CHANGE_RATES, client.right - 330, gridBottom + 40, 100, 30);
  place(IDC_STATEMENT_GENERATE, client.right - 222, gridBottom + 40, 110, 30);
  place(IDC_STATEMENT_RECORDS, client.right - 104, gridBottom + 40, 96, 30);
  // The paid amount stays hidden: this page never takes one.
  for (UINT id : {4411u, static_cast<UINT>(IDC_STATEMENT_PAID), 4412u, static_cast<UINT>(IDC_STATEMENT_RECORD_FRAME),
                  static_cast<UINT>(IDC_STATEMENT_ITEM_FRAME)})
    if (CWnd* wnd = GetDlgItem(id)) wnd->ShowWindow(SW_HIDE);
}

// ---- issuer, dates and the query --------------------------------------------------------------

LRESULT CDlgShipReport::OnIssuerPicked(WPARAM, LPARAM lParam) {
  // Read as the first of at least two texts, the code being the one at index 1. A null pointer is
  // ignored.
  const auto* picked = reinterpret_cast<const CString*>(lParam);
  if (!picked) return 0;
  // Asks only when there are items to lose and an issuer was already taken, so the first pick goes
  // through without a question.
  if (m_pItemGrid && m_pItemGrid->GetDataRowCount() > 0 && !m_strIssuerCode.IsEmpty() &&
      ShowPromptBox(u"加减款项有数据未保存，是否继续切换员工？", MB_YESNO) != IDYES) {
    // By now the edit shows the new pick while m_strIssuerCode still holds the old one, so the old
    // name is put back to match. If the old code is not in the list, the edit is left alone.
    if (const CDBFaDanFangData* issuer = CDBFaDanFangList::GetShared()->FindByCode(m_strIssuerCode))
      m_editIssuer.SetWindowText(issuer->cCusName);
    return 0;
  }
  m_strIssuerCode = picked[1];
  // The items were another issuer's: they do not go with this one.
  m_items.clear();
  FillItemGrid();
  // Must follow the clearing of m_items: the query ends in UpdateTotals, which would otherwise add
  // the previous issuer's items to the new statement.
  QueryStatement(TRUE);
  return 0;
}

void CDlgShipReport::QueryStatement(BOOL fromIssuerChange) {
  ShowLoadingDialog(0);
  const CDBFaDanFangData* issuer = CDBFaDanFangList::GetShared()->FindByCode(m_strIssuerCode);
  // An issuer code that is not in the list, or a missing grid, leaves the rows and totals as they
  // are. The loading dialog has to be closed on this path as well.
  if (!issuer || !m_pRecordGrid) {
    HideLoadingDialog();
    return;
  }
  if (fromIssuerChange) {
    // Set before the range is read, so the query starts at the last statement's day.
    const CString last = CDBQuerySettleData2::RequestLastDate(issuer->cCusCode, kSettleTypeShipping);
    // Only the first ten characters are parsed, so "2024-03-05 18:20:00" gives 2024-03-05. With an
    // empty or unreadable date the start stays where it was.
    COleDateTime day;
    if (!last.IsEmpty() && day.ParseDateTime(last.Left(10)) && day.GetStatus() == COleDateTime::valid)
      m_dateStart.SetDate(day);
  }
  CDBQuerySettleFHDataList lines;
  GridTableMap rows;
  // When the request fails, rows stays empty and the grid is cleared, so lines of an earlier query
  // do not remain under the present issuer and dates.
  if (lines.RequestShipStatement(issuer->cCusCode, StatementDateSent(m_dateStart), StatementDateSent(m_dateEnd)))
    rows = ShipStatementRows(lines);
  m_pRecordGrid->SetTableData(std::move(rows));
  m_pRecordGrid->RefreshGrid(TRUE);
  // The new rows start unticked, so the tick in the header is taken off with them.
  m_pRecordGrid->SetHeaderCheck(0);
  HideLoadingDialog();
  UpdateTotals();  // the ticks are gone with the query
}

void CDlgShipReport::ShowTotals(const ShipTotals& totals) {
  SetDlgItemText(IDC_STATEMENT_PIECES, IntText(totals.pieces));
  SetDlgItemText(IDC_SHIP_AMOUNT, totals.amount.ToCString());
  SetDlgItemText(IDC_STATEMENT_TOTAL, totals.statement.ToCString());
}

// Works from the ticks and items at hand and sends no request, so it can be called after each
// change of either.
void CDlgShipReport::UpdateTotals() { ShowTotals(SumShipRows(TickedRows(), m_items)); }

// ---- unit price, records, generation ----------------------------------------------------------

void CDlgShipReport::OnChangeRates() {
  const GridTableMap ticked = TickedRows();
  if (ticked.empty()) {
    ShowColoredTip(u"请勾选数据后操作！", kTipRed, 2);
    return;
  }
  if (ShowPromptBox(u"修改加工单价会使订单发货金额发生变化，是否继续？", MB_YESNO) != IDYES) return;
  CDlgModifyGj dialog;
  if (dialog.DoModal() != IDOK) return;
  // The typed text is read as a number and brought to the money places before it is sent, so the
  // price has the same precision as the amounts on this page.
  const double price = Decimal::FromDouble(DBLeadingReal(dialog.m_strValue), Decimal::kMoneyPlaces).ToDouble();
  std::vector<CString> ids;
  for (const auto& [key, row] : ticked) ids.push_back(StatementCellText(row, u"ID"));
  if (CDBQuerySettleFHData::RequestModifyUnitPrice(PageHost().g_factoryCode, ids, price)) {
    ShowTipPopup(u"工价修改成功！", 0, 2);
    // FALSE keeps the start date the user has set; TRUE would move it to the day of the last
    // statement.
    QueryStatement(FALSE);
    UpdateTotals();
  } else {
    ShowTipPopup(u"工价修改失败！", 2, 2);
  }
}

void CDlgShipReport::OnGenerate() {
  if (ShowPromptBox(u"确定生成结算单吗？", MB_YESNO) != IDYES) return;
  // The ticks are read once, so the ids and the totals of the statement come from the same rows.
  const GridTableMap ticked = TickedRows();
  CString ids;
  for (const auto& [key, row] : ticked) {
    const CString id = StatementCellText(row, u"ID");
    if (id.IsEmpty()) continue;
    if (!ids.IsEmpty()) ids += u",";
    ids += id;
  }
  // A statement without lines is allowed, for instance one of add/deduct items only, but it takes
  // a second confirmation.
  if (ids.IsEmpty() && ShowPromptBox(u"没有选择数据，是否继续生成发货单？", MB_YESNO) != IDYES) return;
  // The labels are recomputed from the ticks, so the statement is what the ticked lines make.
  const ShipTotals totals = SumShipRows(ticked, m_items);
  ShowTotals(totals);
  const CDBFaDanFangData* issuer = CDBFaDanFangList::GetShared()->FindByCode(m_strIssuerCode);
  CString remark;
  GetDlgItemText(IDC_STATEMENT_REMARK, remark);
  CDBSalarySettle settle;
  settle.nTotalNum = totals.pieces;
  settle.zgj = totals.amount.ToDouble();
  settle.JE = totals.statement.ToDouble();
  settle.sfje = 0;
  settle.Remark = remark;
  settle.DateStart = StatementDateSent(m_dateStart);
  settle.DateEnd = StatementDateSent(m_dateEnd);
  settle.cUCode = PageHost().g_factoryCode;
  settle.dDate = u"CONVERT(varchar(50), GETDATE(), 20)";
  settle.Operator = PageHost().m_currentUser.cUserName;
  settle.cType = kSettleTypeShipping;
  // Here cCode carries the joined line ids, such as "12,15,18"; the issuer's code goes into
  // cCusCode.
  settle.cCode = ids;
  // An issuer that is not in the list leaves the name empty, while its code is still sent.
  settle.cCusName = issuer ? issuer->cCusName : CString();
  settle.cCusCode = m_strIssuerCode;
  // Copied before the save, so the request body and a later PrintStatement are built from the same
  // record.
  m_lastSettle.Copy(settle);
  AfterStatementSaved(RequestSaveFhStatement(StatementSaveBody(m_lastSettle, m_items)), IDC_SHIP_PREVIEW);
}

// Clears all that PrintStatement reads: the record, the items and the rows with their ticks.
// Printing therefore has to come first. The issuer and both dates are kept for the next statement.
void CDlgShipReport::ResetAfterGenerate() {
  for (CDlgBCGGrid* grid : {m_pRecordGrid.get(), m_pItemGrid.get()}) {
    if (!grid) continue;
    grid->SetTableData(GridTableMap());
    grid->RefreshGrid(TRUE);
  }
  for (UINT id : {IDC_STATEMENT_PIECES, IDC_SHIP_AMOUNT, IDC_STATEMENT_TOTAL, IDC_STATEMENT_PAID, IDC_STATEMENT_REMARK})
    SetDlgItemText(id, CString());
  m_items.clear();
  m_lastSettle.Reset();
}

// ---- print ------------------------------------------------------------------------------------

void CDlgShipReport::PrintStatement(BOOL preview) {
  const CString path = StatementTemplateFile(StatementKind::Shipping, 0);
  if (!FileExists(path)) {
    ShowColoredTip(path + u"文件不存在！", kTipRed, 2);
    return;
  }
  // The input below holds only pointers to this map, m_lastSettle and m_items, so they must stay
  // unchanged until the data set is built.
  const GridTableMap ticked = TickedRows();
  const CWaitCursor wait;
  StatementPrintInput input;
  input.kind = StatementKind::Shipping;
  input.settle = &m_lastSettle;
  input.tickedRows = &ticked;
  input.items = &m_items;
  input.now = COleDateTime::GetCurrentTime().Format(u"%Y-%m-%d %H:%M:%S");
  const CString data = BuildStatementDataSet(input);
  PrintStatementDataSet(path, data, preview);
}
