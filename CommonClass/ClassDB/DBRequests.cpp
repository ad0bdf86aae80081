/*
 * Wraps the HTTP helpers into typed requests for lists, single records, saves, deletes, counts and
 * new ids. Request bodies are built as JSON text here, and raw result pointers are put into
 * unique_ptr at once, so no caller frees a reply by hand. Some functions turn a refusal into null
 * or a fixed failure value, while DBRequestResult and DBRequestPostResult pass it through. The
 * strict number readers reject malformed replies; the DBLeading functions at the end accept
 * trailing text.
 */
#include "DBRequests.h"

#include <glog/logging.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <cstdlib>

#include "HttpHelpers.h"
#include "JsonHelpers.h"
#include "Object.h"
#include "StandardResult.h"

BOOL DBRequestList(const CString& path, CDataListMid* list, const CRuntimeClass* elementClass, const CString& query,
                   const CString& body) {
  if (list == nullptr) {
    LOG(ERROR) << "list request without a list: " << path.ToUtf8();
    return FALSE;
  }
  // Emptied before sending, so rows of an earlier request do not survive a failed one.
  list->DeleteAll();
  return HttpGetList(path, list, elementClass, query, TRUE, body);
}

BOOL DBRequestPostList(const CString& path, const CString& body, const CRuntimeClass* elementClass, CDataListMid* list,
                       const CString& query) {
  if (list == nullptr) {
    LOG(ERROR) << "list request without a list: " << path.ToUtf8();
    return FALSE;
  }
  list->DeleteAll();
  return HttpPostGetList(path, body, elementClass, list, query, TRUE);
}

BOOL DBRequestSave(const CString& path, const CDataMid& record) {
  return HttpPost(path, record.ToJson(), CString(), TRUE);
}

CString DBIdArrayJson(const std::vector<CString>& ids) {
  rapidjson::StringBuffer buffer;
  JsonUtf8Writer writer(buffer);
  writer.StartArray();
  for (const CString& id : ids) JsonWriteString(id, writer);
  writer.EndArray();
  return JsonWrittenText(buffer);
}

BOOL DBRequestUnitPrice(const CString& path, const std::vector<long long>& ids, double price) {
  if (ids.empty()) return FALSE;
  rapidjson::StringBuffer buffer;
  JsonUtf8Writer writer(buffer);
  writer.StartArray();
  for (const long long id : ids) writer.Int64(id);
  writer.EndArray();
  CString query;
  query.Format(u"&fPrice=%.2f", price);
  return HttpPost(path, JsonWrittenText(buffer), query, TRUE);
}

BOOL DBRequestDelete(const CString& path, const std::vector<CString>& ids) {
  if (ids.empty()) return FALSE;
  return HttpPost(path, DBIdArrayJson(ids), CString(), TRUE);
}

std::unique_ptr<CDataMid> DBRequestObject(const CString& path, const CRuntimeClass* elementClass,
                                          const CString& query) {
  return std::unique_ptr<CDataMid>(HttpGetObject(path, elementClass, query, TRUE, CString()));
}

// The target's own runtime class decides what is created from the reply, so the copy is between
// like types. On failure the target keeps its old values.
BOOL DBRequestInto(const CString& path, CDataMid* target, const CString& query) {
  if (target == nullptr) return FALSE;
  const std::unique_ptr<CDataMid> got = DBRequestObject(path, target->GetRuntimeClass(), query);
  if (!got) return FALSE;
  target->CopyFrom(got.get());
  return TRUE;
}

namespace {

std::unique_ptr<CStandardResult> SuccessfulResult(const CString& path, const CString& query) {
  std::unique_ptr<CStandardResult> result(HttpGetResult(path, query, TRUE, CString()));
  if (result && !result->IsSuccess()) result.reset();
  return result;
}

}  // namespace

// -1 stands for every failure, which keeps a real count of 0 distinct. "12" gives 12, while "12a"
// and "-3" give -1.
int DBRequestCount(const CString& path, const CString& query) {
  const auto result = SuccessfulResult(path, query);
  if (!result) return -1;
  const std::string text = result->data.ToUtf8();
  if (text.empty()) return -1;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so an older error would otherwise reject
  // a good number. The upper bound below matters where long is wider than int.
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < 0 || value > 0x7FFFFFFF) return -1;
  return static_cast<int>(value);
}

// FALSE covers a "false" answer as well as a refusal or no reply; callers cannot tell them apart.
BOOL DBRequestYesNo(const CString& path, const CString& query) {
  const auto result = SuccessfulResult(path, query);
  return result && result->data == u"true" ? TRUE : FALSE;
}

CString DBJsonQuoted(const CString& text) {
  rapidjson::StringBuffer buffer;
  JsonUtf8Writer writer(buffer);
  JsonWriteString(text, writer);
  return JsonWrittenText(buffer);
}

// 0 is the failure value, so an id of zero or below counts as failed too.
long long DBRequestNewId(const CString& path, const CString& body) {
  std::unique_ptr<CStandardResult> result(HttpPostGetResult(path, body, CString(), TRUE));
  if (!result || !result->IsSuccess()) return 0;
  const std::string text = result->data.ToUtf8();
  if (text.empty()) return 0;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value <= 0) return 0;
  return value;
}

// Gives -1 without a reply, 0 when refused and 1 on success. The message is written on refusal
// alone, and success with data that is not an array still gives 1 with no texts.
int DBRequestTexts(const CString& path, const CString& body, const CString& query, std::vector<CString>& texts,
                   CString& message) {
  texts.clear();
  std::unique_ptr<CStandardResult> result(HttpPostGetResult(path, body, query, TRUE));
  if (!result) return -1;
  if (!result->IsSuccess()) {
    message = result->mesg;
    return 0;
  }
  if (result->ParseData() && result->IsDataArray()) result->GetDataTextVector(texts);
  return 1;
}

// Accepts comma-separated whole numbers with optional minus signs and spaces around items. "1, -2"
// passes; "1 2", "1,,2" and "1," fail. Empty or blank text passes, so callers needing an id must
// check for that themselves.
bool DBIsNumberList(const CString& text) {
  bool digitSeen = false;  // in the current item
  bool gapAfterDigits = false;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if (c >= u'0' && c <= u'9') {
      if (gapAfterDigits) return false;
      digitSeen = true;
    } else if (c == u'-') {
      if (digitSeen || gapAfterDigits) return false;
      // A digit must follow the sign directly, which rejects "--1" and "- 1".
      if (i + 1 >= text.GetLength() || text[i + 1] < u'0' || text[i + 1] > u'9') return false;
    } else if (c == u' ') {
      // Spaces before an item leave this false; after digits it bars further digits until a comma.
      gapAfterDigits = digitSeen;
    } else if (c == u',') {
      if (!digitSeen) return false;
      digitSeen = false;
      gapAfterDigits = false;
    } else {
      return false;
    }
  }
  CString trimmed = text;
  trimmed.Trim();
  // After a final comma digitSeen is false, so a trailing comma fails here.
  return trimmed.IsEmpty() || digitSeen;
}

std::unique_ptr<CStandardResult> DBRequestAnswer(const CString& path, const CString& query, const CString& body) {
  std::unique_ptr<CStandardResult> result(HttpGetResult(path, query, TRUE, body));
  if (result && !result->IsSuccess()) result.reset();
  return result;
}

std::unique_ptr<CStandardResult> DBRequestResult(const CString& path, const CString& query, const CString& body) {
  return std::unique_ptr<CStandardResult>(HttpGetResult(path, query, TRUE, body));
}

std::unique_ptr<CStandardResult> DBRequestPostResult(const CString& path, const CString& body, const CString& query) {
  return std::unique_ptr<CStandardResult>(HttpPostGetResult(path, body, query, TRUE));
}

std::unique_ptr<CStandardResult> CDBResultRequest::Send() const { return DBRequestResult(path, query); }

CString CDBResultRequest::Text() const { return path + u"?" + query; }

// Reads the leading number and ignores the rest: "12abc" gives 12 and "abc" gives 0, so bad text
// cannot be told from a real zero.
int DBLeadingInt(const CString& text) { return std::atoi(text.ToUtf8().c_str()); }

double DBLeadingReal(const CString& text) { return std::strtod(text.ToUtf8().c_str(), nullptr); }

long long DBLeadingInt64(const CString& text) { return std::strtoll(text.ToUtf8().c_str(), nullptr, 10); }
