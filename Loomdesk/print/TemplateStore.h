// Where the installation keeps its print templates: the order module's folder of the data root
// ("<data root>\运行库\订单模块", the program's folder in an installation, where the build puts the
// shipped templates too) and its "Rpts" folder with one sub-folder per printing module. The
// template library fills the store and the bill manager lists it.
#pragma once

#include "CString.h"

// "<data root>\运行库\订单模块"; empty for an empty root.
CString OrderModuleFolder(const CString& dataRoot);
// "<data root>\运行库\订单模块\Rpts"; empty for an empty root.
CString TemplateStoreRoot(const CString& dataRoot);
