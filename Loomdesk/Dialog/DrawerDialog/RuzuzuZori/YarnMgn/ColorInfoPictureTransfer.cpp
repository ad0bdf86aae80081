/*
 * Wraps single-file picture transfers, each with its own transfer object. Uploads send the file
 * under its bare name. The colour calls reduce the result to TRUE above 0, while the accessory
 * call passes the number on.
 */
#include "ColorInfoPictureTransfer.h"

#include "FileHelpers.h"
#include "FileTransForHttp.h"

BOOL UploadColorInfoPicture(const CString& colorName, int kind, const CString& path) {
  CFileTransForHttp transfer;
  return transfer.UploadYarnPicture(colorName, kind, {{path, GetFileNameFromPath(path)}}) > 0;
}

BOOL DownloadColorInfoPicture(const CString& folder, const CString& key, const CString& md5) {
  CFileTransForHttp transfer;
  return transfer.DownloadFile(folder, {{key, md5}}, nullptr, {}) > 0;
}

int UploadAccessoryPictureFile(const CString& number, const CString& path) {
  CFileTransForHttp transfer;
  return transfer.UploadAccessoryPicture(number, FileFuliao_Picture, {{path, GetFileNameFromPath(path)}});
}
