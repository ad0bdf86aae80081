// The style main pictures a list names, as the picture fetch takes them. Built on its own: the
// file records' kinds clash with the transfers' in one unity.
#include <glog/logging.h>

#include "DBFileInfo.h"
#include "FileHelpers.h"
#include "OrderLibrary.h"
#include "PictureFetch.h"

std::vector<PictureToFetch> StylePicturesToFetch(CDBFileInfoList& files, const char* what) {
  std::vector<PictureToFetch> pictures;
  for (int i = 0; i < files.GetCount(); ++i) {
    const auto* file = dynamic_cast<const CDBFileInfoData*>(files.GetAtIndex(i));
    if (!file) continue;
    const CString style = StyleOfPicturePath(file->cRelativePath);
    // Service texts name the local folder and file: each must stay one part of the path.
    if (!IsSafePathComponent(style) || !IsSafePathComponent(file->cFileName)) {
      LOG(WARNING) << what << ": picture " << file->cRelativePath.ToUtf8() << " refused";
      continue;
    }
    CString digest = file->cFileMD5;
    digest.MakeLower();
    pictures.push_back({file->ID, file->cRelativePath, digest, StyleLibraryPictureFolder(style), file->cFileName});
  }
  return pictures;
}
