// The report library's registration: when start-up registers, what it records, how the
// registration program's outcome counts, and the version values of files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "ReportLibraryRegistration.h"
#include "TempFolder.h"
#include "UiHooks.h"

namespace {

// Runs the registration against a temporary program folder, with a shell script as the
// registration program and a text file as the source of the library's version. A test sets the
// script's exit code, the version file and the recorded version, then compares the returned code
// with the script's logged runs, the new record and the message texts. Each call of Registration
// builds a new object, so what carries over from one call to the next lies in the profile and the
// files, as it would between two program starts.
class ReportRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", folder.Disk("config").c_str(), 1);
    profile.SetRegistryKey(u"LoomdeskTest");
    folder.Write("program/Loomreport.dll", "module");
    folder.Write("program/Loomreport.tlb", "[Loomreport]\n");
    SetLibraryVersion("1.0.0.1");
    SetToolExit(0);
    // The hook captures this fixture, so TearDown has to put the previous one back before the
    // fixture is destroyed.
    previous = UiHooks::SetMessageBox([this](const CString& text, const CString&, unsigned) {
      messages.push_back(text);
      // Read when the box is shown, so a test can change answer between two calls.
      return answer;
    });
  }
  void TearDown() override { UiHooks::SetMessageBox(previous); }

  // The registration program: notes its arguments, one run a line, and exits with the code.
  void SetToolExit(int code) {
    // The script appends each argument in brackets and ends the run with a line break: the
    // arguments -u and "a b" give the line [-u][a b]. The brackets show whether a path with blanks
    // arrived whole. The exit code comes last, after the run is logged.
    folder.Write("tool/RegAsm", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done >> \"" +
                                    folder.Disk("runs.txt").string() + "\"\necho >> \"" +
                                    folder.Disk("runs.txt").string() + "\"\nexit " + std::to_string(code) + "\n");
    ::chmod(folder.Disk("tool/RegAsm").c_str(), 0755);
  }
  void SetLibraryVersion(const std::string& version) {
    // An empty version means no version file at all, not an empty one.
    if (version.empty()) {
      std::filesystem::remove(folder.Disk("program/Loomreport.dll.version"));
    } else {
      folder.Write("program/Loomreport.dll.version",
                   version + "\nFileVersion=" + version + "\nProductVersion=" + version + "\n");
    }
  }
  std::vector<std::string> Runs() const {
    // Before the first run the file does not exist; the stream then yields no line and the result
    // is empty.
    std::ifstream in(folder.Disk("runs.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  CReportLibraryRegistration Registration(const char* tool = "tool/RegAsm") const {
    return CReportLibraryRegistration(folder.Text(u"program"), CString(folder.Disk(tool).string()), profile);
  }

  TempFolder folder;
  loom::win::RegistryProfile profile;
  UiHooks::MessageBoxFn previous;
  std::vector<CString> messages;
  int answer = IDOK;
};

TEST_F(ReportRegistrationTest, StartUpRegistersOnlyWhenTheRecordedVersionDiffers) {
  // First start: nothing recorded.
  EXPECT_EQ(Registration().Check(), 0);
  EXPECT_EQ(Registration().RecordedVersion(), CString(u"1.0.0.1"));
  ASSERT_EQ(Runs().size(), 1u);
  const std::string program = folder.Disk("program").string();
  EXPECT_EQ(Runs()[0], "[" + program + "/Loomreport.dll][/tlb:" + program + "/Loomreport.tlb]");  // disk paths

  // Same version: nothing started.
  EXPECT_EQ(Registration().Check(), 4);
  // The count stays at one, so code 4 means that the program was not started.
  EXPECT_EQ(Runs().size(), 1u);

  // An update changed the version: registered again, the new version recorded.
  SetLibraryVersion("1.0.0.2");
  EXPECT_EQ(Registration().Check(), 0);
  EXPECT_EQ(Runs().size(), 2u);
  EXPECT_EQ(Registration().RecordedVersion(), CString(u"1.0.0.2"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(ReportRegistrationTest, FailuresRecordAnEmptyVersionSilently) {
  const struct {
    const char* name;
    const char* recorded;  // before the start
    const char* tool;
    int exitCode;
    const char* libraryVersion;
    int expected;
    int runs;
  } cases[] = {
      {"registration program missing", "", "tool/none", 0, "1.0.0.1", 1, 0},
      {"registration program fails", "", "tool/RegAsm", 1, "1.0.0.1", 1, 1},
      {"registering a new version fails", "1.0.0.0", "tool/RegAsm", 1, "1.0.0.1", 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is appended to, so it is removed to count each case's runs from zero.
    std::filesystem::remove(folder.Disk("runs.txt"));
    profile.WriteProfileString(u"Loomreport.dll", u"Version", CString(c.recorded));
    SetToolExit(c.exitCode);
    SetLibraryVersion(c.libraryVersion);
    EXPECT_EQ(Registration(c.tool).Check(), c.expected);
    EXPECT_TRUE(Registration().RecordedVersion().IsEmpty());
    EXPECT_EQ(Runs().size(), static_cast<size_t>(c.runs));
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(ReportRegistrationTest, AModuleWithoutVersionRegistersAtEveryStartUntilOneIsRecorded) {
  SetLibraryVersion("");
  EXPECT_EQ(Registration().Check(), 0);
  // The empty record equals the empty version, yet this does not count as registered: the program
  // runs a second time.
  EXPECT_EQ(Registration().Check(), 0);
  EXPECT_EQ(Runs().size(), 2u);
  EXPECT_TRUE(Registration().RecordedVersion().IsEmpty());

  profile.WriteProfileString(u"Loomreport.dll", u"Version", u"1.0.0.1");
  // With a version recorded and none readable from the module, the result is 2 and nothing is
  // started.
  EXPECT_EQ(Registration().Check(), 2);
  EXPECT_EQ(Runs().size(), 2u);
}

TEST_F(ReportRegistrationTest, RegisterAndUnregisterTellTheUserWhenAsked) {
  EXPECT_EQ(Registration("tool/none").Register(true), 1);
  // Succeeds without a message because of the false; it is the one call here that adds nothing to
  // messages.
  EXPECT_EQ(Registration().Register(false), 0);
  std::filesystem::remove(folder.Disk("program/Loomreport.tlb"));
  EXPECT_EQ(Registration().Register(true), 2);
  folder.Write("program/Loomreport.tlb", "[Loomreport]\n");
  SetToolExit(1);
  EXPECT_EQ(Registration().Register(true), 3);
  SetToolExit(0);
  EXPECT_EQ(Registration().Register(true), 0);
  // Four texts for five calls, in call order: program missing (1), library file missing (2), run
  // failed (3), success (0).
  EXPECT_EQ(messages, (std::vector<CString>{u"未安装.Net Framework 4.0或以上版本。\n请联系维护人员！",
                                            u"Loomreport.dll 或相关文件不存在。\n请联系维护人员。", u"打印库 注册失败!",
                                            u"打印库 注册成功!"}));
}

TEST_F(ReportRegistrationTest, UnregisterAsksFirst) {
  profile.WriteProfileString(u"Loomreport.dll", u"Version", u"1.0.0.1");
  answer = IDNO;
  EXPECT_EQ(Registration().Unregister(), 1);
  // The question comes before the program is started, so IDNO leaves no trace in the log.
  EXPECT_TRUE(Runs().empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], CString(u"注销 打印库,可能导致无法打印,请谨慎操作！\n是否要继续注销？"));

  answer = IDYES;
  EXPECT_EQ(Registration().Unregister(), 0);
  ASSERT_EQ(Runs().size(), 1u);
  // rfind with position 0 tests for a prefix: the first argument is -u and a second one follows.
  EXPECT_EQ(Runs()[0].rfind("[-u][", 0), 0u) << Runs()[0];
  EXPECT_TRUE(Registration().RecordedVersion().IsEmpty());  // the next start registers again
  EXPECT_EQ(messages.back(), CString(u"打印库 注销成功!"));
  SetToolExit(1);
  // The answer is still IDYES, so the 4 comes from the script's exit code.
  EXPECT_EQ(Registration().Unregister(), 4);
}

TEST_F(ReportRegistrationTest, VersionValuesComeFromTheVersionFileBesideTheFile) {
  const CString dll = folder.Text(u"program\\Loomreport.dll");
  // The two values differ on purpose, and ProductVersion has blanks around its equals sign, which
  // the reader has to accept.
  folder.Write("program/Loomreport.dll.version", "2.1.0.7\nFileVersion=2.1.0.7\nProductVersion = 2.1\n");
  CString out(u"unchanged");
  EXPECT_TRUE(GetFileVersionOf(dll, &out));
  EXPECT_EQ(out, CString(u"2.1.0.7"));
  EXPECT_TRUE(GetReportLibraryVersion(dll, &out));
  // The library's version is the ProductVersion, 2.1, not the FileVersion 2.1.0.7.
  EXPECT_EQ(out, CString(u"2.1"));
  out = u"unchanged";
  EXPECT_TRUE(GetFileVersionString(u"CompanyName", dll, &out));  // no such value: true, out as it was
  EXPECT_EQ(out, CString(u"unchanged"));
  EXPECT_FALSE(GetFileVersionString(u"", dll, &out));
  EXPECT_FALSE(GetFileVersionString(u"FileVersion", CString(), &out));
  // The .tlb has no version file beside it, which gives false, unlike a version file that lacks
  // the value asked for.
  EXPECT_FALSE(GetFileVersionString(u"FileVersion", folder.Text(u"program\\Loomreport.tlb"), &out));
}

TEST_F(ReportRegistrationTest, ParametersSplitLikeAProgramReceivesThem) {
  // Quotes group blanks and are then removed, also in the middle of a word: /tlb: and the quoted
  // path after it become one parameter.
  const auto split = SplitCommandLine(u"-u \"/opt/my programs/Loomreport.dll\" /tlb:\"/opt/my programs/L.tlb\"");
  EXPECT_EQ(split, (std::vector<CString>{u"-u", u"/opt/my programs/Loomreport.dll", u"/tlb:/opt/my programs/L.tlb"}));
  // A run of blanks makes no parameter, but an empty pair of quotes makes an empty one.
  EXPECT_EQ(SplitCommandLine(u"  a  \"\"  b"), (std::vector<CString>{u"a", u"", u"b"}));
}

}  // namespace
