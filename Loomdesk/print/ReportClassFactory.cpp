#include "ReportClassFactory.h"

#include <dlfcn.h>

#include "ClassRegistry.h"
#include "Path.h"

LrStatus CreateReportObject(const LoomreportHost* host, LoomreportObject** out, CString* reason) {
  const loomreport::ClassRecord record = loomreport::ReadClassRecord(CString(loomreport::kClassId));
  if (record.module.IsEmpty()) {
    if (reason) *reason = u"class not registered";
    return loomreport::kClassNotAvailable;
  }
  // A loaded module stays loaded for the process (its windows and objects live in it); loading
  // the same file again only counts up.
  void* module = dlopen(ToNativePath(record.module.str()).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    if (reason) *reason = CString(u"module cannot be loaded: ") + CString::FromUtf8(dlerror());
    return loomreport::kFail;
  }
  const auto create = reinterpret_cast<LoomreportCreateObjectFn>(dlsym(module, loomreport::kEntryPoint));
  if (!create) {
    if (reason) *reason = u"module has no entry point";
    return loomreport::kFail;
  }
  LoomreportObject* unknown = nullptr;
  LrStatus status = create(loomreport::kClassId, loomreport::kUnknownId, host, &unknown);
  if (status != loomreport::kOk || !unknown) {
    if (reason) *reason = u"the class refused to make its object";
    return status != loomreport::kOk ? status : loomreport::kFail;
  }
  status = loomreport::SlotOf<loomreport::QueryInterfaceFn>(unknown, loomreport::kQueryInterface)(
      unknown, loomreport::kInterfaceId, out);
  loomreport::SlotOf<loomreport::ReleaseFn>(unknown, loomreport::kRelease)(unknown);
  if (status != loomreport::kOk && reason) *reason = u"the object lacks the report interface";
  return status;
}
