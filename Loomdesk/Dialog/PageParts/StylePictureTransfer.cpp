/*
 * Runs each transfer as a one-entry batch on its own transfer object and reduces the returned
 * number to TRUE or FALSE.
 */
#include "StylePictureTransfer.h"

#include "FileTransForHttp.h"

BOOL FetchStylePicture(const CString& folder, const CString& key, const CString& md5) {
  // Works on a lower-case copy, so the spelling of the digest's letters makes no difference.
  CString digest = md5;
  digest.MakeLower();
  CFileTransForHttp transfer;
  return transfer.DownloadFile(folder, {{key, digest}}, nullptr, {}) == 1;
}

BOOL UploadStylePicture(const CString& styleNo, const CString& path, const CString& name) {
  CFileTransForHttp transfer;
  return transfer.UploadStyleFiles(styleNo, FileStyle_Picture, {{path, name}}) > 0;
}

BOOL UploadStyleMachineFile(const CString& styleNo, const CString& path, const CString& name) {
  CFileTransForHttp transfer;
  return transfer.UploadStyleFiles(styleNo, FileStyle_MAC, {{path, name}}) > 0;
}
