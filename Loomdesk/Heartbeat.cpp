/*
 * Runs the keep-alive loop on its own thread: wait one interval, read the token, post, and go
 * round again until stopped.
 */
#include "Heartbeat.h"

#include <exception>

#include <glog/logging.h>

CString CHeartbeat::Body(const CString& token) {
  CString body;
  body.Format(u"&t=%s", token);
  return body;
}

void CHeartbeat::Start(Post post, std::function<CString()> token, std::chrono::milliseconds interval) {
  Stop();
  m_thread = std::jthread([this, post = std::move(post), token = std::move(token), interval](std::stop_token stop) {
    for (;;) {
      {
        std::unique_lock lock(m_mutex);
        // The predicate is constantly false, so the wait returns false on a timeout and on a stop
        // alike; stop_requested() tells them apart.
        if (m_wake.wait_for(lock, stop, interval, [] { return false; }) || stop.stop_requested()) return;
      }
      try {
        post(CString("/order/login/heart"), Body(token()));
      } catch (const std::exception& error) {
        LOG(WARNING) << "heart: " << error.what();
      } catch (...) {
        LOG(WARNING) << "heart: request failed";
      }
    }
  });
}

void CHeartbeat::Stop() {
  if (!m_thread.joinable()) return;
  m_thread.request_stop();
  m_thread.join();
}
