// The request helpers: plain functions that send one request to the service
// and read its reply envelope ("code", "mesg", "time", "data", "data2",
// looked up by exact name; success is `code` equal to the text "000000").
//
// Common to all of them:
//  - arguments by value, texts as CString, records and lists as pointers;
//  - an empty path fails at once and sends nothing;
//  - the URL comes from HttpBuildUrl; a GET carries a non-empty body, a POST
//    sends its body as UTF-8 JSON;
//  - every transport result goes through HttpCheckReply; after a 401 that
//    renewed the session the same request is sent once more (with the new
//    token) and that answer counts;
//  - a reply that is not a JSON object has neither `code` nor `mesg`; a reply
//    without `code` (or with one that is not a text) is never a success;
//  - "the tip" is UiHooks::Tip with `mesg`, level 1, closing after 2 s;
//    otherwise nothing is shown and the caller reports.
// Records and results returned as pointers are new objects that the caller
// owns and deletes (through their virtual destructors). List helpers append
// to the list; the list's own request function empties it first.
// HttpLastReplyStatus tells the caller what the last request of its thread
// met: among others a refusal (another `code`) apart from an empty result.
#pragma once

#include <rapidjson/fwd.h>

#include <functional>
#include <map>

#include "CString.h"

class CDataListMid;
class CDataMid;
class CStandardResult;
struct CRuntimeClass;

// The parsed reply document handed to a callback; its result is not used.
using HttpReplyCallback = std::function<int(rapidjson::Document& reply)>;
// A caller's own reader of a reply's text: parses `text` (NUL-terminated, the reader's to change
// in place) into `reply` as a parse would leave it, taking what it wants on the way; the
// document's strings may point into the text.
using HttpReplyReader = std::function<void(char* text, rapidjson::Document& reply)>;
// Members of `data2`, name -> text.
using HttpData2Map = std::map<CString, CString>;

// ---- what the last request of this thread met -------------------------------
enum class HttpReplyKind {
  None,             // no request on this thread yet
  NotSent,          // empty path or missing argument
  TransportFailed,  // no answer, a time-out, or an HTTP error status
  NoReply,          // not a JSON object, or no `mesg`
  NoCode,           // `mesg` but no `code` text
  Refused,          // `code` other than "000000"
  Success,          // `code` "000000"
};

struct CHttpReplyStatus {
  HttpReplyKind kind = HttpReplyKind::None;
  int nTransportResult = 0;  // see HttpTransport.h
  CString strCode;           // the reply's `code` as text
  CString strMesg;           // the reply's `mesg` as text
};

const CHttpReplyStatus& HttpLastReplyStatus();
// TRUE when the last request of this thread was refused by the service.
BOOL HttpLastReplyRefused();
// Why the last request of this thread failed, for a tip after "保存失败！": the service's
// message for a refusal, "网络异常-N" (the transport result) when no answer came, "服务器异常-N"
// for an HTTP error status, "服务器应答无法识别" for a reply that is none; empty otherwise.
CString HttpLastFailureReason();

// ---- GET ----------------------------------------------------------------------

// Appends one record of elementClass per element of a `data` array on
// success and returns TRUE. A refusal shows the tip, appends nothing and
// returns TRUE (HttpLastReplyRefused tells it apart). FALSE for an empty path,
// a null list or class, a failed transport, a reply without `mesg`, and a
// reply without a `code` text (which shows the tip).
BOOL HttpGetList(CString path, CDataListMid* list, const CRuntimeClass* elementClass, CString query,
                 BOOL withFactoryCode, CString body);

// HttpGetList with the factory code always; on success the members of `data2`
// (an array of objects, or one object) also go into the map as texts (texts as
// they are, integers "%d", reals "%f", flags "true"/"false"); the first
// occurrence of a name in the reply counts, and it replaces an older entry.
int HttpGetListWithData2(CString path, CDataListMid* list, HttpData2Map* data2, const CRuntimeClass* elementClass,
                         CString query, CString body);

// A new record of elementClass filled from a `data` object, or from the first
// element of a `data` array; a `data` of another kind gives the record with its
// defaults. Null for an empty path or class, a failed transport, a reply
// without `mesg`, a missing `data` or an empty array; null with the tip for a
// refusal or a reply without a `code` text.
CDataMid* HttpGetObject(CString path, const CRuntimeClass* elementClass, CString query, BOOL withFactoryCode,
                        CString body);

// A GET into an existing record: 1 when `code` is "000000" and `data` is an
// object (the target first takes the values of a fresh record of
// elementClass, then `data`); else 0, the target unchanged, with the tip for
// a refusal or a reply without a `code` text.
int HttpGetObject2(CString path, CDataMid* target, const CRuntimeClass* elementClass, CString query,
                   BOOL withFactoryCode, CString body);

// A GET of a reply without envelope: a new record of elementClass filled from
// the reply's top-level members when the reply is a JSON object; else null.
CDataMid* HttpGetFileObject(CString path, const CRuntimeClass* elementClass, CString query, BOOL withFactoryCode,
                            CString body);

// A new CStandardResult for every reply with `code` and `mesg`, whatever
// `code` says: `code`, `mesg`, `time` and `data` as texts (a text as it is,
// an integer "%d", a real "%f", a flag "true"/"false", anything else as
// compact JSON); `data2` stays empty. Null for an empty path, a failed
// transport or a reply without `code` or `mesg`. No tip.
CStandardResult* HttpGetResult(CString path, CString query, BOOL withFactoryCode, CString body);

// HttpGetResult with the factory code always; for every reply with `code` and
// `mesg` the members of `data2` also go into the map (as HttpGetListWithData2).
CStandardResult* HttpGetResultWithData2(CString path, HttpData2Map* data2, CString query, CString body);

// Hands the parsed reply to the callback whenever a JSON object came back,
// whatever its `code`, and returns TRUE; FALSE (the callback not called) for
// an empty path, a failed transport or a reply that is not a JSON object.
BOOL HttpGetWithCallback(CString path, HttpReplyCallback callback, CString query, BOOL withFactoryCode, CString body);

// HttpGetWithCallback with the reply's text read by `reader` instead of parsed whole: the
// callback gets the document the reader left, which lives only while the callback runs.
BOOL HttpGetReadWithCallback(CString path, HttpReplyReader reader, HttpReplyCallback callback, CString query,
                             BOOL withFactoryCode, CString body);

// ---- POST ---------------------------------------------------------------------

// TRUE when `code` is "000000"; FALSE otherwise. Nothing is shown.
BOOL HttpPost(CString path, CString body, CString query, BOOL withFactoryCode);

// On success `data` when it is an integer (a new id, a count), else 1; 0 on
// every failure. No tip.
int HttpPostGetData(CString path, CString body, CString query, BOOL withFactoryCode);

// As HttpPostGetData, `data` read whole to 64 bits (a new id); on a reply that is not a success, *text becomes `mesg`
// followed by `data` (each when it is a text). A reply without `mesg` leaves
// *text as the caller filled it.
long long HttpPostGetDataAndMesg(CString path, CString body, CString* text, CString query, BOOL withFactoryCode);

// On success 1, and *text becomes `data` when that is a text; otherwise 0 and
// *text becomes `mesg` followed by `data` (each when it is a text).
int HttpPostReportError(CString path, CString body, CString* text, CString query, BOOL withFactoryCode);

// For a reply with `code` and `mesg`, *text becomes `mesg` followed by `data`
// (each when it is a text); TRUE only on success.
BOOL HttpPostGetText(CString path, CString body, CString* text, CString query, BOOL withFactoryCode);

// On success appends one record per element of a `data` array, TRUE; a
// refusal shows the tip, FALSE; a reply without `code` or `mesg` and a failed
// transport give FALSE without a message. Note: the class before the list.
BOOL HttpPostGetList(CString path, CString body, const CRuntimeClass* elementClass, CDataListMid* list, CString query,
                     BOOL withFactoryCode);

// HttpPostGetList that also fills the map from `data2` (as
// HttpGetListWithData2); 1 on success, 0 otherwise (the tip on a refusal).
int HttpPostGetListWithData2(CString path, HttpData2Map* data2, CString body, const CRuntimeClass* elementClass,
                             CDataListMid* list, CString query, BOOL withFactoryCode);

// Non-zero on success (the records appended); 0 otherwise, with `mesg` in
// *mesg when the reply had one. No tip.
int HttpPostGetListWithMesg(CString path, CString body, const CRuntimeClass* elementClass, CDataListMid* list,
                            CString* mesg, CString query, BOOL withFactoryCode);

// A new record filled from a `data` object on success; null otherwise (the
// tip on a refusal; nothing for a reply without `code` or `mesg`).
CDataMid* HttpPostGetObject(CString path, CString body, const CRuntimeClass* elementClass, CString query,
                            BOOL withFactoryCode);

// On success a `data` object gives a new record, a `data` text goes into
// *text (null returned); otherwise *text becomes `mesg` followed by `data`
// (each when it is a text), null returned. Nothing is shown. Note: the text
// before the flag.
CDataMid* HttpPostGetObjectWithMesg(CString path, CString body, const CRuntimeClass* elementClass, CString query,
                                    CString* text, BOOL withFactoryCode);

// The POST twin of HttpGetResult.
CStandardResult* HttpPostGetResult(CString path, CString body, CString query, BOOL withFactoryCode);

// Hands the parsed reply to the callback (before returning) whenever a JSON
// object came back, whatever its `code`, and returns TRUE. When no reply came
// (after the one resend) it shows the tip "数据获取异常请联系管理员!", except
// for paths that begin with "/order/login", and returns FALSE.
BOOL HttpPostWithCallback(CString path, CString body, HttpReplyCallback callback, CString query, BOOL withFactoryCode);

// HttpPostWithCallback with the reply's text read by `reader` instead of parsed whole: the
// callback gets the document the reader left, which lives only while the callback runs.
BOOL HttpPostReadWithCallback(CString path, CString body, HttpReplyReader reader, HttpReplyCallback callback,
                              CString query, BOOL withFactoryCode);
