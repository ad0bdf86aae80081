/*
 * Turns grid rows and recipient records into the print data of three yarn bills, and makes the
 * small decisions behind a search request, without touching a window. For the stock-in/out and
 * sale bills, rows are first merged into lines by a key; a builder then writes one print row per
 * line and asks a callback for the party's figures. The issue/return bill collects records into a
 * sorted map of groups, and its builder writes one detail row per group and one closing row.
 * Weights and money are added as Decimal, so totals do not drift as sums of doubles can.
 */
#include "YarnRecordSearchRules.h"

#include <cwctype>
#include <set>
#include <tuple>

#include "DBListBody.h"
#include "DBSupplierStatements.h"
#include "PrintDataSet.h"

namespace {

constexpr char16_t kAll[] = u"全部";

// A missing cell reads as empty text here; code that must tell a missing cell from an empty one
// asks YarnRowText itself, as YarnRowIds does.
CString CellText(const GridRowMap& row, const char16_t* field) {
  const CString* text = YarnRowText(row, field);
  return text ? *text : CString();
}

// The cell's decimal text exactly, else the record's value by its shortest form.
Decimal CellDecimal(const GridRowMap& row, const char16_t* field, double fallback, int places) {
  // A cell that is missing or does not parse falls through to the double, so its row still counts
  // in the sum. The text goes first because a double cannot hold a decimal such as 0.1 exactly.
  if (const CString* text = YarnRowText(row, field))
    if (auto value = Decimal::ParseText(*text, places)) return *value;
  return Decimal::FromDouble(fallback, places);
}

// A whole number of at most 18 digits; nothing for any other text.
std::optional<long long> WholeNumber(CString text) {
  text.Trim();
  // A long long holds every 18-digit number but not every 19-digit one, so this limit rules out
  // overflow before the text is converted.
  if (text.IsEmpty() || text.GetLength() > 18) return std::nullopt;
  // A sign, a decimal point or an inner space also fails here: "-5" and "12.0" give nothing, while
  // " 12 " was trimmed above and gives 12.
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
  return YarnRowId(text);
}

// The grid rows merged on keyOf's key (first met first): the line keeps the first row's fields and
// sums the weights and amounts exactly; addMore sums what a kind of bill adds.
template <typename Line, typename KeyOf, typename AddMore>
std::vector<Line> MergeYarnBillRows(const GridTableMap& rows, KeyOf keyOf, AddMore addMore) {
  std::vector<Line> lines;
  // Holds each key's index in lines rather than a pointer, because the vector moves its elements
  // when it grows. The map only finds lines again; their order comes from the vector.
  std::map<decltype(keyOf(CDBYarnMgnRecordData())), size_t> byKey;
  for (const auto& [key, row] : rows) {
    CDBYarnMgnRecordData record;
    record.FromTableRow(row);
    // The size before insertion is the index a new line will get. Rows with keys A, B, A and
    // weights 1.5, 2, 0.5 give added true, true, false, so two lines result: A with 2 and B with
    // 2.
    const auto [at, added] = byKey.emplace(keyOf(record), lines.size());
    if (added) {
      lines.emplace_back();
      lines.back().record.Copy(record);
    }
    // Taken only after the possible emplace_back, which could otherwise leave the reference
    // dangling. The first row passes through the sums below like the later ones, since Copy fills
    // only the record and the line starts at zero.
    Line& line = lines[at->second];
    line.weight = line.weight.Plus(CellDecimal(row, u"fWeight", record.fWeight, Decimal::kWeightPlaces));
    line.amount = line.amount.Plus(CellDecimal(row, u"fAmount", record.fAmount, Decimal::kMoneyPlaces));
    addMore(line, row, record);
  }
  return lines;
}

// The columns a stock-in/out and a sale bill line share, the party's column between the unit price
// and the memo.
template <typename Line>
void WriteYarnBillLineColumns(PrintDataSetWriter& writer, int number, const Line& line, const char16_t* partyColumn,
                              const CString& party) {
  // The caller must have started the row with writer.Row. Only weight and amount are merged
  // figures; the price, memo, date and other texts are those of the first row, so rows merged at
  // 10.00 and 12.00 print 10.00.
  const CDBYarnMgnRecordData& r = line.record;
  CString serial, unitPrice;
  serial.Format(u"%d", number);
  unitPrice.Format(u"%.2f", r.fUnitPrice);
  writer.Column(u"序号", serial);
  writer.Column(u"色号", r.cColorName);
  writer.Column(u"颜色", r.cColorInfo);
  writer.Column(u"成分", r.cChengfen);
  writer.Column(u"纱支", r.cShazhi);
  writer.Column(u"缸号", r.cColorCylinder);
  writer.Column(u"操作类型", r.cType);
  writer.Column(u"重量", line.weight.ToCString());
  writer.Column(u"金额", line.amount.ToCString());
  writer.Column(u"纱线单价", unitPrice);
  writer.Column(partyColumn, party);
  writer.Column(u"备注", r.cMemo);
  writer.Column(u"日期", r.dDate);
  writer.Column(u"库位", r.cLocation);
}

CString Fixed4(double value) {
  CString text;
  text.Format(u"%.4f", value);
  return text;
}

// The lines' texts each followed by "\n", the trailing line breaks removed.
template <typename Take>
CString LineList(const std::vector<CYarnRecipientGroupLine>& lines, Take take) {
  // Empty texts inside the list keep their line, so entry n of one column stands beside entry n of
  // another. Empty texts at the end vanish with the trim: "A", "", "" gives just "A".
  CString text;
  for (const auto& line : lines) text += take(line) + u"\n";
  text.TrimRight(u"\n");
  return text;
}

// The first line's text when every line equals it ignoring case; else the line list.
template <typename Take>
CString MergedText(const std::vector<CYarnRecipientGroupLine>& lines, Take take) {
  // The spelling of the first line wins: "Mill" and "MILL" give "Mill". One differing line brings
  // back the whole list, repeats included, not a list of distinct texts.
  if (lines.empty()) return CString();
  const CString first = take(lines.front());
  for (const auto& line : lines)
    if (take(line).CompareNoCase(first) != 0) return LineList(lines, take);
  return first;
}

}  // namespace

// ---- the query ---------------------------------------------------------------------------------

CString YarnRecordSearchBody(const CGridListQuery& query, const std::vector<std::pair<CString, CString>>& ownExact) {
  CDBListRequestBody body;
  query.AddTo(body);
  for (const auto& [field, value] : ownExact) body.AddExact(field, value);
  return body.ToJson();
}

// The pairs are applied in order on the same map, so a text moved to a key that a later pair names
// as its field is moved again.
void SendFilterFieldsAs(CGridListQuery& query, const std::vector<std::pair<CString, CString>>& sentAs) {
  for (const auto& [field, key] : sentAs) {
    const auto text = query.filters.find(field);
    if (text == query.filters.end()) continue;
    // The text is moved out before the erase, which destroys the element the iterator points to.
    auto moved = text->second;
    query.filters.erase(text);
    query.filters[key] = std::move(moved);
  }
}

void CYarnPickedPartner::Pick(const CString& name, const CString& code) {
  m_name = name;
  m_code = code;
}

// Asking can change the state: another text empties the code but leaves the name, so after
// Pick("A", "S1") the texts "A", "B", "A" give "S1", "" and "". An empty text or 全部 returns before
// that and leaves the code for a later call.
CString CYarnPickedPartner::CodeFor(const CString& editText) {
  if (editText.IsEmpty() || editText == kAll) return CString();
  if (editText != m_name) m_code.Empty();
  return m_code;
}

std::vector<long long> YarnRowIds(const GridTableMap& rows, const std::vector<const char16_t*>& cells) {
  std::vector<long long> ids;
  for (const auto& [key, row] : rows) {
    bool complete = true;
    // Only the presence of a cell counts, so one with empty text still qualifies its row. With no
    // cells named, the ID alone decides.
    for (const char16_t* cell : cells) complete = complete && YarnRowText(row, cell) != nullptr;
    if (!complete) continue;
    // An ID of 0 is dropped here, whereas YarnSplitIds keeps a 0 it finds in its text.
    if (auto id = WholeNumber(CellText(row, u"ID")); id && *id != 0) ids.push_back(*id);
  }
  return ids;
}

CString YarnJoinIds(const std::vector<long long>& ids) {
  CString text;
  for (const long long id : ids) {
    if (!text.IsEmpty()) text += u",";
    text += CString(std::to_string(id));
  }
  return text;
}

std::vector<long long> YarnSplitIds(const CString& ids) {
  std::vector<long long> out;
  int start = 0;
  // The bound includes the length so that the part after the last comma is read too. For "7,x,9"
  // the parts are "7", "x" and "9" and the result is 7, 9; an empty text runs once, finds no
  // number and ends.
  while (start <= ids.GetLength()) {
    int comma = ids.Find(u',', start);
    if (comma < 0) comma = ids.GetLength();
    if (auto id = WholeNumber(ids.Mid(start, comma - start))) out.push_back(*id);
    start = comma + 1;
  }
  return out;
}

// ---- the stock-in/out bill -----------------------------------------------------------------------

std::vector<CYarnInoutBillLine> MergeYarnInoutBillRows(const GridTableMap& rows) {
  return MergeYarnBillRows<CYarnInoutBillLine>(
      rows,
      [](const CDBYarnMgnRecordData& r) {
        // The texts are compared exactly, so a difference in case or spacing alone keeps two rows
        // on separate lines.
        return std::array<CString, 5>{r.cType, r.cWeaveCode, r.cColorName, r.cColorInfo, r.cColorCylinder};
      },
      [](CYarnInoutBillLine&, const GridRowMap&, const CDBYarnMgnRecordData&) {});
}

CYarnSupplierTotals YarnSupplierTotalsOf(const CDBSupplierStatementsList& statements) {
  CYarnSupplierTotals totals;
  const CDBSupplierStatements* last = nullptr;
  for (POSITION pos = statements.GetHeadPosition(); pos;)
    last = static_cast<const CDBSupplierStatements*>(statements.GetNext(pos));
  if (!last) return totals;
  // Each figure is rounded to money places before it is added, so the total is that of the rounded
  // figures.
  const auto money = [](double value) { return Decimal::FromDouble(value, Decimal::kMoneyPlaces); };
  const Decimal cumulative =
      money(last->fBeginArrears).Plus(money(last->fYarnTotalAmount)).Plus(money(last->fFuLiaoTotalAmount));
  const Decimal paid = money(last->fPay);
  totals.cumulative = cumulative.ToCString();
  // The difference is taken on the whole units of two values with the same places: 150.35 less
  // 100.00 is 15035 - 10000 = 5035, that is 50.35. It is negative when more was paid than is due.
  totals.balance = Decimal(cumulative.Units() - paid.Units(), Decimal::kMoneyPlaces).ToCString();
  return totals;
}

CString BuildYarnInoutBillDataSet(const std::vector<CYarnInoutBillLine>& lines,
                                  const std::function<CYarnSupplierTotals(const CString& code)>& totalsOf) {
  std::map<CString, CYarnSupplierTotals> asked;
  PrintDataSetWriter writer;
  int number = 0;
  for (const CYarnInoutBillLine& line : lines) {
    const CDBYarnMgnRecordData& r = line.record;
    // Looked up first, and the callback is run only on a miss. Lines without a supplier code share
    // the entry of the empty code, and without a callback the two totals stay empty.
    auto totals = asked.find(r.cYarnFactory);
    if (totals == asked.end())
      totals = asked.emplace(r.cYarnFactory, totalsOf ? totalsOf(r.cYarnFactory) : CYarnSupplierTotals{}).first;
    writer.Row("纱线出入库单");
    WriteYarnBillLineColumns(writer, ++number, line, u"供应商", r.cYarnFactoryName);
    writer.Column(u"供应商累计金额", totals->second.cumulative);
    writer.Column(u"供应商累计欠款", totals->second.balance);
  }
  return writer.Text();
}

// ---- the sale bill -------------------------------------------------------------------------------

std::vector<CYarnSaleBillLine> MergeYarnSaleBillRows(const GridTableMap& rows) {
  return MergeYarnBillRows<CYarnSaleBillLine>(
      rows,
      [](const CDBYarnMgnRecordData& r) {
        // The customer belongs to the key because the builder takes the party's name and balance
        // from the line's first record.
        return std::array<CString, 4>{r.cColorCylinder, r.cColorInfo, r.cColorName, r.cCkFactory};
      },
      [](CYarnSaleBillLine& line, const GridRowMap& row, const CDBYarnMgnRecordData& r) {
        line.paid = line.paid.Plus(CellDecimal(row, u"fPaidMoney", r.fPaidMoney, Decimal::kMoneyPlaces));
      });
}

CString BuildYarnSaleBillDataSet(const std::vector<CYarnSaleBillLine>& lines,
                                 const std::function<CYarnCustomerBalance(const CString& code)>& balanceOf) {
  std::map<CString, CYarnCustomerBalance> asked;
  PrintDataSetWriter writer;
  int number = 0;
  for (const CYarnSaleBillLine& line : lines) {
    const CDBYarnMgnRecordData& r = line.record;
    auto balance = asked.find(r.cCkFactory);
    if (balance == asked.end())
      balance = asked.emplace(r.cCkFactory, balanceOf ? balanceOf(r.cCkFactory) : CYarnCustomerBalance{}).first;
    const Decimal& receivables = balance->second.receivables;
    // Units can be subtracted only at equal places, and the callback may return Decimals with
    // others, so both sides are rounded first. Receivables of 1200.5 and 200.25 paid give 120050 -
    // 20025 = 100025, printed as 1000.25.
    const Decimal owed(receivables.Rounded(Decimal::kMoneyPlaces).Units() -
                           balance->second.paid.Rounded(Decimal::kMoneyPlaces).Units(),
                       Decimal::kMoneyPlaces);
    writer.Row("纱线销售单");
    WriteYarnBillLineColumns(writer, ++number, line, u"客户", r.cMaterialCusName);
    writer.Column(u"付款金额", line.paid.ToCString());
    writer.Column(u"累计金额", receivables.Rounded(Decimal::kMoneyPlaces).ToCString());
    writer.Column(u"累欠金额", owed.ToCString());
  }
  return writer.Text();
}

// ---- the issue/return bill -----------------------------------------------------------------------

CYarnRecipientGroupKey CYarnRecipientGroupKey::Of(const CDBYarnRecipientsRecordData& r) {
  // The accessors of the key rely on these positions: cUserDefine01 is at 6, cMaker at 7, and
  // cUserDefine02 to cUserDefine10 at 8 to 16, which UserField reaches as n + 6. A field inserted
  // here shifts what they return.
  return {{r.cWeaveOrder, r.cPersonName, r.cColorName, r.cColorInfo, r.cType, r.cMemo, r.cUserDefine01, r.cMaker,
           r.cUserDefine02, r.cUserDefine03, r.cUserDefine04, r.cUserDefine05, r.cUserDefine06, r.cUserDefine07,
           r.cUserDefine08, r.cUserDefine09, r.cUserDefine10}};
}

void AddYarnRecipientGroupLine(CYarnRecipientGroups& groups, const CDBYarnRecipientsRecordData& r) {
  // Lines stay in the order they are added. The weight is rounded now, so the printed total equals
  // the sum of the weights listed beside it.
  groups[CYarnRecipientGroupKey::Of(r)].push_back({r.cColorCylinder,
                                                   Decimal::FromDouble(r.fWeight, Decimal::kWeightPlaces),
                                                   r.cYarnFactoryName, r.cChengfen, r.cShazhi, r.dDate});
}

CString BuildYarnRecipientBillDataSet(const CYarnRecipientGroups& groups, const CYarnRecipientBillSources& sources) {
  PrintDataSetWriter writer;
  const auto lot = [](const CYarnRecipientGroupLine& l) { return l.lot; };
  const auto weight = [](const CYarnRecipientGroupLine& l) { return l.weight.ToCString(); };
  const auto supplier = [](const CYarnRecipientGroupLine& l) { return l.supplier; };
  const auto chengfen = [](const CYarnRecipientGroupLine& l) { return l.chengfen; };
  const auto shazhi = [](const CYarnRecipientGroupLine& l) { return l.shazhi; };
  for (const auto& [key, lines] : groups) {
    Decimal total(0, Decimal::kWeightPlaces);
    CString dates;
    for (const auto& line : lines) {
      total = total.Plus(line.weight);
      // Each date gets a line break, the last one too, so this column is not trimmed as the
      // LineList columns are.
      dates += line.date + u"\n";
    }
    writer.Row("明细");
    writer.Column(u"加工单号", key.Order());
    writer.Column(u"员工姓名", key.Worker());
    writer.Column(u"色号", key.ColourNumber());
    writer.Column(u"颜色", key.Colour());
    writer.Column(u"缸号", LineList(lines, lot));
    writer.Column(u"重量", total.ToCString());
    writer.Column(u"重量详情", LineList(lines, weight));
    writer.Column(u"操作时间", dates);
    writer.Column(u"操作人", key.Maker());
    writer.Column(u"操作类型", key.Type());
    writer.Column(u"备注", key.Memo());
    writer.Column(u"供应商", LineList(lines, supplier));
    writer.Column(u"成份", LineList(lines, chengfen));
    writer.Column(u"纱支", LineList(lines, shazhi));
    writer.Column(u"厂家合并", MergedText(lines, supplier));
    writer.Column(u"成份合并", MergedText(lines, chengfen));
    writer.Column(u"纱支合并", MergedText(lines, shazhi));
    const auto style = sources.styleOfOrder.find(key.Order());
    writer.Column(u"款号", style == sources.styleOfOrder.end() ? CString() : style->second);
    // The need is asked for once per group, so groups that differ only in worker or memo each
    // print the figures of the same order and colour number.
    const auto need = sources.needOf ? sources.needOf(key.Order(), key.ColourNumber()) : std::nullopt;
    if (need) {
      const Decimal required = Decimal::FromDouble(need->required, Decimal::kWeightPlaces);
      const Decimal issued = Decimal::FromDouble(need->issued, Decimal::kWeightPlaces);
      writer.Column(u"需求量", required.ToCString());
      writer.Column(u"累计领用量", issued.ToCString());
      // Negative when more was issued than required: 12.5 needed and 15 issued give -2.5.
      writer.Column(u"差值", Decimal(required.Units() - issued.Units(), Decimal::kWeightPlaces).ToCString());
    } else {
      writer.Column(u"需求量", CString());
      writer.Column(u"累计领用量", CString());
      writer.Column(u"差值", Fixed4(0.0));
    }
    for (int n = 1; n <= 10; ++n) {
      CString name;
      name.Format(u"自定义字段%02d", n);
      writer.Column(name, key.UserField(n));
    }
    // These columns appear only in rows whose colour has the fields, so detail rows can differ in
    // their columns.
    if (const auto fields =
            sources.colourFieldsOf ? sources.colourFieldsOf(key.ColourNumber(), key.Colour()) : std::nullopt) {
      for (int n = 0; n < 3; ++n) {
        CString name;
        name.Format(u"色号自定义字段%02d", n + 1);
        writer.Column(name, (*fields)[static_cast<size_t>(n)]);
      }
    }
  }
  // Written once after the groups, and also when there are none.
  writer.Row("本厂信息表");
  writer.Column(u"当前时间", sources.now);
  writer.Column(u"联系电话", sources.phone);
  return writer.Text();
}
