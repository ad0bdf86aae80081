// Inside the request helpers: one request with its check and resend, the
// parsed envelope, and the pieces that several helpers share.
#pragma once

#include <rapidjson/document.h>

#include <string>

#include "CString.h"
#include "HttpHelpers.h"
#include "HttpReceiveBuffers.h"

class CTObList;

namespace https_detail {

enum class Method { Get, Post };

// One reply as the helpers read it.
struct Reply {
  // handedToCaller: the document goes to a caller, which may keep it beyond the text; it is parsed
  // into memory of its own.
  explicit Reply(bool handedToCaller = false);
  ~Reply();
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;

  CHttpReceiveLease lease;  // the thread's buffers; outlives the text and the document
  bool arrived = false;     // the transport answered with a 2xx status
  std::string text;         // the reply text (UTF-8); parsed in place, the document's strings point into it
  // False for a document handed to a caller.
  bool parseInPlace = true;
  rapidjson::Document doc;
  bool isObject = false;
  // Envelope members by exact name; null when missing.
  const rapidjson::Value* code = nullptr;
  const rapidjson::Value* mesg = nullptr;
  const rapidjson::Value* time = nullptr;
  const rapidjson::Value* data = nullptr;
  const rapidjson::Value* data2 = nullptr;
  HttpReplyKind kind = HttpReplyKind::None;
  // A list request's records: the `data` array is read straight into this
  // list (records of `listClass`) while the text is parsed in place, and
  // `data` holds an empty array. The list request takes them out again
  // unless the reply is a success.
  CTObList* list = nullptr;
  const CRuntimeClass* listClass = nullptr;
  bool listTaken = false;  // records were read into the list: `data` holds none
  // A caller's reader of the text, in place of the parse (not owned).
  const HttpReplyReader* reader = nullptr;

  bool HasCodeAndMesg() const { return code && mesg; }
  bool Success() const { return kind == HttpReplyKind::Success; }
  // A refusal for a right the session does not hold.
  bool IsNoRight() const;
  // The service's message; a refusal for a missing right in the program's own words.
  CString MesgText() const;
};

// Sends the request (nothing for an empty path), runs the reply check, sends
// once more after a renewed session, parses an envelope and records the
// thread's last reply status. True when a reply arrived.
bool Request(Method method, const CString& path, const CString& query, BOOL withFactoryCode, const CString& body,
             Reply& reply);
// Records that a helper sent nothing (a missing argument).
void RecordNotSent();
// Changes the kind of the recorded status (a reply without envelope).
void RecordKind(HttpReplyKind kind);
// Makes the status the thread's last one (a request run on another thread for it).
void RecordStatus(const CHttpReplyStatus& status);

// The tip with the reply's `mesg`.
void ShowMesgTip(const Reply& reply);
// `mesg` followed by `data`, each only when it is a text.
CString MesgAndData(const Reply& reply);
// A JSON string value as CString; empty for any other value or null.
CString TextOf(const rapidjson::Value* value);

// A new record of the class with its fields registered; null (logged) when
// the class is null or does not make records.
CDataMid* NewRecord(const CRuntimeClass* elementClass);
// Appends one record per element of a `data` array.
void AppendRecords(CDataListMid* list, const CRuntimeClass* elementClass, const rapidjson::Value* data);
// The members of `data2` (objects in an array, or one object) into the map.
void FillData2(const rapidjson::Value* data2, HttpData2Map* map);
// A new result holding the envelope as texts.
CStandardResult* MakeResult(const Reply& reply);

// The kinds of request that GET and POST helpers share.
// A list: TRUE on success (records appended, `data2` into the map). GET
// lists show the tip for a refusal and for a missing `code`, and count a
// refusal as gone through; POST lists show it for a refusal only and fail.
BOOL ListRequest(Method method, const CString& path, const CString& query, BOOL withFactoryCode, const CString& body,
                 CDataListMid* list, const CRuntimeClass* elementClass, HttpData2Map* data2);
// One record: see HttpGetObject and HttpPostGetObject.
CDataMid* ObjectRequest(Method method, const CString& path, const CString& query, BOOL withFactoryCode,
                        const CString& body, const CRuntimeClass* elementClass);
// A result for every reply with `code` and `mesg`; `data2` into the map.
CStandardResult* ResultRequest(Method method, const CString& path, const CString& query, BOOL withFactoryCode,
                               const CString& body, HttpData2Map* data2);
// The parsed reply to the callback when a JSON object came back; with a reader, the document the
// reader made of the text in place.
BOOL CallbackRequest(Method method, const CString& path, const CString& query, BOOL withFactoryCode,
                     const CString& body, const HttpReplyCallback& callback, const HttpReplyReader* reader = nullptr);

}  // namespace https_detail
