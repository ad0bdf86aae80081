/*
 * Stores a class's module path and type library path as two values in a section named after the
 * class id. Reading and writing open the key through the same helper, so both look in the same
 * place.
 */
#include "ClassRegistry.h"

#include "Registry.h"

namespace loomreport {
namespace {

loom::win::RegistryProfile ClassesKey() {
  loom::win::RegistryProfile profile;
  profile.SetRegistryKey(u"Classes");
  profile.SetRegistryBase(CString());
  return profile;
}

CString SectionOf(const CString& classId) { return CString(u"CLSID\\") + classId; }

}  // namespace

ClassRecord ReadClassRecord(const CString& classId) {
  const auto profile = ClassesKey();
  return {profile.GetProfileString(SectionOf(classId), u"InprocServer32"),
          profile.GetProfileString(SectionOf(classId), u"TypeLib")};
}

// Without a module the type library is blanked too, so no stale path stays behind. If the first
// write fails, the second is not tried.
BOOL WriteClassRecord(const CString& classId, const ClassRecord& record) {
  const auto profile = ClassesKey();
  return profile.WriteProfileString(SectionOf(classId), u"InprocServer32", record.module) &&
         profile.WriteProfileString(SectionOf(classId), u"TypeLib",
                                    record.module.IsEmpty() ? CString() : record.typeLibrary);
}

}  // namespace loomreport
