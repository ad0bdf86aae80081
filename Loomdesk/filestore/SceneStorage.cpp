/*
 * Builds the object key of a scene archive, and cuts a storage URL back to its key by matching the
 * base URL exactly, case included.
 */
#include "SceneStorage.h"

#include "FileHelpers.h"
#include "FileTransForHttp.h"

// The extension is added before the check, so the complete file name is what gets tested.
CString GetSceneStoragePath(const CString& factoryCode, const CString& sceneName) {
  const CString file = sceneName + u".rar";
  if (factoryCode.IsEmpty() || sceneName.IsEmpty() || !IsSafePathComponent(file)) return {};
  const CFileTransForHttp layout;
  return layout.GetRootFolder() + u"/" + layout.GetEnvFolder() + u"/" + factoryCode + u"/SceneStyle/" + file;
}

CString SceneStorageKeyOf(const CString& ossPath, const CString& storageBaseUrl) {
  if (!storageBaseUrl.IsEmpty() && ossPath.Left(storageBaseUrl.GetLength()) == storageBaseUrl)
    return ossPath.Mid(storageBaseUrl.GetLength());
  return ossPath;
}
