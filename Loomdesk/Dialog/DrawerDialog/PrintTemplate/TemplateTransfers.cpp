/*
 * Passes single files to the storage client, creating a new client for each call so that no state
 * carries over between transfers. Uploads send the path together with its bare file name.
 */
#include "TemplateTransfers.h"

#include "FileHelpers.h"
#include "FileTransForHttp.h"

namespace printtemplate {

long long UploadTemplate(const CString& path, const CString& module, int bPublic, const CString& remark) {
  CFileTransForHttp transfer;
  return transfer.UploadTemplateFile(FileTemplate_Repx, {{path, GetFileNameFromPath(path)}}, module, bPublic, remark);
}

int UploadPreview(long long templateId, const CString& path, const CString& module, int bPublic) {
  CFileTransForHttp transfer;
  return transfer.UploadTemplatePicture(FileTemplate_Picture, templateId, {{path, GetFileNameFromPath(path)}}, module,
                                        bPublic, CString());
}

// An empty folder, the mark of an unusable module, is refused before anything is created on disk
// or requested.
bool DownloadObject(const CString& folder, const CString& key, HWND window, long long id) {
  if (folder.IsEmpty()) return false;
  CreateDirectoryTree(folder);
  CFileTransForHttp transfer;
  return transfer.DownloadFile(folder, {{key, CString()}}, window, {{key, id}}) != 0;
}

}  // namespace printtemplate
