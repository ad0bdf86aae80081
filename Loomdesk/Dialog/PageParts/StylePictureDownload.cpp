/*
 * Hands one object key to the transfer layer, paired once with its digest and once with its style
 * id.
 */
#include "StylePictureDownload.h"

#include "FileTransForHttp.h"

int DownloadStylePicture(const CString& folder, const CString& key, const CString& md5, HWND window, int styleId) {
  CFileTransForHttp transfer;
  return transfer.DownloadFile(folder, {{key, md5}}, window, {{key, styleId}});
}
