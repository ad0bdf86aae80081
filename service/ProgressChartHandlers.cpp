// The production progress page: per process the pieces of the orders whose chain holds it and
// the pieces sent and received there (the chart of all orders kept across writes, the orders a
// write touched read afresh), and the grid of a row per order, cell and link at a process, its
// rows counted per order and kept while nothing is written.

#include <rapidjson/document.h>

#include <algorithm>
#include <cstddef>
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
#include "HomeTileRoutes.h"
#include "HomeTileSql.h"
#include "ProgressTouches.h"
#include "QueryParams.h"
#include "Service.h"
#include "Text.h"

namespace loomserve {
namespace homepage {
namespace {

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
  if (page < 1 || size < 1 || size > kMaxPageRows) throw RequestError("nPage 须从 1 起，nSize 须在 1 到 1000 之间");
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

}  // namespace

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
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  EachFactoryProcess(c, [&](long long id, const std::string& name) {
    const auto found = byProcess.find(id);
    if (found == byProcess.end()) return;
    const ChartSums& sums = found->second;
    rapidjson::Value row(rapidjson::kObjectType);
    row.AddMember("nProcessID", static_cast<int64_t>(id), alloc);
    row.AddMember("nProcessId", static_cast<int64_t>(id), alloc);
    AddText(row, "cName", name, out);
    row.AddMember("nQuantity", static_cast<int64_t>(sums.pieces), alloc);
    row.AddMember("nSend", static_cast<int64_t>(sums.sent), alloc);
    row.AddMember("nRecv", static_cast<int64_t>(sums.recv), alloc);
    out.PushBack(row, alloc);
  });
  return MakeSuccess(&out);
}

Reply ProgressGridCount(Context& c) { return GridCount(c, false); }
Reply ProgressGrid(Context& c) { return Grid(c, false); }
Reply TestProgressGridScannedCount(Context& c) { return GridCount(c, true); }
Reply TestProgressGridScanned(Context& c) { return Grid(c, true); }

}  // namespace homepage
}  // namespace loomserve
