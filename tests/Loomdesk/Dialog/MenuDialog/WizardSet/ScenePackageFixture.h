// Scene packages made by the tests: zip archives of named items, and config.xml texts.
#pragma once

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace scenetest {

using Items = std::vector<std::pair<std::string, std::string>>;  // stored name (UTF-8), content

// A zip archive of the items at the path; names are stored as given, marked UTF-8.
inline bool WriteZip(const std::filesystem::path& path, const Items& items) {
  std::filesystem::create_directories(path.parent_path());
  zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!archive) return false;
  bool ok = true;
  for (const auto& [name, content] : items) {
    zip_fileinfo info{};
    ok = ok && zipOpenNewFileInZip4_64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                       Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                       0, 0, 1 << 11, 0) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(archive, content.data(), static_cast<unsigned>(content.size())) == ZIP_OK;
    ok = zipCloseFileInZip(archive) == ZIP_OK && ok;
  }
  return zipClose(archive, nullptr) == ZIP_OK && ok;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The bytes of a zip archive of the items.
inline std::string ZipBytes(const std::filesystem::path& scratch, const Items& items) {
  if (!WriteZip(scratch, items)) return {};
  std::string bytes = ReadFile(scratch);
  std::filesystem::remove(scratch);
  return bytes;
}

// A config.xml: its type and name elements (an empty name element left out when omitName), and
// the inner XML of navigation and gridshow.
inline std::string ConfigXml(const std::string& type, const std::string& name, const std::string& navigation,
                             const std::string& grid, const std::string& simple = "1", bool omitName = false) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<type>" + type + "</type>\n";
  if (!omitName) xml += "<name>" + name + "</name>\n";
  xml += "<bUseSimple>" + simple + "</bUseSimple>\n<navigation>" + navigation + "</navigation>\n<gridshow>" + grid +
         "</gridshow>\n";
  return xml;
}

}  // namespace scenetest
