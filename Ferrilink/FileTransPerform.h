#pragma once
// The perform dispatcher: the launcher of the handle's operation checks its inputs, resolves the
// remote folders, builds the worker's record and starts one detached worker thread.

#include <atomic>

#include "FileTransHandle.h"

// 1 when a worker was started, else a result code.
int FileTransPerformOp(FileTransHandle& handle);

// Whether a network interface is up and running, loopback aside.
bool NetworkIsAlive();

namespace ferrilink {

// What the test program replaces: the network query, the pause before a reconnection, the FTP
// client's read time-out, and a recorder that receives each record instead of a worker (the
// record is freed afterwards).
struct PerformHooks {
  int (*networkQuery)() = nullptr;
  std::atomic<int> retryPauseMs{3000};
  std::atomic<int> readTimeoutMs{30000};
  void (*recorder)(int operation, const void* record) = nullptr;
};
PerformHooks& Hooks();

}  // namespace ferrilink
