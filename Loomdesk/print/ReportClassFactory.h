// Makes the report library's report object as the system's class factory would: the module
// named by the class's registration record is loaded and its entry point asked for the
// object. Not registered, a damaged module and a registration made later are all real here.
#pragma once

#include "CString.h"
#include "LoomreportAbi.h"

// kOk with *out set, else the failure and its reason.
LrStatus CreateReportObject(const LoomreportHost* host, LoomreportObject** out, CString* reason);
