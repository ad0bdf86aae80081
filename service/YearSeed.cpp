// The test-only seed of a year of the factory's work, for the benchmarks and tests that need a
// factory's year: income and expense entries, orders with their cells and chains, and the
// send/receive records, tickets, yarn movements and rework registrations of those orders.
#include "YearSeed.h"

#include <algorithm>
#include <cstdio>

#include "Envelope.h"
#include "HomePeriods.h"
#include "QueryParams.h"
#include "RecordStore.h"
#include "TransGroups.h"

namespace loomserve {
namespace yearseed {

using homepage::DayText;
using homepage::Today;

namespace {

constexpr const char* kIncomeTypes[] = {"货款", "加工费",   "纱线销售", "余料销售", "订金",
                                        "退税", "租金收入", "利息",     "其他收入"};
constexpr const char* kExpenseTypes[] = {"工资", "原料款", "辅料款", "水电费", "房租", "运费", "设备维修", "税费"};
struct Counterpart {
  const char* code;
  const char* name;
  int kind;  // 0 customer, 1 staff, 2 supplier, 3 yarn customer
};
constexpr Counterpart kCounterparts[] = {{"KH001", "杭州丝路服饰", 0}, {"KH002", "嘉兴秀洲制衣", 0},
                                         {"KH003", "桐乡濮院毛衫", 0}, {"zhangsan", "张三", 1},
                                         {"lisi", "李四", 1},          {"GY001", "桐乡恒丰纱线", 2},
                                         {"GY002", "义乌华达辅料", 2}, {"YK001", "临平毛衫店", 3}};
constexpr const char* kPayKinds[] = {"银行转账", "现金", "微信", "支付宝"};
constexpr const char* kSeededFamilies[] = {"income",       "order",   "order_cell", "order_colour", "order_proset",
                                           "trans_record", "barcode", "yarn_move",  "rework"};

// The indexes RecordStore::EnsureTables made on the seeded families' tables.
void DropFamilyIndexes(Context& c) {
  std::vector<std::string> names;
  for (const char* family : kSeededFamilies) {
    auto stmt = c.db.Prepare(
        "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL AND tbl_name = ?1 AND "
        "substr(name, 1, length(?1) + 1) = ?1 || '_'");
    stmt.Bind(1, std::string("f_") + family);
    while (stmt.Step()) names.push_back(stmt.Text(0));
  }
  for (const std::string& name : names) c.db.Exec("DROP INDEX IF EXISTS \"" + name + "\"");
}

// The counts of the first year seed must be given (a request that names none seeds nothing); a
// count added since is 0 when absent, so that the older requests keep their meaning.
constexpr std::string_view kNamedCounts[] = {"incomes", "orders", "records", "tickets", "yarn", "rework"};

long long CountParam(Context& c, const char* name, long long most) {
  const bool named = std::find(std::begin(kNamedCounts), std::end(kNamedCounts), name) != std::end(kNamedCounts);
  const long long value = named || c.Param(name) ? NeedParamInt(c, name) : 0;
  if (value < 0 || value > most) throw RequestError(std::string(name) + " 应为 0 到 " + std::to_string(most));
  return value;
}

// A cell's tickets: its pieces in packs.
long long TicketsOfCell(long long quantity) { return (quantity + kPiecesPerTicket - 1) / kPiecesPerTicket; }

// One to four workers of the staff, none twice.
std::vector<const Named*> DrawCrew(YearSeed& year) {
  auto& random = year.crewRandom;
  const std::size_t size = std::min<std::size_t>(year.staff.size(), 1 + random() % 4);
  std::vector<const Named*> crew;
  while (crew.size() < size) {
    const Named* worker = &year.staff[random() % year.staff.size()];
    if (std::find(crew.begin(), crew.end(), worker) == crew.end()) crew.push_back(worker);
  }
  return crew;
}

void SeedIncomes(YearSeed& year, long long count) {
  Context& c = year.c;
  auto& random = year.random;
  const long long today = year.today;
  SeedTable table(c, "income");
  SeedDoc doc;
  for (long long i = 0; i < count; ++i) {
    const bool income = random() % 2 == 0;
    const char* type =
        income ? kIncomeTypes[random() % std::size(kIncomeTypes)] : kExpenseTypes[random() % std::size(kExpenseTypes)];
    const Counterpart& who = kCounterparts[random() % std::size(kCounterparts)];
    const std::string day = DayText(today - static_cast<long long>(random() % 365));
    const double money = static_cast<double>(random() % 2000000) / 100.0;
    doc.Begin()
        .Int("nType", income ? 0 : 1)
        .Text("cType", type)
        .Text("cPayDetail", kPayKinds[random() % std::size(kPayKinds)])
        .Text("dPayDate", day)
        .Real("fMoney", money)
        .Text("dDate", day + " 09:00:00")
        .Text("cMemo", "")
        .Text("cMaker", "管理员")
        .Text("cCusCode", who.code)
        .Text("cCusName", who.name)
        .Int("nCusType", who.kind)
        .Int("bDeleted", 0);
    table.Insert(doc.End());
  }
}

void SeedOrders(YearSeed& year, long long count) {
  Context& c = year.c;
  auto& random = year.random;
  const long long today = year.today;
  const std::vector<Named>& processes = year.processes;
  std::vector<Named> customers = NamedRows(c, "issuer", "cCusCode", "cCusName");
  if (customers.empty())
    for (const Counterpart& who : kCounterparts)
      if (who.kind == 0) customers.push_back({0, who.code, who.name});
  std::vector<Named> styles = NamedRows(c, "style", "cStyleNo", "cStyleName");
  for (int i = 0; i < 40; ++i) styles.push_back({0, "YS" + std::to_string(3001 + i), kStyleKinds[i % 5]});
  SeedTable orders(c, "order"), cells(c, "order_cell"), colours(c, "order_colour"), links(c, "order_proset");
  SeedDoc doc;
  std::vector<SeededOrder>& made = year.orders;
  made.reserve(static_cast<std::size_t>(count));
  // A second seed numbers its orders after the first one's.
  auto seeded = c.db.Prepare("SELECT COUNT(*) FROM f_order WHERE ucode = ?1 AND " +
                             std::string("substr(json_extract(doc, '$.cWeaveOrder'), 1, 2) = 'NY'"));
  seeded.Bind(1, c.factory);
  const long long before = seeded.Step() ? seeded.Int(0) : 0;
  for (long long i = 0; i < count; ++i) {
    SeededOrder order;
    char number[24];
    std::snprintf(number, sizeof number, "NY%06lld", before + i + 1);
    order.number = number;
    order.day = today - static_cast<long long>(random() % 365);
    const Named& customer = customers[random() % customers.size()];
    const Named& style = styles[random() % styles.size()];
    order.style = style.code;
    const int colourCount = 1 + static_cast<int>(random() % 3), sizeCount = 2 + static_cast<int>(random() % 3);
    const int firstColour = static_cast<int>(random() % std::size(kColours));
    long long total = 0;
    for (int k = 0; k < colourCount; ++k)
      for (int z = 0; z < sizeCount; ++z) {
        order.cells.emplace_back((firstColour + k) % static_cast<int>(std::size(kColours)), z);
        order.quantities.push_back(10 + static_cast<long long>(random() % 20) * 5);
        total += order.quantities.back();
      }
    // A chain of two to four of the processes, in their order.
    if (!processes.empty()) {
      const std::size_t length = std::min<std::size_t>(processes.size(), 2 + random() % 3);
      const std::size_t first = random() % (processes.size() - length + 1);
      for (std::size_t k = 0; k < length; ++k) {
        order.chain.push_back(&processes[first + k]);
        order.prices.push_back(static_cast<double>(50 + random() % 400) / 100.0);
      }
    }
    for (std::size_t k = 0; k < std::max<std::size_t>(1, order.chain.size()); ++k)
      order.crews.push_back(DrawCrew(year));
    const long long due = order.day + 15 + static_cast<long long>(random() % 46);
    const bool finished = due < today && random() % 10 < 8;
    doc.Begin()
        .Text("cWeaveOrder", order.number)
        .Text("cPihao", "PH" + std::to_string(100 + i % 400))
        .Text("cKuanhao", style.code)
        .Text("cCusCode", customer.code)
        .Text("cCusName", customer.name)
        .Text("cKuanMemo", style.name)
        .Text("cNeedleType", i % 3 == 0 ? "7G" : "12G")
        .Text("cMaker", "admin")
        .Text("dOrderDate", DayText(order.day))
        .Text("dRecordDate", DayText(order.day))
        .Text("dJiaohuoDate", DayText(due))
        .Int("nTotalQuantity", total)
        .Int("nQuantityPerPack", kPiecesPerTicket)
        .Real("fUnitPrice", static_cast<double>(2000 + random() % 6000) / 100.0)
        .Int("isChecked", random() % 5 == 0 ? 0 : 1)
        .Int("bInvalid", 0)
        .Int("nJiaJi", random() % 10 == 0 ? 1 : 0)
        .Int("nLock", 0)
        .Int("isFinished", finished ? 1 : 0)
        .Text("dFinishedDate", finished ? DayText(std::min(today, due - 2)) : std::string());
    order.id = orders.Insert(doc.End());
    for (std::size_t k = 0; k < order.cells.size(); ++k) {
      const auto& colour = kColours[order.cells[k].first];
      doc.Begin()
          .Int("nOrderId", order.id)
          .Int("nRowNo", static_cast<long long>(k))
          .Int("nQuantity", order.quantities[k])
          .Int("nReceiptNum", 0)
          .Text("cMainClrName", colour[0])
          .Text("cMainClrInfo", colour[1])
          .Text("cChiMa", kSizes[order.cells[k].second]);
      cells.Insert(doc.End());
      if (order.cells[k].second == 0)
        colours.Insert(doc.Begin()
                           .Int("nOrderId", order.id)
                           .Text("cSehao", colour[0])
                           .Text("cSeName", colour[1])
                           .Real("fPrice", 0)
                           .End());
    }
    // The links from the first process to the last, then the start record (process 0).
    for (std::size_t k = 0; k <= order.chain.size() && !order.chain.empty(); ++k) {
      const bool start = k == order.chain.size();
      const Named* next = start ? order.chain.front() : k + 1 < order.chain.size() ? order.chain[k + 1] : nullptr;
      doc.Begin()
          .Int("nWeavID", order.id)
          .Int("nProcessID", start ? 0 : order.chain[k]->id)
          .Int("nNextProcessID", next ? next->id : 0)
          .Real("dPrice", start ? 0.0 : order.prices[k])
          .Text("cDeliveryDate", start ? std::string() : DayText(due - static_cast<long long>(order.chain.size() - k)))
          .Text("cProcessName", start ? std::string() : order.chain[k]->code)
          .Text("cNextProcessName", next ? next->code : std::string());
      links.Insert(doc.End());
    }
    made.push_back(std::move(order));
  }
}

// Send/receive records: per order, its tickets through the chain, every ticket at a process
// before the next process, each sent, then received back from the worker of the process's crew
// it was sent to; times after the order date and never after today.
void SeedRecords(YearSeed& year, long long count) {
  Context& c = year.c;
  auto& random = year.random;
  const long long today = year.today;
  const auto& orders = year.orders;
  long long previous = -1, step = 0;
  std::vector<OrderTicket> tickets;
  SeedSpread(c, "trans_record", count, orders, [&](const SeededOrder& order, SeedDoc& doc) {
    if (order.chain.empty()) return false;
    step = order.id == previous ? step + 1 : 0;
    if (order.id != previous) tickets = TicketsOfOrder(order);
    previous = order.id;
    const std::size_t pair = static_cast<std::size_t>(step / 2);
    const std::size_t number = pair % tickets.size();
    const OrderTicket& ticket = tickets[number];
    const std::size_t link = pair / tickets.size() % order.chain.size();
    const long long type = step % 2;
    const Named& worker = CrewWorker(order, link, static_cast<long long>(number));
    const long long day = std::min(today, order.day + 1 + static_cast<long long>(link) * 3 + type);
    const auto& colour = kColours[order.cells[ticket.cell].first];
    doc.Text("cWeaveOrder", order.number)
        .Int("nOrderId", order.id)
        .Text("cBarCode", TicketCode(order, ticket.cell, ticket.round))
        .Int("nProcessID", order.chain[link]->id)
        .Text("cProName", order.chain[link]->code)
        .Int("nRecordType", type)
        .Int("nReceiptNum", ticket.pieces)
        .Real("fUnitGongJia", order.prices[link])
        .Int("nSeZu", 1)
        .Text("cUserID", worker.code)
        .Text("dRecordTime", TimeText(day, static_cast<long long>(random() % 600)))
        .Text("cMainClrName", colour[0])
        .Text("cMainClrInfo", colour[1])
        .Text("cChiMa", kSizes[order.cells[ticket.cell].second])
        .Int("bIsAccount", 0)
        .Text("cMaker", "admin");
    return true;
  });
}

// Tickets of the orders' cells, round by round, each assigned to the worker of the first
// process's crew its records go to.
void SeedTickets(YearSeed& year, long long count) {
  Context& c = year.c;
  const auto& orders = year.orders;
  long long previous = -1, index = 0;
  SeedSpread(c, "barcode", count, orders, [&](const SeededOrder& order, SeedDoc& doc) {
    index = order.id == previous ? index + 1 : 0;
    previous = order.id;
    const std::size_t cell = static_cast<std::size_t>(index) % order.cells.size();
    const long long round = index / static_cast<long long>(order.cells.size());
    const Named& worker = CrewWorker(order, 0, TicketNumber(order, cell, round));
    const auto& colour = kColours[order.cells[cell].first];
    doc.Text("cBarCode", TicketCode(order, cell, round))
        .Text("cWeaveOrder", order.number)
        .Int("nOrderId", order.id)
        .Int("nbarIndex", index + 1)
        .Text("cBarIndex", std::to_string(index + 1))
        .Int("nQuantity", order.quantities[cell])
        .Text("cMainClrName", colour[0])
        .Text("cMainClrInfo", colour[1])
        .Text("cChiMa", kSizes[order.cells[cell].second])
        .Int("nSeZu", 1)
        .Text("dDate", DayText(order.day))
        .Text("cAssign", worker.code)
        .Text("cAssignName", worker.name)
        .Int("nPrint", 1)
        .Int("bd", 0);
    return true;
  });
}

// Yarn drawn by the workers for the orders, about one in six returned.
void SeedYarn(YearSeed& year, long long count) {
  Context& c = year.c;
  auto& random = year.random;
  const long long today = year.today;
  const auto& orders = year.orders;
  const auto& staff = year.staff;
  SeedSpread(c, "yarn_move", count, orders, [&](const SeededOrder& order, SeedDoc& doc) {
    const Named& worker = staff[random() % staff.size()];
    const auto& colour = kColours[order.cells[random() % order.cells.size()].first];
    const bool drawn = random() % 6 != 0;
    doc.Text("cWeaveOrder", order.number)
        .Text("cKuanhao", order.style)
        .Text("cType", drawn ? "领用" : "退回")
        .Text("cUserID", worker.code)
        .Text("cUserName", worker.name)
        .Text("cPersonID", worker.code)
        .Text("cPersonName", worker.name)
        .Text("cColorName", colour[0])
        .Text("cColorInfo", colour[1])
        .Text("cColorCylinder", "G" + std::to_string(1 + random() % 9))
        .Real("fWeight", static_cast<double>(drawn ? 500 + random() % 4500 : 50 + random() % 400) / 100.0)
        .Text("dDate", DayText(std::min(today, order.day + static_cast<long long>(random() % 10))))
        .Text("cMaker", "admin");
    return true;
  });
}

// Defect (nType 0) and rework (1) registrations at the orders' processes, some finished.
void SeedRework(YearSeed& year, long long count) {
  Context& c = year.c;
  auto& random = year.random;
  const long long today = year.today;
  const auto& orders = year.orders;
  const auto& staff = year.staff;
  SeedSpread(c, "rework", count, orders, [&](const SeededOrder& order, SeedDoc& doc) {
    if (order.chain.empty()) return false;
    const std::size_t cell = random() % order.cells.size();
    const Named& worker = staff[random() % staff.size()];
    const std::size_t link = random() % order.chain.size();
    const auto& colour = kColours[order.cells[cell].first];
    const bool finished = random() % 3 == 0;
    doc.Int("nType", static_cast<long long>(random() % 2))
        .Int("nProcessID", order.chain[link]->id)
        .Text("cUserID", worker.code)
        .Int("nNum", 1 + static_cast<long long>(random() % 5))
        .Real("fUnitPrice", order.prices[link])
        .Text("cWeaveOrder", order.number)
        .Text("cKuanhao", order.style)
        .Text("cBarCode", TicketCode(order, cell))
        .Text("cChiMa", kSizes[order.cells[cell].second])
        .Text("cMainClrName", colour[0])
        .Text("cMainClrInfo", colour[1])
        .Text("cReason", kReasons[random() % std::size(kReasons)])
        .Text("dDate", TimeText(std::min(today, order.day + 2 + static_cast<long long>(link) * 3), 30))
        .Int("nSeZu", 1)
        .Int("nFinishState", finished ? 1 : 0);
    return true;
  });
}

// One part of the year: the count's query parameter (and the answer's member), the largest
// count, whether it needs the orders, how it is written, and whether its count may be left out (0).
struct YearPart {
  const char* name;
  long long most;
  bool ofOrders;
  void (*seed)(YearSeed&, long long);
};

// In the order they are written: the later parts read the orders.
constexpr YearPart kYearParts[] = {
    {"workers", 10000, false, SeedWorkers},  // first: the later parts draw their workers from them
    {"incomes", 1000000, false, SeedIncomes},
    {"orders", 200000, false, SeedOrders},
    {"records", 3000000, true, SeedRecords},
    {"tickets", 1000000, true, SeedTickets},
    {"labels", 3000000, true, SeedLabels},  // after the tickets they belong to
    {"yarn", 1000000, true, SeedYarn},
    {"rework", 1000000, true, SeedRework},
    {"yarnStock", 1000000, false, SeedYarnStock},
    {"accessoryMoves", 1000000, false, SeedAccessoryStock},
    {"fgDocuments", 200000, false, SeedFgDocuments},
    {"statements", 100000, true, SeedStatements},
    {"shipped", 1000000, true, SeedShipped},
};

}  // namespace

// Rows of the factory's family: id and two text members, the deleted left out.
std::vector<Named> NamedRows(Context& c, const std::string& family, const char* code, const char* name,
                             const std::string& extraWhere) {
  auto stmt = c.db.Prepare("SELECT id, IFNULL(json_extract(doc, '$." + std::string(code) +
                           "'), ''), IFNULL(json_extract(doc, '$." + name + "'), '') FROM f_" + family +
                           " WHERE ucode = ?1 AND IFNULL(json_extract(doc, '$.bDeleted'), 0) = 0" + extraWhere +
                           " ORDER BY id");
  stmt.Bind(1, c.factory);
  std::vector<Named> rows;
  while (stmt.Step()) rows.push_back({stmt.Int(0), stmt.Text(1), stmt.Text(2)});
  return rows;
}

std::string TicketCode(const SeededOrder& order, std::size_t cell, long long round) {
  char code[64];
  if (round > 0)
    std::snprintf(code, sizeof code, "%s-%02zu-%lld", order.number.c_str(), cell + 1, round);
  else
    std::snprintf(code, sizeof code, "%s-%02zu", order.number.c_str(), cell + 1);
  return code;
}

std::vector<OrderTicket> TicketsOfOrder(const SeededOrder& order) {
  std::vector<OrderTicket> tickets;
  for (std::size_t cell = 0; cell < order.cells.size(); ++cell) {
    const long long quantity = order.quantities[cell];
    for (long long round = 0; round < TicketsOfCell(quantity); ++round)
      tickets.push_back({cell, round, std::min(kPiecesPerTicket, quantity - round * kPiecesPerTicket)});
  }
  return tickets;
}

long long TicketNumber(const SeededOrder& order, std::size_t cell, long long round) {
  long long number = round;
  for (std::size_t k = 0; k < cell; ++k) number += TicketsOfCell(order.quantities[k]);
  return number;
}

std::string TimeText(long long day, long long minutes) {
  char time[16];
  std::snprintf(time, sizeof time, " %02lld:%02lld:00", 8 + minutes / 60 % 10, minutes % 60);
  return DayText(day) + time;
}

// A year before today, from the seed number (the same number gives the same data), written
// straight into the store in the request's transaction, part by part (kYearParts). Answers the
// counts written.
Reply SeedYear(Context& c) {
  std::vector<long long> counts;
  long long bulkRows = 0;
  for (const YearPart& part : kYearParts) {
    counts.push_back(CountParam(c, part.name, part.most));
    if (part.seed != SeedOrders) bulkRows += counts.back();
  }
  const auto seed = static_cast<std::uint64_t>(ParamIntOr(c, "seed", 1));
  YearSeed year{c, std::mt19937_64(seed), std::mt19937_64(~seed), Today(), {}, {}, {}};
  // A large seed drops the family indexes of the tables it fills and builds them again after:
  // one sort per index instead of a tree insert per row. The kept record groups are made once
  // after it, not by their triggers for each row.
  const bool bulk = bulkRows >= 100000;
  long long lastRecord = 0;
  if (bulk) {
    DropFamilyIndexes(c);
    lastRecord = DropTransGroupTriggers(c.db);
  }
  year.processes = NamedRows(c, "process", "cName", "cName");
  year.staff = NamedRows(c, "user", "cUserID", "cUserName", " AND IFNULL(json_extract(doc, '$.isManager'), 0) = 0");
  if (year.staff.empty()) year.staff.push_back({0, "admin", "管理员"});
  rapidjson::Document out(rapidjson::kObjectType);
  auto& alloc = out.GetAllocator();
  for (std::size_t k = 0; k < std::size(kYearParts); ++k) {
    const YearPart& part = kYearParts[k];
    const long long count = part.ofOrders && year.orders.empty() ? 0 : counts[k];
    if (count > 0) part.seed(year, count);
    out.AddMember(rapidjson::StringRef(part.name), static_cast<int64_t>(count), alloc);
  }
  if (bulk) {
    RecordStore::EnsureTables(c.db, c.service.Routes());
    AddBulkTransRecords(c.db, c.service.Routes(), lastRecord);
  }
  return MakeSuccess(&out);
}

}  // namespace yearseed

void RegisterYearSeedHandlers(CustomHandlers& handlers) { handlers["testSeedYear"] = {yearseed::SeedYear, true}; }

}  // namespace loomserve
