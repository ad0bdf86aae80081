#include "ReportClassFactory.h"

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <fstream>

#include "ClassRegistry.h"
#include "Path.h"

namespace {

// Whether the file holds a whole 64-bit ELF module: its headers and every loaded segment lie
// inside the file. The loader maps a cut file without complaint and the process then dies on
// the first page past its end, so a damaged module is refused before it is loaded.
bool IsWholeModule(const CString& path) {
  std::ifstream file(ToNativePath(path.str()), std::ios::binary | std::ios::ate);
  if (!file) return false;
  const auto size = static_cast<uint64_t>(file.tellg());
  Elf64_Ehdr header{};
  file.seekg(0);
  if (size < sizeof header || !file.read(reinterpret_cast<char*>(&header), sizeof header)) return false;
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return false;
  const auto fits = [size](uint64_t offset, uint64_t length) { return offset <= size && length <= size - offset; };
  if (header.e_phentsize != sizeof(Elf64_Phdr) ||
      !fits(header.e_phoff, uint64_t{header.e_phnum} * sizeof(Elf64_Phdr)) ||
      !fits(header.e_shoff, uint64_t{header.e_shnum} * header.e_shentsize))
    return false;
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment{};
    file.seekg(static_cast<std::streamoff>(header.e_phoff + i * sizeof segment));
    if (!file.read(reinterpret_cast<char*>(&segment), sizeof segment)) return false;
    if (segment.p_type == PT_LOAD && !fits(segment.p_offset, segment.p_filesz)) return false;
  }
  return true;
}

}  // namespace

LrStatus CreateReportObject(const LoomreportHost* host, LoomreportObject** out, CString* reason) {
  const loomreport::ClassRecord record = loomreport::ReadClassRecord(CString(loomreport::kClassId));
  if (record.module.IsEmpty()) {
    if (reason) *reason = u"class not registered";
    return loomreport::kClassNotAvailable;
  }
  if (!IsWholeModule(record.module)) {
    if (reason) *reason = CString(u"module damaged: ") + record.module;
    return loomreport::kFail;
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
