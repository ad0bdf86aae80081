// The updater against loomserve: its requests, the per-file checks and whole update passes on a
// temporary installation whose "Loomdesk" is a small stand-in program.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Base64.h"
#include "FileCheck.h"
#include "FileHelpers.h"
#include "FileReplacement.h"
#include "LoomserveSuite.h"
#include "MD5.h"
#include "ProgramControl.h"
#include "TempFolder.h"
#include "UpdateCycle.h"
#include "UpdaterHttp.h"
#include "VersionManifest.h"
#include "WaitUntil.h"
#include "testing/HttpsClient.h"

namespace {

namespace fs = std::filesystem;
using loom::testing::WaitUntil;

// A file of a published manifest; digests and url default to those of its content.
struct Published {
  // The updater sees these values only as loomserve returns them from Publish(), so a wrong digest
  // or an escaping path given here reaches it the way a real manifest entry would.
  std::string file, path;
  int type = 1;
  std::string content;
  // An unset digest leaves the member out of the request, while an empty string is sent as it is.
  // That difference lets a test publish an entry that has no digest at all.
  std::optional<std::string> md5 = std::nullopt, sha256 = std::nullopt;  // given as they stand ("" for none)
  std::string ver = std::string();
  std::optional<std::string> url = std::nullopt;
};

// The comparison in the updater depends on the case of the digits: the per-file test upper-cases
// this result and expects the file to be refused.
std::string Md5Of(const std::string& bytes) {
  CMD5 md5;
  md5.Update(bytes.data(), bytes.size());
  return md5.ToString().ToUtf8();
}

// Takes the place of the updater's windows: it answers the question at once from a field the test
// sets and keeps what it was given, in call order. The vectors have no lock, so the check-thread
// test looks at them after Stop().
class UpdaterUiRecorder : public UpdaterUi {
 public:
  bool Confirm(const CString& offer) override {
    offers.push_back(offer);
    return answer;
  }
  void Progress(int wParam, int lParam) override { progress.emplace_back(wParam, lParam); }
  // The entry puts the caption first although it is the second argument, for example
  // "下载完成|升级成功，即将自动重启程序".
  void Message(const CString& text, const CString& caption) override { messages.push_back(caption + u"|" + text); }

  bool answer = true;
  std::vector<CString> offers;
  std::vector<std::pair<int, int>> progress;
  std::vector<CString> messages;
};

// Shortens the waits of an update pass so that it takes milliseconds. A test that depends on the
// time between two rounds sets its own checkInterval on the result.
UpdaterDurations Quick() {
  UpdaterDurations d;
  // The list holds pointers so that the assignment changes the fields of d; a list of the values
  // would change copies.
  for (auto* value : {&d.firstLook, &d.poll, &d.afterShow, &d.afterReplace, &d.afterSeventy, &d.afterHundred})
    *value = std::chrono::milliseconds(1);
  d.watchdog = std::chrono::milliseconds(20);
  d.checkInterval = std::chrono::milliseconds(50);
  return d;
}

// Runs the updater's own functions in the test process against the suite's loomserve. Each test
// makes its own installation in a TempFolder, publishes a manifest, runs a check and then looks at
// the disk, at the recorder and at the server's download counts.
class RenewServiceTest : public loom::testing::LoomserveSuite {
 protected:
  void SetUp() override {
    // The certificate file is a setting of the whole process, and one test clears it for a while,
    // so it is set again before every test.
    SetUpdaterCaFile(CString(Server().CaCertPath()));
    ::setenv("XDG_DESKTOP_DIR", desktop_.Path().c_str(), 1);
  }
  // SIGKILL cannot be caught or ignored, so the blocking waitpid() ends even for a program that
  // was told to ignore the request to close.
  void TearDown() override {
    for (pid_t pid : children_) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  std::string Base() const { return Server().BaseUrl(); }
  CString VersionUrl() const { return CString(Base() + "/basic/basic/version/get/newest"); }
  // The built-in configuration of the installation, asking this loomserve.
  UpdateConfig ConfigOf(const TempFolder& install) const {
    UpdateConfig config = LoadUpdateConfig(install.Text());
    config.versionUrl = VersionUrl();
    return config;
  }
  static std::string Key(const std::string& version, const Published& f) {
    return "resources/MES_Client_Version/prod/" + version + "/" + (f.path.empty() ? "" : f.path + "/") + f.file;
  }

  // Makes a version the newest one by posting its manifest and file contents as one JSON body. The
  // ASSERT at the end leaves only this helper, so after a failed publish the calling test still
  // runs on, with the failure already recorded.
  void Publish(const std::string& version, const std::vector<Published>& files) {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    doc.AddMember("version", rapidjson::Value(version.c_str(), a), a);
    rapidjson::Value list(rapidjson::kArrayType);
    for (const Published& f : files) {
      rapidjson::Value item(rapidjson::kObjectType);
      item.AddMember("file", rapidjson::Value(f.file.c_str(), a), a);
      item.AddMember("path", rapidjson::Value(f.path.c_str(), a), a);
      item.AddMember("type", f.type, a);
      item.AddMember("ver", rapidjson::Value(f.ver.c_str(), a), a);
      // Base64 lets contents of any bytes travel in a JSON string. The text is local to one turn
      // of the loop, so the value below is built with the allocator, which copies it into the
      // document.
      const std::string content = CBase64::Encode(f.content.data(), f.content.size()).ToUtf8();
      item.AddMember("content", rapidjson::Value(content.c_str(), a), a);
      // An unset optional is left out here rather than written as an empty string, because the
      // server's defaults apply to missing members.
      if (f.md5) item.AddMember("md5", rapidjson::Value(f.md5->c_str(), a), a);
      if (f.sha256) item.AddMember("sha256", rapidjson::Value(f.sha256->c_str(), a), a);
      if (f.url) item.AddMember("url", rapidjson::Value(f.url->c_str(), a), a);
      list.PushBack(item, a);
    }
    doc.AddMember("data", list, a);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    HttpsClient client(Server());
    const HttpReply reply = client.Call("POST", "/basic/test/renew/publish", "", buffer.GetString());
    ASSERT_TRUE(reply.Ok()) << reply.body;
  }

  // Asks the server how often a key was fetched, which shows downloads that leave no trace on
  // disk. A failed query or a reply without a data object gives -1, so it cannot pass for the
  // count 0 that several tests expect.
  long long Downloads(const std::string& key) {
    HttpsClient client(Server());
    const HttpReply reply = client.Call("GET", "/basic/test/oss/download/count", "key=" + UrlEscape(key));
    return reply.Ok() && reply.Data().IsObject() ? reply.Data()["count"].GetInt64() : -1;
  }

  // The stand-in program installed as "Loomdesk", and started.
  pid_t InstallRunningProgram(const TempFolder& install) {
    // The copy takes the installed name because the updater finds the programs to end, and to
    // start again, by that name in the installation folder.
    fs::copy_file(RENEW_FAKE_PROGRAM, install.Disk("Loomdesk"), fs::copy_options::overwrite_existing);
    const pid_t pid = RunPrograms(install.Text(u"Loomdesk"));
    // The pid is noted before the wait, so TearDown() ends the program even if it is not seen to
    // start in time.
    children_.push_back(pid);
    // Waiting for the first line in Loomdesk.started keeps a test from acting on a program that
    // has not yet begun to run.
    EXPECT_TRUE(WaitUntil([&] { return Starts(install) >= 1; }));
    return pid;
  }
  // Every start adds one line to the file, so the line count is the number of starts. A file that
  // does not exist cannot be opened, reads no line and counts as 0.
  static int Starts(const TempFolder& install) {
    std::ifstream in(install.Disk("Loomdesk.started"));
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
  }
  // Reaps a child the updater ended; true when the signal ended it.
  static bool EndedBy(pid_t pid, int signal) {
    // Blocks until the child is gone, and can succeed once per pid because it reaps the child. A
    // child that exits by itself gives false, since WTERMSIG has a meaning only when WIFSIGNALED
    // holds.
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == signal;
  }

  // Receives the desktop link, because SetUp() points XDG_DESKTOP_DIR here; otherwise an update
  // pass would write to the desktop of the user who runs the tests.
  TempFolder desktop_;
  // Programs that TearDown() must kill and reap, including one that the updater itself started.
  std::vector<pid_t> children_;
};

TEST_F(RenewServiceTest, RequestsJudgeBodiesStatusesAndCertificates) {
  const fs::path objects = fs::path(Server().DataDir()) / "objects" / "resources" / "renew-test";
  fs::create_directories(objects);
  // Opening the stream creates the object with no bytes in it, so the server answers with success
  // and an empty body.
  std::ofstream(objects / "empty.json").flush();
  CString body = u"untouched";
  // An empty body of a successful reply is turned into "{}", so callers that parse the text find
  // valid JSON. The text put into body beforehand shows that the call really overwrote it.
  EXPECT_EQ(UpdaterHttpGet(body, CString(), CString(Base() + "/oss/resources/renew-test/empty.json")), 0);
  EXPECT_EQ(body, CString(u"{}"));

  body = u"untouched";
  // An HTTP error comes back as the negated status, here -404 for an object that was never
  // written, whereas success is 0.
  EXPECT_EQ(UpdaterHttpGet(body, CString(), CString(Base() + "/oss/resources/renew-test/none.json")), -404);
  EXPECT_NE(body.Find(u"\"code\""), -1);  // the JSON body is kept

  Publish("1.0.2.8", {{"a.txt", "", 1, "a"}});
  const CString text = QueryNewestVersion(VersionUrl());
  EXPECT_EQ(ParseVersionManifest(text, u"/opt").version, CString(u"1.0.2.8"));
  // Only over https, and only from a server whose certificate the setting names.
  CString plain = VersionUrl();
  // Only the scheme differs from the URL that worked just before, so the empty text below comes
  // from the refusal of plain http.
  plain.Replace(u"https://", u"http://");
  EXPECT_TRUE(QueryNewestVersion(plain).IsEmpty());
  SetUpdaterCaFile(CString());
  EXPECT_TRUE(QueryNewestVersion(VersionUrl()).IsEmpty());
  // The setting is put back before the next part, so that the failure there comes from the refused
  // connection and not from the certificate.
  SetUpdaterCaFile(CString(Server().CaCertPath()));

  // A refused connection leaves an empty file, and the check refuses the entry.
  TempFolder install;
  const CString refused(u"https://127.0.0.1:1/x");
  // The return value is 0 although nothing arrived, so it does not tell by itself that the
  // download is usable; that is decided by comparing digests in CheckManifestFile().
  EXPECT_EQ(UpdaterDownloadFile(install.Text(), u"got", refused), 0);
  ASSERT_TRUE(fs::exists(install.Disk("got")));
  EXPECT_EQ(fs::file_size(install.Disk("got")), 0u);
  ManifestFileEntry entry;
  entry.file = u"got2";
  entry.folder = install.Text();
  entry.type = 1;
  entry.md5 = CString(Md5Of("x"));
  entry.url = refused;
  // This entry is built by hand and not by ParseVersionManifest(), so the flag has to be set here
  // for the check to get as far as the download.
  entry.safe = true;
  EXPECT_EQ(CheckManifestFile(entry), 0);
  EXPECT_FALSE(fs::exists(install.Disk("got2_temp")));
}

// Publishes one entry for each way a check can end and compares three things: the returned code,
// the number of downloads the server saw and whether a "_temp" file stayed.
TEST_F(RenewServiceTest, PerFileChecksFetchOnlyWhatDiffersAndKeepOnlyVerifiedFiles) {
  TempFolder install;
  install.Write("same.txt", "same");
  install.Write("old.txt", "old");
  install.Write("prog", "program");
  install.Write("prog.version", "1.0.2.8\n");
  install.Write("upper.txt", "upper");
  struct Case {
    Published file;
    // 2 means the installed file already matches, 1 that a new file was fetched and verified, and
    // 0 that the entry was refused.
    int result;
    long long downloads;
    bool tempKept;
  };
  const std::string upper = [] {
    std::string md5 = Md5Of("upper");
    // The cast to unsigned char is needed because toupper() is undefined for negative values other
    // than EOF.
    for (char& c : md5) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return md5;
  }();
  const std::vector<Case> cases = {
      {{"same.txt", "", 1, "same"}, 2, 0, false},
      {{"old.txt", "", 1, "new"}, 1, 1, true},
      {{"prog", "", 0, "program 2", std::nullopt, std::nullopt, "1.0.2.8"}, 2, 0, false},  // by its version file
      {{"prog2", "", 0, "program 2", std::nullopt, std::nullopt, "1.0.2.8"}, 1, 1, true},
      {{"md5only.txt", "", 1, "m", Md5Of("m"), std::string()}, 1, 1, true},
      {{"wrong.txt", "", 1, "w", Md5Of("other"), std::string()}, 0, 1, false},
      {{"wrongsha.txt", "", 1, "w", Md5Of("w"), std::string(64, 'a')}, 0, 1, false},
      {{"nodigest.txt", "", 1, "n", std::string(), std::string()}, 0, 0, false},
      {{"nodigest0", "", 0, "n", std::string(), std::string(), "9.9.9.9"}, 0, 0, false},
      {{"upper.txt", "", 1, "upper", upper, std::string()}, 0, 1, false},  // never matches
      {{"x.txt", "..", 1, "escape"}, 0, 0, false},
      {{"in.txt", "lib/sub", 1, "deep"}, 1, 1, true},
  };
  std::vector<Published> files;
  for (const Case& c : cases) files.push_back(c.file);
  Publish("2.0.0.1", files);
  const VersionManifest manifest = ParseVersionManifest(QueryNewestVersion(VersionUrl()), install.Text());
  // Must hold before the loop, which pairs manifest entry i with case i. It also shows that an
  // entry with an escaping path stays in the parsed list and is turned down later, by the check.
  ASSERT_EQ(manifest.files.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.file.file + " in " + c.file.path);
    EXPECT_EQ(CheckManifestFile(manifest.files[i]), c.result);
    // Separates the two kinds of refusal: a wrong digest costs one download, because the bytes
    // must be there to be compared, while a missing digest or a bad path costs none.
    EXPECT_EQ(Downloads(Key("2.0.0.1", c.file)), c.downloads);
    EXPECT_EQ(fs::exists(DiskPath(EntryTempPath(manifest.files[i]))), c.tempKept);
  }
  EXPECT_EQ(install.Read("old.txt_temp"), "new");
  // A check only prepares the new file under its "_temp" name; the installed file is exchanged in
  // a later step.
  EXPECT_EQ(install.Read("old.txt"), "old");
  // Joining ".." to the installation folder would have put the download into its parent, so that
  // is where a leak would show.
  EXPECT_FALSE(fs::exists(install.Path().parent_path() / "x.txt_temp"));
}

// Runs several checks on one UpdateContext, because what a check does depends on the ones before
// it: the version last offered and the watchdog both live in the context.
TEST_F(RenewServiceTest, UpdatePassAsksEndsReplacesRestartsAndRecords) {
  TempFolder install;
  install.Write("same.txt", "same");
  install.Write("data.txt", "old data");
  const pid_t running = InstallRunningProgram(install);
  UpdaterUiRecorder ui;
  UpdateContext context(ConfigOf(install), true, ui, Quick());
  const std::vector<Published> files = {
      {"same.txt", "", 1, "same"},
      {"data.txt", "", 1, "new data"},
      {"lib.so", "lib", 1, "library"},
  };
  Publish("1.0.2.8", files);

  // Cancel: nothing recorded, the downloads stay, the version is not offered again.
  ui.answer = false;
  RunOneCheck(context);
  ASSERT_EQ(ui.offers.size(), 1u);
  EXPECT_EQ(ui.offers[0], UpgradeOfferText(u"1.0.2.8"));
  EXPECT_FALSE(fs::exists(install.Disk("files.ver")));
  // files.vertemp holds the manifest text that was seen and files.ver the one that was installed,
  // so after Cancel only the first exists.
  EXPECT_TRUE(fs::exists(install.Disk("files.vertemp")));
  EXPECT_EQ(install.Read("data.txt_temp"), "new data");
  EXPECT_EQ(install.Read("data.txt"), "old data");
  // same.txt already matched its digest, so it was never requested; the other two files were.
  EXPECT_EQ(Downloads(Key("1.0.2.8", files[0])), 0);
  RunOneCheck(context);
  EXPECT_EQ(ui.offers.size(), 1u);
  // Progress is reported only once the user has agreed, so two checks without consent leave the
  // list empty.
  EXPECT_TRUE(ui.progress.empty());
  EXPECT_EQ(Starts(install), 1);

  // Another version is offered; OK ends the program, replaces, restarts and records.
  Publish("1.0.2.9", {files[0], {"data.txt", "", 1, "newer data"}, files[2]});
  // data.txt_temp still holds "new data" from the cancelled version. A pass that used this
  // leftover without comparing it to the new digest would fail the read of "newer data" below.
  ui.answer = true;
  RunOneCheck(context);
  ASSERT_EQ(ui.offers.size(), 2u);
  EXPECT_EQ(ui.offers[1], UpgradeOfferText(u"1.0.2.9"));
  EXPECT_TRUE(EndedBy(running, SIGTERM));  // asked to close, and it did
  EXPECT_EQ(install.Read("data.txt"), "newer data");
  EXPECT_EQ(install.Read("lib/lib.so"), "library");
  // A library runs whatever the download's rights were; a data file keeps the rights it had.
  EXPECT_EQ(fs::status(install.Disk("lib/lib.so")).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  EXPECT_EQ(fs::status(install.Disk("data.txt")).permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_FALSE(fs::exists(install.Disk("data.txt_temp")));
  // An aside copy is named after its file plus a time in seconds, such as data.txt1700000000.
  // Those times start with 1 until the year 2033, so the prefix "data.txt1" finds a leftover
  // without knowing the exact second.
  for (const auto& file : fs::directory_iterator(install.Path()))
    EXPECT_EQ(file.path().filename().string().rfind("data.txt1", 0), std::string::npos) << "aside copy left";
  EXPECT_EQ(ui.messages, std::vector<CString>{CString(u"下载完成|升级成功，即将自动重启程序")});
  // The first number is the kind of message: 0 starts the bar with its total, 1 moves it and 2
  // hides the window. The bar therefore goes from 0 through 20 and 70 to 100 before it disappears.
  const std::vector<std::pair<int, int>> progress = {{0, 100}, {1, 20}, {1, 70}, {1, 100}, {2, 0}};
  EXPECT_EQ(ui.progress, progress);
  // One start came from InstallRunningProgram() and the second from the updater after the
  // replacement.
  EXPECT_TRUE(WaitUntil([&] { return Starts(install) == 2; }));
  std::ifstream started(install.Disk("Loomdesk.started"));
  std::string first, second;
  started >> first >> second;
  // Each line of the file is the pid of one start. The updater launched the second program, so its
  // pid is taken from here to let TearDown() end it.
  children_.push_back(static_cast<pid_t>(std::stol(second)));
  const std::string link = (desktop_.Path() / "Loomdesk.desktop").string();
  std::ifstream linkFile(link);
  const std::string linkText((std::istreambuf_iterator<char>(linkFile)), {});
  // The path stands in quotes, which the desktop entry format needs for a path that contains
  // spaces.
  EXPECT_NE(linkText.find("Exec=\"" + install.Disk("Loomdesk").string() + "\""), std::string::npos);
  const CString recorded = ReadVersionFile(install.Text(u"files.ver"));
  EXPECT_EQ(ParseVersionManifest(recorded, u"/").version, CString(u"1.0.2.9"));
  EXPECT_EQ(context.WatchdogsStarted(), 1);

  // A later recording check hands the one watchdog its text.
  Publish("1.0.3.0", {files[0]});
  RunOneCheck(context);
  EXPECT_EQ(ParseVersionManifest(ReadVersionFile(install.Text(u"files.ver")), u"/").version, CString(u"1.0.3.0"));
  EXPECT_EQ(context.WatchdogsStarted(), 1);
  EXPECT_EQ(ui.offers.size(), 2u);  // nothing differed: recorded without a question
}

// Follows a replacement that breaks off after some files have moved, and then a second check of
// the same version that goes through.
TEST_F(RenewServiceTest, AFailedRenameRestoresEveryFileAndRecordsNothing) {
  TempFolder install;
  install.Write("a.txt", "old a");
  install.Write("b.txt", "old b");
  UpdaterUiRecorder ui;
  UpdateConfig config = ConfigOf(install);
  config.killPrograms.clear();
  UpdateContext context(config, true, ui, Quick());
  int renames = 0;
  // Only the fourth call fails. Three renames have succeeded by then, so there is something to
  // undo, and later calls work again.
  context.rename = [&](const CString& from, const CString& to) { return ++renames != 4 && RenameFile(from, to); };
  Publish("1.0.4.0", {{"a.txt", "", 1, "new a"}, {"b.txt", "", 1, "new b"}});
  RunOneCheck(context);
  EXPECT_EQ(install.Read("a.txt"), "old a");
  EXPECT_EQ(install.Read("b.txt"), "old b");
  EXPECT_FALSE(fs::exists(install.Disk("a.txt_temp")));
  EXPECT_FALSE(fs::exists(install.Disk("b.txt_temp")));
  // Apart from the two restored files only files.vertemp may remain. Anything else would be an
  // aside copy or a download that the undo forgot.
  for (const auto& file : fs::directory_iterator(install.Path()))
    EXPECT_TRUE(file.path().filename() == "a.txt" || file.path().filename() == "b.txt" ||
                file.path().filename() == "files.vertemp")
        << file.path();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].Find(u"升级成功"), -1);
  EXPECT_NE(ui.messages[0].Find(u"升级失败"), -1);
  EXPECT_EQ(ui.progress.back(), std::make_pair(2, 0));
  EXPECT_FALSE(fs::exists(install.Disk("files.ver")));
  // The failed version is forgotten as an offer, unlike a cancelled one. Without this the next
  // check would skip the question and the update would not be tried again.
  EXPECT_TRUE(context.lastOffered.IsEmpty());
  EXPECT_EQ(context.WatchdogsStarted(), 0);

  // The next check tries again, and succeeds.
  context.rename = RenameFile;
  RunOneCheck(context);
  EXPECT_EQ(ui.offers.size(), 2u);
  EXPECT_EQ(install.Read("a.txt"), "new a");
  EXPECT_EQ(install.Read("b.txt"), "new b");
  EXPECT_TRUE(fs::exists(install.Disk("files.ver")));
}

// The repair puts back what is absent and must not overwrite what is there. The test calls it
// twice with the same manifest, with and without Loomdesk in place, to show that the missing
// program is what sets it off.
TEST_F(RenewServiceTest, RepairPassFillsInOnlyMissingFilesWhileTheProgramIsGone) {
  TempFolder install;
  install.Write("Loomdesk", "program");
  install.Write("kept.txt", "local");
  Publish("1.0.5.0", {{"kept.txt", "", 1, "published"}, {"missing.txt", "", 1, "published"}});
  const VersionManifest manifest = ParseVersionManifest(QueryNewestVersion(VersionUrl()), install.Text());
  ReplaceUpdatedFiles(manifest, install.Text());
  EXPECT_FALSE(fs::exists(install.Disk("missing.txt")));  // the program is there: nothing done

  fs::remove(install.Disk("Loomdesk"));
  ReplaceUpdatedFiles(manifest, install.Text());
  EXPECT_EQ(install.Read("missing.txt"), "published");
  EXPECT_EQ(install.Read("kept.txt"), "local");
  // The published version was fetched because the digests differ, but it stays under its "_temp"
  // name since kept.txt exists.
  EXPECT_EQ(install.Read("kept.txt_temp"), "published");
}

// The manifest is one unit: a differing file that cannot be fetched and checked stops the whole
// pass (nothing replaced, offered or recorded), and the next check tries the same text again.
TEST_F(RenewServiceTest, AManifestIsInstalledWholeOrNotAtAllAndTriedAgain) {
  TempFolder install;
  install.Write("a.txt", "old a");
  UpdaterUiRecorder ui;
  UpdateConfig config = ConfigOf(install);
  // No program is installed in this test, so there is nothing to end before a replacement.
  config.killPrograms.clear();
  UpdateContext context(config, true, ui, Quick());
  const std::string late = "resources/renew-test/late.txt";
  const Published cases[] = {
      {"late.txt", "", 1, "late", std::nullopt, std::nullopt, "", Base() + "/oss/" + late},  // cut off for now
      {"bad.txt", "", 1, "bad", Md5Of("good"), std::string()},
      {"nodigest.txt", "", 1, "n", std::string(), std::string()},
      {"x", "..", 1, "escape"},
  };
  int round = 0;
  for (const Published& unusable : cases) {
    SCOPED_TRACE(unusable.file);
    const std::string version = "3.0.0." + std::to_string(++round);
    // a.txt is good and stands first, so its download may already be there when the second entry
    // fails. The version in its text makes the content new in every round.
    Publish(version, {{"a.txt", "", 1, "new a " + version}, unusable});
    RunOneCheck(context);
    EXPECT_TRUE(ui.offers.empty());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(install.Read("a.txt"), "old a");
    // The good download is removed as well; it belongs to a manifest that was not usable as a
    // whole.
    EXPECT_FALSE(fs::exists(install.Disk("a.txt_temp")));
    EXPECT_FALSE(fs::exists(install.Disk("files.ver")));
    // An empty value means that this version was not marked as offered, so a later check is free
    // to offer it.
    EXPECT_TRUE(context.lastOffered.IsEmpty());
  }
  // The same text as in the first round, now that its file can be fetched.
  Publish("3.0.0.9", {{"a.txt", "", 1, "new a"}, cases[0]});
  RunOneCheck(context);
  EXPECT_TRUE(ui.offers.empty());
  // The server reads the objects folder for its /oss/ addresses, so writing this file makes the
  // URL of the first case work. The content must be exactly "late", because the digests in the
  // manifest were made from it.
  const fs::path object = fs::path(Server().DataDir()) / "objects" / late;
  fs::create_directories(object.parent_path());
  std::ofstream(object, std::ios::binary) << "late";
  // Nothing was published since the last check, so the manifest text is the same; only the file
  // behind the URL has appeared.
  RunOneCheck(context);
  EXPECT_EQ(ui.offers.size(), 1u);
  EXPECT_EQ(install.Read("a.txt"), "new a");
  EXPECT_EQ(install.Read("late.txt"), "late");
  EXPECT_TRUE(fs::exists(install.Disk("files.ver")));
}

// Two entries for one installed file ("Loomdesk.exe" is installed as "Loomdesk") are refused
// before anything is fetched, and an aside copy never takes the name of a file already there.
TEST_F(RenewServiceTest, AManifestNamingOneFileTwiceIsRefusedAndAsideNamesAreUnique) {
  TempFolder install;
  install.Write("Loomdesk", "old program");
  UpdaterUiRecorder ui;
  UpdateConfig config = ConfigOf(install);
  config.killPrograms.clear();
  UpdateContext context(config, true, ui, Quick());
  Publish("4.0.0.0", {{"Loomdesk.exe", "", 1, "new program"}, {"Loomdesk", "", 1, "new program"}});
  RunOneCheck(context);
  EXPECT_TRUE(ui.offers.empty());
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(install.Read("Loomdesk"), "old program");
  EXPECT_FALSE(fs::exists(install.Disk("Loomdesk_temp")));
  EXPECT_FALSE(fs::exists(install.Disk("files.ver")));

  // From here on ReplaceDownloadedFiles() is called directly with entries built by hand, which
  // tests its own guards without the checks that come before it in a pass.
  ManifestFileEntry entry;
  entry.folder = install.Text();
  entry.file = u"Loomdesk";
  entry.safe = true;
  install.Write("Loomdesk_temp", "new program");
  EXPECT_FALSE(ReplaceDownloadedFiles(install.Text(), {entry, entry}, 1700000000));
  EXPECT_EQ(install.Read("Loomdesk"), "old program");

  install.Write("Loomdesk1700000000", "a copy kept from before");
  // The download is written again, so that this part does not depend on what the refused call did
  // with it.
  install.Write("Loomdesk_temp", "new program");
  install.Write("other_temp", "other");
  ManifestFileEntry other = entry;
  other.file = u"other";
  int renames = 0;
  const RenameStep failSecondFile = [&](const CString& from, const CString& to) {
    // The first two calls work and every later one fails. The old program is expected back all the
    // same, so the undo cannot rely on this step.
    return ++renames < 3 && RenameFile(from, to);
  };
  EXPECT_FALSE(ReplaceDownloadedFiles(install.Text(), {entry, other}, 1700000000, failSecondFile));
  EXPECT_EQ(install.Read("Loomdesk"), "old program");
  EXPECT_EQ(install.Read("Loomdesk1700000000"), "a copy kept from before");
  // An undone replacement must not leave its journal, or the next start would take it for an
  // interrupted one and finish it.
  EXPECT_FALSE(fs::exists(DiskPath(ReplacementJournalPath(install.Text()))));
}

// A replacement killed at any point between its renames leaves a journal; the next start of the
// updater finishes it, and the installation starts: every file new, programs and libraries
// executable, nothing left aside.
TEST_F(RenewServiceTest, AReplacementKilledBetweenItsRenamesIsFinishedAtTheNextStart) {
  std::ifstream programFile(RENEW_FAKE_PROGRAM, std::ios::binary);
  const std::string program((std::istreambuf_iterator<char>(programFile)), {});
  const std::string newProgram = program + "new build";  // runs the same, reads differently
  // The two installed files need two renames each, aside and in, and the new Loomrenew needs one.
  // That makes five, so the values 0 to 4 stop before each of them in turn.
  for (int renamesDone = 0; renamesDone < 5; ++renamesDone) {
    SCOPED_TRACE(renamesDone);
    TempFolder install;
    install.Write("Loomdesk", program);
    fs::permissions(install.Disk("Loomdesk"), fs::perms::owner_all);
    install.Write("libFerrilink_u.so", "old library");
    std::vector<ManifestFileEntry> entries;
    for (const char16_t* name : {u"Loomdesk", u"libFerrilink_u.so", u"Loomrenew"}) {
      ManifestFileEntry entry;
      entry.folder = install.Text();
      entry.file = name;
      entry.safe = true;
      // Marks the file as one that must be executable. The downloads are not, so the right has to
      // be added, and the recovery after a kill has to do it too.
      entry.program = true;
      entries.push_back(entry);
    }
    install.Write("Loomdesk_temp", newProgram);  // downloads are written 0644
    install.Write("libFerrilink_u.so_temp", "new library");
    install.Write("Loomrenew_temp", program);
    // The replacement runs in a child process so that it can really die in the middle, with no
    // destructor or error path to tidy up.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int renames = 0;
      const RenameStep dieAfter = [&](const CString& from, const CString& to) {
        // Exits before the rename is made: with renamesDone at 2, two renames happen and the third
        // call ends the process. _exit() skips destructors, so the child does not remove the
        // parent's TempFolder, and status 9 tells this end from a completed run, which gives 0.
        if (renames == renamesDone) ::_exit(9);
        ++renames;
        return RenameFile(from, to);
      };
      ReplaceDownloadedFiles(install.Text(), entries, 1700000000, dieAfter);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 9) << "the replacement was cut short";
    // Holds for renamesDone 0 as well, so the journal is written before the first rename.
    ASSERT_TRUE(fs::exists(DiskPath(ReplacementJournalPath(install.Text()))));

    EXPECT_TRUE(FinishInterruptedReplacement(install.Text()));
    EXPECT_EQ(install.Read("Loomdesk"), newProgram);
    EXPECT_EQ(install.Read("libFerrilink_u.so"), "new library");
    EXPECT_EQ(install.Read("Loomrenew"), program);
    for (const char* name : {"Loomdesk", "libFerrilink_u.so", "Loomrenew"})
      EXPECT_EQ(fs::status(install.Disk(name)).permissions() & fs::perms::owner_exec, fs::perms::owner_exec) << name;
    // The journal, the "_temp" files and the aside copies must all be gone, whichever rename was
    // the last.
    for (const auto& file : fs::directory_iterator(install.Path()))
      EXPECT_TRUE(file.path().filename() == "Loomdesk" || file.path().filename() == "libFerrilink_u.so" ||
                  file.path().filename() == "Loomrenew")
          << file.path();
    EXPECT_FALSE(FinishInterruptedReplacement(install.Text()));  // nothing more to do
    const pid_t started = RunPrograms(install.Text(u"Loomdesk"));
    ASSERT_GT(started, 0);
    children_.push_back(started);
    EXPECT_TRUE(WaitUntil([&] { return Starts(install) == 1; }));
  }
}

// The running program is asked to close first; only one that does not is ended by force.
TEST_F(RenewServiceTest, RunningProgramsAreAskedToCloseAndEndedByForceOnlyWhenTheyDoNot) {
  for (const bool ignoresClose : {false, true}) {
    SCOPED_TRACE(ignoresClose);
    TempFolder install;
    // The program inherits the variable when it starts. It is unset right afterwards, so programs
    // started later do not ignore the request.
    if (ignoresClose) ::setenv("RENEW_FAKE_IGNORES_CLOSE", "1", 1);
    const pid_t running = InstallRunningProgram(install);
    ::unsetenv("RENEW_FAKE_IGNORES_CLOSE");
    // The first time is how long the program may take to close. A program that ignores the request
    // uses it up, so it gets 200 ms; the obedient one gets 20 seconds, so that a slow machine does
    // not turn its end into a forced one.
    EXPECT_EQ(KillRunningPrograms(install.Text(), u"Loomdesk", std::chrono::milliseconds(ignoresClose ? 200 : 20000),
                                  std::chrono::seconds(20)),
              1);
    EXPECT_TRUE(EndedBy(running, ignoresClose ? SIGKILL : SIGTERM));
    // EndedBy() has already reaped this child, so TearDown() has nothing left to do for it.
    children_.clear();
  }
}

}  // namespace

namespace {

TEST_F(RenewServiceTest, TheCheckThreadChecksAtOnceWhenAskedAndAgainAfterEachInterval) {
  TempFolder install;
  install.Write("same.txt", "same");
  Publish("1.0.7.0", {{"same.txt", "", 1, "same"}});
  UpdaterUiRecorder ui;
  UpdaterDurations durations = Quick();
  // Longer than the 50 ms of Quick(), which leaves more time to remove both files below between
  // two rounds.
  durations.checkInterval = std::chrono::milliseconds(200);
  UpdateContext context(ConfigOf(install), true, ui, durations);
  // Atomic because the callback counts on the check thread while the test reads the value.
  std::atomic<int> afterRequested = 0;
  context.StartCheckThread([&] { ++afterRequested; });
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(install.Disk("files.ver")); }));
  EXPECT_TRUE(WaitUntil([&] { return afterRequested == 1; }));
  // The next round sees a text that is not recorded and keeps it aside (its version was offered).
  fs::remove(install.Disk("files.ver"));
  fs::remove(install.Disk("files.vertemp"));
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(install.Disk("files.vertemp")); }));
  context.Stop();
  // At least two rounds have run, yet the callback came once: it belongs to the requested first
  // check and not to the repeated ones.
  EXPECT_EQ(afterRequested, 1);
  EXPECT_TRUE(ui.offers.empty());  // every file matched: recorded without a question
  EXPECT_EQ(context.WatchdogsStarted(), 1);
}

}  // namespace
