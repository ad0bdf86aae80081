/*
 * Fetches stock takings and their lines from the service, turns both into grid rows, and posts the
 * steps and saved lines back. A taking is started, ended or cancelled by a bare POST whose reply
 * goes to the caller unexamined, while the state check boils its reply down to one number. The two
 * lists are filled by HttpGetList from a runtime class; the list of takings empties itself first,
 * the list of lines does not. Line rows are built from one fixed plan of cell ids, and the lambda
 * that fills them depends on the order of those ids. The JSON writers serve the body that
 * RequestSave sends.
 */
#include "DBInventoryRecord.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "StandardResult.h"
#include "TextConvert.h"

// HttpGetList is handed only a RUNTIME_CLASS, so these macros and the default constructors are
// what let it create records of the right type.
IMPLEMENT_DYNCREATE(CDBInventoryRecordData, CDataMid)
IMPLEMENT_DYNCREATE(CDBInventoryRecordsData, CDataMid)

CDBInventoryRecordData::CDBInventoryRecordData() {
  // A virtual call made during construction never reaches a further derived class; the qualified
  // names make plain that this class's own versions run.
  CDBInventoryRecordData::Reset();
  CDBInventoryRecordData::RegisterFields();
}

void CDBInventoryRecordData::Reset() { LOOM_RESET_FIELDS(LOOM_INVENTORY_RECORD_FIELDS); }

// Declaration, reset and registration expand the same field list, so a field added to that macro
// reaches all three.
void CDBInventoryRecordData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_INVENTORY_RECORD_FIELDS); }

int CDBInventoryRecordData::RequestCheckState() {
  const std::unique_ptr<CStandardResult> result(
      HttpGetResult(u"/order/cy/inv/check/state", CString(), TRUE, CString()));
  // A missing reply must stay apart from "none in progress". A number other than 0, even a
  // negative one, becomes 1, so -1 keeps its single meaning.
  if (!result) return -1;
  return DBLeadingInt(result->data) != 0 ? 1 : 0;
}

std::unique_ptr<CStandardResult> CDBInventoryRecordData::RequestStart() {
  return DBRequestPostResult(u"/order/cy/inv/start/check", CString());
}

// The query key is spelled "Id" here and in RequestCancel, but "id" in the requests for the lines.
std::unique_ptr<CStandardResult> CDBInventoryRecordData::RequestEnd(int id) {
  return DBRequestPostResult(u"/order/cy/inv/end/check", CString(), HttpQueryParam(u"Id", id));
}

std::unique_ptr<CStandardResult> CDBInventoryRecordData::RequestCancel(int id) {
  return DBRequestPostResult(u"/order/cy/inv/cancel/check", CString(), HttpQueryParam(u"Id", id));
}

void CDBInventoryRecordDataList::RequestList(const CString& /*factoryCode*/) {
  // Emptying before the request means a failed call leaves no rows of an earlier load behind.
  DeleteAll();
  HttpGetList(u"/order/cy/inv/get/main/list", this, RUNTIME_CLASS(CDBInventoryRecordData), CString(), TRUE, CString());
}

void CDBInventoryRecordDataList::ToTableRows(GridTableMap& rows) const {
  rows.clear();
  for (int i = 0; i < static_cast<int>(GetCount()); ++i) {
    const CDBInventoryRecordData* taking = GetAtIndex(i);
    if (!taking) continue;
    // The row count before the insertion is the new key, so skipped null entries leave no gap:
    // with two rows present the next key is 2.
    GridRowMap& row = rows[static_cast<std::int64_t>(rows.size())];
    GridRowSetCellFormat(row, u"ID", u"%d", taking->ID);
    // An empty end date is what makes a taking count as open; a closed one passes an empty vector.
    const std::vector<int> open = taking->dDateEnd.IsEmpty() ? std::vector<int>{255} : std::vector<int>{};
    GridRowSetCell(row, u"dDateStart", taking->dDateStart, 0, 0, open);
    DBRowTextCell(row, u"dDateEnd", taking->dDateEnd);
    DBRowTextCell(row, u"cMaker", taking->cMaker);
    DBRowTextCell(row, u"cMemo", taking->cMemo);
    DBRowTextCell(row, u"cUCode", taking->cUCode);
  }
}

CDBInventoryRecordsData::CDBInventoryRecordsData() {
  CDBInventoryRecordsData::Reset();
  CDBInventoryRecordsData::RegisterFields();
}

void CDBInventoryRecordsData::Reset() { LOOM_RESET_FIELDS(LOOM_INVENTORY_RECORDS_FIELDS); }

void CDBInventoryRecordsData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_INVENTORY_RECORDS_FIELDS); }

void CDBInventoryRecordsData::Copy(const CDBInventoryRecordsData& other) { CDataMid::CopyFrom(&other); }

void CDBInventoryRecordsDataList::RequestList(int inventoryId) {
  HttpGetList(u"/order/cy/inv/get/child/list", this, RUNTIME_CLASS(CDBInventoryRecordsData),
              HttpQueryParam(u"id", inventoryId), TRUE, CString());
}

// Walks from the head and skips null entries, so of lines with equal ids the earliest wins.
CDBInventoryRecordsData* CDBInventoryRecordsDataList::FindByID(int id) const {
  for (int i = 0; i < static_cast<int>(GetCount()); ++i)
    if (CDBInventoryRecordsData* line = GetAtIndex(i); line && line->ID == id) return line;
  return nullptr;
}

// The copy is held by a unique_ptr while it is filled, then release() gives the bare pointer to
// the list, which owns it from there.
void CDBInventoryRecordsDataList::AddCopy(const CDBInventoryRecordsData& line) {
  auto copy = std::make_unique<CDBInventoryRecordsData>();
  copy->Copy(line);
  AddTail(copy.release());
}

namespace {

constexpr int kLineCells = 12;

// A line's cell ids; a row's cells are made in place in key order, each handed its place here.
const std::array<GridFieldId, kLineCells>& LineCellIds() {
  // The position of an id here is the `place` that ToTableRows branches on. Inserting or moving an
  // id means changing kLineCells, the `own` array and the place numbers there as well.
  static const std::array<GridFieldId, kLineCells> ids = {
      u"ID",           u"id_Inventory", u"cKuanhao",      u"cCangKu",
      u"cMainClrName", u"cMainClrInfo", u"cMatchClrName", u"cMatchClrInfo",
      u"cChiMa",       u"cReason",      u"nJianshu_kc",   u"nJianshu_real"};
  return ids;
}

// Built once, on the first call, and shared by later tables, so the ids are not laid out again for
// each row.
const GridRowPlan& LineRowPlan() {
  static const GridRowPlan plan(std::vector<GridFieldId>(LineCellIds().begin(), LineCellIds().end()));
  return plan;
}

// Lines of a large list lie apart in memory: the line some places on is asked for while this
// one's row is made, so that its misses overlap the work.
constexpr int kLinesAhead = 6;

// Steps through the object's own size in strides of 64 bytes. Prefetching is only a hint that
// reads nothing into the program, so the object's type need not be checked first.
void PrefetchLine(const CObject* line) {
  constexpr std::size_t kCacheLine = 64;
  const auto* bytes = reinterpret_cast<const char*>(line);
  for (std::size_t at = 0; at < sizeof(CDBInventoryRecordsData); at += kCacheLine) __builtin_prefetch(bytes + at);
}

}  // namespace

void CDBInventoryRecordsDataList::ToTableRows(GridTableMap& rows, bool zeroCounted) const {
  rows.clear();
  std::int64_t key = 0;
  const GridRowPlan& plan = LineRowPlan();
  POSITION ahead = GetHeadPosition();
  for (int i = 0; i < kLinesAhead && ahead != nullptr; ++i) PrefetchLine(GetNext(ahead));
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    if (ahead != nullptr) PrefetchLine(GetNext(ahead));
    const auto* line = dynamic_cast<const CDBInventoryRecordsData*>(GetNext(pos));
    if (!line) continue;
    // The texts in the order of LineCellIds from cKuanhao to cReason.
    const CString* own[] = {&line->cKuanhao,      &line->cCangKu,       &line->cMainClrName, &line->cMainClrInfo,
                            &line->cMatchClrName, &line->cMatchClrInfo, &line->cChiMa,       &line->cReason};
    // Keys rise from 0 in a cleared map, so the end is always the right hint and no search is
    // needed. The key advances only for lines that yield a row.
    rows.emplace_hint(rows.end(), key++, plan.Make([&](std::size_t place, GridRowCell& cell) {
      // Places 2 to 9 map to own[0] to own[7]: place 2 takes cKuanhao, place 9 cReason. At place
      // 11 an uncounted 0 matches no branch, which leaves the text unset.
      if (place == 0)
        cell.m_strText = IntText(line->ID);
      else if (place == 1)
        cell.m_strText = IntText(line->id_Inventory);
      else if (place <= 9)
        cell.m_strText = *own[place - 2];
      else if (place == 10)
        cell.m_strText = IntText(line->nJianshu_kc);
      else if (line->nJianshu_real != 0 || zeroCounted)
        cell.m_strText = IntText(line->nJianshu_real);
    }));
  }
}

// Registration order is that of the field macro, so ID comes first and cKuanhao last, after
// nJianshu_real. WriteLineJson must name the same order for the two outputs to agree.
CString CDBInventoryRecordsDataList::LineJson(const CDBInventoryRecordsData& line) {
  return line.ToJson(CObjectReflectJson::MemberOrder::Registration);
}

void CDBInventoryRecordsDataList::WriteLineJson(JsonTextWriter& writer, const CDBInventoryRecordsData& line) {
  line.WriteJson(writer, nullptr, CObjectReflectJson::MemberOrder::Registration);
}

std::unique_ptr<CStandardResult> CDBInventoryRecordsDataList::RequestSave(int inventoryId, const CString& body) {
  return DBRequestPostResult(u"/order/cy/inv/save/list", body, HttpQueryParam(u"id", inventoryId));
}
