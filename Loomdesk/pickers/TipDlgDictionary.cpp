/*
 * Adds entries to a dictionary category and deletes them, in two modal dialogs whose results go to
 * the service. RunDictionaryAdd gathers the first-level entries from the shared cache, runs the
 * add dialog, takes what OnOK stored through GetResult, refuses a name already used at that level,
 * sends the request and then reloads the cached category. The delete dialog works on its own copy
 * of the category: the tree items hold pointers into m_category, so LoadTree rebuilds both
 * together, at the start and after a delete request. RegisterDictionaryFlows hooks both flows into
 * the dictionary edits.
 */
#include "TipDlgDictionary.h"

#include <algorithm>

#include "DialogTemplate.h"
#include "DlgDictionaryDropDown.h"
#include "HttpSession.h"
#include "SearchEdits.h"
#include "UiHooks.h"

namespace ui = loom::ui;

IMPLEMENT_DYNAMIC(CTipDlgDictionary, CDialogExMid)
IMPLEMENT_DYNAMIC(TipDlgDictionaryDel, CDialogExMid)

namespace {

// Called by both dialog constructors, so the templates exist before DoModal needs them; the
// lookups keep a later construction from registering them again.
void RegisterTemplates() {
  // Only the name and the two buttons show; the other controls are kept hidden.
  if (!ui::FindDialogTemplate(IDD_TIP_DICTIONARY))
    ui::RegisterDialogTemplate(
        {IDD_TIP_DICTIONARY,
         CString(u"添加"),
         174,
         78,
         ui::kPopupDialogStyle,
         0,
         CString(u"MS Shell Dlg"),
         9,
         {ui::LText(u"字典名称", IDC_STATIC, 10, 20, 36, 8), ui::EditText(IDC_TIP_DIC_NAME, 50, 18, 114, 14),
          ui::LText(u"描述", IDC_STATIC, 10, 38, 36, 8).Hidden(),
          ui::EditText(IDC_TIP_DIC_DESCRIPTION, 50, 36, 114, 14).Hidden(),
          ui::LText(u"值", IDC_STATIC, 10, 38, 36, 8).Hidden(),
          ui::EditText(IDC_TIP_DIC_VALUE, 50, 36, 114, 14).Hidden(),
          ui::LText(u"上级分类", IDC_TIP_DIC_PARENT_LABEL, 10, 4, 36, 8).Hidden(),
          ui::EditText(IDC_TIP_DIC_PARENT, 50, 2, 114, 14).Hidden(),
          ui::LText(u"插入位置", IDC_TIP_DIC_CHOICE_LABEL, 10, 38, 36, 8).Hidden(),
          ui::ComboBox(IDC_TIP_DIC_CHOICE, 50, 36, 114, 80).Hidden(), ui::DefPushButton(u"确定", IDOK, 40, 56, 50, 14),
          ui::PushButton(u"取消", IDCANCEL, 100, 56, 50, 14)}});
  if (!ui::FindDialogTemplate(IDD_TIP_DICTIONARY_DEL))
    ui::RegisterDialogTemplate(
        {IDD_TIP_DICTIONARY_DEL,
         CString(u"删除"),
         145,
         145,
         ui::kPopupDialogStyle,
         0,
         CString(u"MS Shell Dlg"),
         8,
         {ui::Control(u"", IDC_DIC_DEL_TREE, ui::ControlClass::TreeView,
                      TVS_CHECKBOXES | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER | WS_TABSTOP, 7, 7,
                      131, 109),
          ui::PushButton(u"删除", IDC_DIC_DEL_DELETE, 23, 124, 50, 14),
          ui::PushButton(u"取消", IDCANCEL, 77, 124, 50, 14)}});
}

// Null stands both for a missing shared list and for a category that is not cached;
// RunDictionaryAdd then offers no siblings and skips the duplicate check.
const CDBDicTreeItem* CachedCategory(const CString& name) {
  CDBDicTreeItemList* shared = CDBDicTreeItemList::GetShared();
  return shared ? shared->FindByCategory(name) : nullptr;
}

}  // namespace

// ---- the add dialog ----------------------------------------------------------------------------------

CTipDlgDictionary::CTipDlgDictionary(CWnd* pParent)
    : CDialogExMid(IDD_TIP_DICTIONARY, pParent), m_parentPicker(std::make_unique<CDataDicEdit>()) {
  RegisterTemplates();
  m_bKeepCtrlValues = FALSE;
}

// Defined here and not in the header, where CDataDicEdit is only forward-declared: unique_ptr
// needs the complete type to delete it.
CTipDlgDictionary::~CTipDlgDictionary() = default;

void CTipDlgDictionary::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TIP_DIC_PARENT, *m_parentPicker);
  DDX_Control(pDX, IDC_TIP_DIC_CHOICE, m_comboChoice);
  DDX_Control(pDX, IDC_TIP_DIC_NAME, m_editName);
  DDX_Control(pDX, IDC_TIP_DIC_DESCRIPTION, m_editDescription);
  DDX_Control(pDX, IDC_TIP_DIC_VALUE, m_editValue);
}

BOOL CTipDlgDictionary::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the members to their controls; nothing below
  // may touch them before it.
  CDialogExMid::OnInitDialog();
  m_parentPicker->EnablePopupDialog(RUNTIME_CLASS(CDlgDictionaryDropDown_Edit), IDD_DIC_DROPDOWN);
  m_parentPicker->m_nCategoryID = m_nPickerCategory;
  m_parentPicker->m_bMultiCheck = FALSE;
  m_parentPicker->m_bPickParent = TRUE;
  m_parentPicker->m_bAllowEdit = TRUE;
  m_parentPicker->SetReadOnly(FALSE);
  if (m_bHideParentPicker) {
    m_parentPicker->ShowWindow(SW_HIDE);
    if (CWnd* label = GetDlgItem(IDC_TIP_DIC_PARENT_LABEL)) label->ShowWindow(SW_HIDE);
  }
  // The blank first row shifts the siblings by one: row 0 means no choice and row k stands for
  // m_siblings[k - 1]. OnOK relies on this order to turn the row back into a code.
  m_comboChoice.AddString(u"");
  for (const auto& sibling : m_siblings) m_comboChoice.AddString(sibling.second);
  SetDlgItemText(IDC_TIP_DIC_CHOICE_LABEL, bParentFromList ? u"父节点" : u"插入位置");
  // With three siblings the combo has four rows and row 3, the last sibling, is selected; without
  // siblings this is row 0, the blank one.
  m_comboChoice.SetCurSel(bParentFromList ? -1 : m_comboChoice.GetCount() - 1);
  m_editName.SetFocus();
  // FALSE tells the dialog manager to leave the focus on the name field, where it was just set.
  return FALSE;
}

// Copies the controls' contents into members, because the windows are gone when DoModal returns
// and GetResult is called.
void CTipDlgDictionary::OnOK() {
  const CString parentCode = m_bHideParentPicker ? CString() : m_parentPicker->m_strPickedCode;
  CString name;
  m_editName.GetWindowText(name);  // as typed: blanks count
  if (name.IsEmpty()) {
    UiHooks::MessageBox(u"请输入字典的名称", u"温馨提示", MB_ICONEXCLAMATION);
    // Returning without the base OnOK keeps the dialog open for another try.
    return;
  }
  m_strParentCode = parentCode;
  m_strName = name;
  m_editDescription.GetWindowText(m_strDescription);
  m_editValue.GetWindowText(m_strValue);
  const int chosen = m_comboChoice.GetCurSel();
  // Row 0 and CB_ERR (-1) both give an empty code; row 2 gives the code of m_siblings[1].
  m_strChosenCode = chosen >= 1 && chosen <= static_cast<int>(m_siblings.size())
                        ? m_siblings[static_cast<size_t>(chosen - 1)].first
                        : CString();
  CDialogExMid::OnOK();
}

void CTipDlgDictionary::GetResult(CString* parentCode, CString* name, CString* description, CString* value,
                                  CString* chosenCode) const {
  if (parentCode) *parentCode = m_strParentCode;
  if (name) *name = m_strName;
  if (description) *description = m_strDescription;
  if (value) *value = m_strValue;
  if (chosenCode) *chosenCode = m_strChosenCode;
}

// FALSE covers cancelling, a blank name, a duplicate and a refused request alike; newName is
// written just before the TRUE return and stays untouched otherwise.
BOOL RunDictionaryAdd(CWnd* pParent, int nCategoryID, BOOL bMultiCheck, BOOL bAddAtInsertPos, CString& newName) {
  const CString category = DictionaryCategoryName(nCategoryID);
  const CDBDicTreeItem* cached = CachedCategory(category);
  std::vector<std::pair<CString, CString>> siblings;
  if (cached) {
    for (int i = 0; i < cached->m_entries.GetCount(); ++i) {
      const CDBDataDicData* e = cached->m_entries.GetAtIndex(i);
      // A code grows by kDicCodeStep characters per level, so codes of exactly one step are the
      // first level.
      if (e && e->cTreeCode.GetLength() == kDicCodeStep) siblings.emplace_back(e->cTreeCode, e->cTreeName);
    }
  }
  CTipDlgDictionary dlg(pParent);
  dlg.SetPickerValue(nCategoryID);
  // With multiple checks the picker is hidden, and OnOK then reports an empty parent code.
  dlg.SetHideParentPicker(bMultiCheck);
  dlg.SetSiblingList(std::move(siblings));
  if (dlg.DoModal() != IDOK) return FALSE;
  CString parentCode, description, value, chosenCode;
  CDBDataDicData entry;
  dlg.GetResult(&parentCode, &entry.cTreeName, &description, &value, &chosenCode);
  // The dialog accepts a name made of blanks; trimming catches it here, and also makes the
  // duplicate check compare the name in the form that is sent.
  entry.cTreeName.Trim();
  if (entry.cTreeName.IsEmpty()) {
    UiHooks::Tip(u"请输入字典的名称", 2, 2000);
    return FALSE;
  }
  entry.cTreeCate = category;
  entry.m_strMemo1 = description;
  entry.m_strMemo2 = value;
  // Just one of the two codes is used, and it may be empty; the duplicate check below takes it as
  // the parent.
  entry.cTreeCodeNew = bAddAtInsertPos ? chosenCode : parentCode;
  // The level is the parent's: a name may stand once among the parent's children.
  const CString& parent = entry.cTreeCodeNew;
  bool duplicate = false;
  for (int i = 0; cached && !duplicate && i < cached->m_entries.GetCount(); ++i) {
    const CDBDataDicData* e = cached->m_entries.GetAtIndex(i);
    // A direct child's code is the parent's plus one step. With an empty parent the prefix test
    // holds for any code, so the length alone picks out the first level.
    duplicate = e && e->cTreeName == entry.cTreeName && e->cTreeCode.GetLength() == parent.GetLength() + kDicCodeStep &&
                e->cTreeCode.Left(parent.GetLength()) == parent;
  }
  if (duplicate) {
    UiHooks::Tip(u"添加失败，同级不能存在相同名称！", 2, 2000);
    return FALSE;
  }
  entry.cUCode = GetHttpSessionValues().strFactoryCode;
  if (!entry.RequestAddChild()) {
    UiHooks::Tip(u"操作失败！", 2, 2000);
    return FALSE;
  }
  UiHooks::Tip(u"操作成功！", 0, 2000);
  // The service gives the new entry its code: the cache takes the category as the service has it now,
  // or, when that cannot be read, a copy of the new entry.
  CDBDicTreeItemList* shared = CDBDicTreeItemList::GetShared();
  auto* saved = CachedCategory(category) ? new CDBDicTreeItem : nullptr;
  // The copy has to be taken before RequestCategory, as it is what goes back into the cache if the
  // reload fails.
  if (saved) saved->Copy(*CachedCategory(category));
  if (!shared->RequestCategory(category)) {
    if (saved) {
      saved->m_entries.AddCopy(entry);
      shared->AddTail(saved);
      // The list now owns the copy; clearing the pointer keeps the delete below from freeing it.
      // After a successful reload the copy is still owned here and is freed.
      saved = nullptr;
    }
  }
  delete saved;
  newName = entry.cTreeName;
  return TRUE;
}

// ---- the delete dialog -------------------------------------------------------------------------------

HTREEITEM FindParentItem(const CTreeCtrl& tree, HTREEITEM root, const CString& code) {
  HTREEITEM parent = root;
  // Goes down one level per pass: the first child whose code is a shorter prefix becomes the new
  // parent, and the search restarts among its children. For code 010203 in a tree with 01 and 0102
  // below it, the passes reach 01, then 0102, and the third finds nothing deeper. An entry with
  // the same code does not count as a parent.
  for (bool deeper = true; deeper;) {
    deeper = false;
    for (HTREEITEM child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child)) {
      const auto* e = reinterpret_cast<const CDBDataDicData*>(tree.GetItemData(child));
      if (e && e->cTreeCode.GetLength() < code.GetLength() && code.Left(e->cTreeCode.GetLength()) == e->cTreeCode) {
        parent = child;
        deeper = true;
        break;
      }
    }
  }
  return parent;
}

BEGIN_MESSAGE_MAP(TipDlgDictionaryDel, CDialogExMid)
  ON_BN_CLICKED(IDC_DIC_DEL_DELETE, &TipDlgDictionaryDel::OnDelete)
  ON_NOTIFY(NM_CLICK, IDC_DIC_DEL_TREE, &TipDlgDictionaryDel::OnTreeClick)
END_MESSAGE_MAP()

TipDlgDictionaryDel::TipDlgDictionaryDel(CWnd* pParent) : CDialogExMid(IDD_TIP_DICTIONARY_DEL, pParent) {
  RegisterTemplates();
  m_bKeepCtrlValues = FALSE;
}

TipDlgDictionaryDel::~TipDlgDictionaryDel() = default;

void TipDlgDictionaryDel::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DIC_DEL_TREE, m_tree);
}

BOOL TipDlgDictionaryDel::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  LoadTree();
  return TRUE;
}

void TipDlgDictionaryDel::LoadTree() {
  const CString category = DictionaryCategoryName(m_nCategoryID);
  // The old items go first, since their data point to entries of m_category, which is overwritten
  // further down.
  m_tree.DeleteAllItems();
  HTREEITEM root = m_tree.InsertItem(category);
  // The root stands for the category itself and has no entry, hence the null data.
  m_tree.SetItemData(root, 0);
  CDBDicTreeItemList* shared = CDBDicTreeItemList::GetShared();
  if (!shared || category.IsEmpty()) return;
  // The outcome is not checked: the tree shows what the cache holds afterwards, or just the root
  // if the category is not there.
  shared->RequestCategory(category);
  const CDBDicTreeItem* found = shared->FindByCategory(category);
  if (!found) return;
  // The items need entries that stay put while the dialog is open, so they point into this copy
  // and not into the shared list.
  m_category.Copy(*found);
  std::vector<CDBDataDicData*> entries;
  for (int i = 0; i < m_category.m_entries.GetCount(); ++i)
    if (CDBDataDicData* e = m_category.m_entries.GetAtIndex(i)) entries.push_back(e);
  // Shorter codes come first, so that a parent's item already exists when FindParentItem looks for
  // it on behalf of a child. The stable sort keeps entries with equal keys in the category's
  // order.
  std::stable_sort(entries.begin(), entries.end(), [](const CDBDataDicData* a, const CDBDataDicData* b) {
    const int la = a->cTreeCode.GetLength();
    const int lb = b->cTreeCode.GetLength();
    if (la != lb) return la < lb;
    // From five characters on, entries are grouped by parent before the sort code counts; shorter
    // codes of equal length go by sort code alone.
    if (la >= 5) {
      const int byParent = a->cTreeCode.Left(la - kDicCodeStep).Compare(b->cTreeCode.Left(lb - kDicCodeStep));
      if (byParent != 0) return byParent < 0;
    }
    // Sort codes are compared as text, so "10" comes before "9".
    return a->cSortCode.Compare(b->cSortCode) < 0;
  });
  for (CDBDataDicData* entry : entries) {
    if (entry->cSysItem == u"1") continue;  // system entries are not offered
    // If the direct parent was skipped as a system entry, the child hangs under its nearest shown
    // ancestor, or under the root.
    HTREEITEM parent = FindParentItem(m_tree, root, entry->cTreeCode);
    HTREEITEM item = m_tree.InsertItem(entry->cTreeName, parent);
    m_tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(entry));
  }
  m_tree.Expand(root, TVE_EXPAND);
}

// Expects the ticks as they were before the click, and does not change the clicked item's own
// tick; that is left to OnTreeClick. An item below the first level is just selected.
void TipDlgDictionaryDel::ClickItem(HTREEITEM item) {
  if (!item) return;
  const HTREEITEM root = m_tree.GetRootItem();
  if (item == root) {
    // The value the root is about to take, passed on to the first level; deeper items keep their
    // ticks.
    const BOOL tick = !m_tree.GetCheck(root);
    for (HTREEITEM child = m_tree.GetChildItem(root); child; child = m_tree.GetNextSiblingItem(child))
      m_tree.SetCheck(child, tick);
  } else if (m_tree.GetParentItem(item) == root) {
    // The clicked item counts with its tick reversed: if it is the one unticked child among ticked
    // ones, all stays TRUE and the root gets its tick.
    BOOL all = TRUE;
    for (HTREEITEM child = m_tree.GetChildItem(root); child; child = m_tree.GetNextSiblingItem(child))
      if (child == item ? m_tree.GetCheck(child) : !m_tree.GetCheck(child)) all = FALSE;
    m_tree.SetCheck(root, all);
  }
  m_tree.SelectItem(item);
}

void TipDlgDictionaryDel::OnTreeClick(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  // The notification carries no position, so the item is found from the cursor's.
  CPoint point;
  ::GetCursorPos(&point);
  m_tree.ScreenToClient(&point);
  UINT flags = 0;
  HTREEITEM item = m_tree.HitTest(point, &flags);
  // The tree has already applied the click's tick here: work from the state before it.
  if (item && (flags & (TVHT_ONITEM | TVHT_ONITEMSTATEICON))) {
    // The two flips around ClickItem cancel out, so the item ends with the tick it had on entry.
    m_tree.SetCheck(item, !m_tree.GetCheck(item));
    ClickItem(item);
    m_tree.SetCheck(item, !m_tree.GetCheck(item));
  }
}

void TipDlgDictionaryDel::OnDelete() {
  // Every ticked item counts, also inside collapsed branches.
  CString codes;
  // An explicit stack replaces recursion, so the codes do not come out in display order.
  std::vector<HTREEITEM> pending{m_tree.GetRootItem()};
  while (!pending.empty()) {
    HTREEITEM item = pending.back();
    pending.pop_back();
    // Children are visited whether or not their parent is ticked; a ticked parent adds its own
    // code and not those of its children.
    for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child))
      pending.push_back(child);
    const auto* entry = reinterpret_cast<const CDBDataDicData*>(m_tree.GetItemData(item));
    if (item != m_tree.GetRootItem() && entry && m_tree.GetCheck(item)) codes += entry->cTreeCode + u",";
  }
  if (codes.IsEmpty()) return;
  // Drops the last comma: "01,0102," becomes "01,0102".
  codes = codes.Left(codes.GetLength() - 1);
  if (CDBDataDicData::RequestDeleteByCode(DictionaryCategoryName(m_nCategoryID), codes,
                                          GetHttpSessionValues().strFactoryCode))
    UiHooks::Tip(u"删除成功！", 0, 2000);
  else
    UiHooks::Tip(u"删除失败", 2, 2000);
  // Runs after a failure too; the rebuilt tree starts without ticks.
  LoadTree();
}

void RunDictionaryDelete(CWnd* pParent, int nCategoryID) {
  TipDlgDictionaryDel dlg(pParent);
  // Must be set before DoModal, because OnInitDialog loads the tree from it.
  dlg.m_nCategoryID = nCategoryID;
  dlg.DoModal();
}

void RegisterDictionaryFlows() {
  // A set addEntry counts as installed, and then neither hook is replaced.
  if (GetDictionaryEditHooks().addEntry) return;
  DictionaryEditHooks hooks;
  // The edit's flags are read when the hook runs, so later changes to them take effect.
  hooks.addEntry = [](CDataDicEdit& edit, int category, CString& name) {
    return RunDictionaryAdd(&edit, category, edit.m_bMultiCheck, edit.m_bAddAtInsertPos, name);
  };
  hooks.deleteEntries = [](CWnd* parent, int category) {
    RunDictionaryDelete(parent, category);
    // TRUE even when the dialog was closed without deleting anything.
    return TRUE;
  };
  SetDictionaryEditHooks(std::move(hooks));
}
