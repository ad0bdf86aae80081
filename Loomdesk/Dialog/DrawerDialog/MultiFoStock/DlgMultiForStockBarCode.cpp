#include "DlgMultiForStockBarCode.h"

#include <glog/logging.h>

#include <algorithm>

#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "Cursor.h"
#include "Decimal.h"
#include "DlgMultiBarCode.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridItemDrawing.h"
#include "GridRowCell.h"
#include "ImageListFile.h"
#include "PageHost.h"
#include "TableKeys.h"
#include "TextConvert.h"

IMPLEMENT_DYNAMIC(CDlgMultiForStockBarCode, CTabDialog)

namespace {

constexpr UINT kBoxes[] = {IDC_STOCK_SCAN_AS_PACKAGE, IDC_STOCK_SCAN_WEIGHT, IDC_STOCK_SCAN_CUR_ORDER};
constexpr int kSplitHeight = CSplitBarDrag::kHeight;

int IndexOfBox(UINT id) {
  for (int i = 0; i < 3; ++i)
    if (kBoxes[i] == id) return i;
  return -1;
}

// The footer's caption ("合计") is drawn in the row header: the header is made as wide as the
// caption in the grid's font, with room on both sides.
void FitRowHeaderToFooterCaption(CBCGPGridCtrl& grid) {
  constexpr int kMargin = 6;
  CClientDC dc(&grid);
  CFont* old = dc.SelectObject(grid.GetGridFont());
  const int text = dc.GetTextExtent(grid.GetColumnsInfo().GetFooterCaption()).cx;
  dc.SelectObject(old);
  grid.SetRowHeaderWidth(text + 2 * kMargin);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgMultiForStockBarCode, CTabDialog)
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_CLOSE()
  ON_CONTROL_RANGE(BN_CLICKED, IDC_STOCK_SCAN_AS_PACKAGE, IDC_STOCK_SCAN_WEIGHT, &CDlgMultiForStockBarCode::OnCheckBox)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_STOCK_SCAN_CUR_ORDER, IDC_STOCK_SCAN_CUR_ORDER,
                   &CDlgMultiForStockBarCode::OnCheckBox)
  ON_COMMAND(ID_TICKET_ROW_DELETE, &CDlgMultiForStockBarCode::OnDeleteTicket)
END_MESSAGE_MAP()

CDlgMultiForStockBarCode::CDlgMultiForStockBarCode(CWnd* pParent)
    : CTabDialog(IDD, pParent), CMultiForStockLogic(this) {
  RegisterTicketListTemplate();
  m_strPosName = u"CDlgBarRecord";
  m_bSaveSize = TRUE;
  m_bKeepCtrlValues = FALSE;
  m_hCursorNS = ::LoadCursor(nullptr, IDC_SIZENS);
}

CDlgMultiForStockBarCode::~CDlgMultiForStockBarCode() = default;

BOOL CDlgMultiForStockBarCode::OnInitDialog() {
  CTabDialog::OnInitDialog();
  m_split.Band().SetRectEmpty();
  CRect ticketsRect = ChildRect(*this, IDC_STOCK_SCAN_TICKETS_FRAME);
  ticketsRect.right -= 5;
  m_gridTickets.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, ticketsRect, this, IDC_STOCK_SCAN_TICKETS);
  m_gridTickets.SetOwner(this);
  m_gridTickets.SetUpTicketColumns({{u"牌仔号", 200},
                                    {u"主色", 100},
                                    {u"主色名", 100},
                                    {u"尺码", 100},
                                    {u"件数", 100},
                                    {u"重量", 100},
                                    {u"件数", 100},
                                    {u"ID", 100}});
  FitRowHeaderToFooterCaption(m_gridTickets);
  m_gridTickets.ShowWindow(SW_SHOW);
  CreateOrderPanel();
  // The delete buttons show the installed picture when it is there; they delete without it too.
  m_imgTrash.DeleteImageList();
  m_imgTrash.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
  AddImageListFile(m_imgTrash, PageHost().m_strDataRoot + u"\\运行库\\订单模块\\res\\trash.png",
                   loom::grid::kButtonFace);
  ApplyChecks();
  ShowRows();
  LayoutPanes();
  return TRUE;
}

void CDlgMultiForStockBarCode::CreateOrderPanel() {
  CRect ordersRect = ChildRect(*this, IDC_STOCK_SCAN_ORDERS_FRAME);
  ordersRect.right -= 5;
  m_gridOrders = std::make_unique<CDlgBCGGrid>(nullptr);
  m_gridOrders->SetRowHeaderWidth(1);
  m_gridOrders->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  static const CTableKey kKeys[] = {tablekey::XML_MultiBarCode_RK, tablekey::XML_MultiBarCode_CK,
                                    tablekey::XML_MultiBarCode_FH, tablekey::XML_MultiBarCode_TH};
  // Another kind has no key and so no default layout.
  if (m_nKind >= 0 && m_nKind < 4) {
    tag_GridCtrl_TableAtrri attr;
    CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(kKeys[m_nKind], attr);
    m_gridOrders->SetTableAttr(attr, 2);
    m_gridOrders->SetTableConfigName(kKeys[m_nKind]);
  }
  m_gridOrders->MoveWindow(&ordersRect);
  m_gridOrders->ShowWindow(SW_SHOW);
  for (UINT id : {IDC_STOCK_SCAN_TICKETS_FRAME, IDC_STOCK_SCAN_ORDERS_FRAME})
    if (CWnd* placeholder = GetDlgItem(static_cast<int>(id))) placeholder->ShowWindow(SW_HIDE);
  // The label box of the send/receive list has no use here.
  if (CWnd* labels = GetDlgItem(IDC_BARCODE_PRINT_LABELS)) labels->ShowWindow(SW_HIDE);
}

// ---- scans ---------------------------------------------------------------------------------------

BOOL CDlgMultiForStockBarCode::PreTranslateMessage(MSG* pMsg) {
  CWnd* edit = GetSafeHwnd() ? GetDlgItem(IDC_STOCK_SCAN_EDIT) : nullptr;
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
    if (edit && pMsg->hwnd == edit->m_hWnd) {
      // Typed into the edit: its text is the scan; the keys collected meanwhile are not.
      CString text;
      edit->GetWindowText(text);
      if (!text.IsEmpty()) {
        edit->SetWindowText(CString());
        OnScanTimer(kScanTimer);
        OnScanInput(text);
      }
      return TRUE;
    }
    OnScanKey(u"\r");
    return TRUE;
  }
  // The characters the keys type, as typed (small letters and "-" among them).
  if (pMsg->message == WM_CHAR && pMsg->wParam >= 0x20 && pMsg->wParam != 0x7F)
    OnScanKey(CString(static_cast<char16_t>(pMsg->wParam)));
  return CTabDialog::PreTranslateMessage(pMsg);
}

void CDlgMultiForStockBarCode::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kScanTimer) {
    OnScanTimer(kScanTimer);
    return;
  }
  CTabDialog::OnTimer(nIDEvent);
}

void CDlgMultiForStockBarCode::OnScanInput(const CString& text) {
  if (m_gridOrders && m_gridOrders->GetSafeHwnd() && m_gridOrders->IsInPlaceEditing()) {
    LOG(INFO) << "编辑状态 忽略输入字符 " << text.ToUtf8();
    return;
  }
  if (m_fnOnScan) m_fnOnScan(text, 1, 0);
}

// ---- the option boxes ------------------------------------------------------------------------

void CDlgMultiForStockBarCode::SetChecks(BOOL asPackage, BOOL scanWeight, BOOL curOrder) {
  m_checks[0] = asPackage;
  m_checks[1] = scanWeight;
  m_checks[2] = curOrder;
  ApplyChecks();
}

void CDlgMultiForStockBarCode::ApplyChecks() {
  if (!GetSafeHwnd()) return;
  for (int i = 0; i < 3; ++i) CheckDlgButton(static_cast<int>(kBoxes[i]), m_checks[i] ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CDlgMultiForStockBarCode::IsChecked(UINT id) const {
  const int index = IndexOfBox(id);
  if (index < 0) return FALSE;
  if (GetSafeHwnd()) return IsDlgButtonChecked(static_cast<int>(id)) == BST_CHECKED;
  return m_checks[index];
}

void CDlgMultiForStockBarCode::OnCheckBox(UINT id) {
  const int index = IndexOfBox(id);
  if (index < 0) return;
  m_checks[index] = IsDlgButtonChecked(static_cast<int>(id)) == BST_CHECKED;
  if (m_pReport && m_pReport->GetSafeHwnd()) m_pReport->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  if (id == IDC_STOCK_SCAN_CUR_ORDER) RebuildFromRecords();
}

void CDlgMultiForStockBarCode::OnClose() {
  if (m_fnOnClose) m_fnOnClose();
  CTabDialog::OnClose();
}

// ---- the ticket list -------------------------------------------------------------------------

void CDlgMultiForStockBarCode::AddTicketRow(const ScannedTicket& ticket, BOOL updateTotals) {
  m_rows.insert(m_rows.begin(), ticket);
  ShowRows();
  if (updateTotals) UpdateTicketTotals();
}

void CDlgMultiForStockBarCode::RemoveTicketRow(const CString& code) {
  const CString key = ScanRecords::Key(code);
  std::erase_if(m_rows, [&](const ScannedTicket& row) { return ScanRecords::Key(row.code) == key; });
  ShowRows();
  UpdateTicketTotals();
}

void CDlgMultiForStockBarCode::ClearScanList() {
  m_rows.clear();
  ShowRows();
  UpdateTicketTotals();
}

void CDlgMultiForStockBarCode::RebuildFromRecords() {
  m_rows.clear();
  if (m_checks[2])
    for (const auto& [code, ticket] : m_tickets) m_rows.insert(m_rows.begin(), ticket);
  ShowRows();
  UpdateTicketTotals();
}

void CDlgMultiForStockBarCode::ShowRows() {
  if (!m_gridTickets.GetSafeHwnd()) return;
  m_gridTickets.SetRedraw(FALSE);
  m_gridTickets.RemoveAll();
  CImageList* icon = m_imgTrash.GetImageCount() > 0 ? &m_imgTrash : nullptr;
  for (const ScannedTicket& ticket : m_rows) {
    CString weight;
    weight.Format(u"%.2f", ticket.weight);
    m_gridTickets.AddTicketCells({ticket.code, ticket.mainName, ticket.mainInfo, ticket.size, IntText(ticket.pieces),
                                  weight, CString(), IntText(ticket.lineId)},
                                 kColumnDelete, icon);
  }
  m_gridTickets.SetRedraw(TRUE);
  m_gridTickets.AdjustLayout();
}

CString CDlgMultiForStockBarCode::FooterText(int column) const {
  if (!m_gridTickets.GetSafeHwnd()) return CString();
  return CString(m_gridTickets.GetColumnsInfo().GetColumnFooterText(column));
}

void CDlgMultiForStockBarCode::UpdateTicketTotals() {
  if (!m_gridTickets.GetSafeHwnd()) return;
  int pieces = 0;
  // Summed in whole 0.0001 kg: a thousand tickets add up without drift.
  long long weight = 0;
  for (const ScannedTicket& row : m_rows) {
    pieces += row.pieces;
    weight += ToWeightUnits(row.weight);
  }
  m_gridTickets.SetTicketTotals(kColumnPieces, pieces, kColumnWeight, weight);
}

void CDlgMultiForStockBarCode::OnDeleteTicket() {
  CBCGPGridRow* row = m_gridTickets.GetCurSel();
  if (!row) return;
  const int index = row->GetRowIndex();
  if (index < 0 || index >= static_cast<int>(m_rows.size())) return;
  const ScannedTicket& ticket = m_rows[static_cast<size_t>(index)];
  if (m_fnOnDelete) m_fnOnDelete(ticket.lineId, ticket.code);
}

// ---- the order panel -------------------------------------------------------------------------

void CDlgMultiForStockBarCode::SetScanData(const ScanRecords& records, const CDBWeavingOrderRd& order) {
  m_codeOrders = records.CodeOrders();
  m_counters = records.Counters();
  m_tickets = records.Tickets();
  m_styles = records.Styles();
  m_nScannedTotal = records.TotalPieces();
  m_strCurOrder = order.cWeaveOrder;
  m_strCurStyle = order.cKuanhao;
  m_strCurCustomer = order.cCusName;
  std::vector<CString> orders;
  for (const auto& [code, of] : m_codeOrders)
    if (std::find(orders.begin(), orders.end(), of) == orders.end()) orders.push_back(of);
  GridTableMap rows;
  std::int64_t key = 1;
  for (const CString& of : orders) {
    GridRowMap& row = rows[key++];
    CString style;
    if (const auto known = m_styles.find(of); known != m_styles.end())
      style = known->second;
    else if (of.CompareNoCase(m_strCurOrder) == 0)
      style = m_strCurStyle;
    const OrderScanCounters counters = m_counters[of];
    GridRowSetCell(row, u"cWeaveOrder", of);
    GridRowSetCell(row, u"cKuanhao", style);
    GridRowSetCell(row, u"InputPiece", IntText(counters.scanned), 1);
    GridRowSetCell(row, u"nTotalQuantity", IntText(counters.total), 1);
    GridRowSetCell(row, u"UnReceipt", IntText(counters.unsent), 1);
    GridRowSetCell(row, u"nTotalWeight", ExactWeightText(counters.weight), 4);
    GridRowSetCell(row, u"cCusName", m_strCurCustomer);
  }
  if (m_gridOrders && m_gridOrders->GetSafeHwnd()) {
    m_gridOrders->SetTableData(rows);
    m_gridOrders->RefreshGrid(TRUE);
  }
}

// ---- layout and the splitter -----------------------------------------------------------------

void CDlgMultiForStockBarCode::OnSize(UINT nType, int cx, int cy) {
  CTabDialog::OnSize(nType, cx, cy);
  LayoutPanes();
}

void CDlgMultiForStockBarCode::LayoutPanes() {
  if (!m_gridTickets.GetSafeHwnd() || !m_gridOrders || !m_gridOrders->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  // A position never saved (0) or out of range is first brought into the drag range, so the
  // order panel ends inside the pane.
  const int barTop = ClampSplitBar(m_nBarTopPixels, client.top, client.bottom, kLeastPane, kLeastPane);
  const int lower = std::max(client.Height() - barTop - kSplitHeight, kLeastPane);
  const int splitTop = std::max(client.Height() - lower - kSplitHeight, kLeastPane);
  CRect tickets = ChildRect(*this, IDC_STOCK_SCAN_TICKETS);
  tickets.right = client.right - 5;
  tickets.bottom = std::max(tickets.top, splitTop);
  m_gridTickets.MoveWindow(&tickets);
  m_split.Band().SetRect(client.left, splitTop, client.right - 5, splitTop + kSplitHeight);
  CRect orders(client.left, splitTop + kSplitHeight, client.right - 5, splitTop + kSplitHeight + lower - 25);
  m_gridOrders->MoveWindow(&orders);
}

void CDlgMultiForStockBarCode::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_split.Press(*this, point)) ::SetCursor(m_hCursorNS);
  CTabDialog::OnLButtonDown(nFlags, point);
}

void CDlgMultiForStockBarCode::OnMouseMove(UINT nFlags, CPoint point) {
  m_split.Move(*this, point);
  if (m_split.Band().PtInRect(point)) ::SetCursor(m_hCursorNS);
  CTabDialog::OnMouseMove(nFlags, point);
}

void CDlgMultiForStockBarCode::OnLButtonUp(UINT nFlags, CPoint point) {
  if (const int top = m_split.Release(*this, kLeastPane, kLeastPane); top >= 0) {
    m_nBarTopPixels = top;
    LayoutPanes();
  }
  CTabDialog::OnLButtonUp(nFlags, point);
}
