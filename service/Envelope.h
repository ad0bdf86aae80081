#pragma once
// The reply envelope of the service: code, mesg, time, data, data2.
#include <rapidjson/document.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace loomserve {

inline constexpr const char* kCodeOk = "000000";
inline constexpr const char* kCodeBadRequest = "100400";    // malformed or unfit input
inline constexpr const char* kCodeUnauthorized = "100401";  // no valid session token
inline constexpr const char* kCodeForbidden = "100403";     // the session lacks the route's right
inline constexpr const char* kCodeUnknownRoute = "100404";  // path not in the route table
inline constexpr const char* kCodeRefused = "100409";       // a rule of the service says no
inline constexpr const char* kCodeServerError = "100500";

// Thrown by handlers for input they refuse; becomes a failure envelope (nothing is written).
class RequestError : public std::runtime_error {
 public:
  explicit RequestError(const std::string& mesg, const char* code = kCodeBadRequest)
      : std::runtime_error(mesg), code_(code) {}
  const char* Code() const { return code_; }

 private:
  const char* code_;
};

// RapidJSON output straight into a std::string (a reply body), without a buffer of its own.
class StringOut {
 public:
  using Ch = char;
  explicit StringOut(std::string& text) : text_(text) {}
  void Put(char c) { text_.push_back(c); }
  // Room for what the writer is about to put, growing the text by at least half.
  void Reserve(size_t count) {
    if (text_.size() + count > text_.capacity())
      text_.reserve(std::max(text_.size() + count, text_.capacity() + text_.capacity() / 2));
  }
  void Flush() {}

 private:
  std::string& text_;
};
using BodyWriter = rapidjson::Writer<StringOut>;

// One member of the object being written: its name, then the value. A text up to its first NUL
// (as a C string), or a view as it stands.
inline void WriteText(BodyWriter& out, const char* name, const std::string& text) {
  out.Key(name);
  out.String(text.c_str());
}
inline void WriteText(BodyWriter& out, const char* name, std::string_view text) {
  out.Key(name);
  out.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}
inline void WriteInt(BodyWriter& out, const char* name, long long value) {
  out.Key(name);
  out.Int64(value);
}
inline void WriteReal(BodyWriter& out, const char* name, double value) {
  out.Key(name);
  out.Double(value);
}

}  // namespace loomserve

namespace rapidjson {
template <>
inline void PutReserve(loomserve::StringOut& out, size_t count) {
  out.Reserve(count);
}
}  // namespace rapidjson

namespace loomserve {

struct Reply {
  int status = 200;
  std::string contentType = "application/json; charset=utf-8";
  std::string body;
  bool success = true;   // the request's transaction commits only on success
  std::string filePath;  // when set, the body is the content of this file (object downloads)
  std::vector<std::pair<std::string, std::string>> headers;  // further headers of the answer
};

// {"code":..,"mesg":..,"time":..,"data":..,"data2":..}; data and data2 are left out when null.
Reply MakeEnvelope(const char* code, const std::string& mesg, const rapidjson::Value* data = nullptr,
                   const rapidjson::Value* data2 = nullptr);
Reply MakeSuccess(const rapidjson::Value* data = nullptr, const rapidjson::Value* data2 = nullptr);
// data and data2 given as JSON texts (empty: left out).
Reply MakeSuccessRaw(std::string_view dataJson, std::string_view data2Json = {});
// data written by appendData straight into the reply body (a JSON text), data2 as above.
Reply MakeSuccessWith(const std::function<void(std::string&)>& appendData, std::string_view data2Json = {},
                      size_t sizeHint = 0);
Reply MakeFailure(const char* code, const std::string& mesg, int status = 200);
Reply MakeJsonReply(const rapidjson::Value& value, int status = 200);  // no envelope (login, policy)

std::string ToJsonText(const rapidjson::Value& value);

// A stored record's document as it reads once its "ID" is set on a parsed document (the member
// taken out, the last member moved into its place, the id added last) and written, appended to
// out without a document made; false, with nothing appended, for a text that is no JSON object.
bool AppendWithIdLast(std::string_view json, long long id, std::string& out);

}  // namespace loomserve
