#pragma once
// Program names as the service and the settings files give them ("Loomdesk.exe") and as they are
// installed here.

#include "CString.h"

// "Loomdesk.exe" is installed as "Loomdesk"; other names stay as they are.
CString InstalledProgramName(const CString& name);
