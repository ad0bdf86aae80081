/*
 * Runs a partner page: its buttons and grid messages lead to the book, which holds the record,
 * while m_nEditFlag tells adding (0) from editing (1). The grid panel and the input form are
 * created before the inputs are cleared and the list is loaded, because those steps work on them.
 * A save passes the required fields, ReadForm, the name checks and the request in that order, and
 * only success reloads the list and returns the page to add mode. m_pInputGrid belongs to the
 * input panel and is taken again after the panel is created or its fields are edited.
 */
#include "PartnerMgnFrame.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "AppHelpers.h"
#include "DlgInputGridBase.h"
#include "FieldSettingsReapply.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridFieldSetMgr.h"
#include "HttpHelpers.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "PageHost.h"
#include "PageMessages.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CPartnerMgnFrame, CGridPage)

namespace ui = loom::ui;

namespace {

constexpr int kPartnerTipSeconds = 2;
constexpr int kPartnerWarningLevel = 1;

// The controls get no real position here, as Layout places them. The hidden ones match the state a
// page opens in: add mode, with the voided partners not shown.
void RegisterPartnerTemplate(UINT idd) {
  RegisterPageTemplateOnce(idd, 600, 340,
                           {ui::PushButton(u"添加", IDC_PARTNER_ADD, 0, 0, 50, 14),
                            ui::PushButton(u"保存", IDC_PARTNER_SAVE, 0, 0, 50, 14).Hidden(),
                            ui::PushButton(u"修改", IDC_PARTNER_EDIT, 0, 0, 50, 14),
                            ui::PushButton(u"取消", IDC_PARTNER_CANCEL, 0, 0, 50, 14).Hidden(),
                            ui::PushButton(u"作废", IDC_PARTNER_VOID, 0, 0, 50, 14),
                            ui::PushButton(u"取消作废", IDC_PARTNER_UNVOID, 0, 0, 50, 14).Hidden(),
                            ui::PushButton(u"字段显示设置", IDC_PARTNER_FIELDS, 0, 0, 70, 14),
                            ui::CheckBox(u"显示作废", IDC_PARTNER_SHOW_VOIDED, 0, 0, 50, 14),
                            ui::LText(u"帮助视频", IDC_PARTNER_HELP, 0, 0, 40, 14).Style(SS_NOTIFY).Hidden()});
}

}  // namespace

CString PartnerRowText(const GridRowMap& row, const char16_t* key) {
  // Walks the whole row because the keys are compared without regard to case, which a plain lookup
  // in the map would not promise. The first match wins.
  for (const auto& [field, cell] : row)
    if (CString(field).CompareNoCase(key) == 0) return cell.m_strText;
  return CString();
}

BEGIN_MESSAGE_MAP(CPartnerMgnFrame, CGridPage)
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_PARTNER_ADD, &CPartnerMgnFrame::OnAdd)
  ON_BN_CLICKED(IDC_PARTNER_SAVE, &CPartnerMgnFrame::OnSave)
  ON_BN_CLICKED(IDC_PARTNER_EDIT, &CPartnerMgnFrame::OnEdit)
  ON_BN_CLICKED(IDC_PARTNER_CANCEL, &CPartnerMgnFrame::OnCancelEdit)
  ON_BN_CLICKED(IDC_PARTNER_VOID, &CPartnerMgnFrame::OnVoid)
  ON_BN_CLICKED(IDC_PARTNER_UNVOID, &CPartnerMgnFrame::OnUnvoid)
  ON_BN_CLICKED(IDC_PARTNER_FIELDS, &CPartnerMgnFrame::OnFieldSettings)
  ON_BN_CLICKED(IDC_PARTNER_SHOW_VOIDED, &CPartnerMgnFrame::OnShowVoided)
  ON_MESSAGE(UM_GRID_DBLCLK, &CPartnerMgnFrame::OnGridDblClk)
  ON_MESSAGE(UM_GRID_FIELDSET_CHANGED, &CPartnerMgnFrame::OnGridStyleChanged)
  ON_MESSAGE(UM_FIELD_SETTINGS_CHANGED, &CPartnerMgnFrame::OnFieldSetChanged)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_BEGININPLACEEDIT, &CPartnerMgnFrame::OnBeginInplaceEdit)
END_MESSAGE_MAP()

CPartnerMgnFrame::CPartnerMgnFrame(const PartnerPageTraits& traits, std::unique_ptr<CPartnerBook> book, CWnd* pParent)
    : CGridPage(traits.idd, pParent), m_spec(traits), m_book(std::move(book)) {
  // The template has to be registered before the dialog window is created from it, so the
  // constructor does it.
  RegisterPartnerTemplate(traits.idd);
  m_bKeepCtrlValues = FALSE;
}

CPartnerMgnFrame::~CPartnerMgnFrame() = default;

void CPartnerMgnFrame::DoDataExchange(CDataExchange* pDX) {
  CGridPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PARTNER_SHOW_VOIDED, m_checkShowVoided);
  // The template always contains the help control, hidden. It is bound, shown and placed only on
  // pages whose traits ask for it.
  if (m_spec.helpLink) DDX_Control(pDX, IDC_PARTNER_HELP, m_linkHelp);
}

BOOL CPartnerMgnFrame::OnInitDialog() {
  CGridPage::OnInitDialog();
  m_checkShowVoided.SetCheck(BST_UNCHECKED);
  CreateGridPanel();
  CreateInputPanel();
  ClearInputs();
  LoadList();
  const auto& user = PageHost().m_currentUser;
  if (CWnd* edit = GetDlgItem(IDC_PARTNER_EDIT)) edit->EnableWindow(user.HasPermission(m_spec.editRight));
  // Both buttons take the same right, since the check box later swaps one for the other without
  // looking at rights again.
  for (const UINT id : {IDC_PARTNER_VOID, IDC_PARTNER_UNVOID})
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(user.HasPermission(m_spec.voidRight));
  if (m_spec.helpLink) {
    SetHyperlinkStyle(m_linkHelp, u"帮助视频");
    m_linkHelp.SetURL(m_strHelpVideo);
    m_linkHelp.ShowWindow(SW_SHOW);
  }
  Layout();
  return TRUE;
}

void CPartnerMgnFrame::OnDestroy() {
  // The panels go with the page's window: the window system may still walk the children.
  if (m_pGridPanel && m_pGridPanel->GetSafeHwnd()) m_pGridPanel->DestroyWindow();
  if (m_pInputPanel && m_pInputPanel->GetSafeHwnd()) m_pInputPanel->DestroyWindow();
  // The input grid went with its panel, so the pointer is cleared and the handlers that test it do
  // nothing from here on.
  m_pInputGrid = nullptr;
  CGridPage::OnDestroy();
}

void CPartnerMgnFrame::CreateGridPanel() {
  CGridFieldSetMgr::GetGridFieldSetCache()->ApplyToTable(m_spec.fieldTable, m_spec.tableKey, nullptr);
  tag_GridCtrl_TableAtrri attr;
  // A style that cannot be loaded only brings up a tip; the panel is still built, with the
  // attributes as they stand.
  if (!CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(m_spec.tableKey, attr)) ShowRedTip(u"加载表格样式失败！");
  // An earlier panel's window is destroyed while its object still exists, before the assignment
  // below deletes that object.
  if (m_pGridPanel && m_pGridPanel->GetSafeHwnd()) m_pGridPanel->DestroyWindow();
  m_pGridPanel = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGridPanel->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGridPanel->SetTableConfigName(m_spec.tableKey);
  m_pGridPanel->SetTableAttr(attr, 2);
  m_pGridPanel->ShowWindow(SW_SHOW);
}

void CPartnerMgnFrame::CreateInputPanel() {
  if (m_pInputPanel && m_pInputPanel->GetSafeHwnd()) m_pInputPanel->DestroyWindow();
  m_pInputPanel = std::make_unique<CDlgInputGridBase>(nullptr);
  // The kind is set before Create, so the form already has it while its window is being made.
  m_pInputPanel->m_nKind = m_spec.fieldTable;
  m_pInputPanel->Create(CDlgInputGridBase::IDD, this);
  m_pInputPanel->ShowWindow(SW_SHOW);
  m_pInputGrid = m_pInputPanel->m_pGrid;
}

// Save shares the place of Add, Cancel that of Edit and restore that of void, because one of each
// pair is shown at a time. In a client area of 1000 by 700, the form is 685 high and the grid
// starts at 220, 40 with a width of 775; with a bottom margin of 10 it is 650 high. The max calls
// keep sizes from going negative in a small window.
void CPartnerMgnFrame::Layout() {
  CRect client;
  GetClientRect(&client);
  const int w = client.Width();
  const int h = client.Height();
  if (m_pInputPanel && m_pInputPanel->GetSafeHwnd()) m_pInputPanel->MoveWindow(5, 5, 210, std::max(0, h - 15));
  struct Place {
    UINT id;
    int x, width;
  } places[] = {{IDC_PARTNER_ADD, 225, 80},     {IDC_PARTNER_SAVE, 225, 80},       {IDC_PARTNER_EDIT, 315, 80},
                {IDC_PARTNER_CANCEL, 315, 80},  {IDC_PARTNER_VOID, 405, 80},       {IDC_PARTNER_UNVOID, 405, 80},
                {IDC_PARTNER_FIELDS, 495, 120}, {IDC_PARTNER_SHOW_VOIDED, 625, 80}};
  for (const Place& place : places)
    if (CWnd* control = GetDlgItem(static_cast<int>(place.id))) control->MoveWindow(place.x, 5, place.width, 25);
  // The link keeps to the right edge but not left of 705, where the check box ends (625 + 80).
  if (m_spec.helpLink && m_linkHelp.GetSafeHwnd()) m_linkHelp.MoveWindow(std::max(705, w - 60), 5, 60, 25);
  if (m_pGridPanel && m_pGridPanel->GetSafeHwnd())
    m_pGridPanel->MoveWindow(220, 40, std::max(0, w - 220 - 5), std::max(0, h - 40 - m_spec.gridBottomMargin));
}

void CPartnerMgnFrame::Show(UINT id, bool shown) {
  if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

// Before the check box has its window the answer is false, the same as unticked.
bool CPartnerMgnFrame::ShowsVoided() {
  return m_checkShowVoided.GetSafeHwnd() && m_checkShowVoided.GetCheck() == BST_CHECKED;
}

void CPartnerMgnFrame::LoadList() {
  if (!m_pGridPanel || !m_pGridPanel->GetSafeHwnd()) return;
  // No return stands between showing and hiding the loading dialog, so it also goes away when the
  // request fails.
  ShowLoadingDialog(1);
  GridTableMap rows;
  // A failed request leaves the rows as they are shown.
  if (m_book->LoadRows(rows, ShowsVoided() ? 1 : 0)) {
    m_pGridPanel->SetTableData(std::move(rows));
    m_pGridPanel->RefreshGrid(TRUE);
  }
  HideLoadingDialog();
}

// Besides emptying the form this puts the page back in add mode, so a following save adds a
// partner. The buttons are not touched; ResetButtons does that.
void CPartnerMgnFrame::ClearInputs() {
  if (m_pInputGrid) m_book->ClearInputs(m_pInputGrid);
  m_nEditFlag = 0;
}

void CPartnerMgnFrame::ResetButtons() {
  Show(IDC_PARTNER_ADD, true);
  Show(IDC_PARTNER_EDIT, true);
  Show(IDC_PARTNER_SAVE, false);
  Show(IDC_PARTNER_CANCEL, false);
}

// Nothing is sent yet: Save takes the place of Add and the name cell is opened for typing. A form
// without the name row gets no further than the buttons.
void CPartnerMgnFrame::OnAdd() {
  Show(IDC_PARTNER_ADD, false);
  Show(IDC_PARTNER_SAVE, true);
  CBCGPGridRow* row = FindInputGridRow(m_pInputGrid, m_book->NameField());
  if (!row) return;
  m_pInputGrid->SetFocus();
  m_pInputGrid->SetCurSel(CBCGPGridItemID(row->GetRowId(), 1));
  m_pInputGrid->EnsureVisible(row);
  CBCGPGridItem* value = row->GetItem(1);
  CPoint centre = value ? value->GetRect().CenterPoint() : CPoint();
  m_pInputGrid->EditItem(row, &centre);
}

void CPartnerMgnFrame::OnEdit() {
  GridRowMap row;
  // The selection is tested before its data is asked for, and each failure ends in the same tip.
  if (!m_pGridPanel || m_pGridPanel->GetCurSelRowId() < 0 || !m_pGridPanel->GetCurSelRowData(row)) {
    ShowRedTip(u"请选中一行！");
    return;
  }
  // The book is asked before anything changes, so a refused row leaves the form, the mode and the
  // buttons as they were.
  if (const char16_t* refusal = m_book->RefuseEdit(row)) {
    ShowRedTip(refusal);
    return;
  }
  m_book->BeginEdit(row, m_pInputGrid);
  m_nEditFlag = 1;
  Show(IDC_PARTNER_ADD, false);
  Show(IDC_PARTNER_SAVE, true);
  Show(IDC_PARTNER_EDIT, false);
  Show(IDC_PARTNER_CANCEL, true);
}

void CPartnerMgnFrame::OnSave() {
  if (!m_pInputPanel || !m_pInputGrid) return;
  if (!CheckRequiredFields(m_pInputPanel->m_fieldSets, m_pInputGrid)) return;
  // The mode is taken once, before ClearInputs resets the flag, and the same answer goes to
  // ReadForm, NameTaken and Save.
  const bool adding = m_nEditFlag == 0;
  CString name = m_book->ReadForm(m_pInputGrid, adding);
  // A name of blanks only becomes empty here and is refused like a missing one.
  name.Trim();
  if (name.IsEmpty()) {
    ShowRedTip(m_spec.emptyNameTip);
    return;
  }
  if (const char16_t* taken = m_book->NameTaken(adding)) {
    ShowRedTip(taken);
    return;
  }
  // After a failed request the form, the mode and the buttons stay, so the user can correct the
  // input and save again.
  if (!m_book->Save(adding)) {
    ShowTipPopup(u"保存失败！" + HttpLastFailureReason(), kPartnerWarningLevel, kPartnerTipSeconds);
    return;
  }
  LoadList();
  ShowBlueTip(u"保存成功！");
  ClearInputs();
  ResetButtons();
}

void CPartnerMgnFrame::OnCancelEdit() {
  ClearInputs();
  ResetButtons();
}

void CPartnerMgnFrame::OnVoid() { SetInvalid(1); }

void CPartnerMgnFrame::OnUnvoid() { SetInvalid(0); }

// Voiding and restoring differ only in the flag and the texts. Ticked rows take precedence over
// the selected one, which is stored under its own row key so that the removal at the end works
// alike for both.
void CPartnerMgnFrame::SetInvalid(int flag) {
  if (!m_pGridPanel) return;
  GridTableMap checked;
  m_pGridPanel->GetCheckedRowsData(checked);
  if (checked.empty()) {
    // Without ticks the selected row counts.
    GridRowMap selected;
    const int key = m_pGridPanel->GetCurSelRowId();
    if (key >= 0 && m_pGridPanel->GetCurSelRowData(selected)) checked[key] = selected;
  }
  if (checked.empty()) {
    ShowRedTip(u"请选中一行！");
    return;
  }
  if (ShowPromptBox(flag ? u"确定作废选中行？" : u"确定取消作废选中行？", MB_OKCANCEL) != IDOK) return;
  // One refused row stops the whole request, before anything is sent.
  if (const char16_t* refusal = m_book->RefuseSetInvalid(checked, flag)) {
    ShowRedTip(refusal);
    return;
  }
  if (!m_book->SetInvalid(checked, flag)) {
    ShowTipPopup(flag ? u"作废失败！" : u"取消作废失败！", kPartnerWarningLevel, kPartnerTipSeconds);
    return;
  }
  // The rows left are the panel's own, handed back without a copy.
  GridTableMap rows = m_pGridPanel->TakeTableData();
  // The grid lists either voided or valid partners, so a changed row no longer belongs in it and
  // is dropped without a new fetch. With rows 3, 5 and 8 shown and 5 ticked, 3 and 8 remain.
  for (const auto& [key, row] : checked) rows.erase(key);
  m_pGridPanel->SetTableData(std::move(rows));
  m_pGridPanel->RefreshGrid(TRUE);
  ShowBlueTip(flag ? u"作废成功！" : u"取消作废成功！");
  ClearInputs();
}

// Ticking the box lists the voided partners instead of the valid ones, not along with them. The
// button shown is therefore the one that fits every listed row: restore when ticked, void
// otherwise.
void CPartnerMgnFrame::OnShowVoided() {
  ClearInputs();
  LoadList();
  const bool voided = ShowsVoided();
  Show(IDC_PARTNER_UNVOID, voided);
  Show(IDC_PARTNER_VOID, !voided);
}

void CPartnerMgnFrame::OnFieldSettings() {
  if (!m_pInputPanel || !m_pInputPanel->EditFieldSettings()) return;
  // Editing the fields may give the panel another grid, so the pointer is taken again before
  // ClearInputs uses it.
  m_pInputGrid = m_pInputPanel->m_pGrid;
  ClearInputs();
  if (m_pGridPanel) LoadGridWithTableStyle(CString(m_spec.tableKey), m_pGridPanel.get(), FALSE);
}

LRESULT CPartnerMgnFrame::OnGridDblClk(WPARAM, LPARAM lParam) {
  const auto* hit = reinterpret_cast<const GridCellRecord*>(lParam);
  // The double click is 修改's other road: it asks the same right.
  if (hit && hit->nRow >= 0 && PageHost().m_currentUser.HasPermission(m_spec.editRight)) OnEdit();
  return 1;
}

LRESULT CPartnerMgnFrame::OnGridStyleChanged(WPARAM, LPARAM) {
  // Rebuilt first and cleared after, so the cleared rows (the issuer's 优先级 and login cells)
  // are the ones shown.
  if (m_pInputPanel) m_pInputPanel->LoadFields();
  ClearInputs();
  return 0;
}

LRESULT CPartnerMgnFrame::OnFieldSetChanged(WPARAM, LPARAM) {
  return ReapplyFieldSettings(m_pGridPanel.get(), m_spec.fieldTable, m_spec.tableKey);
}

LRESULT CPartnerMgnFrame::OnBeginInplaceEdit(WPARAM wParam, LPARAM) {
  // Opening a cell of the form in add mode counts as starting a new partner, so Save appears
  // without a press of Add. wParam is compared with the form's control ID to pass over other
  // grids, and in edit mode Save is already there.
  if (m_pInputGrid && wParam == static_cast<WPARAM>(m_pInputGrid->GetDlgCtrlID()) && m_nEditFlag == 0) {
    Show(IDC_PARTNER_ADD, false);
    Show(IDC_PARTNER_SAVE, true);
  }
  return 0;
}
