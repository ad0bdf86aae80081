/*
 * Parses a layout id as hexadecimal, returns the number itself as the handle, and keeps the last
 * activated one in an atomic that the name query prints back.
 */
#include "KeyboardLayout.h"

#include <glog/logging.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace {

std::atomic<unsigned long> g_activeLayout{0x00000804};
std::atomic<int> g_activations{0};

}  // namespace

HKL LoadKeyboardLayout(const CString& layoutId, UINT flags) {
  CString trimmed = layoutId;
  const std::string text = trimmed.Trim().ToUtf8();
  if (text.empty()) return nullptr;
  char* end = nullptr;
  const unsigned long id = std::strtoul(text.c_str(), &end, 16);
  // The whole text must parse, so "0409x" is refused; zero is refused too, as its handle would
  // equal null.
  if (!end || *end != '\0' || id == 0) return nullptr;
  if (flags & KLF_ACTIVATE) {
    g_activeLayout = id;
    ++g_activations;
    LOG(INFO) << "keyboard layout " << text << " activated for the process";
  }
  return reinterpret_cast<HKL>(static_cast<std::uintptr_t>(id));
}

BOOL GetKeyboardLayoutName(CString& name) {
  name.Format(u"%08lX", g_activeLayout.load());
  return TRUE;
}

int KeyboardLayoutActivations() { return g_activations.load(); }
