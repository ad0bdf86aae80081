// The lines the program logs, kept for tests that look at the requests the request layer made
// (each request's line holds its method, address and body).
#pragma once

#include <glog/logging.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

// The path of a logged request line ("HTTP GET https://127.0.0.1:8000/order/...?..."), without
// the query; empty for a line of no request to loopback.
inline std::string RequestPathOf(const std::string& line) {
  const auto host = line.find("https://127.0.0.1:");
  if (host == std::string::npos) return {};
  const auto path = line.find('/', host + 18);
  if (path == std::string::npos) return {};
  return line.substr(path, line.find_first_of("? ", path) - path);
}

class RequestLogSink : public google::LogSink {
 public:
  using google::LogSink::send;
  void send(google::LogSeverity, const char*, const char*, int, const google::LogMessageTime&, const char* message,
            size_t length) override {
    std::lock_guard lock(m_mutex);
    m_lines.emplace_back(message, length);
  }
  int Count(const std::string& path) {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(
        m_lines.begin(), m_lines.end(), [&](const std::string& line) { return line.find(path) != std::string::npos; }));
  }
  // The lines naming the text, oldest first.
  std::vector<std::string> Lines(const std::string& text) {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> lines;
    for (const auto& line : m_lines)
      if (line.find(text) != std::string::npos) lines.push_back(line);
    return lines;
  }
  // The newest line naming the text; empty when none does.
  std::string Last(const std::string& text) {
    std::lock_guard lock(m_mutex);
    const auto line = std::find_if(m_lines.rbegin(), m_lines.rend(),
                                   [&](const std::string& l) { return l.find(text) != std::string::npos; });
    return line == m_lines.rend() ? std::string() : *line;
  }
  void Clear() {
    std::lock_guard lock(m_mutex);
    m_lines.clear();
  }

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_lines;
};

// A sink that listens, with every level logged, while it lives.
class ScopedRequestLog : public RequestLogSink {
 public:
  ScopedRequestLog() : m_level(FLAGS_minloglevel) {
    FLAGS_minloglevel = 0;
    google::AddLogSink(this);
  }
  ~ScopedRequestLog() override {
    google::RemoveLogSink(this);
    FLAGS_minloglevel = m_level;
  }
  ScopedRequestLog(const ScopedRequestLog&) = delete;
  ScopedRequestLog& operator=(const ScopedRequestLog&) = delete;

 private:
  int m_level;
};
