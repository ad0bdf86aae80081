/*
 * Turns stock documents and their lines into grid rows and JSON bodies, and exchanges them with
 * the order service. Records come in through requests that name their runtime class: single
 * headers are copied into a caller's record, lists are appended to the list that makes the call.
 * The list requests empty their list first, so its earlier contents are gone even when the request
 * fails. Grid rows depend on one shared layout, built at first use, whose field order must match
 * the order of the texts written into a row. Bodies for deletion and submission are built by
 * functions of their own, apart from the sending.
 */
#include "DBSFMgnRecord.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "JsonHelpers.h"
#include "TextConvert.h"

// The runtime class made here is what RUNTIME_CLASS hands to the HTTP helpers, so that records can
// be created from the class alone. This needs a constructor without arguments.
IMPLEMENT_DYNCREATE(CDBSFMgnRecordData, CDataMid)
IMPLEMENT_DYNCREATE(CDBSFMgnRecordsData, CDataMid)

CString SFMgnTypeLabel(const CString& type) {
  // A code counts when it occurs anywhere in the type, and the first entry that matches wins:
  // "RK01" gives 入库, and a text holding both RK and TH gives 入库 too. A type without any of the
  // four codes is returned unchanged, so an unknown type still shows in the grid.
  static const struct {
    const char16_t* code;
    const char16_t* label;
  } kLabels[] = {{u"RK", u"入库"}, {u"CK", u"出库"}, {u"FH", u"发货"}, {u"TH", u"退货"}};
  for (const auto& entry : kLabels) {
    if (type.Find(entry.code) >= 0) return entry.label;
  }
  return type;
}

// ---- CDBSFMgnRecordData -------------------------------------------------------

CDBSFMgnRecordData::CDBSFMgnRecordData() {
  // The class name binds the call to this class's own version; a virtual call in a constructor
  // would not reach a derived class anyway. The fields get their defaults before they are
  // registered.
  CDBSFMgnRecordData::Reset();
  CDBSFMgnRecordData::RegisterFields();
}

// The same field list macro drives the defaults here and the registration below, so a field added
// to that list reaches both.
void CDBSFMgnRecordData::Reset() { LOOM_RESET_FIELDS(LOOM_SF_MGN_RECORD_FIELDS); }

void CDBSFMgnRecordData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_SF_MGN_RECORD_FIELDS); }

void CDBSFMgnRecordData::Copy(const CDBSFMgnRecordData& other) { CDataMid::CopyFrom(&other); }

void CDBSFMgnRecordList::AddCopy(const CDBSFMgnRecordData& header) {
  // The unique_ptr holds the copy until it is complete, so an exception while copying frees it.
  // The release passes the bare pointer to the list, after which this function must not touch it.
  auto copy = std::make_unique<CDBSFMgnRecordData>();
  copy->Copy(header);
  AddTail(copy.release());
}

// ---- CDBSFMgnRecordsData ------------------------------------------------------

CDBSFMgnRecordsData::CDBSFMgnRecordsData() {
  CDBSFMgnRecordsData::Reset();
  CDBSFMgnRecordsData::RegisterFields();
}

void CDBSFMgnRecordsData::Reset() { LOOM_RESET_FIELDS(LOOM_SF_MGN_RECORDS_FIELDS); }

void CDBSFMgnRecordsData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_SF_MGN_RECORDS_FIELDS); }

// The base copy is followed by the three per-size maps, which are not part of the field list and
// have to be copied by hand. A further map needs a line here and another in SameAs.
void CDBSFMgnRecordsData::Copy(const CDBSFMgnRecordsData& other) {
  CDataMid::CopyFrom(&other);
  mapChiMaJianshu = other.mapChiMaJianshu;
  mapChiMaWeight = other.mapChiMaWeight;
  mapChiMaAmount = other.mapChiMaAmount;
}

// Equal means the listed fields and all three maps agree. The maps compare entry by entry, so a
// size held with 0 pieces differs from a size that is not held.
bool CDBSFMgnRecordsData::SameAs(const CDBSFMgnRecordsData& other) const {
  return LOOM_SAME_FIELDS(LOOM_SF_MGN_RECORDS_FIELDS, other) && mapChiMaJianshu == other.mapChiMaJianshu &&
         mapChiMaWeight == other.mapChiMaWeight && mapChiMaAmount == other.mapChiMaAmount;
}

namespace {

// A line's grid row: its fields, the row of empty text cells every row starts from and, for each
// cell of that row in its order, the place of its field in the list.
struct SFLineRowLayout {
  // Position in this list is the number by which a text is found: "ID" is 0, "cBarCode" 9,
  // "nJianshu" 14.
  std::vector<GridFieldId> ids;
  // Also serves as the pattern that FillTableRow compares a used row with.
  GridRowMap blank;
  // Follows the iteration order of the blank row, not that of ids. If the first cell of the row is
  // "cBarCode", the first entry is 9.
  std::vector<size_t> textOf;
};

// The layout is a function-local static: built at the first call, with concurrent first calls
// waiting for it, then shared read-only by every row.
const SFLineRowLayout& LineRowLayout() {
  static const SFLineRowLayout layout = [] {
    SFLineRowLayout made;
    // Must stay in the same order and number as the texts array in WriteTableTexts. Exchanging two
    // names in only one of the two places would put texts under the wrong columns.
    made.ids = {u"ID",
                u"cSFMgnCode",
                u"cCode",
                u"cCusCode",
                u"cMainClrName",
                u"cMainClrCylinder",
                u"cMatchClrName",
                u"cMatchClrCylinder",
                u"cChiMa",
                u"cBarCode",
                u"cKuanhao",
                u"cKuanMemo",
                u"cMainClrInfo",
                u"cMatchClrInfo",
                u"nJianshu",
                u"fWeightSingle",
                u"fWeightSingleReal",
                u"fWeight",
                u"fPriceSingle",
                u"fPrice",
                u"cType",
                u"cUCode",
                u"cUserDefine1",
                u"cUserDefine2",
                u"cUserDefine3",
                u"cUserDefine4",
                u"cUserDefine5",
                u"cUserDefine6",
                u"cUserDefine7",
                u"cUserDefine8",
                u"cUserDefine9",
                u"cUserDefine10",
                u"cYarnChengfen",
                u"dOprateTime",
                u"cMaker"};
    // All cells must exist before the next loop runs, since it records positions in the finished
    // row's order. Each cell's field came from ids, so the search finds it.
    for (const GridFieldId& id : made.ids) DBRowTextCell(made.blank, id, CString());
    for (const auto& [field, cell] : made.blank)
      made.textOf.push_back(static_cast<size_t>(std::find(made.ids.begin(), made.ids.end(), field) - made.ids.begin()));
    return made;
  }();
  return layout;
}

}  // namespace

// Every row starts as a copy of one row of empty cells and has its texts written in, in the
// row's own order: the ids are made once, the tree is copied whole, not put together cell after
// cell, and no cell is looked up (10,000 lines fill the stock document page's list).
GridRowMap CDBSFMgnRecordsData::ToTableRow() const {
  // The copy has the layout's cells in the layout's order, which WriteTableTexts relies on.
  GridRowMap row = LineRowLayout().blank;
  WriteTableTexts(row);
  return row;
}

// Rewrites a row that may already show another line, so a grid can refresh without building its
// cells anew. The result matches ToTableRow whatever the row held before.
void CDBSFMgnRecordsData::FillTableRow(GridRowMap& row) const {
  const GridRowMap& blank = LineRowLayout().blank;
  // Both the number of cells and their fields in order have to agree. The size test comes first
  // because std::equal with three iterators would otherwise read past the end of the shorter blank
  // row.
  const bool same =
      row.size() == blank.size() && std::equal(row.begin(), row.end(), blank.begin(),
                                               [](const auto& a, const auto& b) { return a.first == b.first; });
  // A row of another shape, an empty one included, is replaced as a whole, since the steps below
  // walk both rows in parallel.
  if (!same) {
    row = ToTableRow();
    return;
  }
  // Each cell as the blank row has it, its text's storage kept for the new text.
  auto from = blank.begin();
  // The text is moved out before the blank cell is assigned, as the assignment would overwrite it.
  // Everything else in the cell returns to its blank state. The old text goes back only for its
  // storage and is replaced by WriteTableTexts.
  for (auto& [field, cell] : row) {
    CString text = std::move(cell.m_strText);
    cell = (from++)->second;
    cell.m_strText = std::move(text);
  }
  WriteTableTexts(row);
}

// Precondition: the row has exactly the blank row's fields in the same order. No field is checked
// here; the texts are placed by position alone.
void CDBSFMgnRecordsData::WriteTableTexts(GridRowMap& row) const {
  // The numbers as "%lld", "%d", "%.4f" and "%.2f" write them, without a format read for each.
  const CString id = IntText(ID), pieces = IntText(nJianshu);
  const CString weightSingle = DBFixedText(fWeightSingle, 4), weightSingleReal = DBFixedText(fWeightSingleReal, 4),
                weight = DBFixedText(fWeight, 4);
  const CString priceSingle = DBMoneyText(fPriceSingle), price = DBMoneyText(fPrice);
  const CString type = SFMgnTypeLabel(cType);
  // Pointers avoid copying the 35 texts; those of unconverted fields point straight into this
  // record. The order is that of ids in LineRowLayout.
  const CString* const texts[] = {&id,
                                  &cSFMgnCode,
                                  &cCode,
                                  &cCusCode,
                                  &cMainClrName,
                                  &cMainClrCylinder,
                                  &cMatchClrName,
                                  &cMatchClrCylinder,
                                  &cChiMa,
                                  &cBarCode,
                                  &cKuanhao,
                                  &cKuanMemo,
                                  &cMainClrInfo,
                                  &cMatchClrInfo,
                                  &pieces,
                                  &weightSingle,
                                  &weightSingleReal,
                                  &weight,
                                  &priceSingle,
                                  &price,
                                  &type,
                                  &cUCode,
                                  &cUserDefine1,
                                  &cUserDefine2,
                                  &cUserDefine3,
                                  &cUserDefine4,
                                  &cUserDefine5,
                                  &cUserDefine6,
                                  &cUserDefine7,
                                  &cUserDefine8,
                                  &cUserDefine9,
                                  &cUserDefine10,
                                  &cYarnChengfen,
                                  &dOprateTime,
                                  &cMaker};

  // Catches a text added or dropped here, but not two exchanged ones, nor a change made only to
  // ids, which is a vector filled at run time.
  static_assert(std::size(texts) == 35);
  // Most of a line's texts are empty, as are the cells of a new row.
  auto place = LineRowLayout().textOf.begin();
  // The place iterator advances once per cell, in step with the row. With an entry of 9 the cell
  // receives texts[9], the bar code.
  for (auto& [field, cell] : row) {
    const CString& text = *texts[*place++];
    // The assignment is skipped only when both texts are empty. An empty text must still overwrite
    // a filled cell, or a reused row would keep the previous line's value.
    if (!text.IsEmpty() || !cell.m_strText.IsEmpty()) cell.m_strText = text;
  }
}

// Copies the per-size maps along with the fields, through Copy, before the list takes the new
// record.
void CDBSFMgnRecordsList::AddCopy(const CDBSFMgnRecordsData& line) {
  auto copy = std::make_unique<CDBSFMgnRecordsData>();
  copy->Copy(line);
  AddTail(copy.release());
}

// ---- requests -----------------------------------------------------------------------------

namespace {
// Both the page size asked for and the measure of a full page in RequestByDocument, so the two
// cannot drift apart.
constexpr int kLinePage = 10000;
// The filter body with all four maps present but empty, for reading a document's lines unfiltered.
constexpr const char16_t* kEmptyListBody =
    u"{\"fuzzymatchMap\": {},\"exactMatchMap\": {},\"sortMap\": {},\"statisticsMap\": {}}";
}  // namespace

// Returns 1 with the header copied into target, or 0 with target left as it was.
int CDBSFMgnRecordData::RequestMainInfo(const CString& /*factoryCode*/, const CString& type, const CString& userId,
                                        const CString& customer, CDBSFMgnRecordData& target) {
  std::unique_ptr<CDataMid> found(HttpGetObject(
      u"/order/cy/get/main/info", RUNTIME_CLASS(CDBSFMgnRecordData),
      HttpQueryParam(u"cType", type) + HttpQueryParam(u"cUserId", userId) + HttpQueryParam(u"cCusCode", customer), TRUE,
      CString()));
  // The cast gives null both for no object and for one of another class, so one test covers both.
  // The received object is freed on return, hence the copy into target.
  const auto* header = dynamic_cast<const CDBSFMgnRecordData*>(found.get());
  if (!header) return 0;
  target.Copy(*header);
  return 1;
}

// All values travel in the query and the POST body is empty. On success the whole target is
// overwritten by the service's header, not just its code; on 0 it is unchanged.
int CDBSFMgnRecordData::RequestNewCode(CDBSFMgnRecordData& target, const CString& type, const CString& customer,
                                       const CString& memo, const CString& warehouse, int checked, int deleted,
                                       const CString& maker) {
  const CString query = HttpQueryParam(u"cType", type) + HttpQueryParam(u"cMaker", maker) +
                        HttpQueryParam(u"cMemo", memo) + HttpQueryParam(u"cCangKu", warehouse) +
                        HttpQueryParam(u"cCusCode", customer) + HttpQueryParam(u"isCheck", checked) +
                        HttpQueryParam(u"isDeleted", deleted);
  std::unique_ptr<CDataMid> made(
      HttpPostGetObject(u"/order/cy/get/code", CString(), RUNTIME_CLASS(CDBSFMgnRecordData), query, TRUE));
  const auto* header = dynamic_cast<const CDBSFMgnRecordData*>(made.get());
  if (!header) return 0;
  target.Copy(*header);
  return 1;
}

// Gathers all pages of a document, or nothing: 1 means the list is complete, 0 that it is empty
// because some page failed. For 12,000 lines, page 1 adds 10,000 and page 2 adds 2,000, which ends
// the loop.
int CDBSFMgnRecordsList::RequestByDocument(const CString& documentCode) {
  DeleteAll();
  for (int page = 1;; ++page) {
    // The count before each page is needed because pages are appended; the total alone would not
    // show how many lines the page brought.
    const auto before = GetCount();
    const CString query = HttpQueryParam(u"cType", CString()) + HttpQueryParam(u"nPage", page) +
                          HttpQueryParam(u"nSize", kLinePage) + HttpQueryParam(u"cSFCode", documentCode) +
                          HttpQueryParam(u"nIncludeUnCheck", 1);
    // A reply can arrive and still be a refusal, so the second test belongs directly after the
    // call, before another request replaces the last reply.
    if (!HttpGetList(u"/order/cy/get/child", this, RUNTIME_CLASS(CDBSFMgnRecordsData), query, TRUE, kEmptyListBody) ||
        HttpLastReplyRefused()) {
      DeleteAll();  // no part of a document
      return 0;
    }
    // A short page is the last one. With exactly 10,000 lines the first page is full, so a second
    // request is made; it adds none and ends the loop.
    if (GetCount() - before < kLinePage) return 1;
  }
}

// Success is whatever HttpGetList reports; the rows replace the list's former contents.
BOOL CDBSFMgnRecordsList::RequestUnsentNum(const CString& orderNo, const CString& type) {
  DeleteAll();
  return HttpGetList(u"/order/cy/sf/multiinput/unsend/num", this, RUNTIME_CLASS(CDBSFMgnRecordsData),
                     HttpQueryParam(u"cCode", orderNo) + HttpQueryParam(u"cType", type), TRUE, CString());
}

// All seven conditions go into the query, empty ones too. The warehouse parameter is spelled
// cCangku here and cCangKu in RequestNewCode, so the names cannot simply be shared between
// requests.
BOOL CDBSFMgnRecordsList::RequestStockDetail(const CString& styleNo, const CString& warehouse,
                                             const CString& mainColour, const CString& matchColour, const CString& size,
                                             const CString& customer, int bFDF) {
  DeleteAll();
  const CString query = HttpQueryParam(u"cKuanhao", styleNo) + HttpQueryParam(u"cCangku", warehouse) +
                        HttpQueryParam(u"cMainClrName", mainColour) + HttpQueryParam(u"cMatchClrName", matchColour) +
                        HttpQueryParam(u"cChiMa", size) + HttpQueryParam(u"cCusCode", customer) +
                        HttpQueryParam(u"bFDF", bFDF);
  return HttpGetList(u"/order/cy/inv/detail", this, RUNTIME_CLASS(CDBSFMgnRecordsData), query, TRUE, CString());
}

BOOL CDBSFMgnRecordsList::RequestStockPieces(const CString& styleNo, const CString& warehouse) {
  DeleteAll();
  return HttpGetList(u"/order/cy/inv/jianshu/2", this, RUNTIME_CLASS(CDBSFMgnRecordsData),
                     HttpQueryParam(u"cKuanhao", styleNo) + HttpQueryParam(u"cCangku", warehouse), TRUE, CString());
}

// Builds the body without sending it. An empty result means that the ids were not a list of
// numbers, and RequestDeleteLines relies on that.
CString CDBSFMgnRecordsList::DeleteLinesBody(const CString& operatorId, const CString& memo,
                                             const CString& documentCode, const CString& ids,
                                             const CString& factoryCode) {
  // The ids enter the JSON unquoted, so this test must come first: other text would change the
  // structure of the body.
  if (!DBIsNumberList(ids)) return CString();
  // The texts escaped by the JSON writer; the ids bare, in their given order.
  CString idArray;
  // Tokenize moves this position forward and sets it to -1 when no token is left, which ends the
  // loop. The position has to be tested, not the token.
  int at = 0;
  for (CString id = ids.Tokenize(u",", at); at >= 0; id = ids.Tokenize(u",", at)) {
    id.Trim();
    if (id.IsEmpty()) continue;
    if (!idArray.IsEmpty()) idArray += u",";
    // Converting to a number and back normalises the digits: 007 becomes 7, as JSON allows no
    // leading zeros.
    idArray += CString(std::to_string(_wtoi64(id)));
  }
  return u"{ \"cmemo\": " + DBJsonQuoted(memo) + u",\"coperator\": " + DBJsonQuoted(operatorId) + u",\"csfcode\": " +
         DBJsonQuoted(documentCode) + u",\"cucode\": " + DBJsonQuoted(factoryCode) + u",\"ids\": [" + idArray + u"]}";
}

// Returns 1 or 0. The message holds the local notice when the ids are rejected, in which case
// nothing is sent; otherwise the request fills it.
int CDBSFMgnRecordsList::RequestDeleteLines(const CString& operatorId, const CString& memo, const CString& documentCode,
                                            const CString& ids, const CString& factoryCode, CString& message) {
  const CString body = DeleteLinesBody(operatorId, memo, documentCode, ids, factoryCode);
  if (body.IsEmpty()) {
    message = u"明细 ID 须是以逗号分隔的数字";
    return 0;
  }
  return HttpPostGetText(u"/order/cy/del/child", body, &message, CString(), TRUE) ? 1 : 0;
}

int CDBSFMgnRecordsList::RequestLinesOfDocument(const CString& documentCode) {
  DeleteAll();
  std::unique_ptr<CStandardResult> reply(
      HttpGetResult(u"/order/cy/get/list/by/sfcode", HttpQueryParam(u"cSFCode", documentCode), TRUE, CString()));
  // The order matters: the data must be parsed before it can be tested for being an object, and
  // the child lookup needs an object.
  if (!reply || !reply->ParseData() || !reply->IsDataObject()) return 0;
  const rapidjson::Value* child = JsonFindValue(*reply->GetData(), "child");
  if (!child || !child->IsArray()) return 0;
  // The array lies inside the reply's parsed data, so reply has to live until the records are
  // read. An empty array still counts as success and returns 1.
  AddFromJsonArray(*child);
  return 1;
}

// The header and the lines go in as arguments, so a percent sign in their JSON is not taken for a
// format. The temporary strings behind GetString live until the Format call ends.
CString CDBSFMgnRecordsList::SubmitBody(const CDBSFMgnRecordData& header) const {
  CString body;
  body.Format(u"{\"sfMgnRecordDTO\":%s,  \"sfMgnRecordsDTOList\":%s}", header.ToJson().GetString(),
              ToJson().GetString());
  return body;
}

std::unique_ptr<CStandardResult> CDBSFMgnRecordsList::RequestSubmit(CDBSFMgnRecordData& header) const {
  std::unique_ptr<CStandardResult> reply(HttpPostGetResult(u"/order/cy/submit", SubmitBody(header), CString(), TRUE));
  // The version rises only after a successful reply, and after the body was built from the header
  // as it stood. A failed submission leaves the header unchanged, so it can be sent again.
  if (reply && reply->IsSuccess()) ++header.nVersion;
  return reply;
}

// The caller owns the reply and has to test it for null before reading it.
std::unique_ptr<CStandardResult> CDBSFMgnRecordsList::RequestVerify(const CString& documentCode) {
  return std::unique_ptr<CStandardResult>(
      HttpPostGetResult(u"/order/cy/verify", CString(), HttpQueryParam(u"cSFCode", documentCode), TRUE));
}

// Books one line out of the given warehouse. The result separates a service that replied
// (answered) from a line that was really booked (booked).
CDBSFMgnRecordsList::AutoStockOutReply CDBSFMgnRecordsList::RequestAutoStockOut(const CDBSFMgnRecordsData& line,
                                                                                const CString& warehouse,
                                                                                const CString& /*maker*/) {
  // The size is sent as cChima here but as cChiMa in RequestStockDetail; the parameter names
  // belong to each request.
  const CString query =
      HttpQueryParam(u"cMainClrName", line.cMainClrName) + HttpQueryParam(u"cMatchClrName", line.cMatchClrName) +
      HttpQueryParam(u"cChima", line.cChiMa) + HttpQueryParam(u"cCangku", warehouse) +
      HttpQueryParam(u"cKuanhao", line.cKuanhao) + HttpQueryParam(u"nJianshu", line.nJianshu) +
      HttpQueryParam(u"cCode", line.cCode) + HttpQueryParam(u"cMainClrInfo", line.cMainClrInfo) +
      HttpQueryParam(u"cMainClrCylinder", line.cMainClrCylinder) +
      HttpQueryParam(u"cMatchClrInfo", line.cMatchClrInfo) +
      HttpQueryParam(u"cMatchClrCylinder", line.cMatchClrCylinder) + HttpQueryParam(u"cCusCode", line.cCusCode);
  AutoStockOutReply out;
  HttpPostWithCallback(
      u"/order/cy/auto/ck", CString(),
      [&out](rapidjson::Document& reply) {
        // Set before anything is read, so a reply with an error code or without data still counts
        // as answered.
        out.answered = TRUE;
        const rapidjson::Value* code = JsonFindValue(reply, "code");
        const rapidjson::Value* mesg = JsonFindValue(reply, "mesg");
        const rapidjson::Value* data = JsonFindValue(reply, "data");
        const rapidjson::Value* data2 = JsonFindValue(reply, "data2");
        if (mesg) out.mesg = JsonValueToText(*mesg);
        // Only the string "000000" counts as success; a numeric code does not, and GetString is
        // called only after the type test.
        out.booked = code && code->IsString() && std::string_view(code->GetString()) == "000000";
        // The line id is accepted as a JSON number or as text: 57 and "57" both give 57.
        if (data && data->IsInt64()) out.lineId = data->GetInt64();
        if (data && data->IsString()) out.lineId = _wtoi64(JsonValueToText(*data));
        if (data2 && data2->IsObject())
          if (const rapidjson::Value* document = JsonFindValue(*data2, "cSFMgnCode"))
            out.documentCode = JsonValueToText(*document);
        // Success also needs a positive line id, so this runs after the code and the data are
        // read. Code "000000" with data "0" ends as not booked.
        if (out.lineId <= 0) out.booked = FALSE;
        return 1;
      },
      query, TRUE);
  return out;
}

std::unique_ptr<CStandardResult> CDBSFMgnRecordsList::RequestBarcodeUses(const CString& barCode, const CString& type) {
  return std::unique_ptr<CStandardResult>(
      HttpGetResult(u"/order/cy/check/barcode/exists",
                    HttpQueryParam(u"cBarCode", barCode) + HttpQueryParam(u"cType", type), TRUE, CString()));
}

// The document's id is the key and its code the value, so id 15 with code A7 gives {"15": "A7"}.
// JSON keys must be strings, hence the quoted id, unlike the bare ids of DeleteLinesBody.
CString CDBSFMgnRecordData::DeleteDocumentBody(const CString& memo, const CString& operatorId,
                                               const CString& factoryCode, const CString& id, const CString& code) {
  return u"{\"cmemo\": " + DBJsonQuoted(memo) + u",\"coperator\": " + DBJsonQuoted(operatorId) + u",\"cucode\": " +
         DBJsonQuoted(factoryCode) + u",\"mapSFCode\": {" + DBJsonQuoted(id) + u": " + DBJsonQuoted(code) + u"}}";
}

std::unique_ptr<CStandardResult> CDBSFMgnRecordData::RequestDeleteDocument(const CString& memo,
                                                                           const CString& operatorId,
                                                                           const CString& factoryCode,
                                                                           const CString& id, const CString& code) {
  return std::unique_ptr<CStandardResult>(HttpPostGetResult(
      u"/order/cy/del/main", DeleteDocumentBody(memo, operatorId, factoryCode, id, code), CString(), TRUE));
}

namespace {

// The part of the query common to counts and pages, for headers and lines alike; the callers add
// the rest.
CString SFMgnSearchQuery(const SFMgnSearchParams& search) {
  return HttpQueryParam(u"cType", search.type) + HttpQueryParam(u"startDate", search.start) +
         HttpQueryParam(u"endDate", search.end);
}

// Gives 0 without a reply, for an unsuccessful one and for data that does not begin with a number,
// so the caller cannot tell a failure from an empty result.
int SFMgnCountOf(const CString& path, const CString& query, const CString& body) {
  std::unique_ptr<CStandardResult> reply(HttpGetResult(path, query, TRUE, body));
  if (!reply || !reply->IsSuccess()) return 0;
  return _wtoi(reply->data);
}

}  // namespace

// Uses the same filters, body and unchecked flag as RequestSearchPage; they must stay alike, or
// the number of pages would not fit the rows.
int CDBSFMgnRecordList::RequestSearchCount(const SFMgnSearchParams& search) {
  return SFMgnCountOf(u"/order/cy/get/main/count",
                      SFMgnSearchQuery(search) + HttpQueryParam(u"nIncludeUnCheck", search.includeUnchecked),
                      search.body);
}

// Replaces the list with a single page, unlike RequestByDocument, which gathers them all.
BOOL CDBSFMgnRecordList::RequestSearchPage(const SFMgnSearchParams& search, int page, int size) {
  DeleteAll();
  const CString query = SFMgnSearchQuery(search) + HttpQueryParam(u"nPage", page) + HttpQueryParam(u"nSize", size) +
                        HttpQueryParam(u"nIncludeUnCheck", search.includeUnchecked);
  // On failure or refusal the list is emptied again, so FALSE always comes with an empty list, not
  // with part of a page.
  if (!HttpGetList(u"/order/cy/get/main", this, RUNTIME_CLASS(CDBSFMgnRecordData), query, TRUE, search.body) ||
      HttpLastReplyRefused()) {
    DeleteAll();
    return FALSE;
  }
  return TRUE;
}

// Counts lines instead of headers; the document codes narrow the search along with the type and
// dates.
int CDBSFMgnRecordsList::RequestSearchCount(const CString& codes, const SFMgnSearchParams& search) {
  return SFMgnCountOf(u"/order/cy/get/child/count",
                      HttpQueryParam(u"cSFCode", codes) + SFMgnSearchQuery(search) +
                          HttpQueryParam(u"nIncludeUnCheck", search.includeUnchecked),
                      search.body);
}

// The line counterpart of the header search, with the same guarantee: TRUE with the page's lines,
// or FALSE with an empty list.
BOOL CDBSFMgnRecordsList::RequestSearchPage(const CString& codes, const SFMgnSearchParams& search, int page, int size) {
  DeleteAll();
  const CString query = SFMgnSearchQuery(search) + HttpQueryParam(u"nPage", page) + HttpQueryParam(u"nSize", size) +
                        HttpQueryParam(u"cSFCode", codes) + HttpQueryParam(u"nIncludeUnCheck", search.includeUnchecked);
  if (!HttpGetList(u"/order/cy/get/child", this, RUNTIME_CLASS(CDBSFMgnRecordsData), query, TRUE, search.body) ||
      HttpLastReplyRefused()) {
    DeleteAll();
    return FALSE;
  }
  return TRUE;
}

// Reads the first id from a bare number or a bracketed list. "[101,102]" loses its brackets, is
// cut at the comma and gives 101; "[]" and empty text give 0.
long long CDBSFMgnRecordsList::FirstSubmittedId(const CString& data) {
  CString text = data;
  text.Trim();
  text.TrimLeft(u"[");
  text.TrimRight(u"]");
  const int comma = text.Find(u",");
  if (comma >= 0) text = text.Left(comma);
  // Trims a second time, because spaces inside the brackets only reach the ends once the brackets
  // and the other ids are gone, as in "[ 101 , 102 ]".
  text.Trim();
  return text.IsEmpty() ? 0 : _wtoi64(text);
}
