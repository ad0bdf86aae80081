/*
 * Builds the text data sets from which the shipping and stock bills are printed, as rows of named
 * columns in a PrintDataSetWriter. Two builders fetch the bill from the service: one writes a row
 * per piece, the other merges the lines into groups with tallies per size, then writes header rows
 * followed by group rows. The third is given a header and groups already tallied and adds the
 * columns of the weaving orders. Size columns come from g_garmentSizeNames and the sizes that
 * occur, so the names have to be loaded before the columns are worked out.
 */
#include "BillDatasets.h"

#include <rapidjson/stringbuffer.h>

#include <memory>

#include "DBFaDanFang.h"
#include "DBListHelpers.h"
#include "DBPersonInfo.h"
#include "DBSFMgnRecord.h"
#include "DBViewWeavingOrder.h"
#include "HttpHelpers.h"
#include "JsonHelpers.h"
#include "ListRecords.h"
#include "PrintDataSet.h"

// Shared by both stock bill builders, which refill it through LoadGarmentSizeNamesCache, and by
// CollectTallySizes, which just reads it.
std::list<CString> g_garmentSizeNames;

namespace {

constexpr char16_t kBillPath[] = u"/order/printer/sf";
// Passed to PrintSizeColumns as the minimum count, so a bill with few sizes is padded with empty
// columns.
constexpr int kSizeColumns = 10;

// The data object of a successful reply, or null.
const rapidjson::Value* ReplyData(const rapidjson::Document& reply) {
  // Must come first, because rapidjson's FindMember may be called on objects only.
  if (!reply.IsObject()) return nullptr;
  const auto code = reply.FindMember("code");
  const auto data = reply.FindMember("data");
  if (code == reply.MemberEnd() || !code->value.IsString() || data == reply.MemberEnd()) return nullptr;
  // The service reports success as the string "000000"; a numeric code was already turned down
  // above.
  if (std::string_view(code->value.GetString()) != "000000" || !data->value.IsObject()) return nullptr;
  return &data->value;
}

template <class Record, class List>
void ReadArray(const rapidjson::Value& data, const char* member, List& list) {
  const auto array = data.FindMember(member);
  if (array == data.MemberEnd() || !array->value.IsArray()) return;
  // One record serves all elements; without the Reset, a member missing from one element would
  // keep the value of the element before.
  Record scratch;
  for (const auto& element : array->value.GetArray()) {
    scratch.Reset();
    // An element that is not an object still adds an empty record.
    if (element.IsObject()) scratch.FromJson(element);
    list.AddCopy(scratch);
  }
}

// Callers pass readers that capture their local lists by reference and use those lists right after
// this call, so the reader has to have run by the time it returns.
void RequestBill(const std::vector<CString>& codes, HttpReplyCallback reader) {
  HttpGetWithCallback(kBillPath, std::move(reader), CString(), TRUE, BillPrintBody(codes));
}

// index runs from 0 to 9 and is not checked; 0 gives cUserDefine1. The pointer leads into line and
// lasts as long as that record.
const CString* UserDefines(const CDBSFMgnRecordsData& line, int index) {
  const CString* defines[] = {&line.cUserDefine1, &line.cUserDefine2, &line.cUserDefine3, &line.cUserDefine4,
                              &line.cUserDefine5, &line.cUserDefine6, &line.cUserDefine7, &line.cUserDefine8,
                              &line.cUserDefine9, &line.cUserDefine10};
  return defines[index];
}

// "自定义字段1 " .. "自定义字段9 " (a blank at the end), then "自定义字段10"; the page-fed bill
// names them without the leading 自.
CString CustomFieldName(const char16_t* stem, int number) {
  CString name = NumberedName(stem, number);
  if (number < 10) name += u" ";
  return name;
}

// An unknown customer code gives an empty name.
CString IssuerName(const CString& code) {
  const CDBFaDanFangData* issuer = FindSharedIssuer(code);
  return issuer ? issuer->cCusName : CString();
}

// The size is left out on purpose of the comparison, since a group tallies its sizes. With
// mergeByStyle the weaving order code is ignored too, so lines of several orders can share a
// group.
bool SameGroup(const CDBSFMgnRecordsData& group, const CDBSFMgnRecordsData& line, bool mergeByStyle) {
  return group.cKuanhao == line.cKuanhao && group.cKuanMemo == line.cKuanMemo &&
         group.cMainClrName == line.cMainClrName && group.cMainClrInfo == line.cMainClrInfo &&
         group.cMatchClrName == line.cMatchClrName && group.cMatchClrInfo == line.cMatchClrInfo &&
         (mergeByStyle || group.cCode == line.cCode);
}

// The first value for a size creates the entry and later ones are added, so 3 and then 4 give 7.
// Value is deduced from both the map and the argument, so their types must agree exactly.
template <class Value>
void AddTo(std::map<CString, Value>& tally, const CString& size, Value value) {
  const auto [entry, added] = tally.try_emplace(size, value);
  if (!added) entry->second += value;
}

void WriteServiceHeader(PrintDataSetWriter& out, const CDBSFMgnRecordData& header, const CDBFactoryListData& factory) {
  out.Row("主单");
  auto add = [&out](const char16_t* name, const CString& value) { out.Column(name, value); };
  add(u"单号", header.cCode);
  add(u"操作人", header.cMaker);
  add(u"操作人2", header.cUserName);
  add(u"操作类型", header.cType);
  add(u"备注", header.cMemo);
  add(u"时间", header.dDate);
  add(u"仓库", header.cCangKu);
  const CDBFaDanFangData* issuer = FindSharedIssuer(header.cCusCode);
  // Without a known issuer the address and phone columns are missing from the row, while the two
  // name columns below are still written, empty.
  if (issuer) {
    add(u"客户地址", issuer->cAddr);
    add(u"客户电话", issuer->cCusPhone);
  }
  add(u"客户名称", issuer ? issuer->cCusName : CString());
  add(u"客户", issuer ? issuer->cCusName : CString());
  add(u"历史金额", MoneyText(header.fSumJE));
  add(u"累计欠款", MoneyText(header.fArrears));
  add(u"本厂信息-工厂名称", factory.cName);
  add(u"本厂信息-联系人", factory.cContactPerson);
  add(u"本厂信息-联系电话", factory.cContactPhone);
}

// Writes one group as a row, with the same size columns as the other groups of the bill; number is
// its printed position.
void WriteServiceGroup(PrintDataSetWriter& out, const CDBSFMgnRecordsData& group, int number,
                       const std::vector<CString>& sizes, int named, bool mergeByStyle) {
  out.Row("子单");
  auto add = [&out](const CString& name, const CString& value) { out.Column(name, value); };
  add(u"序号", IntText(number));
  add(u"款号", group.cKuanhao);
  add(u"主单号", group.cSFMgnCode);
  add(u"条码", group.cBarCode);
  add(u"主色色号", group.cMainClrName);
  add(u"主色色名", group.cMainClrInfo);
  add(u"主色缸号", group.cMainClrCylinder);
  add(u"配色色号", group.cMatchClrName);
  add(u"配色色名", group.cMatchClrInfo);
  add(u"配色缸号", group.cMatchClrCylinder);
  add(u"客户名称", IssuerName(group.cCusCode));
  for (int i = 0; i < 10; ++i) add(CustomFieldName(u"自定义字段%d", i + 1), *UserDefines(group, i));
  add(u"纱线成分", group.cYarnChengfen);
  long long pieces = 0;
  double weight = 0, amount = 0;
  // The first named entries of sizes are real sizes and the rest is padding. With named 2 and ten
  // entries, columns 1 and 2 look up the tallies and columns 3 to 10 are written empty.
  for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
    const CString& size = sizes[i];
    const bool column = i < named;  // padding columns stay empty
    // The end iterator stands for "no value", so that a size this group lacks prints as an empty
    // cell and not as 0.
    const auto p = column ? group.mapChiMaJianshu.find(size) : group.mapChiMaJianshu.end();
    const auto w = column ? group.mapChiMaWeight.find(size) : group.mapChiMaWeight.end();
    const auto a = column ? group.mapChiMaAmount.find(size) : group.mapChiMaAmount.end();
    add(NumberedName(u"尺码%d", i + 1), size);
    add(NumberedName(u"尺码%d件数", i + 1), p != group.mapChiMaJianshu.end() ? IntText(p->second) : CString());
    add(NumberedName(u"尺码%d重量", i + 1), w != group.mapChiMaWeight.end() ? WeightText(w->second) : CString());
    add(NumberedName(u"尺码%d金额", i + 1), a != group.mapChiMaAmount.end() ? MoneyText(a->second) : CString());
    // The totals add up just what the size columns show.
    if (p != group.mapChiMaJianshu.end()) pieces += p->second;
    if (w != group.mapChiMaWeight.end()) weight += w->second;
    if (a != group.mapChiMaAmount.end()) amount += a->second;
  }
  add(u"总件数", IntText(pieces));
  add(u"总金额", MoneyText(amount));
  add(u"总重量", WeightText(weight));
  // A group merged by style may span several weaving orders, so these columns of a single order
  // are left out.
  if (!mergeByStyle) {
    add(u"批号", group.cPihao);
    add(u"针种", group.cNeedleType);
    add(u"加工单号", group.cCode);
    add(u"发织日期", group.dRecordDate);
    add(u"完成日期", group.dJiaohuoDate);
  }
  // A group starts as a copy of its first line, so these columns show that line's values even
  // after merging.
  add(u"单价", MoneyText(group.fPriceSingle));
  add(u"款式说明", group.cKuanMemo);
  add(u"加工单-加急状态", UrgencyText(group.nJiaJi));
  add(u"加工单-加急说明", group.cJiaJiMemo);
  add(u"加工单-主图", OrderPicturePath(group.cCode, group.cMainPic));
}

}  // namespace

void LoadGarmentSizeNamesCache() { LoadGarmentSizeNames(g_garmentSizeNames); }

// The codes become a JSON array of strings: A1 and A2 give ["A1","A2"], no codes give [].
CString BillPrintBody(const std::vector<CString>& codes) {
  rapidjson::StringBuffer buffer;
  JsonUtf8Writer writer(buffer);
  writer.StartArray();
  for (const CString& code : codes) JsonWriteString(code, writer);
  writer.EndArray();
  return JsonWrittenText(buffer);
}

// A failed reply adds nothing and returns 0 as well; the caller notices it just by lists that stay
// empty.
int ParseBillPrintReply(rapidjson::Document& reply, CDBSFMgnRecordList& headers, CDBSFMgnRecordsList& lines) {
  if (const rapidjson::Value* data = ReplyData(reply)) {
    ReadArray<CDBSFMgnRecordData>(*data, "mainData", headers);
    ReadArray<CDBSFMgnRecordsData>(*data, "childData", lines);
  }
  return 0;
}

// For the shipping bill, which prints no header row and so skips mainData.
int ParseBillPrintLines(rapidjson::Document& reply, CDBSFMgnRecordsList& lines) {
  if (const rapidjson::Value* data = ReplyData(reply)) ReadArray<CDBSFMgnRecordsData>(*data, "childData", lines);
  return 0;
}

const CDBFaDanFangData* FindSharedIssuer(const CString& code) {
  // The code searched for is trimmed, the stored codes are not. The record found belongs to the
  // shared list, so callers must not free it.
  CString trimmed(code);
  trimmed.Trim();
  return DBFindByText<CDBFaDanFangData>(*CDBFaDanFangList::GetShared(), &CDBFaDanFangData::cCusCode, trimmed);
}

// Customer names come from the shared issuer list, which is not requested here, unlike in
// BuildStockBillDataset.
CString BuildShipBillDataset(const std::vector<CString>& codes) {
  PrintDataSetWriter out;
  CDBSFMgnRecordsList lines;
  RequestBill(codes, [&lines](rapidjson::Document& reply) { return ParseBillPrintLines(reply, lines); });
  for (CDBSFMgnRecordsData* line : ListRecords(lines)) {
    // Lines that arrive without a style description take it from their weaving order, at the cost
    // of one request per such line.
    if (line->cKuanMemo.IsEmpty() && !line->cCode.IsEmpty()) {
      CDBViewWeavingOrderData order;
      order.RequestOne(line->cCode);
      line->cKuanMemo = order.cKuanMemo;
    }
    const CString customer = IssuerName(line->cCusCode);
    // One row per piece: a line of 3 pieces gives three identical rows, a line of 0 gives none.
    for (int piece = 0; piece < line->nJianshu; ++piece) {
      out.Row("发货单");
      auto add = [&out](const char16_t* name, const CString& value) { out.Column(name, value); };
      add(u"款号", line->cKuanhao);
      add(u"款式说明", line->cKuanMemo);
      add(u"尺码", line->cChiMa);
      add(u"主色色号", line->cMainClrName);
      add(u"主色色名", line->cMainClrInfo);
      add(u"配色色号", line->cMatchClrName);
      add(u"配色色名", line->cMatchClrInfo);
      add(u"客户名称", customer);
    }
  }
  return out.Text();
}

CString BuildStockBillDataset(const std::vector<CString>& codes, bool mergeByStyle) {
  PrintDataSetWriter out;
  CDBFactoryListData factory;
  factory.RequestInfo();
  CDBFaDanFangList* issuers = CDBFaDanFangList::GetShared();
  // Needed before the rows are written, as the header and the group rows look customers up in this
  // shared list.
  if (issuers->GetCount() == 0) issuers->RequestList();
  LoadGarmentSizeNamesCache();
  CDBSFMgnRecordList headers;
  CDBSFMgnRecordsList lines;
  RequestBill(codes, [&](rapidjson::Document& reply) { return ParseBillPrintReply(reply, headers, lines); });
  // Tries once more if the first load brought no names.
  if (g_garmentSizeNames.empty()) LoadGarmentSizeNamesCache();

  std::vector<CString> occurring;
  CDBSFMgnRecordsList groups;
  // Folds the lines into groups in order of first appearance. Lines of one group with S 3, M 2 and
  // S 4 end as a single record with S 7 and M 2.
  for (CDBSFMgnRecordsData* line : ListRecords(lines)) {
    AddDistinct(occurring, line->cChiMa);
    CDBSFMgnRecordsData* group = DBFindFirst<CDBSFMgnRecordsData>(
        groups, [&](const CDBSFMgnRecordsData& g) { return SameGroup(g, *line, mergeByStyle); });
    CDBSFMgnRecordsData* target = group ? group : line;
    if (!group) {
      // The line that opens a group becomes its record, so its tallies must start empty for its
      // own values to count once.
      line->mapChiMaJianshu.clear();
      line->mapChiMaWeight.clear();
      line->mapChiMaAmount.clear();
    }
    AddTo(target->mapChiMaJianshu, line->cChiMa, line->nJianshu);
    AddTo(target->mapChiMaWeight, line->cChiMa, line->fWeight);
    AddTo(target->mapChiMaAmount, line->cChiMa, line->fPrice);
    // The copy has to come after the tallies are filled, or the group would lose its first line's
    // values. Later lines then add to the copy in groups.
    if (!group) groups.AddCopy(*line);
  }
  int named = 0;
  // Worked out over all lines before any row is written, so size column n means the same size in
  // every group row.
  const std::vector<CString> sizes = PrintSizeColumns(g_garmentSizeNames, occurring, kSizeColumns, &named);

  for (int i = 0; i < static_cast<int>(headers.GetCount()); ++i) {
    if (const CDBSFMgnRecordData* header = headers.GetAtIndex(i)) WriteServiceHeader(out, *header, factory);
  }
  // Numbering runs on through all groups, also when several bills are printed together.
  int number = 1;
  for (const CDBSFMgnRecordsData* group : ListRecords(groups))
    WriteServiceGroup(out, *group, number++, sizes, named, mergeByStyle);
  return out.Text();
}

// Collects the sizes from the groups' piece tallies; a size with just a weight or an amount is not
// found. g_garmentSizeNames must be loaded before the call.
std::vector<CString> CollectTallySizes(const CDBSFMgnRecordsList& groups, int minimumCount, int* named) {
  std::vector<CString> occurring;
  for (int i = 0; i < static_cast<int>(groups.GetCount()); ++i) {
    if (const CDBSFMgnRecordsData* group = groups.GetAtIndex(i)) {
      for (const auto& entry : group->mapChiMaJianshu) AddDistinct(occurring, entry.first);
    }
  }
  return PrintSizeColumns(g_garmentSizeNames, occurring, minimumCount, named);
}

// Sends no request for the bill itself: the groups must arrive with their size tallies filled,
// since nothing is merged here. A null factory leaves its columns out.
CString BuildStockBillDatasetWithOrder(const CDBSFMgnRecordData& header, const CDBSFMgnRecordsList& groups,
                                       const CDBFactoryListData* factory, const CDBViewWeavingOrderList& orders,
                                       double historyAmount, const CString& kind) {
  PrintDataSetWriter out;
  LoadGarmentSizeNamesCache();
  int named = 0;
  const std::vector<CString> sizes = CollectTallySizes(groups, kSizeColumns, &named);
  CDBPersonInfoList* users = CDBPersonInfoList::GetShared();
  // Loaded on demand, so that the maker's user id can be turned into a name below.
  if (users->GetCount() == 0) users->RequestList(0);

  out.Row("主单");
  auto head = [&out](const char16_t* name, const CString& value) { out.Column(name, value); };
  const CDBPersonInfoData* maker = users->FindByUserID(header.cMaker);
  head(u"单号", header.cCode);
  head(u"操作人", header.cMaker);
  head(u"操作人2", maker ? maker->cUserName : CString());
  head(u"备注", header.cMemo);
  head(u"时间", header.dDate);
  head(u"仓库", header.cCangKu);
  head(u"操作类型", header.cType);
  head(u"客户", header.cCusCode);
  head(u"客户名称", header.cCusName);
  // Written for this one kind of bill; the address and phone columns are there but empty.
  if (kind == u"发货") {
    head(u"客户地址", CString());
    head(u"客户电话", CString());
    head(u"历史金额", MoneyText(historyAmount));
  }
  if (factory) {
    head(u"本厂信息-工厂名称", factory->cName);
    head(u"本厂信息-联系人", factory->cContactPerson);
    head(u"本厂信息-联系电话", factory->cContactPhone);
  }

  for (int g = 0; g < static_cast<int>(groups.GetCount()); ++g) {
    const CDBSFMgnRecordsData* group = groups.GetAtIndex(g);
    if (group == nullptr) continue;
    out.Row("子单");
    auto add = [&out](const CString& name, const CString& value) { out.Column(name, value); };
    const int index = orders.IndexOfWeaveOrder(group->cCode);
    // order is null when no weaving order has the group's code or the record is of another type;
    // the row then lacks the columns of the block below.
    const auto* order = index >= 0 ? dynamic_cast<const CDBViewWeavingOrderData*>(orders.GetAtIndex(index)) : nullptr;
    if (order) {
      add(u"加工单-针种", order->cNeedleType);
      add(u"加工单-单价", MoneyText(order->fUnitPrice));
      add(u"加工单-款式说明", order->cKuanMemo);
      add(u"加工单-发单方", order->cCusName);
      add(u"加工单-批号", order->cPihao);
      add(u"加工单-发织日期", order->dRecordDate);
      add(u"加工单-完成日期", order->dJiaohuoDate);
      add(u"加工单-加急状态", UrgencyText(order->nJiaJi));
      add(u"加工单-加急说明", order->cJiaJiMemo);
      add(u"加工单-主图", OrderPicturePath(order->cWeaveOrder, order->cMainPic));
    }
    add(u"纱线成份", group->cYarnChengfen);
    add(u"条码", group->cBarCode);
    add(u"款号", group->cKuanhao);
    add(u"款式说明", group->cKuanMemo);
    add(u"主单号", group->cSFMgnCode);
    add(u"加工单号", group->cCode);
    add(u"主色色号", group->cMainClrName);
    add(u"主色色名", group->cMainClrInfo);
    add(u"主色缸号", group->cMainClrCylinder);
    add(u"配色色号", group->cMatchClrName);
    add(u"配色色名", group->cMatchClrInfo);
    add(u"配色缸号", group->cMatchClrCylinder);
    add(u"客户名称", IssuerName(group->cCusCode));
    add(u"单价", MoneyText(group->fPriceSingle));
    for (int i = 0; i < 10; ++i) add(CustomFieldName(u"定义字段%d", i + 1), *UserDefines(*group, i));
    long long pieces = 0;
    double weight = 0;
    // Same scheme as in WriteServiceGroup, but each size gets a name and a piece count only;
    // weights go just into the total.
    for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
      const bool column = i < named;
      const auto p = column ? group->mapChiMaJianshu.find(sizes[i]) : group->mapChiMaJianshu.end();
      const auto w = column ? group->mapChiMaWeight.find(sizes[i]) : group->mapChiMaWeight.end();
      add(NumberedName(u"尺码%d", i + 1), sizes[i]);
      add(NumberedName(u"尺码%d件数", i + 1), p != group->mapChiMaJianshu.end() ? IntText(p->second) : CString());
      if (p != group->mapChiMaJianshu.end()) pieces += p->second;
      if (w != group->mapChiMaWeight.end()) weight += w->second;
    }
    add(u"总件数", IntText(pieces));
    // Computed from the pieces and not from the amount tallies: 12 pieces at 2.5 give 30.
    add(u"金额", MoneyText(static_cast<double>(pieces) * group->fPriceSingle));
    add(u"总重量", WeightText(weight));
  }
  return out.Text();
}
