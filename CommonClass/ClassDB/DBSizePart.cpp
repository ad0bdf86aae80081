/*
 * Loads and saves the factory's measuring parts and its size schemes over the /basic/size
 * requests. The lists are posted whole as JSON, while the requests that add or delete by scheme
 * name carry the name in the query and no body. Replacing the part set is split in two: ResetBody
 * works out the order and numbering without any request, and RequestReset posts its result. The
 * shared part list supplies that order by default, so its content at the time of the call decides
 * the numbering.
 */
#include "DBSizePart.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <vector>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "JsonHelpers.h"

IMPLEMENT_DYNCREATE(CDBSizePartData, CDataMid)
IMPLEMENT_DYNCREATE(CDBSizeSchemeDatas, CDataMid)
IMPLEMENT_DYNCREATE(CDBSizeSchemeInfoData, CDataMid)
IMPLEMENT_DYNCREATE(CDBSizeScheme, CDataMid)

namespace {
// Members are written in the order they were registered, so moving a line in a field macro changes
// the posted text.
constexpr auto kOrder = CObjectReflectJson::MemberOrder::Registration;

BOOL PostList(const char16_t* path, const CTObList& list) {
  return HttpPost(path, list.ToJson(kOrder), CString(), TRUE);
}

BOOL PostNamed(const char16_t* path, const CString& name) {
  return HttpPost(path, CString(), HttpQueryParam(u"Name", name), TRUE);
}
}  // namespace

CDBSizePartData::CDBSizePartData() {
  CDBSizePartData::Reset();
  CDBSizePartData::RegisterFields();
}
void CDBSizePartData::Reset() { LOOM_RESET_FIELDS(LOOM_SIZEPART_FIELDS); }
void CDBSizePartData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_SIZEPART_FIELDS); }

CDBSizePartList* CDBSizePartList::GetShared() { return DBSharedList<CDBSizePartList>(); }

BOOL CDBSizePartList::RequestList() {
  return DBRequestList(u"/basic/size/list/part/all", this, GetElementClass(), CString());
}

BOOL CDBSizePartList::RequestAdd() const { return PostList(u"/basic/size/insert/part", *this); }

BOOL CDBSizePartList::RequestUpdateSort() const { return PostList(u"/basic/size/u/part/sort", *this); }

CString CDBSizePartList::ResetBody(const CString& factoryCode, const CSizePartNameMap& names,
                                   const CDBSizePartList* inUse) {
  // The names in use first, by their place there; the others after, in map order.
  std::vector<std::pair<int, CString>> known;
  std::vector<CString> unknown;
  // Only the names count here; the flag is not read, so a name marked FALSE is posted like the
  // others.
  for (const auto& [name, flag] : names) {
    // Without a list in use, or with an empty one, each name ends up in the unknown group and the
    // map's order decides alone.
    const CDBSizePartData* part = inUse != nullptr ? inUse->FindByName(name) : nullptr;
    if (part != nullptr)
      known.emplace_back(part->iSort, name);
    else
      unknown.push_back(name);
  }
  // Stable, so parts with the same iSort stay in name order. For example, with Chest at iSort 9
  // and Waist at 5 in use, the names Chest, Hem, Waist give Waist 1, Chest 2, Hem 3: old gaps
  // vanish and the new name comes last.
  std::stable_sort(known.begin(), known.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  CDBSizePartList parts;
  int sort = 1;
  auto add = [&](const CString& name) {
    auto part = std::make_unique<CDBSizePartData>();
    part->cName = name;
    // The code comes from the caller for known parts too; the list in use contributes nothing but
    // the order.
    part->cUCode = factoryCode;
    part->iSort = sort++;
    // release keeps the unique_ptr from deleting a part that the list now points to.
    parts.AddTail(part.release());
  };
  for (const auto& entry : known) add(entry.second);
  for (const CString& name : unknown) add(name);
  return parts.ToJson(kOrder);
}

BOOL CDBSizePartList::RequestReset(const CString& factoryCode, const CSizePartNameMap& names,
                                   const CDBSizePartList* inUse) {
  return HttpPost(u"/basic/size/reset/part", ResetBody(factoryCode, names, inUse), CString(), TRUE);
}

BOOL CDBSizePartList::RequestPartNames(CSizePartNameMap& names) {
  return HttpGetWithCallback(
      u"/basic/size/list/part/name",
      [&names](rapidjson::Document& reply) {
        const rapidjson::Value* code = JsonFindValue(reply, "code");
        const rapidjson::Value* data = JsonFindValue(reply, "data");
        // The code must be the text "000000"; a number, another text or a data member that is not
        // an array returns 0 before names has been touched.
        if (code == nullptr || !code->IsString() || std::string_view(code->GetString()) != "000000") return 0;
        if (data == nullptr || !data->IsArray()) return 0;
        for (const auto& element : data->GetArray()) {
          // Elements that are not texts are skipped. Assigning through names[...] instead of
          // emplace would set flags the caller already holds back to FALSE.
          if (element.IsString()) names.emplace(CString::FromUtf8(element.GetString()), FALSE);
        }
        return 1;
      },
      CString(), TRUE, CString());
}

CDBSizePartData* CDBSizePartList::FindByName(const CString& name) const {
  return DBFindFirst<CDBSizePartData>(*this, [&](const CDBSizePartData& part) { return part.cName == name; });
}

CDBSizeSchemeDatas::CDBSizeSchemeDatas() {
  CDBSizeSchemeDatas::Reset();
  CDBSizeSchemeDatas::RegisterFields();
}
void CDBSizeSchemeDatas::Reset() { LOOM_RESET_FIELDS(LOOM_SIZESCHEME_DATAS_FIELDS); }
void CDBSizeSchemeDatas::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_SIZESCHEME_DATAS_FIELDS); }

CDBSizeSchemeInfoData::CDBSizeSchemeInfoData() {
  CDBSizeSchemeInfoData::Reset();
  CDBSizeSchemeInfoData::RegisterFields();
}
void CDBSizeSchemeInfoData::Reset() {
  // The record joins a measurement with its scheme header, so both field groups must appear here
  // and in RegisterFields; leaving one out here would carry the previous scheme's values into a
  // reused record.
  LOOM_RESET_FIELDS(LOOM_SIZESCHEME_DATAS_FIELDS);
  LOOM_RESET_FIELDS(LOOM_SIZESCHEME_INFO_FIELDS);
}
void CDBSizeSchemeInfoData::RegisterFields() {
  LOOM_REGISTER_FIELDS(LOOM_SIZESCHEME_DATAS_FIELDS);
  LOOM_REGISTER_FIELDS(LOOM_SIZESCHEME_INFO_FIELDS);
}

BOOL CDBSizeSchemeInfoList::RequestList() {
  return DBRequestList(u"/basic/size/list/scheme/info", this, GetElementClass(), CString());
}

BOOL CDBSizeSchemeDatasList::RequestSave() const { return PostList(u"/basic/size/save/scheme/datas", *this); }

BOOL CDBSizeSchemeDatasList::RequestReset() const { return PostList(u"/basic/size/reset/scheme/datas", *this); }

CDBSizeScheme::CDBSizeScheme() {
  CDBSizeScheme::Reset();
  CDBSizeScheme::RegisterFields();
}
void CDBSizeScheme::Reset() { LOOM_RESET_FIELDS(LOOM_SIZESCHEME_INFO_FIELDS); }
void CDBSizeScheme::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_SIZESCHEME_INFO_FIELDS); }

// Names the fields one by one, unlike the other Copy methods of these size records, which call
// CopyFrom. A field added to LOOM_SIZESCHEME_INFO_FIELDS has to be added here as well.
void CDBSizeScheme::Copy(const CDBSizeScheme& other) {
  cName = other.cName;
  dSaveTime = other.dSaveTime;
  cMark = other.cMark;
  iSortID = other.iSortID;
}

BOOL CDBSizeSchemeList::RequestList() {
  return DBRequestList(u"/basic/size/list/scheme", this, GetElementClass(), CString());
}

BOOL CDBSizeScheme::RequestAdd(const CString& name) { return PostNamed(u"/basic/size/insert/scheme", name); }

BOOL CDBSizeScheme::RequestDelete(const CString& name) { return PostNamed(u"/basic/size/delete/scheme/s", name); }

BOOL CDBSizeScheme::RequestDeleteDatas(const CString& name) {
  return PostNamed(u"/basic/size/delete/scheme/datas", name);
}

BOOL CDBSizeScheme::RequestUpdateRemark(const CString& name, const CString& mark) {
  // The literals contain no quotes around the two values, so DBJsonQuoted has to supply them along
  // with the escaping; a raw remark containing a quotation mark would break the body.
  return HttpPost(u"/basic/size/update/scheme/remark",
                  u"{\"cName\":" + DBJsonQuoted(name) + u",\"cMark\":" + DBJsonQuoted(mark) + u"}", CString(), TRUE);
}
