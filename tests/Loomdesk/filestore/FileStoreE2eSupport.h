// What the object-storage tests share: objects put straight into loomserve's
// store, a window double that records UM_FILE_DOWNLOAD, digests and a zip.
#pragma once

#include <httplib.h>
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

// A zip archive of the items (name, content), as bytes.
inline std::string ZipOfItems(const TempFolder& scratch,
                              const std::vector<std::pair<std::string, std::string>>& items) {
  const fs::path path = scratch.Disk("archive.zip");
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  for (const auto& [name, content] : items) {
    zip_fileinfo info{};
    zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0);
    zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
  std::string bytes = scratch.Read("archive.zip");
  fs::remove(path);
  return bytes;
}
inline std::string ZipOf(const TempFolder& scratch, const std::string& itemName, const std::string& content) {
  return ZipOfItems(scratch, {{itemName, content}});
}

// Stands in for the service's policy route and for the storage, on loomserve's
// certificate: it records every policy request and every form with its fields
// in the order they came, and answers the posts with the statuses a test sets.
class RecordingStorage {
 public:
  struct Field {
    std::string name, value, fileName, contentType;
  };
  struct Answer {
    int status;
    std::string body;
  };

  explicit RecordingStorage(const loomserve::testing::LoomserveProcess& server)
      : ssl_((server.DataDir() + "/loomserve-cert.pem").c_str(), (server.DataDir() + "/loomserve-key.pem").c_str()) {
    ssl_.set_keep_alive_max_count(1);
    ssl_.Get(".*/get/upload/url", [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(mutex_);
      policyFolders_.push_back(request.get_param_value("url"));
      dbnames_.push_back(request.get_param_value("dbname"));
      const std::string dir = "FACTORY/" + request.get_param_value("dbname") + "/" + request.get_param_value("url");
      response.set_content("{\"accessKeyId\":\"AK\",\"policy\":\"P\",\"signature\":\"S\",\"dir\":\"" + dir +
                               "\",\"host\":\"https://127.0.0.1:" + std::to_string(port_) + "/oss/\",\"expire\":\"1\"}",
                           "application/json");
    });
    ssl_.Post("/oss/",
              [this](const httplib::Request&, httplib::Response& response, const httplib::ContentReader& reader) {
                std::vector<Field> fields;
                reader(
                    [&](const httplib::MultipartFormData& part) {
                      fields.push_back({part.name, "", part.filename, part.content_type});
                      return true;
                    },
                    [&](const char* data, size_t size) {
                      fields.back().value.append(data, size);
                      return true;
                    });
                std::lock_guard lock(mutex_);
                posts_.push_back(std::move(fields));
                const Answer answer = answers_.empty() ? Answer{200, ""} : answers_.front();
                if (!answers_.empty()) answers_.erase(answers_.begin());
                response.status = answer.status;
                response.set_content(answer.body, "application/json");
              });
    port_ = ssl_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { ssl_.listen_after_bind(); });
    // A stop before the loop runs would be lost, and the join would wait for ever.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ssl_.is_running() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  }
  ~RecordingStorage() {
    ssl_.stop();
    thread_.join();
  }
  int Port() const { return port_; }
  // The answers to the next posts, in order.
  void AnswerPosts(std::vector<Answer> answers) {
    std::lock_guard lock(mutex_);
    answers_ = std::move(answers);
  }
  std::vector<std::string> PolicyFolders() {
    std::lock_guard lock(mutex_);
    return policyFolders_;
  }
  std::vector<std::string> Dbnames() {
    std::lock_guard lock(mutex_);
    return dbnames_;
  }
  std::vector<std::vector<Field>> Posts() {
    std::lock_guard lock(mutex_);
    return posts_;
  }

 private:
  httplib::SSLServer ssl_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> policyFolders_, dbnames_;
  std::vector<std::vector<Field>> posts_;
  std::vector<Answer> answers_;
};

// The value of the form field, or "(missing)".
inline std::string FieldOf(const std::vector<RecordingStorage::Field>& fields, const std::string& name) {
  for (const auto& field : fields)
    if (field.name == name) return field.value;
  return "(missing)";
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
