#include "PageHost.h"

#include <map>

namespace {

std::map<CString, ToolWindowMaker<IToolWindow>>& Makers() {
  static std::map<CString, ToolWindowMaker<IToolWindow>> makers;
  return makers;
}

}  // namespace

void RegisterToolWindowMaker(const CString& key, ToolWindowMaker<IToolWindow> maker) {
  Makers()[key] = std::move(maker);
}

const ToolWindowMaker<IToolWindow>& ToolWindowMakerOf(const CString& key) { return Makers()[key]; }
