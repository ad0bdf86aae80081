/*
 * Both functions work on one static map, so names added through the returned reference are seen by
 * later lookups.
 */
#include "TableIndexFields.h"

#include <algorithm>

std::map<int, std::vector<CString>>& GetTableIndexFieldNames() {
  static std::map<int, std::vector<CString>> names;
  return names;
}

BOOL IsTableIndexField(int tableIndex, const CString& fieldName) {
  const auto& names = GetTableIndexFieldNames();
  // Unlike operator[], find adds no empty entry for an unknown index.
  const auto listed = names.find(tableIndex);
  if (listed == names.end()) return FALSE;
  return std::any_of(listed->second.begin(), listed->second.end(),
                     [&fieldName](const CString& name) { return name.CompareNoCase(fieldName) == 0; })
             ? TRUE
             : FALSE;
}
