// What the object-storage tests share: objects put straight into loomserve's
// store, a window double that records UM_FILE_DOWNLOAD, digests and a zip.
#pragma once

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FileDownloadRecord.h"
#include "HttpsE2eSupport.h"
#include "MD5.h"
#include "RegisteredMessages.h"
#include "TempFolder.h"
#include "WinMessages.h"
#include "WindowTable.h"

namespace filestoretest {

namespace fs = std::filesystem;

// The window that a page would pass: copies every record it is sent.
class DownloadWindow : public IWindowTarget {
 public:
  DownloadWindow() { hwnd = loom::win::RegisterWindowTarget(this); }
  ~DownloadWindow() override { loom::win::UnregisterWindowTarget(hwnd); }
  LRESULT DispatchWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != UM_FILE_DOWNLOAD) return 0;
    const auto* record = reinterpret_cast<const FileDownloadRecord*>(lParam);
    reports.push_back({static_cast<int>(wParam), *record, loom::win::IsUiThread()});
    return 0;
  }
  bool IsTopLevelTarget() const override { return true; }

  struct Report {
    int wParam;
    FileDownloadRecord record;
    bool onUiThread;
  };
  HWND hwnd = nullptr;
  std::vector<Report> reports;
};

inline std::string Md5Of(const std::string& bytes) {
  CMD5 md5;
  md5.Update(bytes.data(), bytes.size());
  return md5.ToString().ToUtf8();
}

// A zip archive of one file, as bytes.
inline std::string ZipOf(const TempFolder& scratch, const std::string& itemName, const std::string& content) {
  const fs::path path = scratch.Disk("archive.zip");
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  zip_fileinfo info{};
  zipOpenNewFileInZip64(zip, itemName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0);
  zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
  zipCloseFileInZip(zip);
  zipClose(zip, nullptr);
  std::string bytes = scratch.Read("archive.zip");
  fs::remove(path);
  return bytes;
}

class FileStoreE2eTest : public httpstest::HttpsE2eTest {
 protected:
  // Puts an object into loomserve's store as an upload would have left it.
  static void PutObject(const std::string& key, const std::string& bytes) {
    const fs::path path = fs::path(Server().DataDir()) / "objects" / key;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string FactoryKey(const std::string& rest) {
    return "FACTORY/ZUD_IVARIVO_ZEDO/" + Server().FactoryCode() + "/" + rest;
  }
  // The names in the folder, sorted.
  static std::vector<std::string> Names(const TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

}  // namespace filestoretest
