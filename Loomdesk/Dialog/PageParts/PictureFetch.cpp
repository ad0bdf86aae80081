#include "PictureFetch.h"

#include <utility>

#include "FileTransForHttp.h"
#include "WinMessages.h"

int CPictureFetch::Start(std::vector<PictureToFetch> pictures, HWND window, UINT message) {
  Stop();
  {
    std::lock_guard lock(m_lock);
    m_done.clear();
  }
  const int count = static_cast<int>(pictures.size());
  if (count == 0) return 0;
  m_thread = std::jthread([this, window, message, pictures = std::move(pictures)](std::stop_token stop) {
    for (const PictureToFetch& picture : pictures) {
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

void CPictureFetch::Stop() {
  if (!m_thread.joinable()) return;
  // The worker never waits on the window's thread (it posts), so a plain join cannot hang.
  m_thread.request_stop();
  m_thread.join();
}

std::vector<FileDownloadRecord> CPictureFetch::TakeDone() {
  std::vector<FileDownloadRecord> done;
  std::lock_guard lock(m_lock);
  done.swap(m_done);
  return done;
}
