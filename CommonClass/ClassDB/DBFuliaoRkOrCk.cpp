/*
 * Handles the stock movements of accessories: adding one, deleting several, counting and paging
 * through them, setting a unit price and filling grid rows. Single records go out as JSON and come
 * back as the stored version, while a deletion builds its own small body from ids. Count and page
 * requests take the same filter and dates, so that the count fits the pages. Loading a page
 * replaces the list, and the rows are then written from it.
 */
#include "DBFuliaoRkOrCk.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>

#include <memory>

#include "DBFuliaoKucun.h"
#include "DBRequests.h"
#include "HttpUrl.h"
#include "JsonHelpers.h"
#include "StandardResult.h"
#include "UiHooks.h"

IMPLEMENT_DYNCREATE(CDBFuliaoRkOrCkData, CDataMid)

CDBFuliaoRkOrCkData::CDBFuliaoRkOrCkData() {
  CDBFuliaoRkOrCkData::Reset();
  CDBFuliaoRkOrCkData::RegisterFields();
}

void CDBFuliaoRkOrCkData::Reset() { LOOM_RESET_FIELDS(LOOM_FULIAO_RKORCK_FIELDS); }

void CDBFuliaoRkOrCkData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_FULIAO_RKORCK_FIELDS); }

// Copies the movement but keeps this record's own factory code: with "A1" here and "B2" in the
// other, it is still "A1" afterwards. The code has to be saved first because CopyFrom may
// overwrite it.
void CDBFuliaoRkOrCkData::Copy(const CDBFuliaoRkOrCkData& other) {
  const CString factory = cUCode;
  CopyFrom(&other);
  cUCode = factory;
}

BOOL CDBFuliaoRkOrCkData::RequestAdd(CString* mesg) {
  // Returns before anything is sent, so mesg is not touched on this path.
  if (cFuliaoNo.IsEmpty() || cUCode.IsEmpty()) return FALSE;
  const std::unique_ptr<CDataMid> stored(HttpPostGetObjectWithMesg(
      u"/basic/material/add/record", ToJson(), RUNTIME_CLASS(CDBFuliaoRkOrCkData), CString(), mesg, TRUE));
  // The cast covers both a missing reply and a record of another class. The movement still belongs
  // to stored and is freed on return, hence the copy.
  const auto* movement = dynamic_cast<const CDBFuliaoRkOrCkData*>(stored.get());
  if (movement == nullptr) return FALSE;
  Copy(*movement);
  return TRUE;
}

// Ids 3 and 5 with maker "M" and factory "F" give an object with cmaker "M", cucode "F" and ids
// [3,5]. The key names are lower case here, unlike the record's fields.
CString FuliaoDeleteBody(const std::vector<long long>& ids, const CString& maker, const CString& factoryCode) {
  rapidjson::StringBuffer buffer;
  JsonUtf8Writer writer(buffer);
  writer.StartObject();
  JsonWriteStringMember(u"cmaker", maker, writer);
  JsonWriteStringMember(u"cucode", factoryCode, writer);
  // Writes the key as a string; the writer takes strings and values in turn inside an object, so
  // the array must follow directly.
  JsonWriteString(u"ids", writer);
  writer.StartArray();
  for (const long long id : ids) writer.Int64(id);
  writer.EndArray();
  writer.EndObject();
  return JsonWrittenText(buffer);
}

BOOL CDBFuliaoRkOrCkData::RequestDelete(const std::vector<long long>& ids, const CString& maker,
                                        const CString& factoryCode) {
  // The outcome travels through this flag, set inside the callback, and not through the return
  // value of the request. It stays FALSE unless the success code is read.
  BOOL done = FALSE;
  auto read = [&done](rapidjson::Document& reply) {
    if (!reply.IsObject()) return 0;
    const auto code = reply.FindMember("code");
    const auto mesg = reply.FindMember("mesg");
    // Both members must be present as strings before either is read. A reply that lacks one counts
    // as not deleted and shows no box from here.
    if (code == reply.MemberEnd() || !code->value.IsString() || mesg == reply.MemberEnd() || !mesg->value.IsString())
      return 0;
    if (std::string_view(code->value.GetString()) == "000000") {
      done = TRUE;
      return 1;
    }
    // A refusal without a text opens no empty message box.
    if (mesg->value.GetStringLength() > 0)
      UiHooks::MessageBox(CString::FromUtf8(mesg->value.GetString()), CString(), 4);
    return 0;
  };
  HttpPostWithCallback(u"/basic/material/delete/record", FuliaoDeleteBody(ids, maker, factoryCode), read, CString(),
                       TRUE);
  return done;
}

// Holds the conditions for the count. RequestPage writes out the same three and adds the page and
// its size, so a new condition belongs in both places or the count no longer fits the pages.
CString FuliaoRecordQuery(const CString& sFilter, const CString& startDate, const CString& endDate) {
  return HttpQueryParam(u"sFilter", sFilter) + HttpQueryParam(u"startDate", startDate) +
         HttpQueryParam(u"endDate", endDate);
}

int CDBFuliaoRkOrCkList::RequestCount(const CString& sFilter, const CString& startDate, const CString& endDate,
                                      const CString& body) {
  const std::unique_ptr<CStandardResult> reply(
      HttpGetResult(u"/basic/material/get/record/counts", FuliaoRecordQuery(sFilter, startDate, endDate), TRUE, body));
  // No reply gives 0, which the caller cannot tell from a filter that finds no records.
  return reply ? DBLeadingInt(reply->data) : 0;
}

void CDBFuliaoRkOrCkList::RequestPage(const CString& sFilter, const CString& startDate, const CString& endDate,
                                      int nSize, int nCurPage, const CString& body, HttpData2Map* statistics) {
  // The list holds one page at a time; emptying it first also means that a failed request leaves
  // no rows of the previous page.
  DeleteAll();
  HttpGetListWithData2(u"/basic/material/get/records", this, statistics, GetElementClass(),
                       HttpQueryParam(u"sFilter", sFilter) + HttpQueryParam(u"nCurPage", nCurPage) +
                           HttpQueryParam(u"nSize", nSize) + HttpQueryParam(u"startDate", startDate) +
                           HttpQueryParam(u"endDate", endDate),
                       body);
}

// Sets one price for all the given ids at the service. Records already loaded in this list keep
// their old price until the page is fetched again.
BOOL CDBFuliaoRkOrCkList::RequestModifyUnitPrice(const std::vector<long long>& ids, double price) {
  return DBRequestUnitPrice(u"/basic/material/modify/unitprice", ids, price);
}

void CDBFuliaoRkOrCkList::ToTableRows(GridTableMap& rows) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const auto* m = dynamic_cast<const CDBFuliaoRkOrCkData*>(GetNext(pos));
    if (m == nullptr) continue;
    // Appends after the caller's existing rows; the reference is used for all the cells below,
    // which saves looking the row up again.
    GridRowMap& row = rows[FuliaoNextRow(rows)];
    CString id, number;
    id.Format(u"%lld", m->ID);
    number.Format(u"%d", m->nNumber);
    GridRowSetCell(row, u"ID", id);
    GridRowSetCell(row, u"cFuliaoNo", m->cFuliaoNo);
    GridRowSetCell(row, u"cName", m->cName);
    GridRowSetCell(row, u"cBigCategory", m->cBigCategory);
    GridRowSetCell(row, u"cMidCategory", m->cMidCategory);
    GridRowSetCell(row, u"cSmallCategory", m->cSmallCategory);
    GridRowSetCell(row, u"cColor", m->cColor);
    GridRowSetCell(row, u"cComposition", m->cComposition);
    GridRowSetCell(row, u"cCompany", m->cCompany);
    GridRowSetCell(row, u"fUnitPrice", FuliaoMoneyText(m->fUnitPrice));
    GridRowSetCell(row, u"nNumber", number);
    GridRowSetCell(row, u"fPrice", FuliaoMoneyText(m->fPrice));
    // Both supplier cells show the name. Unlike the master's rows there is no fallback to the
    // supplier code, so an empty name leaves both cells empty.
    GridRowSetCell(row, u"cSupplier", m->cSupplierName);
    GridRowSetCell(row, u"cSupplierName", m->cSupplierName);
    GridRowSetCell(row, u"cMemo", m->cMemo);
    GridRowSetCell(row, u"cMaker", m->cMaker);
    GridRowSetCell(row, u"cOperateTime", m->cOperateTime);
    GridRowSetCell(row, u"cTypeName", m->cTypeName);
    GridRowSetCell(row, u"cLocation", m->cLocation);
  }
}
