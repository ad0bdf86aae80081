// The POST helpers.
#include <cstdint>
#include <memory>

#include "DataListMid.h"
#include "DataMid.h"
#include "HttpRequest_p.h"
#include "StandardResult.h"
#include "UiHooks.h"

using namespace https_detail;

namespace {

// On success `data` when it is an integer that T holds, else 1; 0 otherwise.
template <typename T>
T DataNumber(const Reply& reply) {
  // Zero stands for failure, so a success without a usable number gives 1 instead. With `data`
  // 5000000000, the int version gives 1 and the long long version gives the number itself.
  if (!reply.Success()) return 0;
  if (!reply.data) return 1;
  if constexpr (sizeof(T) >= sizeof(int64_t))
    return reply.data->IsInt64() ? reply.data->GetInt64() : 1;
  else
    return reply.data->IsInt() ? reply.data->GetInt() : 1;
}

// A reply that came with `mesg` puts `mesg` and `data` into the caller's text.
void PutMesgAndData(const Reply& reply, CString* text) {
  // Without `mesg` the caller's text is left alone, so a default message put there beforehand
  // survives.
  if (text && reply.mesg) *text = MesgAndData(reply);
}

}  // namespace

BOOL HttpPost(CString path, CString body, CString query, BOOL withFactoryCode) {
  Reply reply;
  // The return value of Request isn't looked at: the reply starts out fresh, and its Success()
  // alone decides the result.
  Request(Method::Post, path, query, withFactoryCode, body, reply);
  return reply.Success() ? TRUE : FALSE;
}

int HttpPostGetData(CString path, CString body, CString query, BOOL withFactoryCode) {
  Reply reply;
  Request(Method::Post, path, query, withFactoryCode, body, reply);
  return DataNumber<int>(reply);
}

long long HttpPostGetDataAndMesg(CString path, CString body, CString* text, CString query, BOOL withFactoryCode) {
  Reply reply;
  Request(Method::Post, path, query, withFactoryCode, body, reply);
  // Success returns before the text is touched, so *text changes only for a reply that failed and
  // carried `mesg`.
  if (reply.Success()) return DataNumber<long long>(reply);
  PutMesgAndData(reply, text);
  return 0;
}

int HttpPostReportError(CString path, CString body, CString* text, CString query, BOOL withFactoryCode) {
  Reply reply;
  Request(Method::Post, path, query, withFactoryCode, body, reply);
  if (reply.Success()) {
    // A success whose `data` is missing or not a text still returns 1 and leaves *text as the
    // caller had it.
    if (text && reply.data && reply.data->IsString()) *text = TextOf(reply.data);
    return 1;
  }
  PutMesgAndData(reply, text);
  return 0;
}

BOOL HttpPostGetText(CString path, CString body, CString* text, CString query, BOOL withFactoryCode) {
  Reply reply;
  Request(Method::Post, path, query, withFactoryCode, body, reply);
  if (!reply.HasCodeAndMesg()) return FALSE;
  // Runs before success is judged, so the caller gets the text for accepted and refused replies
  // alike. A reply lacking `code` has already returned above, with *text unchanged.
  PutMesgAndData(reply, text);
  return reply.Success() ? TRUE : FALSE;
}

BOOL HttpPostGetList(CString path, CString body, const CRuntimeClass* elementClass, CDataListMid* list, CString query,
                     BOOL withFactoryCode) {
  return ListRequest(Method::Post, path, query, withFactoryCode, body, list, elementClass, nullptr);
}

int HttpPostGetListWithData2(CString path, HttpData2Map* data2, CString body, const CRuntimeClass* elementClass,
                             CDataListMid* list, CString query, BOOL withFactoryCode) {
  return ListRequest(Method::Post, path, query, withFactoryCode, body, list, elementClass, data2);
}

int HttpPostGetListWithMesg(CString path, CString body, const CRuntimeClass* elementClass, CDataListMid* list,
                            CString* mesg, CString query, BOOL withFactoryCode) {
  if (!list || !elementClass) {
    RecordNotSent();
    return 0;
  }
  // Taken before the request because the reply carries the list and its class along, so records
  // may be added while the answer is still being read. The count marks where the caller's own
  // records end.
  const int before = static_cast<int>(list->GetCount());
  Reply reply;
  reply.list = list;
  reply.listClass = elementClass;
  Request(Method::Post, path, query, withFactoryCode, body, reply);
  if (reply.Success()) {
    AppendRecords(list, elementClass, reply.data);
    return 1;
  }
  // Takes the list back to its length on entry: with 12 records before the call, a failure leaves
  // those 12 and drops what this reply added.
  list->DeleteAfter(before);
  if (mesg && reply.mesg) *mesg = reply.MesgText();
  return 0;
}

CDataMid* HttpPostGetObject(CString path, CString body, const CRuntimeClass* elementClass, CString query,
                            BOOL withFactoryCode) {
  return ObjectRequest(Method::Post, path, query, withFactoryCode, body, elementClass);
}

// Null has two meanings here: the request failed, or it succeeded without an object in `data`. A
// caller that must tell them apart can look at HttpLastReplyStatus, as *text may be filled in both
// cases.
CDataMid* HttpPostGetObjectWithMesg(CString path, CString body, const CRuntimeClass* elementClass, CString query,
                                    CString* text, BOOL withFactoryCode) {
  if (!elementClass) {
    RecordNotSent();
    return nullptr;
  }
  Reply reply;
  Request(Method::Post, path, query, withFactoryCode, body, reply);
  if (!reply.Success()) {
    PutMesgAndData(reply, text);
    return nullptr;
  }
  if (reply.data && reply.data->IsObject()) {
    std::unique_ptr<CDataMid> record(NewRecord(elementClass));
    if (record) record->FromJson(*reply.data);
    // Hands the record to the caller; *text is not written on this path.
    return record.release();
  }
  if (text && reply.data && reply.data->IsString()) *text = TextOf(reply.data);
  return nullptr;
}

CStandardResult* HttpPostGetResult(CString path, CString body, CString query, BOOL withFactoryCode) {
  return ResultRequest(Method::Post, path, query, withFactoryCode, body, nullptr);
}

namespace {

BOOL PostWithCallback(const CString& path, const CString& body, const HttpReplyCallback& callback, const CString& query,
                      BOOL withFactoryCode, const HttpReplyReader* reader) {
  BOOL answered = CallbackRequest(Method::Post, path, query, withFactoryCode, body, callback, reader);
  // The status is read straight after the request, before another one on this thread can replace
  // it. Only a failed transport shows the tip; an empty path or an unreadable answer returns FALSE
  // silently. Find gives 0 just when the path begins with the text, so "/order/login/x" stays
  // quiet, while a path holding it further on, or not at all (-1), gets the tip.
  if (HttpLastReplyStatus().kind == HttpReplyKind::TransportFailed && path.Find(u"/order/login") != 0)
    UiHooks::Tip(u"数据获取异常请联系管理员!", 1, 2000);
  return answered;
}

}  // namespace

BOOL HttpPostWithCallback(CString path, CString body, HttpReplyCallback callback, CString query, BOOL withFactoryCode) {
  return PostWithCallback(path, body, callback, query, withFactoryCode, nullptr);
}

BOOL HttpPostReadWithCallback(CString path, CString body, HttpReplyReader reader, HttpReplyCallback callback,
                              CString query, BOOL withFactoryCode) {
  // A null pointer stands for an empty reader, so the shared function needn't test the
  // std::function itself. The pointer refers to this call's parameter and must not be kept after
  // it returns.
  return PostWithCallback(path, body, callback, query, withFactoryCode, reader ? &reader : nullptr);
}
