#include "DBSFMgnInventory.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CodePage.h"
#include "DBFaDanFang.h"
#include "DBListBody.h"
#include "DBListHelpers.h"
#include "DBRequests.h"
#include "GridCellPlaces.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "StandardResult.h"
#include "TextConvert.h"

namespace {

constexpr const char16_t* kCountPath = u"/order/cy/inv/count";
constexpr const char16_t* kListPath = u"/order/cy/inv/list";

CString StockQuery(const CString& styleNo, const CString& warehouse, int showZero, int bFDF) {
  return HttpQueryParam(u"cKuanhao", styleNo) + HttpQueryParam(u"cCangku", warehouse) + HttpQueryParam(u"nSort", 0) +
         HttpQueryParam(u"bShowZero", showZero) + HttpQueryParam(u"bFDF", bFDF);
}

// The stock rows of a success's `data`: its array "sfMgnInventoryDTOList" (exact name).
const rapidjson::Value* StockArrayOf(const rapidjson::Value* data) {
  if (!data || !data->IsObject()) return nullptr;
  const auto stock = data->FindMember("sfMgnInventoryDTOList");
  return stock != data->MemberEnd() && stock->value.IsArray() ? &stock->value : nullptr;
}

const rapidjson::Value* StockArray(CStandardResult& result) {
  return StockArrayOf(result.IsSuccess() && result.ParseData() ? result.GetData() : nullptr);
}

// A reply envelope's `data` when it is a success: `code` the text "000000" and a `mesg`, each
// member by exact name, the first of a name counting.
const rapidjson::Value* SuccessData(const rapidjson::Value& reply) {
  if (!reply.IsObject()) return nullptr;
  const auto code = reply.FindMember("code");
  if (code == reply.MemberEnd() || !code->value.IsString() ||
      std::string_view(code->value.GetString(), code->value.GetStringLength()) != "000000" || !reply.HasMember("mesg"))
    return nullptr;
  const auto data = reply.FindMember("data");
  return data != reply.MemberEnd() ? &data->value : nullptr;
}

}  // namespace

IMPLEMENT_DYNCREATE(CDBSFMgnInventory, CDataMid)
IMPLEMENT_DYNCREATE(CDBCangkuJianshu, CDataMid)

CDBCangkuJianshu::CDBCangkuJianshu() {
  LOOM_RESET_FIELDS(LOOM_CANGKU_JIANSHU_FIELDS);
  CDBCangkuJianshu::RegisterFields();
}

void CDBCangkuJianshu::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_CANGKU_JIANSHU_FIELDS); }

CDBSFMgnInventory::CDBSFMgnInventory() {
  CDBSFMgnInventory::Reset();
  CDBSFMgnInventory::RegisterFields();
}

void CDBSFMgnInventory::Reset() {
  LOOM_RESET_FIELDS(LOOM_SF_INVENTORY_FIELDS);
  cMainPic.Empty();
  mapChiMaJianshu.clear();
}

void CDBSFMgnInventory::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_SF_INVENTORY_FIELDS); }

void CDBSFMgnInventoryList::AddCopy(const CDBSFMgnInventory& record) {
  auto copy = std::make_unique<CDBSFMgnInventory>();
  copy->CopyFrom(&record);
  copy->cMainPic = record.cMainPic;
  copy->mapChiMaJianshu = record.mapChiMaJianshu;
  AddTail(copy.release());
}

int CDBSFMgnInventoryList::RequestCount(const CString& styleNo, const CString& warehouse, int showZero, int bFDF,
                                        const CDBListRequestBody& body) {
  const std::unique_ptr<CStandardResult> result(
      HttpGetResult(kCountPath, StockQuery(styleNo, warehouse, showZero, bFDF), TRUE, body.ToJson()));
  return result ? DBLeadingInt(result->data) : 0;
}

namespace {

// The five texts that put stock rows into one warehouse-table row, as one key in UTF-8.
std::string StyleAndColours(const CDBSFMgnInventory& r) {
  std::string key;
  for (const CString* text : {&r.cKuanhao, &r.cMainClrInfo, &r.cMainClrName, &r.cMatchClrInfo, &r.cMatchClrName}) {
    key += text->ToUtf8();
    key += '\x1f';
  }
  return key;
}

// The members of a reply element that the merge and the style ids read, each the first of its
// name (as FindMember finds it), found in one walk over the element; null when missing.
enum MergeMember { kStyle, kMainInfo, kMainName, kMatchInfo, kMatchName, kSize, kPieces, kStyleId, kMergeMembers };
using MergeValues = std::array<const rapidjson::Value*, kMergeMembers>;

// The merge member a name may be, told by its length and one letter; kMergeMembers for none.
int MergeMemberOf(std::string_view name) {
  switch (name.size()) {
    case 6:
      return kSize;
    case 8:
      return name[1] == 'K' ? kStyle : name[1] == 'J' ? kPieces : name[1] == 'S' ? kStyleId : kMergeMembers;
    case 12:
      return name[8] == 'I' ? kMainInfo : name[8] == 'N' ? kMainName : kMergeMembers;
    case 13:
      return name[9] == 'I' ? kMatchInfo : name[9] == 'N' ? kMatchName : kMergeMembers;
    default:
      return kMergeMembers;
  }
}

MergeValues FindMergeMembers(const rapidjson::Value& element) {
  static constexpr std::array<std::string_view, kMergeMembers> names = {
      "cKuanhao", "cMainClrInfo", "cMainClrName", "cMatchClrInfo", "cMatchClrName", "cChiMa", "nJianshu", "nStyleID"};
  MergeValues found{};
  if (!element.IsObject()) return found;
  int left = kMergeMembers;
  for (auto m = element.MemberBegin(); m != element.MemberEnd() && left > 0; ++m) {
    const std::string_view name(m->name.GetString(), m->name.GetStringLength());
    const int i = MergeMemberOf(name);
    if (i != kMergeMembers && !found[i] && name == names[i]) {
      found[i] = &m->value;
      --left;
    }
  }
  return found;
}

// The merge key (the five texts as they came, each followed by \x1f), size and pieces of a reply
// element, when the five texts and the size are texts and the pieces a whole number (as the
// service sends them); false otherwise, and the element is read into a record instead. The key
// is the one its record would give when it is valid UTF-8; the size is the reply's own bytes.
bool ReadMergeMembers(const MergeValues& members, std::string& key, std::string_view& size, int& pieces) {
  key.clear();
  for (int i = kStyle; i <= kMatchName; ++i) {
    const rapidjson::Value* text = members[i];
    if (!text || !text->IsString()) return false;
    key.append(text->GetString(), text->GetStringLength());
    key += '\x1f';
  }
  const rapidjson::Value* chiMa = members[kSize];
  const rapidjson::Value* count = members[kPieces];
  if (!chiMa || !chiMa->IsString() || !count || !count->IsInt()) return false;
  size = std::string_view(chiMa->GetString(), chiMa->GetStringLength());
  pieces = count->GetInt();
  return true;
}

// The pieces of a merged row's size given in UTF-8: a size of ASCII letters among a few is
// found, or put in its place, in one walk comparing letters; any other as the map finds its text.
int& PiecesOfSize(std::map<CString, int>& sizes, std::string_view size) {
  constexpr std::size_t kScanned = 8;
  if (sizes.size() <= kScanned &&
      std::all_of(size.begin(), size.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    auto at = sizes.begin();
    for (; at != sizes.end(); ++at) {
      // UTF-16 units of ASCII order as its bytes.
      const std::u16string_view text(at->first);
      const auto [mine, theirs] = std::mismatch(size.begin(), size.end(), text.begin(), text.end(),
                                                [](char a, char16_t b) { return static_cast<char16_t>(a) == b; });
      if (mine == size.end() && theirs == text.end()) return at->second;
      if (mine == size.end() || (theirs != text.end() && static_cast<char16_t>(*mine) < *theirs)) break;
    }
    return sizes.emplace_hint(at, CString::FromUtf8(size), 0)->second;
  }
  return sizes[CString::FromUtf8(size)];
}

// Merged rows by their keys: open addressing over one block of slots, the keys end to end in
// one text, so that a lookup touches a slot, an entry and its key, and nothing is freed per row.
class MergedRows {
 public:
  explicit MergedRows(std::size_t expected) { Grow(expected); }

  static std::size_t Hash(std::string_view key) noexcept { return std::hash<std::string_view>{}(key); }

  // The record under the key; null when none.
  CDBSFMgnInventory* Find(std::string_view key, std::size_t hash) const noexcept {
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      const std::uint32_t slot = slots_[at];
      if (slot == 0) return nullptr;
      const Entry& entry = entries_[slot - 1];
      if (entry.hash == hash && KeyOf(entry) == key) return entry.record;
    }
  }

  // The record under the key, and whether it is the one given (put under the key just now).
  std::pair<CDBSFMgnInventory*, bool> TryEmplace(std::string_view key, CDBSFMgnInventory* record) {
    const std::size_t hash = Hash(key);
    if (CDBSFMgnInventory* found = Find(key, hash)) return {found, false};
    if ((entries_.size() + 1) * 2 > slots_.size()) Grow(entries_.size() + 1);
    entries_.push_back({hash, keys_.size(), key.size(), record});
    keys_.append(key);
    Place(hash, static_cast<std::uint32_t>(entries_.size()));
    return {record, true};
  }

 private:
  struct Entry {
    std::size_t hash;
    std::size_t offset;  // in keys_
    std::size_t length;
    CDBSFMgnInventory* record;  // owned by the list
  };

  std::string_view KeyOf(const Entry& entry) const noexcept {
    return std::string_view(keys_).substr(entry.offset, entry.length);
  }
  void Place(std::size_t hash, std::uint32_t slot) noexcept {
    std::size_t at = hash & mask_;
    while (slots_[at] != 0) at = (at + 1) & mask_;
    slots_[at] = slot;
  }
  // Slots for at least twice `count` keys, the keys there placed again.
  void Grow(std::size_t count) {
    std::size_t size = 64;
    while (size < 2 * count) size *= 2;
    if (size <= slots_.size()) return;
    slots_.assign(size, 0);
    mask_ = size - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) Place(entries_[i].hash, static_cast<std::uint32_t>(i + 1));
  }

  std::vector<std::uint32_t> slots_;  // 0 empty, else an entry's index + 1
  std::size_t mask_ = 0;
  std::vector<Entry> entries_;
  std::string keys_;
};

// The id and a "," after it, at the end of the text.
void AppendId(CString& text, std::int64_t id) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, id).ptr;
  text.str().append(static_cast<const char*>(digits), end).push_back(u',');
}

int IntStatistic(const rapidjson::Value& data, const char* name) {
  const auto it = data.FindMember(name);
  if (it == data.MemberEnd() || !it->value.IsNumber()) return 0;
  return it->value.IsInt() ? it->value.GetInt() : static_cast<int>(it->value.GetDouble());
}

double RealStatistic(const rapidjson::Value& data, const char* name) {
  const auto it = data.FindMember(name);
  return it != data.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : 0.0;
}

}  // namespace

void CDBSFMgnInventoryList::ReadStockRows(const rapidjson::Value* stock, bool merge) {
  cStyleIDs.Empty();
  if (stock) {
    // Merged rows by their five texts: a keyed lookup instead of a walk over earlier rows.
    MergedRows merged(merge ? static_cast<std::size_t>(GetCount()) : 0);
    if (merge)
      for (POSITION pos = GetHeadPosition(); pos != nullptr;)
        if (auto* record = dynamic_cast<CDBSFMgnInventory*>(GetNext(pos)))
          merged.TryEmplace(StyleAndColours(*record), record);
    // An element of a row already there only adds its pieces; any other is read once, straight
    // into the record the list keeps. The members' fields are looked up once for the run.
    CObjectReflectJson::MemberFields known;
    std::unique_ptr<CDBSFMgnInventory> record;
    std::string key;
    std::string_view size;
    int pieces = 0;
    for (const rapidjson::Value& element : stock->GetArray()) {
      const MergeValues members = FindMergeMembers(element);
      if (const rapidjson::Value* styleId = members[kStyleId];
          styleId && styleId->IsInt64() && styleId->GetInt64() != 0)
        AppendId(cStyleIDs, styleId->GetInt64());
      // Rows that differ only in dye lot or issuer add their pieces to the size of the first.
      // Every key kept is valid UTF-8, so a key found is its record's key; a new one is checked.
      bool keyed = merge && ReadMergeMembers(members, key, size, pieces);
      if (keyed) {
        if (CDBSFMgnInventory* found = merged.Find(key, MergedRows::Hash(key))) {
          PiecesOfSize(found->mapChiMaJianshu, size) += pieces;
          continue;
        }
        keyed = IsValidUtf8(key);
      }
      if (record)
        record->Reset();
      else
        record = std::make_unique<CDBSFMgnInventory>();
      record->FromJson(element, CObjectReflectJson::MissingMember::Reset, known);
      if (merge) {
        const auto [found, added] = merged.TryEmplace(keyed ? key : StyleAndColours(*record), record.get());
        if (!added) {
          found->mapChiMaJianshu[record->cChiMa] += record->nJianshu;
          continue;
        }
        record->mapChiMaJianshu.emplace(record->cChiMa, record->nJianshu);
      }
      AddTail(record.release());
    }
  }
  cStyleIDs.TrimRight(u",");
}

void CDBSFMgnInventoryList::RequestPage(const CString& styleNo, const CString& warehouse, int showZero, int bFDF,
                                        int nPage, int nSize, const CDBListRequestBody& body) {
  nStyleNums = 0;
  nStyleJianshu = 0;
  dStyleAllAmount = 0.0;
  dStyleAllWeight = 0.0;
  cStyleIDs.Empty();
  const std::unique_ptr<CStandardResult> result(HttpGetResult(kListPath,
                                                              StockQuery(styleNo, warehouse, showZero, bFDF) +
                                                                  HttpQueryParam(u"nPage", nPage) +
                                                                  HttpQueryParam(u"nSize", nSize),
                                                              TRUE, body.ToJson()));
  if (!result) return;
  const rapidjson::Value* stock = StockArray(*result);
  ReadStockRows(stock, false);
  if (const rapidjson::Value* data = stock ? result->GetData() : nullptr) {
    nStyleNums = IntStatistic(*data, "nStyleNums");
    nStyleJianshu = IntStatistic(*data, "nStyleJianshu");
    dStyleAllAmount = RealStatistic(*data, "dStyleAllAmount");
    dStyleAllWeight = RealStatistic(*data, "dStyleAllWeight");
  }
}

namespace {

constexpr int kStockCells = 17;

// A stock row's cell ids, and each cell's place in that list in the row map's order: a row is a
// copy of the blank row, written in one walk over its cells.
const std::array<GridFieldId, kStockCells>& StockCellIds() {
  static const std::array<GridFieldId, kStockCells> ids = {
      u"ID",           u"cKuanhao",         u"cCangKu",       u"cCusCode",      u"cCusName",          u"cMainClrName",
      u"cMainClrInfo", u"cMainClrCylinder", u"cMatchClrName", u"cMatchClrInfo", u"cMatchClrCylinder", u"cChiMa",
      u"dDate",        u"nJianshu",         u"fAllAmount",    u"fAllWeight",    u"cMainPic"};
  return ids;
}

const GridRowMap& BlankStockRow() {
  static const GridRowMap blank = [] {
    const auto& ids = StockCellIds();
    GridRowMap row = GridBlankRow(std::vector<GridFieldId>(ids.begin(), ids.end()));
    row.find(ids.back())->second.m_byCellKind = 13;
    return row;
  }();
  return blank;
}

const std::array<int, kStockCells>& StockCellOrder() {
  static const std::array<int, kStockCells> order = GridCellPlaces(BlankStockRow(), StockCellIds());
  return order;
}

// The amount with two decimals, as "%.2f" prints it.
CString TwoDecimals(double value) {
  char digits[400];
  const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2).ptr;
  CString text;
  text.str().assign(digits, end);
  return text;
}

}  // namespace

GridRowMap CDBSFMgnInventory::ToTableRow(const CString& defaultName, const CString& defaultCode) {
  if (cCusName.IsEmpty()) {
    cCusName = defaultName;
    cCusCode = defaultCode;
  }
  // The texts in the order of StockCellIds.
  const CString* own[] = {&cKuanhao,      &cCangKu,           &cCusCode,         &cCusName,
                          &cMainClrName,  &cMainClrInfo,      &cMainClrCylinder, &cMatchClrName,
                          &cMatchClrInfo, &cMatchClrCylinder, &cChiMa,           &dDate};
  GridRowMap row = BlankStockRow();
  auto cell = row.begin();
  for (const int place : StockCellOrder()) {
    CString& text = (cell++)->second.m_strText;
    if (place == 0)
      text = IntText(ID);
    else if (place <= 12)
      text = *own[place - 1];
    else if (place == 13)
      text = IntText(nJianshu);
    else if (place == 14)
      text = TwoDecimals(fAllAmount);
    else if (place == 15)
      text = TwoDecimals(fAllWeight);
    else
      text = cMainPic;
  }
  return row;
}

GridTableMap CDBSFMgnInventoryList::ToTableRows() {
  CString name, code;
  CDBFaDanFangList::GetOwnFactoryIssuer(name, code);
  GridTableMap rows;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;)
    if (auto* record = dynamic_cast<CDBSFMgnInventory*>(GetNext(pos)))
      rows.emplace_hint(rows.end(), static_cast<std::int64_t>(rows.size()), record->ToTableRow(name, code));
  return rows;
}

std::vector<CString> CDBSFMgnInventoryList::RequestOrdersOfStock(const CString& styleNo, const CString& warehouse,
                                                                 const CString& mainColour, const CString& matchColour,
                                                                 const CString& size, const CString& customer,
                                                                 int bFDF) {
  const std::unique_ptr<CStandardResult> result(HttpGetResult(
      u"/order/cy/get/weaveorder/from/inv",
      HttpQueryParam(u"cKuanhao", styleNo) + HttpQueryParam(u"cCangku", warehouse) +
          HttpQueryParam(u"cMainClrName", mainColour) + HttpQueryParam(u"cMatchClrName", matchColour) +
          HttpQueryParam(u"cChiMa", size) + HttpQueryParam(u"cCusCode", customer) + HttpQueryParam(u"bFDF", bFDF),
      TRUE, CString()));
  std::vector<CString> orders;
  if (!result || !result->IsSuccess() || !result->ParseData() || !result->IsDataArray()) return orders;
  for (int i = 0; i < result->GetDataArray(); ++i) orders.push_back(result->GetItemString(i, u"cCode"));
  return orders;
}

std::map<int, CStockChangePeriod> CDBSFMgnInventoryList::RequestChangeStatistics(int nTimeType) {
  std::map<int, CStockChangePeriod> periods;
  const std::unique_ptr<CStandardResult> result(
      HttpGetResult(u"/order/cy/inv/change/statistics", HttpQueryParam(u"nTimeType", nTimeType), TRUE, CString()));
  if (!result || !result->ParseData() || !result->IsDataArray()) return periods;
  for (int i = 0; i < result->GetDataArray(); ++i)
    periods.try_emplace(result->GetItemInt(i, u"month"),
                        CStockChangePeriod{result->GetItemInt(i, u"nAllCount"), result->GetItemDouble(i, u"fAllJE"),
                                           result->GetItemInt(i, u"nAllJianshu")});
  return periods;
}

void CDBSFMgnInventoryList::RequestWarehouseStockRows(GridTableMap& rows, const CString& warehouse) {
  const int count = RequestCount(CString(), warehouse, 0, 1, CDBListRequestBody());
  // The reply's own text parsed in place and merged while the document lives.
  const auto parse = [](char* text, rapidjson::Document& reply) {
    reply.ParseInsitu<rapidjson::kParseFullPrecisionFlag>(text);
  };
  const auto read = [this](rapidjson::Document& reply) {
    ReadWarehouseStockReply(reply);
    return 0;
  };
  HttpGetReadWithCallback(
      kListPath, parse, read,
      StockQuery(CString(), warehouse, 0, 1) + HttpQueryParam(u"nPage", 1) + HttpQueryParam(u"nSize", count), TRUE,
      CString());
  ToWarehouseRows(rows);
}

void CDBSFMgnInventoryList::ReadWarehouseStockReply(CStandardResult& result) {
  ReadStockRows(StockArray(result), true);
}

void CDBSFMgnInventoryList::ReadWarehouseStockReply(const rapidjson::Value& reply) {
  const rapidjson::Value* data = SuccessData(reply);
  if (data && data->IsString()) {
    // A data sent as text is read from the JSON it holds, as a result's data text is.
    rapidjson::Document held;
    held.Parse<rapidjson::kParseFullPrecisionFlag>(data->GetString(), data->GetStringLength());
    ReadStockRows(held.HasParseError() ? nullptr : StockArrayOf(&held), true);
    return;
  }
  ReadStockRows(StockArrayOf(data), true);
}

void CDBSFMgnInventoryList::ToWarehouseRows(GridTableMap& rows) const {
  // The style and colour cells after the size cells; the size cells' ids made once per size.
  static const std::array<GridFieldId, 5> named = {GridFieldId(u"cKuanhao"), GridFieldId(u"cMainClrInfo"),
                                                   GridFieldId(u"cMainClrName"), GridFieldId(u"cMatchClrInfo"),
                                                   GridFieldId(u"cMatchClrName")};
  std::map<CString, GridFieldId> sizeIds;
  const auto sizeId = [&sizeIds](const CString& size) -> const GridFieldId& {
    auto id = sizeIds.find(size);
    if (id == sizeIds.end()) id = sizeIds.emplace(size, GridFieldId(size + u"nJianshu")).first;
    return id->second;
  };
  // Rows of the same sizes as the row before are made from its plan.
  std::vector<CString> planSizes;
  GridRowPlan plan;
  bool planned = false;
  std::vector<int> pieces;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const auto* record = dynamic_cast<const CDBSFMgnInventory*>(GetNext(pos));
    if (!record) continue;
    const CString* texts[] = {&record->cKuanhao, &record->cMainClrInfo, &record->cMainClrName, &record->cMatchClrInfo,
                              &record->cMatchClrName};
    const auto& sizes = record->mapChiMaJianshu;
    GridRowMap& row = rows.try_emplace(rows.end(), static_cast<std::int64_t>(rows.size()))->second;
    if (!row.empty()) {
      // A row already there keeps the cells it has.
      for (const auto& [size, count] : sizes) GridRowSetCell(sizeId(size), IntText(count), row);
      for (std::size_t i = 0; i < named.size(); ++i) GridRowSetCell(named[i], *texts[i], row);
      continue;
    }
    // The sizes' pieces, and whether the sizes are the plan's.
    pieces.clear();
    bool same = planned && planSizes.size() == sizes.size();
    for (const auto& [size, count] : sizes) {
      same = same && planSizes[pieces.size()] == size;
      pieces.push_back(count);
    }
    if (!same) {
      std::vector<GridFieldId> ids;
      planSizes.clear();
      for (const auto& entry : sizes) {
        planSizes.push_back(entry.first);
        ids.push_back(sizeId(entry.first));
      }
      ids.insert(ids.end(), named.begin(), named.end());
      plan = GridRowPlan(ids);
      planned = true;
    }
    row = plan.Make([&](std::size_t i, GridRowCell& cell) {
      cell.m_strText = i < pieces.size() ? IntText(pieces[i]) : *texts[i - pieces.size()];
    });
  }
}

int CDBSFMgnInventoryList::RequestStyleStockCount(const CString& cKuanhao) {
  return DBRequestCount(u"/order/cy/inv/get/count/style", u"&" + HttpQueryParam(u"cKuanhao", cKuanhao));
}

std::unique_ptr<CStandardResult> CDBSFMgnInventoryList::RequestAutoStockIn(const CString& cWeaveOrder) {
  return DBRequestResult(u"/order/cy/get/auto/rk/weave", HttpQueryParam(u"cWeaveOrder", cWeaveOrder));
}

BOOL CDBSFMgnInventoryList::RequestDeleteAutoStockIn(const CString& cWeaveOrder) {
  return HttpPost(u"/order/cy/delete/auto/rk/weave", CString(), HttpQueryParam(u"cWeaveOrder", cWeaveOrder), TRUE);
}
