/*
 * Groups stock document lines for a bill or a search result, and turns a search panel's query into
 * a JSON request body. Both merges walk the source once, use a map only to find the group already
 * begun for a key, and append copies to the output list, so the result follows first appearance
 * and not key order. The map's pointers refer to records the list holds, so they serve only within
 * the call. The kind lookups read fixed tables and fall back to the first row.
 */
#include "SFMgnDocumentRules.h"

#include <map>
#include <memory>
#include <tuple>

#include "DBListBody.h"
#include "Decimal.h"

void MergeBillLines(const CDBSFMgnRecordsList& lines, CDBSFMgnRecordsList& groups) {
  // The output is emptied before the source is read, so the two arguments must be different lists.
  groups.DeleteAll();
  std::map<std::pair<CString, CString>, CDBSFMgnRecordsData*> byKey;
  for (POSITION pos = lines.GetHeadPosition(); pos != nullptr;) {
    const auto* line = dynamic_cast<const CDBSFMgnRecordsData*>(lines.GetNext(pos));
    if (!line) continue;
    // An existing entry is left as it is, and fresh tells whether this line begins a group. Size
    // is not in the key, so all sizes of one order and colour share a record.
    auto [at, fresh] = byKey.try_emplace({line->cCode, line->cMainClrName}, nullptr);
    if (fresh) {
      auto copy = std::make_unique<CDBSFMgnRecordsData>();
      copy->Copy(*line);
      // The first line is added below like the others, so whatever its copy carried in these maps
      // has to go first or it would stay mixed into the totals.
      copy->mapChiMaJianshu.clear();
      copy->mapChiMaWeight.clear();
      copy->mapChiMaAmount.clear();
      at->second = copy.get();
      groups.AddTail(copy.release());
    }
    CDBSFMgnRecordsData& group = *at->second;
    group.mapChiMaJianshu[line->cChiMa] += line->nJianshu;
    double& weight = group.mapChiMaWeight[line->cChiMa];
    // A size seen for the first time starts at 0. Adding through decimals keeps binary residue
    // out: 0.1 and 0.2 give 0.3, not 0.30000000000000004.
    weight = Decimal::FromDouble(weight, Decimal::kWeightPlaces)
                 .Plus(Decimal::FromDouble(line->fWeight, Decimal::kWeightPlaces))
                 .ToDouble();
  }
}

void MergeSearchLines(const CDBSFMgnRecordsList& lines, CDBSFMgnRecordsList& kept) {
  kept.DeleteAll();
  using Key = std::tuple<CString, CString, CString, CString, CString, CString>;
  struct Sums {
    CDBSFMgnRecordsData* line;
    Decimal price, weight;
  };
  std::map<Key, Sums> byKey;
  for (POSITION pos = lines.GetHeadPosition(); pos != nullptr;) {
    const auto* line = dynamic_cast<const CDBSFMgnRecordsData*>(lines.GetNext(pos));
    if (!line) continue;
    const Decimal price = Decimal::FromDouble(line->fPrice, Decimal::kMoneyPlaces);
    const Decimal weight = Decimal::FromDouble(line->fWeight, Decimal::kWeightPlaces);
    // The sums start with this line's own price and weight, which is why the fresh branch adds
    // nothing.
    auto [at, fresh] = byKey.try_emplace(Key{line->cKuanhao, line->cMainClrName, line->cMainClrInfo,
                                             line->cMatchClrName, line->cMatchClrInfo, line->cChiMa},
                                         Sums{nullptr, price, weight});
    if (fresh) {
      auto copy = std::make_unique<CDBSFMgnRecordsData>();
      copy->Copy(*line);
      at->second.line = copy.get();
      kept.AddTail(copy.release());
      // The copy already holds this line's pieces, so falling through would count them twice.
      continue;
    }
    Sums& sums = at->second;
    sums.line->nJianshu += line->nJianshu;
    sums.price = sums.price.Plus(price);
    sums.weight = sums.weight.Plus(weight);
    // The record is brought up to date after each merged line, so no final pass is needed. A group
    // of one line keeps its copied values untouched.
    sums.line->fPrice = sums.price.ToDouble();
    sums.line->fWeight = sums.weight.ToDouble();
  }
}

CString SFMgnBillTemplate(int pageKind) {
  static const char16_t* const kTemplates[] = {u"\\Rpts\\出入库管理\\入库单.repx", u"\\Rpts\\出入库管理\\出库单.repx",
                                               u"\\Rpts\\收发货管理\\发货单.repx", u"\\Rpts\\收发货管理\\退货单.repx"};
  // A kind outside 0 to 3 takes the stock-in bill, so the index stays within the array.
  return kTemplates[pageKind >= 0 && pageKind < 4 ? pageKind : 0];
}

const SFMgnSearchKind& SFMgnSearchKindOf(int kind) {
  static const SFMgnSearchKind kKinds[] = {
      {0, 212, u"入库查询", u"RK", u"入库", tablekey::XML_TABLE_RKMGN, 2, tablekey::SFMNG_SEARCH_LEFT_2,
       u"\\Rpts\\出入库管理\\入库单.repx"},
      {1, 213, u"出库查询", u"CK", u"出库", tablekey::XML_TABLE_CKMGN, 3, tablekey::SFMNG_SEARCH_LEFT_2,
       u"\\Rpts\\出入库管理\\出库单.repx"},
      {3, 206, u"发货查询", u"FH", u"发货", tablekey::XML_TABLE_FHMGN, 4, tablekey::SFMNG_SEARCH_LEFT,
       u"\\Rpts\\收发货管理\\"},
      {4, 229, u"退货查询", u"TH", u"退货", tablekey::XML_TABLE_THMGN, 5, tablekey::SFMNG_SEARCH_LEFT_2,
       u"\\Rpts\\收发货管理\\退货单.repx"},
  };
  // The kind numbers skip 2, so they can't index the table: kind 3 is its third row.
  for (const SFMgnSearchKind& row : kKinds)
    if (row.kind == kind) return row;
  return kKinds[0];
}

CString SFMgnSearchTypeLabel(const CString& type) {
  for (const char16_t* code : {u"RK", u"CK", u"FH", u"TH"})
    if (type.Find(code) >= 0) return SFMgnTypeLabel(code);
  return CString();
}

CString SFMgnSearchBody(const CGridListQuery& query, bool documents) {
  static const struct {
    const char16_t* word;
    const char16_t* code;
  } kTypeWords[] = {{u"发货", u"FH"}, {u"退货", u"TH"}, {u"出库", u"CK"}, {u"入库", u"RK"}};
  CDBListRequestBody body;
  for (const auto& [field, filter] : query.filters) {
    const CString& text = filter.second;
    if (text.IsEmpty()) continue;
    // Only the document panel translates this column; elsewhere it goes on to the search type
    // branches below.
    if (documents && field == u"bIsCheck") {
      if (text == u"未审核") body.AddFuzzy(field, u"0");
      if (text == u"已审核") body.AddFuzzy(field, u"1");
    } else if (field == u"cType") {
      for (const auto& entry : kTypeWords)
        if (text == entry.word) body.AddFuzzy(field, entry.code);
    } else if (filter.first == 1) {
      body.AddExact(field, text);
    } else if (filter.first == 0) {
      body.AddFuzzy(field, text);
    }
  }
  // This copy leaves the filters out because the loop has already written them in translated form.
  CGridListQuery rest;
  rest.sort = query.sort;
  rest.sumTypes = query.sumTypes;
  rest.AddTo(body);
  return body.ToJson();
}
