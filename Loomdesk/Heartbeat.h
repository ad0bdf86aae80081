#pragma once
// The keep-alive thread: POSTs "/order/login/heart" with the body "&t=" + the session token
// every interval (the first one interval after the start) and ignores the result.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "CString.h"

class CHeartbeat {
 public:
  // Sends one request (path, body); what it answers is ignored.
  using Post = std::function<void(const CString& path, const CString& body)>;

  CHeartbeat() = default;
  ~CHeartbeat() { Stop(); }
  CHeartbeat(const CHeartbeat&) = delete;
  CHeartbeat& operator=(const CHeartbeat&) = delete;

  static constexpr std::chrono::milliseconds kInterval{120000};

  // The token is read at each beat (it changes at a silent re-login).
  void Start(Post post, std::function<CString()> token, std::chrono::milliseconds interval = kInterval);
  // Ends the thread at exit; a beat in flight is finished first.
  void Stop();
  bool IsRunning() const { return m_thread.joinable(); }

  static CString Body(const CString& token);

 private:
  std::jthread m_thread;
  std::mutex m_mutex;
  std::condition_variable_any m_wake;
};
