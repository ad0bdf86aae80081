/*
 * Holds the library's one module state and hands out its address.
 */
#include "FerrilinkResources.h"

#include "ModuleState.h"

namespace {
AFX_MODULE_STATE g_moduleState{"Ferrilink_u"};
}  // namespace

AFX_MODULE_STATE* FerrilinkModuleState() { return &g_moduleState; }
