/*
 * Puts a search button inside an edit box, filters grid rows by a keyword, and runs the edit that
 * picks an entry from a cached data dictionary. The search button reports to a window through a
 * synchronous WM_NOTIFY. The dictionary edit passes its settings to a drop-down when it opens and
 * takes back the code, cached entry and checked items when it closes with OK. Up and Down take
 * another path: they build a sorted list from the shared cache and step through it. Both paths end
 * in the same notification to the owner.
 */
#include "SearchEdits.h"

#include <glog/logging.h>

#include <algorithm>
#include <vector>

#include "DBTreeClassSet.h"
#include "MatchKeyword.h"

// The button is a child window of the edit itself, so its click arrives in this class's own
// OnCommand, not in the dialog's.
IMPLEMENT_DYNAMIC(CMsgSearchEditCtrlEx, CEdit)

namespace {
constexpr int kButtonWidth = 22;
}

BEGIN_MESSAGE_MAP(CMsgSearchEditCtrlEx, CEdit)
  ON_WM_SIZE()
END_MESSAGE_MAP()

void CMsgSearchEditCtrlEx::EnableSearchMode(BOOL bEnable, LPCTSTR lpszPrompt, int, BOOL) {
  // The mode is stored even before the window exists, but the cue text, button and margin need a
  // window, so a call made that early has to be repeated once it is created.
  m_bSearchMode = bEnable;
  if (!m_hWnd) return;
  SetCueBanner(bEnable && lpszPrompt ? lpszPrompt : u"");
  // Created on the first enabling and from then on just shown or hidden, so switching the mode
  // back and forth reuses one button.
  if (bEnable && !m_btnSearch.m_hWnd)
    m_btnSearch.Create(u"搜索", WS_CHILD | BS_PUSHBUTTON | BS_OWNERDRAW, CRect(0, 0, kButtonWidth, kButtonWidth), this,
                       kSearchButtonId);
  if (m_btnSearch.m_hWnd) m_btnSearch.ShowWindow(bEnable ? SW_SHOW : SW_HIDE);
  // The right margin is the button's 22 pixels plus 2, so 24, which keeps typed text from running
  // under the button. Switching off gives the space back.
  SetMargins(0, bEnable ? kButtonWidth + 2 : 0);
  PlaceButton();
}

void CMsgSearchEditCtrlEx::PlaceButton() {
  // WM_SIZE can arrive before search mode has created the button.
  if (!m_btnSearch.m_hWnd) return;
  CRect rc;
  GetClientRect(&rc);
  // Flush with the right edge at full height: a client area 200 wide puts the button at 178 to
  // 200.
  m_btnSearch.MoveWindow(rc.right - kButtonWidth, rc.top, kButtonWidth, rc.Height());
}

void CMsgSearchEditCtrlEx::OnSize(UINT nType, int cx, int cy) {
  CEdit::OnSize(nType, cx, cy);
  PlaceButton();
}

BOOL CMsgSearchEditCtrlEx::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kSearchButtonId && HIWORD(wParam) == BN_CLICKED) {
    OnSearch();
    return TRUE;
  }
  return CEdit::OnCommand(wParam, lParam);
}

// Does nothing outside search mode. A window set with SetNotifyWnd takes precedence over the
// owner, and since it is not owned here it must stay valid for as long as it is set.
void CMsgSearchEditCtrlEx::OnSearch() {
  if (!m_bSearchMode || !m_hWnd) return;
  CWnd* target = m_pNotifyWnd ? m_pNotifyWnd : GetOwner();
  if (!target) return;
  NMHDR nm{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), NM_RETURN};
  // The header lives on this stack frame, which is sound because SendMessage returns after the
  // receiver has finished; a posted message would outlive it.
  target->SendMessage(WM_NOTIFY, static_cast<WPARAM>(nm.idFrom), reinterpret_cast<LPARAM>(&nm));
}

// Keeps the rows whose cell in the given field matches the keyword. Rows without that field are
// dropped. Matches are renumbered from 0 in the order of their old keys, so rows 7, 2 and 5 come
// out as 2 at 0, 5 at 1 and 7 at 2. An empty keyword copies the source with its keys unchanged.
GridTableMap& FilterRowsByText(GridTableMap& result, const CString& keyword, const CString& field,
                               const GridTableMap& source) {
  // Clearing the result would empty the source when both are the same map, so the work is done
  // from a copy; the second call sees two different maps.
  if (&result == &source) {
    GridTableMap copy = source;
    return FilterRowsByText(result, keyword, field, copy);
  }
  result.clear();
  if (keyword.IsEmpty()) {
    result = source;
    return result;
  }
  // Holds pointers into the source's rows, so the source must not change until they have been
  // copied into the result.
  std::vector<std::pair<std::int64_t, const GridRowMap*>> kept;
  for (auto it = source.begin(); it != source.end(); ++it) {
    const auto cell = it->second.find(field);
    if (cell == it->second.end()) continue;
    CString text = cell->second.m_strText;
    text.MakeLower();
    if (MatchKeyword(keyword, text)) kept.emplace_back(it->first, &it->second);
  }
  // The result's numbering follows this order, not the order in which the source map happens to be
  // walked.
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::int64_t next = 0;
  for (const auto& [key, row] : kept) result.emplace(next++, *row);
  return result;
}

// ---- the data-dictionary edit ---------------------------------------------------------------------

CString DictionaryCategoryName(long long id) {
  // A miss in the shared list triggers one request and a second lookup; an id still unknown then
  // gives an empty name.
  CDBTreeClassSetList* settings = CDBTreeClassSetList::GetShared();
  const CDBTreeClassSet* found = settings->FindByID(id);
  if (found == nullptr) {
    settings->RequestList();
    found = settings->FindByID(id);
  }
  return found != nullptr ? found->cTreeCate : CString();
}

// RegisterWindowMessage returns the same number for the same string throughout the session, so a
// receiver must compare with this value and not with a constant.
UINT GetUpdateDictionaryMessage() {
  static const UINT id = ::RegisterWindowMessage(u"更新字典数据");
  return id;
}

namespace {

DictionaryEditHooks& Hooks() {
  static DictionaryEditHooks hooks;  // installed once by the pickers, UI thread
  return hooks;
}

// Stands in the walk for an entry with an empty name. ShownName puts it in and ShowEntry turns it
// back into an empty edit.
constexpr const char16_t* kEmptyChoice = u"（空）";

// One element of the Up and Down walk: an extra item (no entry) or a cached entry.
struct DicElement {
  CString name;
  CString code;
  const CDBDataDicData* entry = nullptr;
  bool IsExtra() const { return entry == nullptr; }
};

CString ShownName(const CString& name) { return name.IsEmpty() ? CString(kEmptyChoice) : name; }

// The cached entries in code order with the extra items before or after; false when not cached.
bool CollectElements(int categoryId, const CDBDicTreeItem& extras, BOOL extrasFirst, BOOL extrasAlways,
                     std::vector<DicElement>& out) {
  // When the category is not cached the output is left untouched and nothing is requested from
  // here.
  CDBDicTreeItemList* shared = CDBDicTreeItemList::GetShared();
  const CDBDicTreeItem* category = shared ? shared->FindByCategory(DictionaryCategoryName(categoryId)) : nullptr;
  if (!category) return false;
  std::vector<DicElement> entries;
  for (int i = 0; i < category->m_entries.GetCount(); ++i) {
    const CDBDataDicData* e = category->m_entries.GetAtIndex(i);
    if (e) entries.push_back({e->cTreeName, e->cTreeCode, e});
  }
  // Code order puts a parent directly before its descendants, for example 01, 0101, 0102, 02, and
  // FollowedByDescendant depends on that. The stable sort keeps entries with equal codes in cache
  // order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const DicElement& a, const DicElement& b) { return a.code.Compare(b.code) < 0; });
  std::vector<DicElement> extra;
  for (int i = 0; i < extras.m_entries.GetCount(); ++i)
    if (const CDBDataDicData* e = extras.m_entries.GetAtIndex(i)) extra.push_back({e->cTreeName, CString(), nullptr});
  out.clear();
  if (extrasFirst) out.insert(out.end(), extra.begin(), extra.end());
  out.insert(out.end(), entries.begin(), entries.end());
  // Extra items placed last are added just when the caller asks: StepEntry does, PickFirstLeaf
  // does not.
  if (!extrasFirst && extrasAlways) out.insert(out.end(), extra.begin(), extra.end());
  return true;
}

// The next element is one of this element's descendants.
bool FollowedByDescendant(const std::vector<DicElement>& all, size_t i) {
  // Descent is judged by code prefix against the next element alone, which is enough in sorted
  // order: 01 before 0101 is a parent, 0101 before 02 is not. An equal code counts too, so of a
  // run of duplicates the last is the leaf.
  if (i + 1 >= all.size() || all[i].IsExtra() || all[i + 1].IsExtra()) return false;
  const CString& mine = all[i].code;
  const CString& next = all[i + 1].code;
  return next.GetLength() >= mine.GetLength() && next.Left(mine.GetLength()) == mine;
}

// Down skips parents: in 01, 0101, 0102, 02 it goes from 01 to 0101. On the last element it
// returns the starting index, which StepEntry reads as no move.
size_t NextLeafEntry(const std::vector<DicElement>& all, size_t from) {
  if (from + 1 >= all.size()) return from;
  for (size_t i = from + 1; i < all.size(); ++i)
    if (!FollowedByDescendant(all, i)) return i;
  return all.size() - 1;
}

// The element before, passing back over those with the same code as it (never an extra item or the first).
size_t PrevDistinctEntry(const std::vector<DicElement>& all, size_t from) {
  // The index is unsigned, so the caller must make sure that from is above 0. With codes 01, 02,
  // 02, 03 a step back from the last lands on the first 02. Unlike Down, this walk can stop on a
  // parent.
  size_t i = from - 1;
  const CString code = all[i].code;
  while (i > 0 && !all[i].IsExtra() && !all[i - 1].IsExtra() && all[i - 1].code == code) --i;
  return i;
}

}  // namespace

void SetDictionaryEditHooks(DictionaryEditHooks hooks) { Hooks() = std::move(hooks); }
const DictionaryEditHooks& GetDictionaryEditHooks() { return Hooks(); }

IMPLEMENT_DYNAMIC(CDataDicEdit, CEditMyPop)

BEGIN_MESSAGE_MAP(CDataDicEdit, CEditMyPop)
  ON_MESSAGE(UM_DIC_ADD_ENTRY, &CDataDicEdit::OnAddEntry)
  ON_MESSAGE(UM_DIC_DELETE_ENTRIES, &CDataDicEdit::OnDeleteEntries)
  ON_CONTROL_REFLECT(EN_SETFOCUS, &CDataDicEdit::OnSetFocusReflect)
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CDataDicEdit::CDataDicEdit() = default;
CDataDicEdit::~CDataDicEdit() = default;

// Without a dialog class set through EnablePopupDialog the base class's own drop-down opens.
// Otherwise the two callbacks carry the settings in and the result out.
void CDataDicEdit::OpenDropDown() {
  if (!m_popup.IsEnabled()) {
    CEditMyPop::OpenDropDown();
    return;
  }
  m_popup.Open(
      this, [this](CBCGPDialog* dlg) { OnBeforeShowPopupDlg(dlg); },
      [this](LPCTSTR text, BOOL bOK, DWORD_PTR userData) { ClosePopupDlg(text, bOK, userData); });
}

void CDataDicEdit::OnBeforeShowPopupDlg(CBCGPDialog* pDlg) {
  auto* dropDown = dynamic_cast<IDictionaryDropDown*>(pDlg);
  if (!dropDown) return;
  DictionaryDropDownSettings settings;
  settings.nCategoryID = m_nCategoryID;
  // Kept beyond the opening because ClosePopupDlg needs it when picks are added to the text and do
  // not replace it.
  GetWindowText(m_strTextAtOpen);
  settings.strEditText = m_strTextAtOpen;
  if (m_bCarryPicks) {
    settings.checkedCodes = m_pickedCodes;
    settings.checkedNames = m_pickedNames;
  }
  settings.bAllowEdit = m_bAllowEdit;
  settings.bPickParent = m_bPickParent;
  settings.bMultiCheck = m_bMultiCheck;
  settings.bSizeLabel = m_bSizeLabel;
  settings.bLeavesOnly = m_bLeavesOnly;
  settings.bExtrasFirst = m_bExtrasFirst;
  settings.clrExtras = m_clrExtras;
  // A pointer to this edit's own member, so the edit must outlive the drop-down's use of it.
  settings.pExtraItems = &m_extraItems;
  settings.hNotify = m_hNotify ? m_hNotify : m_hWnd;
  settings.bUseCache = m_bUseCache;
  // Check-box and size-label openings are confirmed with OK, so it shows.
  settings.bShowOK = m_bMultiCheck || m_bSizeLabel;
  dropDown->ApplyOpenerSettings(settings);
}

void CDataDicEdit::ClosePopupDlg(LPCTSTR text, BOOL bOK, DWORD_PTR userData) {
  (void)text;
  // A cancelled drop-down leaves the text, code and checked items as they were, and the owner
  // hears nothing.
  if (!bOK) return;
  const auto* entry = reinterpret_cast<const CDBDataDicData*>(userData);
  m_strPickedCode = entry ? entry->cTreeCode : CString();
  // The drop-down's entries go with it: keep the cached entry of that code instead.
  m_pPickedEntry = nullptr;
  if (entry) {
    CDBDicTreeItemList* shared = CDBDicTreeItemList::GetShared();
    if (const CDBDicTreeItem* category = shared ? shared->FindByCategory(entry->cTreeCate) : nullptr)
      m_pPickedEntry = category->FindByCode(entry->cTreeCode);
  }
  // Read while the dialog still exists; these lists are handed back at the next opening when
  // m_bCarryPicks is set.
  if (const auto* dropDown = dynamic_cast<const IDictionaryDropDown*>(GetPopupDlg()))
    dropDown->GetChecked(m_pickedCodes, m_pickedNames);
  if (!m_bReplaceText) {
    // In append mode the window's present text is taken as the returned one and joined to the text
    // saved at opening with nothing between: 红 and 蓝 give 红蓝.
    CString returned;
    GetWindowText(returned);
    SetWindowText(m_strTextAtOpen + returned);
  }
  NotifyOwner();
}

void CDataDicEdit::NotifyOwner() {
  if (!m_hWnd) return;
  CWnd* target = GetOwner() ? GetOwner() : GetParent();
  if (target) {
    NMHDR hdr{};
    hdr.hwndFrom = m_hWnd;
    hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    hdr.code = 1;
    target->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&hdr));
  }
  // Measured after the owner has handled the message, so the caret lands at the end even if the
  // handler changed the text.
  const int length = GetWindowTextLength();
  SetSel(length, length);
  SetFocus();
}

// Sets text, code and entry together so they agree. An extra item has no entry and so clears the
// code. The owner is not told; the caller does that.
void CDataDicEdit::ShowEntry(const CString& name, const CDBDataDicData* entry) {
  SetWindowText(name == kEmptyChoice ? CString() : name);
  m_strPickedCode = entry ? entry->cTreeCode : CString();
  m_pPickedEntry = entry;
}

int CDataDicEdit::PickFirstLeaf() {
  std::vector<DicElement> all;
  if (!CollectElements(m_nCategoryID, m_extraItems, m_bExtrasFirst, FALSE, all) || all.empty()) return 0;
  for (size_t i = 0; i < all.size(); ++i) {
    // An extra item counts as pickable, so with extras placed first the first of them is shown.
    if (all[i].IsExtra() || !FollowedByDescendant(all, i)) {
      ShowEntry(all[i].name, all[i].entry);
      return 1;
    }
  }
  return 0;
}

void CDataDicEdit::StepEntry(bool down) {
  CString text;
  GetWindowText(text);
  if (text.IsEmpty()) text = kEmptyChoice;
  std::vector<DicElement> all;
  if (!CollectElements(m_nCategoryID, m_extraItems, m_bExtrasFirst, TRUE, all)) return;
  size_t found = all.size();
  for (size_t i = 0; i < all.size(); ++i) {
    // The position is found again from the text at each key press and the first equal name wins;
    // nothing is remembered between steps.
    if (ShownName(all[i].name) == text) {
      found = i;
      break;
    }
  }
  // Text that matches no element: Down starts at the first leaf, Up does nothing.
  if (found == all.size()) {
    if (down && PickFirstLeaf()) NotifyOwner();
    return;
  }
  if (down || found > 0) {
    const size_t next = down ? NextLeafEntry(all, found) : PrevDistinctEntry(all, found);
    if (next != found) {
      ShowEntry(ShownName(all[next].name), all[next].entry);
      NotifyOwner();
    }
  }
  const int length = GetWindowTextLength();
  SetSel(length, length);
}

// Up and Down are swallowed even when no step was possible, so the edit never moves its caret with
// them. Keys meant for another window go on to the base class.
BOOL CDataDicEdit::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_UP || pMsg->wParam == VK_DOWN) && pMsg->hwnd == m_hWnd) {
    StepEntry(pMsg->wParam == VK_DOWN);
    return TRUE;
  }
  return CEditMyPop::PreTranslateMessage(pMsg);
}

LRESULT CDataDicEdit::OnAddEntry(WPARAM, LPARAM) {
  CString name;
  if (!Hooks().addEntry) {
    LOG(INFO) << "dictionary edit: no add dialog installed";
    return 0;
  }
  // The hook fills in the name; false from it means nothing was added, and neither the text nor
  // the parent is touched.
  if (!Hooks().addEntry(*this, m_nCategoryID, name)) return 0;
  if (m_bReplaceText) {
    SetWindowText(name);
  } else {
    CString current;
    GetWindowText(current);
    SetWindowText(current + u"," + name);
  }
  // Sent after the text is set, so the parent already finds the new name in the edit when it
  // refreshes.
  if (CWnd* parent = GetParent()) parent->SendMessage(GetUpdateDictionaryMessage(), 0, 0);
  return 0;
}

LRESULT CDataDicEdit::OnDeleteEntries(WPARAM, LPARAM) {
  if (!Hooks().deleteEntries) {
    LOG(INFO) << "dictionary edit: no delete dialog installed";
    return 0;
  }
  // The hook's outcome is not examined, so the parent is told to refresh even when nothing was
  // deleted.
  Hooks().deleteEntries(this, m_nCategoryID);
  if (CWnd* parent = GetParent()) parent->SendMessage(GetUpdateDictionaryMessage(), 0, 0);
  return 0;
}

BOOL CDataDicEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Typing opens nothing here (the pick list's own handling stays out); the parent still sees the change.
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) return FALSE;
  return CEditMyPop::OnChildNotify(message, wParam, lParam, pResult);
}

// Puts the caret at the end without a selection, so typing after the edit gains focus adds to the
// text.
void CDataDicEdit::OnSetFocusReflect() {
  const int length = GetWindowTextLength();
  SetSel(length, length);
}

// The base class finishes the click first; opening the drop-down before that would put it in the
// middle of the mouse handling.
void CDataDicEdit::OnLButtonUp(UINT nFlags, CPoint point) {
  CEditMyPop::OnLButtonUp(nFlags, point);
  if (m_bSizeLabel) OpenDropDown();
}
