// The home page's order lists, order output, process statistics, worker output and yarn loss tiles, the process
// backlog and the production progress page, read in SQL over the orders, send/receive records, rework
// registrations and yarn movements and the sums kept of them.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Database.h"
#include "Envelope.h"
#include "HomePeriods.h"
#include "HomeTileSums.h"
#include "JsonOut.h"
#include "ProgressTouches.h"
#include "QueryParams.h"
#include "Service.h"
#include "Text.h"

namespace loomserve {
namespace homepage {
namespace {

constexpr int kListLimit = 100;
constexpr int kDefaultDueDays = 3;
constexpr int kNewOrderDays = 7;
constexpr int kImmediateDays = 30;

std::string J(const char* alias, const char* member) {
  return std::string("json_extract(") + alias + ".doc, '$." + member + "')";
}

// A member an order keeps in a column of its own (the document's value, kept by the store), read
// from that column: `alias` an order row of f_order.
std::string OrderColumn(const char* alias, const char* member) { return std::string(alias) + ".s_" + member; }

// Orders neither voided nor finished.
std::string OpenOrder(const char* alias) {
  return "IFNULL(" + OrderColumn(alias, "bInvalid") + ", 0) = 0 AND IFNULL(" + OrderColumn(alias, "isFinished") +
         ", 0) = 0";
}

// An order's id as a plain value to compare a record's order column with: the stored columns and
// the document fields are typeless, and against the id column's integer affinity SQLite would
// convert them and then use none of their indexes (a scan of every record per order).
std::string OrderIdValue(const char* alias) { return std::string("(") + alias + ".id + 0)"; }

// Pieces received back (receive records) at the chain's last process of the order `alias`: the
// link with a process and no next one.
std::string ReceivedAtLastProcess(const char* alias) {
  return std::string(
             "(SELECT IFNULL(SUM(t.s_nReceiptNum), 0) FROM f_trans_record t WHERE t.ucode = ?1 AND "
             "t.s_nOrderId = ") +
         OrderIdValue(alias) +
         " AND +t.s_nRecordType = 1 AND +t.s_nProcessID = (SELECT p.s_nProcessID FROM "
         "f_order_proset p WHERE p.ucode = ?1 AND p.s_nWeavID = " +
         OrderIdValue(alias) +
         " AND IFNULL(p.s_nProcessID, 0) <> 0 AND IFNULL(p.s_nNextProcessID, 0) = 0 ORDER BY p.id LIMIT 1))";
}

std::string OrderedPieces(const char* alias) {
  return std::string(
             "(SELECT IFNULL(SUM(c.s_nQuantity), 0) FROM f_order_cell c WHERE c.ucode "
             "= ?1 AND c.s_nOrderId = ") +
         OrderIdValue(alias) + ")";
}

int DueReminderDays(Context& c) {
  auto stmt = c.db.Prepare(
      "SELECT json_extract(doc, '$.myValue') FROM f_global_setting WHERE ucode = ?1 AND json_extract(doc, "
      "'$.myName') = '距交期提醒' LIMIT 1");
  stmt.Bind(1, c.factory);
  if (!stmt.Step() || stmt.IsNull(0)) return kDefaultDueDays;
  const std::string text = stmt.Text(0);
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  return end == text.c_str() ? kDefaultDueDays : static_cast<int>(value);
}

void AddText(rapidjson::Value& row, const char* name, const std::string& text, rapidjson::Document& out) {
  row.AddMember(rapidjson::StringRef(name), rapidjson::Value(text.c_str(), out.GetAllocator()), out.GetAllocator());
}

// The rows of an order list: columns id, number, style, customer, due date, overdays, then the
// list's own (progress or pieces, and the expected finish).
enum class ListKind { NearDue, New, Unscheduled };

Reply OrderList(Context& c, ListKind kind) {
  const long long today = Today();
  const std::string due = "substr(" + OrderColumn("o", "dJiaohuoDate") + ", 1, 10)";
  std::string where = "o.ucode = ?1 AND IFNULL(" + OrderColumn("o", "bInvalid") + ", 0) = 0";
  std::string order;
  switch (kind) {
    case ListKind::NearDue:
      where += " AND " + OpenOrder("o") + " AND " + due + " <> '' AND " + due + " <= ?2";
      order = due + ", o.id";
      break;
    case ListKind::New:
      where += " AND substr(IFNULL(NULLIF(" + OrderColumn("o", "dOrderDate") + ", ''), " +
               OrderColumn("o", "dRecordDate") + "), 1, 10) >= ?2";
      order = "substr(IFNULL(NULLIF(" + OrderColumn("o", "dOrderDate") + ", ''), " + OrderColumn("o", "dRecordDate") +
              "), 1, 10) DESC, o.id DESC";
      break;
    case ListKind::Unscheduled:
      where +=
          " AND " + OpenOrder("o") +
          " AND NOT EXISTS (SELECT 1 FROM f_trans_record t WHERE t.ucode = ?1 AND t.s_nOrderId = " + OrderIdValue("o") +
          ")";
      order = "o.id DESC";
      break;
  }
  // The page of at most 100 orders first (kept apart, so that the receipts are counted for those
  // only); the records are found by their order alone (the unary plus keeps SQLite off the
  // record-type and process indexes, which would read half the records per order).
  const std::string page = "SELECT o.id AS id, o.doc AS doc, " + due + " AS due FROM f_order o WHERE " + where +
                           " ORDER BY " + order + " LIMIT " + std::to_string(kListLimit);
  const std::string sql = "WITH paged AS MATERIALIZED (" + page + ") SELECT " + J("o", "cWeaveOrder") + ", " +
                          J("o", "cKuanhao") + ", " + J("o", "cCusName") + ", IFNULL(" + J("o", "nTotalQuantity") +
                          ", 0), " + J("o", "dJiaohuoDate") + ", CAST(julianday(?3) - julianday(o.due) AS INTEGER), " +
                          ReceivedAtLastProcess("o") + ", " + OrderedPieces("o") + ", substr(IFNULL(NULLIF(" +
                          J("o", "dOrderDate") + ", ''), " + J("o", "dRecordDate") + "), 1, 10) FROM paged o";
  auto stmt = c.db.Prepare(sql);
  stmt.Bind(1, c.factory);
  if (kind == ListKind::NearDue) stmt.Bind(2, DayText(today + DueReminderDays(c)));
  if (kind == ListKind::New) stmt.Bind(2, DayText(today - (kNewOrderDays - 1)));
  stmt.Bind(3, DayText(today));
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  const std::time_t now = std::time(nullptr);
  while (stmt.Step()) {
    rapidjson::Value row(rapidjson::kObjectType);
    AddText(row, "cWeaveOrder", stmt.IsNull(0) ? "" : stmt.Text(0), out);
    AddText(row, "cKuanhao", stmt.IsNull(1) ? "" : stmt.Text(1), out);
    AddText(row, "cCusName", stmt.IsNull(2) ? "" : stmt.Text(2), out);
    const long long received = stmt.Int(6), ordered = stmt.Int(7);
    if (kind == ListKind::NearDue) {
      const double progress = ordered > 0 ? static_cast<double>(received) * 100.0 / static_cast<double>(ordered) : 0.0;
      row.AddMember("nTotalQuantity", progress, alloc);
    } else {
      row.AddMember("nTotalQuantity", static_cast<int64_t>(stmt.Int(3)), alloc);
    }
    AddText(row, "dJiaohuoDate", stmt.IsNull(4) ? "" : stmt.Text(4), out);
    row.AddMember("overdays", static_cast<int64_t>(stmt.IsNull(5) ? 0 : stmt.Int(5)), alloc);
    if (kind == ListKind::New) {
      // At the pace of the receipts since the order day (noon): ordered ÷ received × the time so far.
      std::string expire;
      std::tm begin{};
      const std::string started = stmt.IsNull(8) ? "" : stmt.Text(8);
      if (received > 0 && ordered > 0 &&
          std::sscanf(started.c_str(), "%d-%d-%d", &begin.tm_year, &begin.tm_mon, &begin.tm_mday) == 3) {
        begin.tm_year -= 1900;
        begin.tm_mon -= 1;
        begin.tm_hour = 12;
        begin.tm_isdst = -1;
        const std::time_t from = std::mktime(&begin);
        if (from != -1 && from <= now) {
          const double share = std::min(1.0, static_cast<double>(received) / static_cast<double>(ordered));
          const std::time_t at = from + static_cast<std::time_t>(std::difftime(now, from) / share);
          std::tm local{};
          localtime_r(&at, &local);
          char text[32];
          std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
          expire = text;
        }
      }
      AddText(row, "expiredate", expire, out);
    }
    out.PushBack(row, alloc);
  }
  return MakeSuccess(&out);
}

Reply NearDueOrders(Context& c) { return OrderList(c, ListKind::NearDue); }
Reply NewOrders(Context& c) { return OrderList(c, ListKind::New); }
Reply UnscheduledOrders(Context& c) { return OrderList(c, ListKind::Unscheduled); }

// The order output's time types: 5 this year's months, 3 the last 7 days, 2 the last 8 weeks,
// 9 last year's months, 10 the months of the year before; months are labelled "%d月".
Range OutputRangeOf(long long timeType, long long today) {
  const Day day = CivilFromDays(today);
  if (timeType == 3 || timeType == 2) return RangeOf(timeType, today);
  int year = day.y;
  if (timeType == 9)
    year -= 1;
  else if (timeType == 10)
    year -= 2;
  else if (timeType != 5)
    throw RequestError("nTimeType 应为 2、3、5、9 或 10");
  Range r;
  r.kind = PeriodKind::Month;
  r.first = DaysFromCivil(year, 1, 1);
  r.last = DaysFromCivil(year, 12, 31);
  for (int m = 1; m <= 12; ++m) r.periods.push_back({MonthKey(year, m), std::to_string(m) + "月"});
  return r;
}

Reply OrderStatistics(Context& c) {
  const Range range = OutputRangeOf(NeedParamInt(c, "nTimeType"), Today());
  const std::string date = "substr(IFNULL(NULLIF(" + OrderColumn("o", "dOrderDate") + ", ''), " +
                           OrderColumn("o", "dRecordDate") + "), 1, 10)";
  const std::string sql = "SELECT " + PeriodExpr(range.kind, date) + " AS k, IFNULL(SUM(" +
                          OrderColumn("o", "nTotalQuantity") + "), 0), COUNT(*), IFNULL(SUM(IFNULL(" +
                          OrderColumn("o", "nTotalQuantity") + ", 0) * IFNULL(" + OrderColumn("o", "fUnitPrice") +
                          ", 0)), 0.0) FROM f_order o WHERE o.ucode = ?1 AND IFNULL(" + OrderColumn("o", "bInvalid") +
                          ", 0) = 0 AND " + date + " >= ?2 AND " + date + " <= ?3 GROUP BY k";
  auto stmt = c.db.Prepare(sql);
  stmt.Bind(1, c.factory).Bind(2, DayText(range.first)).Bind(3, DayText(range.last));
  if (range.kind == PeriodKind::Week) stmt.Bind(4, DayText(range.first));
  struct Sums {
    long long pieces = 0, count = 0;
    double price = 0;
  };
  std::vector<std::pair<std::string, Sums>> found;
  while (stmt.Step()) found.push_back({stmt.IsNull(0) ? "" : stmt.Text(0), {stmt.Int(1), stmt.Int(2), stmt.Real(3)}});
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  for (const Period& p : range.periods) {
    Sums sums;
    for (const auto& [key, value] : found)
      if (key == p.key) sums = value;
    rapidjson::Value row(rapidjson::kObjectType);
    row.AddMember("nTotalQuantity", static_cast<int64_t>(sums.pieces), alloc);
    row.AddMember("nTotalNumber", static_cast<int64_t>(sums.count), alloc);
    row.AddMember("dTotalPrice", sums.price, alloc);
    AddText(row, "cShow", p.label, out);
    out.PushBack(row, alloc);
  }
  return MakeSuccess(&out);
}

// The end bound of a range: a date alone counts its whole day, a time is the exclusive end.
std::string EndBound(const std::string& end) {
  if (end.size() != 10) return end;
  int y = 0, m = 0, d = 0;
  if (std::sscanf(end.c_str(), "%d-%d-%d", &y, &m, &d) != 3) throw RequestError("sDateEnd 应为日期");
  return DayText(DaysFromCivil(y, m, d) + 1);
}

// The staff member's name of a worker id, else the id.
std::string WorkerName() {
  return "IFNULL(NULLIF((SELECT json_extract(u.doc, '$.cUserName') FROM f_user u WHERE u.ucode = ?1 AND "
         "json_extract(u.doc, '$.cUserID') = w LIMIT 1), ''), w)";
}

Reply WorkerOutput(Context& c) {
  const long long process = ParamIntOr(c, "nProcessID", 0);
  const std::string start = ParamText(c, "sDateStart"), end = ParamText(c, "sDateEnd");
  if (start.empty() || end.empty()) throw RequestError("缺少 sDateStart 或 sDateEnd");
  const std::string reworkDate = "json_extract(r.doc, '$.dDate')";
  // Whole days are summed from the receipts' sums per day, worker and process kept at write time
  // (HomeTileSums.h); a range that ends within a day reads the records.
  const bool wholeDays = start.size() == 10 && end.size() == 10;
  // The whole months after the start's month [?5, ?6) from the sums per month, the days before them
  // [?2, ?7) and after them [?8, ?3) from the sums per day; without such a month, every day of [?2, ?3).
  const std::string last = EndBound(end);
  std::string fromMonth, toMonth, daysBefore = last, daysAfter = last;
  if (int y = 0, m = 0, d = 0, ey = 0, em = 0, ed = 0;
      wholeDays && std::sscanf(start.c_str(), "%d-%d-%d", &y, &m, &d) == 3 && m >= 1 && m <= 12 && d >= 1 && d <= 31 &&
      DayText(DaysFromCivil(y, m, d)) == start && std::sscanf(last.c_str(), "%d-%d-%d", &ey, &em, &ed) == 3) {
    // The start's own month is read by day (it may begin on its first).
    if (++m > 12) m = 1, ++y;
    if (y * 12 + m < ey * 12 + em) {
      fromMonth = MonthKey(y, m);
      toMonth = MonthKey(ey, em);
      daysBefore = fromMonth;  // a day of an earlier month sorts before its month's key
      daysAfter = toMonth;
    }
  }
  const std::string wage =
      " AS pieces, 0 AS defects, 0 AS reworks, d.pay / " + std::to_string(kHomePayUnits) + " AS wage FROM ";
  const std::string receipts =
      wholeDays ? "SELECT d.worker AS w, d.pieces" + wage +
                      "home_worker_month d WHERE d.ucode = ?1 AND d.month >= ?5 AND d.month < ?6 AND (?4 = 0 OR "
                      "d.process = ?4) UNION ALL SELECT d.worker, d.pieces" +
                      wage +
                      "home_worker_day d WHERE d.ucode = ?1 AND ((d.day >= ?2 AND d.day < ?7) OR (d.day >= ?8 AND "
                      "d.day < ?3)) AND (?4 = 0 OR d.process = ?4) "
                : "SELECT t.s_cUserID AS w, t.s_nReceiptNum AS pieces, 0 AS defects, 0 AS reworks, "
                  "IFNULL(t.s_nReceiptNum, 0) * IFNULL(t.s_fUnitGongJia, 0) AS wage FROM f_trans_record t WHERE "
                  "t.ucode = ?1 AND +t.s_nRecordType = 1 AND t.s_dRecordTime >= ?2 AND t.s_dRecordTime < ?3 AND (?4 = "
                  "0 OR +t.s_nProcessID = ?4) ";
  const std::string sql =
      "SELECT " + WorkerName() + ", SUM(pieces), SUM(defects), SUM(reworks), SUM(wage) FROM (" + receipts +
      "UNION ALL SELECT json_extract(r.doc, '$.cUserID'), 0, CASE WHEN IFNULL(json_extract(r.doc, '$.nType'), 0) = 0 "
      "THEN IFNULL(json_extract(r.doc, '$.nNum'), 0) ELSE 0 END, CASE WHEN json_extract(r.doc, '$.nType') = 1 THEN "
      "IFNULL(json_extract(r.doc, '$.nNum'), 0) ELSE 0 END, 0 FROM f_rework r WHERE r.ucode = ?1 AND " +
      reworkDate + " >= ?2 AND " + reworkDate +
      " < ?3 AND (?4 = 0 OR json_extract(r.doc, '$.nProcessID') = ?4)"
      ") WHERE IFNULL(w, '') <> '' GROUP BY w ORDER BY 2 DESC, w";
  auto stmt = c.db.Prepare(sql);
  stmt.Bind(1, c.factory).Bind(2, start).Bind(3, last).Bind(4, process);
  if (wholeDays) stmt.Bind(5, fromMonth).Bind(6, toMonth).Bind(7, daysBefore).Bind(8, daysAfter);
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  while (stmt.Step()) {
    rapidjson::Value row(rapidjson::kObjectType);
    AddText(row, "cShow", stmt.Text(0), out);
    row.AddMember("nReceiptNum", static_cast<int64_t>(stmt.Int(1)), alloc);
    row.AddMember("nDefective", static_cast<int64_t>(stmt.Int(2)), alloc);
    row.AddMember("nRework", static_cast<int64_t>(stmt.Int(3)), alloc);
    row.AddMember("fZGJ", stmt.Real(4), alloc);
    out.PushBack(row, alloc);
  }
  return MakeSuccess(&out);
}

// ---- process statistics ---------------------------------------------------------------------

// A whole day "yyyy-MM-dd" (a time after it is ignored) as the first moment of that day, or of
// the day after for an end; an empty text leaves that end open.
std::string DayBound(const std::string& text, const char* name, bool end) {
  if (text.empty()) return end ? "~" : "";
  int y = 0, m = 0, d = 0;
  if (std::sscanf(text.c_str(), "%d-%d-%d", &y, &m, &d) != 3 || m < 1 || m > 12 || d < 1 || d > 31)
    throw RequestError(std::string(name) + " 应为日期");
  return DayText(DaysFromCivil(y, m, d) + (end ? 1 : 0));
}

// Per process of the factory in use: the pieces sent and received in the range (whole days,
// either end open when empty), received yesterday, and the pieces of the open orders whose
// chain holds the process. The records' pieces come from their sums per day and process kept at
// write time (HomeTileSums.h).
Reply ProcessStatistics(Context& c) {
  const std::string from = DayBound(ParamText(c, "sDateStart"), "sDateStart", false);
  const std::string to = DayBound(ParamText(c, "sDateEnd"), "sDateEnd", true);
  const long long today = Today();
  // The sums are taken here as the rows stream by: grouped by SQLite, each would sort every
  // link of the chains first.
  struct Figures {
    long long sent = 0, received = 0, yesterday = 0, pieces = 0;
  };
  std::unordered_map<long long, Figures> of;
  const auto sumDays = [&](const std::string& first, const std::string& end, bool yesterday) {
    auto days = c.db.Prepare(
        "SELECT process, sent, received FROM home_process_day WHERE ucode = ?1 AND day >= ?2 AND day < ?3");
    days.Bind(1, c.factory).Bind(2, first).Bind(3, end);
    while (days.Step()) {
      Figures& figures = of[days.Int(0)];
      if (yesterday) {
        figures.yesterday += days.Int(2);
      } else {
        figures.sent += days.Int(1);
        figures.received += days.Int(2);
      }
    }
  };
  sumDays(from, to, false);
  sumDays(DayText(today - 1), DayText(today), true);
  // The open orders (through their covering index) and the processes of their chains (through the
  // links' own), each (order, process) counted once.
  auto links =
      c.db.Prepare("SELECT o.id, IFNULL(" + OrderColumn("o", "nTotalQuantity") +
                   ", 0), l.s_nProcessID FROM f_order o JOIN f_order_proset l ON l.ucode = ?1 AND "
                   "l.s_nWeavID = " +
                   OrderIdValue("o") + " WHERE o.ucode = ?1 AND " + OpenOrder("o") + " AND l.s_nProcessID IS NOT NULL");
  links.Bind(1, c.factory);
  std::unordered_map<long long, std::vector<long long>> linked;  // order -> its processes counted
  while (links.Step()) {
    std::vector<long long>& counted = linked[links.Int(0)];
    const long long process = links.Int(2);
    if (std::find(counted.begin(), counted.end(), process) != counted.end()) continue;
    counted.push_back(process);
    of[process].pieces += links.Int(1);
  }
  auto processes = c.db.Prepare(
      "SELECT pr.id, json_extract(pr.doc, '$.cName') FROM f_process pr WHERE pr.ucode = ?1 AND "
      "IFNULL(json_extract(pr.doc, '$.bDeleted'), 0) = 0 ORDER BY IFNULL(json_extract(pr.doc, '$.iSort'), 0), pr.id");
  processes.Bind(1, c.factory);
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  while (processes.Step()) {
    const auto found = of.find(processes.Int(0));
    const Figures figures = found == of.end() ? Figures{} : found->second;
    rapidjson::Value row(rapidjson::kObjectType);
    row.AddMember("nProcessId", static_cast<int64_t>(processes.Int(0)), alloc);
    AddText(row, "cName", processes.IsNull(1) ? "" : processes.Text(1), out);
    row.AddMember("nSend", static_cast<int64_t>(figures.sent), alloc);
    row.AddMember("nRecv", static_cast<int64_t>(figures.received), alloc);
    row.AddMember("nReceiptNum", static_cast<int64_t>(figures.received), alloc);
    row.AddMember("nYesterdayReceiptNum", static_cast<int64_t>(figures.yesterday), alloc);
    row.AddMember("nQuantity", static_cast<int64_t>(figures.pieces), alloc);
    out.PushBack(row, alloc);
  }
  return MakeSuccess(&out);
}

// ---- the process backlog --------------------------------------------------------------------

constexpr std::size_t kMaxListedOrders = 1000;
constexpr long long kMaxBacklogPage = 1000;

// "'A1','A2'" -> A1, A2: each item one quoted order number (blanks around it allowed, no quote
// inside); anything else, an empty item or more than 1000 of them is refused.
std::vector<std::string> QuotedOrders(const std::string& text) {
  std::vector<std::string> orders;
  std::size_t at = 0;
  const auto skipBlanks = [&] {
    while (at < text.size() && text[at] == ' ') ++at;
  };
  const auto refuse = [] { throw RequestError("cWeaveOrders 应为 'A1','A2' 形式的加工单号列表"); };
  while (true) {
    skipBlanks();
    if (at >= text.size() || text[at] != '\'') refuse();
    const std::size_t close = text.find('\'', at + 1);
    if (close == std::string::npos || close == at + 1) refuse();
    orders.push_back(text.substr(at + 1, close - at - 1));
    if (orders.size() > kMaxListedOrders) refuse();
    at = close + 1;
    skipBlanks();
    if (at == text.size()) return orders;
    if (text[at] != ',') refuse();
    ++at;
  }
}

// The order numbers as one JSON array text, bound as a single value.
std::string JsonArrayOf(const std::vector<std::string>& items) {
  rapidjson::Document array(rapidjson::kArrayType);
  for (const auto& item : items)
    array.PushBack(rapidjson::Value(item.c_str(), array.GetAllocator()), array.GetAllocator());
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  array.Accept(writer);
  return text.GetString();
}

// The backlog: per order and process of its chain (the links in the order they were stored, the
// start record left out) the order's fields, the pieces sent out and received back at the
// process, the pieces shipped (the lines of 发货 documents of the order) and the expected finish
// (the day it finished, else the chain's latest due day). The open orders, or the listed ones (not
// voided), by id.

// The orders with their own figures, by id, from their kept columns: with `one`, the open order
// of the id ?2 alone.
std::string BacklogOrdersSql(bool listed, bool one = false) {
  const std::string scope = listed ? "IFNULL(" + OrderColumn("o", "bInvalid") +
                                         ", 0) = 0 AND o.id IN (SELECT f.id FROM f_order f WHERE f.ucode = ?1 AND " +
                                         J("f", "cWeaveOrder") + " IN (SELECT value FROM json_each(?2)))"
                                   : OpenOrder("o") + (one ? " AND o.id = ?2" : "");
  return "SELECT o.id, o.s_cWeaveOrder, o.s_cPihao, o.s_cKuanhao, IFNULL(o.s_nTotalQuantity, 0), (SELECT "
         "IFNULL(SUM(s.s_nJianshu), 0) FROM f_sf_line s WHERE s.ucode = ?1 AND s.s_cCode = o.s_cWeaveOrder AND EXISTS "
         "(SELECT 1 FROM f_sf_document d WHERE d.ucode = ?1 AND json_extract(d.doc, '$.cCode') = s.s_cSFMgnCode AND "
         "json_extract(d.doc, '$.cType') = 'FH')), o.s_dJiaohuoDate, o.s_dFinishedDate, o.s_cCusCode, o.s_cCusName "
         "FROM order_search_columns o WHERE o.ucode = ?1 AND " +
         scope + " ORDER BY o.id";
}

// Every link of the order ?2, by id, from the links' kept columns: whether it is a process's, the
// process's name, the pieces sent and received there (from the records' sums kept per order and
// process) and the link's due day.
constexpr char kBacklogLinksSql[] =
    "SELECT IFNULL(l.s_nProcessID, 0) <> 0 AS shown, CASE WHEN IFNULL(l.s_nProcessID, 0) <> 0 THEN "
    "IFNULL(NULLIF(l.s_cProcessName, ''), (SELECT json_extract(pr.doc, '$.cName') FROM f_process pr WHERE pr.ucode = "
    "?1 AND pr.id = l.s_nProcessID)) END, IFNULL(k.sent, 0), IFNULL(k.recv, 0), l.s_cDeliveryDate FROM "
    "f_order_proset l LEFT JOIN progress_flow k ON k.ucode = ?1 AND k.order_id = ?2 AND k.process = l.s_nProcessID "
    "WHERE l.ucode = ?1 AND l.s_nWeavID = ?2 ORDER BY l.id";

// The chain's latest due day where a due day is no text (SQL's order of kinds decides).
constexpr char kBacklogLatestSql[] =
    "SELECT MAX(l.s_cDeliveryDate) FROM f_order_proset l WHERE l.ucode = ?1 AND l.s_nWeavID = ?2";

// Backlog elements: each element's JSON text followed by a comma.
struct BacklogElements {
  std::string text;
  std::vector<std::size_t> starts;  // where each element begins
};

// A backlog: the elements of its pieces (an order's each, or all in one) in turn.
struct Backlog {
  std::vector<std::shared_ptr<const BacklogElements>> pieces;
  std::vector<std::size_t> ends;  // the elements up to the end of each piece

  std::size_t Count() const { return ends.empty() ? 0 : ends.back(); }

  // Each run of the texts of the elements from `first` to `last` (each with its comma), piece by
  // piece.
  void EachRun(std::size_t first, std::size_t last, const std::function<void(std::string_view)>& each) const {
    auto piece = static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), first) - ends.begin());
    for (; first < last && piece < pieces.size(); ++piece) {
      const BacklogElements& elements = *pieces[piece];
      const std::size_t before = piece == 0 ? 0 : ends[piece - 1], upTo = std::min(last, ends[piece]);
      const std::size_t from = elements.starts[first - before];
      const std::size_t to =
          upTo - before < elements.starts.size() ? elements.starts[upTo - before] : elements.text.size();
      each(std::string_view(elements.text).substr(from, to - from));
      first = upTo;
    }
  }

  void Add(std::shared_ptr<const BacklogElements> elements) {
    ends.push_back(Count() + elements->starts.size());
    pieces.push_back(std::move(elements));
  }
};

// A text up to its first NUL, as a parsed document keeps it; none for NULL.
std::string_view StoredText(const Statement& stmt, int column) {
  const std::string_view value = stmt.TextView(column);
  return value.substr(0, value.find('\0'));
}

// The elements of the order in the row of `orders` added to `made`, its links read through `links`
// (none when it has no link at a process).
void AddOrderElements(Context& c, const Statement& orders, Statement& links, BacklogElements& made) {
  struct Link {
    std::string name;
    long long sent = 0, received = 0;
  };
  std::vector<Link> shown;
  std::string latest;
  JsonOut out(made.text);
  const long long order = orders.Int(0);
  links.Reset();
  links.Bind(1, c.factory).Bind(2, order);
  bool anyDue = false, allText = true;
  while (links.Step()) {
    if (links.Int(0) != 0) shown.push_back({std::string(StoredText(links, 1)), links.Int(2), links.Int(3)});
    if (links.IsNull(4)) continue;
    if (!links.IsText(4)) {
      allText = false;
      continue;
    }
    // Texts compare byte by byte, as SQL's MAX compares them.
    const std::string_view due = links.TextView(4);
    if (!anyDue || due > std::string_view(latest)) latest.assign(due);
    anyDue = true;
  }
  if (shown.empty()) return;
  // The finishing day, else the chain's latest due day.
  std::string_view expected;
  if (!orders.IsNull(7) && !(orders.IsText(7) && orders.TextView(7).empty())) {
    expected = StoredText(orders, 7);
  } else if (allText) {
    expected = std::string_view(latest).substr(0, latest.find('\0'));
  } else {
    auto latestOf = c.db.Prepare(kBacklogLatestSql);
    latestOf.Bind(1, c.factory).Bind(2, order);
    latest = latestOf.Step() ? std::string(StoredText(latestOf, 0)) : std::string();
    expected = latest;
  }
  for (const Link& link : shown) {
    made.starts.push_back(made.text.size());
    made.text += '{';
    out.Key("cWeaveOrder", true);
    out.Text(StoredText(orders, 1));
    out.Key("cPihao");
    out.Text(StoredText(orders, 2));
    out.Key("cKuanhao");
    out.Text(StoredText(orders, 3));
    out.Key("cur_pro_name");
    out.Text(std::string_view(link.name));
    out.Key("nSendNum").Int(link.sent);
    out.Key("nRecvNum").Int(link.received);
    out.Key("nTotalQuantity").Int(orders.Int(4));
    out.Key("nShipNum").Int(orders.Int(5));
    out.Key("dJiaohuoDate");
    out.Text(StoredText(orders, 6));
    out.Key("cExpectedDate");
    out.Text(expected);
    out.Key("cCusCode");
    out.Text(StoredText(orders, 8));
    out.Key("cCusName");
    out.Text(StoredText(orders, 9));
    made.text += "},";
  }
}

// The elements of the open or listed orders, read order by order (the links of each), so that
// neither the orders nor the elements are sorted.
std::shared_ptr<const Backlog> ReadBacklog(Context& c, const std::string& listed) {
  auto orders = c.db.Prepare(BacklogOrdersSql(!listed.empty()));
  orders.Bind(1, c.factory);
  if (!listed.empty()) orders.Bind(2, JsonArrayOf(QuotedOrders(listed)));
  auto links = c.db.Prepare(kBacklogLinksSql);
  auto elements = std::make_shared<BacklogElements>();
  while (orders.Step()) AddOrderElements(c, orders, links, *elements);
  auto made = std::make_shared<Backlog>();
  made->Add(std::move(elements));
  return made;
}

// The open orders' backlog as of the newest touched order of the log: each order's elements, by id.
struct KeptBacklog {
  ProgressTouchMark mark;
  std::vector<long long> ids;
  std::shared_ptr<const Backlog> backlog;  // a piece for each of the ids
};

// More touched orders than this are read afresh with all the others.
constexpr std::size_t kMostTouchedOrders = 2000;

constexpr std::size_t kNotKept = static_cast<std::size_t>(-1);

// The kept ids (sorted) walked with the sorted touched ones in id order: `keep(i)` for the kept
// id at i when it is not touched, `make(id, i)` for each touched id (i where it was kept, else
// kNotKept).
void MergeTouched(const std::vector<long long>& kept, const std::vector<long long>& touched,
                  const std::function<void(std::size_t)>& keep,
                  const std::function<void(long long, std::size_t)>& make) {
  auto next = touched.begin();
  for (std::size_t i = 0; i < kept.size(); ++i) {
    for (; next != touched.end() && *next < kept[i]; ++next) make(*next, kNotKept);
    if (next != touched.end() && *next == kept[i])
      make(*next++, i);
    else
      keep(i);
  }
  for (; next != touched.end(); ++next) make(*next, kNotKept);
}

// The elements of the open orders, kept across writes: the orders a write touched read afresh
// (or all of them when the log cannot tell), the others as they were kept; null without the log.
std::shared_ptr<const Backlog> OpenBacklog(Context& c) {
  const std::optional<ProgressTouchMark> mark = LatestProgressTouch(c.db);
  if (!mark) return nullptr;
  const std::string key = "gx backlog open\n" + c.factory;
  const auto kept = std::static_pointer_cast<const KeptBacklog>(c.service.KeptAcrossWrites(key));
  if (kept && kept->mark == *mark) return kept->backlog;
  std::optional<std::vector<long long>> touched;
  if (kept) touched = ProgressOrdersTouchedSince(c.db, c.factory, kept->mark, kMostTouchedOrders);
  auto made = std::make_shared<KeptBacklog>();
  made->mark = *mark;
  auto backlog = std::make_shared<Backlog>();
  auto links = c.db.Prepare(kBacklogLinksSql);
  const auto add = [&](long long id, std::shared_ptr<const BacklogElements> elements) {
    made->ids.push_back(id);
    backlog->Add(std::move(elements));
  };
  const auto read = [&](Statement& orders) {
    auto elements = std::make_shared<BacklogElements>();
    AddOrderElements(c, orders, links, *elements);
    if (!elements->starts.empty()) add(orders.Int(0), std::move(elements));
  };
  if (touched) {
    auto orders = c.db.Prepare(BacklogOrdersSql(false, true));
    MergeTouched(
        kept->ids, *touched, [&](std::size_t i) { add(kept->ids[i], kept->backlog->pieces[i]); },
        [&](long long id, std::size_t) {
          orders.Reset();
          orders.Bind(1, c.factory).Bind(2, id);
          if (orders.Step()) read(orders);
        });
  } else {
    auto orders = c.db.Prepare(BacklogOrdersSql(false));
    orders.Bind(1, c.factory);
    while (orders.Step()) read(orders);
  }
  made->backlog = backlog;
  c.service.KeepAcrossWrites(key, made);
  return backlog;
}

// The backlog of the open orders (kept across writes) or of the listed ones, kept while nothing
// is written, so that the pages after the first are cut from it without a read of the store.
std::shared_ptr<const Backlog> BacklogOf(Context& c, const std::string& listed) {
  const std::string key = "gx backlog\n" + c.factory + '\n' + listed;
  if (auto kept = c.service.Kept(key, c.generation); kept && kept->object)
    return std::static_pointer_cast<const Backlog>(kept->object);
  std::shared_ptr<const Backlog> made = listed.empty() ? OpenBacklog(c) : nullptr;
  if (!made) made = ReadBacklog(c, listed);
  auto kept = std::make_shared<Service::KeptResult>();
  kept->object = made;
  c.service.Keep(key, c.generation, std::move(kept));
  return made;
}

// A page of nSize (1 to 1000, default 200) of the backlog's elements.
Reply ProcessBacklog(Context& c) {
  const std::string listed = Trim(ParamText(c, "cWeaveOrders"));
  const long long page = ParamIntOr(c, "nPage", 1), size = ParamIntOr(c, "nSize", 200);
  if (page < 1 || size < 1 || size > kMaxBacklogPage) throw RequestError("nPage 须从 1 起，nSize 须在 1 到 1000 之间");
  const auto backlog = BacklogOf(c, listed);
  const std::size_t count = backlog->Count(), pageSize = static_cast<std::size_t>(size);
  const std::size_t first = static_cast<std::size_t>(page - 1) <= count / pageSize
                                ? std::min(count, static_cast<std::size_t>(page - 1) * pageSize)
                                : count;
  const std::size_t last = std::min(count, first + pageSize);
  std::size_t bytes = 0;
  backlog->EachRun(first, last, [&](std::string_view run) { bytes += run.size(); });
  return MakeSuccessWith(
      [&](std::string& body) {
        body += '[';
        backlog->EachRun(first, last, [&](std::string_view run) { body += run; });
        // The elements without the last one's comma.
        if (bytes > 0) body.pop_back();
        body += ']';
      },
      {}, bytes + 2);
}

// ---- the production progress page ---------------------------------------------------------

// "A1,A2" -> A1, A2 (blanks around an item and empty items dropped); more than 1000 refused.
std::vector<std::string> CommaOrders(const std::string& text) {
  std::vector<std::string> orders;
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t comma = std::min(text.find(',', at), text.size());
    const std::string item = Trim(std::string_view(text).substr(at, comma - at));
    if (!item.empty()) orders.push_back(item);
    if (orders.size() > kMaxListedOrders) throw RequestError("cWeaveOrders 最多 1000 个加工单号");
    at = comma + 1;
  }
  return orders;
}

// The orders of the page: those of the comma list in cWeaveOrders, none for all.
struct ProgressOrders {
  std::vector<std::string> listed;
  explicit ProgressOrders(Context& c) : listed(CommaOrders(ParamText(c, "cWeaveOrders"))) {}

  // The orders (not voided) with their pieces, by id: all of them, or those of the list (?2, one
  // JSON array value) found through the number's index rather than a read of every order.
  std::string Scope() const {
    const std::string columns = "SELECT o.id AS oid, IFNULL(" + OrderColumn("o", "nTotalQuantity") + ", 0) AS total";
    const std::string kept = "IFNULL(" + OrderColumn("o", "bInvalid") + ", 0) = 0";
    if (listed.empty())
      return "scope AS MATERIALIZED (" + columns + " FROM f_order o WHERE o.ucode = ?1 AND " + kept + " ORDER BY o.id)";
    return "scope AS MATERIALIZED (" + columns +
           " FROM (SELECT DISTINCT value AS v FROM json_each(?2)) AS j CROSS JOIN f_order o ON o.ucode = ?1 AND " +
           J("o", "cWeaveOrder") + " = j.v WHERE " + kept + " ORDER BY o.id)";
  }

  void Bind(Statement& stmt, Context& c) const {
    stmt.Bind(1, c.factory);
    if (!listed.empty()) stmt.Bind(2, JsonArrayOf(listed));
  }
};

// Whether the link l is one of the order `alias` at a process (the start record left out), ?3 the
// process or 0 for all.
std::string ProgressLink(const char* alias) {
  return std::string("l.ucode = ?1 AND l.s_nWeavID = (") + alias +
         ".oid + 0) AND IFNULL(l.s_nProcessID, 0) <> 0 AND (?3 = 0 OR l.s_nProcessID = ?3)";
}

// The orders of the scope with grid rows (their cells times their links at the process ?3, 0 for
// all) in id order, each with its rows: `scanned` counts every order's cells and links, else their
// kept counts are read (for all orders, those of the live orders' ids in the order of their keys).
std::string ProgressCounts(const ProgressOrders& orders, long long process, bool scanned) {
  if (scanned)
    return "WITH " + orders.Scope() +
           ", counts AS MATERIALIZED (SELECT s.oid AS oid, (SELECT COUNT(*) FROM f_order_cell c WHERE c.ucode = ?1 AND "
           "c.s_nOrderId = (s.oid + 0)) * (SELECT COUNT(*) FROM f_order_proset l WHERE " +
           ProgressLink("s") + ") AS n FROM scope s) SELECT oid, n FROM counts WHERE n > 0 ORDER BY oid";
  const std::string links =
      "IFNULL((SELECT l.n FROM progress_grid_link AS l WHERE l.ucode = ?1 AND l.process = ?3 AND "
      "l.order_id = a.order_id), 0)";
  if (!orders.listed.empty())
    return "WITH " + orders.Scope() + " SELECT s.oid, a.cells * " + (process == 0 ? "a.links" : links) +
           " AS n FROM scope AS s JOIN progress_grid_order AS a ON a.ucode = ?1 AND a.order_id = (s.oid + 0) WHERE n > "
           "0 ORDER BY s.oid";
  if (process == 0)
    return "SELECT CAST(a.order_id AS INTEGER), a.cells * a.links AS n FROM progress_grid_order AS a WHERE a.ucode = "
           "?1 AND a.live = 1 AND n > 0 ORDER BY a.order_id";
  return "SELECT CAST(l.order_id AS INTEGER), a.cells * l.n AS n FROM progress_grid_link AS l JOIN progress_grid_order "
         "AS a ON a.ucode = l.ucode AND a.order_id = l.order_id WHERE l.ucode = ?1 AND l.process = ?3 AND a.live = 1 "
         "AND n > 0 ORDER BY l.order_id";
}

// Whether the kept order id `column` is a number equal to a whole one, as an order's id can be.
std::string WholeNumber(const char* column) {
  return std::string("typeof(") + column + ") IN ('integer', 'real') AND " + column + " = CAST(" + column +
         " AS INTEGER)";
}

// A process's figures in the production progress chart: the pieces of the orders whose chain
// holds it and the pieces sent and received at it.
struct ChartSums {
  long long pieces = 0, sent = 0, recv = 0;
};
using ChartByProcess = std::unordered_map<long long, ChartSums>;  // the processes in a chain or with records

// The listed orders' figures: their links read order by order through their covering index and
// the records' pieces from their kept sums per order and process, summed here (a grouping in SQL
// would sort them all first).
ChartByProcess ListedChart(Context& c, const ProgressOrders& orders) {
  ChartByProcess byProcess;
  // An order counts once per process, however many of its links hold it.
  struct PairHash {
    std::size_t operator()(const std::pair<long long, long long>& p) const {
      return std::hash<long long>()(p.first) * 31 + std::hash<long long>()(p.second);
    }
  };
  std::unordered_set<std::pair<long long, long long>, PairHash> seen;
  // Kind 0: an order's pieces and a process of its chain; kind 1: a process of the order's
  // records with their pieces sent and received.
  auto stmt = c.db.Prepare("WITH " + orders.Scope() +
                           " SELECT 0, s.oid, s.total, l.s_nProcessID FROM scope s JOIN f_order_proset l ON "
                           "l.ucode = ?1 AND l.s_nWeavID = (s.oid + 0) WHERE IFNULL(l.s_nProcessID, 0) <> 0 UNION "
                           "ALL SELECT 1, k.process, k.sent, k.recv FROM scope s JOIN progress_flow k ON k.ucode = "
                           "?1 AND k.order_id = (s.oid + 0)");
  orders.Bind(stmt, c);
  while (stmt.Step()) {
    if (stmt.Int(0) == 0) {
      if (seen.emplace(stmt.Int(1), stmt.Int(3)).second) byProcess[stmt.Int(3)].pieces += stmt.Int(2);
    } else {
      ChartSums& sums = byProcess[stmt.Int(1)];
      sums.sent += stmt.Int(2);
      sums.recv += stmt.Int(3);
    }
  }
  return byProcess;
}

// What a live order adds to the chart of all orders: per process of its chain or its records
// (each once) whether its chain holds it and the pieces sent and received there.
struct ChartOrder {
  struct Part {
    long long process = 0, sent = 0, recv = 0;
    bool linked = false;
  };
  long long pieces = 0;
  std::vector<Part> parts;

  Part& At(long long process) {
    for (Part& part : parts)
      if (part.process == process) return part;
    return parts.emplace_back(Part{process});
  }
};

// The chart of all orders as of the newest touched order of the log, with what each order adds.
struct KeptChart {
  ProgressTouchMark mark;
  std::vector<long long> ids;                             // the live orders with parts, by id
  std::vector<std::shared_ptr<const ChartOrder>> orders;  // what each of them adds
  struct Total {
    ChartSums sums;
    long long parts = 0;  // the orders' parts at the process
  };
  std::unordered_map<long long, Total> byProcess;

  // The order's parts added to the totals (sign 1) or taken from them (sign -1).
  void Count(const ChartOrder& order, int sign) {
    for (const ChartOrder::Part& part : order.parts) {
      Total& total = byProcess[part.process];
      total.parts += sign;
      if (part.linked) total.sums.pieces += sign * order.pieces;
      total.sums.sent += sign * part.sent;
      total.sums.recv += sign * part.recv;
      if (total.parts == 0) byProcess.erase(part.process);
    }
  }
  void Add(long long id, std::shared_ptr<const ChartOrder> order) {
    ids.push_back(id);
    orders.push_back(std::move(order));
  }
};

// The chart of all orders: the live orders' pieces read by id and the kept links and sums whole,
// each taken for a live order of its id; kept across writes, the orders a write touched read
// afresh (all of them when the log cannot tell).
std::shared_ptr<const KeptChart> AllOrdersChart(Context& c) {
  const std::optional<ProgressTouchMark> mark = LatestProgressTouch(c.db);
  const std::string key = "progress chart\n" + c.factory;
  const auto kept = std::static_pointer_cast<const KeptChart>(c.service.KeptAcrossWrites(key));
  if (mark && kept && kept->mark == *mark) return kept;
  std::optional<std::vector<long long>> touched;
  if (mark && kept) touched = ProgressOrdersTouchedSince(c.db, c.factory, kept->mark, kMostTouchedOrders);
  auto made = std::make_shared<KeptChart>();
  if (mark) made->mark = *mark;
  if (touched) {
    made->byProcess = kept->byProcess;
    made->ids.reserve(kept->ids.size() + touched->size());
    made->orders.reserve(kept->ids.size() + touched->size());
    auto live = c.db.Prepare("SELECT IFNULL(" + OrderColumn("o", "nTotalQuantity") +
                             ", 0) FROM f_order o WHERE o.ucode = ?1 AND o.id = ?2 AND IFNULL(" +
                             OrderColumn("o", "bInvalid") + ", 0) = 0");
    // The order's links at a process and its kept sums: of an order id equal to the order's.
    auto links = c.db.Prepare(
        "SELECT l.s_nProcessID FROM f_order_proset l WHERE l.ucode = ?1 AND l.s_nWeavID = ?2 AND "
        "IFNULL(l.s_nProcessID, "
        "0) <> 0");
    auto flows = c.db.Prepare("SELECT process, sent, recv FROM progress_flow WHERE ucode = ?1 AND order_id = ?2");
    MergeTouched(
        kept->ids, *touched, [&](std::size_t i) { made->Add(kept->ids[i], kept->orders[i]); },
        [&](long long id, std::size_t was) {
          if (was != kNotKept) made->Count(*kept->orders[was], -1);
          live.Reset();
          live.Bind(1, c.factory).Bind(2, id);
          if (!live.Step()) return;
          auto order = std::make_shared<ChartOrder>();
          order->pieces = live.Int(0);
          links.Reset();
          links.Bind(1, c.factory).Bind(2, id);
          while (links.Step()) order->At(links.Int(0)).linked = true;
          flows.Reset();
          flows.Bind(1, c.factory).Bind(2, id);
          while (flows.Step()) {
            ChartOrder::Part& part = order->At(flows.Int(0));
            part.sent += flows.Int(1);
            part.recv += flows.Int(2);
          }
          if (order->parts.empty()) return;
          made->Count(*order, 1);
          made->Add(id, std::move(order));
        });
  } else {
    std::unordered_map<long long, ChartOrder> orders;  // the live orders by id
    auto live =
        c.db.Prepare("SELECT o.id, IFNULL(" + OrderColumn("o", "nTotalQuantity") +
                     ", 0) FROM f_order o WHERE o.ucode = ?1 AND IFNULL(" + OrderColumn("o", "bInvalid") + ", 0) = 0");
    live.Bind(1, c.factory);
    while (live.Step()) orders[live.Int(0)].pieces = live.Int(1);
    auto links =
        c.db.Prepare("SELECT CAST(order_id AS INTEGER), process FROM progress_grid_link WHERE ucode = ?1 AND " +
                     WholeNumber("order_id"));
    links.Bind(1, c.factory);
    while (links.Step())
      if (const auto order = orders.find(links.Int(0)); order != orders.end())
        order->second.At(links.Int(1)).linked = true;
    auto flows =
        c.db.Prepare("SELECT CAST(order_id AS INTEGER), process, sent, recv FROM progress_flow WHERE ucode = ?1 AND " +
                     WholeNumber("order_id"));
    flows.Bind(1, c.factory);
    while (flows.Step())
      if (const auto order = orders.find(flows.Int(0)); order != orders.end()) {
        ChartOrder::Part& part = order->second.At(flows.Int(1));
        part.sent += flows.Int(2);
        part.recv += flows.Int(3);
      }
    std::vector<long long> ids;
    for (const auto& [id, order] : orders)
      if (!order.parts.empty()) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    for (const long long id : ids) {
      ChartOrder& order = orders[id];
      made->Count(order, 1);
      made->Add(id, std::make_shared<ChartOrder>(std::move(order)));
    }
  }
  if (mark) c.service.KeepAcrossWrites(key, made);
  return made;
}

// Per process of the factory in use that a chain of the orders holds or that has their records, in
// iSort then id order: the pieces of those orders whose chain holds it and the pieces sent and
// received at it, for the listed orders or all of them.
Reply ProgressChart(Context& c) {
  ChartByProcess byProcess;
  const ProgressOrders orders(c);
  if (!orders.listed.empty()) {
    byProcess = ListedChart(c, orders);
  } else {
    for (const auto& [process, total] : AllOrdersChart(c)->byProcess) byProcess.emplace(process, total.sums);
  }
  auto stmt = c.db.Prepare(
      "SELECT pr.id, json_extract(pr.doc, '$.cName') FROM f_process pr WHERE pr.ucode = ?1 AND "
      "IFNULL(json_extract(pr.doc, '$.bDeleted'), 0) = 0 ORDER BY IFNULL(json_extract(pr.doc, '$.iSort'), 0), pr.id");
  stmt.Bind(1, c.factory);
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  while (stmt.Step()) {
    const auto found = byProcess.find(stmt.Int(0));
    if (found == byProcess.end()) continue;
    const ChartSums& sums = found->second;
    rapidjson::Value row(rapidjson::kObjectType);
    row.AddMember("nProcessID", static_cast<int64_t>(stmt.Int(0)), alloc);
    row.AddMember("nProcessId", static_cast<int64_t>(stmt.Int(0)), alloc);
    AddText(row, "cName", stmt.IsNull(1) ? "" : stmt.Text(1), out);
    row.AddMember("nQuantity", static_cast<int64_t>(sums.pieces), alloc);
    row.AddMember("nSend", static_cast<int64_t>(sums.sent), alloc);
    row.AddMember("nRecv", static_cast<int64_t>(sums.recv), alloc);
    out.PushBack(row, alloc);
  }
  return MakeSuccess(&out);
}

// The orders of the scope with grid rows at the process, in id order, each with the end of its rows
// (the rows of all orders before it and its own), kept for the count and the pages that follow
// while nothing is written.
std::shared_ptr<const Service::KeptResult> KeptGridOrders(Context& c, const ProgressOrders& orders, long long process,
                                                          bool scanned) {
  std::string key =
      std::string(scanned ? "scanned " : "") + "progress grid\n" + c.factory + '\n' + std::to_string(process);
  for (const std::string& order : orders.listed) key += '\n' + std::to_string(order.size()) + ':' + order;
  if (auto kept = c.service.Kept(key, c.generation)) return kept;
  auto made = std::make_shared<Service::KeptResult>();
  auto stmt = c.db.Prepare(ProgressCounts(orders, process, scanned));
  orders.Bind(stmt, c);
  if (scanned || process != 0) stmt.Bind(3, process);  // the kept links of all processes ask for none
  long long rows = 0;
  while (stmt.Step()) {
    rows += stmt.Int(1);
    made->ids.push_back(stmt.Int(0));
    made->numbers.push_back(static_cast<double>(rows));
  }
  c.service.Keep(std::move(key), c.generation, made);
  return made;
}

Reply GridCount(Context& c, bool scanned) {
  const ProgressOrders orders(c);
  const auto kept = KeptGridOrders(c, orders, ParamIntOr(c, "nProcessID", 0), scanned);
  return MakeSuccessRaw(std::to_string(kept->numbers.empty() ? 0 : static_cast<long long>(kept->numbers.back())));
}

// The orders whose rows reach into the rows from `start`, `size` of them, each with its first
// row: "[[id, first], ...]".
std::string PickedOrders(const Service::KeptResult& kept, long long start, long long size) {
  const auto& ends = kept.numbers;
  std::string picked = "[";
  auto at = std::upper_bound(ends.begin(), ends.end(), static_cast<double>(start));
  for (; at != ends.end(); ++at) {
    const auto i = static_cast<std::size_t>(at - ends.begin());
    const long long first = i == 0 ? 0 : static_cast<long long>(ends[i - 1]);
    if (first >= start + size) break;
    picked += (picked.size() > 1 ? ",[" : "[") + std::to_string(kept.ids[i]) + ',' + std::to_string(first) + ']';
  }
  return picked + ']';
}

// The pieces of the records of one type at a process for the row's order, colours and size.
std::string RowRecords(const char* process, int type) {
  return std::string(
             "(SELECT IFNULL(SUM(t.s_nReceiptNum), 0) FROM f_trans_record t WHERE t.ucode = ?1 AND t.s_nOrderId = "
             "(r.oid + 0) AND +t.s_nProcessID = ") +
         process + " AND +t.s_nRecordType = " + std::to_string(type) +
         " AND IFNULL(t.s_cMainClrName, '') = r.main AND IFNULL(t.s_cMatchClrName, '') = r.match AND "
         "IFNULL(t.s_cChiMa, '') = r.size)";
}

// One row per order, cell (colour group and size) and link at the process, by order id, link and
// the cell's row: a page of them (the orders the page reaches found from their rows' ends, counted
// afresh when `scanned`).
Reply Grid(Context& c, bool scanned) {
  const long long page = ParamIntOr(c, "nPage", 1), size = ParamIntOr(c, "nSize", 50);
  if (page < 1 || size < 1 || size > kMaxBacklogPage) throw RequestError("nPage 须从 1 起，nSize 须在 1 到 1000 之间");
  const ProgressOrders orders(c);
  const long long process = ParamIntOr(c, "nProcessID", 0);
  const std::string picked = PickedOrders(*KeptGridOrders(c, orders, process, scanned), (page - 1) * size, size);
  const std::string sql =
      "WITH pick AS MATERIALIZED (SELECT json_extract(j.value, '$[0]') AS oid, json_extract(j.value, '$[1]') AS first "
      "FROM json_each(?2) AS j), "
      "r AS MATERIALIZED (SELECT pick.oid AS oid, l.s_nProcessID AS p, l.doc AS link, IFNULL(c.s_cMainClrName, '') AS "
      "main, IFNULL(c.s_cMainClrInfo, '') AS mainInfo, IFNULL(c.s_cMatchClrName, '') AS match, "
      "IFNULL(c.s_cMatchClrInfo, "
      "'') AS matchInfo, IFNULL(c.s_cChiMa, '') AS size, IFNULL(c.s_nQuantity, 0) AS q, pick.first - 1 + ROW_NUMBER() "
      "OVER (PARTITION BY pick.oid ORDER BY l.id, IFNULL(json_extract(c.doc, '$.nRowNo'), 0), c.id) AS at FROM pick "
      "JOIN f_order_proset l ON " +
      ProgressLink("pick") +
      " JOIN f_order_cell c ON c.ucode = ?1 AND c.s_nOrderId = (pick.oid + 0)) "
      "SELECT " +
      J("o", "cWeaveOrder") + ", r.main, r.mainInfo, r.match, r.matchInfo, r.size, " + "IFNULL((SELECT " +
      RowRecords("pl.s_nProcessID", 1) +
      " FROM f_order_proset pl WHERE pl.ucode = ?1 AND pl.s_nWeavID = (r.oid + 0) AND "
      "IFNULL(pl.s_nProcessID, 0) <> 0 AND pl.s_nNextProcessID = r.p ORDER BY pl.id LIMIT 1), r.q), " +
      RowRecords("r.p", 1) + ", r.q, " +
      "(SELECT IFNULL(SUM(json_extract(w.doc, '$.nNum')), 0) FROM f_rework w WHERE w.ucode = ?1 AND "
      "json_extract(w.doc, '$.cWeaveOrder') = " +
      J("o", "cWeaveOrder") +
      " AND json_extract(w.doc, '$.nType') = 1 AND json_extract(w.doc, '$.nProcessID') = r.p AND "
      "IFNULL(json_extract(w.doc, '$.cMainClrName'), '') = r.main AND IFNULL(json_extract(w.doc, "
      "'$.cMatchClrName'), '') = r.match AND IFNULL(json_extract(w.doc, '$.cChiMa'), '') = r.size), " +
      RowRecords("r.p", 0) +
      ", IFNULL(NULLIF(json_extract(r.link, '$.cProcessName'), ''), (SELECT json_extract(pr.doc, '$.cName') FROM "
      "f_process pr WHERE pr.ucode = ?1 AND pr.id = r.p)), " +
      J("o", "cCusName") + ", " + J("o", "cKuanhao") +
      " FROM r JOIN f_order o ON o.id = r.oid WHERE r.at >= ?4 AND r.at < ?4 + ?5 ORDER BY r.at";
  auto stmt = c.db.Prepare(sql);
  stmt.Bind(1, c.factory).Bind(2, picked).Bind(3, process).Bind(4, (page - 1) * size).Bind(5, size);
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  const char* texts[] = {"cWeaveOrder", "cMainClrName", "cMainClrInfo", "cMatchClrName", "cMatchClrInfo", "cChiMa"};
  const char* numbers[] = {"nQuantity", "nRecv", "nTotalQuantity", "nRework", "nSend"};
  const char* tail[] = {"cName", "cCusName", "cKuanhao"};
  while (stmt.Step()) {
    rapidjson::Value row(rapidjson::kObjectType);
    for (int i = 0; i < 6; ++i) AddText(row, texts[i], stmt.IsNull(i) ? "" : stmt.Text(i), out);
    for (int i = 0; i < 5; ++i)
      row.AddMember(rapidjson::StringRef(numbers[i]), static_cast<int64_t>(stmt.Int(6 + i)), alloc);
    for (int i = 0; i < 3; ++i) AddText(row, tail[i], stmt.IsNull(11 + i) ? "" : stmt.Text(11 + i), out);
    out.PushBack(row, alloc);
  }
  return MakeSuccess(&out);
}

Reply ProgressGridCount(Context& c) { return GridCount(c, false); }
Reply ProgressGrid(Context& c) { return Grid(c, false); }
Reply TestProgressGridScannedCount(Context& c) { return GridCount(c, true); }
Reply TestProgressGridScanned(Context& c) { return Grid(c, true); }

// ---- yarn loss ------------------------------------------------------------------------------

enum class LossKind { WorkerAverage, Order, WorkerImmediate };

// The (worker, order) pairs of the yarn movements with their drawn and returned weights, the
// pairs the kind takes, and per pair the pieces the worker handed back × the order's piece
// weight; summed per worker or per order.
Reply LossRates(Context& c, LossKind kind) {
  const long long today = Today();
  std::string first, last;
  if (kind != LossKind::WorkerImmediate) {
    const Range range = RangeOf(NeedParamInt(c, "nTimeType"), today);
    first = DayText(range.first);
    last = DayText(range.last);
  }
  std::string scope;
  switch (kind) {
    case LossKind::WorkerAverage:
      scope = "IFNULL(" + OrderColumn("o", "isFinished") + ", 0) = 1 AND substr(" + OrderColumn("o", "dFinishedDate") +
              ", 1, 10) BETWEEN ?2 AND ?3";
      break;
    case LossKind::Order:
      scope = "substr(IFNULL(NULLIF(" + OrderColumn("o", "dOrderDate") + ", ''), " + OrderColumn("o", "dRecordDate") +
              "), 1, 10) BETWEEN ?2 AND ?3";
      break;
    case LossKind::WorkerImmediate:
      scope = "pair.newest >= ?2";
      first = DayText(today - kImmediateDays);
      break;
  }
  const bool perOrder = kind == LossKind::Order;
  // The movements are summed from their stored columns in the order of their covering index (order,
  // then worker: no sort, no document read), with the newest day and the person only where the kind
  // reads them (a text maximum per pair costs as much as the sums); each pair's pieces come from the
  // receipts' covering index by order, type and worker. The pairs find their order by number (no
  // scan of the orders' documents), so that a worker's sums are added by order number and an
  // order's by worker, whatever plan SQLite would pick.
  // The pairs with a movement since the day ?2 (a date's text sorts as its day does), found by date.
  const std::string recent =
      " AND (m.s_cWeaveOrder, m.s_cUserID) IN (SELECT r.s_cWeaveOrder, r.s_cUserID FROM f_yarn_move r WHERE r.ucode = "
      "?1 AND r.s_dDate >= ?2)";
  const std::string sql =
      "WITH pair AS (SELECT m.s_cUserID AS w, m.s_cWeaveOrder AS ord, "
      "SUM(CASE WHEN m.s_cType = '领用' THEN IFNULL(m.s_fWeight, 0) ELSE 0 END) AS drawn, "
      "SUM(CASE WHEN m.s_cType = '退回' THEN IFNULL(m.s_fWeight, 0) ELSE 0 END) AS returned" +
      std::string(kind == LossKind::WorkerImmediate ? ", MAX(substr(m.s_dDate, 1, 10)) AS newest" : "") +
      (perOrder ? "" : ", MAX(NULLIF(m.s_cPersonName, '')) AS person") + " FROM f_yarn_move m WHERE m.ucode = ?1" +
      (kind == LossKind::WorkerImmediate ? recent : std::string()) +
      " GROUP BY ord, w), "
      "taken AS (SELECT pair.*, " +
      OrderIdValue("o") + " AS oid, IFNULL(" + OrderColumn("o", "fPerWeight") +
      ", 0) AS perWeight FROM pair CROSS JOIN f_order o ON o.ucode = ?1 AND json_extract(o.doc, '$.cWeaveOrder') = "
      "pair.ord "
      "WHERE IFNULL(pair.w, '') <> '' AND " +
      scope +
      ") "
      "SELECT " +
      std::string(perOrder ? "taken.ord" : "taken.w") + " AS k, " +
      (perOrder ? std::string("taken.ord")
                : "IFNULL(MAX(taken.person), IFNULL(NULLIF((SELECT json_extract(u.doc, '$.cUserName') FROM f_user u "
                  "WHERE u.ucode = ?1 AND json_extract(u.doc, '$.cUserID') = taken.w LIMIT 1), ''), taken.w))") +
      ", SUM(taken.drawn), SUM(taken.returned), "
      "SUM((SELECT IFNULL(SUM(t.s_nReceiptNum), 0) FROM f_trans_record t WHERE t.ucode = ?1 AND "
      "t.s_nOrderId = taken.oid AND t.s_nRecordType = 1 AND t.s_cUserID = taken.w) * taken.perWeight) "
      "FROM taken GROUP BY k ORDER BY k";
  auto stmt = c.db.Prepare(sql);
  stmt.Bind(1, c.factory).Bind(2, first);
  if (!last.empty()) stmt.Bind(3, last);
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  while (stmt.Step()) {
    rapidjson::Value row(rapidjson::kObjectType);
    AddText(row, "cShow", stmt.IsNull(1) ? "" : stmt.Text(1), out);
    row.AddMember("LYWeight", stmt.Real(2), alloc);
    row.AddMember("THWeight", stmt.Real(3), alloc);
    row.AddMember("SFWeight", stmt.Real(4), alloc);
    out.PushBack(row, alloc);
  }
  return MakeSuccess(&out);
}

Reply WorkerAverageLoss(Context& c) { return LossRates(c, LossKind::WorkerAverage); }
Reply OrderLoss(Context& c) { return LossRates(c, LossKind::Order); }
Reply WorkerImmediateLoss(Context& c) { return LossRates(c, LossKind::WorkerImmediate); }

}  // namespace
}  // namespace homepage

void RegisterHomeTileHandlers(CustomHandlers& handlers) {
  handlers["homeNearDueOrders"] = {homepage::NearDueOrders, false};
  handlers["homeNewOrders"] = {homepage::NewOrders, false};
  handlers["homeUnscheduledOrders"] = {homepage::UnscheduledOrders, false};
  handlers["homeOrderStatistics"] = {homepage::OrderStatistics, false};
  handlers["homeWorkerOutput"] = {homepage::WorkerOutput, false};
  handlers["homeProcessStatistics"] = {homepage::ProcessStatistics, false};
  handlers["processBacklog"] = {homepage::ProcessBacklog, false};
  handlers["progressChart"] = {homepage::ProgressChart, false};
  handlers["progressGridCount"] = {homepage::ProgressGridCount, false};
  handlers["progressGrid"] = {homepage::ProgressGrid, false};
  handlers["testProgressGridScannedCount"] = {homepage::TestProgressGridScannedCount, false};
  handlers["testProgressGridScanned"] = {homepage::TestProgressGridScanned, false};
  handlers["homeWorkerAverageLoss"] = {homepage::WorkerAverageLoss, false};
  handlers["homeOrderLoss"] = {homepage::OrderLoss, false};
  handlers["homeWorkerImmediateLoss"] = {homepage::WorkerImmediateLoss, false};
}

}  // namespace loomserve
