// The per-user class registration record of the report library: which module serves the class
// id and which type library describes it. Kept with the registry stand-in (key "Classes",
// section "CLSID\<class id>") under $XDG_CONFIG_HOME, so a test keeps it in its own folder.
#pragma once

#include "CString.h"

namespace loomreport {

struct ClassRecord {
  CString module;       // full path of the module; empty when the class is not registered
  CString typeLibrary;  // full path of its type library
};

ClassRecord ReadClassRecord(const CString& classId);
// Writes the record; an empty module removes the registration. FALSE when it cannot be written.
BOOL WriteClassRecord(const CString& classId, const ClassRecord& record);

}  // namespace loomreport
