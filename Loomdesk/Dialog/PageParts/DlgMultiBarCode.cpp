/*
 * Takes ticket codes from a scanner or the keyboard and shows the tickets and orders that the page
 * pushes back. Keys are collected in the base class's scan buffer or typed into the code edit, and
 * OnScanText passes a finished code to scanCallback. SetData stores the page's data as compact
 * rows and refreshes the order panel, but leaves the ticket rows alone; those change through
 * ShowOrder, RebuildTicketRows and the calls that add, remove or clear rows.
 */
#include "DlgMultiBarCode.h"

#include <glog/logging.h>

#include <algorithm>
#include <set>

IMPLEMENT_DYNAMIC(CDlgMultiBarCode, CScanTicketPane)

BEGIN_MESSAGE_MAP(CDlgMultiBarCode, CScanTicketPane)
  ON_WM_KEYDOWN()
  ON_WM_TIMER()
  ON_CONTROL_RANGE(BN_CLICKED, IDC_BARCODE_AS_PACKAGE, IDC_BARCODE_SCAN_WEIGHT, &CDlgMultiBarCode::OnCheckBox)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_BARCODE_CURRENT_ONLY, IDC_BARCODE_PRINT_LABELS, &CDlgMultiBarCode::OnCheckBox)
  ON_MESSAGE(UM_SELECT_SCAN_TEXT, &CDlgMultiBarCode::OnSelectScanText)
END_MESSAGE_MAP()

CDlgMultiBarCode::CDlgMultiBarCode(CWnd* pParent) : CScanTicketPane(ScanPaneShape{}, pParent), CMultiLogic(this) {}

CDlgMultiBarCode::~CDlgMultiBarCode() = default;

BOOL CDlgMultiBarCode::OnInitDialog() {
  CScanTicketPane::OnInitDialog();
  // The setters may have been called before the window existed, so the stored states are now put
  // onto the check boxes.
  SetAsPackage(m_bAsPackage, TRUE);
  SetScanWeight(m_bScanWeight, TRUE);
  SetShowCurRecord(m_bShowCurRecord, TRUE);
  SetPrintProduct(m_bPrintProduct, TRUE);
  SetMode(m_nMode);
  return TRUE;
}

// Can be called before the window exists: the mode is kept, and OnInitDialog applies it again. The
// label box shows in mode 1 only.
void CDlgMultiBarCode::SetMode(int mode) {
  m_nMode = mode;
  if (CWnd* box = GetSafeHwnd() ? GetDlgItem(IDC_BARCODE_PRINT_LABELS) : nullptr)
    box->ShowWindow(mode == 1 ? SW_SHOW : SW_HIDE);
}

// SetCheck raises no BN_CLICKED, so a state set by the page does not come back to it through
// OnCheckBox.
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
  // The high word of wParam is 0, which is BN_CLICKED, so the page sees a click with the same id.
  // Posting lets this handler finish first.
  if (m_pOwnerPage && m_pOwnerPage->GetSafeHwnd()) m_pOwnerPage->PostMessage(WM_COMMAND, id, 0);
  // Of the four boxes, only this one decides which tickets are listed.
  if (id == IDC_BARCODE_CURRENT_ONLY) RebuildTicketRows();
}

BOOL CDlgMultiBarCode::HandOverEditText() {
  CString text;
  GetDlgItemText(IDC_BARCODE_EDIT, text);
  if (text.IsEmpty()) return FALSE;
  // Emptied before the hand-over, so a second Return during the page's work finds nothing to hand
  // over again.
  SetDlgItemText(IDC_BARCODE_EDIT, CString());
  HandOverScan(std::move(text));
  return TRUE;
}

BOOL CDlgMultiBarCode::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    const UINT key = static_cast<UINT>(pMsg->wParam);
    // These keys still go on to the base class below, so correcting text and moving between
    // controls keep working.
    if (key == VK_BACK || key == VK_SHIFT || key == VK_TAB) {
      LOG(INFO) << "key " << key << " not collected";
    } else if (key == VK_RETURN) {
      // The scanner's text when it typed fast enough, else what the edit holds.
      const BOOL fromBuffer = !ScanBuffer().IsEmpty();
      // fromBuffer has to be read before this call, which may use up the buffer.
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
    // Posted so that the selection comes after the click has placed the caret; selecting at once
    // would be undone by the click.
    if (edit && pMsg->hwnd == edit->m_hWnd) PostMessage(UM_SELECT_SCAN_TEXT, 0, 0);
  }
  return CScanTicketPane::PreTranslateMessage(pMsg);
}

void CDlgMultiBarCode::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Keys sent to the list itself, past its pre-translation.
  CollectKey(nChar);
  CScanTicketPane::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CDlgMultiBarCode::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kScanTimerId) {
    OnScanTimer();
    return;
  }
  CScanTicketPane::OnTimer(nIDEvent);
}

LRESULT CDlgMultiBarCode::OnSelectScanText(WPARAM, LPARAM) {
  if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_BARCODE_EDIT))) edit->SetSel(0, -1);
  return 0;
}

// A dropped scan never reaches the page. The window is checked again after the callback, which may
// have closed it. Selecting the edit's text lets the next code replace it.
void CDlgMultiBarCode::OnScanText(const CString& text) {
  if (DropWhileOrderPanelEdits(text)) return;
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

void CDlgMultiBarCode::OnDeleteTicket(const ScanTicketRow& row) {
  // The page removes the row once its deletion succeeded.
  if (deleteCallback) deleteCallback(row.code);
}

void CDlgMultiBarCode::AddTicketRow(const CString& code, const CString& mainColour, const CString& mainColourName,
                                    const CString& size, int pieces, double weight, BOOL recount) {
  // RebuildTicketRows skips the same codes, so adding rows singly and rebuilding them agree.
  if (IsCountEntryKey(code)) return;
  InsertTopRow(ScanTicketRow{code, mainColour, mainColourName, size, pieces, weight}, recount);
}

// Only the displayed row goes. m_scanList and m_currentTickets keep the code, so a later rebuild
// brings the row back unless the page has pushed new data first.
void CDlgMultiBarCode::RemoveTicketRow(const CString& code) {
  if (code.IsEmpty()) return;
  // The first row of the code only.
  bool taken = false;
  // The predicate answers true once, so of two rows with the same code one remains.
  const auto first = [&](const ScanTicketRow& row) {
    if (taken || row.code != code) return false;
    taken = true;
    return true;
  };
  if (RemoveRowsIf(first) > 0) ShowRows();
  RecountFooter();
}

void CDlgMultiBarCode::ClearTicketRows() { ReplaceRows({}); }

// The row's colour comes from cMainClrName and its colourName from cMainClrInfo. RowsMatch relies
// on the same pairing.
CDlgMultiBarCode::RowsByCode CDlgMultiBarCode::RowsOf(const TicketMap& tickets) {
  RowsByCode rows;
  for (const auto& [code, record] : tickets)
    rows.emplace_hint(rows.end(), code,
                      ScanTicketRow{record.code, record.cMainClrName, record.cMainClrInfo, record.cChiMa, record.pieces,
                                    record.weight});
  return rows;
}

// Entries are compared by position, and a different number of them also counts as a mismatch. A
// field added to RowsOf must be compared here as well, or a change in it would leave old rows in
// place.
bool CDlgMultiBarCode::RowsMatch(const RowsByCode& rows, const TicketMap& tickets) {
  return std::equal(rows.begin(), rows.end(), tickets.begin(), tickets.end(), [](const auto& kept, const auto& given) {
    const ScanTicketRow& row = kept.second;
    const ScanRecord& record = given.second;
    return kept.first == given.first && row.code == record.code && row.colour == record.cMainClrName &&
           row.colourName == record.cMainClrInfo && row.size == record.cChiMa && row.pieces == record.pieces &&
           row.weight == record.weight;
  });
}

// Afterwards m_orders holds exactly the orders in orderInputs: missing ones are erased, and new
// ones are created by operator[].
void CDlgMultiBarCode::KeepOrders(const std::map<CString, OrderInputData>& orderInputs) {
  // A scan changes the tickets of one order: the rows of the others are kept as they are.
  std::erase_if(m_orders, [&](const auto& listed) { return orderInputs.count(listed.first) == 0; });
  for (const auto& [order, input] : orderInputs) {
    ListedOrder& listed = m_orders[order];
    listed.style = input.header.cKuanhao;
    listed.customer = input.header.cCusName;
    if (!RowsMatch(listed.tickets, input.tickets)) listed.tickets = RowsOf(input.tickets);
  }
}

void CDlgMultiBarCode::KeepHeader(const CDBWeavingOrderRd& header) {
  m_headerOrder = header.cWeaveOrder;
  m_headerStyle = header.cKuanhao;
  m_headerCustomer = header.cCusName;
}

// Each row is put in front, so a scan list of A, B, C shows C, B, A. With only the current order
// shown, the rows come from a map sorted by code, so the highest code is on top rather than the
// latest scan.
void CDlgMultiBarCode::RebuildTicketRows() {
  std::vector<ScanTicketRow> rows;
  const auto add = [&rows](const ScanTicketRow& row) {
    if (IsCountEntryKey(row.code)) return;
    rows.insert(rows.begin(), row);
  };
  if (m_bShowCurRecord) {
    for (const auto& [code, row] : m_currentTickets) add(row);
  } else {
    // The current order reads m_currentTickets, the others m_orders. A code whose order or ticket
    // is not held there gets no row.
    for (const auto& [code, order] : m_scanList) {
      const RowsByCode* tickets = nullptr;
      if (order == m_currentOrder) {
        tickets = &m_currentTickets;
      } else if (auto listed = m_orders.find(order); listed != m_orders.end()) {
        tickets = &listed->second.tickets;
      }
      if (!tickets) continue;
      if (auto found = tickets->find(code); found != tickets->end()) add(found->second);
    }
  }
  ReplaceRows(std::move(rows));
}

// Sums the rows now in the ticket list, so the result depends on what was last built or added. A
// row counts only if its code was scanned for the current order and both colour fields and the
// size match; two such rows of 12 and 8 pieces give 20.
int CDlgMultiBarCode::CountPieces(const CString&, const CString& colour, const CString& colourName,
                                  const CString& size) const {
  std::set<CString> codes;
  for (const auto& [code, order] : m_scanList)
    if (order == m_currentOrder) codes.insert(code);
  int pieces = 0;
  for (const ScanTicketRow& row : TicketRows())
    if (codes.count(row.code) && row.colour == colour && row.colourName == colourName && row.size == size)
      pieces += row.pieces;
  return pieces;
}

void CDlgMultiBarCode::SetData(const std::vector<std::pair<CString, CString>>& scanList,
                               const std::map<CString, OrderScanTotals>& scanTotals, const TicketMap& currentTickets,
                               const std::map<CString, OrderInputData>& orderInputs, const CDBWeavingOrderRd& header) {
  // The list grows by a code at each scan: only the codes after the kept ones are copied.
  const bool grown =
      m_scanList.size() <= scanList.size() && std::equal(m_scanList.begin(), m_scanList.end(), scanList.begin());
  // With A, B kept, a given A, B, C only appends C, while A, C differs at the second entry and is
  // copied whole. The size test comes first so that std::equal cannot run past the end of a
  // shorter new list.
  if (grown)
    m_scanList.insert(m_scanList.end(), scanList.begin() + static_cast<std::ptrdiff_t>(m_scanList.size()),
                      scanList.end());
  else
    m_scanList = scanList;
  m_scanTotals = scanTotals;
  if (!RowsMatch(m_currentTickets, currentTickets)) m_currentTickets = RowsOf(currentTickets);
  KeepOrders(orderInputs);
  KeepHeader(header);
  std::vector<ScanOrderRow> rows;
  for (const CString& order : OrdersInScanOrder(m_scanList)) {
    ScanOrderRow& row = rows.emplace_back();
    row.order = order;
    // An order without input data takes its style and customer from the header if the header is
    // for that order, ignoring case; otherwise both stay blank.
    if (auto listed = m_orders.find(order); listed != m_orders.end()) {
      row.style = listed->second.style;
      row.customer = listed->second.customer;
    } else if (order.CompareNoCase(m_headerOrder) == 0) {
      row.style = m_headerStyle;
      row.customer = m_headerCustomer;
    }
    // An order without totals still gets its row, with default values.
    const OrderScanTotals totals = m_scanTotals.count(order) ? m_scanTotals.at(order) : OrderScanTotals{};
    row.scanned = totals.InputPiece;
    row.total = totals.nTotalQuantity;
    row.unsent = totals.UnReceipt;
    row.weight = totals.nTotalWeight;
  }
  ShowOrderRows(rows);
}

// With all orders listed, only m_currentOrder changes and the rows stay as they are. Otherwise the
// tickets are cleared first, so an order without input data shows an empty list, while the scan
// list, totals and header keep their earlier values.
void CDlgMultiBarCode::ShowOrder(const CString& order, const std::map<CString, OrderInputData>& orderInputs,
                                 const std::vector<std::pair<CString, CString>>& scanList,
                                 const std::map<CString, OrderScanTotals>& scanTotals,
                                 const CDBWeavingOrderRd& header) {
  m_currentOrder = order;
  if (!m_bShowCurRecord) return;
  m_currentTickets.clear();
  if (auto input = orderInputs.find(order); input != orderInputs.end()) {
    m_currentTickets = RowsOf(input->second.tickets);
    KeepOrders(orderInputs);
    m_scanList = scanList;
    m_scanTotals = scanTotals;
    KeepHeader(header);
  }
  RebuildTicketRows();
}
