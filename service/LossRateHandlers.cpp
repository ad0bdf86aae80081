// The yarn loss tiles: per worker (of the orders finished in the range, or of the pairs with a
// movement in the last days) or per order (ordered in the range) the yarn drawn, returned and
// handed back as pieces.

#include <rapidjson/document.h>

#include <string>

#include "Database.h"
#include "Envelope.h"
#include "HomePeriods.h"
#include "HomeTileRoutes.h"
#include "HomeTileSql.h"
#include "QueryParams.h"
#include "Service.h"

namespace loomserve {
namespace homepage {
namespace {

constexpr int kImmediateDays = 30;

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

}  // namespace

Reply WorkerAverageLoss(Context& c) { return LossRates(c, LossKind::WorkerAverage); }
Reply OrderLoss(Context& c) { return LossRates(c, LossKind::Order); }
Reply WorkerImmediateLoss(Context& c) { return LossRates(c, LossKind::WorkerImmediate); }

}  // namespace homepage
}  // namespace loomserve
