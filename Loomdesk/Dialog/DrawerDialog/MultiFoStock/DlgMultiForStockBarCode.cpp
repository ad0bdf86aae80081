#include "DlgMultiForStockBarCode.h"

#include <glog/logging.h>

#include "DialogTemplateOnce.h"

IMPLEMENT_DYNAMIC(CDlgMultiForStockBarCode, CTabDialog)

namespace {

constexpr UINT kBoxes[] = {IDC_STOCK_SCAN_AS_PACKAGE, IDC_STOCK_SCAN_WEIGHT, IDC_STOCK_SCAN_CUR_ORDER};

int IndexOfBox(UINT id) {
  for (int i = 0; i < 3; ++i)
    if (kBoxes[i] == id) return i;
  return -1;
}

void RegisterPaneTemplate() {
  using namespace loom::ui;
  std::vector<DialogControl> controls = {CheckBox(u"扫烟治按包", IDC_STOCK_SCAN_AS_PACKAGE, 3, 6, 62, 10),
                                         CheckBox(u"扫码后称重", IDC_STOCK_SCAN_WEIGHT, 71, 6, 62, 10),
                                         CheckBox(u"当前加工单", IDC_STOCK_SCAN_CUR_ORDER, 139, 6, 62, 10)};
  RegisterDialogTemplateOnce({CDlgMultiForStockBarCode::IDD, CString(), 276, 200, kChildDialogStyle, 0, u"MS Shell Dlg",
                              9, std::move(controls)});
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgMultiForStockBarCode, CTabDialog)
  ON_WM_CLOSE()
  ON_WM_CHAR()
  ON_WM_TIMER()
  ON_CONTROL_RANGE(BN_CLICKED, IDC_STOCK_SCAN_AS_PACKAGE, IDC_STOCK_SCAN_WEIGHT, &CDlgMultiForStockBarCode::OnCheckBox)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_STOCK_SCAN_CUR_ORDER, IDC_STOCK_SCAN_CUR_ORDER,
                   &CDlgMultiForStockBarCode::OnCheckBox)
END_MESSAGE_MAP()

CDlgMultiForStockBarCode::CDlgMultiForStockBarCode(CWnd* pParent)
    : CTabDialog(IDD, pParent), CMultiForStockLogic(this) {
  RegisterPaneTemplate();
}

CDlgMultiForStockBarCode::~CDlgMultiForStockBarCode() = default;

void CDlgMultiForStockBarCode::OnScanInput(const CString& text) {
  if (m_fnOnScan) m_fnOnScan(text, 1, 0);
}

BOOL CDlgMultiForStockBarCode::OnInitDialog() {
  CTabDialog::OnInitDialog();
  ApplyChecks();
  return TRUE;
}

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
}

void CDlgMultiForStockBarCode::OnClose() {
  if (m_fnOnClose) m_fnOnClose();
  CTabDialog::OnClose();
}

void CDlgMultiForStockBarCode::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  OnScanKey(nChar == VK_RETURN ? CString(u"\r") : CString(static_cast<char16_t>(nChar)));
  CTabDialog::OnChar(nChar, nRepCnt, nFlags);
}

void CDlgMultiForStockBarCode::OnTimer(UINT_PTR nIDEvent) {
  OnScanTimer(static_cast<UINT>(nIDEvent));
  CTabDialog::OnTimer(nIDEvent);
}

void CDlgMultiForStockBarCode::AddTicketRow(const ScannedTicket& ticket) { m_rows.insert(m_rows.begin(), ticket); }

void CDlgMultiForStockBarCode::RemoveTicketRow(const CString& code) {
  const CString key = ScanRecords::Key(code);
  std::erase_if(m_rows, [&](const ScannedTicket& row) { return ScanRecords::Key(row.code) == key; });
}

void CDlgMultiForStockBarCode::SetScanData(const ScanRecords& records, const CDBWeavingOrderRd& order) {
  m_counters = records.Counters();
  m_nScannedTotal = records.TotalPieces();
  m_strCurOrder = order.cWeaveOrder;
}
