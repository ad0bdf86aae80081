/*
 * Runs a dialog with a grid of rows to edit above a grid of earlier records. The caller hands in
 * the rows, their columns and the record list before the dialog opens; OnInitDialog builds both
 * grids from them, notes where the bottom controls stand and then calls Layout. Layout shares out
 * the client area, and runs again when the check box changes. OnOK copies the edited rows back
 * into the map that GetRecords reads.
 */
#include "DlgAddJianshu.h"

#include "DialogTemplateOnce.h"
#include "GridCtrlTableAttributeOp.h"

IMPLEMENT_DYNAMIC(CDlgAddJianshu, CGridPopUp)

namespace ui = loom::ui;

namespace {

constexpr CTableKey kRecordsTable = tablekey::XmlAddJianshuRecords;

// The template is built in code, so it must be registered before the window is created; the
// constructor sees to that.
void RegisterAddJianshuTemplate() {
  ui::RegisterDialogTemplateOnce(
      {CDlgAddJianshu::IDD,
       CString(u"追加件数"),
       440,
       290,
       ui::kPopupDialogStyle | WS_THICKFRAME,
       0,
       u"MS Shell Dlg",
       9,
       {ui::LText(u"追加原因", IDC_ADD_JIANSHU_REASON_LABEL, 5, 274, 40, 10),
        ui::EditText(IDC_ADD_JIANSHU_REASON, 48, 272, 195, 14),
        ui::CheckBox(u"显示追加记录", IDC_ADD_JIANSHU_SHOW_RECORDS, 250, 273, 70, 12),
        ui::DefPushButton(u"确定", IDOK, 325, 272, 50, 14), ui::PushButton(u"取消", IDCANCEL, 382, 272, 50, 14)}});
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgAddJianshu, CGridPopUp)
  ON_BN_CLICKED(IDC_ADD_JIANSHU_SHOW_RECORDS, &CDlgAddJianshu::OnShowRecords)
END_MESSAGE_MAP()

CDlgAddJianshu::CDlgAddJianshu(CWnd* pParent) : CGridPopUp(IDD, pParent) { RegisterAddJianshuTemplate(); }

// The panels are null when the dialog was never opened. A window that still exists is destroyed
// before its panel object goes.
CDlgAddJianshu::~CDlgAddJianshu() {
  for (auto* panel : {m_pGridEntry.get(), m_pGridRecords.get()})
    if (panel && panel->GetSafeHwnd()) panel->DestroyWindow();
}

// Call this before the dialog opens: OnInitDialog hands both copies to the grid once, and a later
// call would not change what the grid shows.
void CDlgAddJianshu::SetRecordsAndTableAttri(const GridTableMap& rows, const tag_GridCtrl_TableAtrri& attr) {
  m_entryAttr = attr;
  m_mapEntryRows = rows;
}

void CDlgAddJianshu::GetRecords(GridTableMap& rows) const { rows = m_mapEntryRows; }

void CDlgAddJianshu::DoDataExchange(CDataExchange* pDX) {
  CGridPopUp::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, IDC_ADD_JIANSHU_SHOW_RECORDS, m_checkShowRecords);
}

BOOL CDlgAddJianshu::OnInitDialog() {
  CGridPopUp::OnInitDialog();
  RegisterCtrlDefValue(IDC_ADD_JIANSHU_SHOW_RECORDS, u"0");
  // Layout goes by this flag, so it must be set before the call at the end.
  m_nShowRecords = m_checkShowRecords.GetCheck() == BST_CHECKED ? 1 : 0;
  m_mapRecordRows.clear();
  if (m_pRecordsList != nullptr) {
    // The key counts only the records found, so a null entry leaves no gap: a record, a null and a
    // record get the keys 0 and 1.
    int key = 0;
    for (int i = 0; i < static_cast<int>(m_pRecordsList->GetCount()); ++i)
      if (const CDBAddJianshuRecords* record = m_pRecordsList->GetAtIndex(i))
        m_mapRecordRows[key++] = record->ToTableRow();
  }
  m_pGridEntry = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGridEntry->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGridEntry->m_bContextMenu = FALSE;
  m_pGridEntry->SetTableAttrAndData(m_entryAttr, m_mapEntryRows, HDF_CENTER);
  m_pGridEntry->RefreshGrid(TRUE);

  tag_GridCtrl_TableAtrri records;
  // The records grid takes its columns from the attributes kept under its table key, while the
  // entry grid uses those the caller handed in.
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(kRecordsTable, records);
  m_pGridRecords = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGridRecords->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGridRecords->SetWindowText(u"追加件数记录");
  m_pGridRecords->SetTableConfigName(kRecordsTable);
  m_pGridRecords->SetTableAttrAndData(records, m_mapRecordRows, HDF_CENTER);
  m_pGridRecords->RefreshGrid(TRUE);

  CRect client;
  GetClientRect(&client);
  for (const auto& [id, right] : {std::pair{IDC_ADD_JIANSHU_REASON_LABEL, false},
                                  {IDC_ADD_JIANSHU_REASON, false},
                                  {IDC_ADD_JIANSHU_SHOW_RECORDS, true},
                                  {static_cast<UINT>(IDOK), true},
                                  {static_cast<UINT>(IDCANCEL), true}}) {
    CWnd* control = GetDlgItem(static_cast<int>(id));
    if (!control) continue;
    CRect place;
    control->GetWindowRect(&place);
    ScreenToClient(&place);
    // Both distances run to the control's top left corner and are taken before the Layout call
    // below moves anything. In a client area of 700 by 500, a right-hand control at (600, 470) is
    // kept as (100, 30); at a width of 900 it then goes to x = 800.
    m_anchors.push_back({id, right, CPoint(right ? client.right - place.left : place.left, client.bottom - place.top)});
  }
  Layout();
  return TRUE;
}

void CDlgAddJianshu::Layout() {
  // Layout is public and overrides the base class's, so it may be called before OnInitDialog has
  // made the grids; it then does nothing.
  if (!m_pGridEntry || !m_pGridEntry->GetSafeHwnd() || !m_pGridRecords || !m_pGridRecords->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  // The grids and buttons follow the client area: nothing to scroll.
  if (GetDisplaySize() != client.Size()) SetDisplaySize(client.Width(), client.Height());
  const int width = client.Width(), height = client.Height();
  if (m_nShowRecords) {
    // The entry grid gets two thirds and the records one. At a height of 335, h is 100: the entry
    // grid takes 0 to 200, the records 203 to 303, and 32 pixels stay free for the bottom
    // controls.
    const int h = (height - 35) / 3;
    m_pGridEntry->SetWindowPos(nullptr, 1, 0, width - 2, 2 * h, SWP_NOZORDER | SWP_SHOWWINDOW);
    m_pGridRecords->SetWindowPos(nullptr, 1, 2 * h + 3, width - 2, h, SWP_NOZORDER | SWP_SHOWWINDOW);
  } else {
    m_pGridEntry->SetWindowPos(nullptr, 1, 0, width - 2, height - 33, SWP_NOZORDER | SWP_SHOWWINDOW);
    // The records grid is only hidden and keeps its rows; SWP_SHOWWINDOW above brings it back.
    m_pGridRecords->ShowWindow(SW_HIDE);
  }
  AnchorBottomControls();
}

void CDlgAddJianshu::AnchorBottomControls() {
  CRect client;
  GetClientRect(&client);
  for (const Anchor& anchor : m_anchors)
    if (CWnd* control = GetDlgItem(static_cast<int>(anchor.id))) {
      // A right-hand control keeps its distance from the right edge, the others their x; the
      // vertical distance is from the bottom for all.
      const int x = anchor.right ? client.right - anchor.offset.x : anchor.offset.x;
      control->SetWindowPos(nullptr, x, client.bottom - anchor.offset.y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    }
}

void CDlgAddJianshu::OnShowRecords() {
  m_nShowRecords = m_checkShowRecords.GetCheck() == BST_CHECKED ? 1 : 0;
  Layout();
}

void CDlgAddJianshu::OnOK() {
  // The rows and the reason are read while the dialog's windows still exist, before the base class
  // ends the dialog.
  if (m_pGridEntry) m_pGridEntry->GetTableData(m_mapEntryRows);
  GetDlgItemText(IDC_ADD_JIANSHU_REASON, m_strReason);
  CGridPopUp::OnOK();
}

void CDlgAddJianshu::OnCancel() {
  // The map has held the caller's rows since they were handed in; without clearing it, GetRecords
  // would return them after Cancel as if they had been accepted.
  m_mapEntryRows.clear();
  CGridPopUp::OnCancel();
}
