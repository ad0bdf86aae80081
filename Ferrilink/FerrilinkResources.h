// The library's module state: while it is current, its own dialog templates are found first.
#pragma once

struct AFX_MODULE_STATE;

AFX_MODULE_STATE* FerrilinkModuleState();
