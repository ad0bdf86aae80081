#include <map>
#include <set>
#include <vector>

#include "GridCtrlTableAttributeOp.h"

namespace {

// The four groups of the merged order, each in the order of placement.
struct MergedOrder {
  std::vector<CString> left, middle, right, hidden;

  void Place(const tag_GridCtrl_FieldData& column) {
    if (!column.isShow)
      hidden.push_back(column.strColID);
    else if (column.iLock == 1)
      left.push_back(column.strColID);
    else if (column.iLock == 2)
      right.push_back(column.strColID);
    else
      middle.push_back(column.strColID);  // also a lock value the grid does not know
  }

  void WriteTo(tag_GridCtrl_TableAtrri& attr) const {
    int index = 1;
    for (const auto* group : {&left, &middle, &right, &hidden}) {
      for (const CString& id : *group) {
        attr.mapColumns[id].iColIndex = static_cast<SHORT>(index);
        attr.mapColIndex.emplace(index++, id);
      }
    }
  }
};

CString Folded(const CString& id) {
  CString folded(id);
  folded.MakeLower();
  return folded;
}

}  // namespace

void CGridCtrlTableAttributeOp::MergeTableAttr(tag_GridCtrl_TableAtrri* loaded, const tag_GridCtrl_TableAtrri* def) {
  if (!loaded || !def) return;
  const tag_GridCtrl_TableAtrri copy(*loaded);
  loaded->ClearColumns();

  // The default's ids by their letters without case, in the default's order.
  std::map<CString, std::vector<const CString*>> defaultIDs;
  for (const auto& [index, id] : def->mapColIndex) defaultIDs[Folded(id)].push_back(&id);

  MergedOrder order;
  std::set<CString> matched;
  for (const auto& [index, id] : copy.mapColIndex) {
    auto user = copy.mapColumns.find(id);
    auto candidates = defaultIDs.find(Folded(id));
    if (user == copy.mapColumns.end() || candidates == defaultIDs.end()) continue;  // the default lacks it
    for (const CString* defaultID : candidates->second) {
      auto defaultColumn = def->mapColumns.find(*defaultID);
      if (defaultColumn == def->mapColumns.end()) continue;
      matched.insert(*defaultID);
      tag_GridCtrl_FieldData merged(user->second);
      merged.strColID = *defaultID;
      merged.strColDestribution = defaultColumn->second.strColDestribution;
      merged.strTableID = defaultColumn->second.strTableID;
      // A second user column of the same id (other letter case) adds nothing.
      if (loaded->mapColumns.emplace(*defaultID, merged).second) order.Place(merged);
    }
  }

  // Columns new to the user come with the default's settings.
  for (const auto& [index, id] : def->mapColIndex) {
    auto defaultColumn = def->mapColumns.find(id);
    if (matched.count(id) || defaultColumn == def->mapColumns.end()) continue;
    if (loaded->mapColumns.emplace(id, defaultColumn->second).second) order.Place(defaultColumn->second);
  }

  order.WriteTo(*loaded);
}
