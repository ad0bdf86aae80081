// A request run off the UI thread whose result is posted to a window that may be gone by then.
// The page keeps one CBackgroundRequest<Result>: Start runs the request on a thread of its own and,
// unless the page closed meanwhile, posts `message` to the window with wParam the start's number;
// the handler takes the result with Take(wParam), which answers nothing for a start that a later
// one superseded (a slower earlier request never overwrites the latest). Close (the destructor
// too) drops what is still running: its result goes nowhere and nothing is posted.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "WinMessages.h"
#include "WinTypes.h"

namespace backgroundrequest {
// The requests of every page still running; tests wait until none is.
std::atomic<int>& Running();
}  // namespace backgroundrequest

template <class Result>
class CBackgroundRequest {
 public:
  CBackgroundRequest() : m_shared(std::make_shared<Shared>()) {}
  ~CBackgroundRequest() { Close(); }
  CBackgroundRequest(const CBackgroundRequest&) = delete;
  CBackgroundRequest& operator=(const CBackgroundRequest&) = delete;

  // Starts the request for the window; answers the start's number, the latest from now on.
  int Start(HWND window, UINT message, std::function<Result()> request) {
    const int number = ++m_latest;
    {
      std::lock_guard lock(m_shared->mutex);
      m_shared->closed = false;
    }
    ++backgroundrequest::Running();
    std::thread([shared = m_shared, window, message, number, request = std::move(request)] {
      Result result = request();
      bool handed = false;
      {
        std::lock_guard lock(shared->mutex);
        if (!shared->closed) {
          shared->ready[number] = std::move(result);
          handed = true;
        }
      }
      if (handed) ::PostMessage(window, message, static_cast<WPARAM>(number), 0);
      --backgroundrequest::Running();
    }).detach();
    return number;
  }

  // The result the message of a start carried: empty when a later start superseded it (or it was
  // taken); the results of earlier starts are dropped with it.
  std::optional<Result> Take(WPARAM wParam) {
    const int number = static_cast<int>(wParam);
    std::optional<Result> result;
    std::lock_guard lock(m_shared->mutex);
    if (auto found = m_shared->ready.find(number); found != m_shared->ready.end() && number == m_latest)
      result = std::move(found->second);
    m_shared->ready.erase(m_shared->ready.begin(), m_shared->ready.upper_bound(number));
    return result;
  }

  // Whether the message of a start answers the latest one.
  bool IsLatest(WPARAM wParam) const { return static_cast<int>(wParam) == m_latest; }

  // The page closes: what is still running delivers nothing.
  void Close() {
    std::lock_guard lock(m_shared->mutex);
    m_shared->closed = true;
    m_shared->ready.clear();
  }

 private:
  // What the threads share with the page; the threads hold it, never the page.
  struct Shared {
    std::mutex mutex;
    std::map<int, Result> ready;
    bool closed = false;
  };
  std::shared_ptr<Shared> m_shared;
  int m_latest = 0;
};
