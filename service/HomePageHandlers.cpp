// The home page's statistics, summed in SQL over the indexed fields, and the test-only seed of a
// year of the factory's work for the dashboard's benchmark and the later tiles.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Database.h"
#include "Envelope.h"
#include "HomePeriods.h"
#include "QueryParams.h"
#include "RecordStore.h"
#include "Service.h"
#include "TransGroups.h"

namespace loomserve {
namespace homepage {

long long DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Day CivilFromDays(long long z) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

std::string DayText(long long days) {
  const Day day = CivilFromDays(days);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.y, day.m, day.d);
  return text;
}

long long Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::string MonthKey(int y, int m) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", y, m);
  return text;
}

// Months back from the month of `today`, oldest first: `count` months ending with today's.
void AddMonths(Range& r, const Day& today, int count) {
  int y = today.y, m = today.m - (count - 1);
  while (m <= 0) m += 12, --y;
  r.first = DaysFromCivil(y, m, 1);
  for (int i = 0; i < count; ++i) {
    r.periods.push_back({MonthKey(y, m), MonthKey(y, m)});
    if (++m > 12) m = 1, ++y;
  }
}

Range RangeOf(long long timeType, long long today) {
  Range r;
  const Day day = CivilFromDays(today);
  r.last = today;
  switch (timeType) {
    case 4:  // 近3年: this year and the two before, by year
      r.kind = PeriodKind::Year;
      r.first = DaysFromCivil(day.y - 2, 1, 1);
      for (int y = day.y - 2; y <= day.y; ++y) r.periods.push_back({std::to_string(y), std::to_string(y)});
      break;
    case 1:  // 近1年: the last 12 months, by month
      r.kind = PeriodKind::Month;
      AddMonths(r, day, 12);
      break;
    case 5:  // 本年: the months of this year
      r.kind = PeriodKind::Month;
      r.first = DaysFromCivil(day.y, 1, 1);
      r.last = DaysFromCivil(day.y, 12, 31);
      for (int m = 1; m <= 12; ++m) r.periods.push_back({MonthKey(day.y, m), MonthKey(day.y, m)});
      break;
    case 21:  // 近6月
      r.kind = PeriodKind::Month;
      AddMonths(r, day, 6);
      break;
    case 2:     // 近8周
    case 20: {  // 近6周: weeks from Monday, the current one last
      r.kind = PeriodKind::Week;
      const int weeks = timeType == 2 ? 8 : 6;
      const long long monday = today - ((today + 3) % 7);  // 1970-01-01 was a Thursday
      r.first = monday - 7LL * (weeks - 1);
      for (int w = 0; w < weeks; ++w) r.periods.push_back({std::to_string(w), DayText(r.first + 7LL * w).substr(5)});
      break;
    }
    case 3:  // 近7日
      r.kind = PeriodKind::Day;
      r.first = today - 6;
      for (long long d = r.first; d <= today; ++d) r.periods.push_back({DayText(d), DayText(d).substr(5)});
      break;
    case 8:  // 本日
      r.kind = PeriodKind::Day;
      r.first = today;
      r.periods.push_back({DayText(today), DayText(today).substr(5)});
      break;
    default:
      throw RequestError("nTimeType 应为 1、2、3、4、5、8、20 或 21");
  }
  return r;
}

// The income family keeps the payment day in a column of its own, under its index.
const std::string kPayDate = "s_dPayDate";

// The SQL key of a period of a row's date; the week's counts from ?4, the range's first day.
std::string PeriodExpr(PeriodKind kind, const std::string& date) {
  switch (kind) {
    case PeriodKind::Year:
      return "substr(" + date + ", 1, 4)";
    case PeriodKind::Month:
      return "substr(" + date + ", 1, 7)";
    case PeriodKind::Day:
      return "substr(" + date + ", 1, 10)";
    case PeriodKind::Week:
      return "CAST(CAST((julianday(substr(" + date + ", 1, 10)) - julianday(?4)) / 7 AS INTEGER) AS TEXT)";
  }
  return "''";
}

struct Sum {
  std::string key;
  long long side = 0;  // 0 income, 1 expense
  double money = 0;
};

// Sums of fMoney of the factory's entries not deleted, paid within the range, per side and key.
std::vector<Sum> SumsOf(Context& c, const Range& range, const std::string& keyExpr, bool orderByMoney) {
  // The pay-date bounds use the (factory, dPayDate) index; the end is the day after the last.
  const std::string sql =
      "SELECT " + keyExpr +
      " AS k, CASE WHEN IFNULL(json_extract(doc, '$.nType'), 0) = 0 "
      "THEN 0 ELSE 1 END AS side, IFNULL(SUM(CAST(ROUND(json_extract(doc, '$.fMoney') * 100) AS INTEGER)), 0) / 100.0 "
      "FROM f_income WHERE ucode = ?1 AND " +
      kPayDate + " >= ?2 AND " + kPayDate +
      " < ?3 AND IFNULL(json_extract(doc, '$.bDeleted'), 0) = 0 GROUP BY k, side" +
      (orderByMoney ? " ORDER BY side, 3 DESC, k" : "");
  auto stmt = c.db.Prepare(sql);
  stmt.Bind(1, c.factory).Bind(2, DayText(range.first)).Bind(3, DayText(range.last + 1));
  if (keyExpr.find("?4") != std::string::npos) stmt.Bind(4, DayText(range.first));
  std::vector<Sum> sums;
  while (stmt.Step()) sums.push_back({stmt.IsNull(0) ? std::string() : stmt.Text(0), stmt.Int(1), stmt.Real(2)});
  return sums;
}

void AddElement(rapidjson::Document& out, double money, const std::string& show, long long side) {
  auto& alloc = out.GetAllocator();
  rapidjson::Value element(rapidjson::kObjectType);
  element.AddMember("fMoney", money, alloc);
  element.AddMember("cShow", rapidjson::Value(show.c_str(), alloc), alloc);
  element.AddMember("nType", static_cast<int64_t>(side), alloc);
  out.PushBack(element, alloc);
}

// nShowType 1 per cType, 3 per counterpart cCusName (largest first, income then expense);
// 2 per period of the range, both sides listing every period in order with its zeros.
Reply IncomeStatistics(Context& c) {
  const long long show = NeedParamInt(c, "nShowType");
  if (show < 1 || show > 3) throw RequestError("nShowType 应为 1、2 或 3");
  const Range range = RangeOf(NeedParamInt(c, "nTimeType"), Today());
  rapidjson::Document out(rapidjson::kArrayType);
  if (show != 2) {
    const std::string key = show == 1 ? "json_extract(doc, '$.cType')" : "json_extract(doc, '$.cCusName')";
    for (const Sum& s : SumsOf(c, range, key, true)) AddElement(out, s.money, s.key, s.side);
    return MakeSuccess(&out);
  }
  std::map<std::pair<long long, std::string>, double> byPeriod;
  for (const Sum& s : SumsOf(c, range, PeriodExpr(range.kind, kPayDate), false)) byPeriod[{s.side, s.key}] += s.money;
  for (long long side = 0; side <= 1; ++side)
    for (const Period& p : range.periods) {
      const auto found = byPeriod.find({side, p.key});
      AddElement(out, found == byPeriod.end() ? 0.0 : found->second, p.label, side);
    }
  return MakeSuccess(&out);
}

// ---- the test seed -----------------------------------------------------------------------------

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
constexpr const char* kColours[][2] = {{"C01", "大红"}, {"C02", "藏青"}, {"C03", "米白"}, {"C04", "黑色"},
                                       {"C05", "驼色"}, {"C06", "灰色"}, {"C07", "墨绿"}, {"C08", "酒红"}};
constexpr const char* kSizes[] = {"S", "M", "L", "XL", "XXL"};
constexpr const char* kStyleKinds[] = {"圆领套衫", "V领开衫", "高领毛衣", "连帽卫衣", "针织背心"};
constexpr const char* kReasons[] = {"漏针", "破洞", "色差", "尺寸不符", "起球"};

// One document written member by member (no tree in between: the seed writes hundreds of
// thousands of them).
class SeedDoc {
 public:
  SeedDoc& Text(const char* name, std::string_view value) {
    writer_.Key(name);
    writer_.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    return *this;
  }
  SeedDoc& Int(const char* name, long long value) {
    writer_.Key(name);
    writer_.Int64(value);
    return *this;
  }
  SeedDoc& Real(const char* name, double value) {
    writer_.Key(name);
    writer_.Double(value);
    return *this;
  }
  // Starts the next document.
  SeedDoc& Begin() {
    buffer_.Clear();
    writer_.Reset(buffer_);
    writer_.StartObject();
    return *this;
  }
  // The document so far, closed.
  std::string_view End() {
    writer_.EndObject();
    return {buffer_.GetString(), buffer_.GetSize()};
  }

 private:
  rapidjson::StringBuffer buffer_;
  rapidjson::Writer<rapidjson::StringBuffer> writer_{buffer_};
};

// A prepared insert into one family's table.
class SeedTable {
 public:
  SeedTable(Context& c, const std::string& family)
      : c_(c), insert_(c.db.Prepare("INSERT INTO f_" + family + " (ucode, doc) VALUES (?, ?)")) {}
  long long Insert(std::string_view doc) {
    insert_.Reset();
    insert_.Bind(1, c_.factory).Bind(2, doc);
    insert_.Run();
    return c_.db.LastInsertId();
  }

 private:
  Context& c_;
  Statement insert_;
};

struct Named {
  long long id = 0;
  std::string code, name;
};

// Rows of the factory's family: id and two text members, the deleted left out.
std::vector<Named> NamedRows(Context& c, const std::string& family, const char* code, const char* name,
                             const std::string& extraWhere = {}) {
  auto stmt = c.db.Prepare("SELECT id, IFNULL(json_extract(doc, '$." + std::string(code) +
                           "'), ''), IFNULL(json_extract(doc, '$." + name + "'), '') FROM f_" + family +
                           " WHERE ucode = ?1 AND IFNULL(json_extract(doc, '$.bDeleted'), 0) = 0" + extraWhere +
                           " ORDER BY id");
  stmt.Bind(1, c.factory);
  std::vector<Named> rows;
  while (stmt.Step()) rows.push_back({stmt.Int(0), stmt.Text(1), stmt.Text(2)});
  return rows;
}

struct YearCounts {
  long long incomes = 0, orders = 0, records = 0, tickets = 0, yarn = 0, rework = 0;
};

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

// Every count must be given: a request that names none seeds nothing.
long long CountParam(Context& c, const char* name, long long most) {
  const long long value = NeedParamInt(c, name);
  if (value < 0 || value > most) throw RequestError(std::string(name) + " 应为 0 到 " + std::to_string(most));
  return value;
}

void SeedIncomes(Context& c, std::mt19937_64& random, long long count, long long today) {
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

// One seeded order as the later parts of the seed need it.
struct SeededOrder {
  long long id = 0;
  std::string number, style;
  long long day = 0;                       // the order date
  std::vector<std::pair<int, int>> cells;  // colour, size (indexes of kColours and kSizes)
  std::vector<long long> quantities;
  std::vector<const Named*> chain;
  std::vector<double> prices;
};

std::string TicketCode(const SeededOrder& order, std::size_t cell) {
  char code[48];
  std::snprintf(code, sizeof code, "%s-%02zu", order.number.c_str(), cell + 1);
  return code;
}

std::string TimeText(long long day, long long minutes) {
  char time[16];
  std::snprintf(time, sizeof time, " %02lld:%02lld:00", 8 + minutes / 60 % 10, minutes % 60);
  return DayText(day) + time;
}

std::vector<SeededOrder> SeedOrders(Context& c, std::mt19937_64& random, long long count, long long today,
                                    const std::vector<Named>& processes) {
  std::vector<Named> customers = NamedRows(c, "issuer", "cCusCode", "cCusName");
  if (customers.empty())
    for (const Counterpart& who : kCounterparts)
      if (who.kind == 0) customers.push_back({0, who.code, who.name});
  std::vector<Named> styles = NamedRows(c, "style", "cStyleNo", "cStyleName");
  for (int i = 0; i < 40; ++i) styles.push_back({0, "YS" + std::to_string(3001 + i), kStyleKinds[i % 5]});
  SeedTable orders(c, "order"), cells(c, "order_cell"), colours(c, "order_colour"), links(c, "order_proset");
  SeedDoc doc;
  std::vector<SeededOrder> made;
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
        .Int("nQuantityPerPack", 10)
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
  return made;
}

// The i-th item of `count` spread over the orders: the order it belongs to.
const SeededOrder& OrderOf(const std::vector<SeededOrder>& orders, long long i, long long count) {
  return orders[static_cast<std::size_t>(i * static_cast<long long>(orders.size()) / count)];
}

// `count` documents spread evenly over the orders into the family's table: fill writes the i-th
// of its order into the begun document, false to leave it out.
template <class Fill>
void SeedSpread(Context& c, const char* family, long long count, const std::vector<SeededOrder>& orders, Fill fill) {
  SeedTable table(c, family);
  SeedDoc doc;
  for (long long i = 0; i < count; ++i)
    if (fill(OrderOf(orders, i, count), doc.Begin())) table.Insert(doc.End());
}

// Send/receive records: per order, its cells through the chain, a send then a receive; times
// after the order date and never after today.
void SeedRecords(Context& c, std::mt19937_64& random, long long count, long long today,
                 const std::vector<SeededOrder>& orders, const std::vector<Named>& staff) {
  long long previous = -1, step = 0;
  SeedSpread(c, "trans_record", count, orders, [&](const SeededOrder& order, SeedDoc& doc) {
    if (order.chain.empty()) return false;
    step = order.id == previous ? step + 1 : 0;
    previous = order.id;
    const std::size_t pair = static_cast<std::size_t>(step / 2);
    const std::size_t cell = pair % order.cells.size();
    const std::size_t link = pair / order.cells.size() % order.chain.size();
    const long long type = step % 2;
    const Named& worker = staff[random() % staff.size()];
    const long long day = std::min(today, order.day + 1 + static_cast<long long>(link) * 3 + type);
    const auto& colour = kColours[order.cells[cell].first];
    doc.Text("cWeaveOrder", order.number)
        .Int("nOrderId", order.id)
        .Text("cBarCode", TicketCode(order, cell))
        .Int("nProcessID", order.chain[link]->id)
        .Text("cProName", order.chain[link]->code)
        .Int("nRecordType", type)
        .Int("nReceiptNum", order.quantities[cell])
        .Real("fUnitGongJia", order.prices[link])
        .Int("nSeZu", 1)
        .Text("cUserID", worker.code)
        .Text("dRecordTime", TimeText(day, static_cast<long long>(random() % 600)))
        .Text("cMainClrName", colour[0])
        .Text("cMainClrInfo", colour[1])
        .Text("cChiMa", kSizes[order.cells[cell].second])
        .Int("bIsAccount", 0)
        .Text("cMaker", "admin");
    return true;
  });
}

// Tickets of the orders' cells, each assigned to a worker.
void SeedTickets(Context& c, std::mt19937_64& random, long long count, const std::vector<SeededOrder>& orders,
                 const std::vector<Named>& staff) {
  long long previous = -1, index = 0;
  SeedSpread(c, "barcode", count, orders, [&](const SeededOrder& order, SeedDoc& doc) {
    index = order.id == previous ? index + 1 : 0;
    previous = order.id;
    const std::size_t cell = static_cast<std::size_t>(index) % order.cells.size();
    const Named& worker = staff[random() % staff.size()];
    const auto& colour = kColours[order.cells[cell].first];
    doc.Text("cBarCode", TicketCode(order, cell) + (index >= static_cast<long long>(order.cells.size())
                                                        ? "-" + std::to_string(index / order.cells.size())
                                                        : std::string()))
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
void SeedYarn(Context& c, std::mt19937_64& random, long long count, long long today,
              const std::vector<SeededOrder>& orders, const std::vector<Named>& staff) {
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
void SeedRework(Context& c, std::mt19937_64& random, long long count, long long today,
                const std::vector<SeededOrder>& orders, const std::vector<Named>& staff) {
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

// A year before today, from the seed number (the same number gives the same data), written
// straight into the store in the request's transaction: income and expense entries of every
// type and counterpart kind; orders with colour x size cells, chains over the factory's
// processes, due dates, styles and customers; send/receive records, assigned tickets, yarn
// movements and rework registrations of those orders. Answers the counts written.
Reply SeedYear(Context& c) {
  YearCounts n;
  n.incomes = CountParam(c, "incomes", 1000000);
  n.orders = CountParam(c, "orders", 200000);
  n.records = CountParam(c, "records", 3000000);
  n.tickets = CountParam(c, "tickets", 1000000);
  n.yarn = CountParam(c, "yarn", 1000000);
  n.rework = CountParam(c, "rework", 1000000);
  std::mt19937_64 random(static_cast<std::uint64_t>(ParamIntOr(c, "seed", 1)));
  const long long today = Today();
  // A large seed drops the family indexes of the tables it fills and builds them again after:
  // one sort per index instead of a tree insert per row. The kept record groups are made once
  // after it, not by their triggers for each row.
  const bool bulk = n.incomes + n.records + n.tickets >= 100000;
  long long lastRecord = 0;
  if (bulk) {
    DropFamilyIndexes(c);
    lastRecord = DropTransGroupTriggers(c.db);
  }
  SeedIncomes(c, random, n.incomes, today);
  const std::vector<Named> processes = NamedRows(c, "process", "cName", "cName");
  std::vector<Named> staff =
      NamedRows(c, "user", "cUserID", "cUserName", " AND IFNULL(json_extract(doc, '$.isManager'), 0) = 0");
  if (staff.empty()) staff.push_back({0, "admin", "管理员"});
  const std::vector<SeededOrder> orders = SeedOrders(c, random, n.orders, today, processes);
  if (orders.empty()) n.records = n.tickets = n.yarn = n.rework = 0;
  SeedRecords(c, random, n.records, today, orders, staff);
  SeedTickets(c, random, n.tickets, orders, staff);
  SeedYarn(c, random, n.yarn, today, orders, staff);
  SeedRework(c, random, n.rework, today, orders, staff);
  if (bulk) {
    RecordStore::EnsureTables(c.db, c.service.Routes());
    AddBulkTransRecords(c.db, c.service.Routes(), lastRecord);
  }
  rapidjson::Document out(rapidjson::kObjectType);
  auto& alloc = out.GetAllocator();
  for (const auto& [name, value] : {std::pair{"incomes", n.incomes},
                                    {"orders", n.orders},
                                    {"records", n.records},
                                    {"tickets", n.tickets},
                                    {"yarn", n.yarn},
                                    {"rework", n.rework}})
    out.AddMember(rapidjson::StringRef(name), static_cast<int64_t>(value), alloc);
  return MakeSuccess(&out);
}

}  // namespace homepage

void RegisterHomePageHandlers(CustomHandlers& handlers) {
  handlers["homeIncomeStatistics"] = {homepage::IncomeStatistics, false};
  handlers["testSeedYear"] = {homepage::SeedYear, true};
}

}  // namespace loomserve
