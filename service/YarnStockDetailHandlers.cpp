// The yarn stock list's own routes: stock rows deleted with their movements, and the movements
// behind one row (stock-in, stock-out, sale, issue, return) with the stock after each.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "IdBatch.h"
#include "ListQuery.h"
#include "OrderHandlers.h"
#include "QueryParams.h"
#include "Text.h"
#include "YarnLedger.h"

namespace loomserve {

namespace {

// One movement of a stock row as the detail lists it.
struct DetailMove {
  std::string date;
  int familyOrder = 0;  // stock-in/out/sale records before issue/return records of the same time
  long long id = 0;
  long long units = 0;  // signed: what the movement did to the stock
  Row row;
};

std::string DetailText(const Row& row, const char* name) { return row.Text(name); }

// The movements of the colour number (and lot; an empty lot takes every lot) in date order.
std::vector<DetailMove> DetailMoves(Context& c) {
  const std::string colour = ParamText(c, "cSehao");
  const std::string lot = ParamText(c, "cColorCylinder");
  std::vector<DetailMove> moves;
  if (colour.empty()) return moves;
  Stores stores = StoresOf(c);
  struct Source {
    const char* family;
    int order;
  };
  for (const Source& source : {Source{kYarnInout, 0}, Source{kYarnMove, 1}}) {
    std::vector<std::pair<const char*, std::string>> filters = {{"cColorName", colour}};
    if (!lot.empty()) filters.emplace_back("cColorCylinder", lot);
    for (Row& row : stores.Rows(source.family, filters)) {
      const std::string type = row.Text("cType");
      int sign = 0;
      if (type == "入库" || type == "退回") sign = 1;
      if (type == "出库" || type == "销售" || type == "领用") sign = -1;
      if (sign == 0) continue;
      DetailMove move;
      move.date = row.Text("dDate");
      move.familyOrder = source.order;
      move.id = row.id;
      move.units = sign * YarnUnits(row.Real("fWeight"));
      move.row = std::move(row);
      moves.push_back(std::move(move));
    }
  }
  std::stable_sort(moves.begin(), moves.end(), [](const DetailMove& a, const DetailMove& b) {
    return std::tie(a.date, a.familyOrder, a.id) < std::tie(b.date, b.familyOrder, b.id);
  });
  return moves;
}

// GET cSehao, cColorInfo, cColorCylinder: the number of movements the list gives.
Reply StockDetailCount(Context& c) { return MakeSuccessRaw(std::to_string(DetailMoves(c).size())); }

// GET nCurPage, nSize, cSehao, cColorInfo, cColorCylinder: a page of the movements, each with the
// stock of the row after it.
Reply StockDetailList(Context& c) {
  const std::vector<DetailMove> moves = DetailMoves(c);
  RecordQuery paging;
  ReadPaging(c.Param("nCurPage"), c.Param("nSize"), paging);
  const long long from = paging.offset;
  const long long to = paging.limit ? from + *paging.limit : static_cast<long long>(moves.size());
  rapidjson::Document data(rapidjson::kArrayType);
  auto& alloc = data.GetAllocator();
  long long stock = 0;
  for (long long i = 0; i < static_cast<long long>(moves.size()) && i < to; ++i) {
    const DetailMove& move = moves[static_cast<size_t>(i)];
    stock += move.units;
    if (i < from) continue;
    const bool issue = move.familyOrder == 1;
    char after[48];
    std::snprintf(after, sizeof after, "%.4f", YarnKg(stock));
    rapidjson::Value item(rapidjson::kObjectType);
    auto text = [&](const char* name, const std::string& value) {
      item.AddMember(rapidjson::Value(name, alloc), rapidjson::Value(value.c_str(), alloc), alloc);
    };
    text("cMaker", DetailText(move.row, "cMaker"));
    item.AddMember("fWeight", YarnKg(move.units < 0 ? -move.units : move.units), alloc);
    text("fStockWeight", after);
    text("cType", DetailText(move.row, "cType"));
    text("dDate", move.date);
    text("cPersonName", DetailText(move.row, issue ? "cPersonName" : "cRkPerson"));
    text("cLocation", DetailText(move.row, "cLocation"));
    text("cColorName", DetailText(move.row, "cColorName"));
    text("cColorCylinder", DetailText(move.row, "cColorCylinder"));
    data.PushBack(item, alloc);
  }
  return MakeSuccess(&data);
}

// POST [id, ...] (ignoreCylinder 1: each row stands for every lot of its colour number): the
// factory's stock rows deleted with their movements, all or none.
Reply StockDelete(Context& c) {
  const std::vector<long long> ids = ReadIdBatch(YarnBodyArray(c), true);
  if (ids.empty()) throw RequestError("没有要删除的库存记录");
  const bool wholeColour = ParamFlag(c, "ignoreCylinder");
  YarnLedger ledger(c);
  for (const long long id : ids) ledger.DeleteStockRow(id, wholeColour);
  ledger.Commit();
  return MakeSuccessRaw(std::to_string(ids.size()));
}

}  // namespace

void RegisterYarnStockDetailHandlers(CustomHandlers& handlers) {
  handlers["yarnStockDetailCount"] = {StockDetailCount, false};
  handlers["yarnStockDetailList"] = {StockDetailList, false};
  handlers["yarnStockDelete"] = {StockDelete, true};
}

}  // namespace loomserve
