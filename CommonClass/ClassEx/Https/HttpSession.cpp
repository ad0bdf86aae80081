/*
 * Keeps the process-wide session state that request threads share. Session values and hooks each
 * have their own mutex and are handed out as copies, while the generation is an atomic counter
 * read without a lock. Setting values or a token stores them first and then advances the
 * generation, and a transfer goes through the installed runner or runs directly.
 */
#include "HttpSession.h"

#include <memory>
#include <mutex>

CServerEnvironment g_serverEnvironment;
std::atomic<int> g_bSessionRenewed{0};

CServerEnvironment& CServerEnvironment::operator=(const CString& value) {
  std::lock_guard lock(m_mutex);
  m_value = value;
  ++m_version;
  return *this;
}

CString CServerEnvironment::Get() const {
  std::lock_guard lock(m_mutex);
  return m_value;
}

namespace {
std::mutex g_sessionMutex;
// Built on first use; callers hold g_sessionMutex for as long as they use the reference.
CHttpSessionValues& Values() {
  static CHttpSessionValues values;
  return values;
}
std::atomic<std::uint64_t> g_generation{0};

std::mutex g_hookMutex;
std::shared_ptr<const HttpTransferRunner> g_runner;
std::atomic<bool> g_hasRunner{false};  // g_runner is set: read without the lock on every transfer
HttpSessionExpiredSender g_sessionExpiredSender;
}  // namespace

CHttpSessionValues GetHttpSessionValues() {
  std::lock_guard lock(g_sessionMutex);
  return Values();
}

void SetHttpSessionValues(const CHttpSessionValues& values) {
  {
    std::lock_guard lock(g_sessionMutex);
    Values() = values;
  }
  // Advanced after the values are stored: a thread that reads the new generation and then the
  // values cannot get the old ones.
  AdvanceHttpSessionGeneration();
}

void SetHttpSessionToken(const CString& token) {
  {
    std::lock_guard lock(g_sessionMutex);
    Values().strToken = token;
  }
  AdvanceHttpSessionGeneration();
}

std::uint64_t GetHttpSessionGeneration() { return g_generation.load(); }

void AdvanceHttpSessionGeneration() { ++g_generation; }

void SetHttpTransferRunner(HttpTransferRunner runner) {
  std::lock_guard lock(g_hookMutex);
  g_runner = runner ? std::make_shared<const HttpTransferRunner>(std::move(runner)) : nullptr;
  g_hasRunner = g_runner != nullptr;
}

void RunHttpTransfer(const std::function<void()>& transfer) {
  // Spares the lock when no runner is installed.
  if (!g_hasRunner.load()) {
    transfer();
    return;
  }
  std::shared_ptr<const HttpTransferRunner> runner;
  {
    std::lock_guard lock(g_hookMutex);
    // The shared copy keeps the runner alive if another thread replaces it, and lets the transfer
    // run without holding the lock.
    runner = g_runner;
  }
  // The runner may have been removed between the flag check and the lock, so null is possible
  // here.
  if (runner)
    (*runner)(transfer);
  else
    transfer();
}

void SetHttpSessionExpiredSender(HttpSessionExpiredSender sender) {
  std::lock_guard lock(g_hookMutex);
  g_sessionExpiredSender = std::move(sender);
}

HttpSessionExpiredSender GetHttpSessionExpiredSender() {
  std::lock_guard lock(g_hookMutex);
  return g_sessionExpiredSender;
}
