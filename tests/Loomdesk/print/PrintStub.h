// What the print builder tests share: an HTTPS stub on loomserve's certificate that answers
// each service path with a reply the test sets and records every request, and the rows of a
// print data set read back for checking.
#pragma once

#include <httplib.h>
#include <tinyxml.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CString.h"
#include "testing/LoomserveProcess.h"

namespace printtest {

struct SeenRequest {
  std::string path, body;
  std::multimap<std::string, std::string> params;
};

class RecordingStub {
 public:
  explicit RecordingStub(const loomserve::testing::LoomserveProcess& server)
      : ssl_((server.DataDir() + "/loomserve-cert.pem").c_str(), (server.DataDir() + "/loomserve-key.pem").c_str()) {
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(mutex_);
      seen_.push_back({request.path, request.body, {request.params.begin(), request.params.end()}});
      auto it = answers_.find(request.path);
      response.set_content(it != answers_.end() ? it->second : kEmptyList, "application/json; charset=utf-8");
    };
    ssl_.set_keep_alive_max_count(1);
    ssl_.Get(".*", handler);
    ssl_.Post(".*", handler);
    port_ = ssl_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { ssl_.listen_after_bind(); });
  }
  ~RecordingStub() {
    ssl_.stop();
    thread_.join();
  }
  RecordingStub(const RecordingStub&) = delete;
  RecordingStub& operator=(const RecordingStub&) = delete;

  int Port() const { return port_; }
  // The reply to a service path as the client spells it ("/order/printer/sf"): the envelope with
  // that data (JSON text).
  void AnswerData(const std::string& servicePath, const std::string& dataJson) {
    AnswerRaw(servicePath, R"({"code":"000000","mesg":"","time":"","data":)" + dataJson + "}");
  }
  void AnswerRaw(const std::string& servicePath, std::string reply) {
    std::lock_guard lock(mutex_);
    answers_[UrlPath(servicePath)] = std::move(reply);
  }
  // The reply to a URL path as it reaches the stub (the storage's "/oss/<key>").
  void AnswerUrl(const std::string& urlPath, std::string reply) {
    std::lock_guard lock(mutex_);
    answers_[urlPath] = std::move(reply);
  }
  std::vector<SeenRequest> Seen(const std::string& servicePath) const { return SeenUrl(UrlPath(servicePath)); }
  std::vector<SeenRequest> SeenUrl(const std::string& urlPath) const {
    std::lock_guard lock(mutex_);
    std::vector<SeenRequest> found;
    for (const auto& request : seen_)
      if (request.path == urlPath) found.push_back(request);
    return found;
  }
  // Every URL path that came, in order.
  std::vector<std::string> Paths() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> paths;
    for (const auto& request : seen_) paths.push_back(request.path);
    return paths;
  }
  void Forget() {
    std::lock_guard lock(mutex_);
    seen_.clear();
  }

 private:
  static constexpr const char* kEmptyList = R"({"code":"000000","mesg":"","time":"","data":[]})";
  // The client puts the path's prefix before it: "/order/x" goes to "/order/order/x".
  static std::string UrlPath(const std::string& servicePath) {
    const size_t second = servicePath.find('/', 1);
    return servicePath.substr(0, second) + servicePath;
  }

  httplib::SSLServer ssl_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> answers_;
  std::vector<SeenRequest> seen_;
};

// One row of a data set: its columns in document order; a column without text reads as "".
// The reader trims blanks at the ends of a value: check those in the text itself.
struct DataRow {
  std::vector<std::pair<std::string, std::string>> columns;
  std::optional<std::string> Get(const std::string& name) const {
    for (const auto& [column, value] : columns)
      if (column == name) return value;
    return std::nullopt;
  }
  std::string operator[](const std::string& name) const { return Get(name).value_or("<absent>"); }
  bool Has(const std::string& name) const { return Get(name).has_value(); }
};

// The rows of one table of the data set, in document order.
inline std::vector<DataRow> Rows(const CString& dataSet, const char* table) {
  TiXmlDocument document;
  document.Parse(dataSet.ToUtf8().c_str(), nullptr, TIXML_ENCODING_UTF8);
  std::vector<DataRow> rows;
  const TiXmlElement* root = document.RootElement();
  if (root == nullptr) return rows;
  for (const TiXmlElement* row = root->FirstChildElement(table); row; row = row->NextSiblingElement(table)) {
    DataRow read;
    for (const TiXmlElement* column = row->FirstChildElement(); column; column = column->NextSiblingElement())
      read.columns.emplace_back(column->Value(), column->GetText() ? column->GetText() : "");
    rows.push_back(std::move(read));
  }
  return rows;
}

// The names of the root's children in order (the tables of each row).
inline std::vector<std::string> TableOrder(const CString& dataSet) {
  TiXmlDocument document;
  document.Parse(dataSet.ToUtf8().c_str(), nullptr, TIXML_ENCODING_UTF8);
  std::vector<std::string> names;
  if (const TiXmlElement* root = document.RootElement())
    for (const TiXmlElement* row = root->FirstChildElement(); row; row = row->NextSiblingElement())
      names.push_back(row->Value());
  return names;
}

}  // namespace printtest
