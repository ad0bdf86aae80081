#pragma once
// loomserve's route table as the sources hold it: the files service/routes/*.json below
// $LOOMDESK_SOURCE_DIR (else the working folder), in the order of their names, as loomserve reads them.
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace loomtest {

struct RouteFileDocument {
  std::string name;  // "routes/tickets.json"
  rapidjson::Document json;
};

inline std::vector<RouteFileDocument> ReadServiceRouteFiles() {
  namespace fs = std::filesystem;
  const char* source = std::getenv("LOOMDESK_SOURCE_DIR");
  const fs::path folder = fs::path(source != nullptr ? source : ".") / "service" / "routes";
  std::vector<fs::path> paths;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.is_regular_file() && entry.path().extension() == ".json") paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  std::vector<RouteFileDocument> files;
  for (const fs::path& path : paths) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    RouteFileDocument file{"routes/" + path.filename().string(), {}};
    file.json.Parse(text.str().c_str());
    files.push_back(std::move(file));
  }
  return files;
}

}  // namespace loomtest
