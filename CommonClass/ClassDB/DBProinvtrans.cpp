/*
 * Moves transfer documents between the service, the record objects and the grid. A header gets its
 * code through RequestNewCode, its lines are gathered in a list, and RequestSave sends both as one
 * body. The query pages ask for a count and a page separately, then turn the filled list into
 * rows. The field macros in the header drive reset, registration and JSON, so a field added there
 * takes part in all three.
 */
#include "DBProinvtrans.h"

#include <memory>
#include <string_view>

#include <rapidjson/document.h>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpHelpers.h"
#include "StandardResult.h"

IMPLEMENT_DYNCREATE(CDBProinvtransRecord, CDataMid)
IMPLEMENT_DYNCREATE(CDBProinvtransRecords, CDataMid)

namespace {

constexpr char16_t kTransferCodePath[] = u"/order/proinvtrans/get/code";
constexpr char16_t kTransferSavePath[] = u"/order/proinvtrans/save";
constexpr char16_t kTransferCancelPath[] = u"/order/proinvtrans/cancel";

// Gives 0 for no reply as well as for a search that finds nothing, so callers cannot tell the two
// apart.
int TransferCount(const char16_t* path, const CString& body) {
  const std::unique_ptr<CStandardResult> result(HttpPostGetResult(path, body, CString(), TRUE));
  return result ? DBLeadingInt(result->data) : 0;
}

// The pairs hold pointers to the record's own texts, so none may be null and the record must
// outlive the call.
void TextCells(GridRowMap& row, std::initializer_list<std::pair<const char16_t*, const CString*>> cells) {
  for (const auto& [field, text] : cells) GridRowSetCell(row, field, *text);
}

}  // namespace

CDBProinvtransRecord::CDBProinvtransRecord() {
  // Virtual calls in a constructor do not reach a derived class's override; the class name makes
  // that plain.
  CDBProinvtransRecord::Reset();
  CDBProinvtransRecord::RegisterFields();
}

void CDBProinvtransRecord::Reset() { LOOM_RESET_FIELDS(LOOM_PROINVTRANS_RECORD_FIELDS); }

void CDBProinvtransRecord::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_PROINVTRANS_RECORD_FIELDS); }

BOOL CDBProinvtransRecord::ApplyCodeReply(const rapidjson::Value& reply) {
  if (!reply.IsObject()) return FALSE;
  const auto code = reply.FindMember("code");
  const auto data = reply.FindMember("data");
  // The order of the tests matters: a member's value may be read only once its iterator is known
  // not to be the end. The code must be the string "000000"; a number 0 is turned down.
  if (code == reply.MemberEnd() || !code->value.IsString() || std::string_view(code->value.GetString()) != "000000" ||
      data == reply.MemberEnd() || !data->value.IsObject())
    return FALSE;
  return FromJson(data->value);
}

BOOL CDBProinvtransRecord::RequestNewCode() {
  // Set only inside the callback, so it stays FALSE when no reply arrives. The callback's own
  // return value plays no part in the result here.
  BOOL read = FALSE;
  HttpGetWithCallback(
      kTransferCodePath,
      [&](rapidjson::Document& reply) {
        read = ApplyCodeReply(reply);
        return 0;
      },
      CString(), TRUE, ToJson(MemberOrder::Registration));
  return read;
}

BOOL CDBProinvtransRecord::RequestCancel() const {
  return HttpPost(kTransferCancelPath, ToJson(MemberOrder::Registration), CString(), TRUE);
}

int CDBProinvtransRecordList::RequestCount(const CString& body) {
  return TransferCount(u"/order/proinvtrans/query/main/count", body);
}

BOOL CDBProinvtransRecordList::RequestPage(const CString& body) {
  // Emptied before asking, so a failed request does not leave the former page on show.
  DeleteAll();
  return HttpPostGetList(u"/order/proinvtrans/query/main/data", body, RUNTIME_CLASS(CDBProinvtransRecord), this,
                         CString(), TRUE);
}

void CDBProinvtransRecordList::ToTableRows(GridTableMap& rows) const {
  for (int i = 0; i < static_cast<int>(GetCount()); ++i) {
    const CDBProinvtransRecord* header = GetAtIndex(i);
    if (!header) continue;
    // The next key is the present size: after rows 0 to 4 comes 5. This needs keys that run from 0
    // without gaps, or an existing row could be written over. A skipped null header uses up no
    // key.
    GridRowMap& row = rows[static_cast<std::int64_t>(rows.size())];
    GridRowSetCellFormat(row, u"ID", u"%d", header->ID);
    TextCells(row,
              {{u"cTransferCode", &header->cTransferCode}, {u"dDate", &header->dDate}, {u"cMaker", &header->cMaker}});
    // Any value other than 0 shows as checked.
    GridRowSetCell(row, u"isCheck", header->isCheck != 0 ? u"已审核" : u"未审核");
    TextCells(
        row,
        {{u"cChecker", &header->cChecker}, {u"cMemo", &header->cMemo}, {u"cHandlePerson", &header->cHandlePerson}});
  }
}

CDBProinvtransRecords::CDBProinvtransRecords() {
  CDBProinvtransRecords::Reset();
  CDBProinvtransRecords::RegisterFields();
}

void CDBProinvtransRecords::Reset() {
  LOOM_RESET_FIELDS(LOOM_PROINVTRANS_RECORDS_FIELDS);
  // Not in the field macro, so the reset above does not reach it.
  nStockNum = 0;
}

void CDBProinvtransRecords::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_PROINVTRANS_RECORDS_FIELDS); }

void CDBProinvtransRecords::Assign(const CDBProinvtransRecords& other) {
  // Kept aside and put back, so the target's stock figure survives whatever CopyFrom does to the
  // other members.
  const int stock = nStockNum;
  CDataMid::CopyFrom(&other);
  nStockNum = stock;
}

int CDBProinvtransRecordsList::RequestCount(const CString& body) {
  return TransferCount(u"/order/proinvtrans/query/child/count", body);
}

BOOL CDBProinvtransRecordsList::RequestPage(const CString& body) {
  DeleteAll();
  return HttpPostGetList(u"/order/proinvtrans/query/child/data", body, RUNTIME_CLASS(CDBProinvtransRecords), this,
                         CString(), TRUE);
}

CString CDBProinvtransRecordsList::SaveBody(const CDBProinvtransRecord& header,
                                            const CDBProinvtransRecordsList& lines) {
  // Both parts are already JSON, so they are joined unquoted. Members follow the order of
  // registration, so reordering a field macro changes the text sent.
  return u"{\"info\":" + header.ToJson(CObjectReflectJson::MemberOrder::Registration) + u",\"listRecords\":" +
         lines.ToJson(CObjectReflectJson::MemberOrder::Registration) + u"}";
}

BOOL CDBProinvtransRecordsList::RequestSave(CDBProinvtransRecord& header, const CDBProinvtransRecordsList& lines,
                                            CString* message) {
  // A refusal returns before the version moves, so another try sends the same number. With version
  // 3 accepted, the header holds 4 for the next save; the caller must go on using this header, not
  // an older copy.
  if (HttpPostGetDataAndMesg(kTransferSavePath, SaveBody(header, lines), message, CString(), TRUE) == 0) return FALSE;
  ++header.nVersion;
  return TRUE;
}

void CDBProinvtransRecordsList::AddCopy(const CDBProinvtransRecords& line) {
  // The unique_ptr owns the copy until it is filled, then release hands it to the list.
  auto copy = std::make_unique<CDBProinvtransRecords>();
  copy->Assign(line);
  AddTail(copy.release());
}

// Rows are appended by size as for the headers. ID and nStockNum get no cell, so a page that needs
// them must go back to the line, whose index equals the row key only if the table began empty and
// no line was skipped.
void CDBProinvtransRecordsList::ToTableRows(GridTableMap& rows) const {
  for (int i = 0; i < static_cast<int>(GetCount()); ++i) {
    const CDBProinvtransRecords* line = GetAtIndex(i);
    if (!line) continue;
    GridRowMap& row = rows[static_cast<std::int64_t>(rows.size())];
    GridRowSetCellFormat(row, u"nJianshu", u"%d", line->nJianshu);
    TextCells(row, {{u"cTransferCode", &line->cTransferCode},
                    {u"cKuanhao", &line->cKuanhao},
                    {u"cMainClrName", &line->cMainClrName},
                    {u"cMainClrInfo", &line->cMainClrInfo},
                    {u"cMainClrCylinder", &line->cMainClrCylinder},
                    {u"cMatchClrName", &line->cMatchClrName},
                    {u"cMatchClrInfo", &line->cMatchClrInfo},
                    {u"cMatchClrCylinder", &line->cMatchClrCylinder},
                    {u"cChima", &line->cChima},
                    {u"cCangKu", &line->cCangKu},
                    {u"cCangKuNew", &line->cCangKuNew},
                    {u"cMemo2", &line->cMemo2},
                    {u"cMaker", &line->cMaker}});
  }
}
