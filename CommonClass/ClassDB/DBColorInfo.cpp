/*
 * Loads, saves, prices and deletes colour numbers through the requests under /basic/color, and
 * turns the records into grid rows. Lookups of a single record use the same path as RequestList,
 * narrowed by cColorName. Adding posts the record and then, unless the service picks the number,
 * reads it back through RequestByName. GetSharedLocations works on a process-wide list and finds
 * nothing until that list has been loaded.
 */
#include "DBColorInfo.h"

#include <rapidjson/stringbuffer.h>

#include <cstdlib>
#include <memory>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpSession.h"
#include "HttpUrl.h"
#include "JsonHelpers.h"
#include "StandardResult.h"

IMPLEMENT_DYNCREATE(CDBColorInfoData, CDataMid)

namespace {
constexpr char16_t kListPath[] = u"/basic/color/get/color/list";

CString Joined(const CString& first, const CString& second) { return first + u"&" + second; }
}  // namespace

// ---- CDBColorInfoData ---------------------------------------------------------

CDBColorInfoData::CDBColorInfoData() {
  CDBColorInfoData::Reset();
  CDBColorInfoData::RegisterFields();
}

void CDBColorInfoData::Reset() { LOOM_RESET_FIELDS(LOOM_COLOR_INFO_FIELDS); }

void CDBColorInfoData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_COLOR_INFO_FIELDS); }

BOOL CDBColorInfoData::RequestAdd() {
  // Must precede ToJson, which builds the body from the fields. The previous maker is overwritten
  // even when the post then fails.
  cMaker = GetHttpSessionValues().strUserName;
  if (!HttpPost(u"/basic/color/add/color", ToJson(), CString(), TRUE)) return FALSE;
  if (bAutoCode != 0) return TRUE;  // the service chose the number: nothing to read back by
  // The post has already succeeded here, so FALSE from this line means that the read-back failed,
  // not that the record was refused.
  return RequestByName(cColorName);
}

BOOL CDBColorInfoData::RequestUpdate() {
  cMaker = GetHttpSessionValues().strUserName;
  return HttpPost(u"/basic/color/update/color", ToJson(), CString(), TRUE);
}

BOOL CDBColorInfoData::RequestByName(const CString& colorName) {
  // An empty number would ask for the whole list instead of one record.
  if (colorName.IsEmpty()) return FALSE;
  return DBRequestInto(kListPath, this, HttpQueryParam(u"cColorName", colorName));
}

BOOL CDBColorInfoData::RequestByName(const CString& colorName, std::shared_ptr<CDBColorInfoData>& record) {
  auto found = std::make_shared<CDBColorInfoData>();
  // The lookup finishes before the pointer is moved. On failure the caller's previous record is
  // replaced by null, not kept.
  record = found->RequestByName(colorName) ? std::move(found) : nullptr;
  return record ? TRUE : FALSE;
}

BOOL CDBColorInfoData::RequestByNameFilter(double& unitPrice, const CString& colorName, int showZero) {
  if (colorName.IsEmpty()) return FALSE;
  const auto found =
      DBRequestObject(kListPath, RUNTIME_CLASS(CDBColorInfoData),
                      Joined(HttpQueryParam(u"cColorName", colorName), HttpQueryParam(u"bJustShowZero", showZero)));
  const auto* record = dynamic_cast<const CDBColorInfoData*>(found.get());
  if (record == nullptr) return FALSE;
  // Written only after a record has arrived, so the caller's price survives every FALSE return.
  unitPrice = record->fUnitPrice;
  return TRUE;
}

int CDBColorInfoData::RequestUpdatePrice(const CString& colorName, const CString& colorInfo, double unitPrice) {
  CString price;
  // %f writes six decimals, so 12.5 is sent as 12.500000 and anything finer is rounded away.
  price.Format(u"%f", unitPrice);
  const CString query =
      Joined(Joined(HttpQueryParam(u"cColorName", colorName), HttpQueryParam(u"cColorInfo", colorInfo)),
             HttpQueryParam(u"fUnitPrice", price));
  return HttpPostGetData(u"/basic/color/update/price", CString(), query, TRUE);
}

BOOL CDBColorInfoData::RequestExistsByName(const CString& colorName, const CString& factoryCode) {
  if (colorName.IsEmpty() || factoryCode.IsEmpty()) return FALSE;
  return DBRequestObject(kListPath, RUNTIME_CLASS(CDBColorInfoData), HttpQueryParam(u"cColorName", colorName)) !=
                 nullptr
             ? TRUE
             : FALSE;
}

namespace {
constexpr BYTE kPictureCellKind = 13;  // the text is the picture's path
}  // namespace

void CDBColorInfoData::ToTableRow(GridRowMap& row) const {
  // Cells left from an earlier record would otherwise stay in a reused row.
  row.clear();
  auto text = [&](const CString& field, const CString& value, BYTE flag = 0, BYTE kind = 0) {
    GridRowSetCell2(field, value, row, flag, kind, {}, {});
  };
  CString price, id;
  // The grid shows two decimals, so 12.345678 loses digits here; take the exact price from the
  // record, not from the cell.
  price.Format(u"%.2f", fUnitPrice);
  id.Format(u"%d", ID);
  text(u"cColorName", cColorName);
  text(u"cColorInfo", cColorInfo);
  text(u"cYarnFactoryName", cYarnFactoryName);
  text(u"cChengfen", cChengfen);
  text(u"cShazhi", cShazhi);
  text(u"cFactoryColorName", cFactoryColorName);
  text(u"fUnitPrice", price, 2);
  text(u"ID", id, 1);
  // The position decides the cell name: index 0 becomes cUserDefine1 and index 9 cUserDefine10.
  // Keep the pointers in numeric order, and change the loop's 10 together with the array.
  const CString* defines[] = {&cUserDefine1, &cUserDefine2, &cUserDefine3, &cUserDefine4, &cUserDefine5,
                              &cUserDefine6, &cUserDefine7, &cUserDefine8, &cUserDefine9, &cUserDefine10};
  for (int i = 0; i < 10; ++i) {
    CString name;
    name.Format(u"cUserDefine%d", i + 1);
    text(name, *defines[i]);
  }
  text(u"cLocation", cLocation);
  text(u"cMainPic", cMainPic, 0, kPictureCellKind);
  text(u"cMaker", cMaker);
  text(u"cCreateTime", cCreateTime);
}

// ---- CDBColorInfoDataList -----------------------------------------------------

BOOL CDBColorInfoDataList::RequestList(const CString& colorName, int showZero) {
  return DBRequestList(kListPath, this, GetElementClass(),
                       Joined(HttpQueryParam(u"cColorName", colorName), HttpQueryParam(u"bJustShowZero", showZero)));
}

// Sends its flag as bShowZero to a path of its own, whereas RequestList uses bJustShowZero; the
// names are not interchangeable.
BOOL CDBColorInfoDataList::RequestList2(int showZero) {
  return DBRequestList(u"/basic/color/get/color/list2", this, GetElementClass(),
                       HttpQueryParam(u"bShowZero", showZero));
}

int CDBColorInfoDataList::RequestPagingCount(int showZero, const CString& listBody) {
  const std::unique_ptr<CStandardResult> result(HttpGetResult(
      u"/basic/color/get/color/paging/count", HttpQueryParam(u"bjustShowZero", showZero), TRUE, listBody));
  if (!result) return 0;
  // strtol gives 0 for a text without leading digits, so 0 can mean no matches, no answer or an
  // unreadable one.
  return static_cast<int>(std::strtol(result->data.ToUtf8().c_str(), nullptr, 10));
}

BOOL CDBColorInfoDataList::RequestPagingList(HttpData2Map* statistics, int showZero, const CString& listBody, int page,
                                             int pageSize) {
  // Clears the list first, so a failed request does not leave the rows of the page before.
  DeleteAll();
  const CString query = Joined(Joined(HttpQueryParam(u"bJustShowZero", showZero), HttpQueryParam(u"nPage", page)),
                               HttpQueryParam(u"nSize", pageSize));
  return HttpGetListWithData2(u"/basic/color/get/color/paging/list", this, statistics, GetElementClass(), query,
                              listBody)
             ? TRUE
             : FALSE;
}

// Builds one object per number and repeats the factory code in each: A1 and B2 with factory F give
// [{"cColorName":"A1","cucode":"F"},{"cColorName":"B2","cucode":"F"}]. No names give [].
CString CDBColorInfoDataList::DeleteBody(const std::vector<CString>& colorNames, const CString& factoryCode) {
  rapidjson::StringBuffer buffer;
  JsonUtf8Writer writer(buffer);
  writer.StartArray();
  for (const CString& name : colorNames) {
    writer.StartObject();
    JsonWriteStringMember(u"cColorName", name, writer);
    JsonWriteStringMember(u"cucode", factoryCode, writer);
    writer.EndObject();
  }
  writer.EndArray();
  return JsonWrittenText(buffer);
}

BOOL CDBColorInfoDataList::RequestDelete(const std::vector<CString>& colorNames, const CString& factoryCode) {
  if (factoryCode.IsEmpty()) return FALSE;
  return HttpPost(u"/basic/color/delete/color", DeleteBody(colorNames, factoryCode), CString(), TRUE);
}

void CDBColorInfoDataList::AddCopy(const CDBColorInfoData& record) {
  // The list receives its own copy, so the caller's record may change or go away afterwards. The
  // unique_ptr holds the copy until AddTail takes it over.
  auto copy = std::make_unique<CDBColorInfoData>();
  copy->CopyFrom(&record);
  AddTail(copy.release());
}

CDBColorInfoData* CDBColorInfoDataList::FindByName(const CString& colorName) const {
  return DBFindByText<CDBColorInfoData>(*this, &CDBColorInfoData::cColorName, colorName);
}

CDBColorInfoData* CDBColorInfoDataList::FindByID(int id) const {
  return DBFindByNumber<CDBColorInfoData>(*this, &CDBColorInfoData::ID, id);
}

// An empty result means either that the number is not in the list or that its record has no
// composition; use FindByName to tell them apart.
CString CDBColorInfoDataList::GetChengfenByName(const CString& colorName) const {
  const CDBColorInfoData* record = FindByName(colorName);
  return record ? record->cChengfen : CString();
}

void CDBColorInfoDataList::ToTableRows(GridTableMap& rows) const {
  DBToTableRows<CDBColorInfoData>(*this, rows,
                                  [](const CDBColorInfoData& record, GridRowMap& row) { record.ToTableRow(row); });
}

CDBColorInfoDataList* CDBColorInfoDataList::GetShared() { return DBSharedList<CDBColorInfoDataList>(); }

// Cuts one number off the front of the text per pass. For "A1 B2" the blank is at 2, so the token
// is "A1" and the rest "B2"; the next pass finds no blank, takes "B2" whole and empties the rest,
// which ends the loop.
CString CDBColorInfoDataList::GetSharedLocations(const CString& colorNames) {
  const CDBColorInfoDataList* shared = GetShared();
  CString rest(colorNames), result;
  while (!rest.IsEmpty()) {
    const int blank = rest.Find(u' ');
    const CString token = blank < 0 ? rest : rest.Left(blank);
    rest = blank < 0 ? CString() : rest.Mid(blank + 1);
    // Unknown numbers are skipped without a placeholder, so the places in the result cannot be
    // matched to the numbers by position. Two numbers stored in the same place list it twice.
    if (const CDBColorInfoData* record = shared->FindByName(token)) result += record->cLocation + u" ";
  }
  // Each place was added with a blank behind it; this removes the last one.
  result.Trim(u' ');
  return result;
}
