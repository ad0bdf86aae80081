/*
 * Asks the service for the finished-goods stock board on two levels, styles and the colour rows of
 * one style, and reads the replies into the list. Each level has a count request and a page
 * request; a page request empties the old state, sends the filters and lets a callback hand the
 * reply to the matching reader. Both readers go through SuccessData, which decides whether a reply
 * counts as a success. They fill one scratch row per element and append copies of it, so they rely
 * on Reset and Copy covering the members outside the field macro too.
 */
#include "DBKanBanKC.h"

#include <memory>

#include <rapidjson/document.h>

#include <string_view>

#include "DBListBody.h"
#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "JsonHelpers.h"
#include "StandardResult.h"
#include "UiHooks.h"

IMPLEMENT_DYNCREATE(CDBKanBanKCData, CDataMid)

CDBKanBanKCData::CDBKanBanKCData() {
  CDBKanBanKCData::Reset();
  CDBKanBanKCData::RegisterFields();
}

// The macro covers only the listed fields; the rest is cleared by hand. The readers reuse one row,
// so a map left uncleared would carry the sizes of one colour row into the next.
void CDBKanBanKCData::Reset() {
  LOOM_RESET_FIELDS(LOOM_KANBAN_KC_FIELDS);
  mapChiMaJianshu.clear();
  colorNum = 0;
  sizeNum = 0;
  strExtra.Empty();
  nExtra = 0;
  setExtra.clear();
}

void CDBKanBanKCData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_KANBAN_KC_FIELDS); }

// CopyValuesFrom is followed by the members outside the field macro, one by one. A new member of
// that kind has to be added here and in Reset.
void CDBKanBanKCData::Copy(const CDBKanBanKCData& other) {
  if (&other == this) return;
  CopyValuesFrom(other);
  mapChiMaJianshu = other.mapChiMaJianshu;
  colorNum = other.colorNum;
  sizeNum = other.sizeNum;
  strExtra = other.strExtra;
  nExtra = other.nExtra;
  setExtra = other.setExtra;
}

void CDBKanBanKCDataList::AddCopy(const CDBKanBanKCData& row) {
  auto copy = std::make_unique<CDBKanBanKCData>();
  copy->Copy(row);
  // Inserting at the head reverses the order of calls: adding A, then B gives B, A. The readers
  // use AppendCopy to keep the service's order.
  AddHead(copy.release());
}

void CDBKanBanKCDataList::AppendCopy(const CDBKanBanKCData& row) {
  auto copy = std::make_unique<CDBKanBanKCData>();
  copy->Copy(row);
  AddTail(copy.release());
}

namespace {

// The reply's `data` array when `code` is the text "000000" (exact names); else null.
const rapidjson::Value* SuccessData(const rapidjson::Value& reply) {
  // FindMember may only be called on a JSON object, so this test comes first. The pointer returned
  // points into the reply and is valid only while that document lives; `data` may be of any type,
  // so callers test for an array.
  if (!reply.IsObject()) return nullptr;
  const auto code = reply.FindMember("code");
  const auto data = reply.FindMember("data");
  if (code == reply.MemberEnd() || data == reply.MemberEnd()) return nullptr;
  if (!code->value.IsString() || std::string_view(code->value.GetString()) != "000000") return nullptr;
  return &data->value;
}

// A missing member, a text such as "5", a fraction or a number beyond int gives 0. `object` must
// be a JSON object.
int IntMember(const rapidjson::Value& object, std::string_view name) {
  const auto it = JsonFindMember(object, name);
  return it != object.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

}  // namespace

// Adds to the list and to cStyleIDs without emptying them; RequestBoardPage does that beforehand.
// With "7,9" left from an earlier read, a new id 11 would run on as "7,911".
void CDBKanBanKCDataList::ReadBoardReply(const rapidjson::Value& reply) {
  const rapidjson::Value* data = SuccessData(reply);
  if (!data) return;
  if (data->IsArray()) {
    CDBKanBanKCData row;
    for (const rapidjson::Value& element : data->GetArray()) {
      row.Reset();
      row.FromJson(element, CObjectReflectJson::MissingMember::Reset);
      // -1 is the field's default and stands for no id, while 0 is written. Ids 7, -1 and 9 give
      // "7,9,", and the trim after the loop leaves "7,9".
      if (row.iD > -1) cStyleIDs.AppendFormat(u"%d,", row.iD);
      AppendCopy(row);
    }
  }
  cStyleIDs.TrimRight(u",");
  // The numbers come separately from the rows and are joined by style number, so the rows must
  // already be in the list. Without a `data2` array the rows keep 0 for both.
  const auto numbers = reply.FindMember("data2");
  if (numbers == reply.MemberEnd() || !numbers->value.IsArray()) return;
  for (const rapidjson::Value& element : numbers->value.GetArray()) {
    if (!element.IsObject()) continue;
    const auto style = JsonFindMember(element, std::string_view("cKuanhao"));
    const CString styleNo = style != element.MemberEnd() && style->value.IsString()
                                ? CString::FromUtf8(style->value.GetString())
                                : CString();
    for (int i = 0; i < static_cast<int>(GetCount()); ++i) {
      CDBKanBanKCData* row = GetAtIndex(i);
      if (!row || row->cKuanhao != styleNo) continue;
      row->colorNum = IntMember(element, "colorNum");
      row->sizeNum = IntMember(element, "sizeNum");
      // Stops at the first row of the style; later rows of the same style keep 0. If a style comes
      // twice in `data2`, the later numbers replace the earlier ones.
      break;
    }
  }
}

// Folds elements with the same `rn` into one row. Elements (rn 1, M, 5), (rn 1, L, 3) and (rn 1,
// M, 2) become one row with M 7 and L 3. That row's own cChiMa and nJianshu stay those of the
// first element, M and 5, so totals must come from the map.
void CDBKanBanKCDataList::ReadStyleDetailReply(const rapidjson::Value& reply) {
  const rapidjson::Value* data = SuccessData(reply);
  if (!data || !data->IsArray()) return;
  CDBKanBanKCData row;
  for (const rapidjson::Value& element : data->GetArray()) {
    row.Reset();
    row.FromJson(element, CObjectReflectJson::MissingMember::Reset);
    setChiMa.insert(row.cChiMa);
    CDBKanBanKCData* same = nullptr;
    for (int i = 0; i < static_cast<int>(GetCount()) && !same; ++i) {
      CDBKanBanKCData* r = GetAtIndex(i);
      if (r && r->rn == row.rn) same = r;
    }
    if (same) {
      // operator[] creates a new size at 0, so the same statement serves a first and a repeated
      // size.
      same->mapChiMaJianshu[row.cChiMa] += row.nJianshu;
    } else {
      row.mapChiMaJianshu[row.cChiMa] = row.nJianshu;
      AppendCopy(row);
    }
  }
}

namespace {
constexpr char16_t kStyleDetailCountPath[] = u"/order/cy/style/inv/detail/count/board";
constexpr char16_t kStyleDetailListPath[] = u"/order/cy/style/inv/detail/list/board";
}  // namespace

int CDBKanBanKCDataList::RequestStyleDetailCount(const CString& styleNo, const CString& body) {
  std::unique_ptr<CStandardResult> result(
      HttpGetResult(kStyleDetailCountPath, HttpQueryParam(u"cKuanhao", styleNo), TRUE, body));
  return result ? DBLeadingInt(result->data) : 0;
}

BOOL CDBKanBanKCDataList::RequestStyleDetailPage(const CString& styleNo, const CString& body, int nPage, int nSize) {
  // List and sizes are cleared together, before the request, so that setChiMa holds only sizes of
  // the page being read and a failure leaves both empty.
  DeleteAll();
  setChiMa.clear();
  const CString query =
      HttpQueryParam(u"cKuanhao", styleNo) + HttpQueryParam(u"nPage", nPage) + HttpQueryParam(u"nSize", nSize);
  // Tells a refusal from a success with no rows: an empty `data` array still gives TRUE. The
  // callback returns 1 for a refused reply as well, so the refusal is carried by this flag alone,
  // and no tip is shown for it.
  bool answered = false;
  const auto read = [this, &answered](rapidjson::Document& reply) {
    answered = SuccessData(reply) != nullptr;
    ReadStyleDetailReply(reply);
    return 1;
  };
  if (!HttpGetWithCallback(kStyleDetailListPath, read, query, TRUE, body)) {
    UiHooks::Tip(u"网络异常", 1, 2000);
    return FALSE;
  }
  return answered ? TRUE : FALSE;
}

namespace {
// Shared by the count and the page request, so both describe the same selection; a filter added to
// only one would make the count disagree with the pages.
CString BoardQuery(const CString& styleNo, const CString& warehouse, int showZero) {
  return HttpQueryParam(u"cKuanhao", styleNo) + HttpQueryParam(u"cCangku", warehouse) + HttpQueryParam(u"nSort", 0) +
         HttpQueryParam(u"bShowZero", showZero);
}
}  // namespace

int CDBKanBanKCDataList::RequestBoardCount(const CString& styleNo, const CString& warehouse, int showZero,
                                           const CDBListRequestBody& body) {
  std::unique_ptr<CStandardResult> result(
      HttpGetResult(u"/order/cy/inv/count/board", BoardQuery(styleNo, warehouse, showZero), TRUE, body.ToJson()));
  return result ? DBLeadingInt(result->data) : 0;
}

BOOL CDBKanBanKCDataList::RequestBoardPage(const CString& styleNo, const CString& warehouse, int showZero, int nPage,
                                           int nSize, const CDBListRequestBody& body) {
  DeleteAll();
  // ReadBoardReply appends to this text, so it has to be emptied along with the list.
  cStyleIDs.Empty();
  bool answered = false;
  const auto read = [this, &answered](rapidjson::Document& reply) {
    answered = SuccessData(reply) != nullptr;
    ReadBoardReply(reply);
    return 1;
  };
  const CString query =
      BoardQuery(styleNo, warehouse, showZero) + HttpQueryParam(u"nPage", nPage) + HttpQueryParam(u"nSize", nSize);
  if (!HttpGetWithCallback(u"/order/cy/inv/list/board", read, query, TRUE, body.ToJson())) {
    UiHooks::Tip(u"网络异常", 1, 2000);
    return FALSE;
  }
  return answered ? TRUE : FALSE;
}
