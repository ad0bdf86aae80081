// The menus the service defines for its two client kinds, three levels deep,
// with their ids (which are also the permission ids).
#pragma once

#include <map>
#include <vector>

#include <rapidjson/document.h>

#include "CString.h"

struct CMenuTreeEntry {
  int id = -1;  // -1 when the member is absent or not an integer
  CString name;
  std::vector<CMenuTreeEntry> children;  // levels 1 and 2, in reply order
};

// Client kind (0 "WX", 1 "PC") -> its level-1 entries.
using CMenuTree = std::map<int, std::vector<CMenuTreeEntry>>;

inline constexpr int kMenuKindWx = 0;
inline constexpr int kMenuKindPc = 1;

// Empties the tree, then fills it from an enveloped reply; FALSE, building
// nothing, unless `code` is "000000" and `data` an object.
BOOL ParseMenuTree(const rapidjson::Value& reply, CMenuTree& tree);
// GET "/basic/menu/treeAll" into the tree (emptied first; empty on failure).
BOOL RequestMenuTree(CMenuTree& tree);
