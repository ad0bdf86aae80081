/*
 * Reads dictionary entries from the service, edits them through hand-built JSON bodies and answers
 * lookups on lists already in memory. The tree is held flat: an entry's place follows only from
 * its code, so parent and child are matched by prefix and length within one category.
 * CDBDicTreeItemList regroups an entry list by category and keeps its own copies, so a later
 * change to the entry list shows in the groups only after they are rebuilt. RefreshShared
 * therefore fills the shared entry list first and the shared groups second.
 */
#include "DBDataDic.h"

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"

IMPLEMENT_DYNCREATE(CDBDataDicData, CDataMid)
IMPLEMENT_DYNCREATE(CDBDicTreeItem, CDataMid)

namespace {
constexpr char16_t kListPath[] = u"/basic/treeclass/get/treecate/list";

// Matches direct children only: for the parent "0001" (length 4) the code "00010002" passes, while
// "000100020003" fails on its length. An empty parent with length 0 matches the four-character
// codes of the first level. parentLength has to be the length of parentCode, or nothing matches.
bool IsChildCode(const CString& code, const CString& parentCode, int parentLength) {
  return code.GetLength() == parentLength + kDicCodeStep && code.Left(parentLength) == parentCode;
}
}  // namespace

// ---- CDBDataDicData -----------------------------------------------------------

CDBDataDicData::CDBDataDicData() {
  // Qualified calls name this class's versions, the ones a constructor would run in any case
  // because a derived part does not exist yet.
  CDBDataDicData::Reset();
  CDBDataDicData::RegisterFields();
}

void CDBDataDicData::Reset() {
  LOOM_RESET_FIELDS(LOOM_DATADIC_FIELDS);
  SetDataType(DataType);
}

void CDBDataDicData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_DATADIC_FIELDS); }

// The memo texts are not in the field list, so CopyFrom does not know them and they are assigned
// by hand. Another member kept outside the macro would need its own line here.
void CDBDataDicData::Copy(const CDBDataDicData& other) {
  CDataMid::CopyFrom(&other);
  m_strMemo1 = other.m_strMemo1;
  m_strMemo2 = other.m_strMemo2;
}

// The keys cSortCode and cTreeCode carry the values of cSortCodeNew and cTreeCodeNew; the members
// named like the keys are not sent, nor is ID.
CString CDBDataDicData::EntryBody() const {
  return u"{\"cSortCode\": " + DBJsonQuoted(cSortCodeNew) + u",\"cSysItem\": " + DBJsonQuoted(cSysItem) +
         u",\"cTreeCate\": " + DBJsonQuoted(cTreeCate) + u",\"cTreeCode\": " + DBJsonQuoted(cTreeCodeNew) +
         u",\"cTreeName\": " + DBJsonQuoted(cTreeName) + u",\"cUCode\": " + DBJsonQuoted(cUCode) + u"}";
}

CString CDBDataDicData::AddChildBody() const {
  CString length;
  // The length asked for is that of the child's whole code: a parent code of 8 characters gives
  // 12, and an empty one gives 4, the first level.
  length.Format(u"%d", cTreeCodeNew.GetLength() + kDicCodeStep);
  return u"{\"cparentCode\":" + DBJsonQuoted(cTreeCodeNew) + u",\"ctreeCate\":" + DBJsonQuoted(cTreeCate) +
         u",\"ctreeName\":" + DBJsonQuoted(cTreeName) + u",\"cucode\":" + DBJsonQuoted(cUCode) + u",\"ntreeCodeLen\":" +
         length + u"}";
}

CString CDBDataDicData::DeleteByCodeBody(const CString& category, const CString& code, const CString& factoryCode) {
  return u"{\"ctreeCate\": " + DBJsonQuoted(category) + u",\"ctreeCode\": " + DBJsonQuoted(code) + u",\"cucode\": " +
         DBJsonQuoted(factoryCode) + u"}";
}

// An empty cTreeCodeNew is let through here, unlike in the update and the delete, since a
// first-level entry has no parent code.
BOOL CDBDataDicData::RequestAddChild() const {
  return HttpPost(u"/basic/treeclass/add/child/node", AddChildBody(), CString(), TRUE);
}

BOOL CDBDataDicData::RequestUpdateName() const {
  if (cTreeCate.IsEmpty() || cTreeCodeNew.IsEmpty() || cTreeName.IsEmpty()) return FALSE;
  return HttpPost(u"/basic/treeclass/update/node/name", EntryBody(), CString(), TRUE);
}

BOOL CDBDataDicData::RequestDelete() const {
  if (cTreeCodeNew.IsEmpty() || cTreeCate.IsEmpty()) return FALSE;
  return HttpPost(u"/basic/treeclass/delete/child/node", EntryBody(), CString(), TRUE);
}

// Uses the same path as RequestDelete with a shorter body, for a caller that has the keys but no
// record. Empty texts are sent as they are.
BOOL CDBDataDicData::RequestDeleteByCode(const CString& category, const CString& code, const CString& factoryCode) {
  return HttpPost(u"/basic/treeclass/delete/child/node", DeleteByCodeBody(category, code, factoryCode), CString(),
                  TRUE);
}

BOOL CDBDataDicData::RequestMove(const CDBDataDicData* entry, const CDBDataDicData* neighbour) {
  if (entry == nullptr || neighbour == nullptr) return FALSE;
  return HttpPost(u"/basic/treeclass/move/node", u"[" + entry->EntryBody() + u"," + neighbour->EntryBody() + u"]",
                  CString(), TRUE);
}

// ---- CDBDataDicList -----------------------------------------------------------

CDBDataDicList* CDBDataDicList::GetShared() { return DBSharedList<CDBDataDicList>(); }

BOOL CDBDataDicList::RequestAll() { return DBRequestList(kListPath, this, GetElementClass(), CString()); }

BOOL CDBDataDicList::RequestList(const CString& category, const CString& factoryCode) {
  CString query = HttpQueryParam(u"cTreeCate", category);
  if (factoryCode.IsEmpty()) return DBRequestList(kListPath, this, GetElementClass(), query);
  query += HttpQueryParam(u"cUCode", factoryCode);
  // This branch calls HttpGetList itself, so the old entries are dropped first; the list then
  // holds nothing from an earlier category, even if the request fails.
  DeleteAll();
  return HttpGetList(kListPath, this, GetElementClass(), query, FALSE, CString());
}

BOOL CDBDataDicList::Exists(const CString& category, const CString& name, const CString& parentCode) const {
  const int parentLength = parentCode.GetLength();
  return DBFindFirst<CDBDataDicData>(*this,
                                     [&](const CDBDataDicData& entry) {
                                       // The same name under another parent, or deeper below this
                                       // one, is no hit.
                                       return entry.cTreeCate == category && entry.cTreeName == name &&
                                              IsChildCode(entry.cTreeCodeNew, parentCode, parentLength);
                                     }) != nullptr
             ? TRUE
             : FALSE;
}

BOOL CDBDataDicList::HoldsName(const CString& category, const CString& name) const {
  return DBFindFirst<CDBDataDicData>(*this,
                                     [&](const CDBDataDicData& entry) {
                                       return entry.cTreeCate == category && entry.cTreeName == name;
                                     }) != nullptr
             ? TRUE
             : FALSE;
}

BOOL CDBDataDicList::HasChildren(const CString& category, const CString& code, int n) const {
  // Cutting to n lets a caller pass a longer code and ask about its ancestor: "00010002" with n =
  // 4 looks for children of "0001". If n exceeds the code's length, no entry can match.
  const CString parent = code.Left(n);
  return DBFindFirst<CDBDataDicData>(*this,
                                     [&](const CDBDataDicData& entry) {
                                       return entry.cTreeCate == category && IsChildCode(entry.cTreeCodeNew, parent, n);
                                     }) != nullptr
             ? TRUE
             : FALSE;
}

// The unique_ptr owns the record while it is being filled and gives it up as the list takes it
// over. The source stays with its owner, so two lists don't share a record.
void CDBDataDicList::AddCopy(const CDBDataDicData& entry) {
  auto copy = std::make_unique<CDBDataDicData>();
  copy->Copy(entry);
  AddTail(copy.release());
}

// Works on memory only and sends no request. The first entry with the id goes and the loop ends
// there, because the deletion shifts the indexes behind it; an unknown id changes nothing.
void CDBDataDicList::RemoveByID(int id) {
  for (int index = 0; index < GetCount(); ++index) {
    const CDBDataDicData* entry = GetAtIndex(index);
    if (entry != nullptr && entry->ID == id) {
      ObListDeleteAt(index);
      return;
    }
  }
}

// ---- CDBDicTreeItem -----------------------------------------------------------

void CDBDicTreeItem::Reset() {
  m_strCategory.Empty();
  m_entries.DeleteAll();
}

// Copies the entries themselves, not the pointers, so either item can be emptied without touching
// the other. The own entries are deleted before the source is read, so other must be a different
// item.
void CDBDicTreeItem::Copy(const CDBDicTreeItem& other) {
  m_strCategory = other.m_strCategory;
  m_entries.DeleteAll();
  for (POSITION pos = other.m_entries.GetHeadPosition(); pos != nullptr;) {
    if (const auto* entry = dynamic_cast<const CDBDataDicData*>(other.m_entries.GetNext(pos)))
      m_entries.AddCopy(*entry);
  }
}

// The result still belongs to m_entries and is valid only until that entry is deleted.
CDBDataDicData* CDBDicTreeItem::FindByCode(const CString& code) const {
  return DBFindFirst<CDBDataDicData>(m_entries,
                                     [&](const CDBDataDicData& entry) { return entry.cTreeCodeNew == code; });
}

// ---- CDBDicTreeItemList -------------------------------------------------------

CDBDicTreeItemList* CDBDicTreeItemList::GetShared() { return DBSharedList<CDBDicTreeItemList>(); }

CDBDicTreeItem* CDBDicTreeItemList::FindByCategory(const CString& category) const {
  return DBFindByText<CDBDicTreeItem>(*this, &CDBDicTreeItem::m_strCategory, category);
}

// Entries of the categories A, B, A give two groups: A with two entries, then B with one. The
// source must not be the m_entries of a group in this list, since those are deleted first.
void CDBDicTreeItemList::AddEntries(const CDBDataDicList& entries) {
  DeleteAll();
  for (POSITION pos = entries.GetHeadPosition(); pos != nullptr;) {
    const auto* entry = dynamic_cast<const CDBDataDicData*>(entries.GetNext(pos));
    if (entry == nullptr) continue;
    CDBDicTreeItem* group = FindByCategory(entry->cTreeCate);
    if (group == nullptr) {
      auto made = std::make_unique<CDBDicTreeItem>();
      made->m_strCategory = entry->cTreeCate;
      // Taken before release(), which leaves made empty; the pointer stays good because the list
      // now holds the same object.
      group = made.get();
      AddTail(made.release());
    }
    group->m_entries.AddCopy(*entry);
  }
}

// Returns the outcome of the request, not whether a group exists: a fetch that succeeds without
// entries removes the old group and adds none. Pointers to the old group are invalid afterwards.
BOOL CDBDicTreeItemList::RequestCategory(const CString& category) {
  CDBDataDicList fetched;
  const BOOL went = fetched.RequestList(category, CString());
  CDBDicTreeItemList fresh;
  fresh.AddEntries(fetched);
  CDBDicTreeItem* group = fresh.FindByCategory(category);
  int place = -1;
  for (int index = 0; index < GetCount(); ++index) {
    const CDBDicTreeItem* old = GetAtIndex(index);
    if (old != nullptr && old->m_strCategory == category) {
      ObListDeleteAt(index);
      place = index;
      break;
    }
  }
  if (group != nullptr) {
    // The group found belongs to the local list fresh, so a copy goes into this list and not the
    // node itself.
    auto kept = std::make_unique<CDBDicTreeItem>();
    kept->Copy(*group);
    // The count is already one lower after the deletion. With three groups, replacing index 1
    // inserts before the node now at 1; replacing index 2 finds 2 < 2 false and appends, which is
    // the same place.
    if (place >= 0 && place < GetCount())
      InsertBefore(FindIndex(place), kept.release());
    else
      AddTail(kept.release());
  }
  return went;
}

BOOL CDBDicTreeItemList::RefreshShared() {
  CDBDataDicList* entries = CDBDataDicList::GetShared();
  const BOOL went = entries->RequestAll();
  // Runs whatever the request returned, so the groups match what the entry list holds now. Group
  // pointers taken from the shared list earlier are invalid after this.
  GetShared()->AddEntries(*entries);
  return went;
}
