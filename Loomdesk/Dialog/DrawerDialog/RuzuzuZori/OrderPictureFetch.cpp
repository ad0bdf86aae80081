#include "OrderPictureFetch.h"

#include <glog/logging.h>

#include <utility>

#include "AppHelpers.h"
#include "DBWeavFileInfo.h"
#include "FileHelpers.h"
#include "FileTransForHttp.h"
#include "OrderLibrary.h"
#include "WinMessages.h"

namespace {

// "<program>\用户文件\订单\发织单库\<order>\图片文件", without a closing "\".
CString LibraryPictureFolder(const CString& order) { return OrderLibraryFolder(order, kOrderPicturesPart); }

}  // namespace

int COrderPictureFetch::Start(const CDBWeav_FileInfo_VList& files, HWND window, UINT message, const char* who) {
  Stop();
  struct Picture {
    long long id;
    CString key, md5, folder, name;
  };
  std::vector<Picture> pictures;
  for (int i = 0; i < files.GetCount(); ++i) {
    const auto* file = dynamic_cast<const CDBWeav_FileInfo_VData*>(files.GetAtIndex(i));
    if (!file) continue;
    const CString order = OrderOfPicturePath(file->cRelativePath);
    const CString name = file->cRelativePath.Mid(file->cRelativePath.ReverseFind(u'/') + 1);
    // Service texts name the local folder and file: each must stay one part of the path.
    if (!IsSafePathComponent(order) || !IsSafePathComponent(name) || !IsSafePathComponent(file->cFileName)) {
      LOG(WARNING) << who << ": picture " << file->cRelativePath.ToUtf8() << " refused";
      continue;
    }
    pictures.push_back({file->ID, file->cRelativePath, file->cFileMD5, LibraryPictureFolder(order), name});
  }
  {
    std::lock_guard lock(m_lock);
    m_done.clear();
  }
  const int count = static_cast<int>(pictures.size());
  if (count == 0) return 0;
  m_thread = std::jthread([this, window, message, pictures = std::move(pictures)](std::stop_token stop) {
    for (const Picture& picture : pictures) {
      if (stop.stop_requested()) return;
      FileDownloadRecord record;
      record.id = picture.id;
      record.key = picture.key;
      CFileTransForHttp transfer;
      // The download leaves a copy of the same digest alone; a failed file counts as done too.
      record.result = transfer.DownloadFile(picture.folder, {{picture.key, picture.md5}}, nullptr,
                                            {{picture.key, static_cast<int>(picture.id)}});
      if (record.result == 1) record.localPath = picture.folder + u"\\" + picture.name;
      {
        std::lock_guard lock(m_lock);
        m_done.push_back(std::move(record));
      }
      ::PostMessage(window, message, 0, 0);
    }
  });
  return count;
}

void COrderPictureFetch::Stop() {
  if (!m_thread.joinable()) return;
  // The worker never waits on the window's thread (it posts), so a plain join cannot hang.
  m_thread.request_stop();
  m_thread.join();
}

std::vector<FileDownloadRecord> COrderPictureFetch::TakeDone() {
  std::vector<FileDownloadRecord> done;
  std::lock_guard lock(m_lock);
  done.swap(m_done);
  return done;
}
