#include "DlgMultiBarCode.h"

#include <glog/logging.h>

#include <algorithm>
#include <set>

#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "Decimal.h"
#include "DialogTemplateOnce.h"
#include "GridButtonItems.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridItemDrawing.h"
#include "ImageListFile.h"
#include "PageHost.h"
#include "TextConvert.h"

IMPLEMENT_DYNAMIC(CDlgMultiBarCode, CTabDialog)

namespace {

constexpr int kColumnPieces = 4;
constexpr int kColumnWeight = 5;
constexpr int kColumnDelete = 6;

}  // namespace

void RegisterTicketListTemplate() {
  using namespace loom::ui;
  std::vector<DialogControl> controls = {LText(u"条码", static_cast<int>(-1), 5, 10, 23, 8),
                                         EditText(IDC_BARCODE_EDIT, 40, 7, 229, 14),
                                         CheckBox(u"扫烟治按包", IDC_BARCODE_AS_PACKAGE, 3, 28, 62, 10),
                                         CheckBox(u"扫码后称重", IDC_BARCODE_SCAN_WEIGHT, 71, 28, 62, 10),
                                         CheckBox(u"当前加工单", IDC_BARCODE_CURRENT_ONLY, 139, 28, 62, 10),
                                         CheckBox(u"打印烟治", IDC_BARCODE_PRINT_LABELS, 207, 28, 62, 10),
                                         LText(u"", IDC_BARCODE_GRID_FRAME, 0, 41, 269, 104),
                                         LText(u"", IDC_BARCODE_ORDERS_FRAME, 0, 150, 269, 187)};
  RegisterDialogTemplateOnce(
      {CDlgMultiBarCode::IDD, CString(), 276, 342, kChildDialogStyle, 0, u"MS Shell Dlg", 9, std::move(controls)});
}

CRect ChildRect(const CWnd& parent, UINT id) {
  CRect rect;
  if (CWnd* child = parent.GetDlgItem(static_cast<int>(id))) {
    child->GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
  }
  return rect;
}

int ClampSplitBar(int barTop, int clientTop, int clientBottom, int leastBarTop, int leastOrderHeight) {
  const int limit = clientBottom - leastOrderHeight - clientTop - 5;
  if (barTop > limit) barTop = std::max(limit, leastBarTop);
  return std::max(barTop, leastBarTop);
}

BEGIN_MESSAGE_MAP(CDlgMultiBarCode, CTabDialog)
  ON_WM_SIZE()
  ON_WM_KEYDOWN()
  ON_WM_TIMER()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_CLOSE()
  ON_CONTROL_RANGE(BN_CLICKED, IDC_BARCODE_AS_PACKAGE, IDC_BARCODE_SCAN_WEIGHT, &CDlgMultiBarCode::OnCheckBox)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_BARCODE_CURRENT_ONLY, IDC_BARCODE_PRINT_LABELS, &CDlgMultiBarCode::OnCheckBox)
  ON_COMMAND(ID_TICKET_ROW_DELETE, &CDlgMultiBarCode::OnDeleteRow)
  ON_MESSAGE(UM_SELECT_SCAN_TEXT, &CDlgMultiBarCode::OnSelectScanText)
END_MESSAGE_MAP()

CDlgMultiBarCode::CDlgMultiBarCode(CWnd* pParent) : CTabDialog(IDD, pParent), CMultiLogic(this) {
  RegisterTicketListTemplate();
  m_strPosName = u"CDlgBarRecord";
  m_bSaveSize = TRUE;
  m_bKeepCtrlValues = FALSE;
}

CDlgMultiBarCode::~CDlgMultiBarCode() = default;

void CDlgMultiBarCode::DoDataExchange(CDataExchange* pDX) { CTabDialog::DoDataExchange(pDX); }

BOOL CDlgMultiBarCode::OnInitDialog() {
  CTabDialog::OnInitDialog();
  m_split.Band().SetRectEmpty();
  CRect gridRect = ChildRect(*this, IDC_BARCODE_GRID_FRAME);
  gridRect.right -= 5;
  m_ticketGrid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, gridRect, this, IDC_BARCODE_GRID);
  m_ticketGrid.SetOwner(this);
  m_ticketGrid.SetUpTicketColumns({{u"牌仔号", 200},
                                   {u"主色", 100},
                                   {u"主色名", 100},
                                   {u"尺码", 100},
                                   {u"件数", 100},
                                   {u"重量", 100},
                                   {u"件数", 100}});
  RecountFooter();
  m_ticketGrid.ShowWindow(SW_SHOW);

  CRect ordersRect = ChildRect(*this, IDC_BARCODE_ORDERS_FRAME);
  ordersRect.right -= 5;
  m_orderList = std::make_unique<CDlgBCGGrid>(nullptr);
  m_orderList->SetRowHeaderWidth(1);
  m_orderList->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(kMultiBarCodeOrdersKey, attr);
  m_orderList->SetTableAttr(attr, 2);
  m_orderList->SetTableConfigName(kMultiBarCodeOrdersKey);
  m_orderList->MoveWindow(&ordersRect);
  m_orderList->ShowWindow(SW_SHOW);
  for (UINT id : {IDC_BARCODE_GRID_FRAME, IDC_BARCODE_ORDERS_FRAME})
    if (CWnd* placeholder = GetDlgItem(static_cast<int>(id))) placeholder->ShowWindow(SW_HIDE);

  // The delete cells show the installed picture when it is there; they delete without it too.
  m_deleteIcon.DeleteImageList();
  m_deleteIcon.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
  AddImageListFile(m_deleteIcon, PageHost().m_strDataRoot + u"\\运行库\\订单模块\\res\\trash.png",
                   loom::grid::kButtonFace);
  SetAsPackage(m_bAsPackage, TRUE);
  SetScanWeight(m_bScanWeight, TRUE);
  SetShowCurRecord(m_bShowCurRecord, TRUE);
  SetPrintProduct(m_bPrintProduct, TRUE);
  SetMode(m_nMode);
  LayoutPanes();
  return TRUE;
}

void CDlgMultiBarCode::SetMode(int mode) {
  m_nMode = mode;
  if (CWnd* box = GetSafeHwnd() ? GetDlgItem(IDC_BARCODE_PRINT_LABELS) : nullptr)
    box->ShowWindow(mode == 1 ? SW_SHOW : SW_HIDE);
}

void CDlgMultiBarCode::SetCheckState(BOOL& member, UINT id, BOOL value, BOOL updateControl) {
  member = value ? TRUE : FALSE;
  if (!updateControl || !GetSafeHwnd()) return;
  if (auto* box = static_cast<CButton*>(GetDlgItem(static_cast<int>(id))))
    box->SetCheck(member ? BST_CHECKED : BST_UNCHECKED);
}

void CDlgMultiBarCode::OnCheckBox(UINT id) {
  auto* box = static_cast<CButton*>(GetDlgItem(static_cast<int>(id)));
  const BOOL on = box && box->GetCheck() == BST_CHECKED;
  switch (id) {
    case IDC_BARCODE_AS_PACKAGE:
      m_bAsPackage = on;
      break;
    case IDC_BARCODE_SCAN_WEIGHT:
      m_bScanWeight = on;
      break;
    case IDC_BARCODE_CURRENT_ONLY:
      m_bShowCurRecord = on;
      break;
    default:
      m_bPrintProduct = on;
      break;
  }
  if (m_pOwnerPage && m_pOwnerPage->GetSafeHwnd()) m_pOwnerPage->PostMessage(WM_COMMAND, id, 0);
  if (id == IDC_BARCODE_CURRENT_ONLY) RebuildTicketRows();
}

void CDlgMultiBarCode::OnSize(UINT nType, int cx, int cy) {
  CTabDialog::OnSize(nType, cx, cy);
  LayoutPanes();
}

void CDlgMultiBarCode::LayoutPanes() {
  if (!m_ticketGrid.GetSafeHwnd() || !m_orderList || !m_orderList->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int orderHeight = std::max(client.bottom - m_nSplitPos - client.top - 5, m_leastOrderHeight);
  const int gridBottom = std::max(client.bottom - client.top - orderHeight - 5, m_leastBarTop);
  CRect grid = ChildRect(*this, IDC_BARCODE_GRID);
  grid.left = client.left;
  grid.right = client.right - 5;
  grid.bottom = std::max(grid.top, gridBottom);
  m_ticketGrid.MoveWindow(&grid);
  m_split.Band().SetRect(client.left, gridBottom, client.right - 5, gridBottom + 5);
  CRect orders(client.left, gridBottom + 5, client.right - 5, gridBottom + 5 + orderHeight);
  m_orderList->MoveWindow(&orders);
}

void CDlgMultiBarCode::OnLButtonDown(UINT nFlags, CPoint point) {
  m_split.Press(*this, point);
  CTabDialog::OnLButtonDown(nFlags, point);
}

void CDlgMultiBarCode::OnMouseMove(UINT nFlags, CPoint point) {
  m_split.Move(*this, point);
  CTabDialog::OnMouseMove(nFlags, point);
}

void CDlgMultiBarCode::OnLButtonUp(UINT nFlags, CPoint point) {
  if (const int top = m_split.Release(*this, m_leastBarTop, m_leastOrderHeight); top >= 0) {
    m_nSplitPos = top;
    LayoutPanes();
  }
  CTabDialog::OnLButtonUp(nFlags, point);
}

BOOL CDlgMultiBarCode::HandOverEditText() {
  CString text;
  GetDlgItemText(IDC_BARCODE_EDIT, text);
  if (text.IsEmpty()) return FALSE;
  SetDlgItemText(IDC_BARCODE_EDIT, CString());
  HandOverScan(std::move(text));
  return TRUE;
}

BOOL CDlgMultiBarCode::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    const UINT key = static_cast<UINT>(pMsg->wParam);
    if (key == VK_BACK || key == VK_SHIFT || key == VK_TAB) {
      LOG(INFO) << "key " << key << " not collected";
    } else if (key == VK_RETURN) {
      // The scanner's text when it typed fast enough, else what the edit holds.
      const BOOL fromBuffer = !ScanBuffer().IsEmpty();
      CollectKey(VK_RETURN);
      if (!fromBuffer) HandOverEditText();
      return TRUE;
    } else if (CollectKey(key) && pMsg->hwnd == m_hWnd) {
      // Taken here, so the list's own key handler does not collect it again.
      return TRUE;
    }
  }
  if (pMsg->message == WM_LBUTTONDOWN) {
    CWnd* edit = GetDlgItem(IDC_BARCODE_EDIT);
    if (edit && pMsg->hwnd == edit->m_hWnd) PostMessage(UM_SELECT_SCAN_TEXT, 0, 0);
  }
  return CTabDialog::PreTranslateMessage(pMsg);
}

void CDlgMultiBarCode::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Keys sent to the list itself, past its pre-translation.
  CollectKey(nChar);
  CTabDialog::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CDlgMultiBarCode::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kScanTimerId) {
    OnScanTimer();
    return;
  }
  CTabDialog::OnTimer(nIDEvent);
}

LRESULT CDlgMultiBarCode::OnSelectScanText(WPARAM, LPARAM) {
  if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_BARCODE_EDIT))) edit->SetSel(0, -1);
  return 0;
}

void CDlgMultiBarCode::OnScanText(const CString& text) {
  if (m_orderList && m_orderList->GetSafeHwnd() && m_orderList->IsInPlaceEditing()) {
    LOG(INFO) << "编辑状态 忽略输入字符 " << text.ToUtf8();
    return;
  }
  if (scanCallback) scanCallback(text);
  if (!GetSafeHwnd()) return;
  if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_BARCODE_EDIT))) {
    edit->SetSel(0, -1);
    edit->SetFocus();
  }
}

void CDlgMultiBarCode::ClearCodeEdit() {
  if (GetSafeHwnd()) SetDlgItemText(IDC_BARCODE_EDIT, CString());
}

void CDlgMultiBarCode::OnClose() {
  if (closeCallback) closeCallback();
  CTabDialog::OnClose();
}

void CDlgMultiBarCode::OnDeleteRow() {
  CBCGPGridRow* row = m_ticketGrid.GetCurSel();
  if (!row) return;
  const int index = row->GetRowIndex();
  if (index < 0 || index >= static_cast<int>(m_rows.size())) return;
  const CString code = m_rows[static_cast<size_t>(index)].code;
  // The page removes the row once its deletion succeeded.
  if (deleteCallback) deleteCallback(code);
}

void CDlgMultiBarCode::ShowRows() {
  if (!m_ticketGrid.GetSafeHwnd()) return;
  m_ticketGrid.SetRedraw(FALSE);
  m_ticketGrid.RemoveAll();
  CImageList* icon = m_deleteIcon.GetImageCount() > 0 ? &m_deleteIcon : nullptr;
  for (const TicketRow& ticket : m_rows) {
    CString weight;
    weight.Format(u"%.2f", ticket.weight);
    m_ticketGrid.AddTicketCells(
        {ticket.code, ticket.colour, ticket.colourName, ticket.size, IntText(ticket.pieces), weight}, kColumnDelete,
        icon);
  }
  m_ticketGrid.SetRedraw(TRUE);
  m_ticketGrid.AdjustLayout();
}

void CDlgMultiBarCode::RecountFooter() {
  if (!m_ticketGrid.GetSafeHwnd()) return;
  m_ticketGrid.GetColumnsInfo().SetColumnFooterText(kColumnPieces, FooterText(kColumnPieces));
  m_ticketGrid.GetColumnsInfo().SetColumnFooterText(kColumnWeight, FooterText(kColumnWeight));
  m_ticketGrid.Invalidate();
}

CString CDlgMultiBarCode::FooterText(int column) const {
  int pieces = 0;
  // Summed in whole 0.0001 kg: a thousand tickets add up without drift.
  long long weight = 0;
  for (const TicketRow& row : m_rows) {
    pieces += row.pieces;
    weight += ToWeightUnits(row.weight);
  }
  CString text;
  if (column == kColumnPieces)
    text.Format(u"%d", pieces);
  else
    text.Format(u"%.2f", FromWeightUnits(weight) + 0.0);
  return text;
}

void CDlgMultiBarCode::AddTicketRow(const CString& code, const CString& mainColour, const CString& mainColourName,
                                    const CString& size, int pieces, double weight, BOOL recount) {
  if (IsCountEntryKey(code)) return;
  m_rows.insert(m_rows.begin(), TicketRow{code, mainColour, mainColourName, size, pieces, weight});
  ShowRows();
  if (recount) RecountFooter();
}

void CDlgMultiBarCode::RemoveTicketRow(const CString& code) {
  if (code.IsEmpty()) return;
  auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const TicketRow& row) { return row.code == code; });
  if (it != m_rows.end()) {
    m_rows.erase(it);
    ShowRows();
  }
  RecountFooter();
}

void CDlgMultiBarCode::ClearTicketRows() {
  m_rows.clear();
  ShowRows();
  RecountFooter();
}

void CDlgMultiBarCode::RebuildTicketRows() {
  m_rows.clear();
  const auto add = [this](const ScanRecord& record) {
    if (IsCountEntryKey(record.code)) return;
    m_rows.insert(m_rows.begin(), TicketRow{record.code, record.cMainClrName, record.cMainClrInfo, record.cChiMa,
                                            record.pieces, record.weight});
  };
  if (m_bShowCurRecord) {
    for (const auto& [code, record] : m_currentTickets) add(record);
  } else {
    for (const auto& [code, order] : m_scanList) {
      const TicketMap* tickets = nullptr;
      if (order == m_currentOrder) {
        tickets = &m_currentTickets;
      } else if (auto input = m_orderInputs.find(order); input != m_orderInputs.end()) {
        tickets = &input->second.tickets;
      }
      if (!tickets) continue;
      if (auto found = tickets->find(code); found != tickets->end()) add(found->second);
    }
  }
  ShowRows();
  RecountFooter();
}

int CDlgMultiBarCode::CountPieces(const CString&, const CString& colour, const CString& colourName,
                                  const CString& size) const {
  std::set<CString> codes;
  for (const auto& [code, order] : m_scanList)
    if (order == m_currentOrder) codes.insert(code);
  int pieces = 0;
  for (const TicketRow& row : m_rows)
    if (codes.count(row.code) && row.colour == colour && row.colourName == colourName && row.size == size)
      pieces += row.pieces;
  return pieces;
}

void CDlgMultiBarCode::SetData(const std::vector<std::pair<CString, CString>>& scanList,
                               const std::map<CString, OrderScanTotals>& scanTotals, const TicketMap& currentTickets,
                               const std::map<CString, OrderInputData>& orderInputs, const CDBWeavingOrderRd& header) {
  m_scanList = scanList;
  m_scanTotals = scanTotals;
  m_currentTickets = currentTickets;
  m_orderInputs = orderInputs;
  m_header.Copy(header);
  std::vector<CString> orders;
  for (const auto& [code, order] : m_scanList)
    if (std::find(orders.begin(), orders.end(), order) == orders.end()) orders.push_back(order);
  GridTableMap rows;
  std::int64_t key = 1;
  for (const CString& order : orders) {
    GridRowMap& row = rows[key++];
    CString style, customer;
    if (auto input = m_orderInputs.find(order); input != m_orderInputs.end()) {
      style = input->second.header.cKuanhao;
      customer = input->second.header.cCusName;
    } else if (order.CompareNoCase(m_header.cWeaveOrder) == 0) {
      style = m_header.cKuanhao;
      customer = m_header.cCusName;
    }
    const OrderScanTotals totals = m_scanTotals.count(order) ? m_scanTotals.at(order) : OrderScanTotals{};
    const CString weight = ExactWeightText(totals.nTotalWeight);
    GridRowSetCell(row, u"cWeaveOrder", order);
    GridRowSetCell(row, u"cKuanhao", style);
    GridRowSetCell(row, u"cCusName", customer);
    GridRowSetCell(row, u"InputPiece", IntText(totals.InputPiece), 1);
    GridRowSetCell(row, u"nTotalQuantity", IntText(totals.nTotalQuantity), 1);
    GridRowSetCell(row, u"UnReceipt", IntText(totals.UnReceipt), 1);
    GridRowSetCell(row, u"nTotalWeight", weight, 4);
  }
  if (m_orderList && m_orderList->GetSafeHwnd()) {
    m_orderList->SetTableData(rows);
    m_orderList->RefreshGrid(TRUE);
  }
}

void CDlgMultiBarCode::ShowOrder(const CString& order, const std::map<CString, OrderInputData>& orderInputs,
                                 const std::vector<std::pair<CString, CString>>& scanList,
                                 const std::map<CString, OrderScanTotals>& scanTotals,
                                 const CDBWeavingOrderRd& header) {
  m_currentOrder = order;
  if (!m_bShowCurRecord) return;
  m_currentTickets.clear();
  if (auto input = orderInputs.find(order); input != orderInputs.end()) {
    m_currentTickets = input->second.tickets;
    m_orderInputs = orderInputs;
    m_scanList = scanList;
    m_scanTotals = scanTotals;
    m_header.Copy(header);
  }
  RebuildTicketRows();
}
