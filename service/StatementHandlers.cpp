// The partners' statements, reckoned from the records: a yarn customer's opening arrears, sales
// and payments over a date range; a supplier's colour numbers and their orders, yarn and
// accessory stock-ins, opening arrears and what was paid to it. Money in whole cents, weights in
// whole 0.0001 kg, so the sums are exact.
#include <rapidjson/document.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AccessoryLedger.h"
#include "Envelope.h"
#include "ListQuery.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "StatementFigures.h"
#include "Text.h"

namespace loomserve {

namespace {

// Both ends are cut to ten characters so that they compare as text with the days of the records.
// With `endExcluded` an end of 2024-02-01 takes days up to 2024-01-31.
DayRange RangeOf(Context& c, bool endExcluded = false) {
  return {DayOfDate(ParamText(c, "cDateStart")), DayOfDate(ParamText(c, "cDateEnd")), endExcluded};
}

// Money is in cents and weight in units of 0.0001 kg; division happens only when the JSON is
// written.
struct CustomerLine {
  std::string code, name;
  long long opening = 0, weight = 0, amount = 0, paid = 0;
  // An opening of 10000, sales of 5000 and payments of 3000 give 12000 cents, that is 120.00.
  long long Payable() const { return opening + amount - paid; }
};

// One line per customer of the list, in its order: the sales and the incomes summed by SQLite per
// customer and day, through the indexes of the customer (incomes) and the movement type (yarn).
std::vector<CustomerLine> CustomerLines(Context& c, const std::vector<Row>& customers, const DayRange& range) {
  // Maps a code to its position in `lines`; a position stays valid while the vector grows, a
  // pointer would not.
  std::map<std::string, size_t> at;
  std::vector<CustomerLine> lines;
  for (const Row& row : customers) {
    CustomerLine line;
    line.code = row.Text("cMaterialCusCode");
    line.name = row.Text("cMaterialCusName");
    line.opening = ToCents(row.Real("fOpeningArrears"));
    // emplace keeps the first position of a repeated code, so its movements are added to one line
    // and not counted twice in the totals.
    at.emplace(line.code, lines.size());
    lines.push_back(std::move(line));
  }
  // The sales query reads every customer of the factory, so rows whose code is not in the list are
  // dropped here.
  const auto each = [&](const std::string& code, auto apply) {
    const auto found = at.find(code);
    if (found != at.end()) apply(lines[found->second]);
  };
  // Each record is rounded to whole units before it is summed, which keeps the sums exact. The day
  // is trimmed and cut as DayOfDate does it, so "2024-01-05 08:00" and "2024-01-05" fall into one
  // group.
  auto sales = c.db.Prepare(
      "SELECT " + DocMember("cCkFactory") + ", substr(trim(" + DocMember("dDate") + "), 1, 10), " + "SUM(CAST(ROUND(" +
      DocMember("fWeight") + " * 10000) AS INTEGER)), " + DocCentsSum("fAmount") + ", " + DocCentsSum("fPaidMoney") +
      " FROM f_yarn_inout WHERE ucode = ?1 AND " + DocMember("cType") + " = '销售' GROUP BY 1, 2");
  sales.Bind(1, c.factory);
  while (sales.Step())
    each(sales.Text(0), [&](CustomerLine& line) {
      const std::string day = sales.Text(1);
      // Sales before the range go into the opening arrears, less what was paid on them; those
      // after it count nowhere. With no start nothing is before the range, and with a start a sale
      // whose day is empty sorts before it and lands in the opening.
      if (range.Before(day)) {
        line.opening += sales.Int(3) - sales.Int(4);
      } else if (range.Holds(day)) {
        line.weight += sales.Int(2);
        line.amount += sales.Int(3);
        line.paid += sales.Int(4);
      }
    });
  // The map's keys are distinct, so no code falls into two parts of the IN list, where its incomes
  // would be added twice.
  std::vector<std::string> codes;
  for (const auto& [code, index] : at) codes.push_back(code);
  // The coalesce matters: a record without bDeleted yields NULL, and NULL != 1 is not true, so its
  // payment would be left out.
  ForEachRowOf(c,
               "SELECT " + DocMember("cCusCode") + ", substr(trim(" + DocMember("dPayDate") + "), 1, 10), " +
                   DocCentsSum("fMoney") + " FROM f_income WHERE ucode = ? AND " + DocMember("nType") + " = 0 AND " +
                   DocMember("nCusType") + " = 3 AND coalesce(" + DocMember("bDeleted") + ", 0) != 1",
               DocMember("cCusCode"), codes, " GROUP BY 1, 2", [&](auto& incomes) {
                 each(incomes.Text(0), [&](CustomerLine& line) {
                   const std::string day = incomes.Text(1);
                   // A payment either lowers the opening or raises the paid sum, and both lower
                   // Payable alike. With a start of 2024-02-01, 100.00 paid on 2024-01-20 takes
                   // 10000 off the opening; paid on 2024-02-03 it adds 10000 to `paid`.
                   if (range.Before(day))
                     line.opening -= incomes.Int(2);
                   else if (range.Holds(day))
                     line.paid += incomes.Int(2);
                 });
               });
  return lines;
}

// The customers the list body's fuzzymatchMap and exactMatchMap keep (their own fields only).
std::vector<Row> Customers(Context& c, Stores& stores) {
  RecordStore& store = stores.Of("material_cus");
  RecordQuery q;
  const auto& json = c.Json(true);
  // A body that is no object sets no filter, so every customer is listed.
  if (json.IsObject()) {
    // The filtered maps are rebuilt in a document of their own, which leaves the request's body
    // untouched.
    rapidjson::Document kept(rapidjson::kObjectType);
    auto& alloc = kept.GetAllocator();
    for (const char* map : {"fuzzymatchMap", "exactMatchMap"}) {
      const auto m = json.FindMember(map);
      if (m == json.MemberEnd() || !m->value.IsObject()) continue;
      rapidjson::Value part(rapidjson::kObjectType);
      for (const auto& entry : m->value.GetObject())
        if (store.GetFamily().Find(entry.name.GetString()) != nullptr)
          part.AddMember(rapidjson::Value(entry.name, alloc), rapidjson::Value(entry.value, alloc), alloc);
      // AddMember moves `part` without copying it, which is valid because its entries were made
      // with the same allocator.
      kept.AddMember(rapidjson::Value(map, alloc), part, alloc);
    }
    ReadListBody(kept, store.GetFamily(), q);
  }
  // CustomerStatements cuts its pages by position in this list, so the order must be the same from
  // one request to the next.
  q.sortField = store.GetFamily().Find("cMaterialCusCode");
  return Stores::Parse(store.Select(q));
}

// A statement line as JSON; the totals go without the code and name.
rapidjson::Value LineJson(const CustomerLine& line, bool named, rapidjson::Document::AllocatorType& a) {
  // Cents and weight units turn into decimals only here: a weight of 12345 goes out as 1.2345.
  rapidjson::Value item(rapidjson::kObjectType);
  if (named) {
    AddText(item, "cMaterialCusCode", line.code, a);
    AddText(item, "cMaterialCusName", line.name, a);
  }
  AddMoney(item, "fOpeningArrears", line.opening, a);
  item.AddMember("fYarnTotalWeight", static_cast<double>(line.weight) / 10000.0, a);
  AddMoney(item, "fYarnTotalAmount", line.amount, a);
  AddMoney(item, "fPaidMoney", line.paid, a);
  AddMoney(item, "fPayable", line.Payable(), a);
  return item;
}

// GET cCusCode, cDateStart, cDateEnd: the customer's payable over the range.
Reply CustomerReceivables(Context& c) {
  const std::string code = NeedParam(c, "cCusCode");
  Stores stores = StoresOf(c);
  const auto customers = stores.Rows("material_cus", {{"cMaterialCusCode", code}});
  // Refusing an unknown code also ensures that `lines` below has a first element.
  if (customers.empty()) throw RequestError("原料客户不存在: " + code, kCodeRefused);
  // The end day counts here, unlike in CustomerStatements.
  const auto lines = CustomerLines(c, customers, RangeOf(c));
  rapidjson::Document data;
  data.SetDouble(static_cast<double>(lines.front().Payable()) / 100.0);
  return MakeSuccess(&data);
}

// GET cDateStart, cDateEnd (+ list body): the number of statement lines.
Reply CustomerStatementCount(Context& c) {
  Stores stores = StoresOf(c);
  // The dates do not change the number, since a customer without movements still gets a line;
  // counting the same list keeps it in step with the pages.
  return MakeSuccessRaw(IntText(static_cast<long long>(Customers(c, stores).size())));
}

// GET cDateStart, cDateEnd, nPage (from 1), nSize (+ list body): a page of lines, data2 the totals
// of every line.
Reply CustomerStatements(Context& c) {
  Stores stores = StoresOf(c);
  // Every line is reckoned, whatever page is asked, because the totals need them all.
  const auto lines = CustomerLines(c, Customers(c, stores), RangeOf(c, true));
  RecordQuery paging;
  if (!ParamText(c, "nPage").empty() || !ParamText(c, "nSize").empty())
    ReadPaging(c.Param("nPage"), c.Param("nSize"), paging);
  rapidjson::Document data(rapidjson::kArrayType);
  auto& a = data.GetAllocator();
  CustomerLine total;
  for (size_t i = 0; i < lines.size(); ++i) {
    const CustomerLine& line = lines[i];
    // The totals are added before the page test below, so lines outside the page count too.
    total.opening += line.opening;
    total.weight += line.weight;
    total.amount += line.amount;
    total.paid += line.paid;
    const auto index = static_cast<long long>(i);
    // With an offset of 20 and a limit of 20 the lines at positions 20 to 39 go out; without a
    // limit, everything from the offset on.
    if (index < paging.offset || (paging.limit && index >= paging.offset + *paging.limit)) continue;
    data.PushBack(LineJson(line, true, a), a);
  }
  rapidjson::Document data2(rapidjson::kArrayType);
  // Payable of the summed line equals the sum of the single payables, as it only adds and
  // subtracts the summed fields.
  data2.PushBack(LineJson(total, false, data2.GetAllocator()), data2.GetAllocator());
  return MakeSuccess(&data, &data2);
}

// GET cSupplierCode (empty: every supplier): one line per supplier.
Reply SupplierStatements(Context& c) {
  const std::string code = Trim(ParamText(c, "cSupplierCode"));
  Stores stores = StoresOf(c);
  std::vector<std::pair<const char*, std::string>> filter;
  // With no code the filter stays empty and no supplier is left out.
  if (!code.empty()) filter.emplace_back("cSupplierCode", code);
  rapidjson::Document data(rapidjson::kArrayType);
  auto& a = data.GetAllocator();
  for (const Row& supplier : stores.Rows("supplier", filter, "cSupplierCode")) {
    const std::string own = supplier.Text("cSupplierCode");
    // A colour name held by several records counts once; otherwise the order weights looked up by
    // that name would be added again for each.
    std::set<std::string> colours;
    for (const Row& colour : stores.Rows("color", {{"cYarnFactory", own}})) colours.insert(colour.Text("cColorName"));
    // An order with several of the supplier's colours counts once, while the weight of each of its
    // rows is added.
    std::set<long long> orders;
    long long orderWeight = 0;
    for (const std::string& colour : colours)
      for (const Row& w : stores.Rows("order_weight", {{"cSehao", colour}})) {
        orders.insert(w.Int("nOrderId"));
        orderWeight += ToWeightUnits(w.Real("fWeight"));
      }
    // Yarn, accessories and payments are summed over the whole record, as this statement takes no
    // date range.
    long long yarn = 0;
    for (const Row& in : stores.Rows("yarn_inout", {{"cType", "入库"}, {"cYarnFactory", own}}))
      yarn += YarnMoveCents(in);
    long long accessories = 0;
    for (const Row& in : stores.Rows(kAccessoryMove, {{"cSupplier", own}, {"nType", "0"}}))
      accessories += ToCents(in.Real("fPrice"));
    // Deleted payments are passed over in the loop, not by the filter.
    long long paid = 0;
    for (const Row& pay : stores.Rows("income", {{"nType", "1"}, {"nCusType", "2"}, {"cCusCode", own}}))
      if (pay.Int("bDeleted") != 1) paid += ToCents(pay.Real("fMoney"));
    rapidjson::Value item(rapidjson::kObjectType);
    AddText(item, "cType", supplier.Text("cType"), a);
    AddText(item, "cSupplierCode", own, a);
    AddText(item, "cSupplierName", supplier.Text("cSupplierName"), a);
    item.AddMember("nColorTotalNum", static_cast<int64_t>(colours.size()), a);
    // Carries the number of distinct orders, not of colours.
    item.AddMember("nColorWeavNum", static_cast<int64_t>(orders.size()), a);
    // The yarn total goes out under two names, and so does the accessory total below; a change to
    // one must keep its twin equal.
    AddMoney(item, "fYarnTotalAmount", yarn, a);
    AddMoney(item, "fYarnAmount", yarn, a);
    AddMoney(item, "fFuLiaoTotalAmount", accessories, a);
    AddMoney(item, "fFuLiaoAmount", accessories, a);
    AddMoney(item, "fBeginArrears", ToCents(supplier.Real("fOpeningArrears")), a);
    item.AddMember("fWeavTotalColorWeight", static_cast<double>(orderWeight) / 10000.0, a);
    AddMoney(item, "fPay", paid, a);
    data.PushBack(item, a);
  }
  return MakeSuccess(&data);
}

}  // namespace

// The handlers above are local to this file, so this table is the way the rest of the program
// reaches them, by these names.
void RegisterStatementHandlers(CustomHandlers& handlers) {
  handlers["customerReceivables"] = {CustomerReceivables, false};
  handlers["customerStatementCount"] = {CustomerStatementCount, false};
  handlers["customerStatements"] = {CustomerStatements, false};
  handlers["supplierStatements"] = {SupplierStatements, false};
}

}  // namespace loomserve
