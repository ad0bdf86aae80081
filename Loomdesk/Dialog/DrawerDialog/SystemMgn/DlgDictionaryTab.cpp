/*
 * Shows the dictionary categories and their coded entries as one tree and edits them through
 * requests followed by a reload. RebuildTree fills the tree from the shared caches and selects a
 * node; the selection notification then sets m_nCategoryID, m_pCurrent and m_pParent, which the
 * button handlers work on. Nodes store numbers rather than pointers, so an entry is found again by
 * joining the numbers on its path into a code. SetEditMode decides which buttons and fields are
 * usable, and OnSave branches on the mode it stored. Pointers into the cache last only until the
 * next rebuild.
 */
#include "DlgDictionaryTab.h"

#include <algorithm>
#include <cstdlib>

#include "AppHelpers.h"
#include "ControlBinding.h"
#include "DBListHelpers.h"
#include "DialogTemplate.h"
#include "DlgPopValueWithTipStaitc.h"
#include "Folders.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "SearchEdits.h"
#include "SongFont.h"
#include "StringSplit.h"
#include "UnsavedInputQuestion.h"

IMPLEMENT_DYNAMIC(CDlgDictionaryTab, CTabDialog)

BEGIN_MESSAGE_MAP(CDlgDictionaryTab, CTabDialog)
  ON_WM_SIZE()
  ON_WM_SHOWWINDOW()
  ON_WM_ACTIVATE()
  ON_WM_TIMER()
  ON_NOTIFY(TVN_SELCHANGED, IDC_DIC_TREE, &CDlgDictionaryTab::OnTreeSelChanged)
  ON_NOTIFY(NM_DBLCLK, IDC_DIC_TREE, &CDlgDictionaryTab::OnTreeDblClk)
  ON_NOTIFY(NM_KILLFOCUS, IDC_DIC_TREE, &CDlgDictionaryTab::OnTreeKillFocus)
  ON_NOTIFY(NM_SETFOCUS, IDC_DIC_TREE, &CDlgDictionaryTab::OnTreeSetFocus)
  ON_NOTIFY(NM_CUSTOMDRAW, IDC_DIC_TREE, &CDlgDictionaryTab::OnTreeCustomDraw)
  ON_BN_CLICKED(IDC_DIC_ADD, &CDlgDictionaryTab::OnAdd)
  ON_BN_CLICKED(IDC_DIC_ADD_CHILD, &CDlgDictionaryTab::OnAddChild)
  ON_BN_CLICKED(IDC_DIC_MODIFY, &CDlgDictionaryTab::OnModify)
  ON_BN_CLICKED(IDC_DIC_DELETE, &CDlgDictionaryTab::OnDelete)
  ON_BN_CLICKED(IDC_DIC_SAVE, &CDlgDictionaryTab::OnSave)
  ON_BN_CLICKED(IDC_DIC_CANCEL, &CDlgDictionaryTab::OnCancelEdit)
  ON_BN_CLICKED(IDC_DIC_MOVE_UP, &CDlgDictionaryTab::OnMoveUp)
  ON_BN_CLICKED(IDC_DIC_MOVE_DOWN, &CDlgDictionaryTab::OnMoveDown)
  ON_BN_CLICKED(IDC_DIC_NEW_CATEGORY, &CDlgDictionaryTab::OnNewDictionary)
  ON_COMMAND(ID_DIC_HELP_COMMAND, &CDlgDictionaryTab::OnHelpTip)
  ON_MESSAGE(UM_PAGE_QUERY_CLOSE, &CDlgDictionaryTab::OnQueryCloseTab)
END_MESSAGE_MAP()

namespace {
namespace ui = loom::ui;

constexpr char16_t kSizeCategory[] = u"成衣尺码";
constexpr int kTipSeconds = 2;
constexpr UINT kHelpMenu = 128;
// This timer delays one repaint of the tree after it loses focus; OnTimer stops it at the first
// tick.
constexpr UINT_PTR kRedrawTimer = 1025;
constexpr UINT kRedrawDelay = 100;
constexpr int kRootImage = 0;
constexpr int kCategoryImage = 1;
constexpr int kNoImage = -1;
constexpr DWORD_PTR kRootData = static_cast<DWORD_PTR>(-1);

void RegisterDictionaryTemplate() {
  // TVS_SHOWSELALWAYS keeps the selected node marked while the focus is in the edit fields.
  constexpr DWORD kTreeStyle =
      TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_TRACKSELECT | WS_BORDER | WS_TABSTOP;
  // Save and Cancel start disabled, matching view mode. The description and value fields are
  // hidden, yet ShowCurrentEntry still fills them and OnSave still reads them.
  RegisterPageTemplateOnce(
      CDlgDictionaryTab::IDD, 520, 300,
      {ui::GroupBox(u"", IDC_DIC_TREE_FRAME, 7, 7, 200, 286),
       ui::Control(u"", IDC_DIC_TREE, ui::ControlClass::TreeView, kTreeStyle, 8, 8, 198, 284).ExStyle(WS_EX_CLIENTEDGE),
       ui::LText(u"字典编码:", IDC_STATIC, 220, 30, 50, 10),
       ui::EditText(IDC_DIC_CODE, 275, 28, 160, 14),
       ui::LText(u"父节点:", IDC_STATIC, 220, 52, 50, 10),
       ui::EditText(IDC_DIC_PARENT, 275, 50, 160, 14),
       ui::LText(u"字典名称:", IDC_STATIC, 220, 74, 50, 10),
       ui::EditText(IDC_DIC_NAME, 275, 72, 160, 14),
       ui::LText(u"添加时，可以通过逗号分隔批量添加", IDC_STATIC, 275, 90, 200, 10),
       ui::LText(u"描述:", IDC_STATIC, 220, 106, 50, 10).Hidden(),
       ui::EditText(IDC_DIC_DESCRIPTION, 275, 104, 160, 14).Hidden(),
       ui::LText(u"值:", IDC_STATIC, 220, 124, 50, 10).Hidden(),
       ui::EditText(IDC_DIC_VALUE, 275, 122, 160, 14).Hidden(),
       ui::PushButton(u"添加", IDC_DIC_ADD, 220, 150, 50, 14),
       ui::PushButton(u"添加子节点", IDC_DIC_ADD_CHILD, 275, 150, 50, 14),
       ui::PushButton(u"修改", IDC_DIC_MODIFY, 330, 150, 50, 14),
       ui::PushButton(u"删除", IDC_DIC_DELETE, 385, 150, 50, 14),
       ui::PushButton(u"保存", IDC_DIC_SAVE, 220, 170, 50, 14).Disabled(),
       ui::PushButton(u"取消", IDC_DIC_CANCEL, 275, 170, 50, 14).Disabled(),
       ui::PushButton(u"上移", IDC_DIC_MOVE_UP, 330, 170, 50, 14),
       ui::PushButton(u"下移", IDC_DIC_MOVE_DOWN, 385, 170, 50, 14),
       ui::PushButton(u"新增字典", IDC_DIC_NEW_CATEGORY, 220, 190, 50, 14),
       ui::LText(u"帮助视频", IDC_DIC_HELP_VIDEO, 470, 0, 40, 14).Style(SS_NOTIFY).Hidden()});
}

// Leading zeros do not matter: "0012" gives 12. An empty or non-numeric text gives 0.
int CodeValue(const CString& code) { return std::atoi(code.ToUtf8().c_str()); }

// The item data of an entry's node: the value of its code's last segment.
DWORD_PTR NodeData(const CString& code) {
  // For "00010012" the last segment is "0012", so the node stores 12. The number is unique only
  // among siblings; the full code needs the whole path.
  return static_cast<DWORD_PTR>(CodeValue(code.GetLength() > kDicCodeStep ? code.Right(kDicCodeStep) : code));
}

// "00010012" gives "0001". A code of one segment gives an empty string, which stands for the
// category itself.
CString ParentCodeOf(const CString& code) {
  return code.GetLength() > kDicCodeStep ? code.Left(code.GetLength() - kDicCodeStep) : CString();
}

CString Joined(const std::vector<CString>& parts, const CString& separator) {
  CString text;
  for (const CString& part : parts) text += (text.IsEmpty() ? CString() : separator) + part;
  return text;
}

}  // namespace

// As a std::stable_sort predicate this must be a strict ordering, so two entries with equal keys
// have to give false both ways.
bool LessDicEntryBySortCode(const CDBDataDicData* a, const CDBDataDicData* b) {
  const CString& sa = a->cSortCodeNew;
  const CString& sb = b->cSortCodeNew;
  const int length = sa.GetLength();
  // Where sort codes are as long as the tree codes, this puts parents ahead of their children,
  // which RebuildTree needs because it inserts a node only under an existing parent.
  if (length != sb.GetLength()) return length < sb.GetLength();
  if (length > kDicCodeStep) {
    const int byParent = sa.Left(length - kDicCodeStep).Compare(sb.Left(length - kDicCodeStep));
    if (byParent != 0) return byParent < 0;
  }
  // The values are compared as text, not as numbers, so "10" comes before "9".
  const int byValue = a->m_strMemo2.Compare(b->m_strMemo2);
  if (byValue != 0) return byValue < 0;
  return sa.Compare(sb) < 0;
}

CDlgDictionaryTab::CDlgDictionaryTab(CWnd* pParent)
    : CTabDialog(IDD, pParent), m_pCategories(CDBTreeClassSetList::GetShared()) {
  // Registration must come before the dialog is created, since creation looks the template up by
  // IDD.
  RegisterDictionaryTemplate();
  m_bKeepCtrlValues = FALSE;
  m_strHelpVideoPath = GetUserOrderFolder() + u"HelpVideo\\系统配置-数据字典.mp4";
}

CDlgDictionaryTab::~CDlgDictionaryTab() = default;

void CDlgDictionaryTab::DoDataExchange(CDataExchange* pDX) {
  CTabDialog::DoDataExchange(pDX);
  BindControls(pDX, {{IDC_DIC_TREE, m_tree},
                     {IDC_DIC_CODE, m_editCode},
                     {IDC_DIC_PARENT, m_editParent},
                     {IDC_DIC_NAME, m_editName},
                     {IDC_DIC_DESCRIPTION, m_editDescription},
                     {IDC_DIC_VALUE, m_editValue},
                     {IDC_DIC_HELP_VIDEO, m_linkHelpVideo}});
}

BOOL CDlgDictionaryTab::OnInitDialog() {
  CTabDialog::OnInitDialog();
  // With no category remembered, RebuildTree opens on the first entry of the first category.
  m_nCategoryID = -1;
  // A window does not take ownership of the font given to SetFont, so the member keeps it alive as
  // long as the tree may draw with it.
  m_treeFont = MakeSongFont(18, FW_DONTCARE, FF_SWISS, DEFAULT_CHARSET);
  m_tree.SetFont(m_treeFont.get());
  // This needs m_tree to be attached already, which the base OnInitDialog does through
  // DoDataExchange.
  RebuildTree();
  m_editCode.SetReadOnly(TRUE);
  m_editParent.SetReadOnly(TRUE);
  SetHyperlinkStyle(m_linkHelpVideo, u"帮助视频");
  m_linkHelpVideo.SetURL(m_strHelpVideoPath);
  return TRUE;
}

// ---- the tree ------------------------------------------------------------------------------

void CDlgDictionaryTab::RebuildTree() {
  // The rebuild frees the cached entries: no pointer into them survives it.
  m_pCurrent = nullptr;
  m_pParent = nullptr;
  m_tree.DeleteAllItems();
  HTREEITEM root = m_tree.InsertItem(u"数据字典", kRootImage, kRootImage);
  m_tree.SetItemData(root, kRootData);
  m_pCategories->RequestList();
  CDBDicTreeItemList::RefreshShared();
  // The cache is fetched after the refresh so that the loop works on the reloaded entries.
  CDBDicTreeItemList* cache = CDBDicTreeItemList::GetShared();
  for (int i = 0; i < m_pCategories->GetCount(); ++i) {
    const CDBTreeClassSet* category = m_pCategories->GetAtIndex(i);
    if (!category) continue;
    HTREEITEM node = m_tree.InsertItem(category->cTreeCate, kCategoryImage, kCategoryImage, root);
    // Item data means different things by level: the category's ID here, the last code segment on
    // the entry nodes below. GetNodeCodePath relies on this split.
    m_tree.SetItemData(node, static_cast<DWORD_PTR>(category->ID));
    const CDBDicTreeItem* item = cache->FindByCategory(category->cTreeCate);
    // A category without cached entries keeps its node, so that a first child can still be added
    // to it.
    if (!item) continue;
    std::vector<const CDBDataDicData*> entries;
    // Null entries are dropped here because both sort predicates dereference their arguments.
    for (int e = 0; e < item->m_entries.GetCount(); ++e)
      if (const CDBDataDicData* entry = item->m_entries.GetAtIndex(e)) entries.push_back(entry);
    if (category->cTreeCate == kSizeCategory)
      std::stable_sort(entries.begin(), entries.end(), [](const CDBDataDicData* a, const CDBDataDicData* b) {
        // Sizes are ordered by the whole sort code as a number: "0002" is 2 and "00010001" is
        // 10001, so the longer code comes later. Ties keep the cache's order.
        return CodeValue(a->cSortCodeNew) < CodeValue(b->cSortCodeNew);
      });
    else
      std::stable_sort(entries.begin(), entries.end(), LessDicEntryBySortCode);
    for (const CDBDataDicData* entry : entries) {
      // The sort code has settled the order; the place in the tree comes from the tree code.
      HTREEITEM parent = FindParentNode(node, entry->cTreeCodeNew);
      if (!parent) continue;  // its parent is not in the tree (yet)
      // Appending at the end preserves the sorted order among siblings.
      HTREEITEM child = m_tree.InsertItem(entry->cTreeName, kNoImage, kNoImage, parent, TVI_LAST);
      m_tree.SetItemData(child, NodeData(entry->cTreeCodeNew));
    }
  }
  HTREEITEM selected = nullptr;
  // A first load selects an entry, while a later rebuild returns to the remembered category node
  // and not to the entry that was selected before.
  if (m_nCategoryID == -1) {
    HTREEITEM firstCategory = m_tree.GetChildItem(root);
    selected = firstCategory ? m_tree.GetChildItem(firstCategory) : nullptr;
    m_tree.Expand(root, TVE_EXPAND);
  } else {
    for (HTREEITEM node = m_tree.GetChildItem(root); node && !selected; node = m_tree.GetNextSiblingItem(node))
      if (static_cast<int>(m_tree.GetItemData(node)) == m_nCategoryID) selected = node;
    m_tree.Expand(root, TVE_EXPAND);
    if (selected) m_tree.Expand(selected, TVE_EXPAND);
  }
  if (selected) {
    // Selecting raises TVN_SELCHANGED, and OnTreeSelChanged then sets the current entry, the mode
    // and the fields. The other branch has nothing to select, so it does this work itself.
    m_tree.SelectItem(selected);
  } else {
    m_nCategoryID = -1;  // the category went, or none has entries
    m_tree.SelectItem(nullptr);
    SetEditMode(kView);
    ShowCurrentEntry();
  }
}

// Walks from the node up to the child of the root, which is the category. With the data 12 under 1
// under a category, the path grows from "0012" to "00010012". A category node gives an empty path
// with its own ID.
void CDlgDictionaryTab::GetNodeCodePath(HTREEITEM node, CString& path, int& category) const {
  path.Empty();
  category = -1;
  const HTREEITEM root = m_tree.GetRootItem();
  if (!node || node == root) return;
  HTREEITEM walk = node;
  while (walk && m_tree.GetParentItem(walk) != root) {
    CString segment;
    // Four digits restore the leading zeros that were lost when the segment was stored as a
    // number.
    segment.Format(u"%04d", static_cast<int>(m_tree.GetItemData(walk)));
    // The segment goes in front because the walk runs from the deepest level upwards.
    path = segment + path;
    walk = m_tree.GetParentItem(walk);
  }
  if (walk) category = static_cast<int>(m_tree.GetItemData(walk));
}

HTREEITEM CDlgDictionaryTab::FindChildByData(HTREEITEM first, DWORD_PTR data) const {
  for (HTREEITEM node = first; node; node = m_tree.GetNextSiblingItem(node))
    if (m_tree.GetItemData(node) == data) return node;
  return nullptr;
}

// Follows each segment except the last, which belongs to the entry itself. "000100120003" has
// three levels, so the node with 1 and then its child with 12 are looked up. A code of one segment
// returns the category node.
HTREEITEM CDlgDictionaryTab::FindParentNode(HTREEITEM categoryNode, const CString& code) const {
  HTREEITEM parent = categoryNode;
  const int levels = code.GetLength() / kDicCodeStep;
  for (int level = 0; parent && level + 1 < levels; ++level) {
    const CString segment = code.Mid(level * kDicCodeStep, kDicCodeStep);
    // The segment is converted as in NodeData, so the two numbers can be compared directly.
    parent = FindChildByData(m_tree.GetChildItem(parent), static_cast<DWORD_PTR>(CodeValue(segment)));
  }
  return parent;
}

const CDBTreeClassSet* CDlgDictionaryTab::Category() const {
  return m_nCategoryID == -1 ? nullptr : m_pCategories->FindByID(m_nCategoryID);
}

CDBDicTreeItem* CDlgDictionaryTab::CachedCategory() const {
  const CDBTreeClassSet* category = Category();
  // The category list and the entry cache are linked by the category name, not by the ID.
  return category ? CDBDicTreeItemList::GetShared()->FindByCategory(category->cTreeCate) : nullptr;
}

// Works only for nodes of the current category, because the cache lookup goes through
// m_nCategoryID; for others the result is null.
CDBDataDicData* CDlgDictionaryTab::EntryOfNode(HTREEITEM node) const {
  CString path;
  int category = -1;
  GetNodeCodePath(node, path, category);
  CDBDicTreeItem* item = CachedCategory();
  return item && !path.IsEmpty() && category == m_nCategoryID ? item->FindByCode(path) : nullptr;
}

void CDlgDictionaryTab::OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const auto* change = reinterpret_cast<const NMTREEVIEW*>(pNMHDR);
  CString path;
  int category = -1;
  GetNodeCodePath(change->itemNew.hItem, path, category);
  // This must be set before CachedCategory is called, which reads it.
  m_nCategoryID = category;
  if (category != -1 && !path.IsEmpty()) {
    if (CDBDicTreeItem* item = CachedCategory()) {
      m_pCurrent = item->FindByCode(path);
      // An entry directly under the category has no parent entry; ShowCurrentEntry then shows the
      // category's name instead.
      m_pParent = path.GetLength() <= kDicCodeStep ? nullptr : item->FindByCode(ParentCodeOf(path));
    }
  } else {
    m_pCurrent = nullptr;
    m_pParent = nullptr;
  }
  SetEditMode(kView);
  ShowCurrentEntry();
}

void CDlgDictionaryTab::OnTreeDblClk(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  // The button's enabled state serves as the test, so a double click on a category node or the
  // root starts no edit.
  if (CWnd* modify = GetDlgItem(IDC_DIC_MODIFY); modify && modify->IsWindowEnabled()) OnModify();
}

void CDlgDictionaryTab::OnTreeKillFocus(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  // Setting a timer that is still running restarts it, so quick focus changes end in a single
  // repaint.
  SetTimer(kRedrawTimer, kRedrawDelay);
}

void CDlgDictionaryTab::OnTreeSetFocus(NMHDR*, LRESULT* pResult) { *pResult = 0; }

void CDlgDictionaryTab::OnTreeCustomDraw(NMHDR*, LRESULT* pResult) { *pResult = 0; }

void CDlgDictionaryTab::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kRedrawTimer) return CTabDialog::OnTimer(nIDEvent);
  KillTimer(kRedrawTimer);
  m_tree.Invalidate();
}

void CDlgDictionaryTab::OnShowWindow(BOOL bShow, UINT nStatus) {
  CTabDialog::OnShowWindow(bShow, nStatus);
  // The message can arrive before the tree control is attached.
  if (m_tree.GetSafeHwnd()) m_tree.Invalidate();
}

void CDlgDictionaryTab::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CTabDialog::OnActivate(nState, pWndOther, bMinimized);
  if (m_tree.GetSafeHwnd()) m_tree.Invalidate();
}

void CDlgDictionaryTab::OnSize(UINT nType, int cx, int cy) {
  CTabDialog::OnSize(nType, cx, cy);
  CWnd* frame = GetDlgItem(IDC_DIC_TREE_FRAME);
  // WM_SIZE is also sent while the dialog is being created, before the controls exist.
  if (!frame || !m_tree.GetSafeHwnd()) return;
  CRect client, place;
  GetClientRect(&client);
  frame->GetWindowRect(&place);
  ScreenToClient(&place);
  // The tree sits one pixel inside the frame. In a client area 600 high the tree ends at 599, and
  // inflating again puts the frame's bottom at 600. Deflating and inflating cancel out, so
  // repeated resizing does not shrink the frame.
  place.DeflateRect(1, 1);
  place.bottom = client.bottom - 1;
  m_tree.MoveWindow(place);
  place.InflateRect(1, 1);
  frame->MoveWindow(place);
  if (m_linkHelpVideo.GetSafeHwnd()) {
    // The link is hidden in the template; it first appears here, once its place at the top right
    // is known.
    m_linkHelpVideo.MoveWindow(client.right - 60, client.top, 60, 25);
    m_linkHelpVideo.ShowWindow(SW_SHOW);
  }
}

// ---- the fields and the modes --------------------------------------------------------------

CString CDlgDictionaryTab::FieldText(UINT id) {
  CString text;
  GetDlgItemText(static_cast<int>(id), text);
  // Trimming makes a field of blanks count as empty in the checks of OnSave.
  text.Trim();
  return text;
}

void CDlgDictionaryTab::ShowCurrentEntry() {
  m_editCode.SetWindowText(m_pCurrent ? m_pCurrent->cTreeCodeNew : CString());
  m_editName.SetWindowText(m_pCurrent ? m_pCurrent->cTreeName : CString());
  m_editDescription.SetWindowText(m_pCurrent ? m_pCurrent->m_strMemo1 : CString());
  m_editValue.SetWindowText(m_pCurrent ? m_pCurrent->m_strMemo2 : CString());
  const CDBTreeClassSet* category = Category();
  // The parent field is more than display: OnSave refuses to save while it is empty.
  if (m_pParent)
    m_editParent.SetWindowText(m_pParent->cTreeName);
  else
    m_editParent.SetWindowText(category && m_pCurrent ? category->cShowName : CString());
}

// Stores the mode and derives the state of the controls from it and from the tree's present
// selection. It therefore has to run after the selection has changed, and again when a node's
// siblings change.
void CDlgDictionaryTab::SetEditMode(int mode) {
  m_nEditMode = mode;
  const HTREEITEM selected = m_tree.GetSelectedItem();
  CString path;
  int category = -1;
  GetNodeCodePath(selected, path, category);
  const bool editing = mode != kView;
  const bool entry = !editing && category != -1 && !path.IsEmpty();
  const bool categoryNode = !editing && category != -1 && path.IsEmpty();
  auto enable = [this](UINT id, bool on) {
    if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->EnableWindow(on ? TRUE : FALSE);
  };
  enable(IDC_DIC_ADD, entry);
  enable(IDC_DIC_ADD_CHILD, entry || categoryNode);
  enable(IDC_DIC_MODIFY, entry);
  enable(IDC_DIC_DELETE, entry);
  // A move swaps the entry with its neighbour, so the first sibling cannot go up and the last
  // cannot go down.
  enable(IDC_DIC_MOVE_UP, entry && m_tree.GetPrevSiblingItem(selected) != nullptr);
  enable(IDC_DIC_MOVE_DOWN, entry && m_tree.GetNextSiblingItem(selected) != nullptr);
  enable(IDC_DIC_SAVE, editing);
  enable(IDC_DIC_CANCEL, editing);
  for (CEdit* edit : {&m_editName, &m_editDescription, &m_editValue}) edit->SetReadOnly(editing ? FALSE : TRUE);
  // With the tree disabled the user cannot select another node, so m_pCurrent stays the entry
  // being edited.
  m_tree.EnableWindow(editing ? FALSE : TRUE);
  if (editing) {
    m_editName.SetFocus();
    // The whole name is selected so that typing replaces it.
    m_editName.SetSel(0, -1);
  } else {
    m_tree.SetFocus();
  }
  // A category of the factory's own can go, in every mode.
  if (path.IsEmpty() && category > 0) {
    const CDBTreeClassSet* set = m_pCategories->FindByID(category);
    if (set && set->bSystem == 0) enable(IDC_DIC_DELETE, true);
  }
}

// ---- the buttons ---------------------------------------------------------------------------

void CDlgDictionaryTab::OnAdd() {
  if (m_nCategoryID == -1) return;
  // During an add the code field holds the parent's code, not that of the new entry. Adding beside
  // "00010012" shows "0001", and the parent field stays as it is because a sibling has the same
  // parent.
  m_editCode.SetWindowText(m_pCurrent ? ParentCodeOf(m_pCurrent->cTreeCodeNew) : CString());
  for (CEdit* edit : {&m_editName, &m_editDescription, &m_editValue}) edit->SetWindowText(u"");
  SetEditMode(kAdd);
}

void CDlgDictionaryTab::OnAddChild() {
  const CDBTreeClassSet* category = Category();
  if (!category) return;
  // Here the selected entry itself becomes the parent. On a category node the code is empty, and
  // the category's name fills the parent field so that OnSave accepts it.
  m_editCode.SetWindowText(m_pCurrent ? m_pCurrent->cTreeCodeNew : CString());
  m_editParent.SetWindowText(m_pCurrent ? m_pCurrent->cTreeName : category->cTreeCate);
  for (CEdit* edit : {&m_editName, &m_editDescription, &m_editValue}) edit->SetWindowText(u"");
  SetEditMode(kAdd);
}

void CDlgDictionaryTab::OnModify() {
  if (!m_pCurrent) return;
  if (m_pCurrent->cSysItem == u"1") {
    ShowColoredTip(u"系统字典不允许修改", kTipRed, kTipSeconds);
    return;
  }
  SetEditMode(kModify);
}

void CDlgDictionaryTab::OnCancelEdit() {
  // An add overwrote the code and parent fields as well; ShowCurrentEntry puts the selected
  // entry's values back.
  SetEditMode(kView);
  ShowCurrentEntry();
}

// "12" becomes "0012" and "10012" becomes "00010012". An empty code stays empty, since its length
// 0 is already a multiple of four, and so still means the top level.
CString CDlgDictionaryTab::PadCode(const CString& code) {
  CString padded = code;
  while (padded.GetLength() % kDicCodeStep != 0) padded = u"0" + padded;
  return padded;
}

std::vector<CString> CDlgDictionaryTab::SplitNames(const CString& text) {
  std::vector<CString> pieces, names;
  SplitByComma(text, pieces);
  for (CString& piece : pieces) {
    piece.Trim();
    if (!piece.IsEmpty()) names.push_back(piece);
  }
  return names;
}

void CDlgDictionaryTab::OnSave() {
  // The fields are copied first because a rebuild during the save changes the selection and
  // refills them.
  const CString code = FieldText(IDC_DIC_CODE);
  const CString name = FieldText(IDC_DIC_NAME);
  const CString description = FieldText(IDC_DIC_DESCRIPTION);
  const CString value = FieldText(IDC_DIC_VALUE);
  if (name.IsEmpty()) {
    ShowColoredTip(u"数据字典名称不能为空！", kTipRed, kTipSeconds);
    return;
  }
  if (FieldText(IDC_DIC_PARENT).IsEmpty()) {
    ShowColoredTip(u"请先创建父节点！", kTipRed, kTipSeconds);
    return;
  }
  const CDBTreeClassSet* category = Category();
  const CString categoryName = category ? category->cTreeCate : CString();
  if (m_nEditMode == kAdd) {
    // A text of commas alone passes the empty check above but yields no names.
    if (SplitNames(name).empty()) {
      ShowColoredTip(u"没有内容可以添加！", kTipRed, kTipSeconds);
      return;
    }
    SaveNewEntries(PadCode(code), name, categoryName);
  } else if (m_nEditMode == kModify && m_pCurrent) {
    if (CDBDataDicList::GetShared()->HoldsName(categoryName, name)) {
      ShowColoredTip(u"同级存在相同名称,不能保存！", kTipRed, kTipSeconds);
      return;
    }
    SaveRename(name, description, value, categoryName);
  }
  // Also reached when a request failed; the fields then go back to the entry's cached values.
  SetEditMode(kView);
  ShowCurrentEntry();
}

void CDlgDictionaryTab::SaveNewEntries(const CString& parentCode, const CString& names, const CString& category) {
  std::vector<CString> pieces = SplitNames(names);
  // std::unique removes only adjacent duplicates, so the names are sorted first: "b,a,b" becomes
  // "a,b". The names are thus sent in sorted order, not as typed.
  std::sort(pieces.begin(), pieces.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
  pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
  std::vector<CString> existing;
  for (const CString& piece : pieces)
    if (CDBDataDicList::GetShared()->HoldsName(category, piece)) existing.push_back(piece);
  bool added = false;
  // One name already in the category refuses the whole batch, so nothing is added in part.
  if (existing.empty()) {
    CDBDataDicData entry;
    // The request takes the parent's code in the entry's code field and the names as one
    // comma-separated text.
    entry.cTreeCodeNew = parentCode;
    entry.cTreeCate = category;
    entry.cTreeName = Joined(pieces, u",");
    entry.cUCode = PageHost().g_factoryCode;
    added = entry.RequestAddChild() != FALSE;
  }
  if (added) {
    ShowColoredTip(u"操作成功！", kTipBlue, kTipSeconds);
  } else {
    CString refusal;
    // This message serves both a name clash and a failed request; in the second case the list of
    // names before it is empty.
    refusal.Format(u"添加失败，同级不能存在相同名称，且子节点数不能超过%d个", kMaxChildren);
    ShowColoredTip(u"名称：" + Joined(existing, u"，") + refusal, kTipRed, kTipSeconds);
  }
  RebuildTree();
  if (added) TellPagesDictionaryChanged();
}

void CDlgDictionaryTab::SaveRename(const CString& name, const CString& description, const CString& value,
                                   const CString& category) {
  CDBDataDicData renamed;
  // The request works on a copy, so a refusal leaves the cached entry unchanged.
  renamed.Copy(*m_pCurrent);
  renamed.cTreeCate = category;
  renamed.cTreeName = name;
  if (!renamed.RequestUpdateName()) return;
  // The same entry can be held by both the tree cache and the shared data list, so it is looked up
  // by ID and both are updated.
  CDBDataDicData* shared =
      DBFindByNumber<CDBDataDicData>(*CDBDataDicList::GetShared(), &CDBDataDicData::ID, m_pCurrent->ID);
  for (CDBDataDicData* entry : {m_pCurrent, shared}) {
    if (!entry) continue;
    entry->cTreeName = name;
    entry->m_strMemo1 = description;
    entry->m_strMemo2 = value;
  }
  ShowColoredTip(u"操作成功！", kTipBlue, kTipSeconds);
  RebuildTree();
  TellPagesDictionaryChanged();
}

void CDlgDictionaryTab::OnDelete() {
  constexpr UINT kQuestion = MB_OKCANCEL | MB_ICONQUESTION;
  // No current entry means that a category node, the root or nothing is selected; only a positive
  // category ID goes on to delete a category.
  if (!m_pCurrent) {
    if (m_nCategoryID <= 0) {
      ShowColoredTip(u"请选择要删除的字典", kTipRed, kTipSeconds);
      return;
    }
    if (ShowMessageBox(u"确定要删除选择的字典吗？", u"温馨提示：", kQuestion) != IDOK) return;
    if (!m_pCategories->RequestDeleteRoot(m_nCategoryID)) return;
    // The remembered category no longer exists, so the rebuild starts as on a first load.
    m_nCategoryID = -1;
    RebuildTree();
    TellPagesDictionaryChanged();
    ShowTipPopup(u"删除成功！", 0, kTipSeconds);
    return;
  }
  if (m_pCurrent->cSysItem == u"1") {
    ShowColoredTip(u"系统字典不允许删除", kTipRed, kTipSeconds);
    return;
  }
  const CString code = m_pCurrent->cTreeCodeNew;
  // Children are checked before the question, so the user is not asked to confirm a delete that
  // would be refused.
  if (CDBDataDicList::GetShared()->HasChildren(m_pCurrent->cTreeCate, code, code.GetLength())) {
    ShowColoredTip(u"无法删除含有子节点的节点", kTipRed, kTipSeconds);
    return;
  }
  if (ShowMessageBox(u"确定要删除选择的字典吗？", u"温馨提示：", kQuestion) != IDOK) return;
  if (!m_pCurrent->RequestDelete()) return;
  // The ID is taken before the removals, because m_pCurrent may not be valid after them.
  const int id = m_pCurrent->ID;
  CDBDataDicList::GetShared()->RemoveByID(id);
  if (CDBDicTreeItem* item = CachedCategory()) item->m_entries.RemoveByID(id);
  // m_nCategoryID is kept, so the rebuild opens the same category again.
  m_pCurrent = nullptr;
  RebuildTree();
  TellPagesDictionaryChanged();
}

void CDlgDictionaryTab::OnMoveUp() { MoveCurrent(true); }

void CDlgDictionaryTab::OnMoveDown() { MoveCurrent(false); }

void CDlgDictionaryTab::MoveCurrent(bool up) {
  if (m_nCategoryID == -1) return;
  const HTREEITEM selected = m_tree.GetSelectedItem();
  const HTREEITEM neighbour = up ? m_tree.GetPrevSiblingItem(selected) : m_tree.GetNextSiblingItem(selected);
  if (!selected || !neighbour) return;
  CDBDataDicData* current = EntryOfNode(selected);
  CDBDataDicData* other = EntryOfNode(neighbour);
  if (!current || !other) return;
  if (!CDBDataDicData::RequestMove(other, current)) return;
  // The cached sort codes are swapped only after the request succeeded. The tree is then patched
  // in place instead of being rebuilt, which keeps the selection on the entry.
  std::swap(current->cSortCodeNew, other->cSortCodeNew);
  TellPagesDictionaryChanged();
  if (up) {
    // Moving up is done by moving the upper neighbour down. With A, B, C and B selected, A is
    // inserted again after B, giving B, A, C, and the selected node keeps its handle.
    MoveNodeAfterNext(neighbour);
    // The selection did not change, so the move buttons have to be updated for the new position
    // here.
    SetEditMode(kView);
  } else {
    // Moving down replaces the selected node itself: B goes after C, giving A, C, B, and the new
    // copy has to be selected.
    m_tree.SelectItem(MoveNodeAfterNext(selected));
    SetEditMode(kView);
  }
}

// Copies the node first and then its children recursively. The copies have new handles, so handles
// into the source must not be used once it is deleted.
HTREEITEM CDlgDictionaryTab::CopySubtree(HTREEITEM source, HTREEITEM parent, HTREEITEM after) {
  int image = kNoImage, selectedImage = kNoImage;
  m_tree.GetItemImage(source, image, selectedImage);
  HTREEITEM copy = m_tree.InsertItem(m_tree.GetItemText(source), image, selectedImage, parent, after);
  // The item data must go along, because the code path of the copy is built from it.
  m_tree.SetItemData(copy, m_tree.GetItemData(source));
  HTREEITEM last = TVI_LAST;
  // Each child goes in after the copy of the one before it, which keeps their order.
  for (HTREEITEM child = m_tree.GetChildItem(source); child; child = m_tree.GetNextSiblingItem(child))
    last = CopySubtree(child, copy, last);
  // Expanding comes last because a tree node without children cannot be expanded.
  if (m_tree.GetItemState(source, TVIS_EXPANDED)) m_tree.Expand(copy, TVE_EXPAND);
  return copy;
}

HTREEITEM CDlgDictionaryTab::MoveNodeAfterNext(HTREEITEM node) {
  const HTREEITEM next = m_tree.GetNextSiblingItem(node);
  if (!next) return node;
  m_tree.SetRedraw(FALSE);
  // The copy is made before the delete, which takes the old node's whole subtree with it.
  // Redrawing is off so that the node is not briefly seen twice.
  HTREEITEM moved = CopySubtree(node, m_tree.GetParentItem(node), next);
  m_tree.DeleteItem(node);
  m_tree.SetRedraw(TRUE);
  m_tree.Invalidate();
  return moved;
}

void CDlgDictionaryTab::OnNewDictionary() {
  CDlgPopValueWithTipStaitc pop;
  pop.SetInfo(u"修改显示名称", CString(), u"请输入显示名称", CString(), 0, CDlgPopValueWithTipStaitc::kText);
  if (pop.DoModal() != IDOK) return;
  CString name = pop.GetValue();
  name.Trim();
  // A category found under the trimmed name means that the name is taken.
  if (CDBTreeClassSet::RequestByCategory(name)) {
    ShowMessageBox(u"字典名称已存在，添加失败！", CString(), MB_OK);
    return;
  }
  if (!CDBTreeClassSet::RequestAddRoot(name, PageHost().g_factoryCode)) return;
  // The remembered category is still set, so the rebuild returns to it and not to the new one.
  RebuildTree();
  TellPagesDictionaryChanged();
  ShowTipPopup(u"添加成功！", 0, kTipSeconds);
}

void CDlgDictionaryTab::OnHelpTip() { PageHost().ShowHelpTip(kHelpMenu); }

void CDlgDictionaryTab::TellPagesDictionaryChanged() { PageHost().SendToOpenPages(GetUpdateDictionaryMessage(), 0, 0); }

bool CDlgDictionaryTab::HoldsUnsavedName() {
  const CString name = FieldText(IDC_DIC_NAME);
  // OnAdd and OnAddChild empty the name field, so text in it was entered since. A rename counts
  // only if the trimmed name differs from the cached one, and view mode gives false.
  if (m_nEditMode == kAdd) return !name.IsEmpty();
  return m_nEditMode == kModify && m_pCurrent && name != m_pCurrent->cTreeName;
}

LRESULT CDlgDictionaryTab::OnQueryCloseTab(WPARAM, LPARAM) { return AskToCloseWithUnsavedInput(HoldsUnsavedName()); }
