// The openers of the import dialogs, one per dialog, for the pages that offer 导入.
#pragma once

#include "WinTypes.h"

// 色号管理's 导入: the colour import with no parent, run modally; TRUE when the page reloads its
// colour list (the dialog's changed flag).
BOOL OpenColourImport();
// The finished-goods document page's 导入 (stock-in kind).
void OpenStockImport();
// 出入库登记's 导入.
void OpenYarnImport();
