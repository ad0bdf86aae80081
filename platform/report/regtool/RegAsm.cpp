// The registration program of the report library:
//   RegAsm "<module>" /tlb:"<type library>"      registers the class the type library names
//   RegAsm -u "<module>" /tlb:"<type library>"   removes that registration
// Exit code 0 on success, 1 on any failure (the reason on standard error).
#include <cstdio>
#include <fstream>
#include <string>

#include "ClassRegistry.h"
#include "Path.h"
#include "Profile.h"

namespace {

int Fail(const std::string& reason) {
  std::fprintf(stderr, "RegAsm: %s\n", reason.c_str());
  return 1;
}

bool IsModule(const CString& path) {
  std::ifstream file(ToNativePath(path.str()), std::ios::binary);
  char magic[4] = {};
  return file.read(magic, 4) && magic[0] == 0x7f && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false;
  CString module, typeLibrary;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "-u" || argument == "/u") {
      unregister = true;
    } else if (argument.rfind("/tlb:", 0) == 0) {
      typeLibrary = CString::FromUtf8(argument.substr(5));
    } else if (module.IsEmpty()) {
      module = CString::FromUtf8(argument);
    } else {
      return Fail("unexpected argument " + argument);
    }
  }
  if (module.IsEmpty() || typeLibrary.IsEmpty()) return Fail("usage: RegAsm [-u] <module> /tlb:<type library>");
  char16_t classId[128] = {};
  GetPrivateProfileString(u"Loomreport", u"ClassId", u"", classId, 128, typeLibrary);
  if (classId[0] == 0) return Fail("the type library names no class: " + typeLibrary.ToUtf8());
  if (unregister) {
    return loomreport::WriteClassRecord(classId, {}) ? 0 : Fail("the registration cannot be removed");
  }
  if (!IsModule(module)) return Fail("not a loadable module: " + module.ToUtf8());
  return loomreport::WriteClassRecord(classId, {module, typeLibrary}) ? 0 : Fail("the registration cannot be written");
}
