// The log folder set-up and the one file sink of the chosen level.
#include <glog/logging.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "FileHelpers.h"
#include "LoomdeskApp.h"

namespace fs = std::filesystem;

namespace {

class LoggingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("loomdesk-log-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    app_.InitPaths(CString("/opt/x/Loomdesk/bin/Loomdesk"), FromNativePath(root_.string()));
    logDir_ = DiskPath(app_.LogFolder());
  }
  void TearDown() override { fs::remove_all(root_); }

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
};

TEST_F(LoggingTest, FolderUnderTheDataRoot) { EXPECT_EQ(logDir_, root_ / "运行库" / "订单模块" / "log"); }

TEST_F(LoggingTest, SubFoldersRemovedFilesKept) {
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
    ASSERT_EQ(app_.m_logSinks.size(), 1u);
    ASSERT_EQ(app_.m_logSinks.count(c.level), 1u);
    const std::string base = DiskPath(app_.m_logSinks[c.level]).string();
    EXPECT_EQ(base, (logDir_ / c.name).string());
    const std::string marker = std::string("日志等级") + std::to_string(c.level) + "-" + c.name;
    LOG(ERROR) << marker;
    google::FlushLogFiles(google::GLOG_INFO);
    const auto files = FilesStartingWith(c.name);
    ASSERT_FALSE(files.empty());
    bool found = false;
    for (const auto& f : files) found = found || Read(f).find(marker) != std::string::npos;
    EXPECT_TRUE(found);
  }
  // Only the last level's file took entries after the switch: the earlier ones were closed.
  const std::string lastOnly = "after-the-switch";
  LOG(ERROR) << lastOnly;
  google::FlushLogFiles(google::GLOG_INFO);
  for (const char* other : {"Info", "Warning"}) {
    for (const auto& f : FilesStartingWith(other)) EXPECT_EQ(Read(f).find(lastOnly), std::string::npos) << f;
  }
}

TEST_F(LoggingTest, FatalInstallsNoSink) {
  app_.m_nLogLevel = 3;
  app_.InitLogging();
  EXPECT_TRUE(app_.m_logSinks.empty());
}

}  // namespace
