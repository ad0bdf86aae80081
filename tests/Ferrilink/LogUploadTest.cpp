// The log upload: the log file becomes a cache copy, which the worker stores on the log server
// under Log_Bug/<category>/ and then removes; without the server the cache waits for later.
#include <gtest/gtest.h>

#include <fstream>

#include "CodePage.h"
#include "FtpTestServer.h"
#include "LogUpload.h"

namespace {

LogServerSettings SettingsOf(const FtpTestServer& server) {
  LogServerSettings settings;
  settings.host = CString(server.Host());
  settings.user = CString(server.User());
  settings.password = CString(server.Password());
  return settings;
}

TEST(LogUpload, StoresTheLogUnderItsCategoryAndRemovesTheCache) {
  FtpTestServer server;
  ASSERT_TRUE(server.Running());
  TempFolder logs;
  // The second round uploads to the same name with the category folder already there, and must
  // replace the first content.
  for (const char* content : {"first run\n", "second run\n"}) {
    logs.Write("Info.log", content);
    auto block = PrepareLogUpload(logs.Text(u"Info.log"), u"Printing");
    // Preparing alone already takes the log away and leaves the cache copy, before any contact
    // with the server.
    EXPECT_FALSE(std::filesystem::exists(logs.Disk("Info.log")));
    EXPECT_TRUE(std::filesystem::exists(logs.Disk("Info.MarvoCache")));
    RunLogUpload(std::move(block), SettingsOf(server));
    // Checked without waiting, so the upload has to be finished when RunLogUpload returns.
    EXPECT_FALSE(std::filesystem::exists(logs.Disk("Info.MarvoCache"))) << content;
    std::ifstream stored(server.Home() / "Log_Bug" / "Printing" / "Info.log");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}), content);
  }
}

// The cases pin two limits. Text of 19 bytes fits with its terminator; 20 or 21 bytes leave the
// field empty; 22 characters are replaced by "UnKnown", as is an empty category. The Chinese cases
// show that bytes count for the fit: ten characters take 20 bytes in GBK and fail, nine take 18
// and fit.
TEST(LogUpload, TheCategoryFieldTakesWhatFitsAndUnKnownForNoneOrTooLong) {
  const struct {
    CString given;
    const char* field;
  } cases[] = {
      {u"Printing", "Printing"},
      {CString(std::string(19, 'c')), "ccccccccccccccccccc"},
      {CString(std::string(21, 'c')), ""},  // kept, but needs 22 bytes with its terminator
      {CString(std::string(22, 'c')), "UnKnown"},
      {u"", "UnKnown"},
      {u"打印打印打印打印打印", ""},  // 20 bytes in GBK and the terminator
      {u"打印打印打印打印打", "打印打印打印打印打"},
  };
  TempFolder logs;
  for (const auto& c : cases) {
    logs.Write("x.log", "x");
    // A cache left by the previous round would make the next call keep the log file, as the
    // existing-cache test shows.
    std::filesystem::remove(logs.Disk("x.MarvoCache"));
    const auto block = PrepareLogUpload(logs.Text(u"x.log"), c.given);
    // The field holds bytes of the OEM code page, so it is decoded before the comparison.
    EXPECT_EQ(CString(CodePageToUtf16(block->category, CP_OEMCP)), CString(c.field)) << c.given.ToUtf8();
    EXPECT_STREQ(block->fileName, "x.log");
  }
}

// A cache that still waits has priority: its content goes out under the log's name, and the newer
// log remains untouched for a later upload.
TEST(LogUpload, AnExistingCacheKeepsTheLogFileAndIsSentInstead) {
  FtpTestServer server;
  ASSERT_TRUE(server.Running());
  TempFolder logs;
  logs.Write("Info.log", "new");
  logs.Write("Info.MarvoCache", "waiting");
  auto block = PrepareLogUpload(logs.Text(u"Info.log"), u"Printing");
  EXPECT_EQ(logs.Read("Info.log"), "new");
  RunLogUpload(std::move(block), SettingsOf(server));
  std::ifstream stored(server.Home() / "Log_Bug" / "Printing" / "Info.log");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}), "waiting");
  EXPECT_EQ(logs.Read("Info.log"), "new");
}

TEST(LogUpload, WithoutSettingsOrServerTheCacheStaysAndThePasswordIsNeverShown) {
  TempFolder logs;
  LogServerSettings stopped;
  {
    FtpTestServer server;
    ASSERT_TRUE(server.Running());
    // Taken while the server runs; the settings keep its port and account after it has ended.
    stopped = SettingsOf(server);
    server.Stop();
  }
  LogServerSettings wrongPassword = stopped;
  FtpTestServer live;
  ASSERT_TRUE(live.Running());
  // Host and user are those of a running server, so the password is the only thing wrong in this
  // case.
  wrongPassword = SettingsOf(live);
  wrongPassword.password = u"not-the-secret-word";
  // Three ways to fail: no settings at all, a server that no longer runs, and a refused login.
  const LogServerSettings cases[] = {LogServerSettings{}, stopped, wrongPassword};
  for (const LogServerSettings& settings : cases) {
    logs.Write("Warning.log", "w");
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    RunLogUpload(PrepareLogUpload(logs.Text(u"Warning.log"), u"Net"), settings);
    const std::string diagnostics = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
    EXPECT_EQ(logs.Read("Warning.MarvoCache"), "w") << settings.host.ToUtf8();
    // Catches even a fragment of the wrong password, which contains this word.
    EXPECT_EQ(diagnostics.find("secret"), std::string::npos) << diagnostics;
    // Searching for an empty string finds it at position 0, so the check would fail for the case
    // without settings.
    if (!settings.password.IsEmpty()) {
      EXPECT_EQ(diagnostics.find(settings.password.ToUtf8()), std::string::npos) << diagnostics;
    }
    // Otherwise the next round could pass on this round's leftover, since the content is the same
    // "w".
    std::filesystem::remove(logs.Disk("Warning.MarvoCache"));
  }
  // The refused login must not have created the category folder on the running server.
  EXPECT_FALSE(std::filesystem::exists(live.Home() / "Log_Bug" / "Net"));
}

TEST(LogUpload, TheAccountIsReadFromTheLogServerSection) {
  TempFolder folder;
  // The section before [LogServer] shows that the values are picked by section; they are stored as
  // plain text.
  folder.Write("ConfigSvr.ini", "[Setting]\nMode=LOCAL\n[LogServer]\nHOST=127.0.0.1:2121\nUSER=logs\nPASSWORD=pw\n");
  const LogServerSettings settings = ReadLogServerSettings(folder.Text(u"ConfigSvr.ini"));
  EXPECT_EQ(settings.host, CString(u"127.0.0.1:2121"));
  EXPECT_EQ(settings.user, CString(u"logs"));
  EXPECT_EQ(settings.password, CString(u"pw"));
  EXPECT_TRUE(settings.Complete());
  // A missing file yields settings that are not complete, not a failure of the call.
  EXPECT_FALSE(ReadLogServerSettings(folder.Text(u"missing.ini")).Complete());
  // "ConfigSvr.ini" has 13 characters; only the file name is compared, as the folder depends on
  // the installation.
  EXPECT_TRUE(LogServerSettingsPath().Right(13) == CString(u"ConfigSvr.ini"));
}

}  // namespace
