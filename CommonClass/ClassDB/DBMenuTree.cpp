/*
 * Turns the service's menu reply into a tree per client kind. RequestMenuTree hands the reply to
 * ParseMenuTree, which checks the envelope and lets EntryOf build each level-1 entry with its
 * descendants.
 */
#include "DBMenuTree.h"

#include "HttpHelpers.h"
#include "JsonHelpers.h"

namespace {

constexpr int kMenuLevels = 3;

CMenuTreeEntry EntryOf(const rapidjson::Value& element, int level) {
  CMenuTreeEntry entry;
  // An element that is no object still yields an entry, with id -1 and no name, so positions match
  // the reply.
  if (!element.IsObject()) return entry;
  if (const rapidjson::Value* id = JsonFindValue(element, "id"); id != nullptr && id->IsInt()) entry.id = id->GetInt();
  if (const rapidjson::Value* name = JsonFindValue(element, "name"); name != nullptr && name->IsString())
    entry.name = CString::FromUtf8(std::string_view(name->GetString(), name->GetStringLength()));
  const rapidjson::Value* children = JsonFindValue(element, "children");
  // The level test ends the recursion: a level-3 entry keeps no children even if the reply has
  // some.
  if (level < kMenuLevels && children != nullptr && children->IsArray()) {
    for (const auto& child : children->GetArray()) entry.children.push_back(EntryOf(child, level + 1));
  }
  return entry;
}

}  // namespace

BOOL ParseMenuTree(const rapidjson::Value& reply, CMenuTree& tree) {
  tree.clear();
  if (!reply.IsObject()) return FALSE;
  const rapidjson::Value* code = JsonFindValue(reply, "code");
  const rapidjson::Value* data = JsonFindValue(reply, "data");
  if (code == nullptr || !code->IsString() || std::string_view(code->GetString()) != "000000") return FALSE;
  if (data == nullptr || !data->IsObject()) return FALSE;
  const std::pair<const char*, int> kinds[] = {{"WX", kMenuKindWx}, {"PC", kMenuKindPc}};
  for (const auto& [member, kind] : kinds) {
    const rapidjson::Value* entries = JsonFindValue(*data, member);
    // Skipped before tree[kind] would create the key, so an absent kind has no key while an empty
    // array gives an empty one.
    if (entries == nullptr || !entries->IsArray()) continue;
    auto& level1 = tree[kind];
    for (const auto& element : entries->GetArray()) level1.push_back(EntryOf(element, 1));
  }
  return TRUE;
}

BOOL RequestMenuTree(CMenuTree& tree) {
  // Also cleared here, because the callback may not run when the request fails.
  tree.clear();
  return HttpGetWithCallback(
      u"/basic/menu/treeAll", [&tree](rapidjson::Document& reply) { return ParseMenuTree(reply, tree) ? 1 : 0; },
      CString(), TRUE, CString());
}
