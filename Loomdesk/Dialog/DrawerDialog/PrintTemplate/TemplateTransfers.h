// The library's transfers through the object-storage client, one client object per file. Kept
// apart from the file records, whose kinds enum shares its name with the storage client's.
#pragma once

#include "CString.h"
#include "WinTypes.h"

namespace printtemplate {

// The new template's id; 0 or less when nothing was stored (the client has shown its tip).
long long UploadTemplate(const CString& path, const CString& module, int bPublic, const CString& remark);
// The number of pictures stored for the template; 0 or less on failure.
int UploadPreview(long long templateId, const CString& path, const CString& module, int bPublic);
// Fetches the key into the folder (created when missing); true when it arrived.
bool DownloadObject(const CString& folder, const CString& key, HWND window, long long id);

}  // namespace printtemplate
