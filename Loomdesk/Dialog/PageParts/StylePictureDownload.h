// One style picture from object storage into its local folder (kept apart from the style
// records, whose file kinds the transfer layer names in its own way).
#pragma once

#include "CString.h"
#include "WinTypes.h"

// Fetches the object unless the local copy has that digest; the window is told of the file.
// 1 when the file is there.
int DownloadStylePicture(const CString& folder, const CString& key, const CString& md5, HWND window, int styleId);
