/*
 * Keeps two process-wide registries: tool-window makers by text key and area-window openers by
 * request type. Registering again under a key replaces what was there, and looking up an opener
 * that is missing is logged and answered with -1.
 */
#include "PageHost.h"

#include <glog/logging.h>

#include <map>

namespace {

std::map<CString, ToolWindowMaker<IToolWindow>>& ToolWindowMakers() {
  static std::map<CString, ToolWindowMaker<IToolWindow>> makers;
  return makers;
}

std::map<std::type_index, AreaWindowOpener>& AreaWindowOpeners() {
  static std::map<std::type_index, AreaWindowOpener> openers;
  return openers;
}

}  // namespace

void RegisterToolWindowMaker(const CString& key, ToolWindowMaker<IToolWindow> maker) {
  ToolWindowMakers()[key] = std::move(maker);
}

// An unknown key gets an empty maker inserted here; map nodes never move, so a reference taken
// early sees a maker registered later.
const ToolWindowMaker<IToolWindow>& ToolWindowMakerOf(const CString& key) { return ToolWindowMakers()[key]; }

void RegisterAreaWindowOpener(std::type_index request, AreaWindowOpener opener) {
  if (opener) {
    AreaWindowOpeners()[request] = std::move(opener);
  } else {
    AreaWindowOpeners().erase(request);
  }
}

INT_PTR OpenAreaWindowOf(std::type_index request, const char* name, CWnd* parent, void* data) {
  const auto found = AreaWindowOpeners().find(request);
  if (found == AreaWindowOpeners().end()) {
    LOG(ERROR) << "no area registered the window: " << name;
    return -1;
  }
  return found->second(parent, data);
}
