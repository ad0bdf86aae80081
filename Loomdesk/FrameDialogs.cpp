/*
 * Keeps one runner per command id; registering again replaces it in place, and a pointer from
 * FrameDialogOf is valid until that command is removed.
 */
#include "FrameDialogs.h"

#include <map>

namespace {
std::map<UINT, FrameDialogRunner>& Runners() {
  static std::map<UINT, FrameDialogRunner> runners;
  return runners;
}
}  // namespace

void RegisterFrameDialog(UINT command, FrameDialogRunner runner) {
  if (runner)
    Runners()[command] = std::move(runner);
  else
    Runners().erase(command);
}

const FrameDialogRunner* FrameDialogOf(UINT command) {
  const auto found = Runners().find(command);
  return found == Runners().end() ? nullptr : &found->second;
}
