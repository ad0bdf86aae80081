// The process backlog: per open or listed order and process of its chain, the pieces sent out,
// received back and shipped, and the expected finish, cut into pages from a backlog kept while
// nothing is written (the open orders' kept across writes, the orders a write touched read afresh).

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Database.h"
#include "Envelope.h"
#include "HomeTileRoutes.h"
#include "HomeTileSql.h"
#include "JsonOut.h"
#include "ProgressTouches.h"
#include "QueryParams.h"
#include "Service.h"
#include "Text.h"

namespace loomserve {
namespace homepage {
namespace {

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

}  // namespace

// A page of nSize (1 to 1000, default 200) of the backlog's elements.
Reply ProcessBacklog(Context& c) {
  const std::string listed = Trim(ParamText(c, "cWeaveOrders"));
  const long long page = ParamIntOr(c, "nPage", 1), size = ParamIntOr(c, "nSize", 200);
  if (page < 1 || size < 1 || size > kMaxPageRows) throw RequestError("nPage 须从 1 起，nSize 须在 1 到 1000 之间");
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

}  // namespace homepage
}  // namespace loomserve
