/*
 * Runs a Python FTP server script as a child process for as long as the test object lives, and
 * offers a count of the process's open descriptors. The constructor makes a random account, passes
 * it to the script and takes the port from the first line of output. The recorded commands come
 * back through a file in the scratch folder, not through the pipe.
 */
#include "FtpTestServer.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>

namespace {

std::string RandomText(const char* prefix) {
  static std::mt19937_64 generator{std::random_device{}()};
  return prefix + std::to_string(generator() % 100000000);
}

// The first line of the server's output, within the limit.
std::string ReadFirstLine(int fd, std::chrono::milliseconds limit) {
  std::string line;
  // The deadline is fixed once, so output that trickles in without a newline cannot extend the
  // wait.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (line.find('\n') == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // A timeout, a poll error and the end of output all give an empty line, which the constructor
    // turns into port 0.
    if (left.count() <= 0) return {};
    pollfd wait{fd, POLLIN, 0};
    if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) return {};
    char buffer[64];
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count <= 0) return {};
    line.append(buffer, static_cast<size_t>(count));
  }
  return line.substr(0, line.find('\n'));
}

}  // namespace

FtpTestServer::FtpTestServer(std::vector<std::string> options) : user_(RandomText("u")), password_(RandomText("p")) {
  std::vector<CString> arguments{CString(FERRILINK_FTP_SERVER_SCRIPT),
                                 u"--home",
                                 CString(home_.Path().string()),
                                 u"--user",
                                 CString(user_),
                                 u"--password",
                                 CString(password_),
                                 u"--record",
                                 CString(scratch_.Disk("commands").string())};
  for (const std::string& option : options) arguments.emplace_back(option);
  process_ = loom::win::StartProcess(u"/usr/bin/python3", arguments, pipes_);
  if (!process_) {
    ADD_FAILURE() << "the FTP test server did not start";
    // The port stays 0, so Running() is false.
    return;
  }
  const std::string line = ReadFirstLine(pipes_.output, std::chrono::seconds(30));
  port_ = std::atoi(line.c_str());
  if (port_ <= 0) ADD_FAILURE() << "the FTP test server gave no port";
}

FtpTestServer::~FtpTestServer() { Stop(); }

void FtpTestServer::Stop() {
  // The destructor calls this again after an explicit Stop(), so both steps have to bear a repeat.
  pipes_.CloseInput();
  loom::win::TerminateProcess(process_);
}

std::vector<std::string> FtpTestServer::Commands() const {
  std::vector<std::string> words;
  std::ifstream in(scratch_.Disk("commands"));
  for (std::string word; std::getline(in, word);) words.push_back(word);
  return words;
}

int OpenDescriptorCount() {
  // The iterator's own descriptor is counted too, so compare two counts instead of relying on one.
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}
