#pragma once
// JSON files compiled into loomserve (see CMakeLists.txt).
#include <span>
#include <string_view>

namespace loomserve {

// A JSON file: its name (for the compiled-in ones, below service/: "routes/tickets.json") and its text.
struct JsonFile {
  std::string_view name;
  std::string_view text;
};

std::span<const JsonFile> EmbeddedRouteFiles();    // service/routes/*.json, by name
std::span<const JsonFile> EmbeddedSeedFiles();     // service/seed/*.json, by name
std::string_view EmbeddedGridFieldDefaultsJson();  // service/grid_field_defaults.json

}  // namespace loomserve
