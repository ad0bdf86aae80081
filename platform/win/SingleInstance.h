#pragma once
// Guard against a second copy of the same program working on the same data: a named lock plus a
// local socket, through which a later copy asks the running one to come to the front and then ends.

#include <functional>
#include <memory>

#include "CString.h"

namespace loom::win {

class SingleInstanceGuard {
 public:
  // The lock and the socket are named after the application name and the scope, the text that
  // tells copies apart (the program's full path and its data folder, say): a copy of another
  // scope runs alongside. The lock lies in lockFolder, or in the user's runtime (else temporary)
  // folder when it is empty.
  SingleInstanceGuard(const CString& appName, const CString& scope, const CString& lockFolder = CString());
  ~SingleInstanceGuard();
  SingleInstanceGuard(const SingleInstanceGuard&) = delete;
  SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

  // TRUE when this is the first copy: it holds the lock and listens for later copies.
  bool Acquire();
  // Asks the copy that holds the lock to come to the front; TRUE when it got the request.
  bool BringRunningToFront();
  // Called (on the event loop) when a later copy asks this one to come to the front.
  void SetOnActivate(std::function<void()> onActivate);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace loom::win
