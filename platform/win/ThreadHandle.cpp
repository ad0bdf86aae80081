/*
 * Gives threads handles in the platform's manner. BeginThreadHandle wraps the body so that its
 * return is recorded in a ThreadEnd, WaitForSingleObject waits for that record, and CloseHandle
 * frees the handle object. Thread and handle share the ThreadEnd, so either may go first.
 */
#include "ThreadHandle.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

struct ThreadEnd {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
};

// What a thread handle points to; made by BeginThreadHandle, freed by CloseHandle.
struct ThreadHandleObject {
  static constexpr unsigned kMagic = 0x54485244;  // tells a thread handle from other pointers
  unsigned magic = kMagic;
  std::shared_ptr<ThreadEnd> end = std::make_shared<ThreadEnd>();
  std::thread thread;
};

// Reads the magic through the pointer, so a handle that is not null must point to readable memory.
ThreadHandleObject* ObjectOf(HANDLE handle) {
  auto* object = static_cast<ThreadHandleObject*>(handle);
  return object && object->magic == ThreadHandleObject::kMagic ? object : nullptr;
}

}  // namespace

namespace loom::win {

HANDLE BeginThreadHandle(std::function<void()> body) {
  auto object = std::make_unique<ThreadHandleObject>();
  try {
    // Captures the shared end state and not the object, which CloseHandle may free while the body
    // still runs.
    object->thread = std::thread([end = object->end, body = std::move(body)] {
      body();
      std::lock_guard lock(end->mutex);
      end->done = true;
      end->ended.notify_all();
    });
  } catch (const std::system_error&) {
    return nullptr;
  }
  return object.release();  // owned by the caller until CloseHandle
}

}  // namespace loom::win

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  ThreadHandleObject* object = ObjectOf(handle);
  if (!object) return WAIT_FAILED;
  std::unique_lock lock(object->end->mutex);
  const auto ended = [&] { return object->end->done; };
  // INFINITE needs its own branch: taken as a number it would be a timeout of about 49.7 days.
  if (milliseconds == INFINITE) {
    object->end->ended.wait(lock, ended);
    return WAIT_OBJECT_0;
  }
  return object->end->ended.wait_for(lock, std::chrono::milliseconds(milliseconds), ended) ? WAIT_OBJECT_0
                                                                                           : WAIT_TIMEOUT;
}

BOOL CloseHandle(HANDLE handle) {
  ThreadHandleObject* object = ObjectOf(handle);
  if (!object) return FALSE;
  std::unique_ptr<ThreadHandleObject> owned(object);
  owned->magic = 0;
  bool done = false;
  {
    std::lock_guard lock(owned->end->mutex);
    done = owned->end->done;
  }
  // Destroying a joinable std::thread ends the program, so it is joined or detached first. Once
  // done is set, join waits only for the thread's last steps; otherwise detach keeps CloseHandle
  // from blocking.
  if (owned->thread.joinable()) {
    if (done)
      owned->thread.join();
    else
      owned->thread.detach();
  }
  return TRUE;
}
