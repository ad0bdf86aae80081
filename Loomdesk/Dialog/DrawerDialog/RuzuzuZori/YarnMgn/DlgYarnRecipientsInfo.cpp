/*
 * Shows, for one order and ticket, how much yarn of each colour is needed, drawn, in stock and
 * still undrawn. ShowForOrder drives it: it writes the header line, requests the needs, has
 * YarnDrawnRows turn them into table rows and hands these to the grid. The grid is a child window
 * built in OnInitDialog, so the dialog must have been created before ShowForOrder is called.
 * Closing is reported to the owner through m_fnClose.
 */
#include "DlgYarnRecipientsInfo.h"

#include "DBYarnRecipientsNeed.h"
#include "Decimal.h"
#include "DialogTemplate.h"
#include "DlgBCGGrid.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "TableKeys.h"

IMPLEMENT_DYNAMIC(CDlgYarnRecipientsInfo, CGridPopUp)

namespace ui = loom::ui;

namespace {

constexpr int kDrawnHeaderHeight = 35;

// Rounds to the fixed number of weight places, so all weight columns show the same precision.
CString DrawnKg(double value) { return Decimal::FromDouble(value, Decimal::kWeightPlaces).ToCString(); }

}  // namespace

// Builds one row per need, in the order received; order and ticket are repeated on each row. No
// needs give an empty table.
GridTableMap YarnDrawnRows(const CString& order, const CString& barcode,
                           const std::vector<CYarnRecipientsNeed>& needs) {
  GridTableMap rows;
  for (const CYarnRecipientsNeed& need : needs) {
    GridRowMap row;
    GridRowSetCell(row, u"cWeaveOrder", order);
    GridRowSetCell(row, u"cBarcode", barcode);
    GridRowSetCell(row, u"cColorName", need.cColorName);
    GridRowSetCell(row, u"cColorInfo", need.cColorInfo);
    GridRowSetCell(row, u"fWeightBarcode", DrawnKg(need.fWeightBarcode), 4);
    GridRowSetCell(row, u"fWeightRecipients", DrawnKg(need.fWeightRecipients), 4);
    GridRowSetCell(row, u"fStockWeight", DrawnKg(need.fStockWeight), 4);
    GridRowSetCell(row, u"fWeightAll", DrawnKg(need.fWeightAll), 4);
    // Undrawn is the ticket's weight less what was drawn: 12.5 less 4.2 gives 8.3, and drawing
    // more gives a negative number. The subtraction is done on decimals by adding the negated
    // units, so it agrees with the rounded figures shown beside it.
    const Decimal undrawn =
        Decimal::FromDouble(need.fWeightBarcode, Decimal::kWeightPlaces)
            .Plus(Decimal(-Decimal::FromDouble(need.fWeightRecipients, Decimal::kWeightPlaces).Units(),
                          Decimal::kWeightPlaces));
    GridRowSetCell(row, u"fUnWeightAll", undrawn.ToCString(), 4);
    // The size is taken before the row goes in, so keys run 1, 2, 3 and keep the rows in order.
    rows.emplace(static_cast<std::int64_t>(rows.size()) + 1, std::move(row));
  }
  return rows;
}

BEGIN_MESSAGE_MAP(CDlgYarnRecipientsInfo, CGridPopUp)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CDlgYarnRecipientsInfo::CDlgYarnRecipientsInfo(CWnd* pParent) : CGridPopUp(IDD, pParent) {
  // The template has to be registered under IDD before the dialog window is created from it.
  RegisterPageTemplateOnce(IDD, 317, 182, {ui::LText(u"加工单号：条码：", IDC_YARNINFO_HEADER, 0, 0, 317, 20)},
                           u"纱线领用情况", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT);
  // The place and size are written when it closes; it opens where the owner puts it.
  m_strPosName = u"CDlgYarnRecipientsInfo";
  SetPosIniFile(PageHost().m_strDlgPosIniPath, TRUE);
  SetSaveSize(TRUE);
}

CDlgYarnRecipientsInfo::~CDlgYarnRecipientsInfo() {
  // The child window is destroyed here, while the grid object still exists; the object itself is
  // freed after this body, with the members.
  if (m_grid && m_grid->GetSafeHwnd()) m_grid->DestroyWindow();
}

BOOL CDlgYarnRecipientsInfo::OnInitDialog() {
  CGridPopUp::OnInitDialog();
  // The grid must exist before Layout, which returns at once without one.
  SetUpGrid();
  Layout();
  return TRUE;
}

void CDlgYarnRecipientsInfo::SetUpGrid() {
  // A second call replaces the grid: its old window goes first, then the assignment below frees
  // the old object.
  if (m_grid && m_grid->GetSafeHwnd()) m_grid->DestroyWindow();
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XML_YARN_RECIPIENTS_INFO, attr);
  m_grid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_grid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_grid->SetWindowText(u"纱线领用情况");
  m_grid->SetTableConfigName(tablekey::XML_YARN_RECIPIENTS_INFO);
  m_grid->SetTableAttrEx(attr, 2);
  m_grid->RefreshGrid(TRUE);
  m_grid->ShowWindow(SW_SHOW);
}

// The header takes a fixed strip at the top and the grid the rest: a client area 400 high leaves
// the grid 365.
void CDlgYarnRecipientsInfo::Layout() {
  if (!m_grid || !m_grid->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  if (CWnd* header = GetDlgItem(static_cast<int>(IDC_YARNINFO_HEADER)))
    header->MoveWindow(client.left, client.top, client.Width(), kDrawnHeaderHeight);
  m_grid->MoveWindow(client.left, client.top + kDrawnHeaderHeight, client.Width(),
                     client.Height() - kDrawnHeaderHeight);
}

void CDlgYarnRecipientsInfo::OnClose() {
  // The owner is told before the base class handles the close; an unset callback is skipped.
  if (m_fnClose) m_fnClose();
  CGridPopUp::OnClose();
}

CString CDlgYarnRecipientsInfo::GetHeaderText() {
  CString text;
  GetDlgItemText(static_cast<int>(IDC_YARNINFO_HEADER), text);
  return text;
}

// Can be called again on the open window: header and rows are replaced each time.
void CDlgYarnRecipientsInfo::ShowForOrder(const CString& order, const CString& barcode) {
  m_strOrder = order;
  m_strBarcode = barcode;
  CString header;
  header.Format(u"加工单号： %s    条码：  %s", order, barcode);
  SetDlgItemText(static_cast<int>(IDC_YARNINFO_HEADER), header);
  std::vector<CYarnRecipientsNeed> needs;
  CYarnRecipientsNeed::RequestForOrder(order, barcode, needs);
  if (!m_grid) return;
  m_grid->SetTableData(YarnDrawnRows(order, barcode, needs));
  m_grid->RefreshGrid(TRUE);
}
