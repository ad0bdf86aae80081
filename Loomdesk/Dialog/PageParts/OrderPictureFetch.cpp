/*
 * Turns a list of file records into download jobs and hands them to the picture fetch. The checks
 * run on the calling thread, before the worker starts.
 */
#include "OrderPictureFetch.h"

#include <glog/logging.h>

#include <utility>

#include "DBWeavFileInfo.h"
#include "FileHelpers.h"
#include "OrderLibrary.h"

namespace {

// "<program>\用户文件\订单\发织单库\<order>\图片文件", without a closing "\".
CString LibraryPictureFolder(const CString& order) { return OrderLibraryFolder(order, kOrderPicturesPart); }

}  // namespace

int COrderPictureFetch::Start(const CDBWeav_FileInfo_VList& files, HWND window, UINT message, const char* who) {
  std::vector<PictureToFetch> pictures;
  for (int i = 0; i < files.GetCount(); ++i) {
    const auto* file = dynamic_cast<const CDBWeav_FileInfo_VData*>(files.GetAtIndex(i));
    if (!file) continue;
    const CString order = OrderOfPicturePath(file->cRelativePath);
    // Without a slash ReverseFind gives -1, so Mid(0) takes the whole text; "a/b.jpg" gives
    // "b.jpg".
    const CString name = file->cRelativePath.Mid(file->cRelativePath.ReverseFind(u'/') + 1);
    // Service texts name the local folder and file: each must stay one part of the path.
    if (!IsSafePathComponent(order) || !IsSafePathComponent(name) || !IsSafePathComponent(file->cFileName)) {
      LOG(WARNING) << who << ": picture " << file->cRelativePath.ToUtf8() << " refused";
      continue;
    }
    pictures.push_back({file->ID, file->cRelativePath, file->cFileMD5, LibraryPictureFolder(order), name});
  }
  // Called for an empty list too: that still ends the former fetch, clears its results and returns
  // 0.
  return m_fetch.Start(std::move(pictures), window, message);
}
