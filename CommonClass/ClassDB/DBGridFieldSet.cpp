/*
 * Loads, looks up, copies and saves the display settings of table fields, and maps fixed table
 * indexes to the names the service knows. The calls by index turn the index into a name with
 * GridFieldTableName and go on through the call by name. RequestList fills the list, while
 * RequestUpdate and RequestImport post whatever it holds at that moment. RequestAllTables loads
 * everything into one local list and deals copies out to one list per table.
 */
#include "DBGridFieldSet.h"

#include <glog/logging.h>
#include <rapidjson/document.h>

#include <memory>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "JsonHelpers.h"
#include "StandardResult.h"

IMPLEMENT_DYNCREATE(CDBGridFieldSet, CDataMid)

const char16_t GridFieldTableNames[kGridFieldTableCount][30] = {
    u"WeavingOrderRd",
    u"FaDanFangMgn",
    u"RkMgn",
    u"CkMgn",
    u"FHMgn",
    u"THMgn",
    u"YarnMgnRk",
    u"YarnRecipientsRd",
    u"WeightReceive",
    u"Custom",
    u"UserInfo",
    u"YarnMgnCk",
    u"YarnReturnRd",
    u"InCome",
    u"PayInput",
    u"Defective",
    u"Rework",
    u"ColorInfo",
    u"StyleMgn",
    u"WeavingOrderDetail",
    u"MultiSend",
    u"MultiRecv",
    u"MultiRK",
    u"MultiCK",
    u"MultiSH",
    u"MultiFH",
    u"MultiTH",
    u"FuliaoRK",
    u"FuliaoCK",
    u"FuliaoMgn",
    u"SupplierMgn",
    u"MaterialCusMgn",
    u"YarnMgnSale",
    u"",
    u"",
};

CString GridFieldTableName(int index) {
  // Index 32 gives "YarnMgnSale"; 33 and 34 give their empty slots without a log entry; -1 and 35
  // are logged and give an empty name too.
  if (index < 0 || index >= kGridFieldTableCount) {
    LOG(ERROR) << "grid field table index out of range: " << index;
    return CString();
  }
  return CString(GridFieldTableNames[index]);
}

int GridFieldTableIndex(const CString& name) {
  // Without this test an empty name would match the empty slot 33 and pass for a real table.
  if (name.IsEmpty()) return -1;
  for (int i = 0; i < kGridFieldTableCount; ++i) {
    if (name == GridFieldTableNames[i]) return i;
  }
  return -1;
}

namespace {
constexpr char16_t kListPath[] = u"/basic/grid/field/get/list";
constexpr char16_t kUpdatePath[] = u"/basic/grid/field/update";
constexpr char16_t kImportPath[] = u"/basic/grid/field/import/list";
constexpr char16_t kSamePath[] = u"/basic/grid/field/get/same/fieldname";

// 2 stays 2, while 3 and -1 both become 0.
int LevelInRange(int level) { return level >= 0 && level <= 2 ? level : 0; }
}  // namespace

CDBGridFieldSet::CDBGridFieldSet() {
  CDBGridFieldSet::Reset();
  CDBGridFieldSet::RegisterFields();
}

// Runs the default constructor first, so the fields are registered and hold their defaults before
// the arguments overwrite them.
CDBGridFieldSet::CDBGridFieldSet(const CString& fieldName, const CString& showName, int show, int sortId, long long id,
                                 int showWeb, int fieldType, const CString& treeCate, const CString& tableName,
                                 const CString& factoryCode, int mustFill, const CString& orgName, int fontSize,
                                 int background, int rowHeight, int level)
    : CDBGridFieldSet() {
  FieldName = fieldName;
  ShowName = showName;
  bShow = show;
  nSortId = sortId;
  ID = id;
  bShowWeb = showWeb;
  FieldType = fieldType;
  TreeCate = treeCate;
  TableName = tableName;
  cUCode = factoryCode;
  MustFill = mustFill;
  sOrgName = orgName.IsEmpty() ? showName : orgName;
  nFontSize = fontSize;
  nClrBackground = background;
  nItemRowHeight = rowHeight;
  nLevel = LevelInRange(level);
}

void CDBGridFieldSet::Reset() { LOOM_RESET_FIELDS(LOOM_GRIDFIELDSET_FIELDS); }

void CDBGridFieldSet::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_GRIDFIELDSET_FIELDS); }

// Expands to one assignment per entry of LOOM_GRIDFIELDSET_FIELDS, so a field added to that list
// is copied without a change here.
#define LOOM_GRIDFIELDSET_COPY_(type, name, init, ...) name = other.name;
void CDBGridFieldSet::Copy(const CDBGridFieldSet& other) {
  // The data type is not an entry of the field list, so the macro below would leave it out.
  SetDataType(other.GetDataType());
  LOOM_GRIDFIELDSET_FIELDS(LOOM_GRIDFIELDSET_COPY_)
}
#undef LOOM_GRIDFIELDSET_COPY_

const CRuntimeClass* CDBGridFieldSetList::GetElementClass() { return RUNTIME_CLASS(CDBGridFieldSet); }

CDBGridFieldSet* CDBGridFieldSetList::FindByFieldName(const CString& fieldName) const {
  return DBFindFirst<CDBGridFieldSet>(
      *this, [&](const CDBGridFieldSet& setting) { return setting.FieldName.CompareNoCase(fieldName) == 0; });
}

void CDBGridFieldSetList::AddCopy(const CDBGridFieldSet& setting) {
  auto copy = std::make_unique<CDBGridFieldSet>();
  copy->Copy(setting);
  AddTail(copy.release());
}

void CDBGridFieldSetList::AppendCopies(const CDBGridFieldSetList* other) {
  if (other == nullptr) return;
  for (POSITION pos = other->GetHeadPosition(); pos != nullptr;) {
    const auto* setting = dynamic_cast<const CDBGridFieldSet*>(other->GetNext(pos));
    // An element of another class comes out of the cast as null and is skipped.
    if (setting != nullptr) AddCopy(*setting);
  }
}

BOOL CDBGridFieldSetList::RequestList(const CString& tableName) {
  // No key at all asks for every table.
  const CString query = tableName.IsEmpty() ? CString() : HttpQueryParam(u"TableName", tableName);
  return DBRequestList(kListPath, this, GetElementClass(), query);
}

BOOL CDBGridFieldSetList::RequestListByIndex(int index) { return RequestList(GridFieldTableName(index)); }

BOOL CDBGridFieldSetList::RequestUpdate() const {
  if (IsEmpty()) return FALSE;
  // The members are written in the order in which RegisterFields registers them, as in
  // RequestImport.
  return HttpPost(kUpdatePath, ToJson(CObjectReflectJson::MemberOrder::Registration), CString(), TRUE);
}

BOOL CDBGridFieldSetList::RequestImport(const CString& tableName) const {
  if (tableName.IsEmpty() || IsEmpty()) return FALSE;
  return HttpPost(kImportPath, ToJson(CObjectReflectJson::MemberOrder::Registration),
                  HttpQueryParam(u"TableName", tableName), TRUE);
}

BOOL CDBGridFieldSetList::RequestImportByIndex(int index) const {
  if (IsEmpty()) return FALSE;
  // An index without a name gives an empty table name, which RequestImport turns down, so nothing
  // is posted.
  return RequestImport(GridFieldTableName(index));
}

BOOL CDBGridFieldSetList::RequestAllTables(GridFieldSetMap& tables) {
  CDBGridFieldSetList all;
  if (!all.RequestList(CString())) return TRUE;
  for (POSITION pos = all.GetHeadPosition(); pos != nullptr;) {
    const auto* setting = dynamic_cast<const CDBGridFieldSet*>(all.GetNext(pos));
    // A setting without a table name has no group to go to and is left out.
    if (setting == nullptr || setting->TableName.IsEmpty()) continue;
    // This refers to the map's own slot: operator[] adds a null entry for a new table, and the
    // assignment below fills it in place. A list the caller already had there is kept and added
    // to.
    CDBGridFieldSetList*& list = tables[setting->TableName];
    if (list == nullptr) list = std::make_unique<CDBGridFieldSetList>().release();  // owned by the caller
    // A copy is needed because the setting sits in the local list, which ends with this call.
    list->AddCopy(*setting);
  }
  return TRUE;
}

std::map<CString, CString> CDBGridFieldSetList::RequestSameFieldNames(const CString& tableName1,
                                                                      const CString& tableName2) {
  std::map<CString, CString> names;
  const CString query = HttpQueryParam(u"cTableName1", tableName1) + u"&" + HttpQueryParam(u"cTableName2", tableName2);
  const std::unique_ptr<CStandardResult> result(HttpGetResult(kSamePath, query, TRUE, CString()));
  // The order matters: the data can be examined only once ParseData has run, and GetObject below
  // is valid only on a JSON object.
  if (!result || !result->IsSuccess() || result->ParseData() == 0 || !result->IsDataObject()) return names;
  for (const auto& member : result->GetData()->GetObject()) {
    // Should a member name come twice, the later value wins.
    names[JsonValueToText(member.name)] = JsonValueToText(member.value);
  }
  return names;
}
