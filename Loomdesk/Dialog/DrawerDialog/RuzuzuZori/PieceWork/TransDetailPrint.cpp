/*
 * Turns ticked grid rows into print texts in two passes. Row cells first give record ids grouped
 * by worker; the first pass looks these up and folds the records into lines, collecting the sizes
 * met. The size columns are fixed only then, and the second pass writes one text per worker. Lines
 * point into the caller's record list, which must therefore outlive the build.
 */
#include "TransDetailPrint.h"

#include <exception>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "DBTransceiveRecords.h"
#include "Decimal.h"
#include "PrintDataSet.h"
#include "TextConvert.h"

namespace {

using DetailRecord = CDBViewWeightReceiveDetailData;

// A print line: its first record's texts, the latest time, pieces and weight by size.
struct DetailLine {
  // Borrowed from the record list; set when the line is created, so the writer uses it without a
  // null check.
  const DetailRecord* first = nullptr;
  CString time;
  // Records without a size are summed under the empty text, here and in weights.
  std::map<CString, long long> pieces;
  std::map<CString, Decimal> weights;
};

CString DetailNumber(long long value) {
  CString text;
  text.Format(u"%lld", value);
  return text;
}

CString DetailPlaces4(double value) { return Decimal::FromDouble(value, Decimal::kWeightPlaces).ToCString(); }

void DetailFields(PrintDataSetWriter& out, const DetailRecord& r) {
  const std::pair<const char16_t*, const CString*> texts[] = {
      {u"加工单号", &r.cWeaveOrder},      {u"批号", &r.cPihao},
      {u"本厂款号", &r.cKuanhao},         {u"款式说明", &r.cKuanMemo},
      {u"客户编号", &r.cCusCode},         {u"下单日期", &r.dOrderDate},
      {u"录单日期", &r.dRecordDate},      {u"交货日期", &r.dJiaohuoDate},
      {u"客户名称", &r.cCusName},         {u"条码编号", &r.cBarCode},
      {u"主色色号", &r.cMainClrName},     {u"主色色名", &r.cMainClrInfo},
      {u"主色缸号", &r.cMainClrCylinder}, {u"配色色号", &r.cMatchClrName},
      {u"配色色名", &r.cMatchClrInfo},    {u"配色缸号", &r.cMatchClrCylinder},
      {u"工序名", &r.cProName},           {u"用户ID", &r.cUserID},
      {u"用户姓名", &r.cUserName},        {u"收发备注", &r.cTransMemo},
      {u"牌仔备注", &r.cBarcodeMemo}};
  out.Column(u"ID", DetailNumber(r.ID));
  for (const auto& [name, value] : texts) out.Column(name, *value);
  // The first nine names end in a blank, inside both tags.
  const CString* defined[] = {&r.cUserDefine1, &r.cUserDefine2, &r.cUserDefine3, &r.cUserDefine4, &r.cUserDefine5,
                              &r.cUserDefine6, &r.cUserDefine7, &r.cUserDefine8, &r.cUserDefine9};
  for (int k = 1; k <= 9; ++k) out.Column(NumberedName(u"自定义字段%d ", k), *defined[k - 1]);
  out.Column(u"自定义字段10", r.cUserDefine10);
  out.Column(u"交期", r.cDeliveryDate);
}

void DetailAddLine(PrintDataSetWriter& out, const DetailLine& line, const std::vector<CString>& sizes,
                   TransPrintLookups& lookups) {
  const DetailRecord& r = *line.first;
  out.Row("明细");
  DetailFields(out, r);
  long long pieces = 0;
  for (size_t k = 0; k < sizes.size(); ++k) {
    const int slot = static_cast<int>(k) + 1;
    // An empty column must not look up its own text, or it would print the sums of records that
    // have no size. Such a column, like a size this line lacks, gets blank texts but is still
    // written, so the slots stay the same in each row.
    const auto count = sizes[k].IsEmpty() ? line.pieces.end() : line.pieces.find(sizes[k]);
    const auto weight = sizes[k].IsEmpty() ? line.weights.end() : line.weights.find(sizes[k]);
    out.Column(NumberedName(u"尺码%d", slot), sizes[k]);
    out.Column(NumberedName(u"尺码%d件数", slot), count == line.pieces.end() ? CString() : DetailNumber(count->second));
    out.Column(NumberedName(u"尺码%d重量", slot),
               weight == line.weights.end() ? CString() : weight->second.ToCString());
  }
  // Sums the map and not the columns, so pieces without a size count too: 3 of one size and 2 of
  // none give 5 for the total pay.
  for (const auto& [size, count] : line.pieces) pieces += count;
  // Zero means sent and any other value received; the status, the month's total and its label all
  // follow this flag.
  const bool sent = r.nRecordType == 0;
  out.Column(u"单件废纱重量", DetailPlaces4(r.fWasteYarnWeight));
  out.Column(u"收发状态", sent ? u"发出" : u"收回");
  out.Column(u"收发时间", line.time);
  out.Column(u"单件工价", DetailPlaces4(r.fUnitGongJia));
  out.Column(u"总工价", DecimalProductText(pieces, r.fUnitGongJia, Decimal::kWeightPlaces));
  const long long month = lookups.MonthTotal(r.cUserID, sent ? u"已发出" : u"已收回", r.cProName);
  out.Column(u"本月累计数量", CString(sent ? u"本月发货累计：" : u"本月收货累计：") + DetailNumber(month));
  out.Column(u"主图",
             TransOrderPicturePath(lookups.UserOrderFolder(), r.cWeaveOrder, lookups.OrderMainPicture(r.cWeaveOrder)));
}

}  // namespace

long long TransLeadingId(const CString& text) {
  const std::u16string& s = text.str();
  size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
  unsigned long long value = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    const unsigned digit = static_cast<unsigned>(s[i] - u'0');
    // Tests before multiplying, so value cannot wrap. After 922337203685477580 a digit 7 still
    // fits, while an 8 makes the limit 922337203685477579 and returns 0. The negation below is
    // safe from overflow for the same reason.
    if (value > (9223372036854775807ULL - digit) / 10) return 0;  // out of range: no id
    value = value * 10 + digit;
  }
  return negative ? -static_cast<long long>(value) : static_cast<long long>(value);
}

TransStaffGrouping TransStaffGroupingOfRows(const GridTableMap& rows) {
  TransStaffGrouping grouping;
  for (const auto& [number, row] : rows) {
    const auto user = row.find(u"cUserID");
    const auto id = row.find(u"ID");
    // A row without an id cell adds 0, which is then looked up like any other id.
    grouping[user == row.end() ? CString() : user->second.m_strText].push_back(
        id == row.end() ? 0 : TransLeadingId(id->second.m_strText));
  }
  return grouping;
}

TransPrintSets BuildTransDetailDataSets(const TransStaffGrouping& grouping,
                                        const CDBViewWeightReceiveDetailList& records, TransPrintLookups& lookups) {
  std::unordered_map<long long, const DetailRecord*> byId;
  // Entries that are not detail records are skipped, and emplace keeps the first of two records
  // with the same id.
  for (POSITION pos = records.GetHeadPosition(); pos;)
    if (const auto* record = dynamic_cast<const DetailRecord*>(records.GetNext(pos))) byId.emplace(record->ID, record);

  // Asked once for all workers and outside the try below, so an exception here ends the whole
  // build instead of failing one worker.
  const TransFactoryInfo factory = lookups.Factory();
  std::set<CString> sizesInUse;
  std::vector<std::vector<DetailLine>> staffLines;
  for (const auto& [user, ids] : grouping) {
    std::vector<DetailLine>& lines = staffLines.emplace_back();
    // Declared per worker, so lines never mix workers. It holds indexes because push_back may move
    // the lines.
    std::map<std::tuple<CString, CString, int>, size_t> lineOfKey;
    for (const long long id : ids) {
      const auto found = byId.find(id);
      if (found == byId.end()) continue;
      const DetailRecord& record = *found->second;
      if (!record.cChiMa.IsEmpty()) sizesInUse.insert(record.cChiMa);
      const auto key = std::make_tuple(record.cWeaveOrder, record.cMainClrName, record.nRecordType);
      auto [at, added] = lineOfKey.emplace(key, lines.size());
      if (added) lines.push_back(DetailLine{&record, record.dRecordTime, {}, {}});
      DetailLine& line = lines[at->second];
      line.pieces[record.cChiMa] += record.nReceiptNum;
      auto weight = line.weights.try_emplace(record.cChiMa, 0, Decimal::kWeightPlaces).first;
      // Each weight becomes a decimal before it is added, so the binary error of doubles does not
      // build up in the sum.
      weight->second = weight->second.Plus(Decimal::FromDouble(record.fReceiptWeight, Decimal::kWeightPlaces));
      // Compares texts, so this finds the latest time only while the times share a format that
      // sorts by date.
      if (record.dRecordTime > line.time) line.time = record.dRecordTime;
    }
  }
  // Needs the sizes of all workers, hence the separate pass: every set gets the same columns, even
  // for sizes only another worker has.
  const std::vector<CString> sizes = TransSizeColumns(lookups.GarmentSizes(), sizesInUse);

  TransPrintSets sets;
  size_t index = 0;
  for (const auto& [user, ids] : grouping) {
    // Both loops walk the same map, so the index matches the worker; it advances before the try,
    // and a failure does not shift the next one.
    const std::vector<DetailLine>& lines = staffLines[index++];
    try {
      PrintDataSetWriter out;
      for (const DetailLine& line : lines) DetailAddLine(out, line, sizes, lookups);
      TransAddFactory(out, factory);
      // Reached only when the whole set is written, so a failed worker leaves no partial text. One
      // whose ids were all unknown still gets a set holding just the factory data.
      sets.texts.push_back(out.Text());
    } catch (const std::exception& error) {
      // Without lines there is no record to take a name from, and the id stands alone.
      const CString name = lines.empty() ? CString() : lines.front().first->cUserName;
      sets.failures.emplace_back(name.IsEmpty() ? user : name + u"(" + user + u")", Utf8ToCString(error.what()));
    }
  }
  return sets;
}
