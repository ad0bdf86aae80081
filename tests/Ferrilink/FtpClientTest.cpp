// The exported FTP client against the loopback server, linked at load time as the program links it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "FerrilinkApi.h"
#include "FerrilinkTestHooks.h"
#include "FtpTestServer.h"
#include "HostileFtpServer.h"
#include "WaitUntil.h"

namespace {

// Binary mode hands back every byte as stored, which the comparisons of transferred files and the
// search for '\r' in a listing depend on. A file that cannot be opened reads as an empty string,
// not as an error.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The unnamed stream dies at the end of the statement, so the bytes are flushed and the file is
// closed before the next line asks the server for it. An existing file is replaced; a missing
// folder is not made.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A logged-in control connection, quit with the object.
struct Session {
  // An empty user or password stands for the server's own, so a test names only what differs. A
  // constructor cannot report failure by a result, so tests check loggedIn themselves. After a
  // refused login control stays set, and the refusal can still be read from it.
  explicit Session(const FtpTestServer& server, const std::string& user = {}, const std::string& password = {}) {
    if (!FtpConnect(server.Host().c_str(), &control)) return;
    loggedIn = FtpLogin((user.empty() ? server.User() : user).c_str(),
                        (password.empty() ? server.Password() : password).c_str(), control) == 1;
  }
  // Runs after a failed connect too, when control is still null. The object owns its connection: a
  // copy would quit the same one twice.
  ~Session() { FtpQuit(control); }
  FtpConnection* control = nullptr;
  bool loggedIn = false;
};

bool Contains(const std::vector<std::string>& words, const std::string& word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

TEST(FtpClient, ConnectsToHostAndPortAndReadsAMultiLineGreetingWhole) {
  FtpTestServer server({"--multiline-greeting"});
  ASSERT_TRUE(server.Running());
  FtpConnection* control = nullptr;
  ASSERT_EQ(FtpConnect(server.Host().c_str(), &control), 1);
  // In a multi-line reply only the final line has a space after the code; the lines before it
  // carry "220-". Finding "220 " here therefore shows that the client read through to the last
  // line and kept that one.
  const std::string last = FtpLastResponse(control);
  EXPECT_EQ(last.substr(0, 4), "220 ");
  EXPECT_EQ(last.back(), '\n');
  // Greeting lines left unread would be taken for the answer to the user name, so a working login
  // confirms that the greeting was consumed whole.
  EXPECT_EQ(FtpLogin(server.User().c_str(), server.Password().c_str(), control), 1);
  FtpQuit(control);
}

TEST(FtpClient, ConnectFailuresReportTheStepAndLeaveNothingOpen) {
  struct Case {
    std::string host;
    const char* step;
  };
  FtpTestServer server;
  ASSERT_TRUE(server.Running());
  // Each host gets one step further than the one before: an unknown service name, then a host
  // under the reserved .invalid domain that cannot resolve, then a valid address with a port where
  // no listener is expected.
  const Case cases[] = {
      {"127.0.0.1:no-such-service", "getservbyname"},
      {"no-such-host.invalid:21", "gethostbyname"},
      {"127.0.0.1:1", "connect"},
  };
  for (const Case& c : cases) {
    // Counted before stderr is captured and again after the capture has ended, so the capture's
    // own file does not disturb the comparison. A socket opened before the failing step and not
    // closed would raise the second count.
    const int before = OpenDescriptorCount();
    FtpConnection* control = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(FtpConnect(c.host.c_str(), &control), 0) << c.host;
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    EXPECT_NE(diagnostics.find(c.step), std::string::npos) << c.host << ": " << diagnostics;
    EXPECT_EQ(control, nullptr);
    EXPECT_EQ(OpenDescriptorCount(), before) << c.host;
  }
}

TEST(FtpClient, LoginSendsThePasswordOnlyWhenAskedAndNeverShowsIt) {
  FtpTestServer server({"--login-without-password", "free"});
  ASSERT_TRUE(server.Running());
  // One capture spans all three logins, so the searches at the end cover a login that needs no
  // password, a refused one and an accepted one.
  testing::internal::CaptureStderr();
  {
    Session free(server, "free", "unused-secret");
    EXPECT_TRUE(free.loggedIn);
  }
  // Asked before the sessions below, which do log in with passwords.
  EXPECT_FALSE(Contains(server.Commands(), "PASS"));
  {
    Session wrong(server, server.User(), "wrong-secret");
    EXPECT_FALSE(wrong.loggedIn);
    // A refused login does not close the connection, and the 530 reply is read from it next.
    ASSERT_NE(wrong.control, nullptr);
    EXPECT_EQ(std::string(FtpLastResponse(wrong.control)).substr(0, 3), "530");
  }
  {
    Session right(server);
    EXPECT_TRUE(right.loggedIn);
  }
  const std::string diagnostics = testing::internal::GetCapturedStderr();
  // Both made-up passwords contain "secret", so this one search covers the two of them.
  EXPECT_EQ(diagnostics.find("secret"), std::string::npos);
  EXPECT_EQ(diagnostics.find(server.Password()), std::string::npos);
  EXPECT_EQ(diagnostics.find("PASS"), std::string::npos);

  FtpConnection* control = nullptr;
  ASSERT_EQ(FtpConnect(server.Host().c_str(), &control), 1);
  // 58 is one more than the longest accepted length. The other argument stays short in each call,
  // so only the one under test is too long.
  EXPECT_EQ(FtpLogin(std::string(58, 'u').c_str(), "x", control), 0) << "a name over 57 characters";
  EXPECT_EQ(FtpLogin("u", std::string(58, 'p').c_str(), control), 0) << "a password over 57 characters";
  FtpQuit(control);
}

TEST(FtpClient, SizeGivesTheServersSizeAndRefusesOneAnIntCannotHold) {
  FtpTestServer server;
  ASSERT_TRUE(server.Running());
  WriteFile(server.Home() / "mib.bin", std::string(1 << 20, 'x'));
  Session session(server);
  ASSERT_TRUE(session.loggedIn);
  int size = -1;
  EXPECT_EQ(FtpSize("mib.bin", &size, FTPLIB_IMAGE, session.control), 1);
  EXPECT_EQ(size, 1048576);
  // Set back to -1 so that the check after the failing call shows the output was left untouched,
  // not merely that it lacks a sensible size.
  size = -1;
  EXPECT_EQ(FtpSize("missing.bin", &size, FTPLIB_IMAGE, session.control), 0);
  EXPECT_EQ(size, -1);
  EXPECT_TRUE(FtpIsResponseMatch(session.control, "550"));

  // A second server is needed because the option applies to a server as a whole. It reports 3 GiB
  // for a file of one byte: 3221225472 is above the int limit of 2147483647, so FtpSize refuses
  // while FtpSize64 returns it.
  FtpTestServer huge({"--huge-size"});
  ASSERT_TRUE(huge.Running());
  WriteFile(huge.Home() / "big.bin", "x");
  Session big(huge);
  ASSERT_TRUE(big.loggedIn);
  size = -1;
  EXPECT_EQ(FtpSize("big.bin", &size, FTPLIB_IMAGE, big.control), 0);
  EXPECT_EQ(size, -1);
  int64_t whole = 0;
  EXPECT_EQ(FtpSize64("big.bin", &whole, FTPLIB_IMAGE, big.control), 1);
  // The LL suffix makes the product 64 bits wide; in plain int it would overflow.
  EXPECT_EQ(whole, 3LL * 1024 * 1024 * 1024);
}

TEST(FtpClient, ResponseMatchComparesOverTheGivenText) {
  FtpTestServer server({"--document-server-texts"});
  ASSERT_TRUE(server.Running());
  Session session(server);
  ASSERT_TRUE(session.loggedIn);
  ASSERT_EQ(FtpMkdir("docs", session.control), 1);
  // Making the same folder again fails on purpose: its 550 reply is the text that the cases below
  // are matched against.
  EXPECT_EQ(FtpMkdir("docs", session.control), 0);
  // The given text must be found whole and in the same letter case, while the reply may go on
  // after it. So "550" matches the longer reply, "exisTs" does not, and a text that runs on past
  // the reply's own words does not either.
  const struct {
    const char* text;
    int match;
  } cases[] = {
      {"550 Directory already exists", 1},          {"550", 1}, {"550 Directory already exisTs", 0}, {"551", 0},
      {"550 Directory already exists and more", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FtpIsResponseMatch(session.control, c.text), c.match) << c.text;
  // Clearing returns the connection it was given and leaves an empty text, which differs from the
  // null pointer that FtpLastResponse gives for a null connection.
  EXPECT_EQ(FtpClearResponse(session.control), session.control);
  EXPECT_STREQ(FtpLastResponse(session.control), "");
}

TEST(FtpClient, NullAndDataConnectionsAreRefusedWhereOnlyAControlOneServes) {
  // These calls come before any server exists: null must be accepted without a connection behind
  // it.
  FtpQuit(nullptr);
  EXPECT_EQ(FtpLastResponse(nullptr), nullptr);
  EXPECT_EQ(FtpClose(nullptr), 0);
  FtpTestServer server;
  ASSERT_TRUE(server.Running());
  WriteFile(server.Home() / "a.txt", "abc");
  Session session(server);
  ASSERT_TRUE(session.loggedIn);
  FtpConnection* data = nullptr;
  // Opens a transfer on the control connection and hands out a separate data connection, which
  // stays open until FtpClose below.
  ASSERT_EQ(FtpAccess("a.txt", FTPLIB_FILE_READ, FTPLIB_IMAGE, session.control, &data), 1);
  EXPECT_EQ(FtpLastResponse(data), nullptr);
  FtpQuit(data);  // a data connection: nothing happens
  char buffer[16] = {};
  EXPECT_EQ(FtpWrite("x", 1, data), 0) << "a read connection takes no writes";
  // Reading all three bytes after the quit and the write shows that neither call disturbed the
  // open transfer. The buffer holds 16, so the count returned is what was there and not what was
  // asked for.
  EXPECT_EQ(FtpRead(buffer, sizeof buffer, data), 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  // The transfer is closed before the control connection is used for the next requests.
  EXPECT_EQ(FtpClose(data), 1);
  // A null path and an unknown open type are refused with a text in the client's own words, stored
  // where a server reply would otherwise stand. A caller reads both kinds through FtpLastResponse.
  EXPECT_EQ(FtpAccess(nullptr, FTPLIB_FILE_READ, FTPLIB_IMAGE, session.control, &data), 0);
  EXPECT_STREQ(FtpLastResponse(session.control), "Missing path argument for file transfer\n");
  EXPECT_EQ(FtpAccess("a.txt", 9, FTPLIB_IMAGE, session.control, &data), 0);
  EXPECT_STREQ(FtpLastResponse(session.control), "Invalid open type 9\n");
}

TEST(FtpClient, ListingsUseTheirTransferTypes) {
  FtpTestServer server;
  ASSERT_TRUE(server.Running());
  WriteFile(server.Home() / "a.txt", "abc");
  TempFolder local;
  Session session(server);
  ASSERT_TRUE(session.loggedIn);
  ASSERT_EQ(FtpNlst(local.Disk("nlst").c_str(), "", session.control), 1);
  std::vector<std::string> commands = server.Commands();
  // The checks below index from the end of the list, which would wrap around on an empty one.
  ASSERT_GE(commands.size(), 2u);
  // The command is recorded without an argument, so an empty path adds nothing to it. The listing
  // below passes null instead and ends in a bare "LIST" in the same way.
  EXPECT_EQ(commands[commands.size() - 1], "NLST");
  EXPECT_TRUE(std::find(commands.begin(), commands.end(), "TYPE I") != commands.end());
  EXPECT_NE(ReadFile(local.Disk("nlst")).find("a.txt"), std::string::npos);

  ASSERT_EQ(FtpDir(local.Disk("dir").c_str(), nullptr, session.control), 1);
  commands = server.Commands();
  EXPECT_EQ(commands[commands.size() - 1], "LIST");
  // Third from the end: the type comes first, then one command in between, then LIST as the last.
  EXPECT_EQ(commands[commands.size() - 3], "TYPE A");
  const std::string listing = ReadFile(local.Disk("dir"));
  EXPECT_NE(listing.find("a.txt\n"), std::string::npos);
  EXPECT_EQ(listing.find('\r'), std::string::npos) << "ASCII lines end in LF alone";
}

TEST(FtpClient, StoresAndFetchesInPassiveAndActiveMode) {
  FtpTestServer server;
  ASSERT_TRUE(server.Running());
  TempFolder local;
  std::string bytes;
  // Since 7 and 256 share no factor, the pattern passes through all 256 byte values before it
  // repeats, among them zero, CR and LF. At i = 37 it has wrapped once: 259 % 256 = 3. An image
  // transfer that changed line ends or stopped at a zero byte would not compare equal.
  for (int i = 0; i < 100000; ++i) bytes += static_cast<char>(i * 7 % 256);
  local.Write("up.bin", bytes);
  for (const int mode : {FTPLIB_PASSIVE, FTPLIB_PORT}) {
    SCOPED_TRACE(mode);
    Session session(server);
    ASSERT_TRUE(session.loggedIn);
    // Set before the transfers, since it decides how their data connections are made.
    ASSERT_EQ(FtpOptions(FTPLIB_CONNMODE, mode, session.control), 1);
    // The mode is part of the name, so the second round cannot pass on the file stored by the
    // first.
    const std::string remote = "m" + std::to_string(mode) + ".bin";
    ASSERT_EQ(FtpPut(local.Disk("up.bin").c_str(), remote.c_str(), FTPLIB_IMAGE, session.control), 1);
    EXPECT_EQ(ReadFile(server.Home() / remote), bytes);
    ASSERT_EQ(FtpGet(local.Disk("down.bin").c_str(), remote.c_str(), FTPLIB_IMAGE, session.control), 1);
    EXPECT_EQ(local.Read("down.bin"), bytes);
  }
  Session session(server);
  // A mode that is neither passive nor active and an option number that is unknown both give 0.
  EXPECT_EQ(FtpOptions(FTPLIB_CONNMODE, 3, session.control), 0);
  EXPECT_EQ(FtpOptions(99, 0, session.control), 0);
}

TEST(FtpClient, FolderCommandsTakeBackslashPaths) {
  FtpTestServer server;
  ASSERT_TRUE(server.Running());
  Session session(server);
  ASSERT_TRUE(session.loggedIn);
  ASSERT_EQ(FtpMkdir("a", session.control), 1);
  // The first folder has to exist already, because this call makes only the last part of the path.
  ASSERT_EQ(FtpMkdir("a\\b", session.control), 1);
  // Looks on the server's disk for b inside a: a backslash sent unchanged could have made a single
  // folder with the backslash in its name.
  EXPECT_TRUE(std::filesystem::is_directory(server.Home() / "a" / "b"));
  ASSERT_EQ(FtpChdir("a\\b", session.control), 1);
  char folder[64] = {};
  ASSERT_EQ(FtpPwd(folder, sizeof folder, session.control), 1);
  EXPECT_STREQ(folder, "/a/b");
  // Four bytes hold three characters and the terminator, so "/a/b" becomes "/a/". The call still
  // returns 1, and a caller is not told that the path was cut.
  char cut[4] = {};
  ASSERT_EQ(FtpPwd(cut, sizeof cut, session.control), 1);
  EXPECT_STREQ(cut, "/a/");
  ASSERT_EQ(FtpCDUp(session.control), 1);
  // Back to the root, because the paths below are relative to it.
  ASSERT_EQ(FtpChdir("/", session.control), 1);
  WriteFile(server.Home() / "a" / "b" / "f.txt", "f");
  ASSERT_EQ(FtpRename("a\\b\\f.txt", "a\\g.txt", session.control), 1);
  EXPECT_TRUE(std::filesystem::exists(server.Home() / "a" / "g.txt"));
  char stamp[8];
  // Filled with 'x' so that a missing terminator cannot be hidden by zero bytes. The length must
  // then be exactly 7, the whole buffer less its terminator.
  std::memset(stamp, 'x', sizeof stamp);
  ASSERT_EQ(FtpModDate("a\\g.txt", stamp, sizeof stamp, session.control), 1);
  EXPECT_EQ(std::strlen(stamp), sizeof stamp - 1) << "the date is cut and terminated";
  // The order matters: the rename above has emptied a\b, so the folder can be removed next.
  EXPECT_EQ(FtpDelete("a\\g.txt", session.control), 1);
  EXPECT_EQ(FtpRmdir("a\\b", session.control), 1);
  EXPECT_FALSE(std::filesystem::exists(server.Home() / "a" / "b"));
  // A path too long for the command line is refused. The lengths differ by one because DELE is a
  // letter longer than MKD: with the verb and a space both lines come to 255 characters before
  // their line end.
  EXPECT_EQ(FtpMkdir(std::string(251, 'x').c_str(), session.control), 0);
  EXPECT_EQ(FtpDelete(std::string(250, 'x').c_str(), session.control), 0);
  char system[32] = {};
  EXPECT_EQ(FtpSysType(system, sizeof system, session.control), 1);
  EXPECT_STREQ(system, "UNIX");
}

// State for CountingCallback: stopAt is the number of the call that answers 0, counted from 1.
struct StopAfter {
  int calls = 0;
  int stopAt = 1;
};

int CountingCallback(FtpConnection*, int64_t, void* argument) {
  auto* state = static_cast<StopAfter*>(argument);
  // The count goes up before the comparison. With stopAt 1 the first call tests 1 < 1 and answers
  // 0; with stopAt 2 the first call answers 1 and the second 0.
  return ++state->calls < state->stopAt ? 1 : 0;
}

TEST(FtpClient, ACallbackAnsweringZeroStopsADownloadWithResultZero) {
  FtpTestServer server({"--stall"});
  ASSERT_TRUE(server.Running());
  WriteFile(server.Home() / "big.bin", std::string(4 << 20, 'y'));
  TempFolder local;
  {
    Session session(server);
    ASSERT_TRUE(session.loggedIn);
    // The session receives only this object's address, so the object must live until FtpGet has
    // returned.
    StopAfter state;
    // Option values are integers, so the function pointer and the state pointer both travel as
    // intptr_t. The function must have exactly the callback's signature, as the cast hides any
    // difference from the compiler.
    FtpOptions(FTPLIB_CALLBACK, reinterpret_cast<intptr_t>(&CountingCallback), session.control);
    FtpOptions(FTPLIB_CALLBACKARG, reinterpret_cast<intptr_t>(&state), session.control);
    // A call is due after each 65536 bytes, early in a file of 4 MiB, so the 0 arrives while most
    // of the data is still to come.
    FtpOptions(FTPLIB_CALLBACKBYTES, 1 << 16, session.control);
    EXPECT_EQ(FtpGet(local.Disk("big.bin").c_str(), "big.bin", FTPLIB_IMAGE, session.control), 0);
    // After the 0 the callback is not called again.
    EXPECT_EQ(state.calls, 1);
    // The part received so far stays on disk; a caller that stops a download has to deal with the
    // incomplete file.
    EXPECT_LT(std::filesystem::file_size(local.Disk("big.bin")), 4u << 20);
  }
  {
    // While the data stalls the callback is called once per idle time; its 0 ends the wait.
    Session session(server);
    ASSERT_TRUE(session.loggedIn);
    StopAfter state{0, 2};
    FtpOptions(FTPLIB_CALLBACK, reinterpret_cast<intptr_t>(&CountingCallback), session.control);
    FtpOptions(FTPLIB_CALLBACKARG, reinterpret_cast<intptr_t>(&state), session.control);
    // No byte step is set in this session: the calls counted come from the 200 ms idle waits. The
    // first answers 1 and waits on, the second ends it.
    FtpOptions(FTPLIB_IDLETIME, 200, session.control);
    EXPECT_EQ(FtpGet(local.Disk("stalled.bin").c_str(), "big.bin", FTPLIB_IMAGE, session.control), 0);
    EXPECT_EQ(state.calls, 2);
  }
}

TEST(FtpClient, ATransferWhoseDataConnectionIsRefusedLeavesNoDescriptorOpen) {
  FtpTestServer server;
  ASSERT_TRUE(server.Running());
  TempFolder local;
  local.Write("up.txt", "up");
  Session session(server);
  ASSERT_TRUE(session.loggedIn);
  for (const int mode : {FTPLIB_PASSIVE, FTPLIB_PORT}) {
    FtpOptions(FTPLIB_CONNMODE, mode, session.control);
    // Taken while the control connection is open, so a difference afterwards can only come from
    // the transfers.
    const int before = OpenDescriptorCount();
    // Three kinds of refusal: a file the server does not have, a target folder it does not have,
    // and a letter that is no transfer type. Each must give back its data socket, and in active
    // mode its listening socket too.
    EXPECT_EQ(FtpGet(local.Disk("down.txt").c_str(), "missing.txt", FTPLIB_IMAGE, session.control), 0);
    EXPECT_EQ(FtpPut(local.Disk("up.txt").c_str(), "no\\such\\folder\\up.txt", FTPLIB_IMAGE, session.control), 0);
    EXPECT_EQ(FtpGet(local.Disk("down.txt").c_str(), "missing.txt", 'X', session.control), 0);
    EXPECT_EQ(OpenDescriptorCount(), before) << mode;
  }
  EXPECT_EQ(FtpGet("/no/such/folder/x", "up.txt", FTPLIB_IMAGE, session.control), 0);
}

// ---- servers that stall, talk without end or name another host ---------------------------

int AlwaysGoOn(FtpConnection*, int64_t, void*) { return 1; }

class HostileServerTest : public testing::Test {
 protected:
  // The time-out is set for the whole process, not for one connection. Without the 0 in TearDown
  // the 300 ms would carry over into later tests.
  void SetUp() override { ferrilink_test_set_read_timeout_ms(300); }
  void TearDown() override { ferrilink_test_set_read_timeout_ms(0); }
  TempFolder local;
};

// Every read waits only the time-out: the client gives up on the server, never the other way.
TEST_F(HostileServerTest, EveryReadEndsAtItsTimeOut) {
  // Names the step expected to fail; the steps before it must succeed. kFetchWithProgress is the
  // same download as kFetch with a callback running during the wait.
  enum class Step { kConnect, kLogin, kList, kFetch, kFetchWithProgress };
  struct Case {
    const char* name;
    HostileFtpServer::Script script;
    Step step;
  };
  // Each script misbehaves at one point only. The endless greeting is the odd one out: data keeps
  // arriving, so a client that waited only for silence would never leave it.
  HostileFtpServer::Script silent, endless, noPassword, list, fetch;
  silent.silentGreeting = true;
  endless.endlessGreeting = true;
  noPassword.silentAfter = "PASS";
  list.stalledData = "LIST";
  fetch.stalledData = "RETR";
  fetch.file = std::string(4096, 'f');
  const Case cases[] = {
      {"no greeting", silent, Step::kConnect},
      {"a greeting without end", endless, Step::kConnect},
      {"no answer to PASS", noPassword, Step::kLogin},
      {"a listing that never comes", list, Step::kList},
      {"a download that never comes", fetch, Step::kFetch},
      {"a download that never comes, with an idle callback", fetch, Step::kFetchWithProgress},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each case, so its counts below belong to that case alone.
    HostileFtpServer server(c.script);
    ASSERT_GT(server.Port(), 0);
    FtpConnection* control = nullptr;
    // Captured only to keep the expected diagnostics out of the test output; the text is dropped
    // below.
    testing::internal::CaptureStderr();
    const int connected = FtpConnect(server.Host().c_str(), &control);
    if (c.step == Step::kConnect) {
      EXPECT_EQ(connected, 0);
      EXPECT_EQ(control, nullptr);
    } else {
      ASSERT_EQ(connected, 1);
      const int loggedIn = FtpLogin("u", "p", control);
      EXPECT_EQ(loggedIn, c.step == Step::kLogin ? 0 : 1);
      if (c.step == Step::kLogin) {
        // After a time-out the client leaves its own text as the last response, since no reply
        // came from the server.
        EXPECT_TRUE(FtpIsResponseMatch(control, "timed out"));
      }
      if (c.step == Step::kList) {
        EXPECT_EQ(FtpDir(local.Disk("list").c_str(), "", control), 0);
      }
      if (c.step == Step::kFetchWithProgress) {
        FtpOptions(FTPLIB_CALLBACK, reinterpret_cast<intptr_t>(&AlwaysGoOn), control);
        // 50 ms is well below the read time-out of 300 ms, so the callback can run several times
        // and answers 1 each time. Those answers must not start the time-out afresh, or the
        // download would never end.
        FtpOptions(FTPLIB_IDLETIME, 50, control);
      }
      if (c.step == Step::kFetch || c.step == Step::kFetchWithProgress) {
        EXPECT_EQ(FtpGet(local.Disk("got").c_str(), "f.bin", FTPLIB_IMAGE, control), 0);
      }
      FtpQuit(control);
    }
    testing::internal::GetCapturedStderr();
    // The server notices the closed connection a little later than the client closes it, hence the
    // wait. Only then does a zero from BoundReached say that the client left before the server hit
    // its own limit.
    EXPECT_TRUE(loom::testing::WaitUntil([&] { return server.ClientLeft() >= 1; }, std::chrono::seconds(5)));
    EXPECT_EQ(server.BoundReached(), 0);
  }
}

// The passive reply's address is not followed: the data goes to the server the client talks to.
TEST_F(HostileServerTest, PassiveModeConnectsToTheControlPeerWhateverTheReplyNames) {
  HostileFtpServer::Script script;
  // The first four of the six numbers in a passive reply, in the comma form the protocol uses.
  // They name another host than the one the control connection reached.
  script.passiveAddress = "127,0,0,2";
  HostileFtpServer server(script);
  ASSERT_GT(server.Port(), 0);
  local.Write("up.txt", "confidential upload content");
  FtpConnection* control = nullptr;
  ASSERT_EQ(FtpConnect(server.Host().c_str(), &control), 1);
  ASSERT_EQ(FtpLogin("u", "p", control), 1);
  EXPECT_EQ(FtpPut(local.Disk("up.txt").c_str(), "up.txt", FTPLIB_IMAGE, control), 1);
  FtpQuit(control);
  // A result of 1 would not tell where the bytes went; finding them at this server does.
  EXPECT_EQ(server.Stored(), "confidential upload content");
}

}  // namespace
