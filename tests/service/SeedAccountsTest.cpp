// The accounts of the first start and setting a password again on purpose.
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

using loomserve::testing::LoomserveProcess;

namespace {

// Starts real server processes and checks which passwords log in, taking the generated ones from
// the text the program prints. One test reads the clerk's password from the output of the first
// start. The other stops a server, runs the binary once on its data directory to set a password,
// restarts the server and logs in again. Logins are compared by the state number in the reply: 1
// is a login that worked, 2 a refused password, and -1 stands for a reply without an integer
// state.
int State(const HttpReply& reply) {
  return reply.json.IsObject() && reply.json.HasMember("state") && reply.json["state"].IsInt()
             ? reply.json["state"].GetInt()
             : -1;
}

// The first match's group in the text, or empty.
std::string Find(const std::string& text, const std::string& pattern) {
  std::smatch match;
  // The pattern needs a group in parentheses, since the group and not the whole match is returned.
  return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : std::string();
}

// The exit code is -1 when the process could not be started or did not end by itself, for example
// through a signal.
struct RunResult {
  int exitCode;
  std::string output;
};

// loomserve run once with the arguments, its output with the error output.
RunResult RunLoomserve(const std::string& args) {
  const std::string command = std::string(LOOMSERVE_BINARY) + " " + args + " 2>&1";
  RunResult run{-1, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
  // The output is read to its end first, so the program can finish writing; pclose then waits for
  // it and returns a wait status, from which the exit code must be extracted.
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A new client for each attempt, so that no earlier login of another client can influence the
// result.
int LoginState(LoomserveProcess& server, const std::string& user, const std::string& password) {
  HttpsClient client(server);
  return State(client.Login(user, password, server.FactoryCode()));
}

TEST(SeedAccountsTest, TheProductionClerkLogsInWithThePrintedPasswordAndHerRole) {
  LoomserveProcess server;
  const std::string password =
      Find(server.Output(), "demo account \"wenyuan\" \\(生产文员\\), password ([A-Za-z0-9]+) \\(shown only now");
  // A missing line gives an empty text, which fails here as well and shows the server's output.
  ASSERT_EQ(password.size(), 12u) << server.Output();
  HttpsClient client(server);
  HttpReply reply = client.Login("wenyuan", password, server.FactoryCode());
  ASSERT_EQ(State(reply), 1) << reply.body;
  EXPECT_STREQ(reply.json["data"]["userInfo"]["cPermissionScheme"].GetString(), "生产文员");
  // Not an administrator: the duty holds no "管理员".
  EXPECT_EQ(std::string(reply.json["data"]["userInfo"]["cUserDuty"].GetString()).find("管理员"), std::string::npos);
  EXPECT_EQ(LoginState(server, "wenyuan", "wrong-password"), 2);
}

TEST(SeedAccountsTest, APasswordIsSetAgainOnPurposeAndTheOldOneStopsWorking) {
  struct Case {
    const char* name;
    std::string args;
    std::string user;
    const char* chosen;  // the password given, null for a random one printed
    int exitCode;
  };
  const Case cases[] = {
      {"the administrator, to the password given", "--admin-password New-Admin-Pass2 --reset-admin-password", "admin",
       "New-Admin-Pass2", 0},
      {"the administrator, to a random one", "--reset-admin-password", "admin", nullptr, 0},
      {"the demo clerk", "--reset-password wenyuan", "wenyuan", nullptr, 0},
      {"staff who may not log in", "--reset-password zhangsan", "zhangsan", nullptr, 1},
      {"an unknown account", "--reset-password nobody", "nobody", nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoomserveProcess server;
    // The reset works on the directory of a stopped server, and the restart below then opens the
    // changed data.
    server.Stop();
    const RunResult run = RunLoomserve("--data " + server.DataDir() + " " + c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    server.Restart();
    // A refused reset prints no password to try, so the case ends after checking that the
    // administrator's old one still works.
    if (c.exitCode != 0) {
      EXPECT_EQ(LoginState(server, "admin", server.AdminPassword()), 1) << "the store was left as it was";
      continue;
    }
    const std::string printed = Find(run.output, "is now ([A-Za-z0-9]{12})\n");
    const std::string password = c.chosen ? std::string(c.chosen) : printed;
    // A password is printed exactly when none was given: the given one has 15 characters with
    // hyphens and cannot match the pattern.
    EXPECT_EQ(printed.empty(), c.chosen != nullptr) << run.output;
    EXPECT_EQ(LoginState(server, c.user, password), 1) << run.output;
    if (c.user == "admin") {
      EXPECT_EQ(LoginState(server, "admin", server.AdminPassword()), 2);
    }
  }
}

}  // namespace
