// Where a navigation scene's table-style archive is kept in object storage.
#pragma once

#include "CString.h"

// The object key of the scene's archive under the factory's storage folder,
// "<root>/<environment>/<factory>/SceneStyle/<name>.rar" of the storage key layout; empty for
// an empty factory or a name that cannot stand as a file name.
CString GetSceneStoragePath(const CString& factoryCode, const CString& sceneName);

// The scene's storage URL (cOssPath) less the storage base URL: the object's key. A URL of
// another base is given back as it is.
CString SceneStorageKeyOf(const CString& ossPath, const CString& storageBaseUrl);
