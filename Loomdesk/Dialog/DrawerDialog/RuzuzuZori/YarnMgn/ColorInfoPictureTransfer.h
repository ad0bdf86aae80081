// A colour number's and an accessory's pictures to and from object storage (kept apart from the file records,
// whose file kinds the transfer layer names in its own way).
#pragma once

#include "CString.h"

// Files the picture at path under the colour number; TRUE when the service took it.
BOOL UploadColorInfoPicture(const CString& colorName, int kind, const CString& path);
// Fetches the object into folder unless the local copy has that digest; TRUE when the file is there.
BOOL DownloadColorInfoPicture(const CString& folder, const CString& key, const CString& md5);
// Files the picture at path under the accessory number as kind 61; the transfer's result (0
// refused, -1 without an upload policy).
int UploadAccessoryPictureFile(const CString& number, const CString& path);
