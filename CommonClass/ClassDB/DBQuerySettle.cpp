#include "DBQuerySettle.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "Decimal.h"
#include "HttpHelpers.h"
#include "HttpIdBatch.h"
#include "HttpSideBySide.h"
#include "HttpUrl.h"
#include "JsonHelpers.h"
#include "ListReplyReader.h"
#include "StandardResult.h"

IMPLEMENT_DYNCREATE(CDBQuerySettleData1, CDataMid)
IMPLEMENT_DYNCREATE(CDBQuerySettleData2, CDataMid)
IMPLEMENT_DYNCREATE(CDBQuerySettleFHData, CDataMid)

bool IsDecimalId(const CString& id) {
  if (id.IsEmpty()) return false;
  for (int i = 0; i < id.GetLength(); ++i)
    if (id[i] < u'0' || id[i] > u'9') return false;
  return true;
}

namespace {

CString Money(double value) {
  CString text;
  text.Format(u"%.2f", value);
  return text;
}

// The ids joined by "," as bare numbers; false when one is not a number.
bool BareIds(const std::vector<CString>& ids, CString& joined) {
  joined.Empty();
  for (const CString& id : ids) {
    if (!IsDecimalId(id)) return false;
    if (!joined.IsEmpty()) joined += u",";
    joined += id;
  }
  return true;
}

int PostChange(const char16_t* path, const CString& body) {
  if (body.IsEmpty()) return 0;
  return HttpPost(path, body, CString(), TRUE) ? 1 : 0;
}

template <class Row, class List>
void FillList(const rapidjson::Value& data, const char* name, List& list) {
  const rapidjson::Value* rows = JsonFindValue(data, name);
  if (rows == nullptr || !rows->IsArray()) return;
  Row scratch;
  for (const auto& element : rows->GetArray()) {
    scratch.Reset();
    if (element.IsObject()) scratch.FromJsonConvert(element);
    list.AddCopy(scratch);
  }
}

template <class Row, class List>
void AppendCopy(List& list, const Row& row) {
  auto copy = std::make_unique<Row>();
  copy->CopyFrom(&row);
  list.AddTail(copy.release());
}

}  // namespace

CDBQuerySettleData1::CDBQuerySettleData1() {
  CDBQuerySettleData1::Reset();
  CDBQuerySettleData1::RegisterFields();
}

void CDBQuerySettleData1::Reset() { LOOM_RESET_FIELDS(LOOM_QUERY_SETTLE1_FIELDS); }

void CDBQuerySettleData1::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_QUERY_SETTLE1_FIELDS); }

CDBQuerySettleData2::CDBQuerySettleData2() {
  CDBQuerySettleData2::Reset();
  CDBQuerySettleData2::RegisterFields();
}

void CDBQuerySettleData2::Reset() { LOOM_RESET_FIELDS(LOOM_QUERY_SETTLE2_FIELDS); }

void CDBQuerySettleData2::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_QUERY_SETTLE2_FIELDS); }

CDBQuerySettleFHData::CDBQuerySettleFHData() {
  CDBQuerySettleFHData::Reset();
  CDBQuerySettleFHData::RegisterFields();
}

void CDBQuerySettleFHData::Reset() { LOOM_RESET_FIELDS(LOOM_QUERY_SETTLE_FH_FIELDS); }

void CDBQuerySettleFHData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_QUERY_SETTLE_FH_FIELDS); }

void CDBQuerySettleData1List::AddCopy(const CDBQuerySettleData1& row) { AppendCopy(*this, row); }
void CDBQuerySettleData2List::AddCopy(const CDBQuerySettleData2& row) { AppendCopy(*this, row); }
void CDBQuerySettleFHDataList::AddCopy(const CDBQuerySettleFHData& row) { AppendCopy(*this, row); }

// ---- the statement -------------------------------------------------------------------------

void CDBQuerySettleLists::FillFromData(const CString& data) {
  list1.DeleteAll();
  list2.DeleteAll();
  if (data.IsEmpty()) return;
  rapidjson::Document doc;
  const std::string text = data.ToUtf8();
  doc.Parse(text.c_str(), text.size());
  if (doc.HasParseError() || !doc.IsObject()) return;
  FillFromValue(doc);
}

void CDBQuerySettleLists::FillFromValue(const rapidjson::Value& data) {
  FillList<CDBQuerySettleData1>(data, "list1", list1);
  FillList<CDBQuerySettleData2>(data, "list2", list2);
}

int CDBQuerySettleLists::RequestGjStatement(const CString& cUserId, const CString& cDateStart, const CString& cDateEnd,
                                            int nSortType) {
  list1.DeleteAll();
  list2.DeleteAll();
  // The lists straight from the reply's `data` (a reply of thousands of records is not written
  // out as text and read again); a `data` text is read as its JSON.
  int answered = 0;
  const auto read = [this, &answered](rapidjson::Document& reply) {
    if (HttpLastReplyStatus().kind != HttpReplyKind::Success) return 0;
    answered = 1;
    const rapidjson::Value* data = JsonFindValue(reply, "data");
    if (data && data->IsObject())
      FillFromValue(*data);
    else if (data && data->IsString())
      FillFromData(CString::FromUtf8(std::string_view(data->GetString(), data->GetStringLength())));
    return 1;
  };
  HttpGetWithCallback(u"/order/financial/settle/get/gj/jsd", read,
                      HttpQueryParam(u"cUserId", cUserId) + HttpQueryParam(u"cDateStart", cDateStart) +
                          HttpQueryParam(u"cDateEnd", cDateEnd) + HttpQueryParam(u"nSortType", nSortType),
                      TRUE, CString());
  return answered;
}

CString CDBQuerySettleData2::RequestLastDate(const CString& cCusCode, const CString& cType) {
  const auto result = DBRequestAnswer(u"/order/financial/settle/get/last/date",
                                      HttpQueryParam(u"cType", cType) + HttpQueryParam(u"cCusCode", cCusCode));
  return result ? result->data : CString();
}

// ---- rate and price changes ----------------------------------------------------------------

CString CDBQuerySettleData2::ModifyGjByOrderBody(const CString& cucode, const CString& cuserID,
                                                 const std::vector<CString>& orders, double rate) {
  CString list;
  for (const CString& order : orders) {
    if (!list.IsEmpty()) list += u",";
    list += DBJsonQuoted(order);
  }
  return u"{\"cucode\": " + DBJsonQuoted(cucode) + u",\"cuserID\": " + DBJsonQuoted(cuserID) + u",\"funitGongJia\": " +
         Money(rate) + u",\"orderList\": [" + list + u"]}";
}

int CDBQuerySettleData2::RequestModifyGjByOrder(const CString& cucode, const CString& cuserID,
                                                const std::vector<CString>& orders, double rate) {
  return PostChange(u"/order/financial/settle/modify/gj/order", ModifyGjByOrderBody(cucode, cuserID, orders, rate));
}

CString CDBQuerySettleData2::ModifyGjByColorBody(const CString& cucode, const CString& cuserID, double rate,
                                                 const CString& cdateStart, const CString& cdateEnd,
                                                 const std::vector<CString>& orders,
                                                 const std::vector<CString>& colours,
                                                 const std::vector<CString>& sizes) {
  if (colours.size() < orders.size() || sizes.size() < orders.size()) return CString();
  CString body = u"[";
  for (std::size_t i = 0; i < orders.size(); ++i) {
    if (i > 0) body += u",";
    body += u"{\"cchiMa\": " + DBJsonQuoted(sizes[i]) + u",\"cdateEnd\": " + DBJsonQuoted(cdateEnd) +
            u",\"cdateStart\": " + DBJsonQuoted(cdateStart) + u",\"cmainClrName\": " + DBJsonQuoted(colours[i]) +
            u",\"cucode\": " + DBJsonQuoted(cucode) + u",\"cuserID\": " + DBJsonQuoted(cuserID) +
            u",\"cweaveOrder\": " + DBJsonQuoted(orders[i]) + u",\"funitGongJia\": " + Money(rate) + u"}";
  }
  return body + u"]";
}

int CDBQuerySettleData2::RequestModifyGjByColor(const CString& cucode, const CString& cuserID, double rate,
                                                const CString& cdateStart, const CString& cdateEnd,
                                                const std::vector<CString>& orders, const std::vector<CString>& colours,
                                                const std::vector<CString>& sizes) {
  return PostChange(u"/order/financial/settle/modify/gj/color2",
                    ModifyGjByColorBody(cucode, cuserID, rate, cdateStart, cdateEnd, orders, colours, sizes));
}

CString CDBQuerySettleData2::ModifyGjByTransBody(const CString& cucode, const std::vector<CString>& ids, double rate) {
  CString joined;
  if (!BareIds(ids, joined)) return CString();
  return u"{\"cucode\": " + DBJsonQuoted(cucode) + u",\"funitGongJia\": " + Money(rate) + u",\"ids\": [" + joined +
         u"]}";
}

int CDBQuerySettleData2::RequestModifyGjByTrans(const CString& cucode, const std::vector<CString>& ids, double rate) {
  return PostChange(u"/order/financial/settle/modify/gj/trans", ModifyGjByTransBody(cucode, ids, rate));
}

CString CDBQuerySettleFHData::ModifyUnitPriceBody(const CString& cucode, const std::vector<CString>& ids,
                                                  double price) {
  CString joined;
  if (!BareIds(ids, joined)) return CString();
  return u"{\"cucode\": " + DBJsonQuoted(cucode) + u",\"fprice\": \"" + Money(price) + u"\",\"ids\": [" + joined +
         u"] }";
}

int CDBQuerySettleFHData::RequestModifyUnitPrice(const CString& cucode, const std::vector<CString>& ids, double price) {
  return PostChange(u"/order/financial/settle/modify/unitprice", ModifyUnitPriceBody(cucode, ids, price));
}

// ---- the lines kept with saved statements ------------------------------------------------------

namespace {

constexpr char16_t kSettledDetailsPath[] = u"/order/financial/settle/list/3-2";
constexpr char16_t kSettledReprintPath[] = u"/order/financial/settle/list/5";

}  // namespace

CString SettleIdArray(const CString& ids) {
  std::vector<CString> parts;
  int start = 0;
  for (int comma = ids.Find(u','); start <= ids.GetLength(); comma = ids.Find(u',', start)) {
    const int end = comma < 0 ? ids.GetLength() : comma;
    parts.push_back(ids.Mid(start, end - start));
    start = end + 1;
  }
  CString joined;
  if (!BareIds(parts, joined) || joined.IsEmpty()) return CString();
  return u"[" + joined + u"]";
}

namespace {

rapidjson::Document ParsedData(std::string_view text) {
  rapidjson::Document doc;
  doc.Parse(text.data(), text.size());
  if (doc.HasParseError()) doc.SetNull();
  return doc;
}

// Each element a line of its own, in order (the list helpers' fill).
template <class Row, class List>
void FillArray(const rapidjson::Value& rows, List& list) {
  if (rows.IsArray()) list.AddFromJsonArray(rows);
}

// A reply's `data` as JSON text, an object whose member is the array of lines, or (member null)
// the array itself.
template <class Row, class List>
int FillSettledLines(std::string_view data, const char* member, List& list) {
  const rapidjson::Document doc = ParsedData(data);
  if (!member) {
    FillArray<Row>(doc, list);
    return doc.IsArray() ? 1 : 0;
  }
  if (!doc.IsObject()) return 0;
  const rapidjson::Value* rows = JsonFindValue(doc, member);
  if (!rows || !rows->IsArray()) return 0;
  FillArray<Row>(*rows, list);
  return 1;
}

template <class Row, class List>
int FillSettledLines(const CString& data, const char* member, List& list) {
  const std::string text = data.ToUtf8();
  return FillSettledLines<Row>(std::string_view(text), member, list);
}

// The lines of a success's `data` (an object whose member is their array, or with member null the
// array itself) read into the list straight from the reply's text; a `data` text is read from the
// JSON it holds, as a result's data text is.
template <class Row, class List>
class SettledLinesReply {
 public:
  SettledLinesReply(const char* member, List& list)
      : m_member(member), m_list(list), m_before(static_cast<int>(list.GetCount())) {}

  // The request layer's reader of the text (changed in place).
  void Read(char* text, rapidjson::Document& reply) {
    const std::string_view path[] = {"data", m_member ? std::string_view(m_member) : std::string_view()};
    int added = 0;
    ReadListReplyAt(text, reply, std::span<const std::string_view>(path, m_member ? 2 : 1), m_list,
                    List::GetElementClass(), added);
  }
  // After the read: whether the reply was a success whose data held the lines.
  bool Found(const rapidjson::Value& reply) {
    const rapidjson::Value* code = JsonFindValue(reply, "code");
    const rapidjson::Value* data = JsonFindValue(reply, "data");
    if (!code || !code->IsString() || std::string_view(code->GetString(), code->GetStringLength()) != "000000" || !data)
      return false;
    if (data->IsString())
      return FillSettledLines<Row>(std::string_view(data->GetString(), data->GetStringLength()), m_member, m_list) != 0;
    const rapidjson::Value* rows = m_member ? (data->IsObject() ? JsonFindValue(*data, m_member) : nullptr) : data;
    return rows && rows->IsArray();
  }
  // The lines of a reply that did not hold them go again.
  void Drop() { m_list.DeleteAfter(m_before); }

 private:
  const char* m_member;
  List& m_list;
  int m_before;
};

// 1 when the reply's text held the lines, which are appended; else 0, nothing appended.
template <class Row, class List>
int ReadSettledLinesReply(char* text, const char* member, List& list) {
  SettledLinesReply<Row, List> read(member, list);
  rapidjson::Document reply;
  read.Read(text, reply);
  if (reply.IsObject() && read.Found(reply)) return 1;
  read.Drop();
  return 0;
}

// The lines of a part of the statements (SettledLinesReply); 0 for any other reply or none.
template <class Row, class List>
int PostSettledIdsInto(const CString& ids, const char* member, List& list) {
  const CString body = SettleIdArray(ids);
  if (body.IsEmpty()) return 0;
  SettledLinesReply<Row, List> read(member, list);
  int filled = 0;
  const BOOL answered = HttpPostReadWithCallback(
      kSettledDetailsPath, body, [&](char* text, rapidjson::Document& reply) { read.Read(text, reply); },
      [&](rapidjson::Document& reply) {
        filled = read.Found(reply) ? 1 : 0;
        return filled;
      },
      CString(), TRUE);
  if (!answered || !filled) {
    read.Drop();
    return 0;
  }
  return 1;
}

std::unique_ptr<CStandardResult> GetReprintLines(const CString& ids) {
  if (SettleIdArray(ids).IsEmpty()) return nullptr;
  return DBRequestAnswer(kSettledReprintPath, HttpQueryParam(u"IDs", ids));
}

}  // namespace

namespace {

// The ids in parts the service takes, sent side by side, each part's lines read and prepared on
// its own thread and handed over to `merge` in the parts' order, each as soon as it and the parts
// before it are in; 0 when a part fails (the parts before it may have been handed over), or at
// once when an id is no whole number.
template <class Row, class Merge>
int RequestSettledLinesInParts(const CString& ids, const char* member, Merge merge) {
  if (SettleIdArray(ids).IsEmpty()) return 0;
  const std::vector<CString> ranges = HttpIdListParts(ids);
  std::vector<typename Merge::Part> parts(ranges.size());
  std::mutex handing;  // guards the four below
  std::vector<char> in(parts.size(), 0);
  std::size_t handed = 0;
  bool merging = false;  // a thread hands over the parts that are in, one at a time
  bool failed = false;
  const auto handOver = [&](std::size_t i, bool read) {
    std::unique_lock lock(handing);
    failed = failed || !read;
    in[i] = 1;
    if (merging) return;
    merging = true;
    while (!failed && handed < parts.size() && in[handed]) {
      const std::size_t next = handed;
      lock.unlock();
      merge.Take(parts[next], next + 1 == parts.size());
      lock.lock();
      ++handed;
    }
    merging = false;
  };
  std::vector<std::function<bool()>> requests;
  requests.reserve(ranges.size());
  for (std::size_t i = 0; i < ranges.size(); ++i)
    requests.emplace_back([&, i] {
      const bool read = PostSettledIdsInto<Row>(ranges[i], member, parts[i].lines) != 0;
      if (read) Merge::Prepare(parts[i], ranges.size() > 1);
      handOver(i, read);
      return read;
    });
  if (!HttpRunSideBySide(requests)) return 0;
  return handed == parts.size() ? 1 : 0;
}

}  // namespace

void SettleRateText(double value, std::array<char, 48>& text) {
  text.fill('\0');
  // A text too long for the key is cut as the formatter cuts it.
  if (DBFixedTextInto(value, 2, text.data(), text.size() - 1) == 0)
    std::snprintf(text.data(), text.size(), "%.2f", value);
}

namespace {

// A grouped line's order, size, colours and rate ("%.2f"): the service's grouping. The texts are
// the line's own, which stays in its list while the key is used; the hash is made once.
class PieceRateLineKey {
 public:
  explicit PieceRateLineKey(const CDBQuerySettleData2& line) {
    const CString* texts[] = {&line.cWeaveOrder,  &line.cChiMa,        &line.cMainClrName,
                              &line.cMainClrInfo, &line.cMatchClrName, &line.cMatchClrInfo};
    for (std::size_t i = 0; i < m_texts.size(); ++i)
      m_texts[i] = std::u16string_view(texts[i]->GetString(), static_cast<std::size_t>(texts[i]->GetLength()));
    SettleRateText(line.fUnitGongJia, m_rate);
    m_hash = std::hash<std::string_view>{}(std::string_view(m_rate.data()));
    for (const std::u16string_view text : m_texts)
      m_hash ^= std::hash<std::u16string_view>{}(text) + 0x9e3779b97f4a7c15ULL + (m_hash << 6) + (m_hash >> 2);
  }
  bool operator==(const PieceRateLineKey&) const = default;
  std::size_t Hash() const { return m_hash; }

 private:
  std::size_t m_hash = 0;  // first: keys of other hashes differ at once
  std::array<std::u16string_view, 6> m_texts;
  std::array<char, 48> m_rate{};  // NUL-padded, so keys of one rate compare equal
};

double SumMoney(double a, double b) {
  return Decimal::FromDouble(a, Decimal::kMoneyPlaces).Plus(Decimal::FromDouble(b, Decimal::kMoneyPlaces)).ToDouble();
}

// A later part's line that one request would have grouped with a line of an earlier part adds
// into it; the others go into the list. Lines are keyed only when there are several parts, and
// those of the last part are only looked for.
class PieceRateLineMerge {
 public:
  struct Part {
    CDBQuerySettleData2List lines;
    std::vector<PieceRateLineKey> keys;  // of the lines in order, when keyed
  };
  explicit PieceRateLineMerge(CDBQuerySettleData2List& list) : m_list(list) {}

  // On the part's own thread: the keys of its lines while they are at hand.
  static void Prepare(Part& part, bool several) {
    if (!several) return;
    part.keys.reserve(static_cast<std::size_t>(part.lines.GetCount()));
    for (POSITION pos = part.lines.GetHeadPosition(); pos != nullptr;)
      if (const auto* line = dynamic_cast<const CDBQuerySettleData2*>(part.lines.GetNext(pos)))
        part.keys.emplace_back(*line);
  }
  // The part's lines, after those of the parts before it; the part outlives the merge's use of
  // its keys.
  void Take(Part& part, bool last) {
    std::vector<std::pair<const PieceRateLineKey*, CDBQuerySettleData2*>> added;
    std::size_t at = 0;
    while (!part.lines.IsEmpty()) {
      std::unique_ptr<CObject> object(part.lines.RemoveHead());
      auto* line = dynamic_cast<CDBQuerySettleData2*>(object.get());
      if (!line) continue;
      const PieceRateLineKey* key = at < part.keys.size() ? &part.keys[at++] : nullptr;
      CDBQuerySettleData2* into = key ? Find(*key) : nullptr;
      if (!into) {
        if (key && !last) added.emplace_back(key, line);
        m_list.AddTail(object.release());
        continue;
      }
      into->nReceiptNum += line->nReceiptNum;
      into->nNum += line->nNum;
      into->fTotalGongJia = SumMoney(into->fTotalGongJia, line->fTotalGongJia);
    }
    for (const auto& [key, line] : added) Add(*key, line);
  }

 private:
  // An open-addressed table of the earlier parts' lines: the slots hold the keys' hashes, so a
  // look-up reads a key only when its hash matches.
  struct Slot {
    std::size_t hash = 0;
    std::uint32_t entry = 0;  // 0 empty, else the entry's index + 1
  };
  struct Entry {
    const PieceRateLineKey* key;  // in its part, not owned
    CDBQuerySettleData2* line;    // in the list, not owned
  };

  CDBQuerySettleData2* Find(const PieceRateLineKey& key) const {
    if (m_entries.empty()) return nullptr;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = key.Hash() & mask;; i = (i + 1) & mask) {
      const Slot& slot = m_slots[i];
      if (slot.entry == 0) return nullptr;
      if (slot.hash == key.Hash() && *m_entries[slot.entry - 1].key == key) return m_entries[slot.entry - 1].line;
    }
  }
  // The first line of a key stays the one found.
  void Add(const PieceRateLineKey& key, CDBQuerySettleData2* line) {
    if ((m_entries.size() + 1) * 2 > m_slots.size()) Grow();
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = key.Hash() & mask;; i = (i + 1) & mask) {
      Slot& slot = m_slots[i];
      if (slot.entry != 0) {
        if (slot.hash == key.Hash() && *m_entries[slot.entry - 1].key == key) return;
        continue;
      }
      m_entries.push_back({&key, line});
      slot = {key.Hash(), static_cast<std::uint32_t>(m_entries.size())};
      return;
    }
  }
  void Grow() {
    const std::vector<Slot> old =
        std::exchange(m_slots, std::vector<Slot>(std::max<std::size_t>(1024, m_slots.size() * 2)));
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
      if (slot.entry == 0) continue;
      std::size_t i = slot.hash & mask;
      while (m_slots[i].entry != 0) i = (i + 1) & mask;
      m_slots[i] = slot;
    }
  }

  CDBQuerySettleData2List& m_list;
  std::vector<Slot> m_slots;  // a power of two of them, at most half full
  std::vector<Entry> m_entries;
};

// Every part's lines go into the list as they come.
class ShippingLineTake {
 public:
  struct Part {
    CDBQuerySettleFHDataList lines;
  };
  explicit ShippingLineTake(CDBQuerySettleFHDataList& list) : m_list(list) {}
  static void Prepare(Part&, bool) {}
  void Take(Part& part, bool) {
    while (!part.lines.IsEmpty()) {
      std::unique_ptr<CObject> line(part.lines.RemoveHead());
      if (dynamic_cast<CDBQuerySettleFHData*>(line.get())) m_list.AddTail(line.release());
    }
  }

 private:
  CDBQuerySettleFHDataList& m_list;
};

}  // namespace

int RequestSettledPieceRateLines(const CString& ids, CDBQuerySettleData2List& list) {
  list.DeleteAll();
  const int answered = RequestSettledLinesInParts<CDBQuerySettleData2>(ids, "listByOrder", PieceRateLineMerge(list));
  if (!answered) list.DeleteAll();
  return answered;
}

int RequestSettledShippingLines(const CString& ids, CDBQuerySettleFHDataList& list) {
  list.DeleteAll();
  const int answered = RequestSettledLinesInParts<CDBQuerySettleFHData>(ids, nullptr, ShippingLineTake(list));
  if (!answered) list.DeleteAll();
  return answered;
}

int ReadSettledPieceRateReply(char* text, CDBQuerySettleData2List& list) {
  return ReadSettledLinesReply<CDBQuerySettleData2>(text, "listByOrder", list);
}

int ReadSettledShippingReply(char* text, CDBQuerySettleFHDataList& list) {
  return ReadSettledLinesReply<CDBQuerySettleFHData>(text, nullptr, list);
}

int ReadReprintPieceRateLines(const CString& data, int mode, CDBQuerySettleData2List& list) {
  list.DeleteAll();
  const std::string member = "list" + std::to_string(mode);
  return FillSettledLines<CDBQuerySettleData2>(data, member.c_str(), list);
}

int ReadReprintShippingLines(const CString& data, CDBQuerySettleFHDataList& list) {
  list.DeleteAll();
  return FillSettledLines<CDBQuerySettleFHData>(data, nullptr, list);
}

int RequestReprintPieceRateLines(const CString& ids, int mode, CDBQuerySettleData2List& list) {
  list.DeleteAll();
  const std::unique_ptr<CStandardResult> result = GetReprintLines(ids);
  return result ? ReadReprintPieceRateLines(result->data, mode, list) : 0;
}

int RequestReprintShippingLines(const CString& ids, CDBQuerySettleFHDataList& list) {
  list.DeleteAll();
  const std::unique_ptr<CStandardResult> result = GetReprintLines(ids);
  return result ? ReadReprintShippingLines(result->data, list) : 0;
}

BOOL CDBQuerySettleFHDataList::RequestShipStatement(const CString& cCusCode, const CString& cDateStart,
                                                    const CString& cDateEnd) {
  return DBRequestList(u"/order/financial/settle/get/fh/jsd", this, RUNTIME_CLASS(CDBQuerySettleFHData),
                       HttpQueryParam(u"cCusCode", cCusCode) + HttpQueryParam(u"cDateStart", cDateStart) +
                           HttpQueryParam(u"cDateEnd", cDateEnd));
}
