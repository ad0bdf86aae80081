/*
 * Reads and changes file records through the service and turns the replies into lists, maps or a
 * plain success flag. The public requests for colours, accessories and styles differ in path and
 * key name, and pass through three shared helpers for listing, main pictures and deletion.
 * Template requests go by POST and carry the library flag instead of an owner id. The two callback
 * requests at the end read the reply's JSON themselves, through one common check of its code and
 * data.
 */
#include "DBFileInfo.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string_view>

#include <rapidjson/document.h>

#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "StandardResult.h"
#include "UiHooks.h"

IMPLEMENT_DYNCREATE(CDBFileInfoData, CDataMid)
IMPLEMENT_DYNCREATE(CDBFileInfoList, CDataListMid)

namespace {

// Each id once, in the order first given: a page lists one id per row, and a style's thousands
// of stock rows would otherwise make a URL the service refuses as too long.
CString DistinctIds(const CString& ids) {
  // The views point into the buffer of ids and copy no text, so they hold only while ids is alive
  // and unchanged.
  const std::u16string_view all(ids.GetString(), static_cast<std::size_t>(ids.GetLength()));
  std::set<std::u16string_view> seen;
  CString distinct;
  // The test is <= so that the piece after a last comma is still visited: "5," gives "5" and an
  // empty piece, and comes back as "5,". At start == size substr is still valid and gives an empty
  // view.
  for (std::size_t start = 0; start <= all.size();) {
    const std::size_t end = std::min(all.find(u',', start), all.size());
    const std::u16string_view id = all.substr(start, end - start);
    // insert reports whether the id is new. "7,8,7" appends 7, then a comma and 8, and skips the
    // second 7, giving "7,8".
    if (seen.insert(id).second) {
      if (seen.size() > 1) distinct += u',';
      distinct.Append(id.data(), static_cast<int>(id.size()));
    }
    start = end + 1;
  }
  return distinct;
}

// The warning look of the template library's tips, for two seconds.
constexpr int kTipWarning = 2;
constexpr int kTipMs = 2000;

const CRuntimeClass* FileClass() { return RUNTIME_CLASS(CDBFileInfoData); }
}  // namespace

CDBFileInfoData::CDBFileInfoData() {
  CDBFileInfoData::Reset();
  CDBFileInfoData::RegisterFields();
}

// cUploaderAccount is outside the field macro, so it has to be cleared by hand or a reused record
// would keep the previous uploader.
void CDBFileInfoData::Reset() {
  LOOM_RESET_FIELDS(LOOM_FILE_INFO_FIELDS);
  cUploaderAccount.Empty();
  SetDataType(kDataType);
}

void CDBFileInfoData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_FILE_INFO_FIELDS); }

// The uploader account is not a registered field and is therefore carried over separately; any
// further member outside the macro needs the same line here and in Reset.
void CDBFileInfoData::Copy(const CDBFileInfoData& other) {
  CopyFrom(&other);
  cUploaderAccount = other.cUploaderAccount;
}

// The remark and the template id travel in the query and the body stays empty. A tip appears in
// both outcomes, so a caller need not add its own.
BOOL CDBFileInfoData::RequestSetRepxRemark(long long nRepxId, const CString& cRemark) {
  const CString query = HttpQueryParam(u"cRemark", cRemark) + HttpQueryParam(u"nRepxId", nRepxId);
  const BOOL ok = HttpPost(u"/order/file/set/repx/remark", CString(), query, TRUE);
  UiHooks::Tip(ok ? CString(u"备注成功！") : CString(u"备注失败！"), kTipWarning, kTipMs);
  return ok;
}

// The owner's key name is a parameter because the endpoints name it differently: colour 12 with
// kind 62 sends nColorId 12 and nFileType 62.
BOOL CDBFileInfoList::RequestOwnerFiles(const char16_t* path, const char16_t* ownerKey, long long ownerId,
                                        int nFileType) {
  return DBRequestList(path, this, FileClass(),
                       HttpQueryParam(ownerKey, ownerId) + HttpQueryParam(u"nFileType", nFileType));
}

BOOL CDBFileInfoList::RequestColorFiles(long long nColorId, int nFileType) {
  return RequestOwnerFiles(u"/order/file/get/color/file/list", u"nColorId", nColorId, nFileType);
}

BOOL CDBFileInfoList::RequestFuliaoFiles(long long nFuliaoId, int nFileType) {
  return RequestOwnerFiles(u"/order/file/get/fuliao/file/list", u"nFuliaoId", nFuliaoId, nFileType);
}

BOOL CDBFileInfoList::RequestStyleFiles(long long nStyleId, int nFileType) {
  return RequestOwnerFiles(u"/order/file/get/style/file/list", u"nStyleId", nStyleId, nFileType);
}

BOOL CDBFileInfoList::RequestRepxFiles(int bPublic, int nFileType) {
  return DBRequestPostList(u"/order/file/get/repx/file/list", CString(), FileClass(), this,
                           HttpQueryParam(u"bPublic", bPublic) + HttpQueryParam(u"nFileType", nFileType));
}

// The empty check comes before the request, so the list keeps its records in that case. Repeated
// ids are dropped here, which the three callers rely on when they pass one id per grid row.
BOOL CDBFileInfoList::RequestMainPictures(const char16_t* path, const CString& ids) {
  if (ids.IsEmpty()) return FALSE;
  return DBRequestList(path, this, FileClass(), HttpQueryParam(u"Ids", DistinctIds(ids)));
}

BOOL CDBFileInfoList::RequestColorsMainPic(const CString& ids) {
  return RequestMainPictures(u"/order/file/get/colors/main/pic", ids);
}

BOOL CDBFileInfoList::RequestFuliaosMainPic(const CString& ids) {
  return RequestMainPictures(u"/order/file/get/fuliaos/main/pic", ids);
}

BOOL CDBFileInfoList::RequestStylesMainPic(const CString& ids) {
  return RequestMainPictures(u"/order/file/get/styles/main/pic", ids);
}

// Tells three outcomes apart: no reply gives FALSE without a tip from here, a refusal shows the
// service's message, and success empties the list. The list is left alone until the service has
// accepted, so a refused deletion keeps the rows that the page shows.
BOOL CDBFileInfoList::RequestOwnerDelete(const char16_t* path, const char16_t* ownerKey, long long ownerId,
                                         const CString& ids) {
  if (ids.IsEmpty()) return FALSE;
  // The reply object belongs to this method; the unique_ptr frees it on each of the returns below.
  const std::unique_ptr<CStandardResult> result(
      HttpGetResult(path, HttpQueryParam(ownerKey, ownerId) + HttpQueryParam(u"Ids", ids), TRUE, CString()));
  if (!result) return FALSE;
  if (!result->IsSuccess()) {
    UiHooks::Tip(result->mesg, 1, kTipMs);
    return FALSE;
  }
  DeleteAll();
  return TRUE;
}

BOOL CDBFileInfoList::RequestDeleteYarnFiles(long long nYarnId, const CString& ids) {
  return RequestOwnerDelete(u"/order/file/del/file/yarn", u"nYarnId", nYarnId, ids);
}

BOOL CDBFileInfoList::RequestDeleteFuliaoFiles(long long nFuliaoId, const CString& ids) {
  return RequestOwnerDelete(u"/order/file/del/file/fuliao", u"nFuliaoId", nFuliaoId, ids);
}

BOOL CDBFileInfoList::RequestDeleteStyleFiles(long long nStyleId, const CString& ids) {
  return RequestOwnerDelete(u"/order/file/del/file/style", u"nStyleId", nStyleId, ids);
}

// The number check runs first and stops the POST when it fails, yet the failure tip still appears.
// The brackets turn the list into a JSON array, so "12,15" is sent as [12,15].
BOOL CDBFileInfoList::RequestDeleteRepx(int bPublic, int bIsPic, const CString& ids) {
  // The ids go into the body as they are: only a list of numbers.
  const BOOL ok =
      DBIsNumberList(ids) && HttpPost(u"/order/file/del/file/repx", u"[" + ids + u"]",
                                      HttpQueryParam(u"bPublic", bPublic) + HttpQueryParam(u"bIsPic", bIsPic), TRUE);
  UiHooks::Tip(ok ? CString(u"删除成功！") : CString(u"删除失败！"), kTipWarning, kTipMs);
  return ok;
}

namespace {
// The reply's data array when its code is the success code, else null.
const rapidjson::Value* SuccessArray(const rapidjson::Document& reply) {
  if (!reply.IsObject()) return nullptr;
  const auto code = reply.FindMember("code");
  const auto data = reply.FindMember("data");
  // The order matters: the end iterator must not be dereferenced, and GetString needs a string
  // value. The string_view compares the characters, where a bare == would compare pointers.
  if (code == reply.MemberEnd() || !code->value.IsString() || std::string_view(code->value.GetString()) != "000000")
    return nullptr;
  if (data == reply.MemberEnd() || !data->value.IsArray()) return nullptr;
  return &data->value;
}
}  // namespace

BOOL CDBFileInfoList::RequestInnerAccounts(std::vector<CString>& codes) {
  // Cleared before the request, so a failed one cannot leave codes from an earlier call.
  codes.clear();
  return HttpGetWithCallback(
      u"/basic/user/user/inner/account",
      [&codes](rapidjson::Document& reply) {
        // Entries that are not strings are skipped. The callback returns 0 with or without an
        // array, so an empty vector can mean a refusal as well as no codes.
        if (const rapidjson::Value* data = SuccessArray(reply))
          for (const auto& item : data->GetArray())
            if (item.IsString()) codes.push_back(CString::FromUtf8(item.GetString()));
        return 0;
      },
      CString(), TRUE, CString());
}

BOOL CDBFileInfoList::RequestRepxFolders(std::map<int, CString>& folders) {
  folders.clear();
  return HttpPostWithCallback(
      u"/order/file/get/folder/repx", CString(),
      [&folders](rapidjson::Document& reply) {
        if (const rapidjson::Value* data = SuccessArray(reply))
          for (const auto& item : data->GetArray()) {
            if (!item.IsObject()) continue;
            const auto id = item.FindMember("ID");
            // An id that is missing, not a number or too large for an int drops the whole entry,
            // since it could not serve as the map key.
            if (id == item.MemberEnd() || !id->value.IsInt()) continue;
            const auto name = item.FindMember("cFolder");
            // emplace keeps what is already there: id 3 named "A" and then id 3 named "B" leaves
            // "A". A folder without a text name stays in the map under an empty name.
            folders.emplace(id->value.GetInt(), name != item.MemberEnd() && name->value.IsString()
                                                    ? CString::FromUtf8(name->value.GetString())
                                                    : CString());
          }
        return 0;
      },
      CString(), TRUE);
}
