/*
 * Shows one dictionary category as a tree in a drop-down and hands the choice back to its opener.
 * The opener's settings must be applied before the window is created, because OnInitDialog builds
 * the tree from them. LoadTree fills the tree from the shared category list and stores a pointer
 * to each entry as item data, 0 for the root and the extra items. A single choice closes the
 * pop-up from the click, ticked items are gathered by OnOK, and add or delete requests go to the
 * opener's callback or window.
 */
#include "DlgDictionaryDropDown.h"

#include <algorithm>

#include "DialogTemplate.h"
#include "HttpSession.h"
#include "TipDlgDictionary.h"
#include "UiHooks.h"

namespace ui = loom::ui;

IMPLEMENT_DYNCREATE(CDlgDictionaryDropDown_Edit, CDialogExMid)

BEGIN_MESSAGE_MAP(CDlgDictionaryDropDown_Edit, CDialogExMid)
  ON_BN_CLICKED(IDC_DIC_ADD, &CDlgDictionaryDropDown_Edit::OnAdd)
  ON_WM_SIZE()
  ON_NOTIFY(NM_CLICK, IDC_DIC_TREE, &CDlgDictionaryDropDown_Edit::OnTreeClick)
  ON_BN_CLICKED(IDC_DIC_DELETE, &CDlgDictionaryDropDown_Edit::OnDelete)
END_MESSAGE_MAP()

UINT GetTreeSelectDicMessage() {
  // The system assigns the number at run time, so a receiver must compare with this function's
  // result and cannot use it as a case label.
  static const UINT id = ::RegisterWindowMessage(u"CU_MSG_TREE_SELECT_DIC_DATA");
  return id;
}

namespace {

// Stands in the tree for an extra item without a name; ClickItem turns it back into empty text
// when it is picked.
constexpr const char16_t* kEmptyChoice = u"（空）";

// The dictionary edits run the add and delete dialogs once the drop-down is linked in.
[[maybe_unused]] const bool kFlowsRegistered = (RegisterDictionaryFlows(), true);

void RegisterTemplate() {
  // Each dialog object calls this, so a template that is already there is kept.
  if (ui::FindDialogTemplate(IDD_DIC_DROPDOWN)) return;
  ui::RegisterDialogTemplate(
      {IDD_DIC_DROPDOWN,
       CString(),
       131,
       130,
       ui::kChildDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       9,
       {ui::Control(u"", IDC_DIC_TREE, ui::ControlClass::TreeView,
                    TVS_HASBUTTONS | TVS_LINESATROOT | TVS_HASLINES | WS_BORDER | WS_TABSTOP, 0, 0, 131, 109),
        ui::PushButton(u"添加", IDC_DIC_ADD, 5, 116, 27, 14), ui::PushButton(u"删除", IDC_DIC_DELETE, 33, 116, 27, 14),
        ui::PushButton(u"确定", IDOK, 93, 116, 27, 14)}});
}

// Shorter sort code first; equal lengths by the sort code.
bool DicSortCodeLess(const CDBDataDicData* a, const CDBDataDicData* b) {
  // Length decides first so that "9" comes before "10", which a plain text comparison would
  // reverse.
  if (a->cSortCode.GetLength() != b->cSortCode.GetLength()) return a->cSortCode.GetLength() < b->cSortCode.GetLength();
  return a->cSortCode.Compare(b->cSortCode) < 0;
}

bool Contains(const std::vector<CString>& list, const CString& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

CDlgDictionaryDropDown_Edit::CDlgDictionaryDropDown_Edit(CWnd* pParent) : CDialogExMid(IDD_DIC_DROPDOWN, pParent) {
  RegisterTemplate();
  m_bKeepCtrlValues = FALSE;
}

CDlgDictionaryDropDown_Edit::~CDlgDictionaryDropDown_Edit() = default;

// Takes effect when the tree is next loaded. The extra items are passed on through Init, with an
// empty list when the opener has none.
void CDlgDictionaryDropDown_Edit::ApplyOpenerSettings(const DictionaryDropDownSettings& s) {
  m_nCategoryID = s.nCategoryID;
  m_strRootText = s.strRootText;
  m_strEditText = s.strEditText;
  m_checkedCodes = s.checkedCodes;
  m_checkedNames = s.checkedNames;
  m_bAllowEdit = s.bAllowEdit;
  m_bPickParent = s.bPickParent;
  m_bMultiCheck = s.bMultiCheck;
  m_bSizeLabel = s.bSizeLabel;
  m_bLeavesOnly = s.bLeavesOnly;
  if (s.pExtraItems)
    Init(*s.pExtraItems, s.bExtrasFirst, s.clrExtras);
  else
    Init(CDBDicTreeItem(), s.bExtrasFirst, s.clrExtras);
  m_hNotify = s.hNotify;
  m_bUseCache = s.bUseCache;
  m_bShowOK = s.bShowOK;
  m_onCommand = s.onCommand;
}

void CDlgDictionaryDropDown_Edit::GetChecked(std::vector<CString>& codes, std::vector<CString>& names) const {
  codes = m_checkedCodes;
  names = m_checkedNames;
}

void CDlgDictionaryDropDown_Edit::Init(const CDBDicTreeItem& extras, BOOL bExtrasFirst, COLORREF clrExtras) {
  m_extraItems.Copy(extras);
  m_bExtrasFirst = bExtrasFirst;
  m_clrExtras = clrExtras;
}

void CDlgDictionaryDropDown_Edit::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DIC_TREE, m_tree);
  DDX_Control(pDX, IDC_DIC_ADD, m_btnAdd);
  DDX_Control(pDX, IDC_DIC_DELETE, m_btnDelete);
  DDX_Control(pDX, IDOK, m_btnOK);
}

BOOL CDlgDictionaryDropDown_Edit::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  m_tree.SetCheckBoxes(m_bMultiCheck);
  m_tree.SetFullRowSelect(TRUE);
  m_tree.EnableFilterBar(m_bSearchBar, u"搜索");
  LoadTree(m_nCategoryID);
  ArrangeControls();
  return TRUE;
}

void CDlgDictionaryDropDown_Edit::OnSize(UINT nType, int cx, int cy) {
  CDialogExMid::OnSize(nType, cx, cy);
  ArrangeControls();
}

void CDlgDictionaryDropDown_Edit::ArrangeControls() {
  // Size messages can arrive before DoDataExchange has attached the controls. The OK button is
  // attached last, so its handle shows that the others are ready too.
  if (!m_tree.GetSafeHwnd() || !m_btnOK.GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  // With neither editing nor ticking there is no button strip, and the tree takes the whole client
  // area.
  if (!m_bAllowEdit && !m_bMultiCheck) {
    m_btnAdd.ShowWindow(SW_HIDE);
    m_btnDelete.ShowWindow(SW_HIDE);
    m_btnOK.ShowWindow(m_bShowOK ? SW_SHOW : SW_HIDE);
    m_tree.PlaceInRect(client);
    return;
  }
  m_btnAdd.ShowWindow(m_bAllowEdit ? SW_SHOW : SW_HIDE);
  m_btnDelete.ShowWindow(m_bAllowEdit ? SW_SHOW : SW_HIDE);
  m_btnOK.ShowWindow(m_bShowOK ? SW_SHOW : SW_HIDE);
  CRect tree = client;
  // Keeps a strip of 30 pixels for the buttons: in a client area 200 high the tree ends at 170 and
  // the buttons start at 173. Their horizontal places and sizes stay as they were.
  tree.bottom -= 30;
  m_tree.PlaceInRect(tree);
  for (CBCGPButton* button : {&m_btnAdd, &m_btnDelete, &m_btnOK}) {
    CRect place;
    button->GetWindowRect(&place);
    ScreenToClient(&place);
    button->MoveWindow(place.left, tree.bottom + 3, place.Width(), place.Height());
  }
}

// Restores the opener's earlier choice on a newly inserted item. With single choice the first item
// named like the edit text is selected. With ticking, stored codes decide alone if there are any,
// otherwise the names do. The names list is the caller's working copy and shrinks with each match,
// so two items of the same name are both ticked only if the name is listed twice.
void CDlgDictionaryDropDown_Edit::MarkItem(HTREEITEM item, const CString& name, const CString& code,
                                           std::vector<CString>& names) {
  if (!m_bMultiCheck) {
    if (name == m_strEditText && !m_tree.GetSelectedItem()) m_tree.SelectItem(item);
    return;
  }
  if (!m_checkedCodes.empty()) {
    if (!code.IsEmpty() && Contains(m_checkedCodes, code)) m_tree.SetCheck(item, TRUE);
    return;
  }
  const auto at = std::find(names.begin(), names.end(), name);
  if (at != names.end()) {
    m_tree.SetCheck(item, TRUE);
    names.erase(at);  // a name ticks one item
  }
}

void CDlgDictionaryDropDown_Edit::InsertExtraItems(HTREEITEM root, std::vector<CString>& names) {
  for (int i = 0; i < m_extraItems.m_entries.GetCount(); ++i) {
    const CDBDataDicData* extra = m_extraItems.m_entries.GetAtIndex(i);
    if (!extra) continue;
    const CString text = extra->cTreeName.IsEmpty() ? CString(kEmptyChoice) : extra->cTreeName;
    HTREEITEM item = m_tree.InsertItem(text, root);
    // Without an entry behind it, the item later yields an empty code and an empty notification
    // path.
    m_tree.SetItemData(item, 0);
    // Extra items tick by name only.
    if (m_bMultiCheck) {
      // MarkItem is not used here because it would compare codes whenever some are stored, and an
      // extra item has none to compare.
      const auto at = std::find(names.begin(), names.end(), text);
      if (at != names.end()) {
        m_tree.SetCheck(item, TRUE);
        names.erase(at);
      }
    } else {
      MarkItem(item, text, CString(), names);
    }
    // A colour of -1 leaves the item in the tree's own colour.
    if (m_clrExtras != static_cast<COLORREF>(-1)) m_tree.SetItemColor(item, m_clrExtras);
  }
}

// Rebuilds the whole tree and restores the marks from the stored choice; ticks made since then are
// lost. The result is 0 on every path.
int CDlgDictionaryDropDown_Edit::LoadTree(int nCategoryID) {
  const CString category = DictionaryCategoryName(nCategoryID);
  if (!m_tree.GetSafeHwnd()) return 0;
  std::vector<CString> names = m_checkedNames;
  // The old items go before m_category is refilled, since their data point to its entries.
  m_tree.DeleteAllItems();
  HTREEITEM root = m_tree.InsertItem(m_strRootText.IsEmpty() ? category : m_strRootText);
  m_tree.SetItemData(root, 0);
  if (m_bExtrasFirst) InsertExtraItems(root, names);
  CDBDicTreeItemList* shared = CDBDicTreeItemList::GetShared();
  if (shared && !category.IsEmpty()) {
    // Asks the service when caching is off or the category is not held yet. If it is still not
    // found afterwards, the tree shows just the root and the extra items.
    if (!m_bUseCache || !shared->FindByCategory(category)) shared->RequestCategory(category);
    if (const CDBDicTreeItem* cached = shared->FindByCategory(category)) {
      m_category.Copy(*cached);
      std::vector<CDBDataDicData*> entries;
      for (int i = 0; i < m_category.m_entries.GetCount(); ++i)
        if (CDBDataDicData* e = m_category.m_entries.GetAtIndex(i)) entries.push_back(e);
      // A parent can be found only among items already inserted, so the order of insertion shapes
      // the tree. Entries with equal sort codes keep their order in the list.
      std::stable_sort(entries.begin(), entries.end(), DicSortCodeLess);
      for (CDBDataDicData* entry : entries) {
        HTREEITEM parent = FindParentItem(m_tree, root, entry->cTreeCode);
        HTREEITEM item = m_tree.InsertItem(entry->cTreeName, parent);
        m_tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(entry));
        MarkItem(item, entry->cTreeName, entry->cTreeCode, names);
      }
    }
  }
  if (!m_bExtrasFirst) InsertExtraItems(root, names);
  // Check boxes are made before the items; the parents' states follow the children again.
  if (m_bMultiCheck) m_tree.SetCheckBoxes(TRUE);
  m_tree.Expand(root, TVE_EXPAND);
  return 0;
}

// Gives the first item with exactly this text, leaving out the root, or null. The walk cannot be
// stopped early, so later matches are skipped by testing found.
HTREEITEM CDlgDictionaryDropDown_Edit::FindItem(const CString& text) const {
  HTREEITEM found = nullptr;
  m_tree.ForEachItem([&](HTREEITEM item) {
    if (!found && item != m_tree.GetRootItem() && m_tree.GetItemText(item) == text) found = item;
  });
  return found;
}

BOOL CDlgDictionaryDropDown_Edit::IsLeafOrAllowed(HTREEITEM item) const {
  return !m_tree.ItemHasChildren(item) || m_bPickParent;
}

// Collects the entries from the clicked item upwards: for B below A the path is B, A. It ends at
// the first item without an entry, normally the root, so an extra item gives an empty path. The
// path is a local vector, which is why the message is sent and not posted; the receiver must copy
// what it wants to keep.
void CDlgDictionaryDropDown_Edit::NotifyTreeSelect(HTREEITEM item) {
  std::vector<CDBDataDicData*> path;
  for (HTREEITEM at = item; at; at = m_tree.GetParentItem(at)) {
    auto* entry = reinterpret_cast<CDBDataDicData*>(m_tree.GetItemData(at));
    if (!entry) break;
    path.push_back(entry);
  }
  if (m_hNotify) ::SendMessage(m_hNotify, GetTreeSelectDicMessage(), reinterpret_cast<WPARAM>(&path), 0);
}

void CDlgDictionaryDropDown_Edit::ClickItem(HTREEITEM item) {
  if (!item) return;
  if (m_bMultiCheck) {
    // The box itself ticks; a click on the entry only tells the opener when asked to.
    if (m_bNotifyOnCheck) NotifyTreeSelect(item);
    return;
  }
  CString text = m_tree.GetItemText(item);
  // The root, and a branch when parents may not be picked, are only reported to the opener and
  // leave the pop-up open.
  if (IsLeafOrAllowed(item) && item != m_tree.GetRootItem()) {
    auto* entry = reinterpret_cast<CDBDataDicData*>(m_tree.GetItemData(item));
    if (!m_bKeepOpen) {
      // The opener is told while the tree and its entries still exist; closing comes last.
      NotifyTreeSelect(item);
      m_tree.EnableWindow(FALSE);
      if (text == kEmptyChoice) text.Empty();
      // Codes and names are replaced together so that they keep matching by index; an extra item
      // stores an empty code.
      m_checkedCodes.assign(1, entry ? entry->cTreeCode : CString());
      m_checkedNames.assign(1, text);
      ClosePopupDlg(text, TRUE, reinterpret_cast<DWORD_PTR>(entry));
      return;
    }
  }
  NotifyTreeSelect(item);
}

void CDlgDictionaryDropDown_Edit::OnTreeClick(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  // The notification carries no position, so the item is found from the cursor. Clicks on an
  // expand button or on empty space are ignored.
  CPoint point;
  ::GetCursorPos(&point);
  m_tree.ScreenToClient(&point);
  UINT flags = 0;
  HTREEITEM item = m_tree.HitTest(point, &flags);
  if (item && (flags & (TVHT_ONITEM | TVHT_ONITEMSTATEICON))) ClickItem(item);
}

// Reads the ticks of the root's direct children into the caller's list and returns that same list;
// the stored choice is not changed.
std::vector<CString>& CDlgDictionaryDropDown_Edit::CollectChecked(std::vector<CString>& names) {
  names.clear();
  if (!m_tree.GetSafeHwnd()) return names;
  for (HTREEITEM child = m_tree.GetChildItem(m_tree.GetRootItem()); child; child = m_tree.GetNextSiblingItem(child)) {
    if (m_tree.GetCheck(child) && !(m_bLeavesOnly && m_tree.ItemHasChildren(child)))
      names.push_back(m_tree.GetItemText(child));
  }
  return names;
}

// Replaces the stored choice with the ticked direct children of the root, names and codes in step.
// Without a tree window the earlier choice is kept and returned again.
void CDlgDictionaryDropDown_Edit::OnOK() {
  if (m_tree.GetSafeHwnd()) {
    std::vector<CString> names;
    std::vector<CString> codes;
    for (HTREEITEM child = m_tree.GetChildItem(m_tree.GetRootItem()); child; child = m_tree.GetNextSiblingItem(child)) {
      if (!m_tree.GetCheck(child) || (m_bLeavesOnly && m_tree.ItemHasChildren(child))) continue;
      const auto* entry = reinterpret_cast<const CDBDataDicData*>(m_tree.GetItemData(child));
      names.push_back(m_tree.GetItemText(child));
      codes.push_back(entry ? entry->cTreeCode : CString());
    }
    m_checkedNames = names;
    m_checkedCodes = codes;
  }
  CString text;
  for (const CString& name : m_checkedNames) text += u" " + name;
  // Drops the leading space: " A B" becomes "A B".
  text = text.Mid(1);
  // The fixed caption replaces the joined names; the ticks themselves remain available through
  // GetChecked.
  if (m_bSizeLabel) text = u"设置尺码";
  ClosePopupDlg(text, TRUE, 0);
}

// The callback takes precedence over the window; with neither, the request is dropped.
void CDlgDictionaryDropDown_Edit::Request(UINT message) {
  if (m_onCommand)
    m_onCommand(message, 0, m_nCategoryID);
  else if (m_hNotify)
    ::PostMessage(m_hNotify, message, 0, m_nCategoryID);
}

void CDlgDictionaryDropDown_Edit::OnAdd() {
  // This notice goes to the window even when a callback will receive the add request itself.
  if (m_hNotify) ::PostMessage(m_hNotify, UM_DIC_BEFORE_ADD, 0, 0);
  // The request outlives the pop-up: take what it needs first.
  auto command = m_onCommand;
  const HWND notify = m_hNotify;
  const int category = m_nCategoryID;
  if (m_bCancelOnAdd) ClosePopupDlg(nullptr, FALSE, 0);
  if (command)
    command(UM_DIC_ADD_ENTRY, 0, category);
  else if (notify)
    ::PostMessage(notify, UM_DIC_ADD_ENTRY, 0, category);
}

void CDlgDictionaryDropDown_Edit::OnDelete() {
  // With single choice nothing is ticked, so the pop-up closes and the opener receives the delete
  // request. The members are copied first because closing may end their life.
  if (!m_bMultiCheck) {
    auto command = m_onCommand;
    const HWND notify = m_hNotify;
    const int category = m_nCategoryID;
    ClosePopupDlg(nullptr, FALSE, 0);
    if (command)
      command(UM_DIC_DELETE_ENTRIES, 0, category);
    else if (notify)
      ::PostMessage(notify, UM_DIC_DELETE_ENTRIES, 0, category);
    return;
  }
  // Every ticked item counts, also inside collapsed branches.
  CString names;
  CString codes;
  CString category;
  const HTREEITEM root = m_tree.GetRootItem();
  m_tree.ForEachItem([&](HTREEITEM item) {
    if (item == root || !m_tree.GetCheck(item)) return;
    if (m_bLeavesOnly && m_tree.ItemHasChildren(item)) return;
    names += m_tree.GetItemText(item) + u"、";
    // An extra item appears in the question by name but adds no code. The category is taken from
    // the last ticked entry, as the tree shows one category at a time.
    if (const auto* entry = reinterpret_cast<const CDBDataDicData*>(m_tree.GetItemData(item))) {
      codes += entry->cTreeCode + u",";
      category = entry->cTreeCate;
    }
  });
  if (names.IsEmpty()) {
    UiHooks::MessageBox(u"请勾选要删除的数据", CString(), MB_OK);
    return;
  }
  // Removes the last separator, which is a single character: "A、B、" becomes "A、B".
  names = names.Left(names.GetLength() - 1);
  if (UiHooks::MessageBox(u"确认删除" + names + u"吗", CString(), MB_YESNO) != IDYES) return;
  if (codes.Right(1) == u",") codes = codes.Left(codes.GetLength() - 1);
  if (!CDBDataDicData::RequestDeleteByCode(category, codes, GetHttpSessionValues().strFactoryCode)) {
    UiHooks::Tip(u"删除失败！", 2, 2000);
    return;
  }
  UiHooks::Tip(u"删除成功！", 0, 2000);
  // Loading again discards the entries the items point to, so nothing taken from the old tree may
  // be used after this.
  if (m_nCategoryID > 0) LoadTree(m_nCategoryID);
}
