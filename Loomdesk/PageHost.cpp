#include "PageHost.h"

#include <map>

namespace {

std::map<CString, ToolWindowMaker<IToolWindow>>& ToolWindowMakers() {
  static std::map<CString, ToolWindowMaker<IToolWindow>> makers;
  return makers;
}

}  // namespace

void RegisterToolWindowMaker(const CString& key, ToolWindowMaker<IToolWindow> maker) {
  ToolWindowMakers()[key] = std::move(maker);
}

const ToolWindowMaker<IToolWindow>& ToolWindowMakerOf(const CString& key) { return ToolWindowMakers()[key]; }
