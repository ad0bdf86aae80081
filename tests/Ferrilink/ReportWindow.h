#pragma once
// The caller's window of the transfer tests: it copies every worker report during the message,
// as a receiver must, and the tests compare the sequences of messages and statuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "FerrilinkApi.h"
#include "WaitUntil.h"
#include "WinTestSupport.h"

using loom::win::testing::RecordingTarget;

struct Message {
  UINT message = 0;
  int status = -1;
  std::string text;
  int tag = 0;
  int64_t size = 0;
  int count = 0;
  std::vector<std::string> names;  // listing entries or the downloaded paths
  std::vector<int64_t> times;      // object-storage listing entries
  std::vector<int> folders;
  std::vector<FtpListEntry> entries;  // FTP listing entries as the caller reads them
};

// The caller's window: it copies every report during the message.
class ReportWindow {
 public:
  // Listings carry OssListEntry records in object-storage mode, FtpListEntry records else.
  explicit ReportWindow(bool objectStorage = false) {
    target_.handler = [this, objectStorage](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message == FERRILINK_UM_PROGRESS || !lParam) return 0;
      const auto* report = reinterpret_cast<const FileTransReport*>(lParam);
      Message copy{message, report->nStatus, {}, report->nCallerTag, report->nSize, report->nCount, {}, {}, {}, {}};
      if (message == FERRILINK_UM_LIST && report->pData && objectStorage)
        for (int i = 0; i < report->nCount; ++i) {
          const OssListEntry& entry = static_cast<const OssListEntry*>(report->pData)[i];
          copy.names.push_back(entry.szName);
          copy.times.push_back(entry.tModified);
          copy.folders.push_back(entry.bFolder);
        }
      else if (message == FERRILINK_UM_LIST && report->pData)
        for (int i = 0; i < report->nCount; ++i) {
          const FtpListEntry& entry = static_cast<const FtpListEntry*>(report->pData)[i];
          copy.names.push_back(entry.szName);
          copy.entries.push_back(entry);
        }
      else if (message == FERRILINK_UM_DOWNLOAD_BY_EXTENSION && wParam)
        for (int i = 0; i < report->nCount; ++i)
          copy.names.emplace_back(reinterpret_cast<const char*>(wParam) + i * 260);
      else if (wParam)
        copy.text = reinterpret_cast<const char*>(wParam);
      std::lock_guard lock(mutex_);
      messages_.push_back(std::move(copy));
      return 0;
    };
  }
  int Number() const { return static_cast<int>(reinterpret_cast<std::uintptr_t>(target_.hwnd)); }
  std::vector<Message> Messages() {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
  }
  // Waits until `count` messages have come.
  std::vector<Message> WaitFor(std::size_t count) {
    EXPECT_TRUE(loom::testing::WaitUntil([&] { return Messages().size() >= count; }, std::chrono::seconds(20)))
        << "messages: " << Messages().size();
    loom::testing::PumpEvents();
    return Messages();
  }

 private:
  RecordingTarget target_;
  std::mutex mutex_;
  std::vector<Message> messages_;
};

using Sequence = std::vector<std::pair<UINT, int>>;
inline Sequence Statuses(const std::vector<Message>& messages, bool withFileReports = true) {
  Sequence sequence;
  for (const Message& m : messages)
    if (withFileReports || (m.message != FERRILINK_UM_FOLDER_FILE && m.message != FERRILINK_UM_EXTENSION_FILE))
      sequence.emplace_back(m.message, m.status);
  return sequence;
}
