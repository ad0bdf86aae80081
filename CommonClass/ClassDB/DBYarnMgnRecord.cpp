/*
 * Moves yarn stock records between the service, memory and the grid. A record is built from a grid
 * row and posted as JSON; after an add it takes over the object the service stored, so it then
 * carries the ID that a modify needs. Pages travel the other way: a request fills a list of
 * records, and FillRows turns them into numbered rows of texts. The static row requests use a list
 * of their own that lives only for the call. The query, count and delete helpers take the path as
 * a parameter, so other kinds of yarn record can share them.
 */
#include "DBYarnMgnRecord.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpUrl.h"
#include "JsonHelpers.h"
#include "StandardResult.h"
#include "UiHooks.h"

IMPLEMENT_DYNCREATE(CDBYarnMgnRecordData, CDataMid)

namespace {
constexpr char16_t kPagePath[] = u"/basic/yarn/get/inout/records";
constexpr char16_t kCountPath[] = u"/basic/yarn/get/inout/records/counts";
constexpr char16_t kIdsPath[] = u"/basic/yarn/get/inout/records/ids";
constexpr char16_t kUnitPricePath[] = u"/basic/yarn/modify/unitprice";

// Expands to one assignment per entry of the field list and needs a variable called `other` in
// scope. Since Copy, Reset and RegisterFields all run over the same list, a field added there
// reaches all three.
#define LOOM_YARN_COPY_FIELD_(type, name, init, ...) name = other.name;

}  // namespace

// ---- CDBYarnMgnRecordData ------------------------------------------------------------------------

CDBYarnMgnRecordData::CDBYarnMgnRecordData() {
  // The qualified names bind to this class's own versions; a virtual call made in a constructor
  // would not reach a derived override either.
  CDBYarnMgnRecordData::Reset();
  CDBYarnMgnRecordData::RegisterFields();
}

void CDBYarnMgnRecordData::Reset() { LOOM_RESET_FIELDS(LOOM_YARN_MGN_FIELDS); }

void CDBYarnMgnRecordData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_YARN_MGN_FIELDS); }

void CDBYarnMgnRecordData::Copy(const CDBYarnMgnRecordData& other) {
  // CopyFrom handles the base class; the macro line then assigns every listed field, ID included,
  // so the copy stands for the same stored record.
  CopyFrom(&other);
  LOOM_YARN_MGN_FIELDS(LOOM_YARN_COPY_FIELD_)
}

BOOL CDBYarnMgnRecordData::RequestAdd(CString* mesg) {
  const std::unique_ptr<CDataMid> stored(HttpPostGetObjectWithMesg(
      u"/basic/yarn/add/inout", ToJson(), RUNTIME_CLASS(CDBYarnMgnRecordData), CString(), mesg, TRUE));
  // The cast gives null both when no object came and when it is of another type, so one test
  // covers both. Copying only after that test keeps this record intact on a failure.
  const auto* record = dynamic_cast<const CDBYarnMgnRecordData*>(stored.get());
  if (record == nullptr) return FALSE;
  Copy(*record);
  return TRUE;
}

BOOL CDBYarnMgnRecordData::RequestModify() {
  if (ID == 0) return FALSE;
  return HttpPost(u"/basic/yarn/modify/inout", ToJson(), CString(), TRUE);
}

void CDBYarnMgnRecordData::FromTableRow(const GridRowMap& row) {
  // Without the Reset, a field whose cell is absent from this row would keep the value of whatever
  // the record held before.
  Reset();
  // Pairs each cell key with the member it fills, so one loop serves all texts. A new text field
  // must be entered here as well as in the field list, or rows will not carry it back.
  const struct {
    const char16_t* name;
    CString CDBYarnMgnRecordData::*member;
  } texts[] = {
      {u"cWeaveCode", &CDBYarnMgnRecordData::cWeaveCode},
      {u"cColorName", &CDBYarnMgnRecordData::cColorName},
      {u"cColorInfo", &CDBYarnMgnRecordData::cColorInfo},
      {u"cColorCylinder", &CDBYarnMgnRecordData::cColorCylinder},
      {u"cYarnFactory", &CDBYarnMgnRecordData::cYarnFactory},
      {u"cChengfen", &CDBYarnMgnRecordData::cChengfen},
      {u"cShazhi", &CDBYarnMgnRecordData::cShazhi},
      {u"cRkPerson", &CDBYarnMgnRecordData::cRkPerson},
      {u"cMemo", &CDBYarnMgnRecordData::cMemo},
      {u"cMaker", &CDBYarnMgnRecordData::cMaker},
      {u"cUserDefine01", &CDBYarnMgnRecordData::cUserDefine01},
      {u"cUserDefine02", &CDBYarnMgnRecordData::cUserDefine02},
      {u"cUserDefine03", &CDBYarnMgnRecordData::cUserDefine03},
      {u"cUserDefine04", &CDBYarnMgnRecordData::cUserDefine04},
      {u"cUserDefine05", &CDBYarnMgnRecordData::cUserDefine05},
      {u"cUserDefine06", &CDBYarnMgnRecordData::cUserDefine06},
      {u"cUserDefine07", &CDBYarnMgnRecordData::cUserDefine07},
      {u"cUserDefine08", &CDBYarnMgnRecordData::cUserDefine08},
      {u"cUserDefine09", &CDBYarnMgnRecordData::cUserDefine09},
      {u"cUserDefine10", &CDBYarnMgnRecordData::cUserDefine10},
      {u"cLocation", &CDBYarnMgnRecordData::cLocation},
      {u"dDate", &CDBYarnMgnRecordData::dDate},
      {u"cType", &CDBYarnMgnRecordData::cType},
      {u"cMaterialCusName", &CDBYarnMgnRecordData::cMaterialCusName},
      {u"cCkFactory", &CDBYarnMgnRecordData::cCkFactory},
      {u"cYarnFactoryName", &CDBYarnMgnRecordData::cYarnFactoryName},
  };
  // Numbers need a table of their own because the cells hold text that has to be parsed first.
  const struct {
    const char16_t* name;
    double CDBYarnMgnRecordData::*member;
  } reals[] = {{u"fWeight", &CDBYarnMgnRecordData::fWeight},
               {u"fAmount", &CDBYarnMgnRecordData::fAmount},
               {u"fUnitPrice", &CDBYarnMgnRecordData::fUnitPrice},
               {u"fPaidMoney", &CDBYarnMgnRecordData::fPaidMoney}};
  if (const CString* id = YarnRowText(row, u"ID")) ID = YarnRowId(*id);
  // A missing cell leaves the reset value, while a cell that exists but is empty overwrites the
  // member with an empty text.
  for (const auto& field : texts)
    if (const CString* text = YarnRowText(row, field.name)) this->*field.member = *text;
  for (const auto& field : reals)
    if (const CString* text = YarnRowText(row, field.name)) this->*field.member = DBLeadingReal(*text);
}

// ---- CDBYarnMgnRecordList ------------------------------------------------------------------------

void CDBYarnMgnRecordList::AddCopy(const CDBYarnMgnRecordData& record) {
  // The list gets its own copy, so the caller's record stays the caller's. The unique_ptr holds
  // the copy until it is filled; release then hands the pointer to the list.
  auto copy = std::make_unique<CDBYarnMgnRecordData>();
  copy->Copy(record);
  AddTail(copy.release());
}

BOOL CDBYarnMgnRecordList::RequestAddList(CString* mesg) const {
  CString text;
  const BOOL stored = HttpPostGetText(u"/basic/yarn/add/inout/list",
                                      ToJson(CObjectReflectJson::MemberOrder::Registration), &text, CString(), TRUE);
  // The message comes from the status of the last reply, so it has to be read here, before another
  // request is sent.
  if (!stored && mesg) *mesg = HttpLastReplyStatus().strMesg;
  return stored;
}

BOOL CDBYarnMgnRecordList::RequestPage(HttpData2Map* statistics, const CString& startDate, const CString& endDate,
                                       const CString& filter, int page, int pageSize, const CString& listBody) {
  // Emptied before the request, so records of an earlier page neither mix with the new ones nor
  // survive a failure.
  DeleteAll();
  return HttpGetListWithData2(kPagePath, this, statistics, GetElementClass(),
                              YarnMovementQuery(true, page, pageSize, startDate, endDate, filter), listBody)
             ? TRUE
             : FALSE;
}

BOOL CDBYarnMgnRecordList::RequestCount(int* count, const CString& startDate, const CString& endDate,
                                        const CString& filter, const CString& listBody) {
  // The zeros are placeholders: with paged false neither number enters the query. Dates and filter
  // are built exactly as for RequestPage, so the count matches the records being paged.
  return YarnMovementCount(kCountPath, count, YarnMovementQuery(false, 0, 0, startDate, endDate, filter), listBody);
}

BOOL CDBYarnMgnRecordList::RequestDelete(const CString& ids, const CString& maker, const CString& factoryCode) {
  return YarnMovementDelete(u"/basic/yarn/delete/records", ids, maker, factoryCode, u"data");
}

BOOL CDBYarnMgnRecordList::RequestModifyUnitPrice(const std::vector<long long>& ids, double price) {
  return DBRequestUnitPrice(kUnitPricePath, ids, price);
}

// Writes the cells under the keys that FromTableRow reads, so a row can be turned back into a
// record, with limits: without the supplier code cYarnFactory comes back empty, and cKuanhao is
// written but not read back. Numbers pass through six decimals, so a weight of 12.3456789 returns
// as 12.345679.
void CDBYarnMgnRecordList::FillRow(const CDBYarnMgnRecordData& r, GridRowMap& row, bool withSupplierCode) {
  auto text = [&row](const char16_t* field, const CString& value, BYTE kind = 0) {
    GridRowSetCell(row, field, value, kind);
  };
  CString id;
  id.Format(u"%lld", r.ID);
  text(u"ID", id);
  text(u"cWeaveCode", r.cWeaveCode);
  text(u"cColorName", r.cColorName);
  text(u"cColorCylinder", r.cColorCylinder);
  text(u"cYarnFactoryName", r.cYarnFactoryName);
  if (withSupplierCode) text(u"cYarnFactory", r.cYarnFactory);
  text(u"cChengfen", r.cChengfen);
  text(u"cShazhi", r.cShazhi);
  text(u"fWeight", YarnRealText(r.fWeight), 4);
  text(u"dDate", r.dDate);
  text(u"cMaker", r.cMaker);
  text(u"cType", r.cType);
  text(u"cMemo", r.cMemo);
  text(u"cColorInfo", r.cColorInfo);
  text(u"cRkPerson", r.cRkPerson);
  text(u"cCkFactory", r.cCkFactory);
  text(u"cMaterialCusName", r.cMaterialCusName);
  text(u"fAmount", YarnRealText(r.fAmount), 2);
  text(u"fUnitPrice", YarnRealText(r.fUnitPrice), 2);
  text(u"fPaidMoney", YarnRealText(r.fPaidMoney), 2);
  // The order matters: the loop derives the key from the index, so index 0 becomes cUserDefine01
  // and index 9 becomes cUserDefine10.
  const CString* defines[] = {&r.cUserDefine01, &r.cUserDefine02, &r.cUserDefine03, &r.cUserDefine04, &r.cUserDefine05,
                              &r.cUserDefine06, &r.cUserDefine07, &r.cUserDefine08, &r.cUserDefine09, &r.cUserDefine10};
  for (int i = 0; i < 10; ++i) {
    CString name;
    name.Format(u"cUserDefine%02d", i + 1);
    text(name.GetString(), *defines[i]);
  }
  text(u"cLocation", r.cLocation);
  text(u"cKuanhao", r.cKuanhao);
}

namespace {
BOOL FillRows(const CDBYarnMgnRecordList& list, GridTableMap& rows, bool withSupplierCode) {
  // Clearing first makes the numbering below start at 1, since each key is the current size plus
  // one.
  rows.clear();
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    const auto* record = dynamic_cast<const CDBYarnMgnRecordData*>(list.GetNext(pos));
    if (record == nullptr) continue;
    GridRowMap row;
    CDBYarnMgnRecordList::FillRow(*record, row, withSupplierCode);
    // The size is read before the row goes in: the first row gets 0 + 1 = 1, the next 1 + 1 = 2. A
    // skipped record leaves no gap, and as the keys rise, the end is the right hint.
    rows.emplace_hint(rows.end(), static_cast<std::int64_t>(rows.size()) + 1, std::move(row));
  }
  return rows.empty() ? FALSE : TRUE;
}
}  // namespace

BOOL CDBYarnMgnRecordList::RequestPageRows(GridTableMap* rows, HttpData2Map* statistics, const CString& startDate,
                                           const CString& endDate, const CString& filter, int page, int pageSize,
                                           const CString& listBody) {
  if (rows == nullptr) return FALSE;
  CDBYarnMgnRecordList list;
  // The caller's rows are first touched by FillRows, after the request has succeeded.
  if (!list.RequestPage(statistics, startDate, endDate, filter, page, pageSize, listBody)) return FALSE;
  return FillRows(list, *rows, true);
}

BOOL CDBYarnMgnRecordList::RequestRowsByIds(GridTableMap* rows, const CString& ids) {
  if (rows == nullptr || ids.IsEmpty()) return FALSE;
  CDBYarnMgnRecordList list;
  if (!HttpGetList(kIdsPath, &list, RUNTIME_CLASS(CDBYarnMgnRecordData), HttpQueryParam(u"sID", ids), TRUE, CString()))
    return FALSE;
  // The result of FillRows is dropped on purpose: it is FALSE for no rows, which is a valid answer
  // here.
  FillRows(list, *rows, false);
  return TRUE;
}

// ---- shared helpers ----------------------------------------------------------------------------

CString YarnMovementQuery(bool paged, int page, int pageSize, const CString& startDate, const CString& endDate,
                          const CString& filter) {
  // Page 2 of size 50 with the filter "red" and no dates gives "&nCurPage=2&nSize=50&sFilter=red".
  // An empty date or filter is left out altogether rather than sent as an empty value.
  CString query;
  if (paged) query = HttpQueryParam(u"nCurPage", page) + HttpQueryParam(u"nSize", pageSize);
  if (!startDate.IsEmpty()) query += HttpQueryParam(u"startDate", startDate);
  if (!endDate.IsEmpty()) query += HttpQueryParam(u"endDate", endDate);
  if (!filter.IsEmpty()) query += HttpQueryParam(u"sFilter", filter);
  return query;
}

BOOL YarnMovementCount(const CString& path, int* count, const CString& query, const CString& body) {
  const std::unique_ptr<CStandardResult> reply(HttpGetResult(path, query, TRUE, body));
  if (!reply || !reply->IsSuccess() || reply->data.IsEmpty()) return FALSE;
  // Kept in a variable because `end` points into this text and is compared with it below.
  const std::string text = reply->data.ToUtf8();
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // The first test catches a text without a leading number, the second anything after the number:
  // "120" passes, "abc" and "120x" fail. A null `count` is allowed and only skips the store.
  if (end == text.c_str() || *end != '\0') return FALSE;
  if (count != nullptr) *count = static_cast<int>(value);
  return TRUE;
}

CString YarnMovementDeleteBody(const CString& ids, const CString& maker, const CString& factoryCode) {
  if (!DBIsNumberList(ids)) return CString();
  std::vector<long long> numbers;
  const std::string text = ids.ToUtf8();
  // Each pass reads one number and then skips the separators: for "12,34" strtoll stops at the
  // comma, 12 is stored, and the next pass starts at 34.
  for (const char* at = text.c_str(); *at != '\0';) {
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old value would look like a
    // failure. An id beyond 64 bits drops the whole body instead of sending a clamped number.
    errno = 0;
    const long long id = std::strtoll(at, &end, 10);
    if (end == at || errno != 0) return CString();
    numbers.push_back(id);
    at = end;
    while (*at == ' ' || *at == ',') ++at;
  }
  rapidjson::StringBuffer buffer;
  JsonUtf8Writer writer(buffer);
  writer.StartObject();
  JsonWriteStringMember(u"cMaker", maker, writer);
  JsonWriteStringMember(u"cUCode", factoryCode, writer);
  writer.Key("ids");
  writer.StartArray();
  // The ids go out as JSON numbers, not strings: "12,34" becomes "ids":[12,34].
  for (const long long id : numbers) writer.Int64(id);
  writer.EndArray();
  writer.EndObject();
  return JsonWrittenText(buffer);
}

BOOL YarnMovementDelete(const CString& path, const CString& ids, const CString& maker, const CString& factoryCode,
                        const char16_t* refusalMember) {
  if (ids.IsEmpty() || factoryCode.IsEmpty()) return FALSE;
  const CString body = YarnMovementDeleteBody(ids, maker, factoryCode);
  // An empty body is how YarnMovementDeleteBody reports unusable ids; no request is sent then.
  if (body.IsEmpty()) return FALSE;
  // Set by the callback through a reference, and only for the success code, so every other outcome
  // stays FALSE.
  BOOL done = FALSE;
  const std::string shown = CString(refusalMember).ToUtf8();
  auto read = [&done, &shown](rapidjson::Document& reply) {
    if (!reply.IsObject()) return 0;
    const auto code = reply.FindMember("code");
    const auto mesg = reply.FindMember("mesg");
    // A reply lacking a text `code` or a text `mesg` counts as not done, and no box is shown for
    // it.
    if (code == reply.MemberEnd() || !code->value.IsString() || mesg == reply.MemberEnd() || !mesg->value.IsString())
      return 0;
    if (std::string(code->value.GetString()) == "000000") {
      done = TRUE;
      return 1;
    }
    // The caller chooses which member holds the text to show. If it is missing, not a string or
    // empty, the refusal is silent and only the return value tells of it.
    const auto text = reply.FindMember(shown.c_str());
    if (text != reply.MemberEnd() && text->value.IsString() && text->value.GetStringLength() > 0)
      UiHooks::MessageBox(CString::FromUtf8(text->value.GetString()), CString(), 4);
    return 0;
  };
  if (!HttpPostWithCallback(path, body, read, CString(), TRUE)) return FALSE;
  // A completed post is not enough: the answer is what the callback read from the reply.
  return done;
}

// Reads the leading number only. An empty text gives 0, the ID that RequestModify refuses, so a
// row without an id cannot modify a record.
long long YarnRowId(const CString& text) { return std::strtoll(text.ToUtf8().c_str(), nullptr, 10); }

// The pointer leads into the row itself, so it holds only while that cell exists. Null means no
// such cell, which callers tell apart from an empty text.
const CString* YarnRowText(const GridRowMap& row, const char16_t* field) {
  const auto cell = row.find(field);
  return cell == row.end() ? nullptr : &cell->second.m_strText;
}

CString YarnRealText(double value) {
  CString text;
  // Six decimals whatever the value: 1.5 becomes "1.500000".
  text.Format(u"%f", value);
  return text;
}
