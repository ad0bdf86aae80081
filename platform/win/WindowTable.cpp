/*
 * Maps numeric handles to message targets and per-window properties, and builds the platform-named
 * window functions on that map. The free functions forward to one shared table, which locks its
 * mutex for a single operation at a time. The lock is released before a target or an enumeration
 * callback is called, so those may call back in here.
 */
#include "WindowTable.h"

#include <map>
#include <mutex>

#include "Timers.h"

namespace {

struct WindowEntry {
  IWindowTarget* target = nullptr;  // not owned
  std::map<std::u16string, HANDLE> props;
};

// One table for the process: the window layer's registry of handles.
class WindowTable {
 public:
  static WindowTable& Instance() {
    static WindowTable table;
    return table;
  }

  // The counter moves before it is used, so the first handle is 0x10004 and the next 0x10008.
  HWND Add(IWindowTarget* target) {
    std::lock_guard lock(mutex_);
    next_ += 4;
    HWND h = HandleFromValue<HWND>(next_);
    entries_[next_].target = target;
    return h;
  }
  void Remove(HWND h) {
    std::lock_guard lock(mutex_);
    entries_.erase(HandleValue(h));
  }
  // Properties stay with the handle when its target changes; an unknown handle is ignored, not
  // added.
  void Retarget(HWND h, IWindowTarget* target) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(HandleValue(h));
    if (it != entries_.end()) it->second.target = target;
  }
  IWindowTarget* Lookup(HWND h) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(HandleValue(h));
    return it == entries_.end() ? nullptr : it->second.target;
  }
  // The map iterates by ascending value and next_ only grows, which is what gives creation order.
  std::vector<HWND> All() {
    std::lock_guard lock(mutex_);
    std::vector<HWND> out;
    out.reserve(entries_.size());
    for (auto& [value, entry] : entries_) out.push_back(HandleFromValue<HWND>(value));
    return out;
  }
  bool SetProp(HWND h, std::u16string name, HANDLE data) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(HandleValue(h));
    if (it == entries_.end()) return false;
    it->second.props[std::move(name)] = data;
    return true;
  }
  // Null can mean an unknown window, an unknown name or a stored null. The value is copied out
  // before the erase, which invalidates p.
  HANDLE GetProp(HWND h, const std::u16string& name, bool remove) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(HandleValue(h));
    if (it == entries_.end()) return nullptr;
    auto p = it->second.props.find(name);
    if (p == it->second.props.end()) return nullptr;
    HANDLE data = p->second;
    if (remove) it->second.props.erase(p);
    return data;
  }

 private:
  // Not recursive: a method holding it must not call another locking method of this table.
  std::mutex mutex_;
  // Handles start high and step by 4, like the platform's, so they never look
  // like small integers or special insert-after values.
  std::uintptr_t next_ = 0x10000;
  std::map<std::uintptr_t, WindowEntry> entries_;
};

}  // namespace

namespace loom::win {

HWND RegisterWindowTarget(IWindowTarget* target) { return WindowTable::Instance().Add(target); }

void UnregisterWindowTarget(HWND hWnd) {
  KillWindowTimers(hWnd);
  WindowTable::Instance().Remove(hWnd);
}

void RetargetWindow(HWND hWnd, IWindowTarget* target) { WindowTable::Instance().Retarget(hWnd, target); }

IWindowTarget* LookupWindowTarget(HWND hWnd) {
  if (!hWnd) return nullptr;
  return WindowTable::Instance().Lookup(hWnd);
}

std::vector<HWND> AllWindowHandles() { return WindowTable::Instance().All(); }

}  // namespace loom::win

// A handle whose target is null also counts as no window, even while its entry exists.
BOOL IsWindow(HWND hWnd) { return loom::win::LookupWindowTarget(hWnd) != nullptr; }

BOOL SetProp(HWND hWnd, const char16_t* name, HANDLE data) {
  if (!name) return FALSE;
  return WindowTable::Instance().SetProp(hWnd, name, data) ? TRUE : FALSE;
}

HANDLE GetProp(HWND hWnd, const char16_t* name) {
  if (!name) return nullptr;
  return WindowTable::Instance().GetProp(hWnd, name, false);
}

HANDLE RemoveProp(HWND hWnd, const char16_t* name) {
  if (!name) return nullptr;
  return WindowTable::Instance().GetProp(hWnd, name, true);
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  // Walks a snapshot, so proc may add or remove windows. The fresh lookup skips handles removed
  // meanwhile; windows added during the walk are not visited.
  for (HWND h : loom::win::AllWindowHandles()) {
    IWindowTarget* target = loom::win::LookupWindowTarget(h);
    if (!target || !target->IsTopLevelTarget()) continue;
    if (!proc(h, lParam)) break;
  }
  return TRUE;
}
