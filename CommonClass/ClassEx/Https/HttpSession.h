// The session values that every request carries, and the hooks through which
// the window layer takes part in a request. The application fills the values
// at login and at a silent re-login; request threads read a copy.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "CString.h"

struct CHttpSessionValues {
  CString strToken;           // `t`
  CString strFactoryCode;     // `cUCode` (upper-cased in the URL)
  CString strLocalIp;         // `ip`
  CString strLocalMac;        // `mac`
  CString strUserId;          // `cMaker`: the current user's cUserID
  CString strUserName;        // the current user's cUserName, the maker records carry (no query key)
  CString strProgramVersion;  // `vv`
};

CHttpSessionValues GetHttpSessionValues();
void SetHttpSessionValues(const CHttpSessionValues& values);
// A new token, as a re-login gives it; the other values stay.
void SetHttpSessionToken(const CString& token);
// Goes up with every change of the token and every renewed session, so a
// request can tell whether the session changed after it was sent.
std::uint64_t GetHttpSessionGeneration();
void AdvanceHttpSessionGeneration();

// The service environment from ConfigSvr.ini ("LOCAL", "TEST", "UPDATE" or
// production). The application writes it at start-up, tests between requests;
// request and heartbeat threads read it while building a URL, so every read
// and write takes its lock and a reader gets a copy.
class CServerEnvironment {
 public:
  CServerEnvironment& operator=(const CString& value);
  CString Get() const;
  operator CString() const { return Get(); }
  void Empty() { *this = CString(); }
  // Goes up with every assignment.
  std::uint64_t Version() const { return m_version.load(); }

 private:
  mutable std::mutex m_mutex;
  CString m_value;
  std::atomic<std::uint64_t> m_version{0};
};
extern CServerEnvironment g_serverEnvironment;

// Set to 1 by the main window's session-expired handler after a successful
// silent re-login; the request that sent the message takes and clears it.
extern std::atomic<int> g_bSessionRenewed;

// Runs one transfer. The window layer installs a runner that, on the UI
// thread, runs the transfer on a worker and waits in a local event loop;
// without one the transfer runs on the calling thread. The runner must call
// the transfer exactly once and return when it is done.
using HttpTransferRunner = std::function<void(const std::function<void()>& transfer)>;
void SetHttpTransferRunner(HttpTransferRunner runner);
// Runs the transfer through the runner, or directly.
void RunHttpTransfer(const std::function<void()>& transfer);

// Sends UM_SESSION_EXPIRED (wParam 0, lParam 0) to the main window and
// returns when it was handled (or given up). Installed by the window layer;
// without it a 401 is logged and the request fails.
using HttpSessionExpiredSender = std::function<void()>;
void SetHttpSessionExpiredSender(HttpSessionExpiredSender sender);
HttpSessionExpiredSender GetHttpSessionExpiredSender();
