// The session layer against the loopback server: listings, transfers with progress messages and
// the recursive folder operations.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <fstream>

#include "FerrilinkTestHooks.h"
#include "FtpSession.h"
#include "FtpTestServer.h"
#include "HostileFtpServer.h"
#include "WaitUntil.h"
#include "WinTestSupport.h"

namespace {

using loom::win::testing::Received;
using loom::win::testing::RecordingTarget;

// The parent folders are made first, because an output stream creates the file but not the folders
// above it.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A missing file reads as empty, so comparing with non-empty content also proves that the file
// exists.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The server is a local variable of each test while the session belongs to the fixture, so the
// session outlives the server it was connected to.
class FtpSessionTest : public testing::Test {
 protected:
  void Connect(FtpTestServer& server, HWND window = nullptr) {
    ASSERT_TRUE(server.Running());
    FtpConnection* connection = nullptr;
    ASSERT_EQ(FtpConnectAndLogin(&connection, server.Host().c_str(), server.User().c_str(), server.Password().c_str()),
              1);
    // The session works on the logged-in connection from here on, and the tests do not quit it
    // themselves. A null window is for tests that look at no progress messages. Connecting again
    // replaces the earlier session.
    session = std::make_unique<FtpSession>(connection, window);
  }
  // The progress messages that arrived, as (wParam, lParam) pairs.
  std::vector<std::pair<WPARAM, LPARAM>> Progress(RecordingTarget& target) {
    // The messages are posted, so they reach the target only once the event queue has run. Reading
    // the snapshot first would miss the latest ones.
    loom::testing::PumpEvents();
    std::vector<std::pair<WPARAM, LPARAM>> posts;
    for (const Received& message : target.Snapshot())
      if (message.message == FERRILINK_UM_PROGRESS) posts.emplace_back(message.wParam, message.lParam);
    return posts;
  }

  void SetUp() override { loom::testing::CoreApplication(); }
  // No listing leaves a file in the program's temporary folder (its own, see the test main).
  static void ExpectNoListingFileLeft() {
    // rfind with start 0 can match only at the very beginning, so this tests for the prefix and
    // not for the word elsewhere in the name.
    for (const auto& file : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
      EXPECT_EQ(file.path().filename().string().rfind("ferrilink-", 0), std::string::npos) << file.path();
  }

  std::unique_ptr<FtpSession> session;
  TempFolder local;
};

TEST_F(FtpSessionTest, ConnectAndLoginFailsOnAWrongPasswordOrServer) {
  FtpTestServer server;
  ASSERT_TRUE(server.Running());
  FtpConnection* connection = nullptr;
  testing::internal::CaptureStdout();
  EXPECT_EQ(FtpConnectAndLogin(&connection, server.Host().c_str(), server.User().c_str(), "wrong"), 0);
  // Both kinds of failure return 0, and the printed text is what tells them apart. In either case
  // the caller gets no connection to quit.
  EXPECT_EQ(FtpConnectAndLogin(&connection, "127.0.0.1:1", "u", "p"), 0);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("username or password error!"), std::string::npos);
  EXPECT_NE(printed.find("connect server error!"), std::string::npos);
  EXPECT_EQ(connection, nullptr);
}

TEST_F(FtpSessionTest, ListsAFolderSkippingATotalLineAndAnEmptyOneHasNoEntries) {
  FtpTestServer server({"--total-line"});
  Connect(server);
  WriteFile(server.Home() / "docs" / "a b.txt", "12345");
  std::filesystem::create_directories(server.Home() / "docs" / "sub");
  std::filesystem::create_directories(server.Home() / "empty");
  std::vector<FtpRemoteEntry> entries;
  ASSERT_EQ(session->ListFolder("docs", entries), 1);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "a b.txt");
  EXPECT_EQ(entries[0].type, 0);
  EXPECT_EQ(entries[0].size, 5);
  EXPECT_EQ(entries[1].name, "sub");
  EXPECT_EQ(entries[1].type, 1);
  // The vector still holds the entries of "docs": a listing replaces what was there. An empty
  // folder is a success with no entries, unlike the missing one below, which gives 0.
  ASSERT_EQ(session->ListFolder("empty", entries), 1);
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(session->ListFolder("missing", entries), 0);
  ExpectNoListingFileLeft();
}

// A listing line of the numbered file.
std::string ListingLine(std::size_t number) {
  return "-rw-r--r-- 1 ftp ftp 123 Mar 05 10:30 file" + std::to_string(number) + ".txt\r\n";
}

// A listing is taken as it comes: one of more entries than the limit is refused without being
// read to its end, one that stalls ends at the time-out, and neither leaves a file behind.
TEST_F(FtpSessionTest, AListingBeyondItsLimitOrThatStallsFailsAndLeavesNothing) {
  ferrilink_test_set_read_timeout_ms(300);
  struct Case {
    const char* name;
    std::size_t lines;  // 0: the listing stalls
    int result;
    std::size_t entries;
  } const cases[] = {
      {"the most entries, after a total line", kMostListingEntries + 1, 1, kMostListingEntries},
      {"four times the most entries", 4 * kMostListingEntries, 0, 0},
      {"a listing that stalls", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostileFtpServer::Script script;
    if (c.lines == 0) script.stalledData = "LIST";
    // Asked for one line at a time by number; an empty optional ends the listing. Lines are made
    // on demand, so the long listing is never held in memory here. The captured case lives in the
    // array and outlasts the server.
    script.listing = [&c](std::size_t line) -> std::optional<std::string> {
      if (line >= c.lines) return std::nullopt;
      return line == 0 ? std::string("total 8\r\n") : ListingLine(line);
    };
    HostileFtpServer server(script);
    FtpConnection* connection = nullptr;
    ASSERT_EQ(FtpConnectAndLogin(&connection, server.Host().c_str(), "u", "p"), 1);
    FtpSession listing(connection);
    std::vector<FtpRemoteEntry> entries;
    testing::internal::CaptureStderr();
    EXPECT_EQ(listing.ListFolder("docs", entries), c.result);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(entries.size(), c.entries);
    // Only the failing cases wait for this, as there the client must drop the connection while the
    // server still has something to send or is stalling.
    if (c.result == 0) {
      EXPECT_TRUE(loom::testing::WaitUntil([&] { return server.ClientLeft() >= 1; }, std::chrono::seconds(5)))
          << "the client stopped reading first";
    }
    listing.Close();
    EXPECT_EQ(server.BoundReached(), 0);
    ExpectNoListingFileLeft();
  }
  // The time-out applies to the whole process and this fixture does not reset it, so the test
  // does.
  ferrilink_test_set_read_timeout_ms(0);
}

TEST_F(FtpSessionTest, ListsATreeWithRelativeNamesAndNeverDescendsIntoDotNames) {
  FtpTestServer server;
  Connect(server);
  WriteFile(server.Home() / "t" / "top.txt", "t");
  WriteFile(server.Home() / "t" / "a" / "b" / "c.txt", "c");
  // The folder's name ends in a dot. It is listed itself, but hidden.txt inside it must not
  // appear.
  WriteFile(server.Home() / "t" / "dots." / "hidden.txt", "h");
  std::vector<FtpRemoteEntry> entries;
  ASSERT_EQ(session->ListTree("t", true, entries), 1);
  std::vector<std::string> names;
  for (const FtpRemoteEntry& entry : entries) names.push_back(entry.name);
  // Names are relative to the listed folder and joined with '/'. The order is checked too: the
  // whole top level comes first, then what lies below a.
  EXPECT_EQ(names, (std::vector<std::string>{"a", "dots.", "top.txt", "a/b", "a/b/c.txt"}));
  // Without recursion the vector is filled anew with the three names of the top level.
  ASSERT_EQ(session->ListTree("t", false, entries), 1);
  EXPECT_EQ(entries.size(), 3u);
}

TEST_F(FtpSessionTest, ASmallDownloadPostsOnlyTheEndAndALargeOneRisingPercentages) {
  RecordingTarget window;
  FtpTestServer server;
  Connect(server, window.hwnd);
  WriteFile(server.Home() / "small.txt", std::string(50, 's'));
  WriteFile(server.Home() / "large.bin", std::string(1 << 20, 'l'));
  const std::string small = (local.Path() / "small.txt").string();
  ASSERT_EQ(session->DownloadFile(small, "small.txt"), 1);
  // A message carries the percentage in wParam and 1 in lParam when the transfer is done. The 50
  // bytes give no message before the end.
  EXPECT_EQ(Progress(window), (std::vector<std::pair<WPARAM, LPARAM>>{{100, 1}}));
  EXPECT_EQ(ReadFile(small), std::string(50, 's'));

  // Cleared before each transfer, so the posts counted afterwards belong to that one alone.
  window.received.clear();
  ASSERT_EQ(session->DownloadFile((local.Path() / "large.bin").string(), "large.bin"), 1);
  const auto posts = Progress(window);
  ASSERT_GE(posts.size(), 50u);
  // 102 allows one post for each value from 0 to 100 and the final one.
  EXPECT_LE(posts.size(), 102u) << "about one post a percent, never one a block";
  EXPECT_EQ(posts.back(), (std::pair<WPARAM, LPARAM>{100, 1}));
  // Leaves out the last post, the only one with 1 in lParam. Writing i + 1 on the left avoids
  // subtracting from an unsigned size. Percentages may repeat but must not fall.
  for (size_t i = 0; i + 1 < posts.size(); ++i) {
    EXPECT_EQ(posts[i].second, 0);
    if (i > 0) {
      EXPECT_GE(posts[i].first, posts[i - 1].first);
    }
  }

  window.received.clear();
  // Sends back the file fetched just above, so this part depends on that download having worked.
  ASSERT_EQ(session->UploadFile((local.Path() / "large.bin").string(), "copy.bin"), 1);
  EXPECT_EQ(ReadFile(server.Home() / "copy.bin").size(), 1u << 20);
  EXPECT_EQ(Progress(window).back(), (std::pair<WPARAM, LPARAM>{100, 1}));

  window.received.clear();
  // The two methods report a missing remote file differently: 2 here, 0 from DownloadFile. Neither
  // posts a progress message for it.
  EXPECT_EQ(session->DownloadExistingFile((local.Path() / "x").string(), "missing.bin"), 2);
  EXPECT_EQ(session->DownloadFile((local.Path() / "x").string(), "missing.bin"), 0);
  EXPECT_TRUE(Progress(window).empty());
}

TEST_F(FtpSessionTest, CopiesAFolderOntoAnExistingOneWhateverTheServerSays) {
  // The servers differ in the texts they answer with, for instance when a folder exists already.
  // Copying into the existing dst has to succeed with both, so it may not hang on one particular
  // wording.
  for (const bool documentServer : {true, false}) {
    SCOPED_TRACE(documentServer);
    FtpTestServer server(documentServer ? std::vector<std::string>{"--document-server-texts"}
                                        : std::vector<std::string>{});
    Connect(server);
    WriteFile(server.Home() / "src" / "one.txt", "1");
    WriteFile(server.Home() / "src" / "deep" / "two.txt", "22");
    std::filesystem::create_directories(server.Home() / "dst");
    // The target comes first and the source second. The subfolder deep does not exist in dst and
    // is made on the way.
    EXPECT_EQ(session->CopyFolder("dst/", "src/"), 1);
    EXPECT_EQ(ReadFile(server.Home() / "dst" / "one.txt"), "1");
    EXPECT_EQ(ReadFile(server.Home() / "dst" / "deep" / "two.txt"), "22");
    // A missing source folder gives 2, while a missing single file below gives 0.
    EXPECT_EQ(session->CopyFolder("other/", "missing/"), 2);
    EXPECT_EQ(session->CopyFile("src/none.txt", "dst/none.txt"), 0);
  }
}

TEST_F(FtpSessionTest, MovesAFileMakingTheMissingFolders) {
  FtpTestServer server;
  Connect(server);
  WriteFile(server.Home() / "f.txt", "f");
  WriteFile(server.Home() / "g.txt", "g");
  // Only a exists beforehand, so the move meets a folder that is already there as well as two, b
  // and c, that it has to make.
  std::filesystem::create_directories(server.Home() / "a");
  EXPECT_EQ(session->MoveFile("f.txt", "a\\b\\c\\f.txt"), 1);
  EXPECT_EQ(ReadFile(server.Home() / "a" / "b" / "c" / "f.txt"), "f");
  EXPECT_EQ(session->MoveFile("f.txt", "a\\f.txt"), 2) << "the source is gone";
  EXPECT_EQ(session->MoveFile("g.txt", "h.txt"), 1) << "no folder part: renamed directly";
  EXPECT_TRUE(std::filesystem::exists(server.Home() / "h.txt"));
}

TEST_F(FtpSessionTest, DeletesAFolderTreeButNeverADotName) {
  FtpTestServer server;
  Connect(server);
  WriteFile(server.Home() / "gone" / "a.txt", "a");
  WriteFile(server.Home() / "gone" / "sub" / "b.txt", "b");
  EXPECT_EQ(session->DeleteFolder("gone"), 1);
  EXPECT_FALSE(std::filesystem::exists(server.Home() / "gone"));
  WriteFile(server.Home() / "kept" / "a.txt", "a");
  WriteFile(server.Home() / "kept" / "dots." / "b.txt", "b");
  // The files around the skipped folder are deleted all the same: a result of 0 can mean that part
  // of the tree is already gone, and nothing is put back.
  EXPECT_EQ(session->DeleteFolder("kept"), 0) << "its dot-named folder stays, so the folder does";
  EXPECT_TRUE(std::filesystem::exists(server.Home() / "kept" / "dots." / "b.txt"));
  EXPECT_FALSE(std::filesystem::exists(server.Home() / "kept" / "a.txt"));
  EXPECT_EQ(session->DeleteFolder("missing"), 0);
}

struct FileMessage {
  std::string path;
  int tag;
  int status;
};

// A window that copies each per-file message while it handles it (the record is freed after).
struct FileMessages {
  // The handler keeps a pointer to this object, so the object must stay where it was built and not
  // be copied or moved.
  explicit FileMessages(UINT message) {
    window.handler = [this, message](UINT id, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (id != message) return 0;
      const auto* report = reinterpret_cast<const FileTransReport*>(lParam);
      // wParam carries a pointer to the path and lParam one to the report. Building a std::string
      // here takes the copy that the tests read later.
      got.push_back({reinterpret_cast<const char*>(wParam), report->nCallerTag, report->nStatus});
      return 0;
    };
  }
  RecordingTarget window;
  std::vector<FileMessage> got;
};

TEST_F(FtpSessionTest, DownloadsAFolderWithOneMessagePerFile) {
  constexpr UINT kMessage = 5129;
  FileMessages messages(kMessage);
  FtpTestServer server;
  Connect(server);
  WriteFile(server.Home() / "d" / "a.txt", "a");
  WriteFile(server.Home() / "d" / "s" / "b.txt", "b");
  const std::string target = (local.Path() / "out").string();
  // The number 42 is the caller's own tag and comes back unchanged in each message. The false
  // after it keeps the subfolders.
  ASSERT_EQ(session->DownloadFolderNotify(target, "d", messages.window.hwnd, kMessage, 42, false, true, true), 1);
  EXPECT_EQ(ReadFile(local.Path() / "out" / "a.txt"), "a");
  EXPECT_EQ(ReadFile(local.Path() / "out" / "s" / "b.txt"), "b");
  // Read straight after the call without running the event queue, so the messages must have been
  // handled before the call returned.
  ASSERT_EQ(messages.got.size(), 2u);
  for (const FileMessage& got : messages.got) {
    EXPECT_EQ(got.tag, 42);
    EXPECT_EQ(got.status, 1);
  }
  EXPECT_EQ(messages.got[0].path, target + "/a.txt");

  messages.got.clear();
  const std::string flat = (local.Path() / "flat").string();
  // With the flag after the tag set to true, the tree is flattened: b.txt from the subfolder s
  // lands directly in the target.
  ASSERT_EQ(session->DownloadFolderNotify(flat, "d", messages.window.hwnd, kMessage, 7, true, true, true), 1);
  EXPECT_EQ(ReadFile(local.Path() / "flat" / "b.txt"), "b");
  EXPECT_EQ(messages.got.size(), 2u);

  ASSERT_EQ(session->DownloadFolder((local.Path() / "plain").string(), "d", true, true), 1);
  EXPECT_EQ(ReadFile(local.Path() / "plain" / "s" / "b.txt"), "b");
  EXPECT_EQ(session->DownloadFolder((local.Path() / "none").string(), "missing", true, true), 0);
}

TEST_F(FtpSessionTest, AListedNameThatWouldLeaveTheFolderIsNeverWritten) {
  constexpr UINT kMessage = 5129;
  FtpTestServer server;
  Connect(server);
  std::filesystem::create_directories(local.Path() / "in");
  // Where a backslash separates folders, the first name would climb out of the target and the
  // second would land in a subfolder; the third holds a control character. On the server's disk
  // each is a single plain file name, so each shows up in the listing.
  for (const char* name : {"..\\x.txt", "a\\b.txt", "tab\there.txt"}) {
    SCOPED_TRACE(name);
    FileMessages messages(kMessage);
    // Emptied in each round, so exactly one file is listed and exactly one message is expected.
    std::filesystem::remove_all(server.Home() / "bad");
    WriteFile(server.Home() / "bad" / name, "evil");
    const std::string target = (local.Path() / "in" / "folder").string();
    EXPECT_EQ(session->DownloadFolderNotify(target, "bad", messages.window.hwnd, kMessage, 3, false, true, true), 0);
    ASSERT_EQ(messages.got.size(), 1u);
    // A refused file is still reported, with status 2 where a stored one has 1.
    EXPECT_EQ(messages.got[0].status, 2);
    // The target is in/folder, so one step up from it would put x.txt exactly here.
    EXPECT_FALSE(std::filesystem::exists(local.Path() / "in" / "x.txt"));
    EXPECT_TRUE(std::filesystem::is_empty(target));
    std::vector<std::string> paths;
    // The download by extension has to refuse the same names and add no path for them. Null and 0
    // stand in for the window, the message and the tag.
    EXPECT_EQ(session->DownloadByExtension(target, "bad", "*.txt", paths, true, nullptr, 0, 0, false, true, true), 0);
    EXPECT_TRUE(paths.empty());
  }
}

TEST_F(FtpSessionTest, DownloadsTheFilesOfOneExtension) {
  FtpTestServer server;
  Connect(server);
  WriteFile(server.Home() / "r" / "one.REPX", "1");
  WriteFile(server.Home() / "r" / "skip.txt", "s");
  WriteFile(server.Home() / "r" / "m" / "two.repx", "2");
  std::vector<std::string> paths;
  const std::string flat = (local.Path() / "flat").string();
  ASSERT_EQ(session->DownloadByExtension(flat, "r", "*.repx", paths, true, nullptr, 0, 0, true, true, true), 1);
  // The pattern ignores case, so one.REPX matches "*.repx", and each path keeps the file's own
  // spelling. The order is checked as well: the file from the subfolder m comes before the one
  // beside it.
  EXPECT_EQ(paths, (std::vector<std::string>{flat + "/two.repx", flat + "/one.REPX"}));
  EXPECT_FALSE(std::filesystem::exists(local.Path() / "flat" / "skip.txt"));
  // Cleared between the calls, so that each check sees the paths of one call only.
  paths.clear();
  const std::string nested = (local.Path() / "nested").string();
  ASSERT_EQ(session->DownloadByExtension(nested, "r", "*.repx", paths, true, nullptr, 0, 0, false, true, true), 1);
  EXPECT_EQ(ReadFile(local.Path() / "nested" / "m" / "two.repx"), "2");
  paths.clear();
  // The false after the paths turns recursion off, which leaves one.REPX as the single match.
  ASSERT_EQ(session->DownloadByExtension(nested, "r", "*.repx", paths, false, nullptr, 0, 0, false, true, true), 1);
  EXPECT_EQ(paths.size(), 1u);
  // A missing remote folder gives 2 here, where DownloadFolder gives 0.
  EXPECT_EQ(session->DownloadByExtension(nested, "missing", "*.repx", paths, true, nullptr, 0, 0, false, true, true),
            2);
}

}  // namespace
