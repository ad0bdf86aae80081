// The request shapes that every record and list class of the master data
// uses. Each goes through the request layer with the factory code in the URL.
// Query texts are "key=value" pairs joined with "&" (HttpQueryParam escapes a
// text value); one leading "&" makes no difference.
//
// A list request empties its list first, so after a failure the list is
// empty, never stale.
#pragma once

#include <memory>
#include <vector>

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"

struct CRuntimeClass;

// GET of a list: DeleteAll, then HttpGetList. TRUE when the request went
// through (also when the service answered another code: the list stays
// empty); FALSE for an empty path or a failed transport.
BOOL DBRequestList(const CString& path, CDataListMid* list, const CRuntimeClass* elementClass, const CString& query,
                   const CString& body = CString());

// POST of a list: DeleteAll, then HttpPostGetList. TRUE only on success; a
// refusal shows the service's message in a tip.
BOOL DBRequestPostList(const CString& path, const CString& body, const CRuntimeClass* elementClass, CDataListMid* list,
                       const CString& query = CString());

// Add and update: the record's JSON POSTed to the path; TRUE on success.
BOOL DBRequestSave(const CString& path, const CDataMid& record);

// Delete: the ids as a JSON array of strings, in the order given, POSTed to
// the path. An empty list of ids sends nothing and gives FALSE.
BOOL DBRequestDelete(const CString& path, const std::vector<CString>& ids);
// The JSON array that DBRequestDelete sends.
CString DBIdArrayJson(const std::vector<CString>& ids);
// A new unit price of records: the ids as a JSON array of integers POSTed with the query
// "&fPrice=%.2f". No ids sends nothing and gives FALSE.
BOOL DBRequestUnitPrice(const CString& path, const std::vector<long long>& ids, double price);

// One record: a new record of elementClass from the reply's `data` (an
// object, or the first element of an array), or null.
std::unique_ptr<CDataMid> DBRequestObject(const CString& path, const CRuntimeClass* elementClass, const CString& query);

// The record of the reply copied into `target` (registered fields and data
// type number); TRUE when one came. `target` stays as it was otherwise.
BOOL DBRequestInto(const CString& path, CDataMid* target, const CString& query);

// A count: the reply's `data` as an integer, or -1 when the request failed,
// was refused or `data` is not a whole number.
int DBRequestCount(const CString& path, const CString& query);
// A yes/no answer: TRUE when the request succeeded and `data` is "true".
BOOL DBRequestYesNo(const CString& path, const CString& query);

// A text as a JSON string, quotation marks included, for the bodies built by
// hand: quotation marks, backslashes and control characters escaped.
CString DBJsonQuoted(const CString& text);

// POST whose reply's `data` is the new record's id: the id when the reply is
// a success and `data` is a whole number above 0, else 0.
long long DBRequestNewId(const CString& path, const CString& body);

// A POST whose answer is a list of texts (new codes): 1 on success with the texts of a `data`
// array in `texts` (none when `data` is no array); 0 on a refusal, the reply's mesg in `message`;
// -1 when no answer came.
int DBRequestTexts(const CString& path, const CString& body, const CString& query, std::vector<CString>& texts,
                   CString& message);

// Whether a text is a comma-separated list of integers (blanks around them
// allowed), fit to go into a JSON array as it is; an empty text is the empty list.
bool DBIsNumberList(const CString& text);

class CStandardResult;
// A GET with the factory code whose reply is an answer: the reply when `code` is "000000", null
// when none came or the service refused (a refusal's `data` is no answer).
std::unique_ptr<CStandardResult> DBRequestAnswer(const CString& path, const CString& query,
                                                 const CString& body = CString());
// A GET with the factory code whose whole reply the caller reads: the reply of every answer with
// `code` and `mesg`, a refusal too (HttpGetResult); null when none came.
std::unique_ptr<CStandardResult> DBRequestResult(const CString& path, const CString& query,
                                                 const CString& body = CString());
// The POST twin of DBRequestResult.
std::unique_ptr<CStandardResult> DBRequestPostResult(const CString& path, const CString& body,
                                                     const CString& query = CString());

// A DBRequestResult whose callers also name it in their messages, as "path?query".
struct CDBResultRequest {
  CString path;
  CString query;
  std::unique_ptr<CStandardResult> Send() const;
  CString Text() const;
};

// The number at the start of a text (0 when it begins with none).
int DBLeadingInt(const CString& text);
double DBLeadingReal(const CString& text);
long long DBLeadingInt64(const CString& text);
