/*
 * Checks that saving a file either replaces it whole or leaves it as it was, with no temporary
 * left in the folder. The tests run WriteFileAtomically or WriteFileAtomicallyAt in a fresh
 * TempDir, then compare the result's error, the file's bytes and the folder's list of names.
 * Failures are produced on purpose by a sink put around the real one through wrapSink, or by a
 * writer that returns false. Other tests cover clearing out stale temporaries, permission bits,
 * create-only saves and paths that cannot be written.
 */
#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

// Takes `budget` bytes into the file, then fails, as a full disk does.
class CFailAfterSink : public CByteSink {
 public:
  // Keeps a reference to the wrapped sink, which therefore has to outlive this object.
  CFailAfterSink(CByteSink& file, std::size_t budget) : file_(file), budget_(budget) {}
  using CByteSink::Write;
  bool Write(const void* data, std::size_t size) override {
    // A piece that does not fit is written in part before failure is reported: with a budget of
    // 999 and a piece of 1000, 999 bytes reach the file and the call returns false. A budget equal
    // to the whole payload never fails.
    const std::size_t taken = std::min(size, budget_);
    if (taken > 0 && !file_.Write(data, taken)) return false;
    budget_ -= taken;
    return taken == size;
  }

 private:
  CByteSink& file_;
  std::size_t budget_;
};

// What the folder holds, by name.
std::vector<std::string> Names(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order, so the names are sorted to be comparable with a list.
  std::sort(names.begin(), names.end());
  return names;
}

unsigned Mode(const std::string& path) {
  struct stat st {};
  // Returns 0 when stat fails, which none of the expected modes equals, so a missing file fails
  // the comparison.
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
}

// A payload over several 4 KiB pages, written in pieces that do not line up with them.
std::string Payload() {
  std::string bytes;
  for (int i = 0; bytes.size() < 10000; ++i) bytes += "line " + std::to_string(i) + "\n";
  return bytes;
}

AtomicFileWriter InPieces(const std::string& bytes) {
  // The string is captured by reference, so it must live until the save has run. The writer stops
  // at the first refused piece and passes the failure on; for an empty string it succeeds without
  // writing.
  return [&bytes](CByteSink& out) {
    for (std::size_t at = 0; at < bytes.size(); at += 1000)
      if (!out.Write(std::string_view(bytes).substr(at, 1000))) return false;
    return true;
  };
}

TEST(AtomicFileTest, ADiskFailingPartWayLeavesTheOldFileAndNoTemporary) {
  const std::string payload = Payload();
  // The budgets stop the save before, inside and between pieces. With 4096, four pieces pass and
  // the fifth gets 96 bytes in; with one byte short, only the last piece fails.
  const struct {
    const char* name;
    std::size_t failAfter;
  } cases[] = {
      {"nothing_written", 0},          {"one_byte", 1},
      {"inside_the_first_piece", 999}, {"at_a_piece_boundary", 1000},
      {"at_a_page_boundary", 4096},    {"one_byte_short", payload.size() - 1},
  };
  for (const bool oldFile : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (oldFile ? " over an old file" : " as a new file"));
      TempDir dir;
      if (oldFile) dir.WriteBytes("orders.dat", "old contents");
      AtomicFileOptions options;
      options.wrapSink = [&c](CByteSink& file) { return std::make_unique<CFailAfterSink>(file, c.failAfter); };

      const AtomicFileResult result = WriteFileAtomically(dir.Native("orders.dat"), InPieces(payload), options);

      EXPECT_FALSE(result);
      // ECANCELED is what a save reports when the writer itself gives up by returning false, as it
      // does here once the sink refuses a piece.
      EXPECT_EQ(result.error, ECANCELED);
      if (oldFile) {
        EXPECT_EQ(dir.ReadBytes("orders.dat"), "old contents");
        EXPECT_EQ(Names(dir), std::vector<std::string>{"orders.dat"});
      } else {
        EXPECT_TRUE(Names(dir).empty());
      }
    }
  }
}

// Flushed to the disk or not, a whole write takes the old file's place and leaves nothing beside it.
TEST(AtomicFileTest, AWholeWriteReplacesTheFile) {
  const std::string payload = Payload();
  for (const bool flushToDisk : {true, false}) {
    SCOPED_TRACE(flushToDisk);
    TempDir dir;
    dir.WriteBytes("orders.dat", "old contents");
    AtomicFileOptions options;
    options.flushToDisk = flushToDisk;
    // The budget is just enough, so the wrapper is in the path without causing a failure.
    options.wrapSink = [&payload](CByteSink& file) { return std::make_unique<CFailAfterSink>(file, payload.size()); };
    EXPECT_TRUE(WriteFileAtomically(dir.Native("orders.dat"), InPieces(payload), options));
    EXPECT_EQ(dir.ReadBytes("orders.dat"), payload);
    // The wrapper is removed for the plain string saves that follow: first empty contents, which
    // must still replace the old file, then a name that did not exist.
    options.wrapSink = nullptr;
    EXPECT_TRUE(WriteFileAtomically(dir.Native("orders.dat"), "", options));
    EXPECT_EQ(dir.ReadBytes("orders.dat"), "");
    EXPECT_TRUE(WriteFileAtomically(dir.Native("new.dat"), "new", options));
    EXPECT_EQ(dir.ReadBytes("new.dat"), "new");
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"new.dat", "orders.dat"}));
  }
}

// Saves killed part-way leave "<name>.<number>.tmp" behind; the next save of that file removes
// those that have not changed for a while, and nothing else.
TEST(AtomicFileTest, TheNextSaveRemovesTheTemporariesOfSavesCutShort) {
  TempDir dir;
  const char* const oldOnes[] = {"settings.ini.12345.tmp", "settings.ini.7.tmp"};
  // Each name misses the pattern in one way: no digits, no number part, something after .tmp, or
  // another file's name before it. The first does match and is spared only for its recent change.
  const char* const kept[] = {"settings.ini.88.tmp",  // changed just now: a save under way
                              "settings.ini.abc.tmp", "settings.ini.tmp",   "settings.ini.5.tmp.bak",
                              "other.ini.12345.tmp",  "xsettings.ini.1.tmp"};
  // utimensat takes the access time first and the modification time second; both are set back by
  // 86400 seconds.
  const timespec dayAgo[2] = {{std::time(nullptr) - 86400, 0}, {std::time(nullptr) - 86400, 0}};
  for (const char* name : oldOnes) dir.WriteBytes(name, "cut");
  for (const char* name : kept) dir.WriteBytes(name, "other");
  // All but the one of a save under way were last changed a day ago.
  const auto age = [&](const char* name) { return ::utimensat(AT_FDCWD, dir.Native(name).c_str(), dayAgo, 0); };
  for (const char* name : oldOnes) ASSERT_EQ(age(name), 0);
  // Only the .88 file keeps its fresh time. The others are aged too, so that their survival is
  // owed to their names and not to their age.
  for (const char* name : kept) EXPECT_EQ(std::string(name) == "settings.ini.88.tmp" ? 0 : age(name), 0);
  ASSERT_TRUE(WriteFileAtomically(dir.Native("settings.ini"), "[a]\nb=1\n"));
  std::vector<std::string> expected(std::begin(kept), std::end(kept));
  expected.push_back("settings.ini");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(dir), expected);
}

TEST(AtomicFileTest, RightsOfTheNewFile) {
  // The umask belongs to the whole process, so the old one is kept and put back after the loop.
  // With 022 the default for a new file is 0666 less 022, which is 0644.
  const mode_t umask = ::umask(022);  // a known umask for the cases without a mode of their own
  const struct {
    const char* name;
    std::optional<unsigned> oldMode;  // none: no old file
    std::optional<unsigned> newFileMode;
    unsigned expected;
  } cases[] = {
      {"new_file_default", std::nullopt, std::nullopt, 0644},
      {"new_file_private", std::nullopt, 0600u, 0600},
      {"new_file_wider_than_the_umask", std::nullopt, 0666u, 0666},
      {"replacing_keeps_private", 0600u, std::nullopt, 0600},
      {"replacing_keeps_group_read", 0640u, 0600u, 0640},
      {"replacing_a_read_only_file", 0444u, std::nullopt, 0444},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.Native("a.ini");
    if (c.oldMode) {
      dir.WriteBytes("a.ini", "old");
      // Set with chmod because the umask does not affect it, whereas it would take bits off a mode
      // given at creation.
      ASSERT_EQ(::chmod(path.c_str(), *c.oldMode), 0);
    }
    AtomicFileOptions options;
    options.newFileMode = c.newFileMode;
    EXPECT_TRUE(WriteFileAtomically(path, "new", options));
    EXPECT_EQ(dir.ReadBytes("a.ini"), "new");
    EXPECT_EQ(Mode(path), c.expected);
  }
  ::umask(umask);
}

TEST(AtomicFileTest, KeepingAnExistingFileOnlyCreates) {
  TempDir dir;
  AtomicFileOptions options;
  options.keepExisting = true;
  options.newFileMode = 0600;
  EXPECT_TRUE(WriteFileAtomically(dir.Native("account.key"), "first", options));
  // The second save must fail with EEXIST and leave no trace: the first contents and mode stay,
  // and its temporary is gone as well.
  const AtomicFileResult second = WriteFileAtomically(dir.Native("account.key"), "second", options);
  EXPECT_FALSE(second);
  EXPECT_EQ(second.error, EEXIST);
  EXPECT_EQ(dir.ReadBytes("account.key"), "first");
  EXPECT_EQ(Mode(dir.Native("account.key")), 0600u);
  EXPECT_EQ(Names(dir), std::vector<std::string>{"account.key"});
}

TEST(AtomicFileTest, AWriterThatOpensTheFileByName) {
  TempDir dir;
  dir.WriteBytes("list.dat", "old");
  auto writeByName = [](const std::string& bytes, bool finish) {
    return [bytes, finish](const std::string& temporary) {
      // There is no O_CREAT, so the open succeeds only if the temporary already exists when the
      // writer is called with its name.
      const int fd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC);
      const bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
      if (fd >= 0) ::close(fd);
      // With finish false the bytes are all written and yet the writer reports failure, so the
      // test shows that the return value decides, not what the temporary holds.
      return written && finish;
    };
  };
  const AtomicFileResult abandoned = WriteFileAtomicallyAt(dir.Native("list.dat"), writeByName("partial", false));
  EXPECT_EQ(abandoned.error, ECANCELED);
  EXPECT_EQ(dir.ReadBytes("list.dat"), "old");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"list.dat"});

  EXPECT_TRUE(WriteFileAtomicallyAt(dir.Native("list.dat"), writeByName("new", true)));
  EXPECT_EQ(dir.ReadBytes("list.dat"), "new");
  EXPECT_EQ(Names(dir), std::vector<std::string>{"list.dat"});
}

TEST(AtomicFileTest, PathsThatCannotBeWritten) {
  TempDir dir;
  fs::create_directory(dir.path() / "folder");
  const struct {
    const char* name;
    std::string path;
    int error;
  } cases[] = {
      {"empty_path", "", ENOENT},
      {"missing_folder", dir.Native("missing/a.ini"), ENOENT},
      {"a_folder_in_the_way", dir.Native("folder"), EISDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool called = false;
    // The assignment records the call and also returns true, so an error in the result comes from
    // the path and not from the writer.
    const AtomicFileResult result = WriteFileAtomically(c.path, [&called](CByteSink&) { return called = true; });
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"folder"});
    EXPECT_TRUE(fs::is_directory(dir.path() / "folder"));
    // Only the ENOENT cases promise that the writer is not run. For a folder in the way the test
    // leaves that open and checks just the error, the intact folder and the absence of a
    // temporary.
    if (c.error == ENOENT) {
      EXPECT_FALSE(called) << "no writer without a temporary file";
    }
  }
}

}  // namespace
