// The log folder set-up and the one file sink of the chosen level.
#include <glog/logging.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "FileHelpers.h"
#include "LoomdeskApp.h"

namespace fs = std::filesystem;

namespace {

// Gives the app a data root in a temporary folder. The two glog flags are global to the process,
// so they are saved here and restored, or a level chosen in one test would carry over to the next.
class LoggingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("loomdesk-log-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    // The log folder is derived from these paths, so they must be set before LogFolder is asked.
    app_.InitPaths(CString("/opt/x/Loomdesk/bin/Loomdesk"), FromNativePath(root_.string()));
    logDir_ = DiskPath(app_.LogFolder());
    minLevel_ = FLAGS_minloglevel;
    stderrLevel_ = FLAGS_stderrthreshold;
  }
  void TearDown() override {
    FLAGS_minloglevel = minLevel_;
    FLAGS_stderrthreshold = stderrLevel_;
    fs::remove_all(root_);
  }

  // glog appends its own suffix to a sink's base name, so files are found by their beginning.
  // Searching with rfind from position 0 accepts a match there and nowhere else. The folder must
  // exist, or the iterator throws.
  std::vector<fs::path> FilesStartingWith(const std::string& prefix) const {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(logDir_)) {
      if (e.is_regular_file() && e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
    }
    return found;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  fs::path root_;
  fs::path logDir_;
  CLoomdeskApp app_;
  int minLevel_ = 0;
  int stderrLevel_ = 0;
};

// The severities of the entries that reach the library's sinks.
class SeverityCapture : public google::LogSink {
 public:
  // Registered for exactly the object's lifetime; glog keeps the bare pointer, so the destructor
  // has to take it out again.
  SeverityCapture() { google::AddLogSink(this); }
  ~SeverityCapture() override { google::RemoveLogSink(this); }
  using google::LogSink::send;
  void send(google::LogSeverity severity, const char*, const char*, int, const google::LogMessageTime&,
            const char* message, size_t length) override {
    // Entries without the marker are passed over, so other logging does not disturb the result.
    // The text is given with its length and is not taken to end in a null.
    if (std::string_view(message, length).find("level-probe") != std::string_view::npos) seen.push_back(severity);
  }
  std::vector<google::LogSeverity> seen;
};

TEST_F(LoggingTest, FolderUnderTheDataRoot) { EXPECT_EQ(logDir_, root_ / "运行库" / "订单模块" / "log"); }

TEST_F(LoggingTest, SubFoldersRemovedFilesKept) {
  // Two levels deep, with a file at the bottom, so that removing the folder has to work
  // recursively.
  fs::create_directories(logDir_ / "old" / "deeper");
  std::ofstream(logDir_ / "old" / "deeper" / "x.log") << "x";
  std::ofstream(logDir_ / "kept.log") << "kept";
  app_.InitLogging();
  EXPECT_FALSE(fs::exists(logDir_ / "old"));
  EXPECT_EQ(Read(logDir_ / "kept.log"), "kept");
}

TEST_F(LoggingTest, OneSinkAtTheChosenLevel) {
  struct Case {
    int level;
    const char* name;
  } const cases[] = {{0, "Info"}, {1, "Warning"}, {2, "Error"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app_.m_nLogLevel = c.level;
    app_.InitLogging();
    // The same app is set up again for each level, so a size of 1 shows that the new sink replaced
    // the previous one.
    ASSERT_EQ(app_.m_logSinks.size(), 1u);
    ASSERT_EQ(app_.m_logSinks.count(c.level), 1u);
    const std::string base = DiskPath(app_.m_logSinks[c.level]).string();
    EXPECT_EQ(base, (logDir_ / c.name).string());
    const std::string marker = std::string("日志等级") + std::to_string(c.level) + "-" + c.name;
    // An error passes all three levels, so one kind of entry serves every case.
    LOG(ERROR) << marker;
    // glog buffers its files, so without the flush the entry might not be on disk when the file is
    // read.
    google::FlushLogFiles(google::GLOG_INFO);
    const auto files = FilesStartingWith(c.name);
    ASSERT_FALSE(files.empty());
    bool found = false;
    for (const auto& f : files) found = found || Read(f).find(marker) != std::string::npos;
    EXPECT_TRUE(found);
  }
  // Only the last level's file took entries after the switch: the earlier ones were closed.
  const std::string lastOnly = "after-the-switch";
  // Written while level 2 is active; finding it in an Info or Warning file would mean that an
  // earlier sink was still open.
  LOG(ERROR) << lastOnly;
  google::FlushLogFiles(google::GLOG_INFO);
  for (const char* other : {"Info", "Warning"}) {
    for (const auto& f : FilesStartingWith(other)) EXPECT_EQ(Read(f).find(lastOnly), std::string::npos) << f;
  }
}

TEST_F(LoggingTest, EntriesBelowTheLevelAreNotMadeTheOthersAre) {
  struct Case {
    int level;
    std::vector<google::LogSeverity> kept;
  } const cases[] = {{0, {google::GLOG_INFO, google::GLOG_WARNING, google::GLOG_ERROR}},
                     {1, {google::GLOG_WARNING, google::GLOG_ERROR}},
                     {2, {google::GLOG_ERROR}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    app_.m_nLogLevel = c.level;
    app_.InitLogging();
    // Created anew for each level, after the set-up, so that seen holds just the probes of this
    // case in the order they were logged.
    SeverityCapture capture;
    LOG(INFO) << "level-probe";
    LOG(WARNING) << "level-probe";
    LOG(ERROR) << "level-probe";
    EXPECT_EQ(capture.seen, c.kept);
  }
}

TEST_F(LoggingTest, TheZoneIsPinnedAndLocalTimesStayTheSame) {
  // Winter, summer and the epoch: the pinned zone converts as the system's did.
  const time_t moments[] = {0, 1700000000, 1720000000};
  // Converted before InitLogging touches the zone, as the reference for the comparison below.
  std::vector<std::tm> before;
  for (time_t t : moments) {
    std::tm parts{};
    localtime_r(&t, &parts);
    before.push_back(parts);
  }
  app_.InitLogging();
  ASSERT_NE(std::getenv("TZ"), nullptr);
  for (std::size_t i = 0; i < std::size(moments); ++i) {
    std::tm parts{};
    localtime_r(&moments[i], &parts);
    // Converting back must give the same moment, so the pinned zone agrees with itself in both
    // directions as well as with the hours and offsets noted before.
    EXPECT_EQ(std::mktime(&parts), moments[i]);
    EXPECT_EQ(parts.tm_hour, before[i].tm_hour);
    EXPECT_EQ(parts.tm_gmtoff, before[i].tm_gmtoff);
  }
}

TEST_F(LoggingTest, FatalInstallsNoSink) {
  // Level 3 is the one level without a file: the map stays empty, unlike levels 0 to 2, which
  // leave one sink each.
  app_.m_nLogLevel = 3;
  app_.InitLogging();
  EXPECT_TRUE(app_.m_logSinks.empty());
}

}  // namespace
