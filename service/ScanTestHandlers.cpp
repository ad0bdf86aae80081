// Test routes of the scanning pages: orders of a given number of tickets (each ticket ten
// pieces, sizes S, M, L in turn, one colour group), their labels with one reprinted, and on
// request every ticket sent (or received) at a process to a worker; and for the record search
// orders whose tickets went through a chain of processes, sent and received back by workers
// over a span of days.
#include "OrderHandlers.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "Text.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace loomserve {

namespace {

// This constructor copies the characters into alloc, so a temporary such as the result of
// NowText() may be passed in and dropped afterwards.
rapidjson::Value Text(const std::string& value, rapidjson::Document::AllocatorType& alloc) {
  return rapidjson::Value(value.c_str(), alloc);
}

// Returns the prefix or refuses the request. The limit of eight characters also keeps the numbers
// made by OrderNumber well inside their buffer.
std::string NeedPrefix(Context& c) {
  const std::string prefix = ParamText(c, "prefix");
  if (prefix.empty() || prefix.size() > 8 ||
      prefix.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") != std::string::npos)
    throw RequestError("prefix 应为 1 到 8 个大写字母或数字");
  return prefix;
}

// Both handlers call this twice for each order, once to seed it and once to look it up again, so
// the two uses must give the same text. The number is padded to two digits and grows beyond that:
// prefix AB gives AB07 for 7 and AB100 for 100.
std::string OrderNumber(const std::string& prefix, long long n) {
  char number[32];
  std::snprintf(number, sizeof number, "%s%02lld", prefix.c_str(), n);
  return number;
}

// The seed of an audited order of ten-piece tickets (sizes S, M, L in turn, one colour group)
// with the chain's links [name, price, date].
rapidjson::Value TicketOrder(const std::string& number, const std::string& style, long long perOrder,
                             rapidjson::Value chain, rapidjson::Document::AllocatorType& alloc) {
  // These are literals that live as long as the program, which is why StringRef below may point at
  // them without a copy.
  const char* sizes[] = {"S", "M", "L"};
  rapidjson::Value rd(rapidjson::kObjectType);
  rd.AddMember("cWeaveOrder", Text(number, alloc), alloc);
  rd.AddMember("cKuanhao", Text(style, alloc), alloc);
  rd.AddMember("cCusCode", "KH001", alloc);
  rd.AddMember("cCusName", "杭州丝路服饰", alloc);
  // The casts to int64_t pick one rapidjson constructor; a plain long long is ambiguous where
  // int64_t is another type, such as long.
  rd.AddMember("nTotalQuantity", static_cast<int64_t>(perOrder * 10), alloc);
  rd.AddMember("nQuantityPerPack", 10, alloc);
  rd.AddMember("isChecked", 1, alloc);
  rd.AddMember("fPerWeight", 0.3, alloc);
  rapidjson::Value details(rapidjson::kArrayType);
  for (int s = 0; s < 3; ++s) {
    // The remainder of the division goes to the first sizes, so the three counts add up to
    // perOrder: 200 tickets become 67, 67 and 66.
    const long long tickets = perOrder / 3 + (s < perOrder % 3 ? 1 : 0);
    // With one or two tickets the later sizes get nothing, and a detail row of quantity 0 is left
    // out.
    if (tickets == 0) continue;
    rapidjson::Value cell(rapidjson::kObjectType);
    cell.AddMember("nRowNo", 1, alloc);
    cell.AddMember("nQuantity", static_cast<int64_t>(tickets * 10), alloc);
    cell.AddMember("cMainClrName", "C01", alloc);
    cell.AddMember("cMainClrInfo", "藏青", alloc);
    cell.AddMember("cMatchClrName", "C02", alloc);
    cell.AddMember("cMatchClrInfo", "米白", alloc);
    cell.AddMember("cChiMa", rapidjson::StringRef(sizes[s]), alloc);
    // PushBack moves the cell and leaves it null, so each size builds a new one.
    details.PushBack(cell, alloc);
  }
  rapidjson::Value order(rapidjson::kObjectType);
  // AddMember moves its value too: rd, details and chain are empty from here on, so they must be
  // complete by now.
  order.AddMember("rd", rd, alloc);
  order.AddMember("details", details, alloc);
  order.AddMember("chain", chain, alloc);
  order.AddMember("tickets", true, alloc);
  return order;
}

Reply SeedScanOrders(Context& c) {
  const std::string prefix = NeedPrefix(c);
  const long long count = NeedParamInt(c, "orders");
  const long long perOrder = NeedParamInt(c, "tickets");
  if (count < 1 || count > 100 || perOrder < 1 || perOrder > 200) throw RequestError("orders 1-100, tickets 1-200");
  const std::string process = ParamText(c, "process");
  const std::string worker = ParamText(c, "worker");
  const std::string typeText = ParamText(c, "type");
  // A missing type means 0 (sent). Text that is no number becomes -1, so the check below refuses
  // it like any other wrong value.
  const long long type = typeText.empty() ? 0 : ParseInteger(typeText).value_or(-1);
  if (type != 0 && type != 1) throw RequestError("type 应为 0 或 1");
  // The values made by TicketOrder are moved into this document, so they have to be built with its
  // allocator.
  rapidjson::Document orders(rapidjson::kArrayType);
  auto& alloc = orders.GetAllocator();
  for (long long n = 1; n <= count; ++n) {
    const std::string number = OrderNumber(prefix, n);
    // The chain is moved away with its order, so it is made anew in each round.
    rapidjson::Value chain(rapidjson::kArrayType);
    const struct {
      const char* name;
      double price;
      const char* date;
    } steps[] = {{"横机", 3.5, "2026-03-01"}, {"套口", 1.25, "2026-03-10"}, {"整烫", 0.8, "2026-03-20"}};
    for (const auto& step : steps) {
      rapidjson::Value link(rapidjson::kArrayType);
      link.PushBack(rapidjson::StringRef(step.name), alloc)
          .PushBack(step.price, alloc)
          .PushBack(rapidjson::StringRef(step.date), alloc);
      chain.PushBack(link, alloc);
    }
    orders.PushBack(TicketOrder(number, "K-" + number, perOrder, std::move(chain), alloc), alloc);
  }
  SeedOrders(c.db, c.service.Routes(), c.factory, orders, c.session ? c.session->loginId : "");

  Stores stores = StoresOf(c);
  long long sent = 0;
  for (long long n = 1; n <= count; ++n) {
    // The order is read back from the store because the records below need its id and its tickets,
    // which the seed values do not hold.
    const auto found = stores.Rows("order", {{"cWeaveOrder", OrderNumber(prefix, n)}});
    if (found.empty()) continue;
    const Row& order = found.front();
    auto tickets = stores.Rows("barcode", {{"nOrderId", IntText(order.id)}});
    // The last label of the order's first ticket is a reprint.
    if (!tickets.empty()) {
      auto labels = stores.Rows("label", {{"cBarCode", tickets.front().Text("cBarCode")}});
      if (!labels.empty()) {
        rapidjson::Document change(rapidjson::kObjectType);
        change.AddMember("bd", 1, change.GetAllocator());
        // An id other than 0 changes that existing label, while the 0 passed for the records below
        // makes a new one. The change names just the one field.
        StoreRecord(stores.Of("label"), change, c.factory, labels.back().id);
      }
    }
    // Without a process the request ends with the reprinted labels, and the reply is 0.
    if (process.empty()) continue;
    const auto processes = stores.Rows("process", {{"cName", process}});
    if (processes.empty()) throw RequestError("工序不存在: " + process, kCodeRefused);
    for (const auto& ticket : tickets) {
      rapidjson::Document record(rapidjson::kObjectType);
      auto& a = record.GetAllocator();
      // The field names are literals and are only pointed at, while the ticket's values are copied
      // into the record's own allocator.
      for (const char* field :
           {"cBarCode", "cChiMa", "cMainClrName", "cMainClrInfo", "cMatchClrName", "cMatchClrInfo", "cWeaveOrder"})
        record.AddMember(rapidjson::StringRef(field), Text(ticket.Text(field), a), a);
      record.AddMember("nSeZu", static_cast<int64_t>(ticket.Int("nSeZu")), a);
      // The ticket is handed over whole: the record takes the full quantity of the ticket.
      record.AddMember("nReceiptNum", static_cast<int64_t>(ticket.Int("nQuantity")), a);
      record.AddMember("nProcessID", static_cast<int64_t>(processes.front().id), a);
      record.AddMember("cProName", Text(process, a), a);
      record.AddMember("nRecordType", static_cast<int64_t>(type), a);
      record.AddMember("cUserID", Text(worker, a), a);
      record.AddMember("nOrderId", static_cast<int64_t>(order.id), a);
      record.AddMember("cOperatype", "按条码", a);
      record.AddMember("dRecordTime", Text(NowText(), a), a);
      StoreRecord(stores.Of("trans_record"), record, c.factory, 0);
      ++sent;
    }
  }
  return MakeSuccessRaw(IntText(sent));
}

// Splits at commas, trims each item and drops the empty ones, so "a, ,b," gives a and b. The order
// is kept and so are repeated names; an empty text gives an empty list.
std::vector<std::string> HistoryNames(const std::string& text) {
  std::vector<std::string> items;
  std::size_t from = 0;
  // After a trailing comma from equals the size, which substr still accepts and which yields an
  // empty item; the search then finds no comma and the loop ends.
  while (from <= text.size()) {
    const std::size_t comma = text.find(',', from);
    const std::string item = Trim(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (!item.empty()) items.push_back(item);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return items;
}

// "YYYY-MM-DD" plus days.
std::string HistoryDay(const std::string& first, long long days) {
  // The day is simply added to the day of the month and mktime carries it over: 2026-02-27 plus 2
  // is first February 29 and then 2026-03-01.
  std::tm day{};
  if (std::sscanf(first.c_str(), "%d-%d-%d", &day.tm_year, &day.tm_mon, &day.tm_mday) != 3)
    throw RequestError("from 应为 YYYY-MM-DD");
  // std::tm counts years from 1900 and months from 0.
  day.tm_year -= 1900;
  day.tm_mon -= 1;
  day.tm_mday += static_cast<int>(days);
  // Starting at noon, an hour's shift for daylight saving cannot move the result to another date.
  day.tm_hour = 12;
  // Called for its effect of bringing the fields of day into range; the returned time is not
  // needed.
  std::mktime(&day);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &day);
  return text;
}

// Orders "<prefix>01".. with `tickets` ten-piece tickets each and the chain of `processes`;
// every ticket is sent at each process in chain order and received back there, except that the
// last `open` tickets of each order stay out at the last process. Workers take the tickets in
// turn; ticket k (over all orders) is sent and received on day k mod `days` after `from`. The number of records made.
Reply SeedTransHistory(Context& c) {
  const std::string prefix = NeedPrefix(c);
  const long long count = NeedParamInt(c, "orders");
  const long long perOrder = NeedParamInt(c, "tickets");
  // By default no ticket stays out, and all records fall on the first day.
  const long long open = ParamInt(c, "open").value_or(0);
  const long long days = ParamInt(c, "days").value_or(1);
  const std::string from = ParamText(c, "from").empty() ? std::string("2026-03-01") : ParamText(c, "from");
  const auto processes = HistoryNames(ParamText(c, "processes"));
  const auto workers = HistoryNames(ParamText(c, "workers"));
  // With open no larger than perOrder, an order with all its tickets has at least as many as are
  // to stay out.
  if (count < 1 || count > 500 || perOrder < 1 || perOrder > 200 || open < 0 || open > perOrder || days < 1 ||
      days > 3660)
    throw RequestError("orders 1-500, tickets 1-200, open 0-tickets, days 1-3660");
  if (processes.empty() || workers.empty()) throw RequestError("缺少 processes 或 workers");
  // The result is dropped: the call refuses a malformed from before anything is written.
  HistoryDay(from, 0);
  const long long idBase = ParamInt(c, "idBase").value_or(0);
  if (idBase < 0) throw RequestError("idBase 不能小于0");
  Stores stores = StoresOf(c);
  // This comes before the first record is stored, so that it bears on all records made below. An
  // idBase of 0 leaves the numbering as it is.
  if (idBase > 0) stores.Of("trans_record").RaiseNextId(idBase);
  // Holds one row for each name, in the order given, so an index into it is also the place in the
  // chain.
  std::vector<Row> processRows;
  for (const auto& name : processes) {
    auto found = stores.Rows("process", {{"cName", name}});
    if (found.empty()) throw RequestError("工序不存在: " + name, kCodeRefused);
    processRows.push_back(std::move(found.front()));
  }
  // Workers, like the processes above, are looked up before the orders are seeded, so an unknown
  // name is refused with no order made.
  for (const auto& worker : workers)
    if (stores.Rows("user", {{"cUserID", worker}}).empty()) throw RequestError("员工不存在: " + worker, kCodeRefused);
  rapidjson::Document orders(rapidjson::kArrayType);
  auto& alloc = orders.GetAllocator();
  for (long long n = 1; n <= count; ++n) {
    rapidjson::Value chain(rapidjson::kArrayType);
    // Each link takes the price of the process's own row, the same that the records carry in
    // fUnitGongJia.
    for (const auto& process : processRows) {
      rapidjson::Value link(rapidjson::kArrayType);
      link.PushBack(Text(process.Text("cName"), alloc), alloc)
          .PushBack(process.Real("dPrice"), alloc)
          .PushBack(Text(from, alloc), alloc);
      chain.PushBack(link, alloc);
    }
    // The orders share three styles in turn: with prefix AB, orders 1 to 4 get K-AB1, K-AB2, K-AB3
    // and K-AB1.
    orders.PushBack(TicketOrder(OrderNumber(prefix, n), "K-" + prefix + std::to_string((n - 1) % 3 + 1), perOrder,
                                std::move(chain), alloc),
                    alloc);
  }
  const std::string maker = c.session ? c.session->loginId : "";
  SeedOrders(c.db, c.service.Routes(), c.factory, orders, maker);

  long long made = 0;
  for (long long n = 1; n <= count; ++n) {
    const auto found = stores.Rows("order", {{"cWeaveOrder", OrderNumber(prefix, n)}});
    if (found.empty()) continue;
    const Row& order = found.front();
    // Sorting by nbarIndex fixes which tickets are the last ones, and so which stay out, and which
    // worker gets which ticket.
    const auto tickets = stores.Rows("barcode", {{"nOrderId", IntText(order.id)}}, "nbarIndex");
    for (std::size_t t = 0; t < tickets.size(); ++t) {
      const Row& ticket = tickets[t];
      // The index starts at 0 in each order, so the first worker also starts each order. A ticket
      // keeps its worker through the whole chain.
      const std::string worker = workers[t % workers.size()];
      for (std::size_t p = 0; p < processRows.size(); ++p) {
        const bool last = p + 1 == processRows.size();
        for (long long type : {0LL, 1LL}) {
          // Leaves out the receipt alone; the sending has been stored in the round before. With 10
          // tickets and open 3, those at index 7, 8 and 9 stay out. The casts keep the subtraction
          // signed, so a larger open cannot wrap round.
          if (type == 1 && last && static_cast<long long>(t) >= static_cast<long long>(tickets.size()) - open) continue;
          rapidjson::Document record(rapidjson::kObjectType);
          auto& a = record.GetAllocator();
          for (const char* field :
               {"cBarCode", "cChiMa", "cMainClrName", "cMainClrInfo", "cMatchClrName", "cMatchClrInfo", "cWeaveOrder"})
            record.AddMember(rapidjson::StringRef(field), Text(ticket.Text(field), a), a);
          const long long pieces = ticket.Int("nQuantity");
          record.AddMember("nSeZu", static_cast<int64_t>(ticket.Int("nSeZu")), a);
          record.AddMember("nReceiptNum", static_cast<int64_t>(pieces), a);
          record.AddMember("fReceiptWeight", 0.3 * static_cast<double>(pieces), a);
          record.AddMember("fUnitWeightReal", 0.3, a);
          record.AddMember("fUnitGongJia", processRows[p].Real("dPrice"), a);
          record.AddMember("nProcessID", static_cast<int64_t>(processRows[p].id), a);
          record.AddMember("cProName", Text(processRows[p].Text("cName"), a), a);
          record.AddMember("nRecordType", static_cast<int64_t>(type), a);
          record.AddMember("cUserID", Text(worker, a), a);
          record.AddMember("nOrderId", static_cast<int64_t>(order.id), a);
          record.AddMember("nOperatype", 0, a);
          record.AddMember("cOperatype", "按条码", a);
          record.AddMember("cDeviceType", "PC", a);
          record.AddMember("cMaker", Text(maker, a), a);
          // Tickets are counted through all orders: with 20 per order, index 5 of the third order
          // is number 45 and, for 30 days, falls on day 15. The minute is the place in the chain,
          // so the third process has 08:02 and 17:02.
          const std::string time = HistoryDay(from, ((n - 1) * perOrder + static_cast<long long>(t)) % days) +
                                   (type == 0 ? " 08:" : " 17:") + (p < 10 ? "0" : "") + std::to_string(p % 60) + ":00";
          record.AddMember("dRecordTime", Text(time, a), a);
          StoreRecord(stores.Of("trans_record"), record, c.factory, 0);
          // At the last process this follows both the sending and the receipt, each time with the
          // record just stored.
          if (last) StockInAtLastProcess(stores, order, record);
          ++made;
        }
      }
      // The ticket itself is marked once, after its records, whether or not it came back.
      rapidjson::Document change(rapidjson::kObjectType);
      change.AddMember("bSent", 1, change.GetAllocator());
      StoreRecord(stores.Of("barcode"), change, c.factory, ticket.id);
    }
  }
  // For 2 orders of 10 tickets, 3 processes and open 3, each order gives 60 - 3 = 57 records and
  // the reply is 114.
  return MakeSuccessRaw(IntText(made));
}

}  // namespace

// The handlers are local to their unnamed namespace, so they are reached through the names entered
// here.
void RegisterScanTestHandlers(CustomHandlers& handlers) {
  handlers["testSeedScanOrders"] = {SeedScanOrders, true};
  handlers["testSeedTransHistory"] = {SeedTransHistory, true};
}

}  // namespace loomserve
