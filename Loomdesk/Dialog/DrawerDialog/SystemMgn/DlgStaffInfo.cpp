/*
 * Runs the modal staff editor and, through it, adds a new member. SetRecord copies a record in
 * before DoModal; OnInitDialog then fills the scheme combo, the input grid and the process list
 * from m_record. While the dialog is open the grid and check boxes hold the edits, and OnOK checks
 * them, writes them into m_record and rebuilds m_bindings. Saving is left to the caller, which
 * takes both after IDOK, as AddStaffThroughEditor does. IsLocked ties the manager box to the
 * process list, the audit box and the scheme combo, so code that changes one has to keep the
 * others in step.
 */
#include "DlgStaffInfo.h"

#include <glog/logging.h>

#include <cstdint>
#include <memory>
#include <set>

#include "AppHelpers.h"
#include "Base64.h"
#include "ControlBinding.h"
#include "DlgFieldSet.h"
#include "DlgPermission.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "SelectComboByText.h"
#include "StaffTexts.h"
#include "TextHelpers.h"

IMPLEMENT_DYNAMIC(CDlgStaffInfo, CDialogExMid)

namespace ui = loom::ui;

namespace {

// Runs from the dialog's constructor, so the template is known before DoModal looks up IDD. The
// IDC_STAFF_INFO_FIELDS text carries no caption; its rectangle is where the grid goes.
void RegisterStaffInfoTemplate() {
  RegisterPageTemplateOnce(
      CDlgStaffInfo::IDD, 305, 346,
      {ui::LText(u"", IDC_STAFF_INFO_FIELDS, 7, 4, 156, 292, 0),
       ui::CheckBox(u"允许登录", IDC_STAFF_INFO_CAN_LOGIN, 172, 6, 60, 12),
       ui::CheckBox(u"管理人员", IDC_STAFF_INFO_MANAGER, 236, 6, 60, 12),
       ui::CheckBox(u"审核加工单", IDC_STAFF_INFO_AUDIT, 172, 22, 60, 12),
       ui::CheckBox(u"成本预算", IDC_STAFF_INFO_COST, 236, 22, 60, 12),
       ui::LText(u"可操作工序", IDC_STATIC, 172, 40, 120, 10), ui::ListBox(IDC_STAFF_INFO_PROCESSES, 172, 52, 126, 200),
       ui::LText(u"权限方案", IDC_STATIC, 172, 258, 120, 10), ui::ComboBox(IDC_STAFF_INFO_SCHEME, 172, 270, 126, 120),
       ui::PushButton(u"显示设置", IDC_STAFF_INFO_FIELD_SET, 7, 318, 55, 16),
       ui::PushButton(u"权限管理", IDC_STAFF_INFO_PERMISSIONS, 68, 318, 55, 16),
       ui::DefPushButton(u"确定", IDOK, 184, 318, 55, 16), ui::PushButton(u"取消", IDCANCEL, 243, 318, 55, 16),
       // Left in the template hidden, under the grid's place.
       ui::LText(u"用户名 ", IDC_STATIC, 10, 10, 40, 10).Hidden(),
       ui::EditText(IDC_STAFF_INFO_USER_ID, 52, 8, 100, 14).Hidden(),
       ui::LText(u"姓名 ", IDC_STATIC, 10, 28, 40, 10).Hidden(),
       ui::EditText(IDC_STAFF_INFO_NAME, 52, 26, 100, 14).Hidden(),
       ui::LText(u"备注 ", IDC_STATIC, 10, 46, 40, 10).Hidden(),
       ui::EditText(IDC_STAFF_INFO_MEMO, 52, 44, 100, 14).Hidden(),
       ui::LText(u"登录密码 ", IDC_STATIC, 10, 64, 40, 10).Hidden(),
       ui::EditText(IDC_STAFF_INFO_PASSWORD, 52, 62, 100, 14, ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP)
           .Hidden(),
       ui::LText(u"*", IDC_STATIC, 154, 64, 6, 10).Hidden()},
      CString(u"员工信息"), ui::kPopupDialogStyle);
}

// The password cell: drawn as stars, edited in a masked edit; its value is the clear text.
class CPasswordGridItem : public CBCGPGridItem {
 public:
  CPasswordGridItem() : CBCGPGridItem(_variant_t(CString())) {}
  // One star for each character of the clear text, so a value of "abc1" is drawn as "****" and an
  // empty one as nothing.
  CString GetLabel() override {
    const int length = FormatItem().GetLength();
    return length > 0 ? CString(u'*', length) : CString();
  }
  CWnd* CreateInPlaceEdit(CRect rectEdit, BOOL& bDefaultFormat) override {
    CWnd* window = CBCGPGridItem::CreateInPlaceEdit(rectEdit, bDefaultFormat);
    if (auto* edit = dynamic_cast<CEdit*>(window)) {
      edit->SetPasswordChar(u'*');
      // The edit is filled from FormatItem and not from GetLabel; with the label, the stars
      // themselves would be edited and taken back as the password.
      edit->SetWindowText(FormatItem());
    }
    return window;
  }
};

// The fields the grid shows with the record's text and takes back.
bool IsTextField(const CString& field) {
  // Names are compared ignoring letter case. nLevel is left out on purpose of this test: its cell
  // shows a level name, which FieldText and OnOK convert separately.
  for (const char16_t* name : {u"cUserID", u"cUserName", u"cUserMemo", u"cPassword", u"cGroup"})
    if (field.CompareNoCase(name) == 0) return true;
  // The field names count from 1 to 10 while the record's array counts from 0, so cUserDefine1
  // belongs to m_record.cUserDefine[0] and cUserDefine11 is no text field.
  for (int i = 1; i <= 10; ++i)
    if (field.CompareNoCase(CString(u"cUserDefine") + CString(std::to_string(i))) == 0) return true;
  return false;
}

}  // namespace

bool CurrentUserIsAdministrator() {
  const CDBPersonInfoData& user = PageHost().m_currentUser;
  return CDBPersonInfoData::CheckPermission(user.cUserID, user.cUserDuty, user.isManager, {}, 1) != FALSE;
}

// bit is a mask in nOperatorPower: 1 for the order audit, 2 for the cost budget. A user with power
// 2 may grant 2 but not 1, unless the administrator rule lets him grant both.
bool CurrentUserMayGrantOperatorBit(int bit) {
  return CurrentUserIsAdministrator() || (PageHost().m_currentUser.nOperatorPower & bit) != 0;
}

// Compares code units with three ASCII ranges, so spaces, underscores, accented letters and
// full-width digits are refused.
bool IsAlphanumeric(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) return false;
  }
  return true;
}

BEGIN_MESSAGE_MAP(CDlgStaffInfo, CDialogExMid)
  ON_BN_CLICKED(IDC_STAFF_INFO_CAN_LOGIN, &CDlgStaffInfo::OnCanLoginClicked)
  ON_BN_CLICKED(IDC_STAFF_INFO_MANAGER, &CDlgStaffInfo::OnManagerClicked)
  ON_CLBN_CHKCHANGE(IDC_STAFF_INFO_PROCESSES, &CDlgStaffInfo::OnProcessCheckChange)
  ON_BN_CLICKED(IDC_STAFF_INFO_FIELD_SET, &CDlgStaffInfo::OnFieldSettings)
  ON_BN_CLICKED(IDC_STAFF_INFO_PERMISSIONS, &CDlgStaffInfo::OnPermissionManage)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_CHANGED, &CDlgStaffInfo::OnGridItemChanged)
  ON_MESSAGE(UM_INVALID_USER_ID, &CDlgStaffInfo::OnInvalidUserID)
END_MESSAGE_MAP()

CDlgStaffInfo::CDlgStaffInfo(CWnd* pParent) : CDialogExMid(IDD, pParent) {
  RegisterStaffInfoTemplate();
  m_bKeepCtrlValues = FALSE;
}

CDlgStaffInfo::~CDlgStaffInfo() = default;

// Has to come before DoModal, because OnInitDialog reads both the mode and the record. The record
// is copied, so the caller's own stays as it was until it calls GetRecord.
void CDlgStaffInfo::SetRecord(const CDBPersonInfo_VData* pRecord, int nMode) {
  m_nMode = nMode;
  if (pRecord) {
    m_record.Copy(*pRecord);
  } else {
    m_record.Reset();
  }
}

// Meant for use after IDOK. OnOK writes into m_record before its later checks, so after a refused
// OK followed by 取消 the record can already hold typed values.
void CDlgStaffInfo::GetRecord(CDBPersonInfo_VData& record) const { record.Copy(m_record); }

void CDlgStaffInfo::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  // The 审核加工单 box has no member bound here; it is set, read and enabled through
  // IDC_STAFF_INFO_AUDIT.
  BindControls(pDX, {{IDC_STAFF_INFO_USER_ID, m_editUserID},
                     {IDC_STAFF_INFO_NAME, m_editName},
                     {IDC_STAFF_INFO_MEMO, m_editMemo},
                     {IDC_STAFF_INFO_PASSWORD, m_editPassword},
                     {IDC_STAFF_INFO_CAN_LOGIN, m_chkCanLogin},
                     {IDC_STAFF_INFO_MANAGER, m_chkManager},
                     {IDC_STAFF_INFO_COST, m_chkCostBudget},
                     {IDC_STAFF_INFO_PROCESSES, m_listProcesses},
                     {IDC_STAFF_INFO_SCHEME, m_comboScheme}});
}

// The order matters. Schemes are requested before the combo is filled, and the check boxes and the
// process list are set before ApplyManagerState, which reads the manager box and ticks the list.
// ApplyManagerState also follows SetOperatorPowerChecks, which would otherwise clear the audit
// tick that a locked member gets.
BOOL CDlgStaffInfo::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  // Hidden but not destroyed, since CreateFieldGrid still takes the grid's rectangle from it.
  if (CWnd* placeholder = GetDlgItem(static_cast<int>(IDC_STAFF_INFO_FIELDS))) placeholder->ShowWindow(SW_HIDE);
  m_schemes.RequestList();
  FillSchemeCombo();
  if (m_nMode == 1) {
    // The first item beginning with 普通员工, searched from item 1 on and item 0 last.
    const int found = m_comboScheme.FindString(0, u"普通员工");
    if (found >= 0) m_comboScheme.SetCurSel(found);
  } else {
    // The record keeps the scheme by its name and not by its roleId, so the choice is found by
    // text.
    SelectComboByText(&m_comboScheme, m_record.cPermissionScheme);
  }
  m_chkCanLogin.SetCheck(m_record.iCanLogin ? BST_CHECKED : BST_UNCHECKED);
  m_chkManager.SetCheck(m_record.isManager ? BST_CHECKED : BST_UNCHECKED);
  m_nCouldLogin = m_nMode == 0 ? m_record.iCanLogin : 0;
  // The account admin shows its login and manager flags but they cannot be clicked here, whoever
  // is editing.
  if (m_record.cUserID == u"admin") {
    m_chkCanLogin.EnableWindow(FALSE);
    m_chkManager.EnableWindow(FALSE);
  }
  // Schemes and managers are the administrators' (the service refuses the rest too).
  if (!CurrentUserIsAdministrator()) {
    m_chkManager.EnableWindow(FALSE);
    if (CWnd* manage = GetDlgItem(static_cast<int>(IDC_STAFF_INFO_PERMISSIONS))) manage->EnableWindow(FALSE);
  }
  CreateFieldGrid();
  FillFieldGrid();
  FillProcessList();
  SetOperatorPowerChecks();
  ApplyManagerState();
  // Bindings are stored under the member's id, so they are requested only when there is one. For a
  // locked member the ticks set by ApplyManagerState stand and the fetched bindings are not
  // applied.
  if (m_record.ID >= 0) {
    m_bindings.RequestListByUser(m_record.ID);
    if (!IsLocked()) CheckBoundProcesses();
  } else {
    for (int i = 0; i < m_listProcesses.GetCount(); ++i) m_listProcesses.SetCheck(i, 0);
  }
  return TRUE;
}

// Reads the check box and not m_record.isManager, so the answer follows a click at once, while the
// record changes only in OnOK. The duty cannot be edited here and comes from the record.
bool CDlgStaffInfo::IsLocked() const {
  return m_chkManager.GetCheck() == BST_CHECKED || m_record.cUserDuty.CompareNoCase(kSuperManagerDuty) == 0;
}

// Each item carries its roleId, set at the index AddString returned, so lookups need not rely on
// combo positions matching list positions. Refilling drops the selection; callers choose one again
// afterwards.
void CDlgStaffInfo::FillSchemeCombo() {
  m_comboScheme.ResetContent();
  for (int i = 0; i < m_schemes.GetCount(); ++i) {
    const auto* scheme = static_cast<const CDBRoleSchemeData*>(m_schemes.GetAtIndex(i));
    const int item = m_comboScheme.AddString(scheme->roleName);
    m_comboScheme.SetItemData(item, static_cast<DWORD_PTR>(scheme->roleId));
    m_comboScheme.SetItemHeight(item, 20);
  }
}

void CDlgStaffInfo::CreateFieldGrid() {
  CRect rect;
  if (CWnd* placeholder = GetDlgItem(static_cast<int>(IDC_STAFF_INFO_FIELDS))) {
    placeholder->GetWindowRect(&rect);
    ScreenToClient(&rect);
  }
  // The old window is destroyed before the assignment below deletes its grid object.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  m_pGrid = std::make_unique<CJumpGrid>();
  CreateInputGrid(m_pGrid.get(), this, this, rect, IDC_STAFF_INFO_GRID, 40, 80, 120);
  m_pGrid->ShowWindow(SW_SHOW);
}

// Gives the text a cell starts with. A field that is neither a text field nor nLevel gets an empty
// text, and OnOK does not take its cell back either.
CString CDlgStaffInfo::FieldText(const CString& field) const {
  if (IsTextField(field)) {
    for (const char16_t* name : {u"cUserID", u"cUserName", u"cUserMemo", u"cPassword", u"cGroup"})
      if (field.CompareNoCase(name) == 0) return m_record.GetValue(name);
    for (int i = 0; i < 10; ++i)
      if (field.CompareNoCase(CString(u"cUserDefine") + CString(std::to_string(i + 1))) == 0)
        return m_record.cUserDefine[i];
  }
  if (field.CompareNoCase(u"nLevel") == 0) return GetLevelName(m_record.nLevel);
  return CString();
}

// Requests the field settings anew and builds one row for each, with the texts from m_record.
// Redrawing stays off until the rows are complete and the layout is adjusted once at the end.
void CDlgStaffInfo::FillFieldGrid() {
  m_fieldSettings.RequestListByIndex(kStaffFieldScreen);
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  m_pGrid->SendMessage(WM_SETREDRAW, FALSE, 0);
  // Removed from the last row down, so the indexes still to be visited do not shift.
  for (int i = m_pGrid->GetRowCount() - 1; i >= 0; --i) m_pGrid->RemoveRow(i, FALSE);
  // The level hangs on the current user's manager flag itself, not on the wider
  // CurrentUserIsAdministrator.
  const bool levelEditable = PageHost().m_currentUser.isManager != 0;
  for (int i = 0; i < m_fieldSettings.GetCount(); ++i) {
    auto* field = static_cast<CDBGridFieldSet*>(m_fieldSettings.GetAtIndex(i));
    if (!field) continue;
    CBCGPGridRow* row = m_pGrid->CreateRow(m_pGrid->GetColumnCount());
    InitInputGridRowFromField(row, field, 0);
    const CString name = field->FieldName;
    if (name.CompareNoCase(u"nLevel") == 0) {
      if (levelEditable) {
        InitInputGridComboRow(row, field->ShowName, name, {GetLevelName(0), GetLevelName(1), GetLevelName(2)}, FALSE,
                              TRUE, field->MustFill);
      } else if (CBCGPGridItem* value = row->GetItem(1)) {
        value->SetReadOnly(TRUE);
        value->AllowEdit(FALSE);
      }
    } else if (name.CompareNoCase(u"cPassword") == 0) {
      InitInputGridTextRow(row, field->ShowName, name, std::make_unique<CPasswordGridItem>().release(), FALSE, TRUE,
                           field->MustFill);  // the row owns its cells
    } else if (name.CompareNoCase(u"cUserID") == 0 && m_nMode == 0) {
      // The login id is fixed once the member exists. OnOK relies on this, as it looks for a taken
      // id only when adding.
      if (CBCGPGridItem* value = row->GetItem(1)) {
        value->SetReadOnly(TRUE);
        value->AllowEdit(FALSE);
      }
    }
    // The value cell is fetched again here because the password branch has put its own item into
    // the row; a text set earlier would have gone to the replaced cell.
    if (CBCGPGridItem* value = row->GetItem(1)) SetGridItemDateText(value, FieldText(name));
    AddStyledFieldRow(m_pGrid.get(), row, field, FALSE);
  }
  m_pGrid->SetColumnWidth(0, 80);
  m_pGrid->SendMessage(WM_SETREDRAW, TRUE, 0);
  m_pGrid->AdjustLayout();
}

void CDlgStaffInfo::FillProcessList() {
  m_listProcesses.SetRedraw(FALSE);
  m_listProcesses.ResetContent();
  // This entry has to stay item 0: it stands for all processes and carries no process id, and the
  // loops that read or match ids start at item 1.
  m_listProcesses.SetItemHeight(m_listProcesses.AddString(u"--全部--"), 25);
  CDBProcessList& processes = PageHost().g_processList;
  for (int i = 0; i < processes.GetCount(); ++i) {
    const auto* process = static_cast<const CDBProcessData*>(processes.GetAtIndex(i));
    const int item = m_listProcesses.AddString(process->cName);
    m_listProcesses.SetItemData(item, static_cast<DWORD_PTR>(process->ID));
    m_listProcesses.SetItemHeight(item, 25);
  }
  m_listProcesses.SetRedraw(TRUE);
  m_listProcesses.RedrawWindow(nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
}

// The two lowest bits are independent: power 3 ticks both boxes, power 2 only the cost budget.
// OnOK puts the number together again from the same boxes.
void CDlgStaffInfo::SetOperatorPowerChecks() {
  CheckDlgButton(IDC_STAFF_INFO_AUDIT, (m_record.nOperatorPower & 1) ? BST_CHECKED : BST_UNCHECKED);
  m_chkCostBudget.SetCheck((m_record.nOperatorPower & 2) ? BST_CHECKED : BST_UNCHECKED);
}

// A locked member has all processes, the audit power and the scheme 管理员, with those controls
// disabled; if no scheme has that name, the selection stays. Unticking 管理人员 enables the controls
// again but leaves the ticks and the scheme as they were set. The cost budget box is not tied to
// the lock, only to the current user's own power.
void CDlgStaffInfo::ApplyManagerState() {
  const bool locked = IsLocked();
  m_listProcesses.EnableWindow(locked ? FALSE : TRUE);
  if (locked)
    for (int i = 0; i < m_listProcesses.GetCount(); ++i) m_listProcesses.SetCheck(i, 1);
  // An operator bit is granted only by a user who holds it (the service refuses the rest too).
  if (CWnd* audit = GetDlgItem(static_cast<int>(IDC_STAFF_INFO_AUDIT)))
    audit->EnableWindow(!locked && CurrentUserMayGrantOperatorBit(1) ? TRUE : FALSE);
  m_chkCostBudget.EnableWindow(CurrentUserMayGrantOperatorBit(2) ? TRUE : FALSE);
  if (locked) CheckDlgButton(IDC_STAFF_INFO_AUDIT, BST_CHECKED);
  if (locked && m_comboScheme.GetCount() > 0) {
    for (int i = 0; i < m_comboScheme.GetCount(); ++i) {
      CString text;
      m_comboScheme.GetLBText(i, text);
      if (text == u"管理员") {
        m_comboScheme.SetCurSel(i);
        break;
      }
    }
  }
  m_comboScheme.EnableWindow(locked ? FALSE : TRUE);
}

// Ticks the listed processes that have a binding and never unticks one. With processes 4, 7 and 9
// and bindings 4 and 9, items 1 and 3 are ticked, and 7 turns all to false, so --全部-- stays as it
// was. A binding whose process is not in the list matches nothing and is passed over.
void CDlgStaffInfo::CheckBoundProcesses() {
  std::multiset<long long> bound;
  for (int i = 0; i < m_bindings.GetCount(); ++i)
    bound.insert(static_cast<const CDBUserBindProcessData*>(m_bindings.GetAtIndex(i))->nProcessID);
  bool all = true;
  for (int i = 1; i < m_listProcesses.GetCount(); ++i) {
    // The item data as a 64-bit value with a zero high part.
    const auto found = bound.find(static_cast<long long>(static_cast<std::uint32_t>(m_listProcesses.GetItemData(i))));
    if (found != bound.end()) {
      m_listProcesses.SetCheck(i, 1);
      // Erases by iterator and so uses up one binding; erasing by value would remove all equal
      // ones from the multiset.
      bound.erase(found);
    } else {
      all = false;
    }
  }
  if (all && m_listProcesses.GetCount() > 0) m_listProcesses.SetCheck(0, 1);
}

void CDlgStaffInfo::OnCanLoginClicked() {
  // Only the hidden password edit follows; the grid's password row is what counts.
  m_editPassword.EnableWindow(m_chkCanLogin.GetCheck() == BST_CHECKED ? TRUE : FALSE);
}

void CDlgStaffInfo::OnManagerClicked() { ApplyManagerState(); }

void CDlgStaffInfo::OnProcessCheckChange() {
  const int count = m_listProcesses.GetCount();
  if (count <= 0) return;
  // The selected row tells which box changed. --全部-- hands its state down to the other rows; a
  // change in another row works upwards and sets --全部-- from them.
  if (m_listProcesses.GetCurSel() == 0) {
    const int state = m_listProcesses.GetCheck(0);
    for (int i = 1; i < count; ++i) m_listProcesses.SetCheck(i, state);
    return;
  }
  // Ends as 1 only when all process rows are ticked. For 1, 0, 1 the state starts at 1, drops to 0
  // at the second row, and the third differs from 0 and sets 0 again, so one mismatch is final.
  int state = count > 1 ? m_listProcesses.GetCheck(1) : 0;
  for (int i = 2; i < count; ++i)
    if (m_listProcesses.GetCheck(i) != state) state = 0;
  m_listProcesses.SetCheck(0, count > 1 ? state : 0);
}

void CDlgStaffInfo::OnFieldSettings() {
  CDlgFieldSet dialog(this);
  dialog.SetScreenIndex(kStaffFieldScreen);
  // An import counts even when the dialog was then cancelled, because the settings may have
  // changed already; the grid is rebuilt in that case too.
  if (dialog.DoModal() != IDOK && !dialog.bImported) return;
  ShowLoadingDialog(0);
  FillFieldGrid();
  HideLoadingDialog();
}

void CDlgStaffInfo::OnPermissionManage() {
  if (!CurrentUserIsAdministrator()) return;
  CDlgPermission dialog(this);
  dialog.DoModal();
  if (dialog.m_bSchemesChanged) ReloadSchemes();
}

// The chosen roleId is noted before the refill because positions and names may change: if a new
// scheme lands before the chosen one at position 1, the id is found again at 2. When the id is
// gone, the old position is used, and a position beyond the end leaves nothing selected. With no
// choice before, roleId is -1, the search is skipped and nothing is selected.
void CDlgStaffInfo::ReloadSchemes() {
  const int selected = m_comboScheme.GetCurSel();
  const long long roleId = selected >= 0 ? static_cast<long long>(m_comboScheme.GetItemData(selected)) : -1;
  m_schemes.RequestList();
  m_comboScheme.SetRedraw(FALSE);
  FillSchemeCombo();
  int choose = -1;
  for (int i = 0; roleId >= 0 && i < m_comboScheme.GetCount(); ++i)
    if (static_cast<long long>(m_comboScheme.GetItemData(i)) == roleId) {
      choose = i;
      break;
    }
  m_comboScheme.SetCurSel(choose >= 0 ? choose : selected);
  m_comboScheme.SetRedraw(TRUE);
}

LRESULT CDlgStaffInfo::OnGridItemChanged(WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (!info || info->nRow < 0 || info->nCol < 0 || !m_pGrid || !m_pGrid->GetSafeHwnd()) return 0;
  if (wParam != IDC_STAFF_INFO_GRID && static_cast<UINT>(m_pGrid->GetDlgCtrlID()) != IDC_STAFF_INFO_GRID) return 0;
  CBCGPGridRow* row = m_pGrid->GetRow(info->nRow);
  CBCGPGridItem* key = row ? row->GetItem(kInputGridKeyColumn) : nullptr;
  CBCGPGridItem* changed = row ? row->GetItem(info->nCol) : nullptr;
  if (!key || !changed) return 0;
  CString text;
  GetGridItemDateText(changed, text);
  CString field;
  GetGridItemDateText(key, field);
  if (field.CompareNoCase(u"cUserID") == 0 && !text.IsEmpty() && !IsAlphanumeric(text)) {
    SetGridItemDateText(changed, CString());
    // Posted and not shown here, so the grid finishes handling the change before the modal prompt
    // opens.
    PostMessage(UM_INVALID_USER_ID, 0, 0);
  }
  return 0;
}

LRESULT CDlgStaffInfo::OnInvalidUserID(WPARAM, LPARAM) {
  ShowPromptBox(u"该字段只允许输入数字或者字母，请重新输入！", MB_OK);
  if (!m_pGrid) return 0;
  // Puts the user back into the login id cell, which OnGridItemChanged has emptied. If the field
  // settings have no such row, only the prompt is shown.
  if (CBCGPGridItem* value = GetInputGridValueItem(m_pGrid.get(), u"cUserID")) {
    CBCGPGridRow* row = value->GetParentRow();
    if (row) {
      m_pGrid->SetCurSel(value->GetGridItemID());
      m_pGrid->ClickCell(row->GetRowId(), 1);
    }
  }
  return 0;
}

// Copies the grid into m_record, checks it, then rebuilds the bindings, scheme and powers. Each
// failed check returns without closing, so OK can run again on the same members; every step
// therefore overwrites or empties what an earlier run left.
void CDlgStaffInfo::OnOK() {
  if (!m_pGrid) return;
  // A cell still being edited (a password typed and 确定 clicked at once) counts with what it holds.
  if (m_pGrid->IsInPlaceEditing() && !m_pGrid->EndEditItem(TRUE)) return;
  if (!CheckRequiredFields(m_fieldSettings, m_pGrid.get())) return;
  for (int i = 0; i < m_pGrid->GetRowCount(); ++i) {
    CBCGPGridRow* row = m_pGrid->GetRow(i);
    if (!row || !row->GetItem(1) || !row->GetItem(kInputGridKeyColumn)) continue;
    CString key, value;
    GetGridItemDateText(row->GetItem(kInputGridKeyColumn), key);
    GetGridItemDateText(row->GetItem(1), value);
    if (key.CompareNoCase(u"nLevel") == 0) {
      // The cell holds the level's name, so it is turned back into the number that FieldText
      // started from.
      m_record.nLevel = GetLevelIndex(value);
      continue;
    }
    if (!IsTextField(key)) continue;
    for (const char16_t* name : {u"cUserID", u"cUserName", u"cUserMemo", u"cPassword", u"cGroup"})
      if (key.CompareNoCase(name) == 0) m_record.SetValue(name, value);
    for (int n = 0; n < 10; ++n)
      if (key.CompareNoCase(CString(u"cUserDefine") + CString(std::to_string(n + 1))) == 0)
        m_record.cUserDefine[n] = value;
  }
  // Trimmed before the empty tests, so a name made only of spaces is refused. Leading spaces
  // before other characters stay.
  m_record.cUserID.TrimRight();
  m_record.cUserName.TrimRight();
  if (m_record.cUserID.IsEmpty()) {
    ShowColoredTip(u"用户名不能为空!", kStaffTipRed, 2);
    return;
  }
  if (m_record.cUserName.IsEmpty()) {
    ShowColoredTip(u"姓名不能为空!", kStaffTipRed, 2);
    return;
  }
  // Asked only when adding; in edit mode the member's own id would be found and every save
  // refused.
  if (m_nMode == 1 && CDBPersonInfoData::RequestInfo(m_record.cUserID)) {
    ShowColoredTip(u"用户名已经存在！", kStaffTipRed, 2);
    return;
  }
  // Set before the password test, which depends on it. A new member with 允许登录 needs a password,
  // and so does an existing one who gets the login now (m_nCouldLogin 0); without 允许登录 an empty
  // password passes.
  m_record.iCanLogin = m_chkCanLogin.GetCheck() == BST_CHECKED ? 1 : 0;
  // Editing one who could log in already, an empty password row keeps the stored password.
  if (m_record.iCanLogin == 1 && m_record.cPassword.IsEmpty() && (m_nMode == 1 || m_nCouldLogin != 1)) {
    ShowColoredTip(u"密码不能为空!", kStaffTipRed, 2);
    return;
  }
  m_record.isManager = m_chkManager.GetCheck() == BST_CHECKED ? 1 : 0;
  const bool ordinary = m_record.isManager == 0 && m_record.cUserDuty.CompareNoCase(kSuperManagerDuty) != 0;
  // Drops the bindings fetched in OnInitDialog or built by an earlier refused OK; otherwise the
  // new ones would be added to them.
  m_bindings.DeleteAll();
  auto bind = [&](long long processId) {
    auto binding = std::make_unique<CDBUserBindProcessData>();
    // A new member has no id from the service yet, which is why AddStaffThroughEditor passes the
    // new one to RequestInsertBind.
    binding->UID = m_record.ID;
    binding->nProcessID = processId;
    binding->cucode = PageHost().g_factoryCode;
    m_bindings.AddTail(binding.release());  // the list owns its records
  };
  if (ordinary) {
    for (int i = 1; i < m_listProcesses.GetCount(); ++i)
      if (m_listProcesses.GetCheck(i)) bind(static_cast<long long>(m_listProcesses.GetItemData(i)));
  } else {
    // Managers and 超级管理员 are bound to the whole shared process list, without looking at the ticks.
    CDBProcessList& processes = PageHost().g_processList;
    for (int i = 0; i < processes.GetCount(); ++i)
      bind(static_cast<const CDBProcessData*>(processes.GetAtIndex(i))->ID);
  }
  // Emptied first, so the name stays empty when the chosen roleId is not found in m_schemes. With
  // nothing selected the user power is emptied as well; an ordinary member is then refused, while
  // a locked one may be saved without a scheme.
  m_record.cPermissionScheme.Empty();
  const int selected = m_comboScheme.GetCurSel();
  if (selected >= 0) {
    if (const CDBRoleSchemeData* scheme =
            m_schemes.FindByRoleId(static_cast<long long>(m_comboScheme.GetItemData(selected))))
      m_record.cPermissionScheme = scheme->roleName;
  } else {
    m_record.cUserPower.Empty();
    if (ordinary) {
      ShowColoredTip(u"请选择权限方案！", kStaffTipRed, 2);
      return;
    }
  }
  // Disabled boxes are read too, so a power the current user may not grant goes back as the box
  // shows it and is not lost. Both ticked gives 1 + 2 = 3.
  m_record.nOperatorPower = (IsDlgButtonChecked(IDC_STAFF_INFO_AUDIT) == BST_CHECKED ? 1 : 0) +
                            (m_chkCostBudget.GetCheck() == BST_CHECKED ? 2 : 0);
  CDialogExMid::OnOK();
}

int AddStaffThroughEditor() {
  // SetRecord is not called: m_nMode starts as 1, so the editor opens for adding.
  CDlgStaffInfo dialog;
  if (dialog.DoModal() != IDOK) return 0;
  CDBPersonInfo_VData record;
  dialog.GetRecord(record);
  record.cUCode = PageHost().g_factoryCode;
  // The editor hands back the password as typed; it is encoded on this copy just before the
  // insert, so encoding it in the dialog as well would do it twice.
  record.cPassword = CBase64::EncodeText(record.cPassword);
  int newId = 0;
  if (!record.RequestAdd(&newId)) {
    ShowTipPopup(u"保存失败", 1, 2);
    return 0;
  }
  // The insert answers the new id; reading the member back is the fallback.
  if (newId > 0) {
    record.ID = newId;
  } else if (!record.RequestByUserId()) {
    // Marks the id as unknown, so the test for ID <= 0 below skips the bindings and reports them
    // as failed.
    record.ID = -1;
  }
  bool bound = true;
  if (record.ID <= 0) {
    LOG(ERROR) << "获取员工ID失败！";
    bound = false;
  } else if (!dialog.m_bindings.RequestInsertBind(record.ID)) {
    LOG(ERROR) << "更新绑定工序失败！";
    bound = false;
  }
  CDBPersonInfo_VList::GetShared()->RequestList(-1);
  // The member exists either way, so callers refresh; a missing binding is said instead of success.
  if (bound) {
    ShowColoredTip(u"保存成功", kStaffTipBlue, 2);
  } else {
    ShowColoredTip(u"绑定工序失败！", kStaffTipRed, 2);
  }
  return 1;
}
