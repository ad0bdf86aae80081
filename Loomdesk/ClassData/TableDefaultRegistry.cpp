// The registry of table-style keys, made from the key list: every key with its
// default-column builder in registration order, then the keys whose columns
// their pages build.
#include "TableDefaultBuilders.h"

void BuildNoColumns(tag_GridCtrl_TableAtrri&) {}

namespace {

constexpr TableDefaultEntry kRegistry[] = {
#define LOOM_TABLE_KEY(name, text, builder) {text, &builder},
#define LOOM_PAGE_TABLE_KEY(name, text)
#include "TableKeys.def"
#undef LOOM_TABLE_KEY
#undef LOOM_PAGE_TABLE_KEY
};

constexpr const char16_t* kPageBuilt[] = {
#define LOOM_TABLE_KEY(name, text, builder)
#define LOOM_PAGE_TABLE_KEY(name, text) text,
#include "TableKeys.def"
#undef LOOM_TABLE_KEY
#undef LOOM_PAGE_TABLE_KEY
};

}  // namespace

std::span<const TableDefaultEntry> TableDefaultRegistry() { return kRegistry; }
std::span<const char16_t* const> PageBuiltTableKeys() { return kPageBuilt; }
