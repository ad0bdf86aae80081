/*
 * Carries yarn issue and return records between the grid and the service. A row becomes a record
 * through FromTableRow, the record or a list of them is posted, and what the service stored comes
 * back as records that ToTableRow can turn into cells. Paging, counting and deleting only supply
 * their own paths and hand the work to the YarnMovement helpers of the stock records. Rows are
 * made in two places, ToTableRow and RequestRowsByIds, whose cells are not identical, so a new
 * field has to be considered in both.
 */
#include "DBYarnRecipientsRecord.h"

#include <memory>

#include "DBRequests.h"
#include "DBYarnMgnRecord.h"
#include "Decimal.h"
#include "HttpUrl.h"

IMPLEMENT_DYNCREATE(CDBYarnRecipientsRecordData, CDataMid)

namespace {
// One assignment per entry of the field list, for use where a variable `other` is in scope; Copy
// therefore follows the list without being edited.
#define LOOM_YARN_COPY_FIELD_(type, name, init, ...) name = other.name;

CString Formatted(const char16_t* format, double value) {
  CString text;
  text.Format(format, value);
  return text;
}

// Shared by both row builders so that the ten cells get the same keys in each. The array order
// fixes the key: index 0 goes to cUserDefine01, index 9 to cUserDefine10.
void UserDefineCells(const CDBYarnRecipientsRecordData& r, GridRowMap& row) {
  const CString* defines[] = {&r.cUserDefine01, &r.cUserDefine02, &r.cUserDefine03, &r.cUserDefine04, &r.cUserDefine05,
                              &r.cUserDefine06, &r.cUserDefine07, &r.cUserDefine08, &r.cUserDefine09, &r.cUserDefine10};
  for (int i = 0; i < 10; ++i) {
    CString name;
    name.Format(u"cUserDefine%02d", i + 1);
    GridRowSetCell(row, name, *defines[i]);
  }
}
}  // namespace

// ---- CDBYarnRecipientsRecordData ---------------------------------------------------------------

CDBYarnRecipientsRecordData::CDBYarnRecipientsRecordData() {
  // Reset gives the fields their starting values; the qualified calls stay with this class's
  // versions even if a derived class overrides them.
  CDBYarnRecipientsRecordData::Reset();
  CDBYarnRecipientsRecordData::RegisterFields();
}

void CDBYarnRecipientsRecordData::Reset() { LOOM_RESET_FIELDS(LOOM_YARN_RECIPIENTS_FIELDS); }

void CDBYarnRecipientsRecordData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_YARN_RECIPIENTS_FIELDS); }

void CDBYarnRecipientsRecordData::Copy(const CDBYarnRecipientsRecordData& other) {
  // The base class part first, then every listed field, ID included.
  CopyFrom(&other);
  LOOM_YARN_RECIPIENTS_FIELDS(LOOM_YARN_COPY_FIELD_)
}

BOOL CDBYarnRecipientsRecordData::RequestAdd(CString* mesg) {
  const std::unique_ptr<CDataMid> stored(HttpPostGetObjectWithMesg(
      u"/basic/yarn/add/recipient", ToJson(), RUNTIME_CLASS(CDBYarnRecipientsRecordData), CString(), mesg, TRUE));
  // Null for no reply object as well as for one of another type. This record changes only after
  // the check, when it takes the stored values together with the ID that RequestModify requires.
  const auto* record = dynamic_cast<const CDBYarnRecipientsRecordData*>(stored.get());
  if (record == nullptr) return FALSE;
  Copy(*record);
  return TRUE;
}

BOOL CDBYarnRecipientsRecordData::RequestModify() {
  // An ID of 0 marks a record that the service has not stored, so there is nothing to modify and
  // no request is sent.
  if (ID == 0) return FALSE;
  return HttpPost(u"/basic/yarn/modify/recipient", ToJson(), CString(), TRUE);
}

void CDBYarnRecipientsRecordData::FromTableRow(const GridRowMap& row) {
  // Fields without a cell in the row must not keep values from an earlier use of the record.
  Reset();
  using R = CDBYarnRecipientsRecordData;
  // The text cells taken from a row. dDate, cMaker, cKuanhao and cBarcode are not among them
  // although ToTableRow writes them, so after FromTableRow they hold their reset values and a
  // caller that needs them must set them itself.
  const struct {
    const char16_t* name;
    CString R::*member;
  } texts[] = {
      {u"cWeaveOrder", &R::cWeaveOrder},
      {u"cColorName", &R::cColorName},
      {u"cColorInfo", &R::cColorInfo},
      {u"cColorCylinder", &R::cColorCylinder},
      {u"cYarnFactory", &R::cYarnFactory},
      {u"cYarnFactoryName", &R::cYarnFactoryName},
      {u"cChengfen", &R::cChengfen},
      {u"cShazhi", &R::cShazhi},
      {u"cMemo", &R::cMemo},
      {u"cPersonName", &R::cPersonName},
      {u"cUserDefine01", &R::cUserDefine01},
      {u"cUserDefine02", &R::cUserDefine02},
      {u"cUserDefine03", &R::cUserDefine03},
      {u"cUserDefine04", &R::cUserDefine04},
      {u"cUserDefine05", &R::cUserDefine05},
      {u"cUserDefine06", &R::cUserDefine06},
      {u"cUserDefine07", &R::cUserDefine07},
      {u"cUserDefine08", &R::cUserDefine08},
      {u"cUserDefine09", &R::cUserDefine09},
      {u"cUserDefine10", &R::cUserDefine10},
      {u"cLocation", &R::cLocation},
  };
  const struct {
    const char16_t* name;
    double R::*member;
  } reals[] = {{u"fWeight", &R::fWeight},
               {u"fUnitPrice", &R::fUnitPrice},
               {u"fPaperTubeWeight", &R::fPaperTubeWeight},
               {u"fNetWeight", &R::fNetWeight}};
  if (const CString* id = YarnRowText(row, u"ID")) ID = YarnRowId(*id);
  // An absent cell keeps the reset value; an empty one is copied as an empty text.
  for (const auto& field : texts)
    if (const CString* text = YarnRowText(row, field.name)) this->*field.member = *text;
  for (const auto& field : reals)
    if (const CString* text = YarnRowText(row, field.name)) this->*field.member = DBLeadingReal(*text);
  // The tube count is the only whole number besides the ID, so it is parsed on its own instead of
  // through a table.
  if (const CString* tubes = YarnRowText(row, u"nPaperTubeNum")) nPaperTubeNum = DBLeadingInt(*tubes);
  // A row of a return stays a return: only the two known types are taken.
  if (const CString* type = YarnRowText(row, u"cType"); type != nullptr && (*type == u"领用" || *type == u"退回"))
    cType = *type;
}

// ---- CDBYarnRecipientsRecordList ---------------------------------------------------------------

POSITION CDBYarnRecipientsRecordList::AddCopy(const CDBYarnRecipientsRecordData& record) {
  // Stores a copy, so later changes to the caller's record do not reach the list. The returned
  // position lets the caller find the new element again.
  auto copy = std::make_unique<CDBYarnRecipientsRecordData>();
  copy->Copy(record);
  return AddTail(copy.release());
}

int CDBYarnRecipientsRecordList::RequestAddList(CDBYarnRecipientsRecordList* added, CString* mesg) const {
  // The records go out in one post. Those sent back are collected in `added`, a separate list, so
  // this one stays unchanged; the helper's result is passed on as it is.
  return HttpPostGetListWithMesg(u"/basic/yarn/add/recipient/list", ToJson(),
                                 RUNTIME_CLASS(CDBYarnRecipientsRecordData), added, mesg, CString(), TRUE);
}

BOOL CDBYarnRecipientsRecordList::RequestPage(HttpData2Map* statistics, const CString& startDate,
                                              const CString& endDate, const CString& filter, int page, int pageSize,
                                              const CString& listBody) {
  // Old records go before the request is made, so a failed page leaves none of them in the list.
  DeleteAll();
  return HttpGetListWithData2(u"/basic/yarn/get/recipient/records", this, statistics, GetElementClass(),
                              YarnMovementQuery(true, page, pageSize, startDate, endDate, filter), listBody)
             ? TRUE
             : FALSE;
}

BOOL CDBYarnRecipientsRecordList::RequestCount(int* count, const CString& startDate, const CString& endDate,
                                               const CString& filter, const CString& listBody) {
  // Uses the same dates, filter and body as RequestPage but no page numbers, so the count covers
  // all pages.
  return YarnMovementCount(u"/basic/yarn/get/recipient/records/counts", count,
                           YarnMovementQuery(false, 0, 0, startDate, endDate, filter), listBody);
}

BOOL CDBYarnRecipientsRecordList::RequestDelete(const CString& ids, const CString& maker, const CString& factoryCode) {
  // Here the refusal text is taken from `mesg`, whereas stock records show `data`. The delete
  // helper already demands that `mesg` be a string, so a refusal it can read stays silent only
  // when that text is empty.
  return YarnMovementDelete(u"/basic/yarn/delete/recipient/records", ids, maker, factoryCode, u"mesg");
}

BOOL CDBYarnRecipientsRecordList::RequestRowsByIds(GridTableMap* rows, const CString& ids) {
  if (rows == nullptr || ids.IsEmpty()) return FALSE;
  CDBYarnRecipientsRecordList list;
  if (!HttpGetList(u"/basic/yarn/get/recipient/records/ids", &list, RUNTIME_CLASS(CDBYarnRecipientsRecordData),
                   HttpQueryParam(u"sID", ids), TRUE, CString()))
    return FALSE;
  // Reached only after a successful request, so a failure leaves the caller's rows as they were.
  // If no records came, the rows end up empty and the result is still TRUE.
  rows->clear();
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    const auto* r = dynamic_cast<const CDBYarnRecipientsRecordData*>(list.GetNext(pos));
    if (r == nullptr) continue;
    GridRowMap row;
    CString id, tubes;
    id.Format(u"%lld", r->ID);
    tubes.Format(u"%d", r->nPaperTubeNum);
    GridRowSetCell(row, u"ID", id);
    // Only the first entry spells out std::pair; the others take its type, so each value here must
    // be the address of a CString. Numbers are formatted separately below.
    for (const auto& [field, value] : {std::pair{u"cWeaveOrder", &r->cWeaveOrder},
                                       {u"cPersonName", &r->cPersonName},
                                       {u"cColorName", &r->cColorName},
                                       {u"cColorCylinder", &r->cColorCylinder},
                                       {u"dDate", &r->dDate},
                                       {u"cMaker", &r->cMaker},
                                       {u"cType", &r->cType},
                                       {u"cMemo", &r->cMemo},
                                       {u"cColorInfo", &r->cColorInfo},
                                       {u"cShazhi", &r->cShazhi},
                                       {u"cYarnFactory", &r->cYarnFactory},
                                       {u"cYarnFactoryName", &r->cYarnFactoryName},
                                       {u"cChengfen", &r->cChengfen}})
      GridRowSetCell(row, field, *value);
    UserDefineCells(*r, row);
    GridRowSetCell(row, u"cLocation", r->cLocation);
    GridRowSetCell(row, u"cKuanhao", r->cKuanhao);
    GridRowSetCell(row, u"fWeight", YarnRealText(r->fWeight), 4);
    GridRowSetCell(row, u"fPaperTubeWeight", ExactWeightText(r->fPaperTubeWeight), 4);
    GridRowSetCell(row, u"fNetWeight", ExactWeightText(r->fNetWeight), 4);
    // The price is rounded to two decimals in the cell: 1.234 shows as "1.23", and a record read
    // back from this row holds the rounded price.
    GridRowSetCell(row, u"fUnitPrice", Formatted(u"%.2f", r->fUnitPrice), 2);
    GridRowSetCell(row, u"nPaperTubeNum", tubes, 1);
    // Keys run 1, 2, 3 without gaps, because each is the size before the insertion plus one and
    // skipped elements add nothing.
    rows->emplace_hint(rows->end(), static_cast<std::int64_t>(rows->size()) + 1, std::move(row));
  }
  return TRUE;
}

// Builds the cells of a single record; null gives an empty row. Unlike RequestRowsByIds it writes
// cBarcode, formats fWeight with ExactWeightText, and passes no kind for fWeight and fUnitPrice,
// so the two cannot simply replace each other.
GridRowMap CDBYarnRecipientsRecordList::ToTableRow(const CDBYarnRecipientsRecordData* r) {
  GridRowMap row;
  if (r == nullptr) return row;
  CString id, tubes;
  id.Format(u"%lld", r->ID);
  tubes.Format(u"%d", r->nPaperTubeNum);
  GridRowSetCell(row, u"ID", id);
  for (const auto& [field, value] : {std::pair{u"cWeaveOrder", &r->cWeaveOrder},
                                     {u"cPersonName", &r->cPersonName},
                                     {u"cColorName", &r->cColorName},
                                     {u"cColorInfo", &r->cColorInfo},
                                     {u"cColorCylinder", &r->cColorCylinder}})
    GridRowSetCell(row, field, *value);
  GridRowSetCell(row, u"fWeight", ExactWeightText(r->fWeight));
  for (const auto& [field, value] : {std::pair{u"dDate", &r->dDate},
                                     {u"cMaker", &r->cMaker},
                                     {u"cType", &r->cType},
                                     {u"cMemo", &r->cMemo},
                                     {u"cShazhi", &r->cShazhi},
                                     {u"cYarnFactory", &r->cYarnFactory},
                                     {u"cYarnFactoryName", &r->cYarnFactoryName},
                                     {u"cChengfen", &r->cChengfen}})
    GridRowSetCell(row, field, *value);
  UserDefineCells(*r, row);
  GridRowSetCell(row, u"cLocation", r->cLocation);
  GridRowSetCell(row, u"fUnitPrice", Formatted(u"%.2f", r->fUnitPrice));
  GridRowSetCell(row, u"fPaperTubeWeight", ExactWeightText(r->fPaperTubeWeight), 4);
  GridRowSetCell(row, u"fNetWeight", ExactWeightText(r->fNetWeight), 4);
  GridRowSetCell(row, u"nPaperTubeNum", tubes, 1);
  GridRowSetCell(row, u"cKuanhao", r->cKuanhao);
  GridRowSetCell(row, u"cBarcode", r->cBarcode);
  return row;
}
