/*
 * Drives LogFileObject, a log sink that makes its file at the first entry, starts it with a header
 * and rolls over to a new file at a size limit. Most tests write straight to the sink through
 * WriteEntry and then read the files back with LogFiles and ReadFile. One installs the sink in the
 * logging library and logs through its macros, and the last checks how folder and base names are
 * built.
 */
#include "LogFileObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>
#include <vector>

#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// The files of a folder in the order they were made: by stem (date-time and
// process), then by the counter that a roll-over within one second adds.
std::vector<fs::path> LogFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  // A folder that was never made counts as one without files, since directory_iterator would throw
  // on it.
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  // The counter is compared as a number. "Info20240109-103352.77-10.log" gives the stem
  // "Info20240109-103352.77" and 10, which sorts after "-2"; as plain text it would come before
  // it. A name without a counter gets 0 and so comes first.
  auto key = [](const fs::path& p) {
    static const std::regex form("^(.*\\.\\d+)(?:-(\\d+))?\\.log$");
    std::smatch m;
    std::string name = p.filename().string();
    // A name of another form is its own stem, so it still has a fixed place in the order.
    if (!std::regex_match(name, m, form)) return std::make_pair(name, 0);
    return std::make_pair(m[1].str(), m[2].matched ? std::stoi(m[2].str()) : 0);
  };
  std::sort(files.begin(), files.end(), [&](const fs::path& a, const fs::path& b) { return key(a) < key(b); });
  return files;
}

// Binary mode keeps each byte, so the size can be compared with LogSize.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteEntry(LogFileObject& sink, const std::string& text) {
  // The first argument asks for no forced flush, yet the tests read the file while the sink is
  // still open: each entry must have reached it by the time Write returns.
  sink.Write(false, std::time(nullptr), text.data(), text.size());
}

TEST(LogFileObjectTest, FirstEntryCreatesTheFolderAndANamedFileWithItsHeader) {
  TempFolder temp;
  const std::string base = (temp.Path() / "运行库/订单模块/log/Error").string();
  LogFileObject sink(google::GLOG_ERROR, base.c_str());
  // Constructing the sink makes no file; the name stays empty until the first entry.
  EXPECT_EQ(sink.CurrentFileName(), "");
  WriteEntry(sink, "E20240109 10:33:52.000000 1 Page.cpp:12] 获取工序信息失败！ 工序名：织片\n");

  auto files = LogFiles(temp.Path() / "运行库/订单模块/log");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].string(), sink.CurrentFileName());
  const std::regex name("Error\\d{8}-\\d{6}\\." + std::to_string(getpid()) + "\\.log");
  EXPECT_TRUE(std::regex_match(files[0].filename().string(), name)) << files[0];

  std::string text = ReadFile(files[0]);
  EXPECT_THAT(text, ::testing::StartsWith("Log file created at: "));
  EXPECT_THAT(text, HasSubstr("\nRunning on machine: "));
  EXPECT_THAT(text, HasSubstr("\nLog line format: [IWEF]yyyymmdd hh:mm:ss.uuuuuu threadid file:line] msg\n"));
  EXPECT_THAT(text, ::testing::EndsWith("Page.cpp:12] 获取工序信息失败！ 工序名：织片\n"));
  // The size covers the header as well as the entry.
  EXPECT_EQ(sink.LogSize(), text.size());
}

TEST(LogFileObjectTest, AFullFileRollsOverToANewOneAndNoEntryIsLost) {
  TempFolder temp;
  const std::string base = (temp.Path() / "Info").string();
  LogFileObject sink(google::GLOG_INFO, base.c_str());
  constexpr std::uint64_t kLimit = 600;
  sink.SetMaxSize(kLimit);
  for (int i = 0; i < 40; ++i) WriteEntry(sink, "I entry number " + std::to_string(i) + " of the roll-over test\n");

  auto files = LogFiles(temp.Path());
  // More than two files, so that the roll-over is seen to happen repeatedly.
  ASSERT_GT(files.size(), 2u);
  std::string all;
  for (const auto& file : files) {
    std::string text = ReadFile(file);
    // The limit counts the header too, so the sink must roll over before the entry that would pass
    // it, not after.
    EXPECT_LE(text.size(), kLimit) << file;
    EXPECT_THAT(text, ::testing::StartsWith("Log file created at: ")) << file;
    all += text;
  }
  // Every entry once, in order across the files (names sort by creation).
  std::size_t pos = 0;
  for (int i = 0; i < 40; ++i) {
    // The search goes on from the last hit, which proves the order. The closing " of" keeps entry
    // 1 from matching entry 10.
    std::size_t found = all.find("entry number " + std::to_string(i) + " of", pos);
    ASSERT_NE(found, std::string::npos) << i;
    pos = found;
  }
}

TEST(LogFileObjectTest, AnEntryLargerThanTheLimitGetsAFileOfItsOwn) {
  TempFolder temp;
  LogFileObject sink(google::GLOG_INFO, (temp.Path() / "Info").string().c_str());
  sink.SetMaxSize(200);
  WriteEntry(sink, "small\n");
  WriteEntry(sink, std::string(500, 'x') + "\n");
  WriteEntry(sink, "after\n");
  auto files = LogFiles(temp.Path());
  // The 501 bytes do not fit beside "small", and "after" cannot join a file that is already past
  // the limit.
  ASSERT_EQ(files.size(), 3u);
  EXPECT_THAT(ReadFile(files[1]), HasSubstr(std::string(500, 'x')));
}

TEST(LogFileObjectTest, SetBasenameClosesTheFileAndTheNextEntryOpensANewOne) {
  TempFolder temp;
  LogFileObject sink(google::GLOG_WARNING, (temp.Path() / "a/Warning").string().c_str());
  WriteEntry(sink, "first\n");
  const std::string first = sink.CurrentFileName();
  // The backslash must act as a folder separator here too; otherwise folder "b" would not exist
  // below.
  sink.SetBasename((temp.Path() / "b\\Warning").string().c_str());
  EXPECT_EQ(sink.CurrentFileName(), "");
  WriteEntry(sink, "second\n");
  EXPECT_THAT(ReadFile(first), Not(HasSubstr("second")));
  ASSERT_EQ(LogFiles(temp.Path() / "b").size(), 1u);
  EXPECT_THAT(ReadFile(sink.CurrentFileName()), HasSubstr("second"));
}

TEST(LogFileObjectTest, NoBasenameWritesNothing) {
  LogFileObject sink(google::GLOG_ERROR);
  WriteEntry(sink, "lost\n");
  EXPECT_EQ(sink.CurrentFileName(), "");
  // Without a base name the entry is dropped and not counted.
  EXPECT_EQ(sink.LogSize(), 0u);
}

TEST(LogFileObjectTest, EntriesFromManyThreadsStayWhole) {
  TempFolder temp;
  LogFileObject sink(google::GLOG_INFO, (temp.Path() / "Info").string().c_str());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&sink, t] {
      for (int i = 0; i < 200; ++i)
        WriteEntry(sink, "thread " + std::to_string(t) + " line " + std::to_string(i) + "\n");
    });
  }
  for (auto& thread : threads) thread.join();
  // Only the current file is read, so the count below also needs all entries to have stayed in one
  // file.
  std::string text = ReadFile(sink.CurrentFileName());
  std::regex whole("^thread \\d line \\d+$");
  int lines = 0;
  std::istringstream in(text);
  std::string line;
  // Skips the three header lines: creation time, machine and line format.
  for (int header = 0; header < 3; ++header) std::getline(in, line);
  while (std::getline(in, line)) {
    EXPECT_TRUE(std::regex_match(line, whole)) << line;
    ++lines;
  }
  // Four threads with 200 lines each. A torn or merged line would fail the pattern above or change
  // this count.
  EXPECT_EQ(lines, 800);
}

TEST(LogFileObjectTest, InstalledAsTheLoggerOfASeverityItGetsThatSeverityWithSourcePositions) {
  TempFolder temp;
  // The library may be initialised only once in a process, and this test can run again in the same
  // one when tests are repeated.
  static bool initialised = false;
  if (!initialised) {
    google::InitGoogleLogging("common_log_test");
    initialised = true;
  }
  for (auto severity : {google::GLOG_INFO, google::GLOG_WARNING, google::GLOG_ERROR})
    google::SetLogDestination(severity, "");  // no files of the library's own
  const std::string base = LogSeverityBasename(CString(temp.Path().string()) + u"\\log", google::GLOG_ERROR);
  auto* sink = new LogFileObject(google::GLOG_ERROR, base.c_str());  // owned by the logging library
  google::base::SetLogger(google::GLOG_ERROR, sink);

  LOG(INFO) << "m_bAutoSaveByBarCode:自动保存";
  // Must stay directly above the LOG(ERROR) line, whose number it works out for the check on the
  // source position.
  const int line = __LINE__ + 1;
  LOG(ERROR) << "创建XML声明失败";
  google::FlushLogFiles(google::GLOG_INFO);

  ASSERT_NE(sink->CurrentFileName(), "");
  EXPECT_EQ(fs::path(sink->CurrentFileName()).parent_path(), temp.Path() / "log");
  std::string text = ReadFile(sink->CurrentFileName());
  EXPECT_THAT(text, HasSubstr("LogFileObjectTest.cpp:" + std::to_string(line) + "] 创建XML声明失败\n"));
  // The INFO entry must not reach a sink installed for ERROR.
  EXPECT_THAT(text, Not(HasSubstr("自动保存")));
  // Let the test's folder go without a file left open in it.
  sink->SetBasename(nullptr);
}

// The separator follows the given root: backslashes after "D:\", slashes after "/opt". A trailing
// backslash on the folder is neither doubled nor kept in the base name.
TEST(LogFolderTest, TheFolderAndBasenamesOfTheInstallation) {
  EXPECT_EQ(LogFolderPath(u"D:\\Loomdesk"), CString(u"D:\\Loomdesk\\运行库\\订单模块\\log"));
  const CString folder = LogFolderPath(u"/opt/loomdesk");
  EXPECT_EQ(LogSeverityBasename(folder, google::GLOG_INFO), "/opt/loomdesk/运行库/订单模块/log/Info");
  EXPECT_EQ(LogSeverityBasename(folder, google::GLOG_WARNING), "/opt/loomdesk/运行库/订单模块/log/Warning");
  EXPECT_EQ(LogSeverityBasename(folder + u"\\", google::GLOG_ERROR), "/opt/loomdesk/运行库/订单模块/log/Error");
}

}  // namespace
