// The home page's order lists, order output, process statistics and worker output tiles, read in
// SQL over the orders, send/receive records, rework registrations and the sums kept of them; and
// the route table of every home tile, the process backlog and the production progress page.
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

#include "Database.h"
#include "Envelope.h"
#include "HomePeriods.h"
#include "HomeTileRoutes.h"
#include "HomeTileSql.h"
#include "HomeTileSums.h"
#include "QueryParams.h"
#include "Service.h"
#include "Text.h"

namespace loomserve {
namespace homepage {
namespace {

constexpr int kListLimit = 100;
constexpr int kDefaultDueDays = 3;
constexpr int kNewOrderDays = 7;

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
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  EachFactoryProcess(c, [&](long long id, const std::string& name) {
    const auto found = of.find(id);
    const Figures figures = found == of.end() ? Figures{} : found->second;
    rapidjson::Value row(rapidjson::kObjectType);
    row.AddMember("nProcessId", static_cast<int64_t>(id), alloc);
    AddText(row, "cName", name, out);
    row.AddMember("nSend", static_cast<int64_t>(figures.sent), alloc);
    row.AddMember("nRecv", static_cast<int64_t>(figures.received), alloc);
    row.AddMember("nReceiptNum", static_cast<int64_t>(figures.received), alloc);
    row.AddMember("nYesterdayReceiptNum", static_cast<int64_t>(figures.yesterday), alloc);
    row.AddMember("nQuantity", static_cast<int64_t>(figures.pieces), alloc);
    out.PushBack(row, alloc);
  });
  return MakeSuccess(&out);
}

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
