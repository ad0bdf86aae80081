// Style pictures and machine files to and from object storage, kept apart from the file records
// (the transfer layer names the file kinds in its own way).
#pragma once

#include "CString.h"

// Fetches the object into the folder unless the local copy there has the digest (letter case
// ignored; an empty digest always fetches). TRUE when the copy is there.
BOOL FetchStylePicture(const CString& folder, const CString& key, const CString& md5);
// Uploads one picture as a picture of the style; TRUE when it was stored.
BOOL UploadStylePicture(const CString& styleNo, const CString& path, const CString& name);
// Uploads one machine file of the style; TRUE when it was stored.
BOOL UploadStyleMachineFile(const CString& styleNo, const CString& path, const CString& name);
