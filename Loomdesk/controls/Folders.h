// Folder creation for the dialogs and pages.
#pragma once

#include "CString.h"

// Creates every missing folder along the path, level by level from the top;
// existing folders are left alone. TRUE when the whole path exists afterwards.
BOOL MakeSureDirectoryTree(const CString& strPath);

// "<user base folder>\用户文件\订单\", ending in a backslash.
CString GetUserOrderFolder();
