#pragma once
// JSON files compiled into loomserve (see CMakeLists.txt).
#include <string_view>

namespace loomserve {

std::string_view EmbeddedRoutesJson();  // service/routes.json
std::string_view EmbeddedSeedJson();    // service/seed.json
std::string_view EmbeddedGridFieldDefaultsJson();  // service/grid_field_defaults.json

}  // namespace loomserve
