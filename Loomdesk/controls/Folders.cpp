#include "Folders.h"

#include "FileHelpers.h"

BOOL MakeSureDirectoryTree(const CString& strPath) { return CreateDirectoryTree(strPath); }
