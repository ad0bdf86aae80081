/*
 * Turns key messages into scans and shows the resulting tickets and order counters. Keys caught in
 * PreTranslateMessage are collected or taken from the edit, and a whole scan leaves through
 * OnScanInput and m_fnOnScan. The results come back by AddTicketRow, RemoveTicketRow and
 * SetScanData, which stores copies of the records. RebuildFromRecords draws on those copies, so it
 * lists what the last SetScanData call brought.
 */
#include "DlgMultiForStockBarCode.h"

#include <glog/logging.h>

#include "TableKeys.h"

IMPLEMENT_DYNAMIC(CDlgMultiForStockBarCode, CScanTicketPane)

namespace {

// The position in this array is also the index into m_checks: 0 for package, 1 for weight, 2 for
// the current order.
constexpr UINT kBoxes[] = {IDC_STOCK_SCAN_AS_PACKAGE, IDC_STOCK_SCAN_WEIGHT, IDC_STOCK_SCAN_CUR_ORDER};

int IndexOfBox(UINT id) {
  for (int i = 0; i < 3; ++i)
    if (kBoxes[i] == id) return i;
  return -1;
}

// The pane's look: an ID column, the footer's caption in full, an unsaved bar brought into its
// range and room under the order panel.
constexpr ScanPaneShape kStockScanShape{
    .lineIdColumn = true, .footerCaption = true, .fitSavedBar = true, .orderPanelTrim = 25, .sizeCursor = true};

ScanTicketRow RowOf(const ScannedTicket& ticket) {
  return ScanTicketRow{ticket.code,   ticket.mainName, ticket.mainInfo, ticket.size,
                       ticket.pieces, ticket.weight,   ticket.lineId};
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgMultiForStockBarCode, CScanTicketPane)
  ON_WM_TIMER()
  ON_CONTROL_RANGE(BN_CLICKED, IDC_STOCK_SCAN_AS_PACKAGE, IDC_STOCK_SCAN_WEIGHT, &CDlgMultiForStockBarCode::OnCheckBox)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_STOCK_SCAN_CUR_ORDER, IDC_STOCK_SCAN_CUR_ORDER,
                   &CDlgMultiForStockBarCode::OnCheckBox)
END_MESSAGE_MAP()

CDlgMultiForStockBarCode::CDlgMultiForStockBarCode(CWnd* pParent)
    : CScanTicketPane(kStockScanShape, pParent), CMultiForStockLogic(this) {}

CDlgMultiForStockBarCode::~CDlgMultiForStockBarCode() = default;

BOOL CDlgMultiForStockBarCode::OnInitDialog() {
  CScanTicketPane::OnInitDialog();
  // The label box of the send/receive list has no use here.
  if (CWnd* labels = GetDlgItem(IDC_BARCODE_PRINT_LABELS)) labels->ShowWindow(SW_HIDE);
  ApplyChecks();
  return TRUE;
}

const CTableKey* CDlgMultiForStockBarCode::OrderPanelKey() const {
  // Static, because the caller receives a pointer into the array.
  static const CTableKey kKeys[] = {tablekey::XML_MultiBarCode_RK, tablekey::XML_MultiBarCode_CK,
                                    tablekey::XML_MultiBarCode_FH, tablekey::XML_MultiBarCode_TH};
  // Another kind has no key and so no default layout.
  return m_nKind >= 0 && m_nKind < 4 ? &kKeys[m_nKind] : nullptr;
}

// ---- scans ---------------------------------------------------------------------------------------

BOOL CDlgMultiForStockBarCode::PreTranslateMessage(MSG* pMsg) {
  // Sees the messages before the focused control does. Enter ends a scan and is consumed here, so
  // it does not also press the dialog's default button. Printable characters are collected but
  // still passed on, so an edit with the focus shows them too.
  CWnd* edit = GetSafeHwnd() ? GetDlgItem(IDC_STOCK_SCAN_EDIT) : nullptr;
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
    if (edit && pMsg->hwnd == edit->m_hWnd) {
      // Typed into the edit: its text is the scan; the keys collected meanwhile are not.
      CString text;
      edit->GetWindowText(text);
      if (!text.IsEmpty()) {
        edit->SetWindowText(CString());
        // Run by hand before the edit's text is handed on, so that the collected keys are dealt
        // with first.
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
  return CScanTicketPane::PreTranslateMessage(pMsg);
}

void CDlgMultiForStockBarCode::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kScanTimer) {
    OnScanTimer(kScanTimer);
    return;
  }
  CScanTicketPane::OnTimer(nIDEvent);
}

void CDlgMultiForStockBarCode::OnScanInput(const CString& text) {
  if (DropWhileOrderPanelEdits(text)) return;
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
  // Before the window exists the states stay in m_checks only; OnInitDialog calls this again to
  // tick the boxes.
  if (!GetSafeHwnd()) return;
  for (int i = 0; i < 3; ++i) CheckDlgButton(static_cast<int>(kBoxes[i]), m_checks[i] ? BST_CHECKED : BST_UNCHECKED);
}

// Answers from the box itself once the window exists and from the stored state before that; an id
// that is none of the three boxes gives FALSE.
BOOL CDlgMultiForStockBarCode::IsChecked(UINT id) const {
  const int index = IndexOfBox(id);
  if (index < 0) return FALSE;
  if (GetSafeHwnd()) return IsDlgButtonChecked(static_cast<int>(id)) == BST_CHECKED;
  return m_checks[index];
}

// The new state is stored first and then reported with SendMessage, which returns only after the
// receiver has handled the click. The receiver can therefore ask IsChecked and get the new state,
// and the ticket list is rebuilt after it has reacted.
void CDlgMultiForStockBarCode::OnCheckBox(UINT id) {
  const int index = IndexOfBox(id);
  if (index < 0) return;
  m_checks[index] = IsDlgButtonChecked(static_cast<int>(id)) == BST_CHECKED;
  if (m_pReport && m_pReport->GetSafeHwnd()) m_pReport->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  if (id == IDC_STOCK_SCAN_CUR_ORDER) RebuildFromRecords();
}

// ---- the ticket list -------------------------------------------------------------------------

void CDlgMultiForStockBarCode::AddTicketRow(const ScannedTicket& ticket, BOOL updateTotals) {
  InsertTopRow(RowOf(ticket), updateTotals);
}

// Both codes are compared through ScanRecords::Key. Removing the rows leaves the display and the
// footer as they were, so both are renewed afterwards.
void CDlgMultiForStockBarCode::RemoveTicketRow(const CString& code) {
  const CString key = ScanRecords::Key(code);
  RemoveRowsIf([&](const ScanTicketRow& row) { return ScanRecords::Key(row.code) == key; });
  ShowRows();
  RecountFooter();
}

void CDlgMultiForStockBarCode::ClearScanList() { ReplaceRows({}); }

// Each ticket is put in front of the previous ones, which reverses the map's ascending order:
// codes A1, A2, A3 are listed as A3, A2, A1.
void CDlgMultiForStockBarCode::RebuildFromRecords() {
  std::vector<ScanTicketRow> rows;
  if (m_checks[2])
    for (const auto& [code, ticket] : m_tickets) rows.insert(rows.begin(), RowOf(ticket));
  ReplaceRows(std::move(rows));
}

void CDlgMultiForStockBarCode::OnDeleteTicket(const ScanTicketRow& row) {
  if (m_fnOnDelete) m_fnOnDelete(row.lineId, row.code);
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
  std::vector<ScanOrderRow> rows;
  for (const CString& of : OrdersInScanOrder(m_codeOrders)) {
    ScanOrderRow& row = rows.emplace_back();
    row.order = of;
    // The style recorded with the scans comes first; the current order's style is used only for
    // its own row when the records know none.
    if (const auto known = m_styles.find(of); known != m_styles.end())
      row.style = known->second;
    else if (of.CompareNoCase(m_strCurOrder) == 0)
      row.style = m_strCurStyle;
    row.customer = m_strCurCustomer;
    // Indexing with an order that has no counters adds a default entry to m_counters, which
    // OrderCounters then returns as well.
    const OrderScanCounters counters = m_counters[of];
    row.scanned = counters.scanned;
    row.total = counters.total;
    row.unsent = counters.unsent;
    row.weight = counters.weight;
  }
  ShowOrderRows(rows);
}
