/*
 * Runs a pane with a ticket grid above an order grid and a bar between them that the mouse drags.
 * The ticket rows live in m_rows, the grid mirrors them, and totals kept beside them feed the
 * footer. The derived page changes the rows through InsertTopRow, ReplaceRows or RemoveRowsIf, and
 * a press on a delete button reaches it through OnDeleteTicket. The grids get their windows in
 * OnInitDialog; rows handed over earlier are kept and shown there. A drag ends in m_barTop, from
 * which Layout places both grids and the bar.
 */
#include "ScanTicketPane.h"

#include <glog/logging.h>

#include <algorithm>
#include <map>
#include <set>

#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "Cursor.h"
#include "Decimal.h"
#include "DialogTemplateOnce.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridItemDrawing.h"
#include "GridRowCell.h"
#include "ImageListFile.h"
#include "PageHost.h"
#include "TextConvert.h"

IMPLEMENT_DYNAMIC(CScanTicketPane, CGridPage)

namespace {

constexpr int kSplitHeight = CSplitBarDrag::kHeight;

// The footer's caption ("合计") is drawn in the row header: the header is made as wide as the
// caption in the grid's font, with room on both sides.
void FitRowHeaderToFooterCaption(CBCGPGridCtrl& grid) {
  constexpr int kMargin = 6;
  CClientDC dc(&grid);
  // The grid's font is selected just for measuring, and the old one is put back before the DC goes
  // away. A caption 24 pixels wide gives a header of 24 + 2 * 6 = 36.
  CFont* old = dc.SelectObject(grid.GetGridFont());
  const int text = dc.GetTextExtent(grid.GetColumnsInfo().GetFooterCaption()).cx;
  dc.SelectObject(old);
  grid.SetRowHeaderWidth(text + 2 * kMargin);
}

}  // namespace

void RegisterTicketListTemplate() {
  using namespace loom::ui;
  // The two empty texts only mark places: OnInitDialog reads their rectangles for the two grids
  // and then hides them.
  std::vector<DialogControl> controls = {LText(u"条码", static_cast<int>(-1), 5, 10, 23, 8),
                                         EditText(IDC_BARCODE_EDIT, 40, 7, 229, 14),
                                         CheckBox(u"扫烟治按包", IDC_BARCODE_AS_PACKAGE, 3, 28, 62, 10),
                                         CheckBox(u"扫码后称重", IDC_BARCODE_SCAN_WEIGHT, 71, 28, 62, 10),
                                         CheckBox(u"当前加工单", IDC_BARCODE_CURRENT_ONLY, 139, 28, 62, 10),
                                         CheckBox(u"打印烟治", IDC_BARCODE_PRINT_LABELS, 207, 28, 62, 10),
                                         LText(u"", IDC_BARCODE_GRID_FRAME, 0, 41, 269, 104),
                                         LText(u"", IDC_BARCODE_ORDERS_FRAME, 0, 150, 269, 187)};
  RegisterDialogTemplateOnce(
      {CScanTicketPane::IDD, CString(), 276, 342, kChildDialogStyle, 0, u"MS Shell Dlg", 9, std::move(controls)});
}

CRect ChildRect(const CWnd& parent, UINT id) {
  CRect rect;
  if (CWnd* child = parent.GetDlgItem(static_cast<int>(id))) {
    child->GetWindowRect(&rect);
    // GetWindowRect answers in screen coordinates, while child windows are created and moved in
    // the parent's client coordinates.
    parent.ScreenToClient(&rect);
  }
  return rect;
}

// The 5 taken off is the bar's own height. With a client from 0 to 700 and both least values 230
// the limit is 465, so 500 becomes 465 and 100 becomes 230. In a client only 400 high the limit is
// 165; the least bar position wins there and the result is 230.
int ClampSplitBar(int barTop, int clientTop, int clientBottom, int leastBarTop, int leastOrderHeight) {
  const int limit = clientBottom - leastOrderHeight - clientTop - 5;
  if (barTop > limit) barTop = std::max(limit, leastBarTop);
  return std::max(barTop, leastBarTop);
}

std::vector<CString> OrdersInScanOrder(const std::vector<std::pair<CString, CString>>& codeOrders) {
  std::vector<CString> orders;
  // The set only tells whether an order was met before; the vector keeps the sequence. Codes of
  // the orders B, A, B give B, A.
  std::set<CString> seen;
  for (const auto& [code, order] : codeOrders)
    if (seen.insert(order).second) orders.push_back(order);
  return orders;
}

BEGIN_MESSAGE_MAP(CScanTicketPane, CGridPage)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_CLOSE()
  ON_COMMAND(ID_TICKET_ROW_DELETE, &CScanTicketPane::OnDeleteRow)
END_MESSAGE_MAP()

CScanTicketPane::CScanTicketPane(const ScanPaneShape& shape, CWnd* pParent) : CGridPage(IDD, pParent), m_shape(shape) {
  // The base constructor was given only the template's number; the template itself has to be
  // registered before a window is created from it.
  RegisterTicketListTemplate();
  m_strPosName = u"CDlgBarRecord";
  m_bSaveSize = TRUE;
  m_bKeepCtrlValues = FALSE;
  // A shared system cursor, which the pane must not destroy. Without sizeCursor the handle stays
  // null, and the mouse handlers test for that.
  if (m_shape.sizeCursor) m_hCursorNS = ::LoadCursor(nullptr, IDC_SIZENS);
}

CScanTicketPane::~CScanTicketPane() = default;

BOOL CScanTicketPane::OnInitDialog() {
  CGridPage::OnInitDialog();
  // An empty band contains no point, so no press can start a drag until Layout has placed the bar.
  m_split.Band().SetRectEmpty();
  CRect gridRect = ChildRect(*this, IDC_BARCODE_GRID_FRAME);
  gridRect.right -= 5;
  m_ticketGrid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, gridRect, this, IDC_BARCODE_GRID);
  m_ticketGrid.SetOwner(this);
  std::vector<CBarCodeGridCtrl::Column> columns = {{u"牌仔号", 200}, {u"主色", 100}, {u"主色名", 100}, {u"尺码", 100},
                                                   {u"件数", 100},   {u"重量", 100}, {u"件数", 100}};
  // Appended after the seven fixed columns, it gets index 7, which is kColumnLineId; the indexes
  // of the pieces, weight and delete columns are the same with or without it.
  if (m_shape.lineIdColumn) columns.push_back({u"ID", 100});
  m_ticketGrid.SetUpTicketColumns(columns);
  if (m_shape.footerCaption) FitRowHeaderToFooterCaption(m_ticketGrid);
  m_ticketGrid.ShowWindow(SW_SHOW);

  CRect ordersRect = ChildRect(*this, IDC_BARCODE_ORDERS_FRAME);
  ordersRect.right -= 5;
  m_orderPanel = std::make_unique<CDlgBCGGrid>(nullptr);
  m_orderPanel->SetRowHeaderWidth(1);
  m_orderPanel->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  if (const CTableKey* key = OrderPanelKey()) {
    tag_GridCtrl_TableAtrri attr;
    CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(*key, attr);
    m_orderPanel->SetTableAttr(attr, 2);
    m_orderPanel->SetTableConfigName(*key);
  }
  m_orderPanel->MoveWindow(&ordersRect);
  m_orderPanel->ShowWindow(SW_SHOW);
  for (UINT id : {IDC_BARCODE_GRID_FRAME, IDC_BARCODE_ORDERS_FRAME})
    if (CWnd* placeholder = GetDlgItem(static_cast<int>(id))) placeholder->ShowWindow(SW_HIDE);

  // The delete cells show the installed picture when it is there; they delete without it too.
  m_deleteIcon.DeleteImageList();
  m_deleteIcon.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
  AddImageListFile(m_deleteIcon, PageHost().m_strDataRoot + u"\\运行库\\订单模块\\res\\trash.png",
                   loom::grid::kButtonFace);
  // The image list is filled before this, because the rows hand it to their delete cells. Layout
  // comes last, as it does nothing until both grids have windows.
  ShowRows();
  RecountFooter();
  Layout();
  return TRUE;
}

BOOL CScanTicketPane::DropWhileOrderPanelEdits(const CString& text) const {
  // A panel without a window cannot be in editing, so the scan goes through.
  if (!m_orderPanel || !m_orderPanel->GetSafeHwnd() || !m_orderPanel->IsInPlaceEditing()) return FALSE;
  LOG(INFO) << "编辑状态 忽略输入字符 " << text.ToUtf8();
  return TRUE;
}

void CScanTicketPane::OnClose() {
  if (m_fnOnClose) m_fnOnClose();
  CGridPage::OnClose();
}

// ---- the ticket rows -------------------------------------------------------------------------

void CScanTicketPane::AddToTotals(const ScanTicketRow& row, int sign) {
  // Each weight is turned into whole units before it is added, so the sum is integer arithmetic:
  // 12.34 kg adds 123400 units.
  m_totalPieces += sign * row.pieces;
  m_totalWeightUnits += sign * ToWeightUnits(row.weight);
}

void CScanTicketPane::SumTotals() {
  // Summed anew from zero, so the totals match m_rows however many rows came or went.
  m_totalPieces = 0;
  m_totalWeightUnits = 0;
  for (const ScanTicketRow& row : m_rows) AddToTotals(row, 1);
}

std::vector<CString> CScanTicketPane::CellsOf(const ScanTicketRow& ticket) const {
  CString weight;
  weight.Format(u"%.2f", ticket.weight);
  std::vector<CString> cells = {ticket.code, ticket.colour,          ticket.colourName,
                                ticket.size, IntText(ticket.pieces), weight};
  // The six texts so far fill columns 0 to 5. The empty text stands in for the delete column 6, so
  // that the line id lands in column 7.
  if (m_shape.lineIdColumn) cells.insert(cells.end(), {CString(), IntText(ticket.lineId)});
  return cells;
}

void CScanTicketPane::InsertTopRow(ScanTicketRow row, BOOL recount) {
  AddToTotals(row, 1);
  m_rows.insert(m_rows.begin(), std::move(row));
  if (m_ticketGrid.GetSafeHwnd()) {
    // As a list shown afresh: no row chosen and the list at its top.
    m_ticketGrid.SetRedraw(FALSE);
    // The cells are made from m_rows.front(), because `row` has been moved from and its texts can
    // no longer be relied on.
    m_ticketGrid.InsertTicketCellsOnTop(CellsOf(m_rows.front()), kColumnDelete,
                                        m_deleteIcon.GetImageCount() > 0 ? &m_deleteIcon : nullptr);
    m_ticketGrid.SetCurSel(CBCGPGridItemID(), SM_SINGLE_ITEM | SM_SET_ACTIVE_ITEM, FALSE);
    m_ticketGrid.ScrollVertically(SB_TOP, 0);
    m_ticketGrid.SetRedraw(TRUE);
    m_ticketGrid.AdjustLayout();
  }
  // Without `recount` the totals are already new while the footer still shows the old ones; the
  // caller then has to run RecountFooter, for instance once after several rows.
  if (recount) RecountFooter();
}

void CScanTicketPane::ReplaceRows(std::vector<ScanTicketRow> rows) {
  m_rows = std::move(rows);
  SumTotals();
  ShowRows();
  RecountFooter();
}

// The grid is left as it was, so its row indexes no longer match m_rows until ShowRows has run.
// The remaining rows keep their order.
size_t CScanTicketPane::RemoveRowsIf(const std::function<bool(const ScanTicketRow&)>& match) {
  const size_t removed = std::erase_if(m_rows, match);
  if (removed > 0) SumTotals();
  return removed;
}

// Fills the grid in the order of m_rows, so grid row i stands for m_rows[i]. OnDeleteRow finds its
// ticket by that index.
void CScanTicketPane::ShowRows() {
  if (!m_ticketGrid.GetSafeHwnd()) return;
  m_ticketGrid.SetRedraw(FALSE);
  m_ticketGrid.RemoveAll();
  // A created image list holds no image until one is added. Without the picture file the count is
  // 0 and the cells get a null list.
  CImageList* icon = m_deleteIcon.GetImageCount() > 0 ? &m_deleteIcon : nullptr;
  for (const ScanTicketRow& ticket : m_rows) m_ticketGrid.AddTicketCells(CellsOf(ticket), kColumnDelete, icon);
  m_ticketGrid.SetRedraw(TRUE);
  m_ticketGrid.AdjustLayout();
}

void CScanTicketPane::RecountFooter() {
  if (!m_ticketGrid.GetSafeHwnd()) return;
  m_ticketGrid.GetColumnsInfo().SetColumnFooterText(kColumnPieces, FooterText(kColumnPieces));
  m_ticketGrid.GetColumnsInfo().SetColumnFooterText(kColumnWeight, FooterText(kColumnWeight));
  m_ticketGrid.Invalidate();
}

// Any column other than the pieces column gets the weight; 123400 units read "12.34".
CString CScanTicketPane::FooterText(int column) const {
  CString text;
  if (column == kColumnPieces)
    text.Format(u"%d", m_totalPieces);
  else
    text.Format(u"%.2f", FromWeightUnits(m_totalWeightUnits) + 0.0);
  return text;
}

void CScanTicketPane::OnDeleteRow() {
  CBCGPGridRow* row = m_ticketGrid.GetCurSel();
  if (!row) return;
  // The grid's row index is taken as the place in m_rows; an index outside the list is ignored.
  const int index = row->GetRowIndex();
  if (index < 0 || index >= static_cast<int>(m_rows.size())) return;
  // A copy: the page may take the row out while it handles it.
  const ScanTicketRow ticket = m_rows[static_cast<size_t>(index)];
  OnDeleteTicket(ticket);
}

// ---- the order panel -------------------------------------------------------------------------

namespace {

GridRowMap OrderRowCells(const ScanOrderRow& order) {
  // Both ways of filling the panel build their rows here, so a cell added here is also part of the
  // comparison that finds changed rows.
  GridRowMap row;
  GridRowSetCell(row, u"cWeaveOrder", order.order);
  GridRowSetCell(row, u"cKuanhao", order.style);
  GridRowSetCell(row, u"cCusName", order.customer);
  GridRowSetCell(row, u"InputPiece", IntText(order.scanned), 1);
  GridRowSetCell(row, u"nTotalQuantity", IntText(order.total), 1);
  GridRowSetCell(row, u"UnReceipt", IntText(order.unsent), 1);
  GridRowSetCell(row, u"nTotalWeight", ExactWeightText(order.weight), 4);
  return row;
}

// Whether the two rows hold the same cells with the same texts and kinds.
bool SameCells(const GridRowMap& a, const GridRowMap& b) {
  // With both ends given, rows with different numbers of cells count as unequal and nothing is
  // read past the shorter one.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.first == y.first && x.second.m_strText == y.second.m_strText &&
           x.second.m_byValueType == y.second.m_byValueType && x.second.m_byCellKind == y.second.m_byCellKind;
  });
}

}  // namespace

void CScanTicketPane::ShowOrderRows(const std::vector<ScanOrderRow>& orders) {
  if (!m_orderPanel || !m_orderPanel->GetSafeHwnd()) return;
  CDlgBCGGrid& panel = *m_orderPanel;
  // A scan changes one order's row or adds one at the end: the rows shown stay and only those
  // rows are written again. Fewer orders, other keys or a filter typed fill the panel afresh.
  const CDlgBCGGrid::DataMap& shown = panel.TableData();
  std::map<CString, CString> filters;
  // The map's keys are sorted and unique, so a first key of 1 and a last key equal to the count
  // prove that they run without a gap: 1, 2, 3 pass, 1, 2, 4 do not. An empty panel goes to the
  // full fill.
  bool inPlace = !shown.empty() && shown.size() <= orders.size() && shown.begin()->first == 1 &&
                 shown.rbegin()->first == static_cast<std::int64_t>(shown.size()) && !panel.SaveFilterBarTexts(filters);
  if (inPlace) {
    for (size_t i = 0; i < orders.size() && inPlace; ++i) {
      const std::int64_t key = static_cast<std::int64_t>(i) + 1;
      GridRowMap row = OrderRowCells(orders[i]);
      const auto at = shown.find(key);
      // The row is looked up anew on each turn, since SetDataRow may change the table. With two
      // rows shown and three orders, keys 1 and 2 are compared and skipped when equal; key 3 is
      // not found and is written as a new row.
      if (at != shown.end() && SameCells(at->second, row)) continue;
      // A refused row ends the loop, and the full fill below then replaces the rows already
      // written too.
      inPlace = panel.SetDataRow(key, std::move(row)) != FALSE;
    }
    if (inPlace) return;
  }
  GridTableMap rows;
  // The keys start at 1 and rise by one, which is what the check above expects at the next call;
  // rising keys also make the end of the map the right hint.
  std::int64_t key = 1;
  for (const ScanOrderRow& order : orders) rows.emplace_hint(rows.end(), key++, OrderRowCells(order));
  panel.SetTableData(std::move(rows));
  panel.RefreshGrid(TRUE);
}

// ---- layout and the split bar ----------------------------------------------------------------

void CScanTicketPane::Layout() {
  if (!m_ticketGrid.GetSafeHwnd() || !m_orderPanel || !m_orderPanel->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  // Where asked, a position never saved (0) or out of range is first brought into the drag
  // range, so the order panel ends inside the pane.
  const int barTop = m_shape.fitSavedBar
                         ? ClampSplitBar(m_barTop, client.top, client.bottom, m_leastBarTop, m_leastOrderHeight)
                         : m_barTop;
  // The order panel's least height goes before the bar's wish. In a client 700 high with both
  // least values 230, a bar at 300 gives the orders 395 and leaves the grid's bottom at 300; a bar
  // at 600 gives them 230 and moves the bottom up to 465.
  const int orderHeight = std::max(client.Height() - barTop - kSplitHeight, m_leastOrderHeight);
  const int gridBottom = std::max(client.Height() - orderHeight - kSplitHeight, m_leastBarTop);
  // The grid's top stays where it is. Its bottom is never put above that top, so the rectangle
  // cannot turn over.
  CRect grid = ChildRect(*this, IDC_BARCODE_GRID);
  grid.left = client.left;
  grid.right = client.right - 5;
  grid.bottom = std::max(grid.top, gridBottom);
  m_ticketGrid.MoveWindow(&grid);
  // The band is set from the final grid bottom, not from m_barTop, so that the mouse finds the bar
  // in the gap between the two grids.
  m_split.Band().SetRect(client.left, gridBottom, client.right - 5, gridBottom + kSplitHeight);
  CRect orders(client.left, gridBottom + kSplitHeight, client.right - 5,
               gridBottom + kSplitHeight + orderHeight - m_shape.orderPanelTrim);
  m_orderPanel->MoveWindow(&orders);
}

void CScanTicketPane::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_split.Press(*this, point) && m_hCursorNS) ::SetCursor(m_hCursorNS);
  CGridPage::OnLButtonDown(nFlags, point);
}

void CScanTicketPane::OnMouseMove(UINT nFlags, CPoint point) {
  // The band moves first, so the cursor test below uses its new place.
  m_split.Move(*this, point);
  if (m_hCursorNS && m_split.Band().PtInRect(point)) ::SetCursor(m_hCursorNS);
  CGridPage::OnMouseMove(nFlags, point);
}

void CScanTicketPane::OnLButtonUp(UINT nFlags, CPoint point) {
  // Release has already clamped the top, so it is kept as it is. It gives -1 when no drag was
  // under way, and then nothing is laid out.
  if (const int top = m_split.Release(*this, m_leastBarTop, m_leastOrderHeight); top >= 0) {
    m_barTop = top;
    Layout();
  }
  CGridPage::OnLButtonUp(nFlags, point);
}
