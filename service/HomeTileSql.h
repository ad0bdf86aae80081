#pragma once
// What the home page's tiles, the process backlog, the production progress page and the yarn loss
// rates share: SQL texts over the orders (their documents and the members kept in columns of their
// own) and the processes, and the pieces of their replies.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Database.h"
#include "Service.h"

namespace loomserve {
namespace homepage {

// A list of order numbers holds at most this many; a page at most this many rows.
inline constexpr std::size_t kMaxListedOrders = 1000;
inline constexpr long long kMaxPageRows = 1000;

// A member of the document of the row `alias`, read by SQLite.
inline std::string J(const char* alias, const char* member) {
  return std::string("json_extract(") + alias + ".doc, '$." + member + "')";
}

// A member an order keeps in a column of its own (the document's value, kept by the store), read
// from that column: `alias` an order row of f_order.
inline std::string OrderColumn(const char* alias, const char* member) { return std::string(alias) + ".s_" + member; }

// Orders neither voided nor finished.
inline std::string OpenOrder(const char* alias) {
  return "IFNULL(" + OrderColumn(alias, "bInvalid") + ", 0) = 0 AND IFNULL(" + OrderColumn(alias, "isFinished") +
         ", 0) = 0";
}

// An order's id as a plain value to compare a record's order column with: the stored columns and
// the document fields are typeless, and against the id column's integer affinity SQLite would
// convert them and then use none of their indexes (a scan of every record per order).
inline std::string OrderIdValue(const char* alias) { return std::string("(") + alias + ".id + 0)"; }

// Each of the factory's processes not deleted, in iSort then id order: `each(id, name)`.
inline void EachFactoryProcess(Context& c, const std::function<void(long long id, const std::string& name)>& each) {
  auto processes = c.db.Prepare(
      "SELECT pr.id, json_extract(pr.doc, '$.cName') FROM f_process pr WHERE pr.ucode = ?1 AND "
      "IFNULL(json_extract(pr.doc, '$.bDeleted'), 0) = 0 ORDER BY IFNULL(json_extract(pr.doc, '$.iSort'), 0), pr.id");
  processes.Bind(1, c.factory);
  while (processes.Step()) each(processes.Int(0), processes.IsNull(1) ? std::string() : processes.Text(1));
}

// A text member of a reply's row.
inline void AddText(rapidjson::Value& row, const char* name, const std::string& text, rapidjson::Document& out) {
  row.AddMember(rapidjson::StringRef(name), rapidjson::Value(text.c_str(), out.GetAllocator()), out.GetAllocator());
}

// The order numbers as one JSON array text, bound as a single value.
inline std::string JsonArrayOf(const std::vector<std::string>& items) {
  rapidjson::Document array(rapidjson::kArrayType);
  for (const auto& item : items)
    array.PushBack(rapidjson::Value(item.c_str(), array.GetAllocator()), array.GetAllocator());
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  array.Accept(writer);
  return text.GetString();
}

}  // namespace homepage
}  // namespace loomserve
