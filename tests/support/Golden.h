// Golden files and fixtures under tests/data/ (see tests/data/README.md).
//
//   loom::testing::ExpectMatchesGolden("print/order-sheet.xml", sheet.ToXml());
//
// A golden file is refreshed on purpose by running the test with
// LOOMDESK_UPDATE_GOLDEN=1, which writes the actual text in its place.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace loom::testing {

// The folder tests/data of the source tree.
std::filesystem::path TestDataDir();
// A file under tests/data, by its path relative to that folder.
std::filesystem::path TestDataPath(const std::string& relativePath);
// The bytes of a file under tests/data; a test failure (and "") when it cannot be read.
std::string ReadTestData(const std::string& relativePath);

// Compares `actual` with tests/data/<relativePath> and reports a test
// failure naming the first line that differs. With LOOMDESK_UPDATE_GOLDEN=1
// (or any value but 0) it writes `actual` to the file instead.
void ExpectMatchesGolden(const std::string& relativePath, const std::string& actual);

namespace detail {
// What ExpectMatchesGolden does, under any root: the failure text, nothing on a match or an update.
std::optional<std::string> MatchGolden(const std::filesystem::path& root, const std::string& relativePath,
                                       const std::string& actual, bool update);
bool UpdateGoldenRequested();
}  // namespace detail

}  // namespace loom::testing
