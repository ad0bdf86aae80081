// Every registered key whose default can be built, compared with its golden
// file: every field of the table attribute and of each column, byte for byte.
// LOOMDESK_UPDATE_GOLDEN=1 rewrites the files (and drops those of keys no
// longer built) instead of comparing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "GridCtrlTableAttributeOp.h"
#include "TableDefaultBuilders.h"
#include "TableTestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The first line where the two texts differ, both versions.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  std::istringstream e(expected), a(actual);
  std::string le, la;
  for (int line = 1;; ++line) {
    const bool more_e = static_cast<bool>(std::getline(e, le));
    const bool more_a = static_cast<bool>(std::getline(a, la));
    if (!more_e && !more_a) return "same lines, different line ends";
    if (!more_e || !more_a || le != la)
      return "line " + std::to_string(line) + "\n  golden: " + (more_e ? le : "<end>") +
             "\n  built:  " + (more_a ? la : "<end>");
  }
}

fs::path GoldenFolder() {
  const char* source = getenv("LOOMDESK_SOURCE_DIR");
  return fs::path(source ? source : "") / "tests" / "data" / "table-defaults";
}

bool UpdatingGoldenFiles() {
  const char* update = getenv("LOOMDESK_UPDATE_GOLDEN");
  return update && std::strcmp(update, "1") == 0;
}

TEST(TableDefaultsGolden, EveryKeyMatchesItsGoldenFile) {
  ASSERT_NE(getenv("LOOMDESK_SOURCE_DIR"), nullptr) << "run through ctest, which names the source folder";
  const fs::path folder = GoldenFolder();
  const bool update = UpdatingGoldenFiles();
  if (update) fs::create_directories(folder);

  std::set<fs::path> expected;
  for (const TableDefaultEntry& entry : TableDefaultRegistry()) {
    const CString key(entry.key);
    SCOPED_TRACE(key.ToUtf8());
    tag_GridCtrl_TableAtrri attr;
    ASSERT_TRUE(CGridCtrlTableAttributeOp::GetInstance()->GetDefaultTableAttr(key, &attr));
    const std::string built = DumpTableAttr(attr);
    const fs::path file = folder / (key.ToUtf8() + ".txt");
    expected.insert(file.filename());
    if (update) {
      std::ofstream(file, std::ios::binary) << built;
      continue;
    }
    if (!fs::exists(file)) {
      ADD_FAILURE() << "no golden file " << file << "; LOOMDESK_UPDATE_GOLDEN=1 writes it";
      continue;
    }
    const std::string golden = ReadAll(file);
    if (golden != built) ADD_FAILURE() << file << " differs at " << FirstDifference(golden, built);
  }

  // A golden file of a key that is no longer built is stale.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (e.path().extension() != ".txt" || expected.count(e.path().filename())) continue;
    if (update)
      fs::remove(e.path());
    else
      ADD_FAILURE() << "golden file of no built key: " << e.path();
  }
  EXPECT_FALSE(ec) << ec.message();
}

}  // namespace
