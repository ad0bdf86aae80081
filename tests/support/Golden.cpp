/*
 * Compares a text with a stored file byte for byte, or overwrites the file when an environment
 * variable asks for it. The public check supplies the data folder and the update flag, and turns a
 * returned message into a test failure. The comparison itself only returns text, so it can be run
 * under another root and its messages examined. Reading a fixture shares the same file reader but
 * reports its own failure.
 */
#include "Golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace loom::testing {

namespace {

// An empty file gives an empty string and an unopenable one gives nullopt, so callers can tell
// them apart.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// "line N: expected …, actual …" for the first line where the texts part.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  // Expects texts already known to differ; equal ones would get the line-endings message.
  std::istringstream e(expected), a(actual);
  std::string le, la;
  for (int line = 1;; ++line) {
    // Both streams are read before either result is tested, which keeps them on the same line
    // number.
    const bool moreE = static_cast<bool>(std::getline(e, le));
    const bool moreA = static_cast<bool>(std::getline(a, la));
    // getline drops the newline, so "three" and "three\n" read alike and end up here.
    if (!moreE && !moreA) return "they differ in line endings or a final newline";
    if (!moreE || !moreA || le != la) {
      return "line " + std::to_string(line) + ":\n  golden: " + (moreE ? le : std::string("<end of file>")) +
             "\n  actual: " + (moreA ? la : std::string("<end of text>"));
    }
  }
}

}  // namespace

std::filesystem::path TestDataDir() { return LOOMDESK_TEST_DATA_DIR; }

std::filesystem::path TestDataPath(const std::string& relativePath) { return TestDataDir() / relativePath; }

std::string ReadTestData(const std::string& relativePath) {
  std::optional<std::string> bytes = ReadFile(TestDataPath(relativePath));
  if (!bytes) {
    // Not fatal: the calling test goes on with an empty string.
    ADD_FAILURE() << "cannot read test data " << TestDataPath(relativePath);
    return {};
  }
  return *bytes;
}

namespace detail {

bool UpdateGoldenRequested() {
  const char* value = std::getenv("LOOMDESK_UPDATE_GOLDEN");
  return value && *value && std::string(value) != "0";
}

std::optional<std::string> MatchGolden(const std::filesystem::path& root, const std::string& relativePath,
                                       const std::string& actual, bool update) {
  const std::filesystem::path path = root / relativePath;
  if (update) {
    // A failure here does not throw; the file then cannot be opened and the check after the close
    // reports it.
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << actual;
    // Closing flushes the buffer, so a write that fails only then is still seen by the check
    // below.
    out.close();
    if (!out) return "cannot write golden file " + path.string();
    return std::nullopt;
  }
  const std::optional<std::string> expected = ReadFile(path);
  if (!expected) return "no golden file " + path.string() + " (LOOMDESK_UPDATE_GOLDEN=1 writes it)";
  if (*expected == actual) return std::nullopt;
  return "the text differs from golden file " + path.string() + " in " + FirstDifference(*expected, actual) +
         "\n(if the change is meant, LOOMDESK_UPDATE_GOLDEN=1 rewrites the file)";
}

}  // namespace detail

void ExpectMatchesGolden(const std::string& relativePath, const std::string& actual) {
  if (std::optional<std::string> failure =
          detail::MatchGolden(TestDataDir(), relativePath, actual, detail::UpdateGoldenRequested())) {
    ADD_FAILURE() << *failure;
  }
}

}  // namespace loom::testing
