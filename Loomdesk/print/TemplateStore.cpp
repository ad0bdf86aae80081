/*
 * Builds both paths by joining text alone; no folder is created or looked for.
 */
#include "TemplateStore.h"

CString OrderModuleFolder(const CString& dataRoot) {
  return dataRoot.IsEmpty() ? CString() : dataRoot + u"\\运行库\\订单模块";
}

CString TemplateStoreRoot(const CString& dataRoot) {
  return dataRoot.IsEmpty() ? CString() : OrderModuleFolder(dataRoot) + u"\\Rpts";
}
