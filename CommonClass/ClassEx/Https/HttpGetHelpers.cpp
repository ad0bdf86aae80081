// The GET helpers.
#include <memory>

#include "DataListMid.h"
#include "DataMid.h"
#include "HttpRequest_p.h"
#include "StandardResult.h"

using namespace https_detail;

BOOL HttpGetList(CString path, CDataListMid* list, const CRuntimeClass* elementClass, CString query,
                 BOOL withFactoryCode, CString body) {
  // The null last argument is the `data2` map: this variant collects none, unlike
  // HttpGetListWithData2.
  return ListRequest(Method::Get, path, query, withFactoryCode, body, list, elementClass, nullptr);
}

int HttpGetListWithData2(CString path, CDataListMid* list, HttpData2Map* data2, const CRuntimeClass* elementClass,
                         CString query, CString body) {
  return ListRequest(Method::Get, path, query, TRUE, body, list, elementClass, data2);
}

CDataMid* HttpGetObject(CString path, const CRuntimeClass* elementClass, CString query, BOOL withFactoryCode,
                        CString body) {
  return ObjectRequest(Method::Get, path, query, withFactoryCode, body, elementClass);
}

// Works in two stages: every check, and the making of the fresh record, comes before the first
// write to the target. Any return of 0 therefore leaves the caller's record as it was.
int HttpGetObject2(CString path, CDataMid* target, const CRuntimeClass* elementClass, CString query,
                   BOOL withFactoryCode, CString body) {
  if (!target || !elementClass) {
    // Nothing is sent, yet the outcome is recorded, so HttpLastReplyStatus doesn't go on
    // describing an earlier request of this thread.
    RecordNotSent();
    return 0;
  }
  Reply reply;
  if (!Request(Method::Get, path, query, withFactoryCode, body, reply)) return 0;
  if (reply.kind == HttpReplyKind::Refused || reply.kind == HttpReplyKind::NoCode) {
    ShowMesgTip(reply);
    return 0;
  }
  if (!reply.Success() || !reply.data || !reply.data->IsObject()) return 0;
  std::unique_ptr<CDataMid> fresh(NewRecord(elementClass));
  if (!fresh) return 0;
  // Defaults go in before `data`, so a member that the reply leaves out doesn't keep the target's
  // old value.
  target->CopyFrom(fresh.get());
  target->FromJson(*reply.data);
  return 1;
}

CDataMid* HttpGetFileObject(CString path, const CRuntimeClass* elementClass, CString query, BOOL withFactoryCode,
                            CString body) {
  if (!elementClass) {
    RecordNotSent();
    return nullptr;
  }
  Reply reply;
  if (!Request(Method::Get, path, query, withFactoryCode, body, reply) || !reply.isObject) return nullptr;
  // Set after Request, since a reply with no `code` is the normal case here and must not stay
  // recorded as a failure.
  RecordKind(HttpReplyKind::Success);  // a reply without envelope
  std::unique_ptr<CDataMid> record(NewRecord(elementClass));
  if (record) record->FromJson(reply.doc);
  // Ownership passes to the caller; the result is null when no record could be made.
  return record.release();
}

CStandardResult* HttpGetResult(CString path, CString query, BOOL withFactoryCode, CString body) {
  return ResultRequest(Method::Get, path, query, withFactoryCode, body, nullptr);
}

CStandardResult* HttpGetResultWithData2(CString path, HttpData2Map* data2, CString query, CString body) {
  return ResultRequest(Method::Get, path, query, TRUE, body, data2);
}

BOOL HttpGetWithCallback(CString path, HttpReplyCallback callback, CString query, BOOL withFactoryCode, CString body) {
  return CallbackRequest(Method::Get, path, query, withFactoryCode, body, callback);
}

BOOL HttpGetReadWithCallback(CString path, HttpReplyReader reader, HttpReplyCallback callback, CString query,
                             BOOL withFactoryCode, CString body) {
  // An empty reader becomes a null pointer, which leaves the reply to the ordinary parse.
  // Otherwise the pointer refers to this function's own parameter and is valid only until it
  // returns.
  return CallbackRequest(Method::Get, path, query, withFactoryCode, body, callback, reader ? &reader : nullptr);
}
