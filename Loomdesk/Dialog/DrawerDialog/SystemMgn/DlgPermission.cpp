/*
 * Manages permission schemes: a list of schemes, two tabbed panels of menu permissions and a tree
 * with the sub-permissions of one menu. Selecting a scheme fetches its menu ids, ticks the panels
 * and extracts the sub-permission ids into m_vecCheckedSubIds. The tree shows one menu at a time,
 * so that vector, not the tree, holds the sub-permission ticks across menus. Saving joins the ids
 * from both panels and the vector into one text for the selected scheme, while adding, renaming
 * and deleting take effect at once.
 */
#include "DlgPermission.h"

#include <algorithm>

#include "AppHelpers.h"
#include "ControlBinding.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "SmallDialogs.h"
#include "StaffTexts.h"

IMPLEMENT_DYNAMIC(CDlgPermission, CDialogExMid)

namespace ui = loom::ui;

namespace {

constexpr char16_t kAdministratorScheme[] = u"管理员";
constexpr char16_t kOrdinaryScheme[] = u"普通员工";

// The hidden text control is a placeholder whose rectangle PlaceTabs copies, since the tab window
// is created in code and not from the template.
void RegisterPermissionTemplate() {
  RegisterPageTemplateOnce(
      CDlgPermission::IDD, 795, 442,
      {ui::ListBox(IDC_PERMISSION_SCHEMES, 7, 7, 120, 402,
                   LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
       ui::PushButton(u"添加", IDC_PERMISSION_ADD, 7, 416, 38, 16),
       ui::PushButton(u"删除", IDC_PERMISSION_DELETE, 48, 416, 38, 16),
       ui::PushButton(u"重命名", IDC_PERMISSION_RENAME, 89, 416, 38, 16),
       ui::LText(u"", IDC_PERMISSION_TAB_PLACE, 134, 7, 496, 402, 0).Hidden(),
       ui::Control(u"", IDC_PERMISSION_SUB_TREE, ui::ControlClass::TreeView,
                   TVS_CHECKBOXES | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | WS_BORDER | WS_TABSTOP, 636, 7,
                   152, 402),
       ui::DefPushButton(u"保存", IDOK, 690, 419, 46, 16), ui::PushButton(u"取消", IDCANCEL, 742, 419, 46, 16)},
      CString(u"权限方案管理"), ui::kPopupDialogStyle | WS_THICKFRAME);
}

}  // namespace

bool IsAdministratorSchemeName(const CString& name) { return name.CompareNoCase(kAdministratorScheme) == 0; }

// System schemes are recognised by name, ignoring case, and can be neither renamed nor deleted.
// The ordinary staff scheme's permissions stay editable, while the administrator's are locked as
// well.
bool IsSystemSchemeName(const CString& name) {
  return IsAdministratorSchemeName(name) || name.CompareNoCase(kOrdinaryScheme) == 0;
}

BEGIN_MESSAGE_MAP(CDlgPermission, CDialogExMid)
  ON_LBN_SELCHANGE(IDC_PERMISSION_SCHEMES, &CDlgPermission::OnSchemeSelChange)
  ON_BN_CLICKED(IDC_PERMISSION_ADD, &CDlgPermission::OnAddScheme)
  ON_BN_CLICKED(IDC_PERMISSION_DELETE, &CDlgPermission::OnDeleteScheme)
  ON_BN_CLICKED(IDC_PERMISSION_RENAME, &CDlgPermission::OnRenameScheme)
  ON_NOTIFY(NM_CLICK, IDC_PERMISSION_SUB_TREE, &CDlgPermission::OnSubPermissionTreeClick)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgPermission::CDlgPermission(CWnd* pParent) : CDialogExMid(IDD, pParent) {
  RegisterPermissionTemplate();
  m_bKeepCtrlValues = FALSE;
}

CDlgPermission::~CDlgPermission() = default;

void CDlgPermission::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  BindControls(pDX, {{IDC_PERMISSION_SCHEMES, m_listSchemes},
                     {IDC_PERMISSION_DELETE, m_btnDelete},
                     {IDC_PERMISSION_RENAME, m_btnRename},
                     {IDC_PERMISSION_SUB_TREE, m_treeSub}});
}

// The tab window must exist before CreatePanels, which makes it the panels' parent, and the scheme
// list must be filled before a scheme is loaded into them.
BOOL CDlgPermission::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  m_wndTabs.Create(CBCGPTabWnd::STYLE_3D_SCROLLED, CRect(0, 0, 0, 0), this, IDC_PERMISSION_TABS,
                   CBCGPBaseTabWnd::LOCATION_BOTTOM);
  PlaceTabs();
  m_wndTabs.SetControlVisualMode(this);
  m_wndTabs.EnableAutoColor(FALSE);
  m_wndTabs.HideScrollButtons();
  BuildSubPermissionMap();
  CreatePanels();
  PlaceTabs();
  LoadSchemeList();
  m_listSchemes.SetCurSel(0);
  LoadSelectedScheme();
  // Anchoring starts after the controls have been created and placed, so that their positions
  // serve as the starting point.
  m_anchors.Begin(*this);
  m_anchors.Add(&m_wndTabs, CLayoutAnchors::None, 0, 0, CLayoutAnchors::Both, 100, 100);
  m_anchors.Add(&m_treeSub, CLayoutAnchors::Both, 100, 100, CLayoutAnchors::None, 0, 0);
  m_anchors.Add(&m_listSchemes, CLayoutAnchors::None, 0, 0, CLayoutAnchors::Vertical, 100, 100);
  for (UINT id : {IDC_PERMISSION_DELETE, IDC_PERMISSION_RENAME, IDC_PERMISSION_ADD})
    m_anchors.Add(GetDlgItem(static_cast<int>(id)), CLayoutAnchors::Vertical, 100, 100, CLayoutAnchors::None, 0, 0);
  for (UINT id : {static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL)})
    m_anchors.Add(GetDlgItem(static_cast<int>(id)), CLayoutAnchors::Both, 100, 100, CLayoutAnchors::None, 0, 0);
  return TRUE;
}

void CDlgPermission::OnSize(UINT nType, int cx, int cy) {
  CDialogExMid::OnSize(nType, cx, cy);
  // Size messages can arrive while the dialog is still being created, before any control is
  // anchored.
  if (!m_anchors.IsEmpty()) m_anchors.Apply(cx, cy);
}

// The placeholder's rectangle comes in screen coordinates and is converted, because MoveWindow
// expects those of the parent.
void CDlgPermission::PlaceTabs() {
  CWnd* place = GetDlgItem(static_cast<int>(IDC_PERMISSION_TAB_PLACE));
  if (!place || !m_wndTabs.GetSafeHwnd()) return;
  CRect rect;
  place->GetWindowRect(&rect);
  ScreenToClient(&rect);
  m_wndTabs.MoveWindow(&rect);
}

// Walks the tree from kind to group to menu item and records the children of each item under its
// id. An item without children gets an empty list.
void CDlgPermission::BuildSubPermissionMap() {
  m_mapSubPermissions.clear();
  for (const auto& [kind, groups] : PageHost().GetMenuTree())
    for (const CMenuTreeEntry& group : groups)
      for (const CMenuTreeEntry& item : group.children) {
        // A menu can appear in more than one place; the first occurrence counts, and without this
        // test its children would be listed twice.
        if (m_mapSubPermissions.count(item.id)) continue;
        auto& subs = m_mapSubPermissions[item.id];
        for (const CMenuTreeEntry& sub : item.children) subs.emplace_back(sub.id, sub.name);
      }
}

void CDlgPermission::CreatePanels() {
  m_panelPc.Create(CDlgChildPermission_PC::IDD, &m_wndTabs);
  m_panelWeb.Create(CDlgChildPermission_Web::IDD, &m_wndTabs);
  m_wndTabs.AddTab(&m_panelPc, u"电脑端", static_cast<UINT>(-1), FALSE);
  m_wndTabs.AddTab(&m_panelWeb, u"手机端", static_cast<UINT>(-1), FALSE);
  // A click on a menu's label in either panel fills the shared tree on the right.
  m_panelPc.m_onLabelClicked = [this](int id) { ShowSubPermissions(id); };
  m_panelWeb.m_onLabelClicked = [this](int id) { ShowSubPermissions(id); };
}

// Fetches the schemes again and rebuilds the list box, keeping each role id as item data. It ends
// with the first scheme selected, so a caller wanting another must select it afterwards. Selecting
// in code sends no change notification, which is why callers run LoadSelectedScheme themselves.
void CDlgPermission::LoadSchemeList() {
  m_schemes.RequestList();
  m_listSchemes.SetRedraw(FALSE);
  m_listSchemes.ResetContent();
  for (int i = 0; i < m_schemes.GetCount(); ++i) {
    const auto* scheme = static_cast<const CDBRoleSchemeData*>(m_schemes.GetAtIndex(i));
    const int item = m_listSchemes.AddString(scheme->roleName);
    m_listSchemes.SetItemData(item, static_cast<DWORD_PTR>(scheme->roleId));
    m_listSchemes.SetItemHeight(item, 30);
  }
  m_listSchemes.SetCurSel(0);
  m_listSchemes.SetRedraw(TRUE);
}

CString CDlgPermission::SelectedName() const {
  CString name;
  const int selected = m_listSchemes.GetCurSel();
  if (selected >= 0) m_listSchemes.GetText(selected, name);
  return name;
}

// Gives -1 when nothing is selected.
int CDlgPermission::SelectedRoleId() const {
  const int selected = m_listSchemes.GetCurSel();
  return selected >= 0 ? static_cast<int>(m_listSchemes.GetItemData(selected)) : -1;
}

// Replaces the ticks in both panels and the sub-permission list with those of the selected scheme.
// Unsaved sub-permission changes of the scheme shown before are dropped.
void CDlgPermission::LoadSelectedScheme() {
  const int roleId = SelectedRoleId();
  const CString name = SelectedName();
  CDBRoleSchemeData::RequestRoleMenus(roleId, m_vecSchemeMenuIds);
  const BOOL changeable = IsSystemSchemeName(name) ? FALSE : TRUE;
  m_btnDelete.EnableWindow(changeable);
  m_btnRename.EnableWindow(changeable);
  m_panelPc.SetCheckedIds(m_vecSchemeMenuIds, &m_panelPc);
  m_panelWeb.SetCheckedIds(m_vecSchemeMenuIds, &m_panelWeb);
  const bool administrator = IsAdministratorSchemeName(name);
  m_panelPc.EnableChecks(!administrator);
  m_panelWeb.EnableChecks(!administrator);
  // Keeps the tab the user has open and falls back to the first when none is active.
  m_wndTabs.SetActiveTab(m_wndTabs.GetActiveTab() < 0 ? 0 : m_wndTabs.GetActiveTab());
  // Needs m_vecSchemeMenuIds, fetched above.
  CollectSchemeSubPermissions();
  if (m_treeSub.GetSafeHwnd()) m_treeSub.EnableWindow(administrator ? FALSE : TRUE);
}

// A scheme's ids mix menus and sub-permissions, and this picks out the latter. If menu 10 has
// children 101 and 102 and the scheme holds 10 and 101, the result is 101.
void CDlgPermission::CollectSchemeSubPermissions() {
  m_vecCheckedSubIds.clear();
  for (const auto& [menuId, subs] : m_mapSubPermissions)
    for (const auto& [id, name] : subs)
      if (std::find(m_vecSchemeMenuIds.begin(), m_vecSchemeMenuIds.end(), id) != m_vecSchemeMenuIds.end())
        m_vecCheckedSubIds.push_back(id);
}

void CDlgPermission::OnSchemeSelChange() { LoadSelectedScheme(); }

// Rebuilds the tree for one menu, with its sub-permissions below a caption row. A menu without any
// leaves the caption alone.
void CDlgPermission::ShowSubPermissions(int menuId) {
  if (menuId < 1 || !m_treeSub.GetSafeHwnd()) return;
  m_treeSub.DeleteAllItems();
  HTREEITEM caption = m_treeSub.InsertItem(u"子权限设置");
  // The caption is no permission; the value -1 keeps it apart from real ids, which are above 0.
  m_treeSub.SetItemData(caption, static_cast<DWORD_PTR>(-1));
  if (const auto found = m_mapSubPermissions.find(menuId); found != m_mapSubPermissions.end()) {
    for (const auto& [id, name] : found->second) {
      HTREEITEM row = m_treeSub.InsertItem(name, caption);
      m_treeSub.SetItemData(row, static_cast<DWORD_PTR>(id));
    }
  }
  ApplySubPermissionChecks();
  // Expanding works only once the caption has child rows, so it comes last.
  m_treeSub.Expand(caption, TVE_EXPAND);
}

// Sets ticks but clears none, which suffices because ShowSubPermissions has just inserted the rows
// unticked.
void CDlgPermission::ApplySubPermissionChecks() {
  HTREEITEM caption = m_treeSub.GetRootItem();
  for (HTREEITEM row = caption ? m_treeSub.GetChildItem(caption) : nullptr; row;
       row = m_treeSub.GetNextSiblingItem(row)) {
    const auto id = static_cast<int>(m_treeSub.GetItemData(row));
    if (id > 0 && std::find(m_vecCheckedSubIds.begin(), m_vecCheckedSubIds.end(), id) != m_vecCheckedSubIds.end())
      m_treeSub.SetCheck(row, TRUE);
  }
  m_treeSub.EnableWindow(IsAdministratorSchemeName(SelectedName()) ? FALSE : TRUE);
}

// Compares just the rows of the menu now shown, so ids ticked under other menus stay in the list.
void CDlgPermission::OnSubPermissionTreeClick(NMHDR*, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  // The tree has already changed the clicked box: the list follows the rows' ticks, so a click on
  // a row's text changes nothing and one on its box adds or removes its id.
  HTREEITEM caption = m_treeSub.GetRootItem();
  for (HTREEITEM row = caption ? m_treeSub.GetChildItem(caption) : nullptr; row;
       row = m_treeSub.GetNextSiblingItem(row)) {
    const auto id = static_cast<int>(m_treeSub.GetItemData(row));
    if (id <= 0) continue;
    const auto found = std::find(m_vecCheckedSubIds.begin(), m_vecCheckedSubIds.end(), id);
    const bool ticked = m_treeSub.GetCheck(row) != FALSE;
    if (ticked && found == m_vecCheckedSubIds.end()) m_vecCheckedSubIds.push_back(id);
    if (!ticked && found != m_vecCheckedSubIds.end()) m_vecCheckedSubIds.erase(found);
  }
}

// Asks again after an empty or reserved name, offering the text typed last, until the name passes
// or the user cancels. A failed request ends the method without asking again.
void CDlgPermission::OnAddScheme() {
  CString text;
  for (;;) {
    CDlgPopValue input(this);
    input.SetTexts(u"添加权限", text, u"", 1, 0);
    if (input.DoModal() != IDOK) return;
    text = input.GetValue();
    text.Trim();
    if (text.IsEmpty()) {
      ShowColoredTip(u"方案名为空或权限为空", kStaffTipRed, 2);
      continue;
    }
    if (IsSystemSchemeName(text)) {
      ShowColoredTip(u"禁止添加系统方案名称", kStaffTipRed, 2);
      continue;
    }
    break;
  }
  CDBRoleSchemeData scheme;
  scheme.roleName = text;
  scheme.cUCode = PageHost().g_factoryCode;
  if (!scheme.RequestAdd()) {
    ShowColoredTip(u"方案添加失败!", kStaffTipRed, 2);
    return;
  }
  ShowColoredTip(u"方案添加成功!", kStaffTipBlue, 2);
  LoadSchemeList();
  // Relies on the new scheme coming last in the list just fetched, since LoadSchemeList has
  // selected the first one.
  m_listSchemes.SetCurSel(m_listSchemes.GetCount() - 1);
  LoadSelectedScheme();
  m_bSchemesChanged = 1;
}

// Checks for system schemes itself, in addition to the button being disabled. Unlike adding, a
// refused name ends the method instead of asking again.
void CDlgPermission::OnRenameScheme() {
  const CString current = SelectedName();
  if (IsSystemSchemeName(current)) {
    ShowColoredTip(u"禁止重命名系统方案", kStaffTipRed, 2);
    return;
  }
  CDlgPopValue input(this);
  input.SetTexts(u"重命名方案", current, u"", 1, 0);
  if (input.DoModal() != IDOK) return;
  CString text = input.GetValue();
  text.Trim();
  // The comparison ignores case, so changing abc to ABC counts as no change and sends nothing.
  if (text.CompareNoCase(current) == 0) return;
  if (text.IsEmpty()) {
    ShowColoredTip(u"方案名为空或权限为空", kStaffTipRed, 2);
    return;
  }
  if (IsSystemSchemeName(text)) {
    ShowColoredTip(u"禁止添加系统方案名称", kStaffTipRed, 2);
    return;
  }
  CString reply;
  if (!CDBRoleSchemeData::RequestUpdate(SelectedRoleId(), text, &reply)) {
    ShowColoredTip(reply, kStaffTipRed, 2);
    return;
  }
  ShowColoredTip(u"重命名成功！", kStaffTipBlue, 2);
  m_bSchemesChanged = 1;
  // Remembered before the reload, which moves the selection to the first scheme.
  const int selected = m_listSchemes.GetCurSel();
  LoadSchemeList();
  // Restores the selection by position. The scheme's permissions were not touched by the rename,
  // so they are not loaded again.
  m_listSchemes.SetCurSel(selected);
}

void CDlgPermission::OnDeleteScheme() {
  const CString name = SelectedName();
  if (IsSystemSchemeName(name)) {
    ShowColoredTip(u"禁止删除系统方案", kStaffTipRed, 2);
    return;
  }
  const int roleId = SelectedRoleId();
  // Stops when nothing is selected, as the id is then -1, or when the id is not in the list last
  // fetched.
  if (!m_schemes.FindByRoleId(roleId)) return;
  if (ShowMessageBox(u"删除后，绑定该方案的员工将使用普通员工权限。是否确认？", u"删除确认",
                     MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  CString ids;
  ids.Format(u"%d", roleId);
  if (!CDBRoleSchemeList::RequestDelete(ids)) {
    ShowColoredTip(u"删除方案失败！", kStaffTipRed, 2);
    return;
  }
  ShowColoredTip(u"删除方案成功！", kStaffTipBlue, 2);
  m_bSchemesChanged = 1;
  LoadSchemeList();
  // The reload has selected the first scheme, so the panels and buttons must be switched to it.
  LoadSelectedScheme();
}

// Puts a comma after each id, the last included: 101 and 205 give 101,205, with the comma at the
// end kept for joining.
CString CDlgPermission::FormatSubPermissionIds() const {
  CString text;
  for (int id : m_vecCheckedSubIds) text.AppendFormat(u"%d,", id);
  return text;
}

// The pieces are joined without a separator, so a non-empty panel text has to end in a comma. For
// instance, 3,4, and an empty web text and 101,205, become 3,4,101,205 after trimming.
CString CDlgPermission::MenuIdsText() {
  CString pc, web;
  m_panelPc.CollectCheckedIds(pc, &m_panelPc);
  m_panelWeb.CollectCheckedIds(web, &m_panelWeb);
  CString text = pc + web + FormatSubPermissionIds();
  text.TrimRight(u',');
  return text;
}

// Saves the permissions of the selected scheme alone. On failure the dialog stays open with the
// ticks unchanged.
void CDlgPermission::OnOK() {
  const int roleId = SelectedRoleId();
  if (!CDBRoleSchemeData::RequestSaveRoleMenus(roleId, MenuIdsText())) {
    ShowColoredTip(u"保存失败！", kStaffTipRed, 2);
    return;
  }
  ShowColoredTip(u"保存成功！", kStaffTipBlue, 2);
  CDialogExMid::OnOK();
}
