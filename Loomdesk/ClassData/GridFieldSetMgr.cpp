/*
 * Applies the field settings of numbered server tables (caption, visibility, user level) to the
 * locally kept table attributes. A fixed route table turns a server table's index into the local
 * keys it serves. For each key the attribute is loaded through CGridCtrlTableAttributeOp, edited
 * in memory by ApplyFieldSets and, if that changed anything, saved as the user's file. A second
 * fixed table, looked up by key, drives a pure comparison of a grid's captions with the server's,
 * which edits no attribute. The last function pairs user-defined fields of two lists by caption.
 */
#include "GridFieldSetMgr.h"

#include <glog/logging.h>

#include <algorithm>
#include <array>
#include <memory>

#include "DBListHelpers.h"
#include "GridCtrlTableAttributeOp.h"

namespace {

// The local tables a server table serves; the search table of a yarn record
// table keeps its date caption.
struct TableRoute {
  int index;
  // With recordAndSearch set there must be two keys, the record table first, because
  // ApplyToTableByKey reads keys[0] and keys[1] directly.
  std::vector<CTableKey> keys;
  bool recordAndSearch = false;  // the second key is the shared search table
};

// An index without an entry, such as 5, has no local table. Tables 13 and 14 share one key, as do
// 15 and 16, so each pair edits the same local file in turn.
const std::vector<TableRoute>& Routes() {
  static const std::vector<TableRoute> routes = {
      {0, {tablekey::XmlConfigWeavingOrderSearch}},
      {1, {tablekey::XmlFaDanFangMgn}},
      {2, {tablekey::XML_TABLE_RKMGN}},
      {3, {tablekey::XML_TABLE_CKMGN}},
      {4, {tablekey::XML_TABLE_FHMGN}},
      {6, {tablekey::XmlYarnMgnRecordRK, tablekey::XmlYarnRkOrCkRecordsSearch}, true},
      {7, {tablekey::XmlYarnRecipientsRecord, tablekey::XmlYarnRecipientsOrReturnRdsSearch}, true},
      {8, {tablekey::XmlTableWeightReceiver, tablekey::XmlConfigWeightReceiverSearch}},
      {9, {tablekey::XmlCustomMgn}},
      {10, {tablekey::StaffMgnReminder}},
      {11, {tablekey::XmlYarnMgnRecordCK, tablekey::XmlYarnRkOrCkRecordsSearch}, true},
      {12, {tablekey::XmlYarnReturnRecord, tablekey::XmlYarnRecipientsOrReturnRdsSearch}, true},
      {13, {tablekey::XmlInComeMgnSearch}},
      {14, {tablekey::XmlInComeMgnSearch}},
      {15, {tablekey::XmlDefectiveAndRework}},
      {16, {tablekey::XmlDefectiveAndRework}},
      {17, {tablekey::XmlColorMgn}},
      {29, {tablekey::XML_TABLE_FuliaoMgn}},
  };
  return routes;
}

// Null means no route. A found pointer refers to the static table and stays valid until the
// process ends.
const TableRoute* FindRoute(int index) {
  for (const TableRoute& route : Routes()) {
    if (route.index == index) return &route;
  }
  return nullptr;
}

// The server tables a grid's captions are compared with, and the fields left out.
struct CaptionCheck {
  CTableKey key;
  std::vector<int> indexes;
  std::vector<const char16_t*> keep;
};

// The shared search tables of the yarn records have no entry here, so ApplyToColumnMap answers
// FALSE for them without asking for a list.
const std::vector<CaptionCheck>& CaptionChecks() {
  static const std::vector<const char16_t*> yarnKeep = {u"ID", u"dDate", u"cType", u"cMaker"};
  static const std::vector<CaptionCheck> checks = {
      {tablekey::XmlConfigWeavingOrderSearch, {0}, {}},
      {tablekey::XmlFaDanFangMgn, {1}, {}},
      {tablekey::XML_TABLE_RKMGN, {2}, {}},
      {tablekey::XML_TABLE_CKMGN, {3}, {}},
      {tablekey::XML_TABLE_FHMGN, {4}, {}},
      {tablekey::XmlYarnMgnRecordRK, {6}, yarnKeep},
      {tablekey::XmlYarnRecipientsRecord, {7}, yarnKeep},
      {tablekey::XmlTableWeightReceiver, {8}, {}},
      {tablekey::XmlConfigWeightReceiverSearch, {8}, {}},
      {tablekey::XmlCustomMgn, {9}, {}},
      {tablekey::StaffMgnReminder, {10}, {}},
      {tablekey::XmlYarnMgnRecordCK, {11}, yarnKeep},
      {tablekey::XmlYarnReturnRecord, {12}, yarnKeep},
      {tablekey::XmlInComeMgnSearch, {13, 14}, {u"cCode"}},
      {tablekey::XmlDefectiveAndRework, {15, 16}, {}},
      {tablekey::XmlColorMgn, {17}, {}},
      {tablekey::XML_TABLE_FuliaoMgn, {29}, {}},
  };
  return checks;
}

// The order of the groups is the order in which ApplyFieldSets numbers them. The last value is
// their count and sizes its array.
enum LockGroup { kLeft, kUnlocked, kRight, kGroups };

// Every lock value other than 0 and 1 counts as right-locked.
LockGroup GroupOf(const tag_GridCtrl_FieldData& column) {
  return column.iLock == 1 ? kLeft : column.iLock == 0 ? kUnlocked : kRight;
}

// The order map rebuilt from the columns' indexes: by index, then by id, and
// numbered again from 1 so that no index repeats or is skipped.
void RebuildOrder(tag_GridCtrl_TableAtrri& attr) {
  std::vector<std::pair<int, CString>> order;
  order.reserve(attr.mapColumns.size());
  // The map yields the columns by id, and the stable sort keeps that order among equal indexes.
  // Indexes a=2, b=2, c=5 thus become a=1, b=2, c=3.
  for (const auto& [id, column] : attr.mapColumns) order.emplace_back(column.iColIndex, id);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  attr.mapColIndex.clear();
  int number = 1;
  for (const auto& entry : order) {
    attr.mapColumns[entry.second].iColIndex = static_cast<SHORT>(number);
    attr.mapColIndex.emplace(number++, entry.second);
  }
}

}  // namespace

CGridFieldSetMgr* CGridFieldSetMgr::GetGridFieldSetCache() {
  static CGridFieldSetMgr manager;
  return &manager;
}

// Keys come in route order; an index without a route gives an empty list.
std::vector<CString> CGridFieldSetMgr::LocalTableKeys(int index) {
  std::vector<CString> keys;
  if (const TableRoute* route = FindRoute(index)) {
    for (CTableKey key : route->keys) keys.emplace_back(key);
  }
  return keys;
}

BOOL CGridFieldSetMgr::ApplyFieldSets(const CDBGridFieldSetList* list, tag_GridCtrl_TableAtrri* attr,
                                      const GridKeepCaptionSet* keep) const {
  if (list == nullptr || attr == nullptr) return FALSE;
  // Position to column id per lock group; of two shown columns of a group at
  // one position the first by id stands there.
  std::array<std::map<int, CString>, kGroups> groups;
  // The groups are filled before any setting is applied, so they hold the columns as shown at the
  // start. A column that loses its position to another is in no group; it keeps its old index and
  // is sorted in by RebuildOrder.
  for (const auto& [id, column] : attr->mapColumns) {
    if (column.isShow) groups[GroupOf(column)].emplace(column.iColIndex, id);
  }
  // Newly shown columns take positions after the column count, so they land at the end of their
  // lock group. With five columns numbered 1 to 5, the first one gets 6.
  int next = 1 + static_cast<int>(attr->mapColumns.size());
  bool changed = false, reorder = false;
  for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
    const auto* setting = dynamic_cast<const CDBGridFieldSet*>(list->GetNext(pos));
    if (setting == nullptr) continue;
    const auto found = attr->mapColumns.find(setting->FieldName);
    if (found == attr->mapColumns.end()) continue;
    tag_GridCtrl_FieldData& column = found->second;
    if (setting->nLevel > m_userLevel) {
      column.isShow = 0;
      column.isPower = 0;
      changed = reorder = true;
    }
    // A null keep set protects no caption.
    if (column.strColShowName != setting->ShowName && !(keep != nullptr && keep->count(setting->FieldName) != 0)) {
      column.strColShowName = setting->ShowName;
      changed = true;
    }
    // A zero bShow does not hide a column that is shown; it merely leaves a hidden one hidden.
    if (setting->bShow != 0 && column.isShow == 0) {
      column.isShow = 1;
      changed = reorder = true;
      groups[GroupOf(column)].emplace(next++, found->first);
    }
  }
  if (reorder) {
    // Left, unlocked, right, then the hidden columns; a column named twice
    // takes its later number.
    std::map<CString, int> numbers;
    int number = 1;
    for (const auto& group : groups) {
      for (const auto& entry : group) numbers[entry.second] = number++;
    }
    // A column hidden above is still in its group, so its number there is overwritten here and
    // leaves a gap, which RebuildOrder closes. With a, b, c at 1, 2, 3 and b hidden, b moves to 4,
    // and the final order is a=1, c=2, b=3.
    for (const auto& [id, column] : attr->mapColumns) {
      if (column.isShow == 0) numbers[id] = number++;
    }
    for (const auto& [id, n] : numbers) attr->mapColumns[id].iColIndex = static_cast<SHORT>(n);
    RebuildOrder(*attr);
  }
  return changed ? TRUE : FALSE;
}

BOOL CGridFieldSetMgr::ApplyToTableAttri(int index, const CString& key, tag_GridCtrl_TableAtrri* attr,
                                         const GridKeepCaptionSet* keep) const {
  CDBGridFieldSetList list;
  list.RequestListByIndex(index);
  // Also ends the call for a null attribute, before it is dereferenced for saving.
  if (!ApplyFieldSets(&list, attr, keep)) return FALSE;
  if (!CGridCtrlTableAttributeOp::SaveUserTableAttr(key, *attr)) LOG(ERROR) << "table settings not written: " << key;
  // TRUE reports that the attribute changed, even when writing the file failed.
  return TRUE;
}

BOOL CGridFieldSetMgr::ApplyToTable(int index, const CString& key, const GridKeepCaptionSet* keep) const {
  // Freshly constructed, as GetTableAttr requires. The load itself may already write the user's
  // file, before any setting is applied.
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(key, &attr);
  return ApplyToTableAttri(index, key, &attr, keep);
}

// Takes a list already fetched, so one request can serve several tables.
BOOL CGridFieldSetMgr::ApplyToTable2(const CDBGridFieldSetList* list, const CString& key,
                                     const GridKeepCaptionSet* keep) const {
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(key, &attr);
  if (!ApplyFieldSets(list, &attr, keep)) return FALSE;
  if (!CGridCtrlTableAttributeOp::SaveUserTableAttr(key, attr)) LOG(ERROR) << "table settings not written: " << key;
  return TRUE;
}

BOOL CGridFieldSetMgr::ApplyToTableByKey(int index, const CDBGridFieldSetList* list, GridKeepCaptionSet* keep) const {
  // Owns a list fetched here until the return; list then merely points to it. A list passed in
  // stays the caller's.
  std::unique_ptr<CDBGridFieldSetList> fetched;
  if (list == nullptr) {
    fetched = std::make_unique<CDBGridFieldSetList>();
    fetched->RequestListByIndex(index);
    list = fetched.get();
  }
  GridKeepCaptionSet own;
  if (keep == nullptr) keep = &own;
  const TableRoute* route = FindRoute(index);
  if (route == nullptr) return FALSE;
  if (route->recordAndSearch) {
    const GridKeepCaptionSet none, date = {u"dDate"};
    // The caller's keep set is not used for these pairs. Both results are taken before they are
    // combined, so a change in the record table does not skip the search table.
    const BOOL record = ApplyToTable2(list, route->keys[0], &none);
    const BOOL search = ApplyToTable2(list, route->keys[1], &date);
    return record || search ? TRUE : FALSE;
  }
  // This goes into the caller's own set when one was passed, and remains there after the call.
  if (index == 13 || index == 14) keep->insert(u"cCode");
  BOOL changed = FALSE;
  for (CTableKey key : route->keys) {
    if (ApplyToTable2(list, key, keep)) changed = TRUE;
  }
  return changed;
}

// Answers whether a caption differs from the server's. The captions map goes from field name to
// caption; fields it lacks, kept fields and fields with a zero bShow do not count.
BOOL CGridFieldSetMgr::ApplyToColumnMap(const CString& key, const std::map<CString, CString>& captions) const {
  if (captions.empty()) return FALSE;
  const auto check =
      std::find_if(CaptionChecks().begin(), CaptionChecks().end(), [&](const CaptionCheck& c) { return key == c.key; });
  if (check == CaptionChecks().end()) return FALSE;
  const GridKeepCaptionSet keep(check->keep.begin(), check->keep.end());
  BOOL differs = FALSE;
  for (int index : check->indexes) {
    CDBGridFieldSetList list;
    list.RequestListByIndex(index);
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
      const auto* setting = dynamic_cast<const CDBGridFieldSet*>(list.GetNext(pos));
      if (setting == nullptr || keep.count(setting->FieldName) != 0) continue;
      const auto caption = captions.find(setting->FieldName);
      if (caption != captions.end() && caption->second != setting->ShowName && setting->bShow != 0) differs = TRUE;
    }
  }
  return differs;
}

// The keys of the result come from the second list and the values from the first. They are bare
// pointers to list entries, so both lists must outlive the map.
void MatchUserDefinedFields(const CDBGridFieldSetList& first, const CDBGridFieldSetList& second,
                            std::map<const CDBGridFieldSet*, const CDBGridFieldSet*>& matches) {
  matches.clear();
  for (POSITION pos = second.GetHeadPosition(); pos != nullptr;) {
    const auto* field = dynamic_cast<const CDBGridFieldSet*>(second.GetNext(pos));
    if (field == nullptr || field->bShow == 0) continue;
    // MakeLower works in place, so a copy is lowered and the name matches in any letter case.
    CString lower = field->FieldName;
    lower.MakeLower();
    if (lower.Find(u"cuserdefine") < 0) continue;
    // The first entry with the same caption wins, whatever its own field name or bShow.
    const CDBGridFieldSet* same = DBFindFirst<const CDBGridFieldSet>(
        first, [&](const CDBGridFieldSet& candidate) { return candidate.ShowName == field->ShowName; });
    if (same != nullptr) matches.emplace(field, same);
  }
}
