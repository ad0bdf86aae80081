// The kinds of request that the GET and POST helpers share.
#include <memory>

#include "DataListMid.h"
#include "DataMid.h"
#include "HttpRequest_p.h"
#include "StandardResult.h"

namespace https_detail {

namespace {

// A record from `data`: an object, or (for GET) the first element of an
// array; for GET a `data` of another kind gives the record's defaults.
CDataMid* RecordFromData(Method method, const CRuntimeClass* elementClass, const rapidjson::Value* data) {
  const bool get = method == Method::Get;
  if (!data || data->IsNull()) return nullptr;
  const rapidjson::Value* source = data;
  if (data->IsArray()) {
    // A POST reply must carry the object itself, so an array gives null; an empty array gives null
    // for either method.
    if (!get || data->Empty()) return nullptr;
    source = &(*data)[0];
  } else if (!data->IsObject() && !get) {
    return nullptr;
  }
  // The pointer owns the record until release, so an exception in FromJson does not leak it. A GET
  // whose data is [5] skips FromJson and returns the record as NewRecord made it.
  std::unique_ptr<CDataMid> record(NewRecord(elementClass));
  if (record && source->IsObject()) record->FromJson(*source);
  return record.release();
}

}  // namespace

BOOL ListRequest(Method method, const CString& path, const CString& query, BOOL withFactoryCode, const CString& body,
                 CDataListMid* list, const CRuntimeClass* elementClass, HttpData2Map* data2) {
  if (!list || !elementClass) {
    RecordNotSent();
    return FALSE;
  }
  // Taken before the request, because parsing may already append records to the caller's list.
  const int before = static_cast<int>(list->GetCount());
  Reply reply;
  reply.list = list;
  reply.listClass = elementClass;
  // No reply means nothing was parsed, so the list needs no rollback on this path.
  if (!Request(method, path, query, withFactoryCode, body, reply)) return FALSE;
  // The records are read before the reply's kind is known. A list of 3 that gained 2 from a
  // refused reply goes back to its first 3.
  if (reply.kind != HttpReplyKind::Success) list->DeleteAfter(before);
  const bool get = method == Method::Get;
  switch (reply.kind) {
    case HttpReplyKind::Success:
      // When parsing put no records into the list, they are taken from the document here; testing
      // the flag keeps them from being added twice.
      if (!reply.listTaken) AppendRecords(list, elementClass, reply.data);
      FillData2(reply.data2, data2);
      return TRUE;
    case HttpReplyKind::Refused:
      ShowMesgTip(reply);
      return get ? TRUE : FALSE;
    case HttpReplyKind::NoCode:
      if (get) ShowMesgTip(reply);
      return FALSE;
    default:
      return FALSE;
  }
}

CDataMid* ObjectRequest(Method method, const CString& path, const CString& query, BOOL withFactoryCode,
                        const CString& body, const CRuntimeClass* elementClass) {
  if (!elementClass) {
    RecordNotSent();
    return nullptr;
  }
  Reply reply;
  if (!Request(method, path, query, withFactoryCode, body, reply)) return nullptr;
  switch (reply.kind) {
    case HttpReplyKind::Success:
      // The caller owns the returned record; the reply and its document end with this function.
      return RecordFromData(method, elementClass, reply.data);
    case HttpReplyKind::Refused:
      ShowMesgTip(reply);
      return nullptr;
    case HttpReplyKind::NoCode:
      if (method == Method::Get) ShowMesgTip(reply);
      return nullptr;
    default:
      return nullptr;
  }
}

CStandardResult* ResultRequest(Method method, const CString& path, const CString& query, BOOL withFactoryCode,
                               const CString& body, HttpData2Map* data2) {
  Reply reply;
  // MakeResult dereferences both members, so both must be present. The kind is not tested: a
  // refused reply also yields a result, and the caller has to look at its code.
  if (!Request(method, path, query, withFactoryCode, body, reply) || !reply.HasCodeAndMesg()) return nullptr;
  FillData2(reply.data2, data2);
  return MakeResult(reply);
}

BOOL CallbackRequest(Method method, const CString& path, const CString& query, BOOL withFactoryCode,
                     const CString& body, const HttpReplyCallback& callback, const HttpReplyReader* reader) {
  // A reader's document stays in the thread's buffers: it is the callback's only while it runs.
  Reply reply(/*handedToCaller=*/reader == nullptr);
  // Must be set before Request, since the parse step chooses the reader by it.
  reply.reader = reader;
  // Any JSON object passes, even a refusal or one without an envelope; the callback judges the
  // content.
  if (!Request(method, path, query, withFactoryCode, body, reply) || !reply.isObject) return FALSE;
  if (callback) callback(reply.doc);
  return TRUE;
}

}  // namespace https_detail
